# SPDX-License-Identifier: MIT
# Motion samples and the launcher itself.

ostrum_program_test(NAME program.cardlist.default EXPECT ${EXPECTED}/cardlist_default.out
    COMMAND ${SIM} -- $<TARGET_FILE:cardlist>)
ostrum_program_test(NAME program.cardlist.no_module EXPECT ${EXPECTED}/cardlist_none.out
    COMMAND ${SIM} --bare -- $<TARGET_FILE:cardlist>)
ostrum_program_test(NAME program.cardlist.unknown_type EXPECT ${EXPECTED}/cardlist_unknown.out
    COMMAND ${SIM} --motion 2=0x30 --motion 3=axon --motion 7=axonf -- $<TARGET_FILE:cardlist>)
ostrum_program_test(NAME program.cardlist.proc_unreadable EXPECT ${EXPECTED}/cardlist_noproc.out
    COMMAND ${SIM} --proc-axon-unreadable -- $<TARGET_FILE:cardlist>)

# The launcher itself: a bad option is one line on standard error and status 2.
set(EMPTY ${EXPECTED}/empty.out)
foreach(bad "--bogus" "--motion;9=axon" "--motion;1=axon:5,6" "--clock;fast"
            "--motion-fault;0,2,explode" "--motion")
    string(REPLACE ";" "_" label "${bad}")
    ostrum_program_test(NAME sim.bad_option.${label} EXPECT ${EMPTY} STATUS 2
        COMMAND ${SIM} ${bad} -- $<TARGET_FILE:cardlist>)
endforeach()
ostrum_program_test(NAME sim.no_program EXPECT ${EMPTY} STATUS 2 COMMAND ${SIM} --)
# The program's own exit status comes back.
ostrum_program_test(NAME sim.exit_status EXPECT ${EMPTY} STATUS 3
    COMMAND ${SIM} -- sh -c "exit 3")
