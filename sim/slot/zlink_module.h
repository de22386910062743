// SPDX-License-Identifier: MIT
// The zlink communication module: the Zbus of its two ports as bus
// registers, with the bus outputs wired to its inputs.
#pragma once

#include "slot/slot_driver.h"

#include <array>
#include <cstdint>

namespace ostrum::sim {

namespace slotid {
constexpr uint8_t kZlink = 56;
} // namespace slotid

// Registers: module ID in 0; the bus registers 0x20 to 0x4F, two per Zbus
// address (low byte, high byte): port 0's addresses 0 to 15 from 0x20, the
// other port's from 0x30, so that the two groups share 0x30 to 0x3F. A write
// (request 3) sets the outputs of its byte, a read (request 2) gives the
// inputs, which are wired to the outputs. Other registers and requests are
// refused.
class ZlinkModule : public SlotModule {
  public:
    static constexpr uint32_t kFirstBusRegister = 0x20;
    static constexpr uint32_t kBusRegisters = 0x30;

    std::array<uint8_t, kBusRegisters> outputs{};

    int request(SlotDriver &driver, int slot, uint8_t nr, SlotRecord &rec) override;
};

} // namespace ostrum::sim
