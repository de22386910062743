# SPDX-License-Identifier: MIT
# Serial programs of the tour (sourced by samples/tour.sh).
