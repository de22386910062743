// SPDX-License-Identifier: MIT
// ostrum-sim options of the slot driver model.
#include "launcher.h"

namespace ostrum::sim {

void add_slot_options(Launcher &l) {
    SlotDriver &driver = l.controller.slots;
    l.finishers.push_back([&driver] { driver.install(); });
}

} // namespace ostrum::sim
