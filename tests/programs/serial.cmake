# SPDX-License-Identifier: MIT
# Serial port test programs and Modbus tools.
