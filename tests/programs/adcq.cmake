# SPDX-License-Identifier: MIT
# The emulated ADCQ module under ostrum-sim, through a test program: its
# EEPROM across two runs with an image file, the first run killed right after
# its write; writes without enable; conversions of the scenario's inputs.

# Two runs on one image; the status of each run is printed after its output.
ostrum_program_test(NAME sim.adcq.image_two_runs EXPECT adcq_two_runs.out
    COMMAND sh -c [=[
        rm -f "$1"
        "$2" --slot 2=adcq --adcq "2,image=$1" -- "$3" 2 read 5 write 5 0x1234 \
            write-unenabled 5 0x9999 read 5 write 40 0x8001 kill
        echo "status $?"
        "$2" --slot 2=adcq --adcq "2,image=$1" -- "$3" 2 read 5 read 40 erase 40 read 40
        echo "status $?"
        rm -f "$1"]=] adcq ${CMAKE_CURRENT_BINARY_DIR}/adcq-image.bin
        $<TARGET_FILE:ostrum-sim> $<TARGET_FILE:adcqprobe>)
# One image file serves one chip: two slots naming one file (spelt two ways,
# created by the first) are refused, and so is a second emulator while the
# first runs (the inner one started by the first one's program).
ostrum_program_test(NAME sim.adcq.image_twice STATUS 125
    COMMAND sh -c [=[
        rm -f "$1"
        "$2" --slot 2=adcq --slot 3=adcq --adcq "2,image=$1" --adcq "3,image=${1%/*}/./${1##*/}" -- true
        s=$?
        rm -f "$1"
        exit $s]=] adcq ${CMAKE_CURRENT_BINARY_DIR}/adcq-twice.bin
        $<TARGET_FILE:ostrum-sim>
    STDERR "ostrum-sim: --adcq: slots 2 and 3 name one EEPROM image: ${CMAKE_CURRENT_BINARY_DIR}/./adcq-twice.bin (see ostrum-sim --help)")
ostrum_program_test(NAME sim.adcq.image_in_use STATUS 125
    COMMAND sh -c [=[
        rm -f "$1"
        "$2" --slot 2=adcq --adcq "2,image=$1" -- env -u LD_PRELOAD -u UMOCKDEV_DIR \
            "$2" --slot 4=adcq --adcq "4,image=$1" -- true
        s=$?
        rm -f "$1"
        exit $s]=] adcq ${CMAKE_CURRENT_BINARY_DIR}/adcq-in-use.bin
        $<TARGET_FILE:ostrum-sim>
    STDERR "ostrum-sim: --adcq: EEPROM image ${CMAKE_CURRENT_BINARY_DIR}/adcq-in-use.bin: in use by another emulated chip (see ostrum-sim --help)")
# The layout of an image as --help gives it: word 0 = 0x1234 reads 0x2C48 at
# address 0, and word 32 = 0x8000 (bytes 64-65) reads 0x0001 at address 1.
ostrum_program_test(NAME sim.adcq.image_layout EXPECT adcq_image_layout.out
    COMMAND sh -c [=[
        ff() { head -c "$1" /dev/zero | tr '\000' '\377'
        }
        { printf '\064\022'
          ff 62
          printf '\000\200'
          ff 62
        } > "$1"
        "$2" --slot 2=adcq --adcq "2,image=$1" -- "$3" 2 read 0 read 1
        s=$?
        rm -f "$1"
        exit $s]=] adcq ${CMAKE_CURRENT_BINARY_DIR}/adcq-layout.bin
        $<TARGET_FILE:ostrum-sim> $<TARGET_FILE:adcqprobe>)
# Without an image every run starts from an erased chip.
ostrum_program_test(NAME sim.adcq.no_image EXPECT adcq_no_image.out
    SIM --slot 2=adcq
    PROGRAM adcqprobe ARGS 2 write-unenabled 5 0x1234 read 5 write 5 0x1234 read 5)
ostrum_program_test(NAME sim.adcq.conversions EXPECT adcq_conversions.out
    SIM --slot 4=adcq --adcq 4,in3=1.25,in12=-3 --adcq 4,in0=0.001
    PROGRAM adcqprobe ARGS 4 convert 3 0 convert 3 1 convert 3 4 convert 12 0 convert 0 3)
# The ends of the input range: -10 V and 10 V are the full scale of gain code 0.
ostrum_program_test(NAME sim.adcq.full_scale EXPECT adcq_full_scale.out
    SIM --slot 4=adcq --adcq 4,in5=-10,in6=10.0,in7=.5
    PROGRAM adcqprobe ARGS 4 convert 5 0 convert 6 0 convert 7 0)
ostrum_program_test(NAME sim.adcq.never_done EXPECT adcq_never_done.out
    SIM --slot 4=adcq --adcq 4,in3=1.25,polls=20 --adcq-fault 4,convert,after=1
    PROGRAM adcqprobe ARGS 4 convert 3 0 convert 3 0)
ostrum_program_test(NAME sim.adcq.never_ready EXPECT adcq_never_ready.out
    SIM --slot 4=adcq --adcq-fault *,program
    PROGRAM adcqprobe ARGS 4 write 1 0x0001)
# A limited programming fault: each cycle it takes times out, and the chip
# works again after the last (the second write after the first good one).
ostrum_program_test(NAME sim.adcq.never_ready_times EXPECT adcq_never_ready_times.out
    SIM --slot 2=adcq --adcq-fault 2,program,after=1,times=2
    PROGRAM adcqprobe ARGS 2 write 1 0x0001 write 2 0x0002 erase 3 write 4 0x0004 read 2 read 4)
# Programming longer than the library waits: each write reports the time-out,
# and the read after it still finds the word.
ostrum_program_test(NAME sim.adcq.long_programming EXPECT adcq_long_programming.out
    SIM --slot 2=adcq --adcq 2,busy=3000
    PROGRAM adcqprobe ARGS 2 write 7 0x1234 read 7 write 8 0x4321 read 8)
ostrum_program_test(NAME sim.adcq.read_unanswered EXPECT adcq_read_unanswered.out
    SIM --slot 4=adcq --adcq-fault 4,read,never,times=1
    PROGRAM adcqprobe ARGS 4 read 1 read 1)
# Any other module in the slot fails the check.
ostrum_program_test(NAME sim.adcq.not_adcq EXPECT adcq_not_adcq.out
    SIM --slot 4=di16
    PROGRAM adcqprobe ARGS 4 read 1)

# Bad ADCQ options: one line on standard error and status 125.
function(adcq_bad_option label line)
    ostrum_program_test(NAME sim.bad_option.--adcq_${label} STATUS 125
        SIM ${ARGN} PROGRAM adcqprobe ARGS 2 read 1
        STDERR "ostrum-sim: ${line} (see ostrum-sim --help)")
endfunction()
adcq_bad_option(no_module "--adcq: slot 2 has no ADCQ module (--slot 2=adcq)"
    --adcq 2,in3=1)
adcq_bad_option(no_field "--adcq needs SLOT,FIELD[,FIELD...] with SLOT 1 to 8: '2'"
    --slot 2=adcq --adcq 2)
adcq_bad_option(slot_9 "--adcq needs SLOT,FIELD[,FIELD...] with SLOT 1 to 8: '9,in0=1'"
    --slot 2=adcq --adcq 9,in0=1)
adcq_bad_option(in16 "--adcq: unknown field 'in16=1' (in0 to in15, polls, busy, image)"
    --slot 2=adcq --adcq 2,in16=1)
adcq_bad_option(speed "--adcq: unknown field 'speed=1' (in0 to in15, polls, busy, image)"
    --slot 2=adcq --adcq 2,speed=1)
adcq_bad_option(volts "--adcq: bad volts 'x' for in3" --slot 2=adcq --adcq 2,in3=x)
adcq_bad_option(volts_nan "--adcq: bad volts 'nan' for in3" --slot 2=adcq --adcq 2,in3=nan)
# Volts are plain decimals within the widest gain's range, -10 to 10.
adcq_bad_option(volts_exponent "--adcq: bad volts '1e23' for in3" --slot 2=adcq --adcq 2,in3=1e23)
adcq_bad_option(volts_blank "--adcq: bad volts ' 1' for in3" --slot 2=adcq "--adcq=2,in3= 1")
adcq_bad_option(volts_hex "--adcq: bad volts '0x1p2' for in3" --slot 2=adcq --adcq 2,in3=0x1p2)
adcq_bad_option(volts_point "--adcq: bad volts '1.' for in3" --slot 2=adcq --adcq 2,in3=1.)
adcq_bad_option(volts_above "--adcq: volts for in3 must be -10 to 10: '10.001'"
    --slot 2=adcq --adcq 2,in3=10.001)
adcq_bad_option(volts_below "--adcq: volts for in15 must be -10 to 10: '-11'"
    --slot 2=adcq --adcq 2,in15=-11)
adcq_bad_option(polls_blank "--adcq: polls must be 1 to 1000000: ' 5'"
    --slot 2=adcq "--adcq=2,polls= 5")
adcq_bad_option(polls_0 "--adcq: polls must be 1 to 1000000: '0'"
    --slot 2=adcq --adcq 2,polls=0)
adcq_bad_option(busy_never "--adcq: busy must be 0 to 1000000: 'never'"
    --slot 2=adcq --adcq 2,busy=never)
adcq_bad_option(busy_negative "--adcq: busy must be 0 to 1000000: '-1'"
    --slot 2=adcq --adcq 2,busy=-1)
adcq_bad_option(image_missing_folder
    "--adcq: EEPROM image /nonexistent/x: cannot open: No such file or directory"
    --slot 2=adcq --adcq 2,image=/nonexistent/x)
adcq_bad_option(fault_no_module "--adcq-fault: no ADCQ module in slot 3"
    --slot 2=adcq --adcq-fault 3,convert)
adcq_bad_option(fault_op "--adcq-fault: bad op 'speed'" --slot 2=adcq --adcq-fault 2,speed)
adcq_bad_option(fault_slot_9 "--adcq-fault: bad slot '9'" --slot 2=adcq --adcq-fault 9,convert)
