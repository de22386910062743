// SPDX-License-Identifier: MIT
// Internal declarations of the COM-port interface. Not installed.
#pragma once

#include <ostrum/comlink.h>

namespace ostrum::serial {

// Descriptor of COM n in entry n - 1; 0 when the port is not open.
extern int _fd[COM_PORTS];

// The device path of a COM number, null when the number is out of range.
const char *com_path(uint8_t port);
inline bool valid_port(uint8_t port) { return port >= 1 && port <= COM_PORTS; }

} // namespace ostrum::serial
