// SPDX-License-Identifier: MIT
// 16- and 32-bit values in a given byte order, written and read byte by byte:
// the drivers' records and the STPX and Modbus frames are unaligned, and the
// drivers' records are little-endian where the frames are big-endian. Every
// library converts through these. Not installed.
#pragma once

#include <stdint.h>

namespace ostrum {

inline void store_le16(uint8_t *p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

inline uint16_t load_le16(const uint8_t *p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

inline void store_be16(uint8_t *p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v >> 8);
    p[1] = static_cast<uint8_t>(v);
}

inline uint16_t load_be16(const uint8_t *p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }

inline void store_le32(uint8_t *p, uint32_t v) {
    store_le16(p, static_cast<uint16_t>(v));
    store_le16(p + 2, static_cast<uint16_t>(v >> 16));
}

inline uint32_t load_le32(const uint8_t *p) {
    return static_cast<uint32_t>(load_le16(p)) | static_cast<uint32_t>(load_le16(p + 2)) << 16;
}

inline void store_be32(uint8_t *p, uint32_t v) {
    store_be16(p, static_cast<uint16_t>(v >> 16));
    store_be16(p + 2, static_cast<uint16_t>(v));
}

inline uint32_t load_be32(const uint8_t *p) {
    return static_cast<uint32_t>(load_be16(p)) << 16 | static_cast<uint32_t>(load_be16(p + 2));
}

} // namespace ostrum
