/* SPDX-License-Identifier: MIT */
/*
 * CRC-16 routines of the serial communication library: the Modbus RTU CRC
 * used by modbusRequest, and a second CRC-16 over the polynomial 0x3D65.
 *
 * The routines only read the caller's bytes and keep no state; any thread may
 * call them.
 */
#ifndef OSTRUM_CRC16_H
#define OSTRUM_CRC16_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/*
 * Modbus CRC-16 over length bytes. The high byte of the result is the CRC
 * byte that goes on the wire first: append it, then the low byte. Over a frame
 * followed by its correct CRC the result is 0.
 */
uint16_t getCRC16(const uint8_t *bytes, uint16_t length);

/* CRC-16 over polynomial 0x3D65 (CRC-16/DNP) of exactly four bytes, with the
 * two bytes of the result swapped. */
uint16_t crcAll(const uint8_t *bytes);

/* The same CRC over bytes[start] to bytes[start + length - 1], started from
 * 0xFFFF instead of 0, with the two bytes of the result swapped. */
uint16_t calCRC16(const uint8_t *bytes, uint16_t start, uint16_t length);

#ifdef __cplusplus
}
#endif

#endif
