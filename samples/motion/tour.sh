# SPDX-License-Identifier: MIT
# Motion samples of the tour (sourced by samples/tour.sh).
run "cardlist: the motion modules of the default controller" "" samples/motion/cardlist
run "cardlist: a controller with three modules" "--motion 0=axon --motion 4=axonf --motion 5=0x30" \
    samples/motion/cardlist

