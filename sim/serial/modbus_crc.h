// SPDX-License-Identifier: MIT
// The Modbus CRC computed bit by bit, as the emulator's own code: the models
// never use the library's table-driven routine, so a fault in it shows.
#pragma once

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
    const uint16_t crc = modbus_crc(frame.data(), frame.size());
    frame.push_back(static_cast<uint8_t>(crc));
    frame.push_back(static_cast<uint8_t>(crc >> 8));
    return frame;
}

} // namespace ostrum::sim
