// SPDX-License-Identifier: MIT
// The default controller:
//   - an AXONF motion module in card 0 (slot 1) and an axon module in card 1
//     (slot 2), every axis at range 100000;
//   - a QXI16 expansion board on slot 1 (inputs 0x5AA5), a 16-bit input
//     module in slot 3 (inputs 0x0F0F) and a 16-bit output module in slot 4;
//   - serial ports "/dev/ttySA2" and "/dev/ttyS0" to "/dev/ttyS48" (COM1 to
//     COM50), with ttyS2-ttyS3, ttyS4-ttyS5, ttyS6-ttyS7 and ttyS8-ttyS9 wired.
#include "launcher/default_controller.h"
#include "slot/digital_modules.h"

#include <memory>

namespace ostrum::sim {

void place_default_motion(MotionDriver &driver) {
    const std::array<uint32_t, kMotionAxes> ranges{kDefaultAxisRange, kDefaultAxisRange,
                                                   kDefaultAxisRange, kDefaultAxisRange};
    driver.place(0, kModelAxonF, ranges);
    driver.place(1, kModelAxon, ranges);
}

void place_default_slots(SlotDriver &driver) {
    driver.set_module(
        1, std::make_unique<DigitalModule>(slotid::kBoardQxi16, 0x5AA5, DigitalModule::kBoard));
    driver.set_module(3, std::make_unique<DigitalModule>(slotid::kDi16, 0x0F0F));
    driver.set_module(4, std::make_unique<DigitalModule>(slotid::kDo16, 0));
}

const std::vector<std::pair<std::string, std::string>> &default_wiring() {
    // The pairs of the port test programs.
    static const std::vector<std::pair<std::string, std::string>> pairs = {
        {"/dev/ttyS2", "/dev/ttyS3"},
        {"/dev/ttyS4", "/dev/ttyS5"},
        {"/dev/ttyS6", "/dev/ttyS7"},
        {"/dev/ttyS8", "/dev/ttyS9"},
    };
    return pairs;
}

} // namespace ostrum::sim
