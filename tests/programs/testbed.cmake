# SPDX-License-Identifier: MIT
# Where ostrum-sim builds its testbed, and what it does when it cannot.
set(support ${CMAKE_CURRENT_SOURCE_DIR}/../support)
set(sim $<TARGET_FILE:ostrum-sim>)

# Every COM port opens as a terminal, whatever its role; one left out does not.
set(all_ports ${CMAKE_CURRENT_BINARY_DIR}/open_ports_all.out)
file(WRITE ${all_ports} "50 ports open as terminals\n")
set(one_missing ${CMAKE_CURRENT_BINARY_DIR}/open_ports_one_missing.out)
file(WRITE ${one_missing} "cannot open /dev/ttyS5\n49 ports open as terminals\n")
ostrum_program_test(NAME sim.testbed.every_port_opens EXPECT ${all_ports}
    RUN sh ${support}/open-ports)
ostrum_program_test(NAME sim.testbed.every_port_opens_with_roles EXPECT ${one_missing}
    SIM --serial-missing COM7 --rmx COM9 --modbus 12 --serial-wire COM2-COM50
    RUN sh ${support}/open-ports)

# TMPDIR set: the testbed is made there, and the program sees TMPDIR as it
# was; unset: the program does not see one either.
set(in_tmpdir ${CMAKE_CURRENT_BINARY_DIR}/testbed_in_tmpdir.out)
file(WRITE ${in_tmpdir} "made in TMPDIR\n")
ostrum_program_test(NAME sim.testbed.in_tmpdir EXPECT ${in_tmpdir}
    COMMAND sh ${support}/in-empty-tmpdir ${sim} --
        sh -c [=[[ "$(dirname "$UMOCKDEV_DIR")" = "$TMPDIR" ] && echo made in TMPDIR]=])
set(unset_out ${CMAKE_CURRENT_BINARY_DIR}/tmpdir_unset.out)
file(WRITE ${unset_out} "unset\n")
ostrum_program_test(NAME sim.testbed.tmpdir_unset EXPECT ${unset_out}
    COMMAND env -u TMPDIR ${sim} -- sh -c [=[echo "${TMPDIR-unset}"]=])

# A TMPDIR that cannot take the testbed: one line and ostrum-sim's own status.
foreach(case "missing;/nonexistent;No such file or directory"
             "not_a_folder;/dev/null;Not a directory")
    list(GET case 0 label)
    list(GET case 1 dir)
    list(GET case 2 reason)
    ostrum_program_test(NAME sim.testbed.tmpdir_${label} STATUS 125
        COMMAND env TMPDIR=${dir} ${sim} -- /bin/true
        STDERR "ostrum-sim: cannot make the testbed in ${dir}: ${reason}")
endforeach()

# Too few descriptors: a soft limit below what the testbed needs is raised to
# the hard one; a hard limit below it is one line, ostrum-sim's own status and
# nothing left in TMPDIR.
ostrum_program_test(NAME sim.testbed.soft_descriptor_limit
    COMMAND sh ${support}/in-empty-tmpdir sh -c [=[ulimit -Sn 40 && exec "$0" -- /bin/true]=]
        ${sim})
ostrum_program_test(NAME sim.testbed.hard_descriptor_limit STATUS 125
    COMMAND sh ${support}/in-empty-tmpdir sh -c [=[ulimit -n 40 && exec "$0" -- /bin/true]=]
        ${sim}
    STDERR "ostrum-sim: too many open files for the testbed: the limit is 40 (ulimit -n)")

# The program runs with a timer slack of 1 ns, so that the preload's yield
# after each emulated request does not sleep.
set(slack_out ${CMAKE_CURRENT_BINARY_DIR}/timer_slack.out)
file(WRITE ${slack_out} "1\n")
ostrum_program_test(NAME sim.testbed.timer_slack EXPECT ${slack_out}
    RUN cat /proc/self/timerslack_ns)
