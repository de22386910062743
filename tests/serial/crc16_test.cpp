// SPDX-License-Identifier: MIT
// The two CRC-16 routines: published check values, the printed byte tables,
// and the Modbus CRC against a bitwise computation.
#include "crc16_tables.h"
#include "serial/modbus_crc.h"

#include <ostrum/crc16.h>

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

const uint8_t *bytes(const char *text) { return reinterpret_cast<const uint8_t *>(text); }

TEST(Crc16, CheckValues) {
    // CRC-16/MODBUS of "123456789" is 0x4B37; getCRC16 returns it with the
    // bytes swapped, the first byte on the wire high.
    EXPECT_EQ(getCRC16(bytes("123456789"), 9), 0x374B);
    EXPECT_EQ(calCRC16(bytes("123456789"), 0, 9), 0xE395);
    EXPECT_EQ(crcAll(bytes("1234")), 0x1342);
    // Only the four first bytes count for crcAll.
    EXPECT_EQ(crcAll(bytes("1234567")), 0x1342);
    // calCRC16 starts at start: the same text inside a longer buffer.
    EXPECT_EQ(calCRC16(bytes("xx123456789yy"), 2, 9), 0xE395);
    EXPECT_EQ(getCRC16(bytes(""), 0), 0xFFFF);
}

TEST(Crc16, FrameFollowedByItsCrcGivesZero) {
    // The read of two holding registers of slave 1 from address 1.
    const uint8_t frame[] = {0x01, 0x03, 0x00, 0x01, 0x00, 0x02, 0x95, 0xCB};
    EXPECT_EQ(getCRC16(frame, 6), 0x95CB);
    EXPECT_EQ(getCRC16(frame, 8), 0);
    // The exception reply 01 83 02 C0 F1.
    const uint8_t exception[] = {0x01, 0x83, 0x02, 0xC0, 0xF1};
    EXPECT_EQ(getCRC16(exception, 5), 0);
}

TEST(Crc16, TablesAsPrinted) {
    using ostrum::serial::CRC16Hi;
    using ostrum::serial::CRC16Lo;
    // The opening and closing entries of the two tables of the Modbus serial
    // line recommendation.
    const uint8_t hi_head[] = {0x00, 0xC1, 0x81, 0x40, 0x01, 0xC0, 0x80, 0x41};
    const uint8_t lo_head[] = {0x00, 0xC0, 0xC1, 0x01, 0xC3, 0x03, 0x02, 0xC2};
    const uint8_t hi_tail[] = {0x01, 0xC0, 0x80, 0x41, 0x00, 0xC1, 0x81, 0x40};
    const uint8_t lo_tail[] = {0x82, 0x42, 0x43, 0x83, 0x41, 0x81, 0x80, 0x40};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(CRC16Hi[i], hi_head[i]) << i;
        EXPECT_EQ(CRC16Lo[i], lo_head[i]) << i;
        EXPECT_EQ(CRC16Hi[248 + i], hi_tail[i]) << 248 + i;
        EXPECT_EQ(CRC16Lo[248 + i], lo_tail[i]) << 248 + i;
    }
}

TEST(Crc16, MatchesBitwiseModbusCrc) {
    std::mt19937 rng(12345);
    std::uniform_int_distribution<int> byte(0, 255), len(0, 300);
    for (int round = 0; round < 2000; ++round) {
        std::vector<uint8_t> data(len(rng));
        for (auto &b : data)
            b = static_cast<uint8_t>(byte(rng));
        const uint16_t bitwise = ostrum::sim::modbus_crc(data.data(), data.size());
        const uint16_t swapped = static_cast<uint16_t>(bitwise << 8 | bitwise >> 8);
        ASSERT_EQ(getCRC16(data.data(), static_cast<uint16_t>(data.size())), swapped)
            << "length " << data.size();
    }
}

} // namespace
