// SPDX-License-Identifier: MIT
// modbusRequest over an emulated COM port against the libmodbus slave: every
// function code, every result code, the elapsed time.
#include "core/testbed.h"
#include "serial/modbus_crc.h"
#include "serial/modbus_slave.h"
#include "serial/serial_ports.h"

#include <ostrum/comlink.h>
#include <ostrum/modbus.h>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace ostrum::test {
namespace {

using sim::ModbusAction;
using sim::ModbusFault;
using sim::ModbusSlave;
using sim::ModbusTable;
using Bytes = std::vector<uint8_t>;
using sim::with_crc;

constexpr uint8_t kCom = 2; // /dev/ttyS0
// Generous: a whole reply ends the wait at once.
constexpr uint16_t kTimeout = 1000;
// Used where the reply is missing or shorter than expected, since such a request waits out its
// whole time-out.
constexpr uint16_t kShortTimeout = 30;

// Gives each test a freshly opened port with a slave at address 1 behind it. The tests script the
// slave through its tables and faults, send requests through the library, and then read the
// slave's log to see what went over the line.
class ModbusPeer : public ::testing::Test {
  protected:
    // Declared before ports, which takes a reference to it: members are built in this order and
    // destroyed in reverse.
    sim::Testbed testbed;
    sim::SerialPorts ports{testbed};
    // Kept here as well as attached to the port, so that the tests can fill tables, add faults and
    // read the log.
    std::shared_ptr<ModbusSlave> slave;

    // The ports are added and the slave attached before the emulation starts, and only then is the
    // COM port opened.
    void SetUp() override {
        ports.add_port("/dev/ttyS0");
        ports.add_port("/dev/ttyS1");
        slave = std::make_shared<ModbusSlave>(1);
        ports.attach("/dev/ttyS0", slave);
        ports.start();
        // Only kCom is opened; the cases that use port 3 count on it being closed. If opening
        // fails, the test body is skipped but TearDown still runs.
        ASSERT_EQ(Open_Com(kCom, 115200, 8, 0, 0), COM_OK);
    }
    // Closes the COM port while the emulation is still running, then gives up the slave and stops
    // the ports.
    void TearDown() override {
        Close_Com(kCom);
        slave.reset();
        ports.stop();
    }
};

// The cases share one slave and run in table order. The writes use addresses that no later case
// reads, and their effect is checked in the slave's tables after the loop.
TEST_F(ModbusPeer, EveryFunctionCode) {
    for (uint16_t a = 3; a < 13; ++a)
        slave->set(ModbusTable::Coils, a, (a % 3) == 0);
    slave->set(ModbusTable::DiscreteInputs, 1, 1);
    // Registers travel high byte first, so 0x04D2 and 0xBEEF arrive in the data area as 04 D2 BE
    // EF.
    slave->set(ModbusTable::HoldingRegisters, 1, 0x04D2);
    slave->set(ModbusTable::HoldingRegisters, 2, 0xBEEF);
    slave->set(ModbusTable::InputRegisters, 7, 0x1234);
    slave->set_user_reply(5, {1, 2, 3, 4, 5, 6, 7, 8});
    // The whole reply as sent: 3 header bytes, 8 data bytes and 2 of CRC. The fc 70 case expects
    // everything after the header, so its data area has 10 bytes.
    const Bytes user_reply = with_crc({1, 70, 5, 1, 2, 3, 4, 5, 6, 7, 8});
    struct Case {
        const char *name;
        uint8_t fc;
        uint16_t addr, count;
        Bytes data;     // what goes in
        Bytes frame;    // the request the slave received, without CRC
        Bytes expected; // the data area afterwards
    } cases[] = {
        // Coils 3, 6, 9 and 12 are on: bits 0, 3, 6 of the first byte, bit 1 of the second.
        {"fc 1", 1, 3, 10, Bytes(2), {1, 1, 0, 3, 0, 10}, {0x49, 0x02}},
        {"fc 2", 2, 0, 3, Bytes(1), {1, 2, 0, 0, 0, 3}, {0x02}},
        {"fc 3", 3, 1, 2, Bytes(4), {1, 3, 0, 1, 0, 2}, {0x04, 0xD2, 0xBE, 0xEF}},
        {"fc 4", 4, 7, 1, Bytes(2), {1, 4, 0, 7, 0, 1}, {0x12, 0x34}},
        {"fc 5", 5, 9, 1, {1}, {1, 5, 0, 9, 0xFF, 0}, {1}},
        {"fc 6", 6, 10, 1, {0x12, 0x34}, {1, 6, 0, 10, 0x12, 0x34}, {0x12, 0x34}},
        {"fc 15", 15, 20, 10, {0xA5, 0x02}, {1, 15, 0, 20, 0, 10, 2, 0xA5, 0x02}, {0xA5, 0x02}},
        {"fc 16",
         16,
         30,
         2,
         {0, 1, 0xFF, 0xFE},
         {1, 16, 0, 30, 0, 2, 4, 0, 1, 0xFF, 0xFE},
         {0, 1, 0xFF, 0xFE}},
        {"fc 70",
         70,
         5,
         1,
         {0x11, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         {1, 70, 5, 0x11, 0},
         Bytes(user_reply.begin() + 3, user_reply.end())},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        slave->clear_log();
        // A copy, because the reply is written over the request data.
        Bytes data = c.data;
        // The marker is above kTimeout, so the check of elapsed below also fails if it is never
        // written.
        uint16_t elapsed = 0xBEEF;
        EXPECT_EQ(modbusRequest(kCom, 1, c.fc, c.addr, c.count, data.data(),
                                static_cast<uint16_t>(data.size()), kTimeout, &elapsed),
                  COM_OK);
        // Compares the entire log, so a second frame or a repeated request would fail too.
        EXPECT_EQ(slave->log(), std::vector<Bytes>{with_crc(c.frame)});
        EXPECT_EQ(data, c.expected);
        EXPECT_LE(elapsed, kTimeout);
    }
    EXPECT_EQ(slave->get(ModbusTable::Coils, 9), 1);
    EXPECT_EQ(slave->get(ModbusTable::HoldingRegisters, 10), 0x1234);
    // The bytes 0xA5, 0x02 are sent lowest coil first, which makes them the number 0x02A5 with bit
    // k for coil 20 + k. Coils 20, 22, 25, 27 and 29 end up on.
    for (uint16_t k = 0; k < 10; ++k)
        EXPECT_EQ(slave->get(ModbusTable::Coils, 20 + k), ((0x02A5 >> k) & 1)) << k;
    EXPECT_EQ(slave->get(ModbusTable::HoldingRegisters, 30), 1);
    EXPECT_EQ(slave->get(ModbusTable::HoldingRegisters, 31), 0xFFFE);

    // fc 5 with a zero byte switches the coil off again.
    uint8_t off = 0;
    // Coil 9 was on from the setup, so this is the request that shows fc 5 changing the slave's
    // table. It also shows that elapsed may be null.
    EXPECT_EQ(modbusRequest(kCom, 1, 5, 9, 1, &off, 1, kTimeout, nullptr), COM_OK);
    EXPECT_EQ(slave->get(ModbusTable::Coils, 9), 0);
}

// Runs each request with its scripted faults and checks the status together with whether a frame
// reached the line, which separates a refusal from a failed exchange.
TEST_F(ModbusPeer, ResultCodes) {
    struct Case {
        const char *name;
        std::vector<ModbusFault> faults;
        uint8_t port, netid, fc;
        uint16_t addr, count, datasize;
        com_status expected;
        // True also for the request to slave 9: the slave logs the frame although it does not
        // answer it.
        bool sent;
        // A value of 0 checks that a refused exception did not leave its code in the zeroed area;
        // -1 skips the check.
        int data0 = -1; // the first data byte afterwards, when checked
    } cases[] = {
        {"beyond the tables",
         {},
         kCom,
         1,
         3,
         ModbusSlave::kTableSize,
         1,
         2,
         COM_EXCEPTION,
         true,
         2},
        {"scripted exception",
         {{.fc = 6, .action = ModbusAction::Exception, .value = 4}},
         kCom,
         1,
         6,
         0,
         1,
         2,
         COM_EXCEPTION,
         true,
         4},
        {"user function exception",
         {{.fc = 70, .action = ModbusAction::Exception, .value = 1}},
         kCom,
         1,
         70,
         34,
         1,
         3,
         COM_EXCEPTION,
         true,
         1},
        {"no reply", {{.action = ModbusAction::NoReply}}, kCom, 1, 3, 0, 1, 2, COM_TIMEOUT, true},
        {"another slave's address", {}, kCom, 9, 3, 0, 1, 2, COM_TIMEOUT, true},
        {"wrong crc", {{.action = ModbusAction::BadCrc}}, kCom, 1, 3, 0, 1, 2, COM_BAD_REPLY, true},
        {"cut short",
         {{.action = ModbusAction::Truncate, .value = 4}},
         kCom,
         1,
         3,
         0,
         2,
         4,
         COM_BAD_REPLY,
         true},
        {"echo of fc 5",
         {{.action = ModbusAction::WrongEcho}},
         kCom,
         1,
         5,
         0,
         1,
         1,
         COM_BAD_REPLY,
         true},
        {"echo of fc 6",
         {{.action = ModbusAction::WrongEcho}},
         kCom,
         1,
         6,
         0,
         1,
         2,
         COM_BAD_REPLY,
         true},
        {"echo of fc 15",
         {{.action = ModbusAction::WrongEcho}},
         kCom,
         1,
         15,
         0,
         3,
         1,
         COM_BAD_REPLY,
         true},
        {"echo of fc 16",
         {{.action = ModbusAction::WrongEcho}},
         kCom,
         1,
         16,
         0,
         1,
         2,
         COM_BAD_REPLY,
         true},
        // Another slave's answer is not the answer, to a read or a write.
        {"read answered by another slave",
         {{.action = ModbusAction::OtherSlave, .value = 5}},
         kCom,
         1,
         3,
         0,
         1,
         2,
         COM_BAD_REPLY,
         true},
        {"write answered by another slave",
         {{.action = ModbusAction::OtherSlave, .value = 5}},
         kCom,
         1,
         6,
         0,
         1,
         2,
         COM_BAD_REPLY,
         true},
        // Nor is another slave's exception (libmodbus's exception 2, sent from
        // another address), to a read or a write.
        {"read: exception from another slave",
         {{.action = ModbusAction::OtherSlave, .value = 2}},
         kCom,
         1,
         3,
         ModbusSlave::kTableSize,
         2,
         4,
         COM_BAD_REPLY,
         true,
         0},
        {"write: exception from address 0",
         {{.action = ModbusAction::OtherSlave, .value = 0}},
         kCom,
         1,
         6,
         ModbusSlave::kTableSize,
         1,
         2,
         COM_BAD_REPLY,
         true,
         0},
        // Refused before anything is sent.
        {"COM 0", {}, 0, 1, 3, 0, 1, 2, COM_BAD_REPLY, false},
        {"COM 51", {}, 51, 1, 3, 0, 1, 2, COM_BAD_REPLY, false},
        {"port not open", {}, 3, 1, 3, 0, 1, 2, COM_REPLY_TOO_LONG, false},
        {"count 0", {}, kCom, 1, 3, 0, 0, 2, COM_BAD_LENGTH, false},
        {"fc 7", {}, kCom, 1, 7, 0, 1, 2, COM_FAILED, false},
        {"sub-function 9", {}, kCom, 1, 70, 9, 1, 10, COM_FAILED, false},
        {"reply data too big for the area", {}, kCom, 1, 3, 0, 2, 3, COM_BAD_LENGTH, false},
        {"data to send beyond the area", {}, kCom, 1, 16, 0, 2, 3, COM_BAD_LENGTH, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Faults and log entries left by the previous case would otherwise count towards this one.
        slave->clear_faults();
        slave->clear_log();
        for (const auto &f : c.faults)
            slave->add_fault(f);
        Bytes data(c.datasize, 0);
        EXPECT_EQ(modbusRequest(c.port, c.netid, c.fc, c.addr, c.count, data.data(), c.datasize,
                                kShortTimeout, nullptr),
                  c.expected);
        if (c.data0 >= 0) {
            EXPECT_EQ(data[0], c.data0);
        }
        // A request goes out as one frame or not at all.
        if (c.sent) {
            // The request can return before the slave has logged the frame, so the log is given
            // time to fill before it is counted.
            EXPECT_TRUE(slave->wait_for_log(1, 200));
        }
        EXPECT_EQ(slave->log().size(), c.sent ? 1u : 0u);
    }
}

TEST_F(ModbusPeer, ElapsedTime) {
    uint8_t data[2] = {};
    // Refused before sending: elapsed stays as it was.
    uint16_t elapsed = 0xBEEF;
    // 0xBEEF is a marker that no transfer with this short time-out should produce, so finding it
    // again shows that elapsed was not touched.
    EXPECT_EQ(modbusRequest(kCom, 1, 3, 0, 0, data, 2, kShortTimeout, &elapsed), COM_BAD_LENGTH);
    EXPECT_EQ(elapsed, 0xBEEF);
    // A port that is not open: no transfer, so no elapsed time either.
    EXPECT_EQ(modbusRequest(3, 1, 3, 0, 1, data, 2, kShortTimeout, &elapsed), COM_REPLY_TOO_LONG);
    EXPECT_EQ(elapsed, 0xBEEF);
    // An exception reply is shorter than the reply awaited: it is reported
    // once the whole time-out has passed.
    slave->add_fault({.action = ModbusAction::Exception, .value = 2, .times = 1});
    // The exception has 5 bytes and one register would make 7, so the wait goes on until the
    // time-out. The fault applies once, leaving the next request to be answered normally.
    EXPECT_EQ(modbusRequest(kCom, 1, 3, 0, 1, data, 2, kShortTimeout, &elapsed), COM_EXCEPTION);
    EXPECT_GE(elapsed, kShortTimeout);
    EXPECT_EQ(data[0], 2);
    // A whole reply comes back long before the time-out.
    EXPECT_EQ(modbusRequest(kCom, 1, 3, 0, 1, data, 2, 5000, &elapsed), COM_OK);
    // The time-out is made long so that a reply that ends the wait is clearly told from one that
    // waits it out.
    EXPECT_LT(elapsed, 5000);
}

} // namespace
} // namespace ostrum::test
