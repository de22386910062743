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

# feed INPUT TITLE SIM_OPTIONS PROGRAM [ARGS...]: run with the lines of INPUT
# typed at the program's prompts.
feed() {
    input=$1
    shift
    run "$@" <<INPUT
$input
INPUT
}
feed "1
ffff
2
3
0
3
4
3
0" "qxo16demo: all outputs on, channel 3 off, read back" "--board qxo16" samples/slot/qxo16demo
feed "1
2
0
0" "qxi16demo: the board's inputs (registers read 0x5AA5), then channel 0" "" \
    samples/slot/qxi16demo
feed "3
4
170" "uniodemo: channels 0-7 outputs, 8-15 inputs reading 0x12, in slot 4" \
    "--slot 4=unio:0x1234" samples/slot/uniodemo
echo "==== zlink: port 1, address 17 of the zlink module in slot 2 (first 4 lines)"
"$sim" --clock step --slot 2=zlink -- "$build/samples/slot/zlink" 2 1 17 | head -n 4
echo
echo "==== encxdemo: the ENCX counters of slot 1, one line rewritten in place (first updates)"
"$sim" --clock step --slot 1=encx --encx-rate 1,10000,-25000,3000 -- \
    "$build/samples/slot/encxdemo" | head -c 120 | tr '\r' '\n'
echo
