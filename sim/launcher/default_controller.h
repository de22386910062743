// SPDX-License-Identifier: MIT
// The controller that ostrum-sim builds when the options say nothing else,
// written once (default_controller.cpp), as the README describes it. Each
// option group falls back on its family's part: motion without --motion,
// slots without --slot or --board, serial pairs without --serial-wire; none
// of it on a --bare controller.
#pragma once

#include "motion/motion_driver.h"
#include "slot/slot_driver.h"

#include <string>
#include <utility>
#include <vector>

namespace ostrum::sim {

// The range of every axis of a motion module unless --motion gives one.
constexpr uint32_t kDefaultAxisRange = 100000;

void place_default_motion(MotionDriver &driver);
void place_default_slots(SlotDriver &driver);
// The pairs of ports wired both ways as a null-modem cable would be.
const std::vector<std::pair<std::string, std::string>> &default_wiring();

} // namespace ostrum::sim
