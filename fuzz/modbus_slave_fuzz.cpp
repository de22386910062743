// SPDX-License-Identifier: MIT
// The emulated Modbus slave's frame handling: whatever bytes a program
// writes on its port, in whatever pieces, the slave reads no byte past what
// it was given, hands libmodbus no request shorter than what libmodbus reads
// of it, and answers with frames a master can take.
//
// Input: byte 0 picks a fault (its low 3 bits the action, 6 and 7 none; bit
// 3: for every function code, else only for the one in byte 2; bits 4-6:
// how many requests it takes, 0 every one) and, in bit 7, whether each piece
// gets its CRC appended, so that frames with a right CRC are easy to reach;
// byte 1 is the fault's value and byte 2 its function code; the rest is the
// line, in pieces, each a length byte and then that many bytes (the last one
// cut short at the end of the input).
#include "serial/modbus_crc.h"
#include "serial/modbus_slave.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using ostrum::sim::ModbusAction;
using ostrum::sim::ModbusFault;
using ostrum::sim::ModbusSlave;

constexpr uint8_t kAddress = 1;
constexpr size_t kMaxFrame = 256;

// The last byte libmodbus 3.1 reads of a request it carries out, as its
// reply code reads them: the header and quantity of every function it
// serves, and the data of a write once its quantity passed libmodbus's own
// check; -1 for a function it is not handed.
long libmodbus_reads(const std::vector<uint8_t> &f) {
    if (f.size() < 2)
        return 1;
    const uint8_t fc = f[1];
    if (fc >= 1 && fc <= 6)
        return 5;
    if (fc != 15 && fc != 16)
        return -1;
    if (f.size() < 7)
        return 6;
    const int n = f[4] << 8 | f[5];
    if (fc == 15 && n >= 1 && n <= MODBUS_MAX_WRITE_BITS && f[6] * 8 >= n)
        return 6 + (n + 7) / 8;
    if (fc == 16 && n >= 1 && n <= MODBUS_MAX_WRITE_REGISTERS && f[6] == 2 * n)
        return 6 + 2 * n;
    return 6;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 3)
        return 0;
    ModbusSlave slave(kAddress);
    slave.set_user_reply(5, {1, 2, 3, 4, 5, 6, 7, 8});
    const int action = data[0] & 7;
    const bool faulty = action < 6;
    if (faulty) {
        ModbusFault f;
        f.action = static_cast<ModbusAction>(action);
        f.value = data[1];
        f.fc = (data[0] & 8) ? -1 : data[2];
        const int times = (data[0] >> 4) & 7;
        f.times = times ? times : -1;
        slave.add_fault(f);
    }
    size_t at = 3, given = 0, replies = 0;
    while (at < size) {
        const size_t len = std::min<size_t>(data[at], size - at - 1);
        std::string piece(reinterpret_cast<const char *>(data + at + 1), len);
        at += 1 + len;
        if (data[0] & 0x80) {
            const uint16_t crc =
                ostrum::sim::modbus_crc(reinterpret_cast<const uint8_t *>(piece.data()), len);
            piece += static_cast<char>(crc & 0xFF);
            piece += static_cast<char>(crc >> 8);
        }
        given += piece.size();
        for (const auto &out : slave.receive(piece)) {
            ++replies;
            const std::string &r = out.bytes;
            if (r.empty() || r.size() > kMaxFrame)
                abort();
            // Without a fault every answer is a whole frame from this slave.
            if (!faulty && (r.size() < 5 || static_cast<uint8_t>(r[0]) != kAddress ||
                            ostrum::sim::modbus_crc(reinterpret_cast<const uint8_t *>(r.data()),
                                                    r.size()) != 0))
                abort();
        }
    }
    // Every frame the slave took came from the bytes given, and each one it
    // could hand libmodbus holds every byte libmodbus reads of it.
    size_t framed = 0;
    for (const auto &frame : slave.log()) {
        framed += frame.size();
        if (frame.size() < 4 || frame.size() > kMaxFrame + 1)
            abort();
        const bool ours = frame[0] == kAddress || frame[0] == 0;
        if (ours && ostrum::sim::modbus_crc(frame.data(), frame.size()) == 0 &&
            libmodbus_reads(frame) >= static_cast<long>(frame.size()))
            abort();
    }
    if (framed > given || replies > slave.log().size())
        abort();
    return 0;
}
