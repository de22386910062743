// SPDX-License-Identifier: MIT
// The emulator's serial ports: a cable carries bytes both ways, a port left
// out cannot be opened, and a wired port is not served.
#include "serial_fixture.h"

#include <ostrum/sio.h>

#include <algorithm>
#include <fcntl.h>
#include <poll.h>

namespace ostrum::test {
namespace {

// ttyS2 wired to ttyS3, served, both ends opened by the test.
class Cable : public SerialTest {
  protected:
    int a = -1, b = -1;
    void SetUp() override {
        ports.add_port("/dev/ttyS2");
        ports.add_port("/dev/ttyS3");
        ports.wire("/dev/ttyS2", "/dev/ttyS3");
        ports.start();
        a = sio_open("/dev/ttyS2", B9600, CS8, 0, 0);
        b = sio_open("/dev/ttyS3", B9600, CS8, 0, 0);
        ASSERT_GT(a, 0);
        ASSERT_GT(b, 0);
    }
};

TEST_F(Cable, CarriesBytesBothWays) {
    char buf[16] = {};
    ASSERT_EQ(write(a, "there", 5), 5);
    ASSERT_EQ(read(b, buf, sizeof buf), 5);
    EXPECT_EQ(std::string(buf, 5), "there");
    ASSERT_EQ(write(b, "back\r\n", 6), 6);
    ssize_t got = 0;
    while (got < 6) {
        const ssize_t n = read(a, buf + got, sizeof buf - static_cast<size_t>(got));
        ASSERT_GT(n, 0);
        got += n;
    }
    EXPECT_EQ(std::string(buf, 6), "back\r\n");
    EXPECT_EQ(ports.written("/dev/ttyS2"), "there");
    EXPECT_EQ(ports.written("/dev/ttyS3"), "back\r\n");
    sio_close(a);
    sio_close(b);
}

// A cable whose far end nobody reads holds back the writer, as a real line
// would: the emulator keeps a bounded amount, and nothing is lost once the
// far end reads.
TEST_F(Cable, NobodyReadingHoldsBackTheWriter) {
    fcntl(a, F_SETFL, fcntl(a, F_GETFL) | O_NONBLOCK);
    const auto byte_at = [](size_t i) { return static_cast<char>('a' + i % 23); };
    constexpr size_t kLimit = 16 * 1024 * 1024; // far beyond any line's buffers
    size_t sent = 0;
    for (;;) {
        struct pollfd pfd = {a, POLLOUT, 0};
        if (poll(&pfd, 1, 300) <= 0 || sent >= kLimit)
            break; // held back
        char chunk[1024];
        for (size_t i = 0; i < sizeof chunk; ++i)
            chunk[i] = byte_at(sent + i);
        const ssize_t n = write(a, chunk, sizeof chunk);
        if (n > 0)
            sent += static_cast<size_t>(n);
    }
    EXPECT_LT(sent, 1024u * 1024u);
    EXPECT_LE(ports.held("/dev/ttyS3"), sim::SerialPorts::kLineHeld);
    // Everything sent arrives, in order.
    size_t got = 0;
    bool intact = true;
    while (got < sent) {
        struct pollfd pfd = {b, POLLIN, 0};
        ASSERT_GT(poll(&pfd, 1, 5000), 0) << got << " of " << sent << " bytes arrived";
        char buf[4096];
        const ssize_t n = read(b, buf, sizeof buf);
        ASSERT_GT(n, 0);
        for (ssize_t i = 0; i < n; ++i)
            intact = intact && buf[i] == byte_at(got + static_cast<size_t>(i));
        got += static_cast<size_t>(n);
    }
    EXPECT_TRUE(intact);
    EXPECT_EQ(ports.written("/dev/ttyS2").size(), std::min(sent, sim::SerialPorts::kWrittenKept));
    sio_close(a);
    sio_close(b);
}

TEST_F(SerialTest, APortHasOneRole) {
    for (const char *p : {"/dev/ttyS2", "/dev/ttyS3", "/dev/ttyS4", "/dev/ttyS5"})
        ports.add_port(p);
    ports.wire("/dev/ttyS2", "/dev/ttyS3");
    auto device = std::make_shared<ScriptedPeer>(std::vector<sim::PortOutput>{});
    EXPECT_THROW(ports.attach("/dev/ttyS3", device), std::runtime_error);
    EXPECT_THROW(ports.claim("/dev/ttyS2"), std::runtime_error);
    EXPECT_THROW(ports.wire("/dev/ttyS3", "/dev/ttyS4"), std::runtime_error);
    EXPECT_THROW(ports.wire("/dev/ttyS4", "/dev/ttyS4"), std::runtime_error);
    ports.attach("/dev/ttyS4", device);
    EXPECT_THROW(ports.wire("/dev/ttyS4", "/dev/ttyS5"), std::runtime_error);
    // The far end may change: the test itself takes the line, then a device.
    EXPECT_GE(ports.claim("/dev/ttyS4"), 0);
    EXPECT_THROW(ports.wire("/dev/ttyS5", "/dev/ttyS4"), std::runtime_error);
    ports.attach("/dev/ttyS4", device);
}

TEST_F(SerialTest, ComNumbersAndNames) {
    EXPECT_EQ(sim::SerialPorts::com_path(1), "/dev/ttySA2");
    EXPECT_EQ(sim::SerialPorts::com_path(2), "/dev/ttyS0");
    EXPECT_EQ(sim::SerialPorts::com_path(50), "/dev/ttyS48");
    EXPECT_EQ(sim::SerialPorts::com_path(0), "");
    EXPECT_EQ(sim::SerialPorts::com_path(51), "");
    EXPECT_EQ(sim::SerialPorts::port_path("COM4"), "/dev/ttyS2");
    EXPECT_EQ(sim::SerialPorts::port_path("ttySA2"), "/dev/ttySA2");
    EXPECT_EQ(sim::SerialPorts::port_path("/dev/ttyS48"), "/dev/ttyS48");
    EXPECT_EQ(sim::SerialPorts::port_path("ttyS49"), "");
    EXPECT_EQ(sim::SerialPorts::port_path("COM"), "");
    EXPECT_EQ(sim::SerialPorts::port_path("COM051"), "");
    EXPECT_EQ(sim::SerialPorts::controller_ports().size(), 50u);
}

} // namespace
} // namespace ostrum::test
