# SPDX-License-Identifier: MIT
# Slot menu and loop samples under ostrum-sim: qxo16demo, qxi16demo and
# uniodemo driven through standard input (no STDIN: no input at all, the end
# of input at the first prompt), zlink for a bounded number of lines.

# qxo16demo on a QXO16 board
set(QXO16 SIM --board qxo16)
ostrum_program_test(NAME program.qxo16demo.all_options PROGRAM qxo16demo ${QXO16}
    STDIN qxo16demo_options.in EXPECT qxo16demo_options.out)
ostrum_program_test(NAME program.qxo16demo.value_10000 PROGRAM qxo16demo ${QXO16}
    STDIN qxo16demo_value_range.in EXPECT qxo16demo_value_range.out STATUS 255)
ostrum_program_test(NAME program.qxo16demo.channel_16 PROGRAM qxo16demo ${QXO16}
    STDIN qxo16demo_channel16.in EXPECT qxo16demo_channel_range.out STATUS 255)
ostrum_program_test(NAME program.qxo16demo.status_2 PROGRAM qxo16demo ${QXO16}
    STDIN qxo16demo_status2.in EXPECT qxo16demo_channel_range.out STATUS 255)
# Text that is not a number leaves the variable as it was: no option yet,
# value 0, then option 3 again.
ostrum_program_test(NAME program.qxo16demo.not_numbers PROGRAM qxo16demo ${QXO16}
    STDIN qxo16demo_not_numbers.in EXPECT qxo16demo_not_numbers.out)
ostrum_program_test(NAME program.qxo16demo.end_of_input PROGRAM qxo16demo ${QXO16}
    EXPECT qxo16demo_end_of_input.out)
ostrum_program_test(NAME program.qxo16demo.end_at_value PROGRAM qxo16demo ${QXO16}
    STDIN qxo16demo_end_at_value.in EXPECT qxo16demo_end_at_value.out)
ostrum_program_test(NAME program.qxo16demo.qxi16_board PROGRAM qxo16demo SIM --board qxi16
    EXPECT qxo16demo_no_board.out STATUS 255)
ostrum_program_test(NAME program.qxo16demo.no_board PROGRAM qxo16demo SIM --bare
    EXPECT qxo16demo_no_board.out STATUS 255)
ostrum_program_test(NAME program.qxo16demo.missing_node PROGRAM qxo16demo SIM --slot-missing 1
    EXPECT qxo16demo_open_failed.out STATUS 255)

# qxi16demo on the default board, a QXI16 whose registers read 0x5AA5
ostrum_program_test(NAME program.qxi16demo.all_options PROGRAM qxi16demo
    STDIN qxi16demo_options.in EXPECT qxi16demo_options.out)
ostrum_program_test(NAME program.qxi16demo.channel_16 PROGRAM qxi16demo
    STDIN qxi16demo_channel16.in EXPECT qxi16demo_channel_range.out STATUS 255)
ostrum_program_test(NAME program.qxi16demo.not_numbers PROGRAM qxi16demo
    STDIN qxi16demo_not_numbers.in EXPECT qxi16demo_not_numbers.out)
ostrum_program_test(NAME program.qxi16demo.end_of_input PROGRAM qxi16demo
    EXPECT qxi16demo_end_of_input.out)
ostrum_program_test(NAME program.qxi16demo.end_at_channel PROGRAM qxi16demo
    STDIN qxi16demo_end_at_channel.in EXPECT qxi16demo_end_at_channel.out)
ostrum_program_test(NAME program.qxi16demo.qxi16b PROGRAM qxi16demo SIM --board qxi16b:0x00FF
    STDIN qxi16demo_read_all.in EXPECT qxi16demo_qxi16b.out)
ostrum_program_test(NAME program.qxi16demo.qxo16_board PROGRAM qxi16demo SIM --board qxo16
    EXPECT qxi16demo_no_board.out STATUS 255)
ostrum_program_test(NAME program.qxi16demo.missing_node PROGRAM qxi16demo SIM --slot-missing 1
    EXPECT qxi16demo_open_failed.out STATUS 255)

# uniodemo on a UNIO module in slot 4 whose input channels read 0x1234
set(UNIO SIM --slot 4=unio:0x1234)
ostrum_program_test(NAME program.uniodemo.all_outputs PROGRAM uniodemo ${UNIO}
    STDIN uniodemo_outputs.in EXPECT uniodemo_outputs.out)
ostrum_program_test(NAME program.uniodemo.all_inputs PROGRAM uniodemo ${UNIO}
    STDIN uniodemo_inputs.in EXPECT uniodemo_inputs.out)
ostrum_program_test(NAME program.uniodemo.mixed PROGRAM uniodemo ${UNIO}
    STDIN uniodemo_mixed.in EXPECT uniodemo_mixed.out)
ostrum_program_test(NAME program.uniodemo.other_choice PROGRAM uniodemo ${UNIO}
    STDIN uniodemo_other.in EXPECT uniodemo_other.out)
ostrum_program_test(NAME program.uniodemo.slot_0 PROGRAM uniodemo ${UNIO}
    STDIN uniodemo_slot0.in EXPECT uniodemo_slot0.out STATUS 255)
ostrum_program_test(NAME program.uniodemo.slot_9 PROGRAM uniodemo ${UNIO}
    STDIN uniodemo_slot9.in EXPECT uniodemo_slot9.out STATUS 255)
ostrum_program_test(NAME program.uniodemo.missing_node PROGRAM uniodemo SIM --slot-missing 4
    STDIN uniodemo_outputs.in EXPECT uniodemo_open_failed.out STATUS 255)
ostrum_program_test(NAME program.uniodemo.output_error PROGRAM uniodemo
    SIM --slot 4=unio:0x1234 --slot-fault 4,3,1
    STDIN uniodemo_outputs.in EXPECT uniodemo_output_error.out)
ostrum_program_test(NAME program.uniodemo.choice_not_a_number PROGRAM uniodemo ${UNIO}
    STDIN uniodemo_choice_not_a_number.in EXPECT uniodemo_choice_not_a_number.out)
ostrum_program_test(NAME program.uniodemo.slot_not_a_number PROGRAM uniodemo ${UNIO}
    STDIN uniodemo_slot_not_a_number.in EXPECT uniodemo_slot0.out STATUS 255)
ostrum_program_test(NAME program.uniodemo.value_not_a_number PROGRAM uniodemo ${UNIO}
    STDIN uniodemo_value_not_a_number.in EXPECT uniodemo_value_not_a_number.out)
ostrum_program_test(NAME program.uniodemo.end_of_input PROGRAM uniodemo ${UNIO}
    EXPECT uniodemo_end_of_input.out)
ostrum_program_test(NAME program.uniodemo.end_at_value PROGRAM uniodemo ${UNIO}
    STDIN uniodemo_end_at_value.in EXPECT uniodemo_end_at_value.out)

# A typed number that does not fit its variable is out of range, never cut
# to one that fits (4294967299 is not channel 3). Input written here.
function(menu_number_test name program input expect status)
    set(in ${CMAKE_CURRENT_BINARY_DIR}/${program}_${name}.in)
    file(WRITE ${in} "${input}")
    ostrum_program_test(NAME program.${program}.${name} PROGRAM ${program} ${ARGN}
        STDIN ${in} EXPECT ${expect} STATUS ${status})
endfunction()
# The forms "%x:" and "%d:" take: a 0X prefix, the ':' after a number, and
# leading zeros past the width of any int.
menu_number_test(number_forms qxo16demo
    "1\n0X00fF\n2\n3:1\n1\n000000000000000000000005\n4\n3\n0\n"
    qxo16demo_number_forms.out 0 ${QXO16})
menu_number_test(value_10000ffff qxo16demo "1\n10000ffff\n3\n" qxo16demo_value_range.out 255
    ${QXO16})
menu_number_test(value_100000005 qxo16demo "1\n100000005\n3\n" qxo16demo_value_range.out 255
    ${QXO16})
menu_number_test(channel_4294967299 qxo16demo "2\n4294967299\n1\n"
    qxo16demo_channel_range.out 255 ${QXO16})
menu_number_test(channel_-4294967293 qxo16demo "2\n-4294967293\n1\n"
    qxo16demo_channel_range.out 255 ${QXO16})
menu_number_test(status_4294967297 qxo16demo "2\n3\n4294967297\n"
    qxo16demo_channel_range.out 255 ${QXO16})
menu_number_test(readback_channel_4294967299 qxo16demo "4\n4294967299\n0\n"
    qxo16demo_readback_range.out 0 ${QXO16})
menu_number_test(option_4294967297 qxo16demo "4294967297\n0\n" qxo16demo_option_range.out 0
    ${QXO16})
menu_number_test(channel_4294967298 qxi16demo "2\n4294967298\n" qxi16demo_channel_range.out
    255)
menu_number_test(option_4294967296 qxi16demo "4294967296\n0\n" qxi16demo_option_range.out 0)
menu_number_test(choice_4294967297 uniodemo "4294967297\n4\n" uniodemo_other.out 0 ${UNIO})
menu_number_test(slot_4294967300 uniodemo "1\n4294967300\n4660\n" uniodemo_slot_range.out 255
    ${UNIO})
menu_number_test(value_65537 uniodemo "1\n4\n65537\n" uniodemo_value_range.out 0 ${UNIO})
menu_number_test(value_-1 uniodemo "3\n4\n-1\n" uniodemo_mixed_value_range.out 0 ${UNIO})

# zlink loops until it is interrupted: first-lines takes its first lines and
# ends it. Its half-second sleeps pass on the step clock.
set(FIRST_LINES ${CMAKE_CURRENT_SOURCE_DIR}/../support/first-lines)
ostrum_program_test(NAME program.zlink.no_arguments STEP SIM --slot 1=zlink
    RUN ${FIRST_LINES} 3 $<TARGET_FILE:zlink> EXPECT zlink_default.out)
ostrum_program_test(NAME program.zlink.two_arguments STEP SIM --slot 1=zlink
    RUN ${FIRST_LINES} 3 $<TARGET_FILE:zlink> 2 1 EXPECT zlink_default.out)
# A whole turn of the 32 walking values and the first of the next.
ostrum_program_test(NAME program.zlink.three_arguments STEP SIM --slot 2=zlink
    RUN ${FIRST_LINES} 33 $<TARGET_FILE:zlink> 2 1 17 EXPECT zlink_port1_address17.out)
# Port 1, address 17: registers 0x32 and 0x33. Reads of 0x33 fail, so the
# high byte reads 0; the same fault on port 0's address 1 changes nothing.
ostrum_program_test(NAME program.zlink.port1_address17_registers STEP SIM --slot 2=zlink
    --slot-fault 2,2,0x33
    RUN ${FIRST_LINES} 10 $<TARGET_FILE:zlink> 2 1 17 EXPECT zlink_register_0x33_failed.out)
ostrum_program_test(NAME program.zlink.port0_address1_registers STEP SIM --slot 2=zlink
    --slot-fault 2,2,0x33
    RUN ${FIRST_LINES} 3 $<TARGET_FILE:zlink> 2 0 1 EXPECT zlink_port0_address1.out)
ostrum_program_test(NAME program.zlink.missing_node PROGRAM zlink SIM --slot-missing 1
    EXPECT zlink_open_failed.out STATUS 255)
# Three arguments must be decimal numbers and the slot an I/O slot: else one
# line and -1, before any slot is opened (slot 0 is the controller's own).
foreach(args "abc;def;ghi" "2;1;abc" "2;x;17" "2;1;17x" "2;1; " "2;4294967296;17"
        "4294967298;1;17")
    string(REPLACE ";" "_" label "${args}")
    string(REPLACE " " "blank" label "${label}")
    ostrum_program_test(NAME program.zlink.not_numbers_${label} PROGRAM zlink ARGS ${args}
        EXPECT zlink_usage.out STATUS 255)
endforeach()
foreach(slot 0 9 -1)
    ostrum_program_test(NAME program.zlink.slot_${slot} PROGRAM zlink ARGS ${slot} 0 0
        EXPECT zlink_slot${slot}.out STATUS 255)
endforeach()

# The options of the two modules: a bad value is one line on standard error
# and status 125.
ostrum_program_test(NAME sim.bad_option.--slot_4=unio:0x10000 STATUS 125
    SIM --slot 4=unio:0x10000 PROGRAM uniodemo
    STDERR "ostrum-sim: --slot: bad input levels '0x10000' (see ostrum-sim --help)")
ostrum_program_test(NAME sim.bad_option.--slot_2=zlink:1 STATUS 125
    SIM --slot 2=zlink:1 PROGRAM zlink
    STDERR "ostrum-sim: --slot: zlink takes no input levels (see ostrum-sim --help)")
