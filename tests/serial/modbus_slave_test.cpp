// SPDX-License-Identifier: MIT
// The emulator's Modbus slave on its own, driven with hand-made frames over
// the emulated port: what it answers, what it logs and how it misbehaves.
#include "core/testbed.h"
#include "serial/modbus_crc.h"
#include "serial/modbus_slave.h"
#include "serial/serial_ports.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace ostrum::test {
namespace {

using sim::ModbusAction;
using sim::ModbusFault;
using sim::ModbusSlave;
using sim::ModbusTable;
using Bytes = std::vector<uint8_t>;
using sim::with_crc;

// Sends request frames through an emulated tty to a slave at address 1 and compares the bytes that
// come back. The fixture registers the port, attaches the slave and starts the server before it
// opens the descriptor. Frames travel through that descriptor, while the tests reach the same
// slave object directly to fill tables, script faults and read its log. The last two tests build
// their own testbed, since one needs several ports and the other a different slave address and a
// late opener.
class SlaveOnPort : public ::testing::Test {
  protected:
    // Declared before ports, which is constructed from it: members are built in this order and
    // destroyed in reverse.
    sim::Testbed testbed;
    sim::SerialPorts ports{testbed};
    std::shared_ptr<ModbusSlave> device = std::make_shared<ModbusSlave>(1);
    ModbusSlave &slave = *device;
    int port = -1;

    void SetUp() override {
        ports.add_port("/dev/ttyS0");
        ports.attach("/dev/ttyS0", device);
        ports.start();
        port = open("/dev/ttyS0", O_RDWR | O_NOCTTY);
        ASSERT_GE(port, 0);
        termios t{};
        ASSERT_EQ(tcgetattr(port, &t), 0);
        // Frames are binary, so the terminal must not interpret them. In cooked mode a reply's
        // function code 3 would be taken as Ctrl-C, and input would be held back until a newline.
        cfmakeraw(&t);
        ASSERT_EQ(tcsetattr(port, TCSANOW, &t), 0);
    }
    void TearDown() override {
        // TearDown also runs after a failed assertion in SetUp, when port may still be -1.
        if (port >= 0)
            close(port);
        ports.stop();
    }

    // Sends the frame and collects what comes back until 50 ms of silence.
    Bytes exchange(const Bytes &request) {
        // EXPECT rather than ASSERT, because ASSERT returns without a value and this function has
        // to return one.
        EXPECT_EQ(write(port, request.data(), request.size()),
                  static_cast<ssize_t>(request.size()));
        Bytes reply;
        // A reply may arrive in pieces. Each piece starts a new 50 ms wait, and an empty result is
        // how the tests see that no answer came.
        for (;;) {
            pollfd p = {port, POLLIN, 0};
            if (poll(&p, 1, 50) <= 0)
                return reply;
            uint8_t chunk[256];
            const ssize_t n = read(port, chunk, sizeof chunk);
            if (n <= 0)
                return reply;
            reply.insert(reply.end(), chunk, chunk + n);
        }
    }
};

TEST_F(SlaveOnPort, AnswersThePublicFunctionsFromItsTables) {
    // Registers travel high byte first: 0x04D2 and 0xBEEF come back as 04 D2 BE EF behind a byte
    // count of 4.
    slave.set(ModbusTable::HoldingRegisters, 1, 0x04D2);
    slave.set(ModbusTable::HoldingRegisters, 2, 0xBEEF);
    slave.set(ModbusTable::InputRegisters, 7, 0x1234);
    // Coils are packed lowest first. Reading three from coil 3 finds 1, 0, 1, which is 1 + 4 =
    // 0x05.
    slave.set(ModbusTable::Coils, 3, 1);
    slave.set(ModbusTable::Coils, 5, 1);
    // Nine inputs need two reply bytes: input 0 is the lowest bit of the first, and the ninth
    // input sits alone in the second.
    slave.set(ModbusTable::DiscreteInputs, 0, 1);
    // An exception reply carries the function code with its top bit set, followed by the exception
    // code: 3 becomes 0x83, 0x17 becomes 0x97 and 0x2B becomes 0xAB.
    struct Case {
        Bytes request; // without CRC
        Bytes reply;   // without CRC
    } cases[] = {
        {{1, 3, 0, 1, 0, 2}, {1, 3, 4, 0x04, 0xD2, 0xBE, 0xEF}},
        {{1, 4, 0, 7, 0, 1}, {1, 4, 2, 0x12, 0x34}},
        {{1, 1, 0, 3, 0, 3}, {1, 1, 1, 0x05}},
        {{1, 2, 0, 0, 0, 9}, {1, 2, 2, 0x01, 0x00}},
        {{1, 5, 0, 9, 0xFF, 0}, {1, 5, 0, 9, 0xFF, 0}},
        {{1, 6, 0, 10, 0x12, 0x34}, {1, 6, 0, 10, 0x12, 0x34}},
        {{1, 15, 0, 20, 0, 3, 1, 0x05}, {1, 15, 0, 20, 0, 3}},
        {{1, 16, 0, 30, 0, 2, 4, 0, 1, 0, 2}, {1, 16, 0, 30, 0, 2}},
        // Beyond the tables: libmodbus's own exception 2.
        {{1, 3, 0x03, 0xE8, 0, 1}, {1, 0x83, 2}},
        // Functions the slave does not have, in frames too short for what
        // they would be: exception 1, and nothing read past the frame.
        {{1, 0x17}, {1, 0x97, 1}},
        {{1, 0x2B, 0x0E}, {1, 0xAB, 1}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.request));
        EXPECT_EQ(exchange(with_crc(c.request)), with_crc(c.reply));
    }
    // A write's reply only repeats parts of the request, so the tables themselves must show that
    // the values were stored.
    EXPECT_EQ(slave.get(ModbusTable::Coils, 9), 1);
    EXPECT_EQ(slave.get(ModbusTable::HoldingRegisters, 10), 0x1234);
    // The data byte 0x05 of the function 15 request spreads over coils 20, 21 and 22 as 1, 0, 1.
    EXPECT_EQ(slave.get(ModbusTable::Coils, 20), 1);
    EXPECT_EQ(slave.get(ModbusTable::Coils, 21), 0);
    EXPECT_EQ(slave.get(ModbusTable::Coils, 22), 1);
    EXPECT_EQ(slave.get(ModbusTable::HoldingRegisters, 31), 2);
    // Refused requests are logged too, one entry per request. The assertion stops the test before
    // log()[0] could index an empty log.
    ASSERT_EQ(slave.log().size(), std::size(cases));
    EXPECT_EQ(slave.log()[0], with_crc(cases[0].request));
}

TEST_F(SlaveOnPort, UserFunctionFrames) {
    // These eight bytes are expected back after the byte 5 in the second case; the other cases run
    // without a reply set for them.
    slave.set_user_reply(5, {0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7});
    // The byte after function 70 selects the answer: 0 brings four zero bytes and 7 brings one.
    // For 9 the slave answers exception 1, with 70 (0x46) turned into 0xC6.
    struct Case {
        Bytes request;
        Bytes reply;
    } cases[] = {
        {{1, 70, 0, 0x11}, {1, 70, 0, 0, 0, 0, 0}},
        {{1, 70, 5, 0x11, 0x22, 0}, {1, 70, 5, 0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7}},
        {{1, 70, 7, 0x33, 0x33}, {1, 70, 7, 0}},
        {{1, 70, 9, 0x33}, {1, 0xC6, 1}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.request));
        EXPECT_EQ(exchange(with_crc(c.request)), with_crc(c.reply));
    }
}

TEST_F(SlaveOnPort, IgnoresOtherSlavesAndBadFrames) {
    EXPECT_EQ(exchange(with_crc({2, 3, 0, 0, 0, 1})), Bytes{});
    Bytes bad = with_crc({1, 3, 0, 0, 0, 1});
    // The last byte belongs to the CRC, so flipping one bit there spoils the check and leaves the
    // request itself intact.
    bad.back() ^= 1;
    EXPECT_EQ(exchange(bad), Bytes{});
    // Broadcast writes are carried out and not answered.
    EXPECT_EQ(exchange(with_crc({0, 6, 0, 4, 0, 9})), Bytes{});
    // With no reply to wait for, the 50 ms of silence inside exchange() is the time the slave has
    // to carry out the write.
    EXPECT_EQ(slave.get(ModbusTable::HoldingRegisters, 4), 9);
    // After all that it still answers.
    EXPECT_EQ(exchange(with_crc({1, 3, 0, 4, 0, 1})), with_crc({1, 3, 2, 0, 9}));
    // The log counts what arrived, not what was answered: the frame for slave 2, the bad CRC, the
    // broadcast and the final read make four.
    EXPECT_EQ(slave.log().size(), 4u);
}

TEST_F(SlaveOnPort, ScriptedMisbehaviour) {
    slave.set(ModbusTable::HoldingRegisters, 0, 0x0102);
    const Bytes read = {1, 3, 0, 0, 0, 1};
    // The correct answer to the read of register 0, with the last CRC byte inverted, which is
    // exactly the damage BadCrc is expected to do.
    Bytes bad_crc = with_crc({1, 3, 2, 1, 2});
    bad_crc.back() ^= 0xFF;
    // Replies are given with their CRC because some faults damage or cut it. OtherSlave needs a
    // CRC that is valid for address 7, Truncate keeps the first three bytes, and WrongEcho turns
    // register 8 into 9. The addr of a fault is compared with the register address: addr 1 leaves
    // a read of register 0 alone, although the slave's own address is 1.
    struct Case {
        const char *name;
        ModbusFault fault;
        Bytes request;
        Bytes reply; // as it goes out
    } cases[] = {
        {"exception",
         {.action = ModbusAction::Exception, .value = 4},
         read,
         with_crc({1, 0x83, 4})},
        {"no reply", {.action = ModbusAction::NoReply}, read, {}},
        {"other slave",
         {.action = ModbusAction::OtherSlave, .value = 7},
         read,
         with_crc({7, 3, 2, 1, 2})},
        {"bad crc", {.action = ModbusAction::BadCrc}, read, bad_crc},
        {"wrong echo",
         {.action = ModbusAction::WrongEcho},
         {1, 6, 0, 8, 0, 5},
         with_crc({1, 6, 0, 9, 0, 5})},
        {"truncate", {.action = ModbusAction::Truncate, .value = 3}, read, {1, 3, 2}},
        {"user exception",
         {.fc = 70, .action = ModbusAction::Exception, .value = 3},
         {1, 70, 34, 0},
         with_crc({1, 0xC6, 3})},
        {"only its fc",
         {.fc = 4, .action = ModbusAction::NoReply},
         read,
         with_crc({1, 3, 2, 1, 2})},
        // A read's reply echoes nothing: its data stays as it is.
        {"echo on a read", {.action = ModbusAction::WrongEcho}, read, with_crc({1, 3, 2, 1, 2})},
        {"echo on a user function",
         {.action = ModbusAction::WrongEcho},
         {1, 70, 7, 0x33, 0x33},
         with_crc({1, 70, 7, 0})},
        {"only its address",
         {.addr = 1, .action = ModbusAction::NoReply},
         read,
         with_crc({1, 3, 2, 1, 2})},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A fault from the previous case could otherwise still act on this one.
        slave.clear_faults();
        slave.add_fault(c.fault);
        EXPECT_EQ(exchange(with_crc(c.request)), c.reply);
    }
}

TEST_F(SlaveOnPort, FaultForANumberOfRequests) {
    // The fault uses itself up: two requests go unanswered and the third gets the normal reply.
    slave.add_fault({.action = ModbusAction::NoReply, .times = 2});
    const Bytes read = with_crc({1, 3, 0, 0, 0, 1});
    EXPECT_EQ(exchange(read), Bytes{});
    EXPECT_EQ(exchange(read), Bytes{});
    EXPECT_EQ(exchange(read), with_crc({1, 3, 2, 0, 0}));
}

// A raw descriptor on a port, as a program would open it.
int open_raw(const char *path) {
    const int fd = open(path, O_RDWR | O_NOCTTY);
    if (fd < 0)
        return fd;
    termios t{};
    tcgetattr(fd, &t);
    cfmakeraw(&t);
    tcsetattr(fd, TCSANOW, &t);
    return fd;
}

// Reads until n bytes have come or the time is up.
Bytes read_bytes(int fd, size_t n, int timeout_ms) {
    Bytes got;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (got.size() < n) {
        // The remaining time is worked out anew on each turn, so bytes that trickle in cannot
        // stretch the total wait.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              end - std::chrono::steady_clock::now())
                              .count();
        pollfd p = {fd, POLLIN, 0};
        // The check on left comes first because a negative time-out would make poll wait without
        // limit.
        if (left <= 0 || poll(&p, 1, static_cast<int>(left)) <= 0)
            break;
        uint8_t chunk[256];
        // Never takes more than is still missing, so surplus bytes stay in the port for the next
        // call.
        const ssize_t k = read(fd, chunk, std::min(sizeof chunk, n - got.size()));
        if (k <= 0)
            break;
        got.insert(got.end(), chunk, chunk + k);
    }
    return got;
}

// A quantity libmodbus refuses is answered with exception 3 at once, and the
// port server goes on serving every other port meanwhile: libmodbus would
// sleep its response time-out before that answer, inside the one thread that
// serves them all.
TEST(SlaveRefusingAQuantity, StallsNoPort) {
    sim::Testbed testbed;
    sim::SerialPorts ports{testbed};
    auto device = std::make_shared<ModbusSlave>(1);
    for (const char *p : {"/dev/ttyS0", "/dev/ttyS2", "/dev/ttyS3"})
        ports.add_port(p);
    ports.attach("/dev/ttyS0", device);
    ports.wire("/dev/ttyS2", "/dev/ttyS3");
    ports.start();
    const int slave_port = open_raw("/dev/ttyS0");
    const int cable_in = open_raw("/dev/ttyS2");
    const int cable_out = open_raw("/dev/ttyS3");
    ASSERT_GE(slave_port, 0);
    ASSERT_GE(cable_in, 0);
    ASSERT_GE(cable_out, 0);
    // The pause libmodbus would make; half of it is a generous bound for a
    // busy machine, and far above what serving a port takes.
    modbus_t *ctx = modbus_new_rtu("/dev/null", 115200, 'N', 8, 1);
    ASSERT_NE(ctx, nullptr);
    uint32_t sec = 0, usec = 0;
    modbus_get_response_timeout(ctx, &sec, &usec);
    modbus_free(ctx);
    const auto stall = std::chrono::seconds(sec) + std::chrono::microseconds(usec);
    // Keeps the bound meaningful: at 100 ms or more, half of it is at least 50 ms, well above
    // ordinary scheduling delays.
    ASSERT_GE(stall, std::chrono::milliseconds(100));
    const auto bound = stall / 2;

    // The counts lie just outside the protocol's limits: 125 registers or 2000 bits for a read,
    // 123 registers or 1968 coils for a write. In the short ones the byte count contradicts the
    // quantity: nine coils need two bytes but one is declared, and two registers need four but two
    // are declared.
    struct Case {
        const char *name;
        Bytes request; // without CRC
    } cases[] = {
        {"fc 3, count 0", {1, 3, 0, 0, 0, 0}},
        {"fc 3, count 126", {1, 3, 0, 0, 0, 126}},
        {"fc 4, count 0", {1, 4, 0, 0, 0, 0}},
        {"fc 1, count 2001", {1, 1, 0, 0, 0x07, 0xD1}},
        {"fc 2, count 0", {1, 2, 0, 0, 0, 0}},
        {"fc 15, byte count short", {1, 15, 0, 0, 0, 9, 1, 0xFF}},
        {"fc 15, count 1969", {1, 15, 0, 0, 0x07, 0xB1, 0}},
        {"fc 16, byte count short", {1, 16, 0, 0, 0, 2, 2, 0, 1}},
        {"fc 16, count 124", {1, 16, 0, 0, 0, 124, 0}},
        {"broadcast, fc 15, byte count short", {0, 15, 0, 0, 0, 9, 1, 0xFF}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes request = with_crc(c.request);
        const bool broadcast = c.request[0] == 0;
        const auto start = std::chrono::steady_clock::now();
        ASSERT_EQ(write(slave_port, request.data(), request.size()),
                  static_cast<ssize_t>(request.size()));
        // Written after the refused request, so a server thread held up by that request would
        // deliver this byte late.
        ASSERT_EQ(write(cable_in, "x", 1), 1);
        // The wait is far longer than the bound, so a stall shows up as a measured time and not
        // just as a missing byte.
        EXPECT_EQ(read_bytes(cable_out, 1, 2000), Bytes{'x'});
        const auto other_port = std::chrono::steady_clock::now() - start;
        EXPECT_LT(other_port, bound) << "the cable's byte took "
                                     << std::chrono::duration<double>(other_port).count() << " s";
        if (broadcast) {
            EXPECT_EQ(read_bytes(slave_port, 1, 50), Bytes{});
        } else {
            // Five bytes make up the whole exception frame: address, function, code and two CRC
            // bytes.
            EXPECT_EQ(read_bytes(slave_port, 5, 2000),
                      with_crc({1, static_cast<uint8_t>(c.request[1] | 0x80), 3}));
            const auto answer = std::chrono::steady_clock::now() - start;
            EXPECT_LT(answer, bound)
                << "the exception took " << std::chrono::duration<double>(answer).count() << " s";
        }
    }
    // Nothing was written, and the slave still answers.
    EXPECT_EQ(device->get(ModbusTable::Coils, 0), 0);
    const Bytes read = with_crc({1, 3, 0, 0, 0, 1});
    ASSERT_EQ(write(slave_port, read.data(), read.size()), static_cast<ssize_t>(read.size()));
    // The zero also shows that the short function 16 request, whose data was 0, 1, left register 0
    // alone.
    EXPECT_EQ(read_bytes(slave_port, 7, 2000), with_crc({1, 3, 2, 0, 0}));
    for (int fd : {slave_port, cable_in, cable_out})
        close(fd);
    ports.stop();
}

TEST(SlaveWithoutProgram, WaitsForThePortToOpen) {
    sim::Testbed testbed;
    sim::SerialPorts ports{testbed};
    auto device = std::make_shared<ModbusSlave>(3);
    ModbusSlave &slave = *device;
    ports.add_port("/dev/ttyS1");
    ports.attach("/dev/ttyS1", device);
    ports.start();
    // Nobody holds the port: the slave idles, then serves the first opener.
    usleep(20000);
    const int port = open("/dev/ttyS1", O_RDWR | O_NOCTTY);
    ASSERT_GE(port, 0);
    termios t{};
    tcgetattr(port, &t);
    cfmakeraw(&t);
    tcsetattr(port, TCSANOW, &t);
    const Bytes req = with_crc({3, 4, 0, 0, 0, 1});
    ASSERT_EQ(write(port, req.data(), req.size()), static_cast<ssize_t>(req.size()));
    // Waits for the request to appear in the log instead of reading the reply, and makes sure
    // log()[0] exists.
    ASSERT_TRUE(slave.wait_for_log(1, 1000));
    EXPECT_EQ(slave.log()[0], req);
    close(port);
    ports.stop();
}

} // namespace
} // namespace ostrum::test
