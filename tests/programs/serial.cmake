# SPDX-License-Identifier: MIT
# Serial port test programs and the serial options of the launcher.
set(QUADPORT $<TARGET_FILE:quadport>)
set(PORTECHO $<TARGET_FILE:portecho>)
set(NOWAITREAD $<TARGET_FILE:nowaitread>)

# The default wiring: ttyS2-ttyS3, ttyS4-ttyS5, ttyS6-ttyS7, ttyS8-ttyS9.
ostrum_program_test(NAME program.quadport.default EXPECT ${EXPECTED}/quadport_default.out
    COMMAND ${SIM} -- ${QUADPORT})
# portecho prints its descriptors. The program starts with descriptors 0 to 2
# only, and the emulator's preload takes one beside each port it opens, so
# the ports get 3, 7, 5 and 9 on every run.
ostrum_program_test(NAME program.portecho.default EXPECT ${EXPECTED}/portecho_default.out
    COMMAND ${SIM} -- ${PORTECHO})
ostrum_program_test(NAME program.nowaitread.default EXPECT ${EXPECTED}/nowaitread_default.out
    COMMAND ${SIM} -- ${NOWAITREAD})
# Crossed cables: each receiving port hears the other pair's sender.
ostrum_program_test(NAME program.quadport.crossed EXPECT ${EXPECTED}/quadport_crossed.out
    COMMAND ${SIM} --serial-wire ttyS2-ttyS5 --serial-wire COM6-/dev/ttyS3
        --serial-wire ttyS6-ttyS9 --serial-wire ttyS8-ttyS7 -- ${QUADPORT})

# A missing port: one failure line, status -1, nothing written.
foreach(case "quadport;ttyS4;m" "quadport;ttyS7;s" "quadport;ttyS9;s" "portecho;ttyS2;m"
             "portecho;ttyS5;s" "nowaitread;ttyS2;m" "nowaitread;ttyS3;s")
    list(GET case 0 program)
    list(GET case 1 port)
    list(GET case 2 side)
    ostrum_program_test(NAME program.${program}.missing_${port}
        EXPECT ${EXPECTED}/open_port_${side}_failed.out STATUS 255
        COMMAND ${SIM} --serial-missing ${port} -- $<TARGET_FILE:${program}>)
endforeach()
ostrum_program_test(NAME program.nowaitread.bare EXPECT ${EXPECTED}/open_port_m_failed.out
    STATUS 255 COMMAND ${SIM} --bare -- ${NOWAITREAD})

# Bad serial options: one line on standard error and status 2.
foreach(bad "--serial-wire;ttyS2" "--serial-wire;ttyS2-ttyS2" "--serial-wire;ttyS2-COM51"
            "--serial-wire;ttyS2-ttyS3;--serial-wire;ttyS3-ttyS4" "--serial-missing;ttyS49"
            "--rmx;COM0" "--rmx;COM2,parity" "--rmx;COM2,address=1"
            "--rmx;COM2;--serial-missing;COM2" "--rmx-fault;explode" "--rmx-fault;delay=x")
    string(REPLACE ";" "_" label "${bad}")
    ostrum_program_test(NAME sim.bad_option.${label} EXPECT ${EMPTY} STATUS 2
        COMMAND ${SIM} ${bad} -- ${NOWAITREAD})
endforeach()

# The launcher's rmx modules, through one ASCII exchange of a test program.
set(COMPROBE $<TARGET_FILE:comprobe>)
ostrum_program_test(NAME sim.rmx.plain EXPECT ${EXPECTED}/comprobe_rmx.out
    COMMAND ${SIM} --rmx COM2 -- ${COMPROBE} 2 $01M 0 5)
ostrum_program_test(NAME sim.rmx.checksum EXPECT ${EXPECTED}/comprobe_rmx_checksum.out
    COMMAND ${SIM} --rmx COM2,checksum -- ${COMPROBE} 2 $01M 1 5)
ostrum_program_test(NAME sim.rmx.address_and_name EXPECT ${EXPECTED}/comprobe_rmx_address.out
    COMMAND ${SIM} --rmx COM2,address=07,name=4060 -- ${COMPROBE} 2 $07M 0 5)
ostrum_program_test(NAME sim.rmx.late EXPECT ${EXPECTED}/comprobe_rmx.out
    COMMAND ${SIM} --rmx COM2 --rmx-fault delay=50 -- ${COMPROBE} 2 $01M 0 5)
ostrum_program_test(NAME sim.rmx.silent EXPECT ${EXPECTED}/comprobe_rmx_silent.out
    COMMAND ${SIM} --rmx COM2 --rmx-fault silent -- ${COMPROBE} 2 $01M 0 1)
ostrum_program_test(NAME sim.rmx.wrong_checksum EXPECT ${EXPECTED}/comprobe_rmx_badsum.out
    COMMAND ${SIM} --rmx COM2,checksum --rmx-fault badsum -- ${COMPROBE} 2 $01M 1 1)
# On a port of a default pair, which is then not wired.
ostrum_program_test(NAME sim.rmx.cut_short EXPECT ${EXPECTED}/comprobe_rmx_cut.out
    COMMAND ${SIM} --rmx COM4 --rmx-fault cut=3 -- ${COMPROBE} 4 $01M 0 1)
ostrum_program_test(NAME sim.serial_missing EXPECT ${EXPECTED}/comprobe_missing.out STATUS 1
    COMMAND ${SIM} --serial-missing COM2 -- ${COMPROBE} 2 $01M 0 5)
