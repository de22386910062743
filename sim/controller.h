// SPDX-License-Identifier: MIT
// The emulated controller: one testbed with every device model on it.
#pragma once

#include "core/clock.h"
#include "core/testbed.h"
#include "motion/motion_driver.h"
#include "serial/serial_ports.h"
#include "slot/slot_driver.h"

namespace ostrum::sim {

struct Controller {
    Testbed testbed;
    Clock clock;
    MotionDriver motion{testbed, clock};
    SlotDriver slots{testbed, clock};
    SerialPorts serial{testbed};
};

} // namespace ostrum::sim
