// SPDX-License-Identifier: MIT
// The UNIO universal digital I/O module: 16 channels, each an input or an
// output as its direction registers say.
#pragma once

#include "slot/slot_driver.h"

#include <cstdint>

namespace ostrum::sim {

namespace slotid {
constexpr uint8_t kUnio = 44;
} // namespace slotid

// Registers: module ID in 0; outputs written to 0 (channels 0 to 7) and 1
// (8 to 15) by request 3 and read back by request 34; inputs read from 1
// (channels 0 to 7) and 2 (8 to 15) by request 2; directions in 5 (channels
// 0 to 7) and 6 (8 to 15), bit 1 an output, written by request 3 and read by
// request 2. An input channel reads the scenario's level, an output channel
// what was written to it. The directions start as all inputs. Other
// registers and requests are refused.
class UnioModule : public SlotModule {
  public:
    explicit UnioModule(uint16_t levels) : levels(levels) {}
    uint16_t levels;        // what the input channels read
    uint16_t outputs = 0;   // the output latch
    uint16_t direction = 0; // bit n = 1: channel n is an output

    // What the 16 channels read: inputs their levels, outputs the latch.
    uint16_t channels() const {
        return static_cast<uint16_t>((levels & ~direction) | (outputs & direction));
    }

    int request(SlotDriver &driver, int slot, uint8_t nr, SlotRecord &rec) override;
};

} // namespace ostrum::sim
