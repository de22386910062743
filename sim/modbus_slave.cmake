# SPDX-License-Identifier: MIT
# The Modbus RTU slave of the emulator (libmodbus) and its ostrum-sim options.
pkg_check_modules(LIBMODBUS REQUIRED IMPORTED_TARGET libmodbus)
target_sources(ostrum_sim PRIVATE modbus_slave.cpp)
target_link_libraries(ostrum_sim PUBLIC PkgConfig::LIBMODBUS)
target_sources(ostrum-sim PRIVATE launcher_modbus.cpp)
