// SPDX-License-Identifier: MIT
// The emulator's serial ports: a cable carries bytes both ways, a port left
// out cannot be opened, and a wired port is not served.
#include "serial_fixture.h"

#include <ostrum/sio.h>

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <thread>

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

// Writes n bytes of the stream without ever waiting long for room: a
// writer held back for seconds is a line that blocks. Returns what went out.
size_t write_stream(int fd, size_t n, char (*byte_at)(size_t)) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    size_t sent = 0;
    while (sent < n) {
        struct pollfd pfd = {fd, POLLOUT, 0};
        if (poll(&pfd, 1, 5000) <= 0)
            break;
        char chunk[1024];
        const size_t len = std::min(sizeof chunk, n - sent);
        for (size_t i = 0; i < len; ++i)
            chunk[i] = byte_at(sent + i);
        const ssize_t k = write(fd, chunk, len);
        if (k > 0)
            sent += static_cast<size_t>(k);
    }
    return sent;
}

// Everything that arrives on fd until `until` says it is enough or 5 s pass.
template <class Done> std::string read_until(int fd, Done until) {
    std::string got;
    const auto end = std::chrono::steady_clock::now() + 5s;
    while (!until(got) && std::chrono::steady_clock::now() < end) {
        struct pollfd pfd = {fd, POLLIN, 0};
        if (poll(&pfd, 1, 20) <= 0)
            continue;
        char buf[4096];
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n > 0)
            got.append(buf, static_cast<size_t>(n));
    }
    return got;
}

char stream_byte(size_t i) { return static_cast<char>('a' + i % 23); }

constexpr size_t kFlood = 4 * 1024 * 1024; // far beyond any line's buffers

// A cable whose far end nobody reads never holds back the writer: as on a
// line without flow control, the receiver keeps what its buffer takes and
// drops the rest, which is counted; the emulator's memory stays bounded.
TEST_F(Cable, NobodyReadingDropsWhatOverflowsTheFarEnd) {
    const size_t sent = write_stream(a, kFlood, stream_byte);
    ASSERT_EQ(sent, kFlood) << "the writer was held back";
    EXPECT_LE(ports.held("/dev/ttyS3"), sim::SerialPorts::kLineHeld);
    EXPECT_EQ(ports.written("/dev/ttyS2").size(), sim::SerialPorts::kWrittenKept);
    // Every byte sent either arrives or is counted as dropped.
    const std::string got = read_until(
        b, [&](const std::string &g) { return g.size() + ports.dropped("/dev/ttyS3") >= sent; });
    const uint64_t dropped = ports.dropped("/dev/ttyS3");
    EXPECT_EQ(got.size() + dropped, sent);
    EXPECT_GT(dropped, 0u);
    // What the line buffers is little: nearly everything was dropped.
    EXPECT_LT(got.size(), 256u * 1024u);
    // The receiver's buffer filled before anything was dropped.
    ASSERT_GE(got.size(), sim::SerialPorts::kLineHeld);
    std::string start(sim::SerialPorts::kLineHeld, '\0');
    for (size_t i = 0; i < start.size(); ++i)
        start[i] = stream_byte(i);
    EXPECT_EQ(got.substr(0, start.size()), start);
    EXPECT_EQ(ports.dropped("/dev/ttyS2"), 0u);
    // Once the far end reads, the line carries bytes again.
    ASSERT_EQ(write(a, "after", 5), 5);
    EXPECT_EQ(read_until(b, [](const std::string &g) { return g.size() >= 5; }), "after");
    EXPECT_EQ(ports.dropped("/dev/ttyS3"), dropped);
    sio_close(a);
    sio_close(b);
}

// A port with no role takes what the program writes, as a real port with
// nothing on its line sends it: the writer never waits.
TEST_F(SerialTest, APortWithNothingOnItsLineNeverHoldsBackTheWriter) {
    ports.add_port("/dev/ttyS8");
    ports.start();
    const int fd = sio_open("/dev/ttyS8", B9600, CS8, 0, 0);
    ASSERT_GT(fd, 0);
    EXPECT_EQ(write_stream(fd, kFlood, stream_byte), kFlood) << "the writer was held back";
    // The serving thread has taken the last bytes once they show.
    std::string tail(sim::SerialPorts::kWrittenKept, '\0');
    for (size_t i = 0; i < tail.size(); ++i)
        tail[i] = stream_byte(kFlood - tail.size() + i);
    const auto end = std::chrono::steady_clock::now() + 5s;
    while (ports.written("/dev/ttyS8") != tail && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(5ms);
    EXPECT_TRUE(ports.written("/dev/ttyS8") == tail) << "the last bytes written did not all arrive";
    EXPECT_EQ(ports.dropped("/dev/ttyS8"), 0u);
    sio_close(fd);
}

// A device that answers a program which never reads: its answers beyond the
// receiver's buffer are dropped and counted, not kept.
TEST_F(SerialTest, AnswersNobodyReadsAreDropped) {
    const std::string answer(1000, 'r');
    auto device = peer("/dev/ttyS6", {{0ms, answer}});
    const int fd = sio_open("/dev/ttyS6", B9600, CS8, 0, 0);
    ASSERT_GT(fd, 0);
    // One request at a time, each answered before the next.
    constexpr int kRequests = 300;
    for (int i = 0; i < kRequests; ++i) {
        ASSERT_EQ(write(fd, "q", 1), 1);
        const auto end = std::chrono::steady_clock::now() + 5s;
        while (device->received().size() < static_cast<size_t>(i + 1) &&
               std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(100us);
        ASSERT_EQ(device->received().size(), static_cast<size_t>(i + 1));
    }
    const size_t total = kRequests * answer.size();
    const std::string got = read_until(
        fd, [&](const std::string &g) { return g.size() + ports.dropped("/dev/ttyS6") >= total; });
    EXPECT_EQ(got.size() + ports.dropped("/dev/ttyS6"), total);
    EXPECT_GT(ports.dropped("/dev/ttyS6"), 0u);
    EXPECT_LE(ports.held("/dev/ttyS6"), sim::SerialPorts::kLineHeld);
    EXPECT_EQ(got, std::string(got.size(), 'r'));
    sio_close(fd);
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
