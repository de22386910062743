#!/bin/sh
# SPDX-License-Identifier: MIT
# A short tour of the kit: runs the sample programs of a build under the
# emulated controller, one after the other, with the repeatable step clock.
#   tour.sh BUILD_DIR
set -u
build=$1
sim="$build/sim/ostrum-sim"
failed=0

# run TITLE SIM_OPTIONS PROGRAM [ARGS...]: SIM_OPTIONS is one word list.
run() {
    title=$1 options=$2 program=$3
    shift 3
    echo "==== $title"
    # shellcheck disable=SC2086 # the options are a word list on purpose
    if ! "$sim" --clock step $options -- "$build/$program" "$@"; then
        echo "==== $title: exit status $?"
        failed=1
    fi
    echo
}

# Each subsystem's samples, in its own list.
here=$(dirname "$0")
for part in motion slot serial; do
    [ -f "$here/$part/tour.sh" ] && . "$here/$part/tour.sh"
done

exit $failed
