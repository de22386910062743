# SPDX-License-Identifier: MIT
# The fault options of every model under one rule: a fault that no placed
# model can take, or that names a request its model does not have, could
# never fire, and is refused with one line and ostrum-sim's own status.
function(untaken_fault label line)
    ostrum_program_test(NAME sim.bad_option.untaken_${label} STATUS 125
        SIM ${ARGN} RUN true
        STDERR "ostrum-sim: ${line} (see ostrum-sim --help)")
endfunction()
untaken_fault(stpx_any "--stpx-fault: no STPX module in any slot" --stpx-fault *,1,stall)
untaken_fault(stpx_bare "--stpx-fault: no STPX module in any slot" --bare --stpx-fault *,*,stall)
untaken_fault(stpx_slot "--stpx-fault: no STPX module in slot 3"
    --slot 2=stpx --stpx-fault 3,1,stall)
untaken_fault(adcq_any "--adcq-fault: no ADCQ module in any slot" --adcq-fault *,convert)
untaken_fault(motion_card "--motion-fault: no motion module in card 5" --motion-fault 5,2,fail)
untaken_fault(motion_bare "--motion-fault: no motion module in any card"
    --bare --motion-fault *,2,fail)
untaken_fault(rmx_any "--rmx-fault: no rmx module on any port" --rmx-fault *,*,silent)
untaken_fault(slot_missing "--slot-fault: no node for slot 5 (--slot-missing 5)"
    --slot-fault 5,2 --slot-missing 5)
untaken_fault(sys_missing "--slot-fault: no node for sys (--slot-missing sys)"
    --slot-missing sys --slot-fault sys,*)
# A command line wrong twice: each model family's set-ups are checked, by
# slot, before its faults, whatever the order of the options.
ostrum_program_test(NAME sim.bad_option.setup_before_fault_stpx STATUS 125
    SIM --slot 2=stpx --stpx-fault 3,1,stall --stpx-rate 4,5 RUN true
    STDERR "ostrum-sim: --stpx-* options name slot 4, which holds no stpx (--slot 4=stpx) (see ostrum-sim --help)")
ostrum_program_test(NAME sim.bad_option.setup_before_fault_adcq STATUS 125
    SIM --slot 2=adcq --adcq-fault 3,convert --adcq 4,in0=1 RUN true
    STDERR "ostrum-sim: --adcq: slot 4 has no ADCQ module (--slot 4=adcq) (see ostrum-sim --help)")

# Request numbers the motion model does not answer: 1, 12, 57 and 99.
foreach(nr 1 12 57 99)
    untaken_fault(motion_nr_${nr} "--motion-fault: bad nr '${nr}'" --motion-fault 0,${nr},fail)
endforeach()

# The same options where a model can take them: the program runs.
ostrum_program_test(NAME sim.faults_taken
    SIM --slot 2=stpx --stpx-fault *,1,stall --bare --motion 3=axon --motion-fault *,2,fail
        --slot-missing 5 --slot-fault *,2 --rmx COM2 --rmx-fault *,*,silent
    RUN true)
