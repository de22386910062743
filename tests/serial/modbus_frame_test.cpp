// SPDX-License-Identifier: MIT
// The Modbus request frames byte for byte, the checks that refuse a request
// before it is sent, and the checks of its reply.
#include "modbus_frame.h"
#include "serial/modbus_crc.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace ostrum::test {
namespace {

using serial::build_request;
using serial::check_reply;
using serial::ModbusFrame;
using Bytes = std::vector<uint8_t>;
using sim::with_crc;

// Takes only the first length bytes of the frame's buffer, so a comparison also catches a wrong
// length and never looks at what lies behind the frame.
Bytes sent(const ModbusFrame &f) { return Bytes(f.bytes, f.bytes + f.length); }

// Each case builds a request for slave 1 and compares the whole frame, CRC included, and the reply
// length that the builder works out for the transfer to wait for.
TEST(ModbusFrame, RequestsByteForByte) {
    struct Case {
        const char *name;
        uint8_t fc;
        // For fc 70 the low byte of addr is the sub-function and the high byte does not reach the
        // frame: 0x1200 goes out as sub-function 0. Other function codes send both bytes, high
        // byte first, so 0x1234 becomes 0x12, 0x34.
        uint16_t addr, count;
        // For fc 70, count is the number of leading data bytes copied, and some sub-functions add
        // more. With count 2, sub-function 4 appends data[2] and three zeros, 41 repeats data[0],
        // and 6 appends eight bytes in which data[0] and data[1] each follow a zero.
        Bytes data;
        Bytes frame; // without CRC
        // Length of the whole normal reply with its CRC. A read needs address, function, byte
        // count, data and two CRC bytes: 2 registers give 3 + 4 + 2 = 9, and 9 coils round up to 2
        // bytes, giving 7. The writes await an 8-byte echo, whatever the amount written.
        uint16_t reply_length;
    } cases[] = {
        {"fc 3", 3, 1, 2, {}, {1, 3, 0, 1, 0, 2}, 9},
        {"fc 1", 1, 0x1234, 9, {}, {1, 1, 0x12, 0x34, 0, 9}, 7},
        {"fc 1 one byte", 1, 0, 8, {}, {1, 1, 0, 0, 0, 8}, 6},
        {"fc 2", 2, 0xFFFF, 984, {}, {1, 2, 0xFF, 0xFF, 0x03, 0xD8}, 128},
        {"fc 4", 4, 7, 61, {}, {1, 4, 0, 7, 0, 61}, 127},
        {"fc 5 on", 5, 3, 1, {1}, {1, 5, 0, 3, 0xFF, 0}, 8},
        {"fc 5 any nonzero", 5, 3, 1, {0x80}, {1, 5, 0, 3, 0xFF, 0}, 8},
        {"fc 5 off", 5, 3, 1, {0}, {1, 5, 0, 3, 0, 0}, 8},
        {"fc 6", 6, 3, 1, {0x04, 0xD2}, {1, 6, 0, 3, 0x04, 0xD2}, 8},
        {"fc 15", 15, 3, 9, {0xA5, 0x01}, {1, 15, 0, 3, 0, 9, 2, 0xA5, 0x01}, 8},
        {"fc 16", 16, 3, 2, {0x04, 0xD2, 0, 7}, {1, 16, 0, 3, 0, 2, 4, 0x04, 0xD2, 0, 7}, 8},
        {"fc 70 sub 0", 70, 0x1200, 2, {0x11, 0x22}, {1, 70, 0, 0x11, 0x22}, 9},
        {"fc 70 sub 32", 70, 32, 1, {0x11}, {1, 70, 32, 0x11}, 9},
        {"fc 70 sub 4", 70, 4, 2, {0x11, 0x22, 0x33}, {1, 70, 4, 0x11, 0x22, 0x33, 0, 0, 0}, 9},
        {"fc 70 sub 5", 70, 5, 1, {0x11}, {1, 70, 5, 0x11, 0}, 13},
        {"fc 70 sub 6",
         70,
         6,
         2,
         {0xAA, 0xBB},
         {1, 70, 6, 0xAA, 0xBB, 0, 0xAA, 0, 0, 0, 0xBB, 0, 0},
         13},
        {"fc 70 sub 7", 70, 7, 1, {0x55}, {1, 70, 7, 0x55, 0x55}, 6},
        {"fc 70 sub 41", 70, 41, 2, {0x55, 0x66}, {1, 70, 41, 0x55, 0x66, 0x55}, 6},
        {"fc 70 sub 34", 70, 34, 1, {0x55}, {1, 70, 34, 0x55}, 6},
        {"fc 70 sub 42", 70, 42, 1, {0x55}, {1, 70, 42, 0x55}, 6},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Room for the reply data of every case.
        Bytes data = c.data;
        // The added bytes are zero and the case's own bytes stay in front, so a frame that took a
        // byte too many from the area would differ from the expected one.
        data.resize(128);
        ModbusFrame f;
        ASSERT_EQ(build_request(1, c.fc, c.addr, c.count, data.data(), 128, f), COM_OK);
        // The expected frames are listed without CRC and completed by with_crc, which keeps the
        // table readable while the CRC bytes are still compared.
        EXPECT_EQ(sent(f), with_crc(c.frame));
        EXPECT_EQ(f.reply_length, c.reply_length);
    }
    // The example frame as it stands.
    ModbusFrame f;
    // A read sends nothing from the data area, so its contents need not be set. Its 4 bytes are
    // exactly what two registers will bring back.
    uint8_t data[4];
    ASSERT_EQ(build_request(1, 3, 1, 2, data, 4, f), COM_OK);
    // The CRC is written out here as 0x95, 0xCB, so this check does not lean on with_crc as the
    // cases above do.
    EXPECT_EQ(sent(f), (Bytes{0x01, 0x03, 0x00, 0x01, 0x00, 0x02, 0x95, 0xCB}));
}

// The table also fixes the order of the checks, since some requests break two rules at once.
// Function code 7 with count 0 reports the bad length, and with count 1 the unsupported function.
// Changing the order in build_request would change the status callers see.
TEST(ModbusFrame, RefusedBeforeSending) {
    struct Case {
        const char *name;
        uint8_t fc;
        // The data area must hold what is sent and what comes back. 641 coils need 81 bytes and
        // are refused with 80. For fc 70 the reply counts from its fourth byte through its CRC, so
        // a 9-byte reply needs 6 bytes. The accepted counts stop where a request or reply would
        // pass 128 bytes: 952 coils in fc 15 make 7 + 119 + 2 = 128.
        uint16_t addr, count, datasize;
        com_status expected;
    } cases[] = {
        // Count 0, whatever the function code.
        {"fc 1 count 0", 1, 0, 0, 80, COM_BAD_LENGTH},
        {"fc 2 count 0", 2, 0, 0, 80, COM_BAD_LENGTH},
        {"fc 3 count 0", 3, 0, 0, 80, COM_BAD_LENGTH},
        {"fc 4 count 0", 4, 0, 0, 80, COM_BAD_LENGTH},
        {"fc 5 count 0", 5, 0, 0, 80, COM_BAD_LENGTH},
        {"fc 6 count 0", 6, 0, 0, 80, COM_BAD_LENGTH},
        {"fc 15 count 0", 15, 0, 0, 80, COM_BAD_LENGTH},
        {"fc 16 count 0", 16, 0, 0, 80, COM_BAD_LENGTH},
        {"fc 70 count 0", 70, 0, 0, 80, COM_BAD_LENGTH},
        {"fc 7 count 0", 7, 0, 0, 80, COM_BAD_LENGTH},
        // Function codes and sub-functions not supported.
        {"fc 7", 7, 0, 1, 80, COM_FAILED},
        {"fc 0", 0, 0, 1, 80, COM_FAILED},
        {"fc 17", 17, 0, 1, 80, COM_FAILED},
        {"fc 70 sub 9", 70, 9, 1, 80, COM_FAILED},
        {"fc 70 sub 1", 70, 1, 1, 80, COM_FAILED},
        // fc 70: the count is checked before the sub-function.
        {"fc 70 count 126", 70, 0, 126, 300, COM_BAD_LENGTH},
        {"fc 70 count 126 sub 9", 70, 9, 126, 300, COM_BAD_LENGTH},
        // 3 + 125 bytes is the largest frame: the sub-function is looked at.
        {"fc 70 count 125 sub 9", 70, 9, 125, 300, COM_FAILED},
        // The largest counts, and one more.
        {"fc 1 984", 1, 0, 984, 123, COM_OK},
        {"fc 1 985", 1, 0, 985, 200, COM_BAD_LENGTH},
        {"fc 2 985", 2, 0, 985, 200, COM_BAD_LENGTH},
        {"fc 3 61", 3, 0, 61, 122, COM_OK},
        {"fc 3 62", 3, 0, 62, 200, COM_BAD_LENGTH},
        {"fc 4 62", 4, 0, 62, 200, COM_BAD_LENGTH},
        {"fc 15 952", 15, 0, 952, 119, COM_OK},
        {"fc 15 953", 15, 0, 953, 200, COM_BAD_LENGTH},
        {"fc 16 59", 16, 0, 59, 118, COM_OK},
        {"fc 16 60", 16, 0, 60, 200, COM_BAD_LENGTH},
        {"fc 16 huge", 16, 0, 0xFFFF, 0xFFFF, COM_BAD_LENGTH},
        {"fc 70 sub 0 123", 70, 0, 123, 200, COM_OK},
        {"fc 70 sub 0 124", 70, 0, 124, 200, COM_BAD_LENGTH},
        {"fc 70 sub 7 122", 70, 7, 122, 200, COM_OK},
        {"fc 70 sub 7 123", 70, 7, 123, 200, COM_BAD_LENGTH},
        {"fc 70 sub 5 122", 70, 5, 122, 200, COM_OK},
        {"fc 70 sub 4 119", 70, 4, 119, 200, COM_OK},
        {"fc 70 sub 4 120", 70, 4, 120, 200, COM_BAD_LENGTH},
        {"fc 70 sub 6 115", 70, 6, 115, 200, COM_OK},
        {"fc 70 sub 6 116", 70, 6, 116, 200, COM_BAD_LENGTH},
        // The data area: what goes out and what comes back must fit in it.
        {"fc 15 9 coils, 1 byte", 15, 0, 9, 1, COM_BAD_LENGTH},
        {"fc 15 9 coils, 2 bytes", 15, 0, 9, 2, COM_OK},
        {"fc 16 2 registers, 3 bytes", 16, 0, 2, 3, COM_BAD_LENGTH},
        {"fc 5 no byte", 5, 0, 1, 0, COM_BAD_LENGTH},
        {"fc 5 one byte", 5, 0, 1, 1, COM_OK},
        {"fc 6 one byte", 6, 0, 1, 1, COM_BAD_LENGTH},
        {"fc 6 two bytes", 6, 0, 1, 2, COM_OK},
        {"fc 1 9 coils, 1 byte", 1, 0, 9, 1, COM_BAD_LENGTH},
        {"fc 1 9 coils, 2 bytes", 1, 0, 9, 2, COM_OK},
        {"fc 3 41 registers, 80 bytes", 3, 0, 41, 80, COM_BAD_LENGTH},
        {"fc 3 40 registers, 80 bytes", 3, 0, 40, 80, COM_OK},
        {"fc 1 641 coils, 80 bytes", 1, 0, 641, 80, COM_BAD_LENGTH},
        {"fc 1 640 coils, 80 bytes", 1, 0, 640, 80, COM_OK},
        {"fc 70 sub 0, reply 6 bytes", 70, 0, 1, 5, COM_BAD_LENGTH},
        {"fc 70 sub 0, room", 70, 0, 1, 6, COM_OK},
        {"fc 70 sub 5, reply 10 bytes", 70, 5, 1, 9, COM_BAD_LENGTH},
        {"fc 70 sub 7, reply 3 bytes", 70, 7, 1, 2, COM_BAD_LENGTH},
        {"fc 70 sub 7, room", 70, 7, 1, 3, COM_OK},
        {"fc 70 sub 4 reads data[count]", 70, 4, 6, 6, COM_BAD_LENGTH},
        {"fc 70 sub 4 room", 70, 4, 6, 7, COM_OK},
        {"fc 70 sub 0 count above datasize", 70, 0, 8, 7, COM_BAD_LENGTH},
    };
    for (const auto &c : cases) {
        // Names the case in a failure message, as the assertions sit on the same lines for the
        // whole table.
        SCOPED_TRACE(c.name);
        // Exactly datasize bytes, so that a read past them shows.
        std::vector<uint8_t> data(c.datasize);
        // Only the status is compared here; the bytes of accepted frames are the business of the
        // test above.
        ModbusFrame f;
        // With datasize 0 the vector may hand over a null pointer, so the size has to be refused
        // before the first data byte is read.
        EXPECT_EQ(build_request(1, c.fc, c.addr, c.count, data.data(), c.datasize, f), c.expected);
    }
}

// A reply as the transfer leaves it: n bytes at the start of a zeroed area.
struct Reply {
    // Stays zero behind the copied bytes, so a reply given only as a count reads as zeros.
    uint8_t area[MODBUS_FRAME_MAX] = {};
    // The count the transfer reports, which need not match the bytes in area: 65535 stands for a
    // failed write and 2 for a bad port, both with nothing received.
    uint16_t n = 0;
    // A negative count means the size of bytes. An explicit one sets n on its own, which is how
    // the failed transfers in the table are expressed.
    explicit Reply(const Bytes &bytes, int count = -1) {
        // An empty vector may have a null data pointer, which memcpy must not be given even for
        // zero bytes.
        if (!bytes.empty())
            memcpy(area, bytes.data(), bytes.size());
        n = static_cast<uint16_t>(count < 0 ? static_cast<int>(bytes.size()) : count);
    }
};

// Every case first builds a real request, because check_reply judges the reply by the frame it
// belongs to. The wrong replies mostly carry a right CRC, so that the address, function, byte
// count or echo check has to catch them. A right CRC on {1, 3, 4} gives five bytes, the length of
// an exception, but the function byte is 3 and not 0x83, so it is a bad reply.
TEST(ModbusReply, Checks) {
    struct Case {
        const char *name;
        uint8_t fc;
        uint16_t addr, count;
        // What the caller has in the area before the request. The reads leave it empty.
        Bytes request_data;
        Reply reply;
        com_status expected;
        // One byte longer than the size passed to build_request, and that last byte stays 0xEE in
        // each case to show that nothing is written past the area. A refused reply leaves the area
        // as it was, while an accepted exception puts its code in the first byte and leaves the
        // others alone.
        Bytes data; // the caller's area afterwards (first bytes)
    } cases[] = {
        {"registers",
         3,
         1,
         2,
         {},
         Reply(with_crc({1, 3, 4, 0x04, 0xD2, 0, 7})),
         COM_OK,
         {0x04, 0xD2, 0, 7, 0xEE}},
        {"coils", 1, 0, 9, {}, Reply(with_crc({1, 1, 2, 0xA5, 0x01})), COM_OK, {0xA5, 0x01, 0xEE}},
        // A right CRC on a frame that is not the answer to the request.
        {"other slave, read",
         3,
         1,
         1,
         {},
         Reply(with_crc({9, 3, 2, 0x12, 0x34})),
         COM_BAD_REPLY,
         {0xEE, 0xEE, 0xEE}},
        {"other function, read",
         3,
         1,
         1,
         {},
         Reply(with_crc({1, 4, 2, 0x12, 0x34})),
         COM_BAD_REPLY,
         {0xEE, 0xEE, 0xEE}},
        {"other byte count, read",
         3,
         1,
         1,
         {},
         Reply(with_crc({1, 3, 4, 0x12, 0x34})),
         COM_BAD_REPLY,
         {0xEE, 0xEE, 0xEE}},
        {"nothing", 3, 1, 1, {}, Reply({}), COM_TIMEOUT, {0xEE, 0xEE, 0xEE}},
        {"write failed", 3, 1, 1, {}, Reply({}, 65535), COM_REPLY_TOO_LONG, {0xEE, 0xEE, 0xEE}},
        {"bad crc",
         3,
         1,
         1,
         {},
         Reply({1, 3, 2, 0x12, 0x34, 0, 0}),
         COM_BAD_REPLY,
         {0xEE, 0xEE, 0xEE}},
        {"bad port reads as two bytes",
         3,
         1,
         1,
         {},
         Reply({}, 2),
         COM_BAD_REPLY,
         {0xEE, 0xEE, 0xEE}},
        {"cut short", 3, 1, 2, {}, Reply({1, 3, 4, 0x04}), COM_BAD_REPLY, Bytes(5, 0xEE)},
        {"exception",
         3,
         1,
         2,
         {},
         Reply({0x01, 0x83, 0x02, 0xC0, 0xF1}),
         COM_EXCEPTION,
         {0x02, 0xEE, 0xEE, 0xEE, 0xEE}},
        // An exception must come from the slave asked and name its function.
        {"exception from another slave",
         3,
         1,
         2,
         {},
         Reply(with_crc({2, 0x83, 2})),
         COM_BAD_REPLY,
         Bytes(5, 0xEE)},
        {"exception from address 0",
         3,
         1,
         2,
         {},
         Reply(with_crc({0, 0x83, 2})),
         COM_BAD_REPLY,
         Bytes(5, 0xEE)},
        {"exception to another function",
         3,
         1,
         2,
         {},
         Reply(with_crc({1, 0x84, 2})),
         COM_BAD_REPLY,
         Bytes(5, 0xEE)},
        {"cut short with a right CRC",
         3,
         1,
         2,
         {},
         Reply(with_crc({1, 3, 4})),
         COM_BAD_REPLY,
         Bytes(5, 0xEE)},
        {"echo",
         6,
         3,
         1,
         {0x04, 0xD2},
         Reply(with_crc({1, 6, 0, 3, 0x04, 0xD2})),
         COM_OK,
         {0x04, 0xD2, 0xEE}},
        {"echo with another address",
         6,
         3,
         1,
         {0x04, 0xD2},
         Reply(with_crc({1, 6, 0, 4, 0x04, 0xD2})),
         COM_BAD_REPLY,
         {0x04, 0xD2, 0xEE}},
        {"echo from another slave",
         5,
         3,
         1,
         {1},
         Reply(with_crc({2, 5, 0, 3, 0xFF, 0})),
         COM_BAD_REPLY,
         {1, 0xEE}},
        {"echo of fc 16",
         16,
         3,
         1,
         {0, 1},
         Reply(with_crc({1, 16, 0, 3, 0, 1})),
         COM_OK,
         {0, 1, 0xEE}},
        {"echo of fc 16 with another count",
         16,
         3,
         1,
         {0, 1},
         Reply(with_crc({1, 16, 0, 3, 0, 2})),
         COM_BAD_REPLY,
         {0, 1, 0xEE}},
        {"exception to a write",
         15,
         3,
         1,
         {1},
         Reply(with_crc({1, 0x8F, 3})),
         COM_EXCEPTION,
         {3, 0xEE}},
        // The copy-out of fc 70 takes the reply's CRC bytes along.
        {"user function",
         70,
         7,
         1,
         {0x55},
         Reply(with_crc({1, 70, 7, 0x42})),
         COM_OK,
         {0x42, with_crc({1, 70, 7, 0x42})[4], with_crc({1, 70, 7, 0x42})[5], 0xEE}},
        {"user function, other sub-function",
         70,
         7,
         1,
         {0x55},
         Reply(with_crc({1, 70, 8, 0x42})),
         COM_BAD_REPLY,
         {0x55, 0xEE, 0xEE, 0xEE}},
        {"user function, other function",
         70,
         7,
         1,
         {0x55},
         Reply(with_crc({1, 71, 7, 0x42})),
         COM_BAD_REPLY,
         {0x55, 0xEE, 0xEE, 0xEE}},
        {"write exception from another slave",
         6,
         3,
         1,
         {0x04, 0xD2},
         Reply(with_crc({7, 0x86, 3})),
         COM_BAD_REPLY,
         {0x04, 0xD2, 0xEE}},
        {"user exception from another slave",
         70,
         7,
         1,
         {0x55},
         Reply(with_crc({3, 0xC6, 1})),
         COM_BAD_REPLY,
         {0x55, 0xEE, 0xEE, 0xEE}},
        {"user exception",
         70,
         7,
         1,
         {0x55},
         Reply(with_crc({1, 0xC6, 1})),
         COM_EXCEPTION,
         {1, 0xEE, 0xEE, 0xEE}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // 0xEE marks bytes that nobody has written. The expected data gives the size, so both
        // vectors can be compared whole.
        Bytes data(c.data.size(), 0xEE);
        // The request data overwrites the front only; the marker bytes behind it remain.
        std::copy(c.request_data.begin(), c.request_data.end(), data.begin());
        ModbusFrame f;
        // An assertion that ends the test, since check_reply needs a completely built frame.
        ASSERT_EQ(build_request(1, c.fc, c.addr, c.count, data.data(),
                                static_cast<uint16_t>(data.size() - 1), f),
                  COM_OK);
        // The same area serves for the request and the reply, as it does for a caller of
        // modbusRequest.
        EXPECT_EQ(check_reply(f, c.reply.area, c.reply.n, data.data()), c.expected);
        EXPECT_EQ(data, c.data);
    }
}

} // namespace
} // namespace ostrum::test
