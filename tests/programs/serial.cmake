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
            "--rmx;COM2;--serial-missing;COM2" "--rmx;COM2;--rmx-fault;COM2,*,explode"
            "--rmx;COM2;--rmx-fault;COM2,*,delay:x" "--rmx;COM2;--rmx-fault;COM3,*,silent")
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
    COMMAND ${SIM} --rmx COM2 --rmx-fault COM2,*,delay:50 -- ${COMPROBE} 2 $01M 0 5)
ostrum_program_test(NAME sim.rmx.silent EXPECT ${EXPECTED}/comprobe_rmx_silent.out
    COMMAND ${SIM} --rmx COM2 --rmx-fault COM2,*,silent -- ${COMPROBE} 2 $01M 0 1)
ostrum_program_test(NAME sim.rmx.wrong_checksum EXPECT ${EXPECTED}/comprobe_rmx_badsum.out
    COMMAND ${SIM} --rmx COM2,checksum --rmx-fault COM2,$M,badsum -- ${COMPROBE} 2 $01M 1 1)
# On a port of a default pair, which is then not wired.
ostrum_program_test(NAME sim.rmx.cut_short EXPECT ${EXPECTED}/comprobe_rmx_cut.out
    COMMAND ${SIM} --rmx COM4 --rmx-fault COM4,*,cut:3 -- ${COMPROBE} 4 $01M 0 1)
ostrum_program_test(NAME sim.serial_missing EXPECT ${EXPECTED}/comprobe_missing.out STATUS 1
    COMMAND ${SIM} --serial-missing COM2 -- ${COMPROBE} 2 $01M 0 5)

# ---- Modbus tools against the libmodbus slave on COM2 ----
set(REGREADER $<TARGET_FILE:regreader>)
set(REGWRITER $<TARGET_FILE:regwriter>)
set(SLAVE --modbus 2)

# regreader: the first value of each table.
ostrum_program_test(NAME program.regreader.holding EXPECT ${EXPECTED}/modbus_1234.out
    COMMAND ${SIM} ${SLAVE} --modbus-data 2,holding,1=1234
            -- ${REGREADER} 2 115200 1 3 1 1 100)
ostrum_program_test(NAME program.regreader.input_register EXPECT ${EXPECTED}/modbus_1234.out
    COMMAND ${SIM} ${SLAVE} --modbus-data 2,inreg,5=1234,7
            -- ${REGREADER} 2 115200 1 4 5 2 100)
ostrum_program_test(NAME program.regreader.coils EXPECT ${EXPECTED}/modbus_value_165.out
    COMMAND ${SIM} ${SLAVE} --modbus-data 2,coil,0=1,0,1,0,0,1,0,1,1
            -- ${REGREADER} 2 115200 1 1 0 9 100)
ostrum_program_test(NAME program.regreader.inputs EXPECT ${EXPECTED}/modbus_value_3.out
    COMMAND ${SIM} ${SLAVE} --modbus-data 2,input,3=1,1
            -- ${REGREADER} 2 115200 1 2 3 2 100)

# regwriter: each command, read back with regreader.
ostrum_program_test(NAME program.regwriter.fc16 EXPECT ${EXPECTED}/empty.out
    COMMAND ${SIM} ${SLAVE} -- ${REGWRITER} 2 115200 1 16 3 1 1234 100)
ostrum_program_test(NAME program.regwriter.fc16_read_back EXPECT ${EXPECTED}/modbus_1234.out
    COMMAND ${SIM} ${SLAVE} -- sh -c
            "${REGWRITER} 2 115200 1 16 3 1 1234 100 && ${REGREADER} 2 115200 1 3 3 1 100")
ostrum_program_test(NAME program.regwriter.fc6_read_back EXPECT ${EXPECTED}/modbus_1234.out
    COMMAND ${SIM} ${SLAVE} -- sh -c
            "${REGWRITER} 2 115200 1 6 4 1 1234 100 && ${REGREADER} 2 115200 1 3 4 1 100")
ostrum_program_test(NAME program.regwriter.fc5_on EXPECT ${EXPECTED}/modbus_value_1.out
    COMMAND ${SIM} ${SLAVE} -- sh -c
            "${REGWRITER} 2 115200 1 5 3 1 1 100 && ${REGREADER} 2 115200 1 1 3 1 100")
# Only the low 8 bits of the value count: 256 switches the coil off.
ostrum_program_test(NAME program.regwriter.fc5_256_off EXPECT ${EXPECTED}/modbus_value_0.out
    COMMAND ${SIM} ${SLAVE} --modbus-data 2,coil,3=1 -- sh -c
            "${REGWRITER} 2 115200 1 5 3 1 256 100 && ${REGREADER} 2 115200 1 1 3 1 100")
ostrum_program_test(NAME program.regwriter.fc15 EXPECT ${EXPECTED}/modbus_value_5.out
    COMMAND ${SIM} ${SLAVE} -- sh -c
            "${REGWRITER} 2 115200 1 15 3 3 5 100 && ${REGREADER} 2 115200 1 1 3 8 100")

# Usage texts: wrong argument counts, commands outside each tool's set, and
# regwriter's counts beyond its one value.
foreach(args "2;115200;1;16;3;1;1234" "2;115200;1;3;3;1;1;100" "2;115200;1;1;3;1;1;100"
             "2;115200;1;15;3;9;1;100" "2;115200;1;16;3;2;1;100")
    string(REPLACE ";" "_" label "${args}")
    ostrum_program_test(NAME program.regwriter.usage_${label}
        EXPECT ${EXPECTED}/modbus_regwriter_usage.out STATUS 255
        COMMAND ${SIM} ${SLAVE} -- ${REGWRITER} ${args})
endforeach()
foreach(args "2;115200;1;3;1;1" "2;115200;1;5;1;1;100" "2;115200;1;0;1;1;100"
             "2;115200;1;3;1;1;100;9")
    string(REPLACE ";" "_" label "${args}")
    ostrum_program_test(NAME program.regreader.usage_${label}
        EXPECT ${EXPECTED}/modbus_regreader_usage.out STATUS 255
        COMMAND ${SIM} ${SLAVE} -- ${REGREADER} ${args})
endforeach()

# Failures: an exception from the slave (address beyond its tables), no
# reply, a wrong CRC, a wrong echo, a count too big for the data area, a
# speed not in the table.
ostrum_program_test(NAME program.regreader.exception EXPECT ${EXPECTED}/modbus_com2_exception2.out
    STATUS 255 COMMAND ${SIM} ${SLAVE} -- ${REGREADER} 2 115200 1 3 5000 1 50)
ostrum_program_test(NAME program.regwriter.exception EXPECT ${EXPECTED}/modbus_com2_exception2.out
    STATUS 255 COMMAND ${SIM} ${SLAVE} -- ${REGWRITER} 2 115200 1 6 5000 1 7 50)
ostrum_program_test(NAME program.regreader.scripted_exception
    EXPECT ${EXPECTED}/modbus_com2_exception2.out STATUS 255
    COMMAND ${SIM} ${SLAVE} --modbus-fault 2,3,*,exception:2
            -- ${REGREADER} 2 115200 1 3 1 1 50)
# comport 257 reaches COM1; the message names COM257.
ostrum_program_test(NAME program.regreader.comport_257
    EXPECT ${EXPECTED}/modbus_com257_exception2.out STATUS 255
    COMMAND ${SIM} --modbus 1 -- ${REGREADER} 257 115200 1 3 5000 1 50)
ostrum_program_test(NAME program.regreader.no_reply EXPECT ${EXPECTED}/modbus_com2_error15.out
    STATUS 255 COMMAND ${SIM} ${SLAVE} --modbus-fault 2,*,*,silent
            -- ${REGREADER} 2 115200 1 3 1 1 50)
ostrum_program_test(NAME program.regwriter.no_reply EXPECT ${EXPECTED}/modbus_com2_error15.out
    STATUS 255 COMMAND ${SIM} ${SLAVE} -- ${REGWRITER} 2 115200 7 16 3 1 1234 50)
ostrum_program_test(NAME program.regreader.bad_crc EXPECT ${EXPECTED}/modbus_com2_error12.out
    STATUS 255 COMMAND ${SIM} ${SLAVE} --modbus-fault 2,*,*,crc
            -- ${REGREADER} 2 115200 1 3 1 1 50)
ostrum_program_test(NAME program.regwriter.wrong_echo EXPECT ${EXPECTED}/modbus_com2_error12.out
    STATUS 255 COMMAND ${SIM} ${SLAVE} --modbus-fault 2,6,*,echo
            -- ${REGWRITER} 2 115200 1 6 3 1 1234 50)
ostrum_program_test(NAME program.regreader.count_beyond_area
    EXPECT ${EXPECTED}/modbus_com2_error20.out STATUS 255
    COMMAND ${SIM} ${SLAVE} -- ${REGREADER} 2 115200 1 3 0 41 50)
ostrum_program_test(NAME program.regwriter.count_0 EXPECT ${EXPECTED}/modbus_com2_error20.out
    STATUS 255 COMMAND ${SIM} ${SLAVE} -- ${REGWRITER} 2 115200 1 16 3 0 1 50)
ostrum_program_test(NAME program.regreader.bad_baud EXPECT ${EXPECTED}/modbus_open_com2_failed.out
    STATUS 255 COMMAND ${SIM} ${SLAVE} -- ${REGREADER} 2 1800 1 3 1 1 50)

# The launcher's Modbus options: a bad one is one line on standard error.
foreach(bad "--modbus;0" "--modbus;2:0" "--modbus-data;2,holding,1=1" "--modbus;2;--modbus;2"
            "--modbus;2;--modbus-data;2,bogus,1=1" "--modbus;2;--modbus-data;2,coil,1=2"
            "--modbus;2;--modbus-fault;2,*,*,explode" "--modbus;2;--modbus-fault;2,3,*,cut"
            "--serial-wire;COM4-COM5;--modbus;4")
    string(REPLACE ";" "_" label "${bad}")
    ostrum_program_test(NAME sim.bad_option.${label} EXPECT ${EXPECTED}/empty.out STATUS 2
        COMMAND ${SIM} ${bad} -- ${REGREADER} 2 115200 1 3 1 1 50)
endforeach()
# A port left out: the open fails; on a bare controller the slave's port is there.
ostrum_program_test(NAME program.regreader.port_missing
    EXPECT ${EXPECTED}/modbus_open_com2_failed.out STATUS 255
    COMMAND ${SIM} --serial-missing COM2 -- ${REGREADER} 2 115200 1 3 1 1 50)
# A slave on a port of the default wiring takes the port; its pair stays unwired.
ostrum_program_test(NAME program.regreader.default_wired_port EXPECT ${EXPECTED}/modbus_1234.out
    COMMAND ${SIM} --modbus 4 --modbus-data 4,holding,1=1234 -- ${REGREADER} 4 115200 1 3 1 1 100)
ostrum_program_test(NAME program.regreader.bare EXPECT ${EXPECTED}/modbus_1234.out
    COMMAND ${SIM} --bare ${SLAVE} --modbus-data 2,holding,1=1234
            -- ${REGREADER} 2 115200 1 3 1 1 100)
# Faults for a number of requests, from another slave, cut short.
ostrum_program_test(NAME program.regreader.silent_once EXPECT ${EXPECTED}/modbus_silent_once.out
    COMMAND ${SIM} ${SLAVE} --modbus-data 2,holding,1=1234 --modbus-fault 2,3,1,silent,times=1
            -- sh -c "${REGREADER} 2 115200 1 3 1 1 50 || ${REGREADER} 2 115200 1 3 1 1 50")
ostrum_program_test(NAME program.regwriter.other_slave EXPECT ${EXPECTED}/modbus_com2_error12.out
    STATUS 255 COMMAND ${SIM} ${SLAVE} --modbus-fault 2,16,3,slave:5
            -- ${REGWRITER} 2 115200 1 16 3 1 1234 50)
ostrum_program_test(NAME program.regreader.cut_short EXPECT ${EXPECTED}/modbus_com2_error12.out
    STATUS 255 COMMAND ${SIM} ${SLAVE} --modbus-fault 2,*,*,cut:6
            -- ${REGREADER} 2 115200 1 3 1 1 50)
# A slave on a port with no wiring at all.
ostrum_program_test(NAME program.regreader.com4_unwired
    EXPECT ${EXPECTED}/modbus_com4_exception2.out STATUS 255
    COMMAND ${SIM} --serial-wire none --modbus 4 -- ${REGREADER} 4 115200 1 3 5000 1 50)
