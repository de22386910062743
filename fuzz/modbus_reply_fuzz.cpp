// SPDX-License-Identifier: MIT
// The Modbus reply path: whatever bytes come back on the line, for every
// function code, modbusRequest must stay inside the caller's data area (given
// here at exactly its size) and its own 128-byte areas.
//
// Input: byte 0 picks the function code, bytes 1-2 the count, byte 3 the low
// address byte (the sub-function of fc 70), byte 4 the size of the data area,
// byte 5 how the transfer ends and whether the reply gets a right CRC; the
// rest are the reply bytes.
#include "serial/modbus_crc.h"

#include <ostrum/modbus.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

constexpr uint8_t kFunctions[] = {1, 2, 3, 4, 5, 6, 15, 16, 70};
constexpr uint8_t kSubFunctions[] = {0, 32, 4, 5, 6, 7, 8, 33, 37, 38, 39, 41, 34, 40, 42};

struct Line {
    const uint8_t *bytes = nullptr;
    size_t size = 0;
    uint8_t mode = 0;
} line;

} // namespace

// The in-process responder in place of the port: it checks the request it is
// handed and answers from the fuzzer's bytes.
extern "C" uint16_t Send_Receive(uint8_t, const uint8_t *request, uint16_t request_length,
                                 uint8_t *reply, uint16_t reply_length, uint16_t,
                                 uint16_t *elapsed) {
    if (request_length < 4 || request_length > MODBUS_FRAME_MAX ||
        reply_length > MODBUS_FRAME_MAX || ostrum::sim::modbus_crc(request, request_length) != 0)
        abort();
    // The whole awaited reply is written, so a reply area smaller than that shows.
    memset(reply, 0, reply_length);
    *elapsed = 7;
    switch (line.mode & 3) {
    case 1:
        return 0;
    case 2:
        return 65535; // the write failed
    case 3:
        return 2; // a bad COM number reads like two bytes
    default:
        break;
    }
    const uint16_t n = static_cast<uint16_t>(line.size < reply_length ? line.size : reply_length);
    if (n)
        memcpy(reply, line.bytes, n);
    if ((line.mode & 4) && n >= 4) {
        const uint16_t crc = ostrum::sim::modbus_crc(reply, n - 2u);
        reply[n - 2] = static_cast<uint8_t>(crc);
        reply[n - 1] = static_cast<uint8_t>(crc >> 8);
    }
    // Now and then the reply answers the function code asked, or its exception.
    if ((line.mode & 8) && n >= 2)
        reply[1] = static_cast<uint8_t>(request[1] | ((line.mode & 16) ? 0x80 : 0));
    return n;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 6)
        return 0;
    const uint8_t pick = data[0];
    const uint8_t fc = pick < 200 ? kFunctions[pick % sizeof kFunctions] : pick;
    const uint16_t count = static_cast<uint16_t>(data[1] << 8 | data[2]);
    uint16_t addr = data[3];
    if (fc == 70 && addr < 200)
        addr = kSubFunctions[addr % sizeof kSubFunctions];
    const uint16_t datasize = data[4];
    line.mode = data[5];
    line.bytes = data + 6;
    line.size = size - 6;

    // Exactly datasize bytes on the heap: a byte read or written past them is
    // an overflow the sanitizer reports.
    std::unique_ptr<uint8_t[]> area(new uint8_t[datasize]);
    memset(area.get(), 0x5A, datasize);
    uint16_t elapsed = 0;
    const com_status r = modbusRequest(2, 1, fc, addr, count, area.get(), datasize, 100,
                                       (line.mode & 32) ? nullptr : &elapsed);
    switch (r) {
    case COM_OK:
    case COM_FAILED:
    case COM_REPLY_TOO_LONG:
    case COM_BAD_REPLY:
    case COM_EXCEPTION:
    case COM_TIMEOUT:
    case COM_BAD_LENGTH:
        break;
    default:
        abort();
    }
    return 0;
}
