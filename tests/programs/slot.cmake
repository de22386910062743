# SPDX-License-Identifier: MIT
# Slot I/O tools: getdi_qx, levelread and boardlist under ostrum-sim.

# getdi_qx slot type
ostrum_program_test(NAME program.getdi_qx.no_argument PROGRAM getdi_qx EXPECT getdi_qx_usage.out STATUS 255)
ostrum_program_test(NAME program.getdi_qx.one_argument PROGRAM getdi_qx EXPECT getdi_qx_usage.out STATUS 255 ARGS 1)
ostrum_program_test(NAME program.getdi_qx.three_arguments PROGRAM getdi_qx EXPECT getdi_qx_usage.out STATUS 255 ARGS 1 16 2)
ostrum_program_test(NAME program.getdi_qx.type_8 PROGRAM getdi_qx EXPECT getdi_qx_8.out
    SIM --board qxi16:0x1234 ARGS 1 8)
ostrum_program_test(NAME program.getdi_qx.type_16 PROGRAM getdi_qx EXPECT getdi_qx_16.out
    SIM --board qxi16:0x1234 ARGS 1 16)
ostrum_program_test(NAME program.getdi_qx.type_17 PROGRAM getdi_qx EXPECT getdi_qx_range.out
    SIM --board qxi16:0x1234 ARGS 1 17)
ostrum_program_test(NAME program.getdi_qx.type_negative PROGRAM getdi_qx EXPECT getdi_qx_range.out ARGS 1 -1)
ostrum_program_test(NAME program.getdi_qx.type_not_a_number PROGRAM getdi_qx EXPECT getdi_qx_8.out
    SIM --board qxi16:0x1234
    ARGS 1 sixteen)
# A slot that is not a number is slot 0, the controller's own device.
ostrum_program_test(NAME program.getdi_qx.slot_not_a_number PROGRAM getdi_qx EXPECT getdi_qx_zero.out
    SIM --board qxi16:0x1234
    ARGS one 16)
ostrum_program_test(NAME program.getdi_qx.missing_node PROGRAM getdi_qx EXPECT getdi_qx_open1.out STATUS 255
    SIM --slot-missing 1 ARGS 1 16)
ostrum_program_test(NAME program.getdi_qx.slot_9 PROGRAM getdi_qx EXPECT getdi_qx_open9.out STATUS 255 ARGS 9 16)
ostrum_program_test(NAME program.getdi_qx.slot_negative PROGRAM getdi_qx EXPECT getdi_qx_open_neg.out STATUS 255 ARGS -1 16)
ostrum_program_test(NAME program.getdi_qx.slot_too_large PROGRAM getdi_qx EXPECT getdi_qx_open_max.out STATUS 255 ARGS 99999999999 16)
# A failed register request is not reported.
ostrum_program_test(NAME program.getdi_qx.failed_request PROGRAM getdi_qx EXPECT getdi_qx_zero.out
    SIM --board qxi16:0x1234 --slot-fault 1,2 ARGS 1 16)

# A fault for one register, once: the first read misses the high byte.
ostrum_program_test(NAME program.getdi_qx.failed_register_once EXPECT getdi_qx_reg1_once.out
    SIM --board qxi16:0x1234 --slot-fault 1,2,1,times=1
    RUN sh -c "$<TARGET_FILE:getdi_qx> 1 16 && $<TARGET_FILE:getdi_qx> 1 16")

# levelread slot
ostrum_program_test(NAME program.levelread.no_argument PROGRAM levelread EXPECT levelread_usage.out STATUS 255)
ostrum_program_test(NAME program.levelread.two_arguments PROGRAM levelread EXPECT levelread_usage.out STATUS 255 ARGS 2 3)
ostrum_program_test(NAME program.levelread.inverted_16 PROGRAM levelread EXPECT levelread_16n.out
    SIM --slot 2=di16n:0x00FF ARGS 2)
ostrum_program_test(NAME program.levelread.inputs_8 PROGRAM levelread EXPECT levelread_8.out
    SIM --slot 3=di8:0xA5 ARGS 3)
ostrum_program_test(NAME program.levelread.inputs_32 PROGRAM levelread EXPECT levelread_32.out
    SIM --slot 8=di32:0x80000001 ARGS 8)
ostrum_program_test(NAME program.levelread.empty_slot PROGRAM levelread EXPECT levelread_zero.out
    SIM --bare ARGS 4)
ostrum_program_test(NAME program.levelread.not_a_number PROGRAM levelread EXPECT levelread_zero.out
    SIM --slot 2=di16n:0x00FF
    ARGS two)
ostrum_program_test(NAME program.levelread.missing_node PROGRAM levelread EXPECT levelread_open5.out STATUS 255
    SIM --slot 5=di16 --slot-missing 5 ARGS 5)
ostrum_program_test(NAME program.levelread.slot_9 PROGRAM levelread EXPECT getdi_qx_open9.out STATUS 255 ARGS 9)

# boardlist (arguments ignored)
ostrum_program_test(NAME program.boardlist.default PROGRAM boardlist EXPECT boardlist_qxi16.out)
ostrum_program_test(NAME program.boardlist.qxi16b PROGRAM boardlist EXPECT boardlist_qxi16.out
    SIM --board qxi16b)
ostrum_program_test(NAME program.boardlist.qxo16 PROGRAM boardlist EXPECT boardlist_qxo16.out
    SIM --board qxo16 ARGS a b c)
ostrum_program_test(NAME program.boardlist.no_board PROGRAM boardlist EXPECT boardlist_none.out
    SIM --bare)
ostrum_program_test(NAME program.boardlist.unknown_board PROGRAM boardlist EXPECT boardlist_none.out
    SIM --board 200)
ostrum_program_test(NAME program.boardlist.missing_node PROGRAM boardlist EXPECT boardlist_open.out STATUS 255
    SIM --slot-missing 1)

# The slot options of the launcher: a bad value is one line on standard
# error and status 125.
ostrum_program_test(NAME sim.bad_option.--slot_0=di16 STATUS 125
    SIM --slot 0=di16 PROGRAM boardlist
    STDERR "ostrum-sim: --slot needs N=MODULE with N 1 to 8: '0=di16' (see ostrum-sim --help)")
# Numbers are decimal: 010 is ten, not eight.
ostrum_program_test(NAME sim.bad_option.--slot_010=di16 STATUS 125
    SIM --slot 010=di16 PROGRAM boardlist
    STDERR "ostrum-sim: --slot needs N=MODULE with N 1 to 8: '010=di16' (see ostrum-sim --help)")
ostrum_program_test(NAME sim.bad_option.--slot_9=di16 STATUS 125
    SIM --slot 9=di16 PROGRAM boardlist
    STDERR "ostrum-sim: --slot needs N=MODULE with N 1 to 8: '9=di16' (see ostrum-sim --help)")
ostrum_program_test(NAME sim.bad_option.--slot_3=relay STATUS 125
    SIM --slot 3=relay PROGRAM boardlist
    STDERR "ostrum-sim: --slot: unknown module 'relay' (see ostrum-sim --help)")
ostrum_program_test(NAME sim.bad_option.--slot_3=di16:x STATUS 125
    SIM --slot 3=di16:x PROGRAM boardlist
    STDERR "ostrum-sim: --slot: bad input levels 'x' (see ostrum-sim --help)")
ostrum_program_test(NAME sim.bad_option.--slot_1=di8_--board_qxi16 STATUS 125
    SIM --slot 1=di8 --board qxi16 PROGRAM boardlist
    STDERR "ostrum-sim: --board: slot 1 is already taken (see ostrum-sim --help)")
ostrum_program_test(NAME sim.bad_option.--board_qxi16:0x10000 STATUS 125
    SIM --board qxi16:0x10000 PROGRAM boardlist
    STDERR "ostrum-sim: --board: bad input levels '0x10000' (see ostrum-sim --help)")
ostrum_program_test(NAME sim.bad_option.--slot-missing_10 STATUS 125
    SIM --slot-missing 10 PROGRAM boardlist
    STDERR "ostrum-sim: --slot-missing needs 0 to 8 or sys: '10' (see ostrum-sim --help)")
ostrum_program_test(NAME sim.bad_option.--slot-fault_1,41 STATUS 125
    SIM --slot-fault 1,41 PROGRAM boardlist
    STDERR "ostrum-sim: --slot-fault: bad nr '41' (see ostrum-sim --help)")
ostrum_program_test(NAME sim.bad_option.--slot-fault_x,2 STATUS 125
    SIM --slot-fault x,2 PROGRAM boardlist
    STDERR "ostrum-sim: --slot-fault: bad slot 'x' (see ostrum-sim --help)")
ostrum_program_test(NAME sim.bad_option.--slot-fault_1,2,0x100000000 STATUS 125
    SIM --slot-fault 1,2,0x100000000 PROGRAM boardlist
    STDERR "ostrum-sim: --slot-fault: bad reg '0x100000000' (see ostrum-sim --help)")
ostrum_program_test(NAME sim.bad_option.--slot-fault_1,2,1,fail,after=x STATUS 125
    SIM --slot-fault 1,2,1,fail,after=x PROGRAM boardlist
    STDERR "ostrum-sim: --slot-fault: bad count 'after=x' (see ostrum-sim --help)")

# Options of the ENCX and STPX models: one line and status 125 for each refusal.
ostrum_program_test(NAME sim.bad_option.--encx-rate_1,5,x STATUS 125
    SIM --slot 1=encx --encx-rate 1,5,x RUN true
    STDERR "ostrum-sim: --encx-rate needs SLOT,X[,Y[,Z]] with SLOT 1 to 8 and counts per second: '1,5,x' (see ostrum-sim --help)")
ostrum_program_test(NAME sim.bad_option.--encx-values_1,w,1 STATUS 125
    SIM --slot 1=encx --encx-values 1,w,1 RUN true
    STDERR "ostrum-sim: --encx-values needs SLOT,x|y|z,V[,V...] with values 0 to 65535: '1,w,1' (see ostrum-sim --help)")
ostrum_program_test(NAME sim.bad_option.--stpx-queue_3,0 STATUS 125
    SIM --slot 3=stpx --stpx-queue 3,0 RUN true
    STDERR "ostrum-sim: --stpx-queue needs SLOT,N with SLOT 1 to 8 and N 1 to 65536: '3,0' (see ostrum-sim --help)")
ostrum_program_test(NAME sim.bad_option.--stpx-fault_1,300,stall STATUS 125
    SIM --slot 1=stpx --stpx-fault 1,300,stall RUN true
    STDERR "ostrum-sim: --stpx-fault: bad command '300' (see ostrum-sim --help)")
foreach(order "--encx-index;2,1;--slot;2=stpx" "--slot;2=stpx;--encx-index;2,1")
    string(REPLACE ";" "_" label "${order}")
    ostrum_program_test(NAME sim.bad_option.${label} STATUS 125 SIM ${order} RUN true
        STDERR "ostrum-sim: --encx-* options name slot 2, which holds no encx (--slot 2=encx) (see ostrum-sim --help)")
endforeach()

# The emulated STPX under ostrum-sim, fed by a test program's hand-built frames.
ostrum_program_test(NAME sim.stpx.segments STEP EXPECT stpxprobe_full.out
    SIM --slot 2=stpx --stpx-queue 2,56 --stpx-report PROGRAM stpxprobe ARGS 2 40
    STDERR "ostrum-sim: STPX in slot 2: X 4000 Y -2000, 40 commands, 0 bad frames, 0 lost bytes")
ostrum_program_test(NAME sim.stpx.bad_frame STEP EXPECT stpxprobe_room.out
    SIM --slot 2=stpx PROGRAM stpxprobe ARGS 2 3 bad
    STDERR "ostrum-sim: STPX in slot 2: bad frame (complement): 00 55 AA 10 00 64 80 32 00 00 00 00 C6 01 00 55 AA 10 00 64 80 32 00 00 00 00 C6 01")
ostrum_program_test(NAME sim.stpx.stall STEP EXPECT stpxprobe_stuck.out STATUS 3
    SIM --slot 2=stpx --stpx-queue 2,56 --stpx-fault 2,16,stall,after=2 --stpx-report
    PROGRAM stpxprobe ARGS 2 40
    STDERR "ostrum-sim: STPX in slot 2: X 200 Y -100, 2 commands, 0 bad frames, 0 lost bytes")

# encxdemo: the endless display, cut after its first lines (the pipe closes,
# SIGPIPE ends it); the step clock makes the counts the same on every run.
ostrum_program_test(NAME program.encxdemo.counters EXPECT encxdemo_counters.out
    COMMAND sh -c "$<TARGET_FILE:ostrum-sim> --clock step --slot 1=encx --encx-rate 1,10000,-25000,3000 -- $<TARGET_FILE:encxdemo> | head -c 400")
# The counts as signed 16-bit numbers.
ostrum_program_test(NAME program.encxdemo.signed EXPECT encxdemo_values.out
    COMMAND sh -c "$<TARGET_FILE:ostrum-sim> --clock step --slot 1=encx --encx-values 1,x,1,2,3 --encx-values 1,y,65535,65534 --encx-values 1,z,32768 -- $<TARGET_FILE:encxdemo> | head -c 200")
ostrum_program_test(NAME program.encxdemo.default_board PROGRAM encxdemo EXPECT encxdemo_not_found.out)
ostrum_program_test(NAME program.encxdemo.stpx PROGRAM encxdemo EXPECT encxdemo_not_found.out
    SIM --slot 1=stpx)
ostrum_program_test(NAME program.encxdemo.empty_slot PROGRAM encxdemo EXPECT encxdemo_not_found.out
    SIM --bare)
ostrum_program_test(NAME program.encxdemo.missing_node PROGRAM encxdemo EXPECT getdi_qx_open1.out
    STATUS 255 SIM --slot-missing 1)
# On the wall clock with the default rates the counters move: the 2nd and the
# 150th line differ.
ostrum_program_test(NAME program.encxdemo.wall_clock EXPECT two.out
    COMMAND sh -c "$<TARGET_FILE:ostrum-sim> --slot 1=encx -- $<TARGET_FILE:encxdemo> | head -c 4000 | tr '\\r' '\\n' | sed -n -e 2p -e 150p | uniq | wc -l")

# A C program that runs STPX jobs to their end: the axes stand at the end
# point; a module that stalls keeps it waiting (no time-out in the library)
# until the test's own time-out ends it: the report shows that it got as far
# as the stall (five segments run, the sixth never taken). How far the module
# has run its queue when the program ends depends on how fast the machine ran
# it; a second of virtual time after the end lets it run all it took.
add_executable(stpxjobs stpxjobs.c)
target_link_libraries(stpxjobs PRIVATE Ostrum::slot)
ostrum_program_test(NAME program.stpxjobs.end_points STEP PROGRAM stpxjobs EXPECT stpxjobs_done.out
    SIM --slot 1=stpx --stpx-report
    STDERR_MATCH "ostrum-sim: STPX in slot 1: X 200 Y 0, [0-9]+ commands, 0 bad frames, 0 lost bytes")
ostrum_program_test(NAME program.stpxjobs.stalled STEP STATUS 124 EXPECT stpxjobs_stalled.out
    SIM --slot 1=stpx --stpx-report --stpx-fault 1,16,stall,after=5
    RUN sh -c [=[timeout 3 "$0" || (s=$? && sleep 1 && exit $s)]=] $<TARGET_FILE:stpxjobs>
    STDERR "ostrum-sim: STPX in slot 1: X 1 Y 14, 5 commands, 0 bad frames, 0 lost bytes")
set_tests_properties(program.stpxjobs.stalled PROPERTIES TIMEOUT 15)
