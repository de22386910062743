# SPDX-License-Identifier: MIT
# Slot I/O tools.
