# SPDX-License-Identifier: MIT
# Slot I/O tools of the tour (sourced by samples/tour.sh).
