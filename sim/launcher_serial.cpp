// SPDX-License-Identifier: MIT
// ostrum-sim options of the serial ports.
#include "launcher.h"

namespace ostrum::sim {

void add_serial_options(Launcher &) {}

} // namespace ostrum::sim
