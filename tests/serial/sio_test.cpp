// SPDX-License-Identifier: MIT
// The port layer: the settings of sio_open and of every set call read back
// with tcgetattr, the open-port list with its re-open semantics, the failure
// paths and the settings restored at close.
#include "closed_stdin.h"
#include "link_seams.h"
#include "serial_fixture.h"

#include "sio_internal.h"

#include <ostrum/sio.h>

#include <cerrno>
#include <cstdlib>

namespace ostrum::test {
namespace {

using serial::sio_list;

constexpr const char *kPort = "/dev/ttyS2";

serial::sio_node *record_of(int fd) {
    for (auto *node = sio_list; node; node = node->next)
        if (node->fd == fd)
            return node;
    return nullptr;
}

// The port's settings: the device holds what a pty keeps of them, the
// layer's record all of them.
std::string port_settings_diff(int fd, const struct termios &want) {
    struct termios got {};
    if (tcgetattr(fd, &got) != 0)
        return "tcgetattr failed";
    std::string diff = settings_diff(got, as_pty_keeps(want));
    const auto *node = record_of(fd);
    if (!node)
        return diff + " no record";
    const std::string kept = settings_diff(*node->attr, want);
    return diff + (kept.empty() ? "" : " record:" + kept);
}

size_t records() {
    size_t n = 0;
    for (auto *node = sio_list; node; node = node->next)
        ++n;
    return n;
}

// Settings that a port may hold before a program opens it: every flag that
// the layer changes set the wrong way, and some that it must leave alone.
struct termios dirty_settings() {
    struct termios t {};
    t.c_iflag = ICRNL | INLCR | IXON | IXOFF | IGNPAR | BRKINT;
    t.c_oflag = OPOST | ONLCR | OCRNL | OLCUC | ONOCR | NL1 | CR2 | TAB1 | BS1 | VT1 | FF1;
    t.c_cflag = CS8 | CREAD | HUPCL | CRTSCTS | PARENB | PARODD | CSTOPB;
    t.c_lflag = ICANON | ECHO | ISIG | IEXTEN | ECHOE;
    for (int i = 0; i < NCCS; ++i)
        t.c_cc[i] = static_cast<cc_t>(0x40 + i);
    cfsetispeed(&t, B38400);
    cfsetospeed(&t, B38400);
    return t;
}

// The same, but with input that can be waited for: non-canonical, no echo,
// reads returning with the first byte.
struct termios quiet_dirty_settings() {
    struct termios t = dirty_settings();
    t.c_lflag &= ~(ICANON | ECHO);
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    return t;
}

// What sio_open must make of them, written out flag by flag.
struct termios opened_settings(const struct termios &before, speed_t speed, tcflag_t csize,
                               tcflag_t parity_flags, tcflag_t stop_flags) {
    struct termios t = before;
    t.c_iflag = IGNPAR | BRKINT;
    t.c_oflag = ONOCR;
    t.c_cflag = CREAD | HUPCL | CLOCAL | csize | parity_flags | stop_flags;
    t.c_lflag = IEXTEN | ECHOE;
    for (int c : {VINTR, VQUIT, VERASE, VKILL, VTIME, VSWTC, VSTART, VSTOP, VSUSP, VEOL, VREPRINT,
                  VDISCARD, VWERASE, VLNEXT, VEOL2})
        t.c_cc[c] = 0;
    t.c_cc[VEOF] = 4;
    t.c_cc[VMIN] = 1;
    cfsetispeed(&t, speed);
    cfsetospeed(&t, speed);
    return t;
}

class PortLayer : public SerialTest {
  protected:
    int master = -1;
    struct termios before {};
    void SetUp() override {
        master = line(kPort);
        // The device must keep what the test sets, or the test shows nothing.
        set_device_settings(kPort, dirty_settings());
        before = device_settings(kPort);
        ASSERT_EQ(settings_diff(before, as_pty_keeps(dirty_settings())), "");
    }
};

TEST_F(PortLayer, OpenSetsRawModeWithTheGivenLine) {
    const struct Case {
        speed_t speed;
        tcflag_t csize;
        int parity, stop;
        tcflag_t parity_flags, stop_flags;
    } cases[] = {
        {B9600, CS8, 0, 0, 0, 0},
        {B19200, CS7, 1, 2, PARENB | PARODD, CSTOPB},
        {B115200, CS5, 2, 0, PARENB, 0},
        {B1200, CS6, 0, 2, 0, CSTOPB},
    };
    for (const auto &c : cases) {
        set_device_settings(kPort, dirty_settings());
        const int fd = sio_open(kPort, c.speed, c.csize, c.parity, c.stop);
        ASSERT_GT(fd, 0);
        EXPECT_EQ(port_settings_diff(
                      fd, opened_settings(before, c.speed, c.csize, c.parity_flags, c.stop_flags)),
                  "")
            << "speed " << c.speed << " parity " << c.parity << " stop " << c.stop;
        EXPECT_EQ(sio_close(fd), 0);
    }
}

TEST_F(PortLayer, OpenDiscardsPendingInputAndReadsWaitForOneByte) {
    set_device_settings(kPort, quiet_dirty_settings());
    put(master, "stale");
    wait_input(kPort);
    const int fd = sio_open(kPort, B9600, CS8, 0, 0);
    ASSERT_GT(fd, 0);
    put(master, "a\r\n");
    char buf[8] = {};
    // VMIN 1, VTIME 0: the read returns with the first byte there; CR stays CR.
    ASSERT_EQ(read(fd, buf, 1), 1);
    EXPECT_EQ(buf[0], 'a');
    ASSERT_EQ(read(fd, buf, sizeof buf), 2);
    EXPECT_EQ(std::string(buf, 2), "\r\n");
    // Output goes out unchanged.
    ASSERT_EQ(write(fd, "x\n", 2), 2);
    EXPECT_EQ(drain(master), "x\n");
    sio_close(fd);
}

TEST_F(PortLayer, CloseRestoresTheSettingsFoundAtOpen) {
    const int fd = sio_open(kPort, B9600, CS8, 0, 0);
    ASSERT_GT(fd, 0);
    sio_set_timer(fd, 0, 5);
    EXPECT_EQ(sio_close(fd), 0);
    EXPECT_EQ(descriptors_on(master), 0);
    EXPECT_EQ(records(), 0u);
    EXPECT_EQ(settings_diff(device_settings(kPort), before), "");
}

TEST_F(PortLayer, ReopenSharesOneDescriptorAndRecord) {
    char first[] = "/dev/ttyS2";
    char second[] = "/dev/ttyS2";
    const int fd = sio_open(first, B9600, CS8, 0, 0);
    ASSERT_GT(fd, 0);
    const struct termios after_first = settings(fd);
    EXPECT_EQ(sio_open(second, B19200, CS7, 2, 2), fd);
    ASSERT_EQ(records(), 1u);
    EXPECT_EQ(sio_list->name, second); // the pointer of the last open is kept
    EXPECT_EQ(settings_diff(*sio_list->saved_attr, after_first), "");
    EXPECT_EQ(port_settings_diff(fd, opened_settings(before, B19200, CS7, PARENB, CSTOPB)), "");
    // One close closes it for both, restoring what the last open found.
    EXPECT_EQ(sio_close(fd), 0);
    EXPECT_EQ(descriptors_on(master), 0);
    EXPECT_EQ(records(), 0u);
    EXPECT_EQ(settings_diff(device_settings(kPort), after_first), "");
    // The next open opens the device anew.
    const int again = sio_open(kPort, B9600, CS8, 0, 0);
    EXPECT_GT(again, 0);
    EXPECT_EQ(records(), 1u);
    sio_close(again);
}

TEST_F(PortLayer, OtherSpellingsAreOtherPorts) {
    const int fd = sio_open("/dev/ttyS2", B9600, CS8, 0, 0);
    const int other = sio_open("/dev//ttyS2", B9600, CS8, 0, 0);
    ASSERT_GT(fd, 0);
    ASSERT_GT(other, 0);
    EXPECT_NE(fd, other);
    EXPECT_EQ(records(), 2u);
    sio_close(other);
    sio_close(fd);
}

TEST_F(PortLayer, RejectedArgumentsRestoreCloseAndForget) {
    const struct Case {
        const char *name;
        speed_t speed;
        int parity, stop;
        tcflag_t csize = CS8;
    } cases[] = {
        {"parity 3", B9600, 3, 0},
        {"parity -1", B9600, -1, 0},
        {"stop 1", B9600, 0, 1},
        {"stop 3", B9600, 0, 3},
        {"speed not a speed code", 12345, 0, 0},
        // Only CS5 to CS8: other bits would change other control flags.
        {"csize with a parity bit", B9600, 0, 0, CS8 | PARENB},
        {"csize not a size", B9600, 0, 0, 8},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(sio_open(kPort, c.speed, c.csize, c.parity, c.stop), 0) << c.name;
        EXPECT_EQ(records(), 0u) << c.name;
        EXPECT_EQ(settings_diff(device_settings(kPort), before), "") << c.name;
        EXPECT_EQ(descriptors_on(master), 0) << c.name << ": a descriptor was left open";
    }
}

TEST_F(PortLayer, RejectedReopenClosesThePortOfTheEarlierOpener) {
    const int fd = sio_open(kPort, B9600, CS8, 0, 0);
    ASSERT_GT(fd, 0);
    const struct termios opened = settings(fd);
    EXPECT_EQ(sio_open(kPort, B9600, CS8, 0, 1), 0);
    EXPECT_EQ(descriptors_on(master), 0);
    EXPECT_EQ(records(), 0u);
    // The settings found at the re-open were those of the first open.
    EXPECT_EQ(settings_diff(device_settings(kPort), opened), "");
}

TEST_F(PortLayer, MissingDeviceGivesZero) {
    ports.block_port("/dev/ttyS7");
    EXPECT_EQ(sio_open("/dev/ttyS7", B9600, CS8, 0, 0), 0);
    EXPECT_EQ(sio_open("/dev/ttyS_none", B9600, CS8, 0, 0), 0);
    EXPECT_EQ(records(), 0u);
}

// A port on descriptor 0 would read as failure: the port lands above 2.
TEST_F(PortLayer, PortNeverTakesAStandardDescriptor) {
    ClosedStdin closed;
    const int fd = sio_open(kPort, B9600, CS8, 0, 0);
    EXPECT_GT(fd, 2);
    EXPECT_TRUE(close_on_exec(fd));
    // No placeholder of the open is left behind on descriptor 0. (In this
    // process the emulator's own end of the connection may take 0, so an
    // open descriptor 0 is no failure in itself.)
    // One reading: 0 may be closed between two.
    const int flags = fcntl(0, F_GETFL);
    EXPECT_FALSE(flags != -1 && (flags & O_PATH) != 0);
    EXPECT_EQ(records(), 1u);
    EXPECT_EQ(sio_close(fd), 0);
}

int calls_left = 0;
void *failing_calloc(size_t n, size_t size) {
    return calls_left-- > 0 ? seam::system_calloc(n, size) : nullptr;
}

TEST_F(PortLayer, AllocationFailureReportsFailureAndLeavesNothing) {
    for (int succeed = 0; succeed < 3; ++succeed) {
        calls_left = succeed;
        seam::calloc_replacement = failing_calloc;
        EXPECT_EQ(sio_open(kPort, B9600, CS8, 0, 0), 0) << succeed;
        seam::calloc_replacement = nullptr;
        EXPECT_EQ(records(), 0u);
        EXPECT_EQ(descriptors_on(master), 0) << "a descriptor was left open";
        EXPECT_EQ(settings_diff(device_settings(kPort), before), "");
    }
}

class SetCalls : public PortLayer {
  protected:
    int fd = 0;
    struct termios opened {};
    void SetUp() override {
        PortLayer::SetUp();
        fd = sio_open(kPort, B9600, CS8, 0, 0);
        ASSERT_GT(fd, 0);
        opened = settings(fd);
    }
    void TearDown() override { sio_close(fd); }
};

TEST_F(SetCalls, EachChangesItsFieldsAndKeepsTheRest) {
    struct termios expected = opened;
    sio_set_canon(fd);
    expected.c_iflag |= ICRNL;
    expected.c_lflag |= ICANON;
    EXPECT_EQ(port_settings_diff(fd, expected), "") << "canon";
    sio_set_timer(fd, 7, 3);
    expected.c_cc[VMIN] = 7;
    expected.c_cc[VTIME] = 3;
    EXPECT_EQ(port_settings_diff(fd, expected), "") << "timer";
    sio_set_noncan(fd);
    expected.c_iflag &= ~ICRNL;
    expected.c_lflag &= ~ICANON;
    EXPECT_EQ(port_settings_diff(fd, expected), "") << "noncan keeps the timer";
    EXPECT_EQ(sio_set_baud(fd, B57600), 0);
    cfsetispeed(&expected, B57600);
    cfsetospeed(&expected, B57600);
    EXPECT_EQ(port_settings_diff(fd, expected), "") << "baud";
}

TEST_F(SetCalls, CanonMakesReadsLineBasedWithCrAsNl) {
    sio_set_canon(fd);
    put(master, "ab\rcd");
    char buf[16] = {};
    ASSERT_EQ(read(fd, buf, sizeof buf), 3);
    EXPECT_EQ(std::string(buf, 3), "ab\n");
    sio_set_noncan(fd);
    sio_set_timer(fd, 0, 0);
    put(master, "x\r");
    ASSERT_EQ(read(fd, buf, sizeof buf), 2);
    EXPECT_EQ(std::string(buf, 2), "x\r");
}

TEST_F(SetCalls, TimerZeroReadsReturnAtOnce) {
    sio_set_timer(fd, 0, 0);
    char c;
    EXPECT_EQ(read(fd, &c, 1), 0);
    // A tenth of a second of read timer, and nothing comes.
    sio_set_timer(fd, 0, 1);
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(read(fd, &c, 1), 0);
    EXPECT_GE(std::chrono::steady_clock::now() - t0, 90ms);
}

TEST_F(SetCalls, EverySetCallDiscardsPendingInput) {
    const struct {
        const char *name;
        void (*call)(int);
    } cases[] = {
        {"noncan", [](int f) { sio_set_noncan(f); }},
        {"canon", [](int f) { sio_set_canon(f); }},
        {"timer", [](int f) { sio_set_timer(f, 0, 0); }},
        {"baud", [](int f) { sio_set_baud(f, B9600); }},
    };
    for (const auto &c : cases) {
        sio_set_noncan(fd);
        sio_set_timer(fd, 0, 0);
        put(master, "pending\n");
        wait_input(kPort);
        c.call(fd);
        sio_set_noncan(fd);
        sio_set_timer(fd, 0, 0);
        char buf[16];
        EXPECT_EQ(read(fd, buf, sizeof buf), 0) << c.name;
        drain(master, 10);
    }
}

TEST_F(SetCalls, BaudWritesACarriageReturn) {
    drain(master, 10);
    EXPECT_EQ(sio_set_baud(fd, B4800), 0);
    EXPECT_EQ(drain(master), "\r");
}

TEST_F(SetCalls, RejectedBaudClosesAndForgetsWithoutRestoring) {
    EXPECT_EQ(sio_set_baud(fd, 12345), -1);
    EXPECT_EQ(descriptors_on(master), 0);
    EXPECT_EQ(records(), 0u);
    EXPECT_EQ(settings_diff(device_settings(kPort), opened), "");
    EXPECT_EQ(drain(master, 10), "");
    fd = 0;
}

TEST_F(PortLayer, DescriptorWithoutRecordIsLeftAlone) {
    // A descriptor of the port that the layer did not open.
    set_device_settings(kPort, quiet_dirty_settings());
    before = device_settings(kPort);
    const int foreign = open(kPort, O_RDWR | O_NOCTTY);
    ASSERT_GT(foreign, 0);
    put(master, "kept\n");
    wait_input(kPort);
    errno = 0;
    sio_set_noncan(foreign);
    EXPECT_EQ(errno, EBADF);
    sio_set_canon(foreign);
    sio_set_timer(foreign, 0, 0);
    EXPECT_EQ(sio_set_baud(foreign, B9600), -1);
    EXPECT_EQ(sio_close(foreign), -1);
    EXPECT_TRUE(is_open(foreign));
    EXPECT_EQ(records(), 0u);
    EXPECT_EQ(settings_diff(settings(foreign), before), "");
    EXPECT_EQ(drain(master, 10), "");
    // Nothing was flushed: the line is still there.
    char buf[16];
    EXPECT_EQ(read(foreign, buf, sizeof buf), 5);
    close(foreign);
}

} // namespace
} // namespace ostrum::test
