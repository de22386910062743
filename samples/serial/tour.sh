# SPDX-License-Identifier: MIT
# Serial programs of the tour (sourced by samples/tour.sh).
run "quadport: four wired port pairs" "" samples/serial/quadport
run "quadport: crossed cables, each receiver hears the other pair" \
    "--serial-wire ttyS2-ttyS5 --serial-wire ttyS4-ttyS3 --serial-wire ttyS6-ttyS9 --serial-wire ttyS8-ttyS7" \
    samples/serial/quadport
run "portecho: an rmx command through two pairs" "" samples/serial/portecho
run "nowaitread: polling reads on one pair" "" samples/serial/nowaitread
run "regreader: a holding register of a Modbus slave on COM2" \
    "--modbus 2 --modbus-data 2,holding,1=1234" samples/serial/regreader 2 115200 1 3 1 1 100
run "regwriter: write holding register 3 of the slave" "--modbus 2" \
    samples/serial/regwriter 2 115200 1 16 3 1 1234 100
