# SPDX-License-Identifier: MIT
# Motion samples and the launcher itself.

ostrum_program_test(NAME program.cardlist.default EXPECT cardlist_default.out
    PROGRAM cardlist)
ostrum_program_test(NAME program.cardlist.no_module EXPECT cardlist_none.out
    SIM --bare PROGRAM cardlist)
ostrum_program_test(NAME program.cardlist.unknown_type EXPECT cardlist_unknown.out
    SIM --motion 2=0x30 --motion 3=axon --motion 7=axonf PROGRAM cardlist)
ostrum_program_test(NAME program.cardlist.proc_unreadable EXPECT cardlist_noproc.out
    SIM --proc-axon-unreadable PROGRAM cardlist)

# The launcher itself: a bad option is one line on standard error and status
# 125, ostrum-sim's own failure.
ostrum_program_test(NAME sim.bad_option.--bogus STATUS 125
    SIM --bogus PROGRAM cardlist
    STDERR "ostrum-sim: unknown option '--bogus' (see ostrum-sim --help)")
ostrum_program_test(NAME sim.bad_option.--motion_9=axon STATUS 125
    SIM --motion 9=axon PROGRAM cardlist
    STDERR "ostrum-sim: --motion needs CARD=TYPE with CARD 0 to 7: '9=axon' (see ostrum-sim --help)")
ostrum_program_test(NAME sim.bad_option.--motion_1=axon:5,6 STATUS 125
    SIM --motion 1=axon:5,6 PROGRAM cardlist
    STDERR "ostrum-sim: --motion: give one range or four: '5,6' (see ostrum-sim --help)")
ostrum_program_test(NAME sim.bad_option.--clock_fast STATUS 125
    SIM --clock fast PROGRAM cardlist
    STDERR "ostrum-sim: --clock must be wall or step, not 'fast' (see ostrum-sim --help)")
ostrum_program_test(NAME sim.bad_option.--motion-fault_0,2,explode STATUS 125
    SIM --motion-fault 0,2,explode PROGRAM cardlist
    STDERR "ostrum-sim: --motion-fault: unknown action 'explode' (fail, unanswered, status, fail-status) (see ostrum-sim --help)")
ostrum_program_test(NAME sim.bad_option.--motion STATUS 125
    SIM --motion PROGRAM cardlist
    STDERR "ostrum-sim: option --motion needs a value (see ostrum-sim --help)")
ostrum_program_test(NAME sim.bad_option.--motion-fault_0,25,fail,x STATUS 125
    SIM --motion-fault 0,25,fail,x PROGRAM cardlist
    STDERR "ostrum-sim: --motion-fault needs CARD,NR,ACTION[,after=N][,times=N]: '0,25,fail,x' (see ostrum-sim --help)")
ostrum_program_test(NAME sim.bad_option.--motion-fault_0,25,fail,times=0 STATUS 125
    SIM --motion-fault 0,25,fail,times=0 PROGRAM cardlist
    STDERR "ostrum-sim: --motion-fault: bad count 'times=0' (see ostrum-sim --help)")
ostrum_program_test(NAME sim.bad_option.--motion-signals_0,w,1 STATUS 125
    SIM --motion-signals 0,w,1 PROGRAM cardlist
    STDERR "ostrum-sim: --motion-signals: axis must be x, y, z or u: 'w' (see ostrum-sim --help)")
ostrum_program_test(NAME sim.bad_option.--motion-signals_0,x,0x10000 STATUS 125
    SIM --motion-signals 0,x,0x10000 PROGRAM cardlist
    STDERR "ostrum-sim: --motion-signals: bad SIGNALS or IN3 in '0,x,0x10000' (see ostrum-sim --help)")
ostrum_program_test(NAME sim.bad_option.--motion-signals_0,x,1,2 STATUS 125
    SIM --motion-signals 0,x,1,2 PROGRAM cardlist
    STDERR "ostrum-sim: --motion-signals: bad SIGNALS or IN3 in '0,x,1,2' (see ostrum-sim --help)")
ostrum_program_test(NAME sim.bad_option.--motion-home_8,x,1 STATUS 125
    SIM --motion-home 8,x,1 PROGRAM cardlist
    STDERR "ostrum-sim: --motion-home: card must be 0 to 7: '8' (see ostrum-sim --help)")
ostrum_program_test(NAME sim.bad_option.--motion-home_0,x,-5 STATUS 125
    SIM --motion-home 0,x,-5 PROGRAM cardlist
    STDERR "ostrum-sim: --motion-home: bad PULSES '-5' (see ostrum-sim --help)")
# Options that each parse but cannot be served: the same one line, in either order.
ostrum_program_test(NAME sim.bad_option.card_twice STATUS 125
    SIM --motion 2=axon --motion 2=axonf PROGRAM cardlist
    STDERR "ostrum-sim: --motion: card 2 is given twice (see ostrum-sim --help)")
foreach(order "--motion-home;3,x,5" "--bare;--motion-signals;0,x,1")
    string(REPLACE ";" "_" label "${order}")
    string(REGEX MATCH "[0-9]," card "${order}")
    string(REPLACE "," "" card "${card}")
    ostrum_program_test(NAME sim.bad_option.${label} STATUS 125 SIM ${order} PROGRAM cardlist
        STDERR "ostrum-sim: --motion-signals/--motion-home: no motion module in card ${card} (see ostrum-sim --help)")
endforeach()
foreach(order "--proc-axon-unreadable;--proc-axon;x" "--proc-axon;x;--proc-axon-unreadable")
    string(REPLACE ";" "_" label "${order}")
    ostrum_program_test(NAME sim.bad_option.${label} STATUS 125 SIM ${order} PROGRAM cardlist
        STDERR "ostrum-sim: --proc-axon and --proc-axon-unreadable cannot be given together (see ostrum-sim --help)")
endforeach()
# An axis option for a card that a later --motion fills is fine.
ostrum_program_test(NAME sim.motion_home_before_its_card EXPECT cardlist_unknown.out
    SIM --motion-home 3,x,5 --motion 2=0x30 --motion 3=axon --motion 7=axonf PROGRAM cardlist)
ostrum_program_test(NAME sim.no_program STATUS 125 COMMAND $<TARGET_FILE:ostrum-sim> --
    STDERR "ostrum-sim: no program given after '--' (see ostrum-sim --help)")
# The program's own exit status comes back, also the ones ostrum-sim gives
# its own failures.
ostrum_program_test(NAME sim.exit_status STATUS 3
    RUN sh -c "exit 3")
foreach(status 125 126 127)
    ostrum_program_test(NAME sim.exit_status_${status} STATUS ${status}
        RUN sh -c "exit ${status}")
endforeach()
# A program that cannot be run is 126, one not found 127, as env and timeout
# give them.
set(not_a_program ${CMAKE_CURRENT_BINARY_DIR}/not-a-program)
file(WRITE ${not_a_program} "neither a program nor a script\n")
file(CHMOD ${not_a_program} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
set(without_run_bit ${CMAKE_CURRENT_BINARY_DIR}/without-run-bit)
file(WRITE ${without_run_bit} "#!/bin/sh\necho ran\n")
file(CHMOD ${without_run_bit} PERMISSIONS OWNER_READ OWNER_WRITE)
foreach(case "without_run_bit;${without_run_bit};126;Permission denied"
             "folder;${CMAKE_CURRENT_BINARY_DIR};126;Permission denied"
             "not_a_program;${not_a_program};126;Exec format error"
             "no_such_file;/no/such;127;No such file or directory"
             "not_in_path;no-such-ostrum-program;127;No such file or directory")
    list(GET case 0 label)
    list(GET case 1 program)
    list(GET case 2 status)
    list(GET case 3 reason)
    ostrum_program_test(NAME sim.cannot_run.${label} STATUS ${status} RUN ${program}
        STDERR "ostrum-sim: cannot run ${program}: ${reason}")
endforeach()
# -h is --help; --version prints the kit's version.
ostrum_program_test(NAME sim.short_help EXPECT sim_usage.out
    COMMAND sh -c [=[h=$("$0" -h) && [ "$h" = "$("$0" --help)" ] && echo "$h" | sed -n 1p]=]
        $<TARGET_FILE:ostrum-sim>)
set(sim_version ${CMAKE_CURRENT_BINARY_DIR}/sim_version.out)
file(WRITE ${sim_version} "ostrum-sim (Ostrum kit) ${PROJECT_VERSION}\n")
ostrum_program_test(NAME sim.version EXPECT ${sim_version}
    COMMAND $<TARGET_FILE:ostrum-sim> --version)

# The single-axis and Zbus samples, with the repeatable step clock.
# Any program's sleeps, in every process of it, take no time, and its clock
# shows them.
ostrum_program_test(NAME sim.step_clock.sleep EXPECT step_clock_sleep.out
    STEP RUN sh -c "a=$(date +%s) && sleep 1000 && b=$(date +%s) && [ $((b - a)) -ge 1000 ] && [ $((b - a)) -le 1001 ] && echo slept 1000 s")
set_tests_properties(sim.step_clock.sleep PROPERTIES TIMEOUT 2)
# After sleeps of six centuries, more than the clock's 64 bits of
# nanoseconds hold, a move still runs to its end at once.
ostrum_program_test(NAME sim.step_clock.after_centuries EXPECT axisrun_default.out
    STEP RUN sh -c [=[yes 1000000000 | head -n 20 | xargs -n 1 sleep && exec "$0"]=]
        $<TARGET_FILE:axisrun>)
set_tests_properties(sim.step_clock.after_centuries PROPERTIES TIMEOUT 20)
set(AXON_LIBRARY_PATH "LD_LIBRARY_PATH=$<TARGET_FILE_DIR:Ostrum::axon>")

# The axisrun family.
ostrum_program_test(NAME program.axisrun.default STEP PROGRAM axisrun EXPECT axisrun_default.out)
ostrum_program_test(NAME program.axisrun.open_failed STEP PROGRAM axisrun EXPECT axisrun_open_failed.out
    SIM --bare --motion 1=axon)
ostrum_program_test(NAME program.axisrun.setup_failed STEP PROGRAM axisrun EXPECT axisrun_setup_failed.out
    SIM --motion-fault 0,5,fail --motion-fault 0,23,fail)
ostrum_program_test(NAME program.axisrun.runtime_error STEP PROGRAM axisrun EXPECT axisrun_runtime_error.out
    SIM --motion-fault 0,39,status:0x800C:1 --motion-fault 0,20,status:0x8000:0x11)
ostrum_program_test(NAME program.axisrun.runtime_error_none STEP PROGRAM axisrun
    EXPECT axisrun_runtime_error_none.out SIM --motion-fault 0,39,status:0x800C:1)
ostrum_program_test(NAME program.axisrun.start_failed STEP PROGRAM axisrun EXPECT axisrun_start_failed.out
    SIM --motion-fault 0,39,fail)
ostrum_program_test(NAME program.axisrun.done_failed STEP PROGRAM axisrun EXPECT axisrun_done_failed.out
    SIM --motion-fault 0,25,fail,after=3)
ostrum_program_test(NAME program.axisrun_dyn.default STEP PROGRAM axisrun_dyn ENV ${AXON_LIBRARY_PATH}
    EXPECT axisrun_default.out)
ostrum_program_test(NAME program.axisrun_dyn.runtime_error STEP PROGRAM axisrun_dyn ENV ${AXON_LIBRARY_PATH}
    EXPECT axisrun_runtime_error_none.out SIM --motion-fault 1,39,status:0x800C:1)
ostrum_program_test(NAME program.axisrun_vel.default STEP PROGRAM axisrun_vel ENV ${AXON_LIBRARY_PATH}
    EXPECT axisrun_vel_default.out)
ostrum_program_test(NAME program.axisrun_vel.done_below_target STEP PROGRAM axisrun_vel ENV ${AXON_LIBRARY_PATH}
    EXPECT axisrun_vel_done_early.out SIM --motion-fault 1,25,status:0x8000:1,after=2,times=1)
ostrum_program_test(NAME program.axisrun_scurve.default STEP PROGRAM axisrun_scurve ENV ${AXON_LIBRARY_PATH}
    EXPECT axisrun_scurve_default.out)
ostrum_program_test(NAME program.axisrun_tcurve.default STEP PROGRAM axisrun_tcurve ENV ${AXON_LIBRARY_PATH}
    EXPECT axisrun_tcurve_default.out)
ostrum_program_test(NAME program.axisrun_tcurve.start_failed STEP PROGRAM axisrun_tcurve ENV ${AXON_LIBRARY_PATH}
    EXPECT axisrun_tcurve_start_failed.out SIM --motion-fault 1,40,status:0x8016)

# The shared-object builds need libaxon.so from the ordinary search path, name
# it beside the maths and C libraries, and carry no run path of their own.
# Entries that the build adds of its own (a sanitizer's runtime) are left out.
foreach(program axisrun_dyn axisrun_vel axisrun_scurve axisrun_tcurve
        xyzrun_dyn xyzrun_tcurve xyzrun_scurve xyrun_dyn xyrun_tcurve xyrun_scurve)
    ostrum_program_test(NAME program.${program}.without_library STATUS 127
        STEP PROGRAM ${program})
    set_tests_properties(program.${program}.without_library PROPERTIES
        ENVIRONMENT_MODIFICATION LD_LIBRARY_PATH=unset:)
    ostrum_program_test(NAME program.${program}.dynamic_section
        EXPECT shared_sample_dynamic.out
        COMMAND sh -c "readelf -d \"$1\" | sed -n 's/.*(\\([A-Z]*\\)).*\\[\\(.*\\)\\]/\\1 \\2/p' | grep -E '^(RPATH|RUNPATH) |^NEEDED (libaxon\\.so|libm\\.so\\.6|libc\\.so\\.6)$' | LC_ALL=C sort"
            sh $<TARGET_FILE:${program}>)
endforeach()

ostrum_program_test(NAME program.fencestop.default STEP PROGRAM fencestop EXPECT fencestop_default.out)
ostrum_program_test(NAME program.fencestop.start_failed STEP PROGRAM fencestop
    EXPECT fencestop_start_failed.out SIM --motion-fault 0,39,fail)
ostrum_program_test(NAME program.fencestop.open_failed STEP PROGRAM fencestop EXPECT axisrun_open_failed.out
    SIM --bare --motion 1=axon)

ostrum_program_test(NAME program.seekorigin.default STEP PROGRAM seekorigin EXPECT seekorigin_default.out)
ostrum_program_test(NAME program.seekorigin.timeout STEP PROGRAM seekorigin EXPECT seekorigin_timeout.out
    SIM --motion-home 0,x,none)
ostrum_program_test(NAME program.seekorigin.start_failed STEP PROGRAM seekorigin
    EXPECT seekorigin_start_failed.out SIM --motion-fault 0,18,fail-status:0x8001)
ostrum_program_test(NAME program.seekorigin.config_failed STEP PROGRAM seekorigin
    EXPECT seekorigin_config_failed.out SIM --motion-fault 0,16,fail)

ostrum_program_test(NAME program.eventmask.default STEP PROGRAM eventmask EXPECT eventmask_default.out)
ostrum_program_test(NAME program.eventmask.int_status_failed STEP PROGRAM eventmask
    EXPECT eventmask_int_status_failed.out SIM --motion-fault 0,37,fail)

ostrum_program_test(NAME program.signalwatch.signals STEP PROGRAM signalwatch
    EXPECT signalwatch_signals.out SIM --motion-signals 0,x,0x122,1)

# The step clock skips the samples' sleeps: 50 s of them in signalwatch, 25 s
# in eventmask, 20 s in the home search that times out, each done in well
# under 2 s of real time. What is left is the cost of their requests (1250 in
# eventmask), so they run alone rather than share the processors with the
# rest of the suite.
set_tests_properties(program.signalwatch.signals program.eventmask.default
    program.seekorigin.timeout PROPERTIES TIMEOUT 2 RUN_SERIAL ON)

set(ENTERS ${OSTRUM_EXPECTED_DIR}/two_enters.in)
ostrum_program_test(NAME program.scalepick.default STEP PROGRAM scalepick EXPECT scalepick_default.out
    STDIN ${ENTERS})
# The exit status is the library's code, -337, as the shell sees it.
ostrum_program_test(NAME program.scalepick.range_failed STEP PROGRAM scalepick
    EXPECT scalepick_range_failed.out STATUS 175 STDIN ${ENTERS}
    SIM --motion-fault 0,3,fail-status:0x8016)
ostrum_program_test(NAME program.scalepick.open_failed STEP PROGRAM scalepick EXPECT axisrun_open_failed.out
    STDIN ${ENTERS} SIM --bare --motion 1=axon)

ostrum_program_test(NAME program.zbusloop.default STEP PROGRAM zbusloop EXPECT zbusloop_default.out)
ostrum_program_test(NAME program.zbusloop.without_zbus STEP PROGRAM zbusloop EXPECT zbusloop_axon.out
    SIM --motion 0=axon)
ostrum_program_test(NAME program.zbusloop.open_failed STEP PROGRAM zbusloop EXPECT axisrun_open_failed.out
    SIM --bare)

# The multi-axis samples. Their moves of 8000000 pulses and the path of about
# 43 s take no real time on the step clock.
set(LIB ENV ${AXON_LIBRARY_PATH})
ostrum_program_test(NAME program.xyzrun.default STEP PROGRAM xyzrun EXPECT xyzrun_default.out)
ostrum_program_test(NAME program.xyzrun.start_failed STEP PROGRAM xyzrun
    EXPECT xyzrun_start_failed.out SIM --motion-fault 0,43,fail)
ostrum_program_test(NAME program.xyzrun_dyn.default STEP PROGRAM xyzrun_dyn ${LIB}
    EXPECT xyzrun_default.out)
ostrum_program_test(NAME program.xyzrun_tcurve.default STEP PROGRAM xyzrun_tcurve ${LIB}
    EXPECT xyzrun_tcurve_default.out)
ostrum_program_test(NAME program.xyzrun_scurve.default STEP PROGRAM xyzrun_scurve ${LIB}
    EXPECT xyzrun_scurve_default.out)
ostrum_program_test(NAME program.xyzrun_scurve.start_failed STEP PROGRAM xyzrun_scurve ${LIB}
    EXPECT xyzrun_scurve_start_failed.out SIM --motion-fault 1,45,status:0x8016)
ostrum_program_test(NAME program.xyrun.default STEP PROGRAM xyrun EXPECT xyrun_default.out)
ostrum_program_test(NAME program.xyrun.done_failed STEP PROGRAM xyrun EXPECT xyrun_done_failed.out
    SIM --motion-fault 0,25,fail,after=3)
ostrum_program_test(NAME program.xyrun_dyn.default STEP PROGRAM xyrun_dyn ${LIB}
    EXPECT xyrun_default.out)
# The plus limit of Y is active: the driver's axes check refuses the line (-302).
ostrum_program_test(NAME program.xyrun_dyn.limit_refused STEP PROGRAM xyrun_dyn ${LIB}
    EXPECT xyrun_limit_refused.out SIM --motion-signals 1,y,0x002)
ostrum_program_test(NAME program.xyrun_tcurve.default STEP PROGRAM xyrun_tcurve ${LIB}
    EXPECT xyrun_tcurve_default.out)
ostrum_program_test(NAME program.xyrun_scurve.default STEP PROGRAM xyrun_scurve ${LIB}
    EXPECT xyrun_scurve_default.out)
ostrum_program_test(NAME program.xyrun_scurve.start_failed STEP PROGRAM xyrun_scurve ${LIB}
    EXPECT xyrun_scurve_start_failed.out SIM --motion-fault 1,44,fail)

ostrum_program_test(NAME program.pathchain.default STEP PROGRAM pathchain
    EXPECT pathchain_default.out)
ostrum_program_test(NAME program.pathchain.begin_failed STEP PROGRAM pathchain
    EXPECT pathchain_begin_failed.out SIM --motion-fault 0,47,fail)
ostrum_program_test(NAME program.pathchain.first_segment_failed STEP PROGRAM pathchain
    EXPECT pathchain_first_segment_failed.out SIM --motion-fault 0,50,fail)
ostrum_program_test(NAME program.pathchain.later_segment_failed STEP PROGRAM pathchain
    EXPECT pathchain_later_segment_failed.out SIM --motion-fault 0,52,fail,after=1)
ostrum_program_test(NAME program.pathchain.ready_failed STEP PROGRAM pathchain
    EXPECT pathchain_ready_failed.out SIM --motion-fault 0,49,fail,after=2)
# Twenty failed done queries in a row end the loop.
ostrum_program_test(NAME program.pathchain.done_failing STEP PROGRAM pathchain
    EXPECT pathchain_done_failing.out SIM --motion-fault 0,25,fail)

ostrum_program_test(NAME program.cotrigger.default STEP PROGRAM cotrigger
    EXPECT cotrigger_default.out)
ostrum_program_test(NAME program.cotrigger.synch_failed STEP PROGRAM cotrigger
    EXPECT cotrigger_synch_failed.out SIM --motion-fault 0,35,fail)
set_tests_properties(program.xyzrun.default program.xyrun.default program.pathchain.default
    program.cotrigger.default PROPERTIES TIMEOUT 5)

# Two runs of every motion sample on the step clock print the same bytes.
get_property(motion_samples DIRECTORY ${PROJECT_SOURCE_DIR}/samples/motion
    PROPERTY BUILDSYSTEM_TARGETS)
foreach(program IN LISTS motion_samples)
    ostrum_program_test(NAME program.${program}.repeatable REPEATABLE STEP PROGRAM ${program}
        STDIN ${ENTERS} ENV ${AXON_LIBRARY_PATH})
    set_tests_properties(program.${program}.repeatable PROPERTIES TIMEOUT 10)
endforeach()
