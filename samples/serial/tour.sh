# SPDX-License-Identifier: MIT
# Serial programs of the tour (sourced by samples/tour.sh).
run "quadport: four wired port pairs" "" samples/serial/quadport
run "quadport: crossed cables, each receiver hears the other pair" \
    "--serial-wire ttyS2-ttyS5 --serial-wire ttyS4-ttyS3 --serial-wire ttyS6-ttyS9 --serial-wire ttyS8-ttyS7" \
    samples/serial/quadport
run "portecho: an rmx command through two pairs" "" samples/serial/portecho
run "nowaitread: polling reads on one pair" "" samples/serial/nowaitread
