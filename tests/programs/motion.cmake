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
            "--motion-fault;0,2,explode" "--motion" "--motion-fault;0,25,fail,x"
            "--motion-signals;0,w,1" "--motion-signals;0,x,0x10000" "--motion-signals;0,x,1,2"
            "--motion-home;8,x,1" "--motion-home;0,x,-5")
    string(REPLACE ";" "_" label "${bad}")
    ostrum_program_test(NAME sim.bad_option.${label} EXPECT ${EMPTY} STATUS 2
        COMMAND ${SIM} ${bad} -- $<TARGET_FILE:cardlist>)
endforeach()
ostrum_program_test(NAME sim.no_program EXPECT ${EMPTY} STATUS 2 COMMAND ${SIM} --)
# The program's own exit status comes back.
ostrum_program_test(NAME sim.exit_status EXPECT ${EMPTY} STATUS 3
    COMMAND ${SIM} -- sh -c "exit 3")

# The single-axis and Zbus samples, with the repeatable step clock.
set(STEP ${SIM} --clock step)
# Any program's sleeps, in every process of it, take no time, and its clock
# shows them.
ostrum_program_test(NAME sim.step_clock.sleep EXPECT ${EXPECTED}/step_clock_sleep.out
    COMMAND ${STEP} -- sh -c "a=$(date +%s) && sleep 1000 && b=$(date +%s) && [ $((b - a)) -ge 1000 ] && [ $((b - a)) -le 1001 ] && echo slept 1000 s")
set_tests_properties(sim.step_clock.sleep PROPERTIES TIMEOUT 2)
set(AXON_LIBRARY_PATH "LD_LIBRARY_PATH=$<TARGET_FILE_DIR:axon_shared>")

# motion_program_test(NAME program EXPECT file [STATUS n] [STDIN file] [SHARED]
#                     [OPTIONS sim-options...])
function(motion_program_test)
    cmake_parse_arguments(T "SHARED" "NAME;PROGRAM;EXPECT;STATUS;STDIN" "OPTIONS" ${ARGN})
    set(extra)
    if(T_SHARED)
        list(APPEND extra ENV ${AXON_LIBRARY_PATH})
    endif()
    if(DEFINED T_STATUS)
        list(APPEND extra STATUS ${T_STATUS})
    endif()
    if(DEFINED T_STDIN)
        list(APPEND extra STDIN ${T_STDIN})
    endif()
    ostrum_program_test(NAME program.${T_NAME} EXPECT ${EXPECTED}/${T_EXPECT} ${extra}
        COMMAND ${STEP} ${T_OPTIONS} -- $<TARGET_FILE:${T_PROGRAM}>)
endfunction()

# The axisrun family.
motion_program_test(NAME axisrun.default PROGRAM axisrun EXPECT axisrun_default.out)
motion_program_test(NAME axisrun.open_failed PROGRAM axisrun EXPECT axisrun_open_failed.out
    OPTIONS --bare --motion 1=axon)
motion_program_test(NAME axisrun.setup_failed PROGRAM axisrun EXPECT axisrun_setup_failed.out
    OPTIONS --motion-fault 0,5,fail --motion-fault 0,23,fail)
motion_program_test(NAME axisrun.runtime_error PROGRAM axisrun EXPECT axisrun_runtime_error.out
    OPTIONS --motion-fault 0,39,status:0x800C:1 --motion-fault 0,20,status:0x8000:0x11)
motion_program_test(NAME axisrun.runtime_error_none PROGRAM axisrun
    EXPECT axisrun_runtime_error_none.out OPTIONS --motion-fault 0,39,status:0x800C:1)
motion_program_test(NAME axisrun.start_failed PROGRAM axisrun EXPECT axisrun_start_failed.out
    OPTIONS --motion-fault 0,39,fail)
motion_program_test(NAME axisrun.done_failed PROGRAM axisrun EXPECT axisrun_done_failed.out
    OPTIONS --motion-fault 0,25,fail,after=3)
motion_program_test(NAME axisrun_dyn.default PROGRAM axisrun_dyn SHARED
    EXPECT axisrun_default.out)
motion_program_test(NAME axisrun_dyn.runtime_error PROGRAM axisrun_dyn SHARED
    EXPECT axisrun_runtime_error_none.out OPTIONS --motion-fault 1,39,status:0x800C:1)
motion_program_test(NAME axisrun_vel.default PROGRAM axisrun_vel SHARED
    EXPECT axisrun_vel_default.out)
motion_program_test(NAME axisrun_vel.done_below_target PROGRAM axisrun_vel SHARED
    EXPECT axisrun_vel_done_early.out OPTIONS --motion-fault 1,25,status:0x8000:1,after=2,times=1)
motion_program_test(NAME axisrun_scurve.default PROGRAM axisrun_scurve SHARED
    EXPECT axisrun_scurve_default.out)
motion_program_test(NAME axisrun_tcurve.default PROGRAM axisrun_tcurve SHARED
    EXPECT axisrun_tcurve_default.out)
motion_program_test(NAME axisrun_tcurve.start_failed PROGRAM axisrun_tcurve SHARED
    EXPECT axisrun_tcurve_start_failed.out OPTIONS --motion-fault 1,40,status:0x8016)

# The shared-object builds need libaxon.so from the ordinary search path and
# carry no run path of their own.
foreach(program axisrun_dyn axisrun_vel axisrun_scurve axisrun_tcurve)
    ostrum_program_test(NAME program.${program}.without_library EXPECT ${EMPTY} STATUS 127
        COMMAND ${STEP} -- $<TARGET_FILE:${program}>)
    set_tests_properties(program.${program}.without_library PROPERTIES
        ENVIRONMENT_MODIFICATION LD_LIBRARY_PATH=unset:)
    ostrum_program_test(NAME program.${program}.dynamic_section
        EXPECT ${EXPECTED}/shared_sample_dynamic.out
        COMMAND sh -c "readelf -d \"$1\" | grep -E '\\((NEEDED|RPATH|RUNPATH)\\)' | grep -E 'libaxon|PATH' | sed 's/.*(\\([A-Z]*\\)).*\\[\\(.*\\)\\]/\\1 \\2/'"
            sh $<TARGET_FILE:${program}>)
endforeach()

motion_program_test(NAME fencestop.default PROGRAM fencestop EXPECT fencestop_default.out)
motion_program_test(NAME fencestop.start_failed PROGRAM fencestop
    EXPECT fencestop_start_failed.out OPTIONS --motion-fault 0,39,fail)
motion_program_test(NAME fencestop.open_failed PROGRAM fencestop EXPECT axisrun_open_failed.out
    OPTIONS --bare --motion 1=axon)

motion_program_test(NAME seekorigin.default PROGRAM seekorigin EXPECT seekorigin_default.out)
motion_program_test(NAME seekorigin.timeout PROGRAM seekorigin EXPECT seekorigin_timeout.out
    OPTIONS --motion-home 0,x,none)
motion_program_test(NAME seekorigin.start_failed PROGRAM seekorigin
    EXPECT seekorigin_start_failed.out OPTIONS --motion-fault 0,18,fail-status:0x8001)
motion_program_test(NAME seekorigin.config_failed PROGRAM seekorigin
    EXPECT seekorigin_config_failed.out OPTIONS --motion-fault 0,16,fail)

motion_program_test(NAME eventmask.default PROGRAM eventmask EXPECT eventmask_default.out)
motion_program_test(NAME eventmask.int_status_failed PROGRAM eventmask
    EXPECT eventmask_int_status_failed.out OPTIONS --motion-fault 0,37,fail)

motion_program_test(NAME signalwatch.signals PROGRAM signalwatch EXPECT signalwatch_signals.out
    OPTIONS --motion-signals 0,x,0x122,1)

# The step clock skips the samples' sleeps: 50 s of them in signalwatch, 25 s
# in eventmask, 20 s in the home search that times out, each done in well
# under 2 s of real time.
set_tests_properties(program.signalwatch.signals program.eventmask.default
    program.seekorigin.timeout PROPERTIES TIMEOUT 2)

set(ENTERS ${EXPECTED}/two_enters.in)
motion_program_test(NAME scalepick.default PROGRAM scalepick EXPECT scalepick_default.out
    STDIN ${ENTERS})
# The exit status is the library's code, -337, as the shell sees it.
motion_program_test(NAME scalepick.range_failed PROGRAM scalepick
    EXPECT scalepick_range_failed.out STATUS 175 STDIN ${ENTERS}
    OPTIONS --motion-fault 0,3,fail-status:0x8016)
motion_program_test(NAME scalepick.open_failed PROGRAM scalepick EXPECT axisrun_open_failed.out
    STDIN ${ENTERS} OPTIONS --bare --motion 1=axon)

motion_program_test(NAME zbusloop.default PROGRAM zbusloop EXPECT zbusloop_default.out)
motion_program_test(NAME zbusloop.without_zbus PROGRAM zbusloop EXPECT zbusloop_axon.out
    OPTIONS --motion 0=axon)
motion_program_test(NAME zbusloop.open_failed PROGRAM zbusloop EXPECT axisrun_open_failed.out
    OPTIONS --bare)

# Two runs of every motion sample on the step clock print the same bytes.
get_property(motion_samples DIRECTORY ${PROJECT_SOURCE_DIR}/samples/motion
    PROPERTY BUILDSYSTEM_TARGETS)
foreach(program IN LISTS motion_samples)
    add_test(NAME program.${program}.repeatable
        COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/../support/check-repeatable ${ENTERS}
            ${STEP} -- $<TARGET_FILE:${program}>)
    set_tests_properties(program.${program}.repeatable PROPERTIES
        ENVIRONMENT "${OSTRUM_TEST_ENV};${AXON_LIBRARY_PATH}" TIMEOUT 10)
endforeach()
