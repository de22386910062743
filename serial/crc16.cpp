// SPDX-License-Identifier: MIT
// The Modbus CRC-16 and the CRC-16 over polynomial 0x3D65.
#include "crc16_tables.h"

#include <ostrum/crc16.h>

using namespace ostrum::serial;

namespace {

uint16_t dnp_update(uint16_t crc, uint8_t b) {
    return static_cast<uint16_t>((crc >> 8) ^ table[(crc ^ b) & 0xFF]);
}

// Both 0x3D65 routines end alike: complement, then swap the two bytes.
uint16_t dnp_finish(uint16_t crc) {
    crc = static_cast<uint16_t>(~crc);
    return static_cast<uint16_t>((crc << 8) | (crc >> 8));
}

} // namespace

extern "C" uint16_t getCRC16(const uint8_t *bytes, uint16_t length) {
    uint8_t hi = 0xFF, lo = 0xFF;
    for (uint16_t k = 0; k < length; ++k) {
        const uint8_t i = hi ^ bytes[k];
        hi = lo ^ CRC16Hi[i];
        lo = CRC16Lo[i];
    }
    return static_cast<uint16_t>(hi << 8 | lo);
}

extern "C" uint16_t crcAll(const uint8_t *bytes) {
    uint16_t crc = 0;
    for (int k = 0; k < 4; ++k)
        crc = dnp_update(crc, bytes[k]);
    return dnp_finish(crc);
}

extern "C" uint16_t calCRC16(const uint8_t *bytes, uint16_t start, uint16_t length) {
    uint16_t crc = 0xFFFF;
    for (unsigned k = start; k < static_cast<unsigned>(start) + length; ++k)
        crc = dnp_update(crc, bytes[k]);
    return dnp_finish(crc);
}
