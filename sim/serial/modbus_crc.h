// SPDX-License-Identifier: MIT
// The Modbus CRC computed bit by bit, as the emulator's own code: the models
// never use the library's table-driven routine, so a fault in it shows.
#pragma once

#include "core/byte_order.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ostrum::sim {

// CRC-16/MODBUS (reflected polynomial 0xA001, start 0xFFFF). On the wire the
// low byte goes first.
inline uint16_t modbus_crc(const uint8_t *bytes, size_t length) {
    uint16_t crc = 0xFFFF;
    for (size_t k = 0; k < length; ++k) {
        crc ^= bytes[k];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? static_cast<uint16_t>((crc >> 1) ^ 0xA001)
                            : static_cast<uint16_t>(crc >> 1);
    }
    return crc;
}

// The frame followed by its CRC in wire order.
inline std::vector<uint8_t> with_crc(std::vector<uint8_t> frame) {
    const size_t n = frame.size();
    frame.resize(n + 2);
    store_le16(frame.data() + n, modbus_crc(frame.data(), n));
    return frame;
}

} // namespace ostrum::sim
