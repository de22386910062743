// SPDX-License-Identifier: MIT
// Byte access to the 32-bit register words of the slot models.
#pragma once

#include <cstdint>

namespace ostrum::sim {

inline uint8_t byte_of(uint32_t value, uint32_t k) {
    return static_cast<uint8_t>(value >> (8 * k));
}

inline void set_byte(uint32_t &value, uint32_t k, uint32_t byte) {
    value = (value & ~(0xFFu << (8 * k))) | ((byte & 0xFFu) << (8 * k));
}

} // namespace ostrum::sim
