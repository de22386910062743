// SPDX-License-Identifier: MIT
// The emulator's byte order: 16- and 32-bit values read and written byte by
// byte in either order (the drivers' records and blocks are little-endian,
// the STPX frames big-endian, none of them aligned), and byte k of a
// register word, byte 0 the lowest. The models' own copy: the emulator
// shares no code with the libraries it checks.
#pragma once

#include <cstdint>

namespace ostrum::sim {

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

inline uint8_t byte_of(uint32_t value, uint32_t k) {
    return static_cast<uint8_t>(value >> (8 * k));
}

inline void set_byte(uint32_t &value, uint32_t k, uint32_t byte) {
    value = (value & ~(0xFFu << (8 * k))) | ((byte & 0xFFu) << (8 * k));
}

} // namespace ostrum::sim
