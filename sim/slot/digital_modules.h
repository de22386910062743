// SPDX-License-Identifier: MIT
// Digital I/O modules in the slots and the digital expansion boards on slot 1.
// They decode the requests with their own code, as the driver sees them.
#pragma once

#include "slot/slot_driver.h"

#include <cstdint>

namespace ostrum::sim {

// Module IDs (register 0) and board IDs (register 0x81) of the modules the
// emulator knows by name.
namespace slotid {
constexpr uint8_t kDi8 = 1;
constexpr uint8_t kDi16 = 2;
constexpr uint8_t kDi32 = 4;
constexpr uint8_t kDi16Inverted = 5;
constexpr uint8_t kDi8Inverted = 6;
constexpr uint8_t kDi32Inverted = 10;
constexpr uint8_t kDo8 = 30;
constexpr uint8_t kDo16 = 31;
constexpr uint8_t kDo32 = 32;
constexpr uint8_t kDio16 = 42;
constexpr uint8_t kBoardQxi16 = 6;
constexpr uint8_t kBoardQxo16 = 7;
constexpr uint8_t kBoardQxi16b = 16;
} // namespace slotid

// Digital I/O behind a node: an ID register, input registers that read the
// raw levels, and output registers written by request 3 and read back by
// request 34, one byte per register, lowest register lowest byte.
class DigitalModule : public SlotModule {
  public:
    struct Layout {
        uint32_t id_register;
        uint32_t first_input;
        uint32_t inputs;  // registers
        uint32_t outputs; // registers, from 0
    };
    // A slot module: ID in register 0, inputs 1 to 4, outputs 0 to 3.
    static constexpr Layout kModule{0, 1, 4, 4};
    // The expansion board on slot 1: ID in register 0x81, inputs and outputs
    // in registers 0 and 1.
    static constexpr Layout kBoard{0x81, 0, 2, 2};

    DigitalModule(uint8_t id, uint32_t inputs, const Layout &layout = kModule)
        : id(id), inputs(inputs), layout(layout) {}
    uint8_t id;
    uint32_t inputs;
    uint32_t outputs = 0;
    Layout layout;

    int request(SlotDriver &driver, int slot, uint8_t nr, SlotRecord &rec) override;
};

} // namespace ostrum::sim
