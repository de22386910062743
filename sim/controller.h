// SPDX-License-Identifier: MIT
// The emulated controller: one testbed with every device model on it.
#pragma once

#include "clock.h"
#include "motion_driver.h"
#include "serial_ports.h"
#include "slot_driver.h"
#include "testbed.h"

namespace ostrum::sim {

struct Controller {
    Testbed testbed;
    Clock clock;
    MotionDriver motion{testbed, clock};
    SlotDriver slots{testbed, clock};
    SerialPorts serial{testbed};
};

} // namespace ostrum::sim
