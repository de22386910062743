// SPDX-License-Identifier: MIT
// The ENCX encoder counter: registration, counting modes, the five-request
// 16-bit read, clears, index inputs and the 32-bit extension in software.
#include "slot_internal.h"

#include <ostrum/encx.h>

namespace ostrum::slot {
namespace {

constexpr int kEncxAxes = 3;
constexpr int kIndexReg = 4;

// Control byte: read selection in bits 0-1, active-low clear in bit 2.
constexpr uint8_t kSelectMask = 0x03;
constexpr uint8_t kSelectHigh = 0x01;
constexpr uint8_t kSelectRest = 0x03;
constexpr uint8_t kCount = 0x04;
constexpr uint8_t kModeBits = 0xF8;

bool is_axis(uint8_t axis) { return axis >= 1 && axis <= kEncxAxes; }

// Control register of counter c is c, its data register c + 1.
uint16_t read_counter(int slot, int c) {
    uint8_t &s = card[slot].ctrl_shadow[c];
    s &= static_cast<uint8_t>(~kSelectMask);
    outb(slot, c, s);
    const auto lo = static_cast<uint32_t>(inb(slot, c + 1));
    s |= kSelectHigh;
    outb(slot, c, s);
    const auto hi = static_cast<uint32_t>(inb(slot, c + 1));
    s |= kSelectRest;
    outb(slot, c, s);
    return static_cast<uint16_t>(lo + 256u * hi);
}

void read_all(int slot, int32_t counts[kEncxAxes]) {
    for (int c = 0; c < kEncxAxes; ++c)
        counts[c] = read_counter(slot, c);
}

} // namespace
} // namespace ostrum::slot

using namespace ostrum::slot;

extern "C" uint8_t ENCX_REGISTRATION(uint8_t slot, int32_t value) {
    if (!slot_in_range(slot) || inb(slot, kRegModuleId) != ENCX_MODULE_ID)
        return 0;
    card[slot].user_value = value;
    return 1;
}

extern "C" int ENCX_INIT_CARD(uint8_t slot, uint8_t mode_x, uint8_t mode_y, uint8_t mode_z) {
    if (!slot_in_range(slot))
        return -1;
    const uint8_t modes[kEncxAxes] = {mode_x, mode_y, mode_z};
    uint8_t *shadow = card[slot].ctrl_shadow;
    // Mode bits with the resting read selection, first held clear, then
    // released.
    for (int c = 0; c < kEncxAxes; ++c) {
        shadow[c] = static_cast<uint8_t>((modes[c] & kModeBits) | kSelectRest);
        outb(slot, c, shadow[c]);
    }
    int result = -1;
    for (int c = 0; c < kEncxAxes; ++c) {
        shadow[c] |= kCount;
        result = outb(slot, c, shadow[c]);
    }
    return result;
}

extern "C" uint16_t ENCX_GET_ENCODER(uint8_t slot, uint8_t axis) {
    if (!slot_in_range(slot) || !is_axis(axis))
        return 0;
    return read_counter(slot, axis - 1);
}

extern "C" int ENCX_RESET_ENCODER(uint8_t slot, uint8_t axis) {
    if (!slot_in_range(slot) || !is_axis(axis))
        return -1;
    const int c = axis - 1;
    uint8_t &s = card[slot].ctrl_shadow[c];
    s &= static_cast<uint8_t>(~kCount);
    outb(slot, c, s);
    s |= kCount;
    return outb(slot, c, s);
}

extern "C" uint8_t ENCX_GET_INDEX(uint8_t slot) {
    if (!slot_in_range(slot))
        return 0;
    return static_cast<uint8_t>(inb(slot, kIndexReg) & 0x07);
}

extern "C" void ENCX_ENCODER32_ISR(uint8_t slot) {
    if (!slot_in_range(slot))
        return;
    SlotCardRecord &r = card[slot];
    read_all(slot, r.new_count);
    for (int c = 0; c < kEncxAxes; ++c) {
        // The movement since the last update, folded into -32768..32767.
        const auto diff =
            static_cast<int16_t>(static_cast<uint16_t>(r.new_count[c] - r.prev_count[c]));
        r.prev_count[c] = r.new_count[c];
        r.total_count[c] = static_cast<int32_t>(static_cast<uint32_t>(r.total_count[c]) +
                                                static_cast<uint32_t>(int32_t{diff}));
    }
}

extern "C" void ENCX_RESET_ENCODER32(uint8_t slot, uint8_t axis) {
    if (!slot_in_range(slot))
        return;
    SlotCardRecord &r = card[slot];
    read_all(slot, r.prev_count);
    if (is_axis(axis))
        r.total_count[axis - 1] = 0;
}

extern "C" int32_t ENCX_GET_ENCODER32(uint8_t slot, uint8_t axis) {
    if (!slot_in_range(slot))
        return 0;
    ENCX_ENCODER32_ISR(slot);
    return is_axis(axis) ? card[slot].total_count[axis - 1] : 0;
}
