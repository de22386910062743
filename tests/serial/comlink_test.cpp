// SPDX-License-Identifier: MIT
// The COM-port interface: the COM number mapping, the argument checks and
// codes of every call, ports that are not open, and the ASCII and binary
// exchanges against peers that answer at once, late, split up or not at all.
#include "serial_fixture.h"

#include "comlink_internal.h"
#include "serial/serial_rmx.h"

#include <ostrum/comlink.h>

#include <cstring>

namespace ostrum::test {
namespace {

using sim::PortOutput;

class ComPorts : public SerialTest {
  protected:
    // COM4 is "/dev/ttyS2".
    static constexpr uint8_t kCom = 4;
    static constexpr const char *kPath = "/dev/ttyS2";

    int open_line(uint8_t com = kCom) {
        const std::string path = sim::SerialPorts::com_path(com);
        const int master = line(path);
        EXPECT_EQ(Open_Com(com, 9600, 8, 0, 0), COM_OK);
        return master;
    }
    void open_with_peer(std::vector<PortOutput> answer) {
        ports.add_port(kPath);
        peer_ = peer(kPath, std::move(answer));
        ASSERT_EQ(Open_Com(kCom, 9600, 8, 0, 0), COM_OK);
    }
    std::shared_ptr<ScriptedPeer> peer_;
};

TEST_F(ComPorts, NumbersMapToTheirDevices) {
    const struct {
        uint8_t com;
        const char *path;
    } cases[] = {{1, "/dev/ttySA2"},
                 {2, "/dev/ttyS0"},
                 {4, "/dev/ttyS2"},
                 {11, "/dev/ttyS9"},
                 {50, "/dev/ttyS48"}};
    for (const auto &c : cases) {
        const int master = line(c.path);
        ASSERT_EQ(Open_Com(c.com, 9600, 8, 0, 0), COM_OK) << int(c.com);
        const uint8_t byte = c.com;
        EXPECT_EQ(Send_Binary(c.com, &byte, 1), 1);
        EXPECT_EQ(drain(master), std::string(1, char(c.com))) << c.path;
        EXPECT_EQ(Close_Com(c.com), COM_OK);
    }
}

TEST_F(ComPorts, OpenChecksItsArgumentsInOrder) {
    line(kPath);
    const struct {
        uint8_t com;
        uint32_t baud;
        uint8_t bits, parity, stop;
        com_status expected;
    } cases[] = {
        {0, 9600, 8, 0, 0, COM_BAD_PORT},  {51, 9600, 8, 0, 0, COM_BAD_PORT},
        {0, 1800, 9, 3, 1, COM_BAD_PORT},  {kCom, 1800, 8, 0, 0, COM_BAD_BAUD},
        {kCom, 0, 9, 0, 0, COM_BAD_BAUD},  {kCom, 9600, 9, 0, 0, COM_FAILED},
        {kCom, 9600, 4, 0, 0, COM_FAILED}, {kCom, 9600, 8, 3, 0, COM_FAILED},
        {kCom, 9600, 8, 0, 1, COM_FAILED}, {kCom, 9600, 8, 0, 3, COM_FAILED},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(Open_Com(c.com, c.baud, c.bits, c.parity, c.stop), c.expected)
            << int(c.com) << " " << c.baud << " " << int(c.bits) << " " << int(c.parity) << " "
            << int(c.stop);
    }
    for (int n = 0; n < COM_PORTS; ++n)
        EXPECT_EQ(serial::_fd[n], 0);
}

TEST_F(ComPorts, OpenSetsTheLineAndRawMode) {
    const struct {
        uint32_t baud;
        speed_t code;
    } speeds[] = {{1200, B1200},   {2400, B2400},   {4800, B4800},   {9600, B9600},
                  {19200, B19200}, {38400, B38400}, {57600, B57600}, {115200, B115200}};
    const int master = line(kPath);
    for (const auto &s : speeds) {
        ASSERT_EQ(Open_Com(kCom, s.baud, 8, 0, 0), COM_OK);
        const struct termios t = settings(serial::_fd[kCom - 1]);
        EXPECT_EQ(cfgetospeed(&t), s.code) << s.baud;
        EXPECT_EQ(cfgetispeed(&t), s.code) << s.baud;
        EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ISIG), 0u);
        EXPECT_EQ(t.c_cc[VMIN], 1);
    }
    // Opening an open port again reaches the same descriptor.
    const int fd = serial::_fd[kCom - 1];
    EXPECT_EQ(Open_Com(kCom, 9600, 7, 2, 2), COM_OK);
    EXPECT_EQ(serial::_fd[kCom - 1], fd);
    EXPECT_EQ(Close_Com(kCom), COM_OK);
    EXPECT_EQ(descriptors_on(master), 0);
}

TEST_F(ComPorts, DeviceThatFailsToOpenLeavesTheEntry) {
    ports.block_port("/dev/ttyS7");
    EXPECT_EQ(Open_Com(9, 9600, 8, 0, 0), COM_BAD_PORT);
    EXPECT_EQ(serial::_fd[8], 0);
}

TEST_F(ComPorts, CloseClearsTheEntryOnce) {
    const int master = open_line();
    EXPECT_EQ(Close_Com(kCom), COM_OK);
    EXPECT_EQ(serial::_fd[kCom - 1], 0);
    EXPECT_EQ(descriptors_on(master), 0);
    EXPECT_EQ(Close_Com(kCom), COM_BAD_PORT);
    EXPECT_EQ(Close_Com(0), COM_BAD_PORT);
    EXPECT_EQ(Close_Com(51), COM_BAD_PORT);
}

TEST_F(ComPorts, BadNumbersGiveTwoEverywhere) {
    char reply[COM_REPLY_SIZE + 1];
    uint8_t buf[8] = {};
    uint16_t elapsed = 0xBEEF;
    for (uint8_t com : {0, 51, 255}) {
        EXPECT_EQ(Send_Cmd(com, "$01M", 0), 2);
        EXPECT_EQ(Receive_Cmd(com, reply, 1, 0), COM_BAD_PORT);
        EXPECT_EQ(Send_Receive_Cmd(com, "$01M", reply, 1, 0, &elapsed), COM_BAD_PORT);
        EXPECT_EQ(Send_Binary(com, buf, 1), 2);
        EXPECT_EQ(Receive_Binary(com, buf, 1, 4), COM_BAD_PORT);
        EXPECT_EQ(Send_Receive(com, buf, 1, buf, 4, 10, &elapsed), 2);
        EXPECT_EQ(elapsed, 0xBEEF);
    }
}

TEST_F(ComPorts, PortThatIsNotOpenNeverReachesDescriptorZero) {
    // Descriptor 0 is a port here: a call that used it would change its
    // settings, read its input or write to its line.
    const int master = line("/dev/ttyS3");
    const int saved_stdin = dup(0);
    const int port = open("/dev/ttyS3", O_RDWR | O_NOCTTY);
    ASSERT_GE(port, 0);
    dup2(port, 0);
    close(port);
    struct termios quiet = settings(0);
    quiet.c_lflag &= ~(ICANON | ECHO);
    quiet.c_cc[VMIN] = 1;
    quiet.c_cc[VTIME] = 0;
    tcsetattr(0, TCSANOW, &quiet);
    const struct termios before = settings(0);
    put(master, "input");
    wait_input("/dev/ttyS3");

    char reply[COM_REPLY_SIZE + 1];
    uint8_t buf[8] = {'r', 'e', 'q'};
    uint16_t elapsed = 0xBEEF;
    EXPECT_EQ(Send_Cmd(kCom, "$01M", 0), 2);
    EXPECT_EQ(Send_Cmd(kCom, "$01M", 1), 2);
    EXPECT_EQ(Receive_Cmd(kCom, reply, 1, 0), COM_BAD_PORT);
    EXPECT_EQ(Receive_Cmd(kCom, reply, 1, 1), COM_BAD_PORT);
    EXPECT_EQ(Send_Receive_Cmd(kCom, "$01M", reply, 1, 1, &elapsed), COM_BAD_PORT);
    EXPECT_EQ(Send_Binary(kCom, buf, 3), COM_WRITE_FAILED);
    EXPECT_EQ(Receive_Binary(kCom, buf, 1, 4), COM_BAD_PORT);
    EXPECT_EQ(Send_Receive(kCom, buf, 3, buf, 4, 10, &elapsed), COM_WRITE_FAILED);
    EXPECT_EQ(elapsed, 0xBEEF); // nothing was transferred
    EXPECT_EQ(Close_Com(kCom), COM_BAD_PORT);

    EXPECT_TRUE(is_open(0));
    EXPECT_EQ(settings_diff(settings(0), before), "");
    EXPECT_EQ(drain(master, 10), "");
    char in[8];
    EXPECT_EQ(read(0, in, sizeof in), 5);
    dup2(saved_stdin, 0);
    close(saved_stdin);
}

TEST_F(ComPorts, SendCmdFramesAndLimits) {
    const int master = open_line();
    const std::string c123(123, 'A'), c124(124, 'A'), c250(250, 'B'), c251(251, 'B');
    const struct {
        std::string command;
        int checksum;
        uint16_t result;
        std::string sent;
    } cases[] = {
        {"$01M", 0, 0, "$01M\r"},         {"$01M", 1, 0, "$01MD2\r"},
        {"$01M\rjunk", 1, 0, "$01MD2\r"}, {"$01M\nX", 0, 0, "$01M\r"},
        {c250, 0, 0, c250 + "\r"},        {c251, 0, COM_FAILED, ""},
        {c123, 1, 0, c123 + "3B\r"}, // 123 x 0x41 = 0x1F3B
        {c124, 1, COM_WRITE_FAILED, ""},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(Send_Cmd(kCom, c.command.c_str(), c.checksum), c.result)
            << c.command.size() << " " << c.checksum;
        EXPECT_EQ(drain(master, c.sent.empty() ? 10 : 50), c.sent) << c.command.size();
    }
}

TEST_F(ComPorts, ReceiveCmdDiscardsEarlierInputAndTimesOut) {
    const int master = open_line();
    char reply[COM_REPLY_SIZE + 1];
    // A reply that came before the call is gone.
    put(master, "!014050\r");
    wait_input(sim::SerialPorts::com_path(kCom));
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(Receive_Cmd(kCom, reply, 1, 0), COM_TIMEOUT);
    EXPECT_GE(std::chrono::steady_clock::now() - t0, 90ms);
    EXPECT_EQ(settings(serial::_fd[kCom - 1]).c_cc[VTIME], 1);
    // A time-out of 256 acts as 0: the read returns at once, with no read
    // timer (a time to wait for that a loaded machine cannot blur).
    EXPECT_EQ(Receive_Cmd(kCom, reply, 256, 0), COM_TIMEOUT);
    EXPECT_EQ(settings(serial::_fd[kCom - 1]).c_cc[VTIME], 0);
    EXPECT_EQ(settings(serial::_fd[kCom - 1]).c_cc[VMIN], 0);
}

TEST_F(ComPorts, ReceiveCmdReadsWhatArrives) {
    const int master = open_line();
    const struct {
        const char *name;
        int checksum;
        std::string arrives;
        com_status status;
        std::string reply;
        std::string printed;
    } cases[] = {
        {"plain, one read", 0, "!014050\r", COM_OK, "!014050\r", ""},
        {"checksummed line", 1, "!0140504B\rrest", COM_OK, "!0140504B\r", "rmx_readt_cs_r=10 \n"},
        {"wrong checksum", 1, "!0140504C\r", COM_FAILED, "!0140504C\r", ""},
        {"line cut short", 1, "!0140", COM_TIMEOUT, "!0140", ""},
    };
    for (const auto &c : cases) {
        char reply[COM_REPLY_SIZE + 1];
        memset(reply, 'x', sizeof reply);
        put_after_flush(master, c.arrives);
        testing::internal::CaptureStdout();
        EXPECT_EQ(Receive_Cmd(kCom, reply, 2, c.checksum), c.status) << c.name;
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.printed) << c.name;
        EXPECT_EQ(std::string(reply), c.reply) << c.name;
        for (auto &w : writers)
            w.join();
        writers.clear();
    }
}

TEST_F(ComPorts, SendReceiveCmdAgainstAPeer) {
    const struct {
        const char *name;
        int checksum;
        std::vector<PortOutput> answer;
        com_status status;
        std::string sent;
        std::string reply;
        std::string printed;
    } cases[] = {
        {"plain", 0, {{0ms, "!014050\r"}}, COM_OK, "$01M\r", "!014050", ""},
        {"checksummed",
         1,
         {{0ms, "!0140504B\r"}},
         COM_OK,
         "$01MD2\r",
         "!0140504B",
         "strlen(cmd) =5, cmd =$01M\r \nSend_Receive_Cmd_r=10 \n"},
        {"split up", 0, {{0ms, "!01"}, {30ms, "4050\r"}}, COM_OK, "$01M\r", "!014050", ""},
        {"wrong checksum",
         1,
         {{0ms, "!01405000\r"}},
         COM_FAILED,
         "$01MD2\r",
         "!01405000",
         "strlen(cmd) =5, cmd =$01M\r \nSend_Receive_Cmd_r=-1 \n"},
        {"silent", 0, {}, COM_TIMEOUT, "$01M\r", "", ""},
        {"cut short", 0, {{0ms, "!01"}}, COM_TIMEOUT, "$01M\r", "!01", ""},
    };
    open_with_peer({});
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        peer_->answer_with(c.answer);
        char reply[COM_REPLY_SIZE + 1];
        memset(reply, 'x', sizeof reply);
        uint16_t elapsed = 0;
        testing::internal::CaptureStdout();
        EXPECT_EQ(Send_Receive_Cmd(kCom, "$01M", reply, 1, c.checksum, &elapsed), c.status);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.printed);
        EXPECT_EQ(std::string(reply), c.reply);
        EXPECT_EQ(peer_->received(), c.sent);
    }
}

TEST_F(ComPorts, SendReceiveCmdLengthLimits) {
    open_with_peer({});
    const std::string c123(123, 'A'), c124(124, 'A'), c251(251, 'A');
    char reply[COM_REPLY_SIZE + 1];
    uint16_t elapsed = 0;
    // With checksum the CR counts against the checksummed frame's 124.
    testing::internal::CaptureStdout();
    EXPECT_EQ(Send_Receive_Cmd(kCom, c124.c_str(), reply, 1, 1, &elapsed), COM_FAILED);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Send_Receive_Cmd_r=-1 \n");
    testing::internal::CaptureStdout();
    EXPECT_EQ(Send_Receive_Cmd(kCom, c123.c_str(), reply, 1, 1, &elapsed), COM_TIMEOUT);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "strlen(cmd) =124, cmd =" + c123 + "\r \nSend_Receive_Cmd_r=0 \n");
    EXPECT_EQ(peer_->received_within(1s), c123 + "3B\r");
    peer_->answer_with({});
    EXPECT_EQ(Send_Receive_Cmd(kCom, c251.c_str(), reply, 1, 0, &elapsed), COM_FAILED);
    EXPECT_EQ(Send_Receive_Cmd(kCom, c251.c_str() + 1, reply, 1, 0, &elapsed), COM_TIMEOUT);
    EXPECT_EQ(peer_->received_within(1s), std::string(250, 'A') + "\r");
}

TEST_F(ComPorts, BinaryCalls) {
    const int master = open_line();
    const uint8_t data[] = {0x01, 0x00, 0xFF, 0x0D};
    EXPECT_EQ(Send_Binary(kCom, data, 4), 4);
    EXPECT_EQ(drain(master), std::string("\x01\x00\xFF\x0D", 4));
    EXPECT_EQ(Send_Binary(kCom, data, 0), 0);
    EXPECT_EQ(Send_Binary(kCom, data, -1), COM_WRITE_FAILED);
    uint8_t buf[9];
    memset(buf, 0xEE, sizeof buf);
    put_after_flush(master, std::string("\x10\x20\x00\x30\x40\x50", 6));
    EXPECT_EQ(Receive_Binary(kCom, buf, 2, 4), COM_OK);
    // One read of at most four bytes, a NUL after them, nothing beyond.
    EXPECT_EQ(std::string(reinterpret_cast<char *>(buf), 6),
              std::string("\x10\x20\x00\x30\x00\xEE", 6));
    EXPECT_EQ(Receive_Binary(kCom, buf, 1, 4), COM_TIMEOUT); // the rest was discarded
}

// The rmx module model of the emulator on COM2, through the ASCII calls.
class RmxModuleOnCom : public SerialTest {
  protected:
    static constexpr uint8_t kCom2 = 2;
    std::shared_ptr<sim::RmxModule> module;
    void place(sim::RmxConfig config) {
        ports.add_port("/dev/ttyS0");
        module = std::make_shared<sim::RmxModule>(config);
        ports.attach("/dev/ttyS0", module);
        ports.start();
        ASSERT_EQ(Open_Com(kCom2, 9600, 8, 0, 0), COM_OK);
    }
    struct Exchange {
        com_status status;
        std::string reply;
        uint16_t elapsed;
        int64_t wall_us; // measured around the call
    };
    Exchange exchange(const char *command, int checksum, uint16_t timeout = 2) {
        Exchange e{};
        char reply[COM_REPLY_SIZE + 1];
        testing::internal::CaptureStdout();
        const auto t0 = std::chrono::steady_clock::now();
        e.status = Send_Receive_Cmd(kCom2, command, reply, timeout, checksum, &e.elapsed);
        e.wall_us = std::chrono::duration_cast<std::chrono::microseconds>(
                        std::chrono::steady_clock::now() - t0)
                        .count();
        testing::internal::GetCapturedStdout();
        e.reply = reply;
        return e;
    }
};

TEST_F(RmxModuleOnCom, AnswersItsCommands) {
    for (bool checksum : {false, true}) {
        SCOPED_TRACE(checksum ? "with checksum" : "without checksum");
        const struct {
            const char *command;
            com_status status;
            std::string reply;
        } cases[] = {
            {"$01M", COM_OK, "!014050"},
            {"$01F", COM_OK, "!01A1.06"},
            {"$012", COM_OK, checksum ? "!01400640" : "!01400600"},
            {"#01005A", COM_OK, ">"},
            {"$016", COM_OK, "!5A0000"},
            {"$01X", COM_OK, "?01"},
            {"$02M", COM_TIMEOUT, ""}, // another module's address
        };
        ports.stop();
        if (!module) {
            place({.checksum = checksum});
        } else {
            // The same port, another module.
            module = std::make_shared<sim::RmxModule>(sim::RmxConfig{.checksum = checksum});
            ports.attach("/dev/ttyS0", module);
            ports.start();
        }
        for (const auto &c : cases) {
            const Exchange e = exchange(c.command, checksum);
            EXPECT_EQ(e.status, c.status) << c.command;
            const std::string want = c.reply.empty() || !checksum
                                         ? c.reply
                                         : c.reply + sim::RmxModule::checksum_of(c.reply);
            EXPECT_EQ(e.reply, want) << c.command;
        }
    }
}

TEST_F(RmxModuleOnCom, IgnoresCommandsWithAWrongChecksum) {
    place({.checksum = true});
    // Sent without checksum, "$01M" reads as "$0" with the digits "1M".
    EXPECT_EQ(exchange("$01M", 0, 1).status, COM_TIMEOUT);
    EXPECT_EQ(exchange("$01MD3", 0, 1).status, COM_TIMEOUT);
    EXPECT_EQ(exchange("$01MD2", 0, 1).reply, "!0140504B");
    EXPECT_EQ(module->commands(), (std::vector<std::string>{"$01M", "$01MD3", "$01MD2"}));
}

TEST_F(RmxModuleOnCom, ScriptedFaults) {
    using Kind = sim::RmxFault::Kind;
    const struct {
        const char *name;
        sim::RmxFault fault;
        bool checksum;
        com_status status;
        std::string reply;
        int min_us; // the time the exchange takes at least
    } cases[] = {
        {"silent", {Kind::Silent}, false, COM_TIMEOUT, "", 100000},
        {"late", {Kind::Delay, 50}, false, COM_OK, "!014050", 50000},
        {"wrong checksum", {Kind::BadChecksum}, true, COM_FAILED, "!0140504C", 0},
        {"cut short", {Kind::Cut, 3}, false, COM_TIMEOUT, "!01", 100000},
        {"cut before the checksum", {Kind::Cut, 7}, true, COM_TIMEOUT, "!014050", 100000},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ports.stop();
        module = std::make_shared<sim::RmxModule>(sim::RmxConfig{.checksum = c.checksum});
        module->add_fault(c.fault);
        if (!ports.has_port("/dev/ttyS0")) {
            ports.add_port("/dev/ttyS0");
            ASSERT_EQ(Open_Com(kCom2, 9600, 8, 0, 0), COM_OK);
        }
        ports.attach("/dev/ttyS0", module);
        ports.start();
        const Exchange e = exchange("$01M", c.checksum, 1);
        EXPECT_EQ(e.status, c.status);
        EXPECT_EQ(e.reply, c.reply);
        // Microseconds, low 16 bits, which wrap every 65.536 ms: the low bits
        // of a time of at least min_us and at most what the test measured
        // around the call (1 ms more for the two clocks' rates).
        bool fits = false;
        for (int64_t us = e.elapsed; us <= e.wall_us + 1000; us += 65536)
            fits = fits || us >= c.min_us;
        EXPECT_TRUE(fits) << e.elapsed << " for at least " << c.min_us << " us of " << e.wall_us;
    }
}

// A fault scoped to one command and counted: the second "$AAF" alone goes
// unanswered.
TEST_F(RmxModuleOnCom, FaultForOneCommandOnce) {
    place({});
    module->add_fault({sim::RmxFault::Kind::Silent}, {sim::kAnyField, sim::rmxcmd::kFirmware},
                      {1, 1});
    EXPECT_EQ(exchange("$01F", 0, 1).reply, "!01A1.06");
    EXPECT_EQ(exchange("$01M", 0, 1).reply, "!014050");
    EXPECT_EQ(exchange("$01F", 0, 1).status, COM_TIMEOUT);
    EXPECT_EQ(exchange("$01F", 0, 1).reply, "!01A1.06");
}

} // namespace
} // namespace ostrum::test
