// SPDX-License-Identifier: MIT
// The UNIO module: channel directions per slot and its 16-channel I/O.
#include "../common/byte_order.h"

#include <ostrum/slot.h>
#include <ostrum/unio.h>

namespace ostrum::boards {
namespace {

constexpr int kSlotCount = 9;
constexpr int kRegDirectionLow = 5;  // channels 0 to 7
constexpr int kRegDirectionHigh = 6; // channels 8 to 15
constexpr unsigned short kAllOutputs = 0xFFFF;

// Bit n = 1: channel n is an output. Every slot starts with all outputs.
unsigned short uDIOconfig[kSlotCount] = {kAllOutputs, kAllOutputs, kAllOutputs,
                                         kAllOutputs, kAllOutputs, kAllOutputs,
                                         kAllOutputs, kAllOutputs, kAllOutputs};

bool slot_in_range(int slot) { return slot >= 0 && slot < kSlotCount; }

} // namespace
} // namespace ostrum::boards

using namespace ostrum::boards;

extern "C" int UDIO_WriteConfig_16(int slot, unsigned short config) {
    if (!slot_in_range(slot))
        return UDIO_BAD_SLOT;
    // The outputs are set before and after the directions change, so that a
    // channel that becomes an output starts at 0; input channels get 1.
    const int idle = ~config & 0xFFFF;
    DO_16(slot, idle);
    uint8_t bytes[2];
    ostrum::store_le16(bytes, config);
    outb(slot, kRegDirectionLow, bytes[0]);
    outb(slot, kRegDirectionHigh, bytes[1]);
    DO_16(slot, idle);
    uDIOconfig[slot] = config;
    return 0;
}

extern "C" int UDIO_ReadConfig_16(int slot) {
    if (!slot_in_range(slot))
        return UDIO_BAD_SLOT;
    return uDIOconfig[slot];
}

extern "C" int UDIO_DO16(int slot, unsigned short value) {
    if (!slot_in_range(slot))
        return UDIO_BAD_SLOT;
    return DO_16(slot, value);
}

extern "C" int UDIO_DI16(int slot) {
    if (!slot_in_range(slot))
        return UDIO_BAD_SLOT;
    return DI_16(slot) & 0xFFFF;
}
