# SPDX-License-Identifier: MIT
# Slot I/O tools of the tour (sourced by samples/tour.sh).
run "boardlist: the expansion board of the default controller" "" samples/slot/boardlist
run "getdi_qx: the board's 8 inputs (registers read 0x5AA5)" "" samples/slot/getdi_qx 1 8
run "getdi_qx: the board's 16 inputs" "" samples/slot/getdi_qx 1 16
run "levelread: the 16 inputs of the module in slot 3" "" samples/slot/levelread 3
run "levelread: a module whose inputs read inverted, registers 0x00FF" \
    "--slot 2=di16n:0x00FF" samples/slot/levelread 2
run "boardlist: a QXO16 board" "--board qxo16" samples/slot/boardlist
run "getdi_qx: a type out of range" "" samples/slot/getdi_qx 1 17
