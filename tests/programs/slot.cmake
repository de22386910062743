# SPDX-License-Identifier: MIT
# Slot I/O tools: getdi_qx, levelread and boardlist under ostrum-sim.

# slot_tool_test(NAME TOOL EXPECT STATUS [SIM options...] [ARGS arguments...]):
# runs TOOL under ostrum-sim with the options and arguments given.
function(slot_tool_test name tool expect status)
    cmake_parse_arguments(T "" "" "SIM;ARGS" ${ARGN})
    ostrum_program_test(NAME program.${tool}.${name} EXPECT ${EXPECTED}/${expect}
        STATUS ${status}
        COMMAND ${SIM} ${T_SIM} -- $<TARGET_FILE:${tool}> ${T_ARGS})
endfunction()

# getdi_qx slot type
slot_tool_test(no_argument getdi_qx getdi_qx_usage.out 255)
slot_tool_test(one_argument getdi_qx getdi_qx_usage.out 255 ARGS 1)
slot_tool_test(three_arguments getdi_qx getdi_qx_usage.out 255 ARGS 1 16 2)
slot_tool_test(type_8 getdi_qx getdi_qx_8.out 0 SIM --board qxi16:0x1234 ARGS 1 8)
slot_tool_test(type_16 getdi_qx getdi_qx_16.out 0 SIM --board qxi16:0x1234 ARGS 1 16)
slot_tool_test(type_17 getdi_qx getdi_qx_range.out 0 SIM --board qxi16:0x1234 ARGS 1 17)
slot_tool_test(type_negative getdi_qx getdi_qx_range.out 0 ARGS 1 -1)
slot_tool_test(type_not_a_number getdi_qx getdi_qx_8.out 0 SIM --board qxi16:0x1234
    ARGS 1 sixteen)
# A slot that is not a number is slot 0, the controller's own device.
slot_tool_test(slot_not_a_number getdi_qx getdi_qx_zero.out 0 SIM --board qxi16:0x1234
    ARGS one 16)
slot_tool_test(missing_node getdi_qx getdi_qx_open1.out 255 SIM --slot-missing 1 ARGS 1 16)
slot_tool_test(slot_9 getdi_qx getdi_qx_open9.out 255 ARGS 9 16)
slot_tool_test(slot_negative getdi_qx getdi_qx_open_neg.out 255 ARGS -1 16)
slot_tool_test(slot_too_large getdi_qx getdi_qx_open_max.out 255 ARGS 99999999999 16)
# A failed register request is not reported.
slot_tool_test(failed_request getdi_qx getdi_qx_zero.out 0
    SIM --board qxi16:0x1234 --slot-fault 1,2 ARGS 1 16)

# levelread slot
slot_tool_test(no_argument levelread levelread_usage.out 255)
slot_tool_test(two_arguments levelread levelread_usage.out 255 ARGS 2 3)
slot_tool_test(inverted_16 levelread levelread_16n.out 0 SIM --slot 2=di16n:0x00FF ARGS 2)
slot_tool_test(inputs_8 levelread levelread_8.out 0 SIM --slot 3=di8:0xA5 ARGS 3)
slot_tool_test(inputs_32 levelread levelread_32.out 0 SIM --slot 8=di32:0x80000001 ARGS 8)
slot_tool_test(empty_slot levelread levelread_zero.out 0 SIM --bare ARGS 4)
slot_tool_test(not_a_number levelread levelread_zero.out 0 SIM --slot 2=di16n:0x00FF
    ARGS two)
slot_tool_test(missing_node levelread levelread_open5.out 255
    SIM --slot 5=di16 --slot-missing 5 ARGS 5)
slot_tool_test(slot_9 levelread getdi_qx_open9.out 255 ARGS 9)

# boardlist (arguments ignored)
slot_tool_test(default boardlist boardlist_qxi16.out 0)
slot_tool_test(qxi16b boardlist boardlist_qxi16.out 0 SIM --board qxi16b)
slot_tool_test(qxo16 boardlist boardlist_qxo16.out 0 SIM --board qxo16 ARGS a b c)
slot_tool_test(no_board boardlist boardlist_none.out 0 SIM --bare)
slot_tool_test(unknown_board boardlist boardlist_none.out 0 SIM --board 200)
slot_tool_test(missing_node boardlist boardlist_open.out 255 SIM --slot-missing 1)

# The slot options of the launcher: a bad value is one line on standard
# error and status 2.
foreach(bad "--slot;0=di16" "--slot;9=di16" "--slot;3=relay" "--slot;3=di16:x"
            "--slot;1=di8;--board;qxi16" "--board;qxi16:0x10000" "--slot-missing;10"
            "--slot-fault;1,41" "--slot-fault;x,2")
    string(REPLACE ";" "_" label "${bad}")
    ostrum_program_test(NAME sim.bad_option.${label} EXPECT ${EXPECTED}/empty.out STATUS 2
        COMMAND ${SIM} ${bad} -- $<TARGET_FILE:boardlist>)
endforeach()
