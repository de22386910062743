# SPDX-License-Identifier: MIT
# Motion samples of the tour (sourced by samples/tour.sh).
run "cardlist: the motion modules of the default controller" "" samples/motion/cardlist
run "cardlist: a controller with three modules" "--motion 0=axon --motion 4=axonf --motion 5=0x30" \
    samples/motion/cardlist


# The shared-object builds find libaxon.so on the ordinary search path.
LD_LIBRARY_PATH="$build/motion${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}"
export LD_LIBRARY_PATH

run "axisrun: a constant-speed move of 100000 pulses on axis X of card 0" "" samples/motion/axisrun
run "axisrun_dyn: the same move through libaxon.so, on card 1" "" samples/motion/axisrun_dyn
run "axisrun_vel: a velocity move, stopped after 110000 pulses" "" samples/motion/axisrun_vel
run "axisrun_scurve: an S-curve move of 200000 pulses" "" samples/motion/axisrun_scurve
run "axisrun_tcurve: a T-curve move of 200000 pulses" "" samples/motion/axisrun_tcurve
run "axisrun: the module refuses the move (-301): the error status is printed" \
    "--motion-fault 0,39,status:0x800C:1 --motion-fault 0,20,status:0x8000:0x11" \
    samples/motion/axisrun
run "fencestop: software limits at +-80000 end a move of 100000 pulses" "" samples/motion/fencestop
run "seekorigin: a home search" "" samples/motion/seekorigin
run "seekorigin: a home switch that is never found: time-out after 40 polls" \
    "--motion-home 0,x,none" samples/motion/seekorigin
run "eventmask: the end-of-move interrupt of a move of 1000000 pulses (25 s)" "" \
    samples/motion/eventmask
run "signalwatch: plus limit, home and in-position active, IN3 high (50 s)" \
    "--motion-signals 0,x,0x122,1" samples/motion/signalwatch
run "scalepick: range 25600 on axis X, then back to 16000 (ENTER twice)" "" \
    samples/motion/scalepick <<'INPUT'


INPUT
echo
run "zbusloop: a walking bit on Zbus output group 0, read back on input group 8" "" \
    samples/motion/zbusloop
run "zbusloop: an axon without the Zbus port" "--motion 0=axon" samples/motion/zbusloop
run "xyzrun: X, Y and Z along one line at constant speed, to 5000000, 8000000, 3000000" "" \
    samples/motion/xyzrun
run "xyzrun_dyn: the same line through libaxon.so, on card 1" "" samples/motion/xyzrun_dyn
run "xyzrun_tcurve: the line with a T-curve (it prints the two-axis text)" "" \
    samples/motion/xyzrun_tcurve
run "xyzrun_scurve: the line with an S-curve" "" samples/motion/xyzrun_scurve
run "xyrun: X and Y along one line at constant speed, to 5000000, 8000000" "" samples/motion/xyrun
run "xyrun_dyn: the same line through libaxon.so, on card 1" "" samples/motion/xyrun_dyn
run "xyrun_tcurve: the line with a T-curve" "" samples/motion/xyrun_tcurve
run "xyrun_scurve: the line with an S-curve" "" samples/motion/xyrun_scurve
run "xyrun: the plus limit of Y is active: the axes check refuses the line (-302)" \
    "--motion-signals 0,y,0x002" samples/motion/xyrun
run "pathchain: a continuous path of four lines and four arcs, back to the start (43 s)" "" \
    samples/motion/pathchain
run "pathchain: the driver refuses a later segment: the loop ends with its code" \
    "--motion-fault 0,52,fail,after=1" samples/motion/pathchain
run "cotrigger: the move of X starts the prepared move of Y" "" samples/motion/cotrigger
