# SPDX-License-Identifier: MIT
# Serial port test programs and the serial options of the launcher.

# The default wiring: ttyS2-ttyS3, ttyS4-ttyS5, ttyS6-ttyS7, ttyS8-ttyS9.
ostrum_program_test(NAME program.quadport.default EXPECT quadport_default.out
    PROGRAM quadport)
# portecho prints its descriptors, whose numbers are the C library's (and
# the emulator's preload takes descriptors of its own): the checker compares
# the rest of the text and that the four are distinct and really opened.
ostrum_program_test(NAME program.portecho.default
    COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/../support/check-portecho
        ${OSTRUM_EXPECTED_DIR}/portecho_default.out $<TARGET_FILE:ostrum-sim> -- $<TARGET_FILE:portecho>)
ostrum_program_test(NAME program.nowaitread.default EXPECT nowaitread_default.out
    PROGRAM nowaitread)
# Crossed cables: each receiving port hears the other pair's sender.
ostrum_program_test(NAME program.quadport.crossed EXPECT quadport_crossed.out
    SIM --serial-wire ttyS2-ttyS5 --serial-wire COM6-/dev/ttyS3
        --serial-wire ttyS6-ttyS9 --serial-wire ttyS8-ttyS7 PROGRAM quadport)

# Lines nobody reads never hold back their writer: a port with nothing on it
# (COM12) and one wired by default whose far end (ttyS3) no program reads.
ostrum_program_test(NAME sim.serial.unread_lines EXPECT serial_unread_lines.out
    RUN sh -c "timeout 20 head -c 1048576 /dev/zero > /dev/ttyS10 && timeout 20 head -c 1048576 /dev/zero > /dev/ttyS2 && echo written")

# A missing port: one failure line, status -1, nothing written.
foreach(case "quadport;ttyS4;m" "quadport;ttyS7;s" "quadport;ttyS9;s" "portecho;ttyS2;m"
             "portecho;ttyS5;s" "nowaitread;ttyS2;m" "nowaitread;ttyS3;s")
    list(GET case 0 program)
    list(GET case 1 port)
    list(GET case 2 side)
    ostrum_program_test(NAME program.${program}.missing_${port}
        EXPECT open_port_${side}_failed.out STATUS 255
        SIM --serial-missing ${port} PROGRAM ${program})
endforeach()
ostrum_program_test(NAME program.nowaitread.bare EXPECT open_port_m_failed.out
    STATUS 255 SIM --bare PROGRAM nowaitread)

# Bad serial options: one line on standard error and status 125.
ostrum_program_test(NAME sim.bad_option.--serial-wire_ttyS2 STATUS 125
    SIM --serial-wire ttyS2 PROGRAM nowaitread
    STDERR "ostrum-sim: --serial-wire needs A-B or none: 'ttyS2' (see ostrum-sim --help)")
ostrum_program_test(NAME sim.bad_option.--serial-wire_ttyS2-ttyS2 STATUS 125
    SIM --serial-wire ttyS2-ttyS2 PROGRAM nowaitread
    STDERR "ostrum-sim: --serial-wire: a port cannot be wired to itself: 'ttyS2-ttyS2' (see ostrum-sim --help)")
ostrum_program_test(NAME sim.bad_option.--serial-wire_ttyS2-COM51 STATUS 125
    SIM --serial-wire ttyS2-COM51 PROGRAM nowaitread
    STDERR "ostrum-sim: --serial-wire: 'COM51' is not a serial port (COM1 to COM50, ttySA2, ttyS0 to ttyS48) (see ostrum-sim --help)")
ostrum_program_test(NAME sim.bad_option.--serial-missing_ttyS49 STATUS 125
    SIM --serial-missing ttyS49 PROGRAM nowaitread
    STDERR "ostrum-sim: --serial-missing: 'ttyS49' is not a serial port (COM1 to COM50, ttySA2, ttyS0 to ttyS48) (see ostrum-sim --help)")
ostrum_program_test(NAME sim.bad_option.--rmx_COM0 STATUS 125
    SIM --rmx COM0 PROGRAM nowaitread
    STDERR "ostrum-sim: --rmx: 'COM0' is not a serial port (COM1 to COM50, ttySA2, ttyS0 to ttyS48) (see ostrum-sim --help)")
ostrum_program_test(NAME sim.bad_option.--rmx_COM2,parity STATUS 125
    SIM --rmx COM2,parity PROGRAM nowaitread
    STDERR "ostrum-sim: --rmx: unknown setting 'parity' (checksum, address=AA with two upper-case hex digits, name=TEXT) (see ostrum-sim --help)")
ostrum_program_test(NAME sim.bad_option.--rmx_COM2,address=1 STATUS 125
    SIM --rmx COM2,address=1 PROGRAM nowaitread
    STDERR "ostrum-sim: --rmx: unknown setting 'address=1' (checksum, address=AA with two upper-case hex digits, name=TEXT) (see ostrum-sim --help)")
ostrum_program_test(NAME sim.bad_option.--rmx_COM2_--rmx-fault_COM2,*,explode STATUS 125
    SIM --rmx COM2 --rmx-fault COM2,*,explode PROGRAM nowaitread
    STDERR "ostrum-sim: --rmx-fault: unknown action 'explode' (silent, delay, badsum, cut) (see ostrum-sim --help)")
ostrum_program_test(NAME sim.bad_option.--rmx_COM2_--rmx-fault_COM2,*,delay:x STATUS 125
    SIM --rmx COM2 --rmx-fault COM2,*,delay:x PROGRAM nowaitread
    STDERR "ostrum-sim: --rmx-fault: bad value 'x' in 'delay:x' (see ostrum-sim --help)")
ostrum_program_test(NAME sim.bad_option.--rmx_COM2_--rmx-fault_COM2,$X,silent STATUS 125
    SIM --rmx COM2 --rmx-fault COM2,$X,silent PROGRAM nowaitread
    STDERR "ostrum-sim: --rmx-fault: bad command '$X' (see ostrum-sim --help)")
ostrum_program_test(NAME sim.bad_option.--rmx_COM2_--rmx-fault_COM3,*,silent STATUS 125
    SIM --rmx COM2 --rmx-fault COM3,*,silent PROGRAM nowaitread
    STDERR "ostrum-sim: --rmx-fault: no rmx module on /dev/ttyS1 (see ostrum-sim --help)")

# The launcher's rmx modules, through one ASCII exchange of a test program.
ostrum_program_test(NAME sim.rmx.plain EXPECT comprobe_rmx.out
    SIM --rmx COM2 PROGRAM comprobe ARGS 2 $01M 0 5)
ostrum_program_test(NAME sim.rmx.checksum EXPECT comprobe_rmx_checksum.out
    SIM --rmx COM2,checksum PROGRAM comprobe ARGS 2 $01M 1 5)
ostrum_program_test(NAME sim.rmx.address_and_name EXPECT comprobe_rmx_address.out
    SIM --rmx COM2,address=07,name=4060 PROGRAM comprobe ARGS 2 $07M 0 5)
ostrum_program_test(NAME sim.rmx.late EXPECT comprobe_rmx.out
    SIM --rmx COM2 --rmx-fault COM2,*,delay:50 PROGRAM comprobe ARGS 2 $01M 0 5)
ostrum_program_test(NAME sim.rmx.silent EXPECT comprobe_rmx_silent.out
    SIM --rmx COM2 --rmx-fault COM2,*,silent PROGRAM comprobe ARGS 2 $01M 0 1)
ostrum_program_test(NAME sim.rmx.wrong_checksum EXPECT comprobe_rmx_badsum.out
    SIM --rmx COM2,checksum --rmx-fault COM2,$M,badsum PROGRAM comprobe ARGS 2 $01M 1 1)
# Faults are per module: the one on COM3 leaves COM2's answering.
ostrum_program_test(NAME sim.rmx.fault_of_another_module EXPECT comprobe_rmx.out
    SIM --rmx COM2 --rmx COM3 --rmx-fault COM3,*,silent PROGRAM comprobe ARGS 2 $01M 0 5)
# On a port of a default pair, which is then not wired.
ostrum_program_test(NAME sim.rmx.cut_short EXPECT comprobe_rmx_cut.out
    SIM --rmx COM4 --rmx-fault COM4,*,cut:3 PROGRAM comprobe ARGS 4 $01M 0 1)
ostrum_program_test(NAME sim.serial_missing EXPECT comprobe_missing.out STATUS 1
    SIM --serial-missing COM2 PROGRAM comprobe ARGS 2 $01M 0 5)

# ---- Modbus tools against the libmodbus slave on COM2 ----
set(REGREADER $<TARGET_FILE:regreader>)
set(REGWRITER $<TARGET_FILE:regwriter>)
set(SLAVE --modbus 2)

# regreader: the first value of each table.
ostrum_program_test(NAME program.regreader.holding EXPECT modbus_1234.out
    SIM ${SLAVE} --modbus-data 2,holding,1=1234
            PROGRAM regreader ARGS 2 115200 1 3 1 1 100)
ostrum_program_test(NAME program.regreader.input_register EXPECT modbus_1234.out
    SIM ${SLAVE} --modbus-data 2,inreg,5=1234,7
            PROGRAM regreader ARGS 2 115200 1 4 5 2 100)
ostrum_program_test(NAME program.regreader.coils EXPECT modbus_value_165.out
    SIM ${SLAVE} --modbus-data 2,coil,0=1,0,1,0,0,1,0,1,1
            PROGRAM regreader ARGS 2 115200 1 1 0 9 100)
ostrum_program_test(NAME program.regreader.inputs EXPECT modbus_value_3.out
    SIM ${SLAVE} --modbus-data 2,input,3=1,1
            PROGRAM regreader ARGS 2 115200 1 2 3 2 100)

# regwriter: each command, read back with regreader.
ostrum_program_test(NAME program.regwriter.fc16
    SIM ${SLAVE} PROGRAM regwriter ARGS 2 115200 1 16 3 1 1234 100)
ostrum_program_test(NAME program.regwriter.fc16_read_back EXPECT modbus_1234.out
    SIM ${SLAVE} RUN sh -c
            "${REGWRITER} 2 115200 1 16 3 1 1234 100 && ${REGREADER} 2 115200 1 3 3 1 100")
ostrum_program_test(NAME program.regwriter.fc6_read_back EXPECT modbus_1234.out
    SIM ${SLAVE} RUN sh -c
            "${REGWRITER} 2 115200 1 6 4 1 1234 100 && ${REGREADER} 2 115200 1 3 4 1 100")
ostrum_program_test(NAME program.regwriter.fc5_on EXPECT modbus_value_1.out
    SIM ${SLAVE} RUN sh -c
            "${REGWRITER} 2 115200 1 5 3 1 1 100 && ${REGREADER} 2 115200 1 1 3 1 100")
# Only the low 8 bits of the value count: 256 switches the coil off.
ostrum_program_test(NAME program.regwriter.fc5_256_off EXPECT modbus_value_0.out
    SIM ${SLAVE} --modbus-data 2,coil,3=1 RUN sh -c
            "${REGWRITER} 2 115200 1 5 3 1 256 100 && ${REGREADER} 2 115200 1 1 3 1 100")
ostrum_program_test(NAME program.regwriter.fc15 EXPECT modbus_value_5.out
    SIM ${SLAVE} RUN sh -c
            "${REGWRITER} 2 115200 1 15 3 3 5 100 && ${REGREADER} 2 115200 1 1 3 8 100")

# Usage texts: wrong argument counts, commands outside each tool's set,
# regwriter's counts beyond its one value, and numbers outside what they are
# sent as or that are not numbers (cut to their low bits, COM 258 would be
# COM 2, a count of 65544 would pass as 8).
foreach(args "2;115200;1;16;3;1;1234" "2;115200;1;3;3;1;1;100" "2;115200;1;1;3;1;1;100"
             "2;115200;1;15;3;9;1;100" "2;115200;1;16;3;2;1;100"
             "258;115200;1;6;3;1;1;100" "2;115200;257;6;3;1;1;100" "2;115200;1;6;65536;1;1;100"
             "2;115200;1;6;3;1;70000;100" "2;115200;1;15;3;65544;1;100"
             "2;115200;1;6;3;1;-1;100" "2;115200;1;6;3;1;1;70000" "2;115200;1;6x;3;1;1;100"
             "2;fast;1;6;3;1;1;100")
    string(REPLACE ";" "_" label "${args}")
    ostrum_program_test(NAME program.regwriter.usage_${label}
        EXPECT modbus_regwriter_usage.out STATUS 255
        SIM ${SLAVE} PROGRAM regwriter ARGS ${args})
endforeach()
foreach(args "2;115200;1;3;1;1" "2;115200;1;5;1;1;100" "2;115200;1;0;1;1;100"
             "2;115200;1;3;1;1;100;9" "258;115200;1;3;1;1;100" "0;115200;1;3;1;1;100"
             "2;115200;256;3;1;1;100" "2;115200;1;259;1;1;100" "2;115200;1;3;65536;1;100"
             "2;115200;1;3;1;65537;100" "2;115200;1;3;1;1;65586" "two;115200;1;3;1;1;100"
             "2;115200;1;3;1x;1;100")
    string(REPLACE ";" "_" label "${args}")
    ostrum_program_test(NAME program.regreader.usage_${label}
        EXPECT modbus_regreader_usage.out STATUS 255
        SIM ${SLAVE} PROGRAM regreader ARGS ${args})
endforeach()

# Failures: an exception from the slave (address beyond its tables), no
# reply, a wrong CRC, a wrong echo, a count too big for the data area, a
# speed not in the table.
ostrum_program_test(NAME program.regreader.exception EXPECT modbus_com2_exception2.out
    STATUS 255 SIM ${SLAVE} PROGRAM regreader ARGS 2 115200 1 3 5000 1 50)
ostrum_program_test(NAME program.regwriter.exception EXPECT modbus_com2_exception2.out
    STATUS 255 SIM ${SLAVE} PROGRAM regwriter ARGS 2 115200 1 6 5000 1 7 50)
ostrum_program_test(NAME program.regreader.scripted_exception
    EXPECT modbus_com2_exception2.out STATUS 255
    SIM ${SLAVE} --modbus-fault 2,3,*,exception:2
            PROGRAM regreader ARGS 2 115200 1 3 1 1 50)
ostrum_program_test(NAME program.regreader.no_reply EXPECT modbus_com2_error15.out
    STATUS 255 SIM ${SLAVE} --modbus-fault 2,*,*,silent
            PROGRAM regreader ARGS 2 115200 1 3 1 1 50)
ostrum_program_test(NAME program.regwriter.no_reply EXPECT modbus_com2_error15.out
    STATUS 255 SIM ${SLAVE} PROGRAM regwriter ARGS 2 115200 7 16 3 1 1234 50)
ostrum_program_test(NAME program.regreader.bad_crc EXPECT modbus_com2_error12.out
    STATUS 255 SIM ${SLAVE} --modbus-fault 2,*,*,crc
            PROGRAM regreader ARGS 2 115200 1 3 1 1 50)
ostrum_program_test(NAME program.regwriter.wrong_echo EXPECT modbus_com2_error12.out
    STATUS 255 SIM ${SLAVE} --modbus-fault 2,6,*,echo
            PROGRAM regwriter ARGS 2 115200 1 6 3 1 1234 50)
ostrum_program_test(NAME program.regreader.count_beyond_area
    EXPECT modbus_com2_error20.out STATUS 255
    SIM ${SLAVE} PROGRAM regreader ARGS 2 115200 1 3 0 41 50)
ostrum_program_test(NAME program.regwriter.count_0 EXPECT modbus_com2_error20.out
    STATUS 255 SIM ${SLAVE} PROGRAM regwriter ARGS 2 115200 1 16 3 0 1 50)
ostrum_program_test(NAME program.regreader.bad_baud EXPECT modbus_open_com2_failed.out
    STATUS 255 SIM ${SLAVE} PROGRAM regreader ARGS 2 1800 1 3 1 1 50)

# The launcher's Modbus options: a bad one is one line on standard error.
ostrum_program_test(NAME sim.bad_option.--modbus_0 STATUS 125
    SIM --modbus 0 PROGRAM regreader
    STDERR "ostrum-sim: --modbus needs COM[:NETID] with COM 1 to 50 and NETID 1 to 247: '0' (see ostrum-sim --help)")
ostrum_program_test(NAME sim.bad_option.--modbus_2:0 STATUS 125
    SIM --modbus 2:0 PROGRAM regreader
    STDERR "ostrum-sim: --modbus needs COM[:NETID] with COM 1 to 50 and NETID 1 to 247: '2:0' (see ostrum-sim --help)")
# Numbers are digits only: a blank before them is no number.
ostrum_program_test(NAME sim.bad_option.--modbus_blank_1 STATUS 125
    SIM --modbus " 1" PROGRAM regreader
    STDERR "ostrum-sim: --modbus needs COM[:NETID] with COM 1 to 50 and NETID 1 to 247: ' 1' (see ostrum-sim --help)")
ostrum_program_test(NAME sim.bad_option.--modbus-data_2,holding,1=1 STATUS 125
    SIM --modbus-data 2,holding,1=1 PROGRAM regreader
    STDERR "ostrum-sim: --modbus-data: no slave on COM2 (give --modbus 2) (see ostrum-sim --help)")
ostrum_program_test(NAME sim.bad_option.--modbus_2_--modbus_2 STATUS 125
    SIM --modbus 2 --modbus 2 PROGRAM regreader
    STDERR "ostrum-sim: --modbus: COM2 has a slave already (see ostrum-sim --help)")
ostrum_program_test(NAME sim.bad_option.--modbus_2_--modbus-data_2,bogus,1=1 STATUS 125
    SIM --modbus 2 --modbus-data 2,bogus,1=1 PROGRAM regreader
    STDERR "ostrum-sim: --modbus-data: unknown table 'bogus' (coil, input, holding, inreg) (see ostrum-sim --help)")
ostrum_program_test(NAME sim.bad_option.--modbus_2_--modbus-data_2,coil,1=2 STATUS 125
    SIM --modbus 2 --modbus-data 2,coil,1=2 PROGRAM regreader
    STDERR "ostrum-sim: --modbus-data: bad value '2' at address 1 (see ostrum-sim --help)")
ostrum_program_test(NAME sim.bad_option.--modbus_2_--modbus-fault_2,*,*,explode STATUS 125
    SIM --modbus 2 --modbus-fault 2,*,*,explode PROGRAM regreader
    STDERR "ostrum-sim: --modbus-fault: unknown action 'explode' (exception, silent, slave, crc, echo, cut) (see ostrum-sim --help)")
ostrum_program_test(NAME sim.bad_option.--modbus_2_--modbus-fault_2,3,*,cut STATUS 125
    SIM --modbus 2 --modbus-fault 2,3,*,cut PROGRAM regreader
    STDERR "ostrum-sim: --modbus-fault: bad arguments in 'cut' (see ostrum-sim --help)")
ostrum_program_test(NAME sim.bad_option.--modbus_2_--modbus-fault_*,3,silent STATUS 125
    SIM --modbus 2 --modbus-fault *,3,silent PROGRAM regreader
    STDERR "ostrum-sim: --modbus-fault: bad com '*' (see ostrum-sim --help)")
# Only a write's reply echoes the request: echo on any other function code
# would change a read's data under a right CRC.
foreach(fc 3 1 70 *)
    ostrum_program_test(NAME sim.bad_option.--modbus_2_--modbus-fault_2,${fc},*,echo STATUS 125
        SIM --modbus 2 --modbus-fault 2,${fc},*,echo PROGRAM regreader
        STDERR "ostrum-sim: --modbus-fault: echo needs FC 5, 6, 15 or 16, whose reply echoes the request: '2,${fc},*,echo' (see ostrum-sim --help)")
endforeach()
foreach(fc 5 15 16)
    ostrum_program_test(NAME program.regwriter.wrong_echo_fc${fc} EXPECT modbus_com2_error12.out
        STATUS 255 SIM ${SLAVE} --modbus-fault 2,${fc},3,echo
                PROGRAM regwriter ARGS 2 115200 1 ${fc} 3 1 1 50)
endforeach()
# Exception 0 is no exception, and a code is one byte.
foreach(code 0 256)
    ostrum_program_test(NAME sim.bad_option.--modbus_2_--modbus-fault_2,3,*,exception:${code} STATUS 125
        SIM --modbus 2 --modbus-fault 2,3,*,exception:${code} PROGRAM regreader
        STDERR "ostrum-sim: --modbus-fault: bad value '${code}' in 'exception:${code}' (see ostrum-sim --help)")
endforeach()
# A port left out: the open fails; on a bare controller the slave's port is there.
ostrum_program_test(NAME program.regreader.port_missing
    EXPECT modbus_open_com2_failed.out STATUS 255
    SIM --serial-missing COM2 PROGRAM regreader ARGS 2 115200 1 3 1 1 50)
# A slave on a port of the default wiring takes the port; its pair stays unwired.
ostrum_program_test(NAME program.regreader.default_wired_port EXPECT modbus_1234.out
    SIM --modbus 4 --modbus-data 4,holding,1=1234 PROGRAM regreader ARGS 4 115200 1 3 1 1 100)
ostrum_program_test(NAME program.regreader.bare EXPECT modbus_1234.out
    SIM --bare ${SLAVE} --modbus-data 2,holding,1=1234
            PROGRAM regreader ARGS 2 115200 1 3 1 1 100)
# Faults for a number of requests, from another slave, cut short.
ostrum_program_test(NAME program.regreader.silent_once EXPECT modbus_silent_once.out
    SIM ${SLAVE} --modbus-data 2,holding,1=1234 --modbus-fault 2,3,1,silent,times=1
            RUN sh -c "${REGREADER} 2 115200 1 3 1 1 50 || ${REGREADER} 2 115200 1 3 1 1 50")
ostrum_program_test(NAME program.regreader.other_slave EXPECT modbus_com2_error12.out
    STATUS 255 SIM ${SLAVE} --modbus-data 2,holding,1=1234 --modbus-fault 2,3,*,slave:3
            PROGRAM regreader ARGS 2 115200 1 3 1 1 50)
ostrum_program_test(NAME program.regwriter.other_slave EXPECT modbus_com2_error12.out
    STATUS 255 SIM ${SLAVE} --modbus-fault 2,16,3,slave:5
            PROGRAM regwriter ARGS 2 115200 1 16 3 1 1234 50)
# An exception from another slave (or address 0) is no answer either. An
# exception is shorter than the reply awaited, so it is taken at the end of
# the time-out: one long enough for a busy machine to have sent it by then.
ostrum_program_test(NAME program.regreader.exception_from_other_slave
    EXPECT modbus_com2_error12.out STATUS 255 SIM ${SLAVE} --modbus-fault 2,3,*,slave:2
            PROGRAM regreader ARGS 2 115200 1 3 5000 2 1000)
ostrum_program_test(NAME program.regwriter.exception_from_address_0
    EXPECT modbus_com2_error12.out STATUS 255 SIM ${SLAVE} --modbus-fault 2,6,*,slave:0
            PROGRAM regwriter ARGS 2 115200 1 6 5000 1 7 1000)
ostrum_program_test(NAME program.regreader.cut_short EXPECT modbus_com2_error12.out
    STATUS 255 SIM ${SLAVE} --modbus-fault 2,*,*,cut:6
            PROGRAM regreader ARGS 2 115200 1 3 1 1 50)
# A slave on a port with no wiring at all.
ostrum_program_test(NAME program.regreader.com4_unwired
    EXPECT modbus_com4_exception2.out STATUS 255
    SIM --serial-wire none --modbus 4 PROGRAM regreader ARGS 4 115200 1 3 5000 1 50)

# A port with two roles is one line, the same in either order of the options.
# Each case: the two options (their words joined by commas), the port, its roles.
foreach(case
        "--serial-wire,ttyS2-ttyS3|--serial-wire,ttyS3-ttyS4|/dev/ttyS3|wired to /dev/ttyS2 (--serial-wire), wired to /dev/ttyS4 (--serial-wire)"
        "--rmx,COM2|--serial-missing,COM2|/dev/ttyS0|an rmx module (--rmx), missing (--serial-missing)"
        "--serial-wire,COM4-COM5|--modbus,4|/dev/ttyS2|a Modbus slave (--modbus), wired to /dev/ttyS3 (--serial-wire)"
        "--serial-missing,ttyS0|--modbus,2|/dev/ttyS0|a Modbus slave (--modbus), missing (--serial-missing)"
        "--modbus,2|--rmx,ttyS0|/dev/ttyS0|a Modbus slave (--modbus), an rmx module (--rmx)")
    string(REPLACE "|" ";" parts "${case}")
    list(GET parts 0 one)
    list(GET parts 1 other)
    list(GET parts 2 path)
    list(GET parts 3 roles)
    foreach(options "${one},${other}" "${other},${one}")
        string(REPLACE "," ";" options "${options}")
        string(REPLACE ";" "_" label "${options}")
        ostrum_program_test(NAME sim.bad_option.${label} STATUS 125 SIM ${options} PROGRAM regreader
            ARGS 2 115200 1 3 1 1 50
            STDERR "ostrum-sim: serial port ${path} is given more than one role: ${roles} (see ostrum-sim --help)")
    endforeach()
endforeach()

# Options given in any order give the same controller: the data and faults of
# a slave or a module before the option that places it.
ostrum_program_test(NAME program.regreader.data_before_slave EXPECT modbus_1234.out
    SIM --modbus-data 4,holding,1=1234 --modbus 4 PROGRAM regreader ARGS 4 115200 1 3 1 1 100)
ostrum_program_test(NAME program.regreader.silent_once_before_slave
    EXPECT modbus_silent_once.out
    SIM --modbus-fault 2,3,1,silent,times=1 --modbus-data 2,holding,1=1234 --modbus 2
    RUN sh -c "${REGREADER} 2 115200 1 3 1 1 50 || ${REGREADER} 2 115200 1 3 1 1 50")
ostrum_program_test(NAME program.regreader.com4_unwired_after EXPECT modbus_com4_exception2.out
    STATUS 255 SIM --modbus 4 --serial-wire none PROGRAM regreader ARGS 4 115200 1 3 5000 1 50)
ostrum_program_test(NAME sim.rmx.fault_before_module EXPECT comprobe_rmx_silent.out
    SIM --rmx-fault COM2,*,silent --rmx COM2 PROGRAM comprobe ARGS 2 $01M 0 1)
