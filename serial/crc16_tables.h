// SPDX-License-Identifier: MIT
// The lookup tables of the two CRC-16 routines, built at compile time from
// their definitions. Not installed.
#pragma once

#include <array>
#include <stdint.h>

namespace ostrum::serial {

namespace detail {

// Entry i of a reflected CRC table: i shifted right eight times, each shift
// followed by an XOR with the reversed polynomial when a 1 was shifted out.
constexpr uint16_t reflected_entry(unsigned i, uint16_t reversed_poly) {
    unsigned v = i;
    for (int bit = 0; bit < 8; ++bit)
        v = (v & 1) ? (v >> 1) ^ reversed_poly : v >> 1;
    return static_cast<uint16_t>(v);
}

// shift 0: the low bytes of the entries; shift 8: the high bytes.
constexpr std::array<uint8_t, 256> modbus_byte_table(int shift) {
    std::array<uint8_t, 256> t{};
    for (unsigned i = 0; i < 256; ++i)
        t[i] = static_cast<uint8_t>(reflected_entry(i, 0xA001) >> shift);
    return t;
}

constexpr std::array<uint16_t, 256> dnp_table() {
    std::array<uint16_t, 256> t{};
    for (unsigned i = 0; i < 256; ++i)
        t[i] = reflected_entry(i, 0xA6BC);
    return t;
}

} // namespace detail

// Modbus CRC: with T the reflected table of polynomial 0xA001, CRC16Hi[i] is
// the low byte of T[i] and CRC16Lo[i] its high byte (the two byte tables of
// the Modbus serial line recommendation).
inline constexpr std::array<uint8_t, 256> CRC16Hi = detail::modbus_byte_table(0);
inline constexpr std::array<uint8_t, 256> CRC16Lo = detail::modbus_byte_table(8);
// Reflected table of polynomial 0x3D65 (0xA6BC is 0x3D65 bit-reversed).
inline constexpr std::array<uint16_t, 256> table = detail::dnp_table();

} // namespace ostrum::serial
