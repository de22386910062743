# SPDX-License-Identifier: MIT
# The kit for the controller, a 32-bit ARM Linux (hard-float), with Debian's
# cross compiler (apt-get install g++-arm-linux-gnueabihf):
#   cmake -S . -B build/controller --toolchain cmake/arm-linux-gnueabihf.cmake
#   cmake --build build/controller
# The emulator, tests and benchmarks are off in a cross build.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)
set(CMAKE_C_COMPILER arm-linux-gnueabihf-gcc)
set(CMAKE_CXX_COMPILER arm-linux-gnueabihf-g++)
# Libraries and headers of the target only; programs of the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/arm-linux-gnueabihf)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
