// SPDX-License-Identifier: MIT
// The rmx unit and the deadlines: framing and checksum tables, deadline
// arithmetic, and every exchange against a line that answers, answers late,
// too much, cut short or not at all.
#include "link_seams.h"
#include "serial_fixture.h"

#include "timer_internal.h"

#include <ostrum/rmx.h>
#include <ostrum/sio.h>
#include <ostrum/timer.h>

#include <atomic>
#include <cstring>

namespace ostrum::test {
namespace {

using sim::PortOutput;

// Checks the rmx calls from the inside out: first the helpers that frame a command, verify a
// reply's checksum and compute deadlines, then whole exchanges over an emulated port. For those
// the far end is either a descriptor the test claims, where it sees the raw bytes sent and places
// replies itself, or a scripted peer that answers requests with timed pieces. Besides return
// values, the tests pin down the exact buffer contents, the text printed and whether the elapsed
// time is written.
TEST(RmxFrame, CommandCharactersThenChecksumThenCr) {
    const std::string c124(124, 'A');
    // The checksum is the sum of the characters modulo 256, as two upper-case hex digits: 0x24 +
    // 0x30 + 0x31 + 0x4D = 0xD2 for "$01M". The command ends at the first CR or LF, and what
    // follows is neither sent nor summed. An empty command sums to 00.
    const struct {
        std::string command, with_cr, with_checksum;
    } cases[] = {
        {"$01M", "$01M\r", "$01MD2\r"},
        {"$01M\rmore", "$01M\r", "$01MD2\r"},
        {"$01M\nmore", "$01M\r", "$01MD2\r"},
        {"#011F", "#011F\r", "#011FFB\r"},
        {"", "\r", "00\r"},
        {c124, c124 + "\r", c124 + "7C\r"}, // 124 x 0x41 = 0x1F7C
    };
    for (const auto &c : cases) {
        char area[256];
        // Filled with a visible character, so the comparison holds only if the function writes its
        // own NUL.
        memset(area, 'x', sizeof area);
        EXPECT_EQ(_rmx_gum_cr(area, c.command.c_str()), area);
        EXPECT_EQ(std::string(area), c.with_cr);
        memset(area, 'x', sizeof area);
        EXPECT_EQ(_rmx_gum_chksum(area, c.command.c_str()), area);
        EXPECT_EQ(std::string(area), c.with_checksum);
    }
}

TEST(RmxChecksum, OfTheReplyBeforeItsEnd) {
    // The reply ends at CR, LF or NUL; the two characters before that are the checksum of
    // everything ahead of them. "!014050" sums to 0x14B, hence 4B. Lower-case digits are refused.
    // "00" passes because nothing precedes it and the sum is 0, while fewer than two characters
    // can never pass.
    const struct {
        const char *reply;
        int result;
    } cases[] = {
        {"$01MD2\r", 0},  {"$01MD2", 0},    {"$01MD2\nrest", 0}, {"!0140504B\rjunk", 0},
        {"$01Md2\r", -1}, {"$01MD3\r", -1}, {"$01M\r", -1},      {"00", 0},
        {"00\r", 0},      {"0\r", -1},      {"A", -1},           {"", -1},
        {"\r", -1},       {"\r00", -1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(_rmx_chksum(c.reply), c.result) << c.reply;
}

struct timeval tv(long sec, long usec) {
    struct timeval t {};
    t.tv_sec = sec;
    t.tv_usec = usec;
    return t;
}

TEST(Deadline, NormalisedMicroseconds) {
    // Microseconds must stay below a million, with whole seconds carried over: 800000 + 2500000 =
    // 3300000 gives 3 s and 300000. In the last case 4294967295 + 500000 exceeds 32 bits, so a sum
    // kept in uint32_t would wrap.
    const struct {
        struct timeval now;
        uint32_t us;
        struct timeval deadline;
    } cases[] = {
        {tv(10, 800000), 2500000, tv(13, 300000)},
        {tv(10, 800000), 0, tv(10, 800000)},
        {tv(0, 999999), 1, tv(1, 0)},
        {tv(5, 0), 999999, tv(5, 999999)},
        {tv(1, 500000), 4294967295u, tv(4296, 467295)},
    };
    for (const auto &c : cases) {
        const struct timeval d = serial::deadline_after(c.now, c.us);
        EXPECT_EQ(d.tv_sec, c.deadline.tv_sec) << c.us;
        EXPECT_EQ(d.tv_usec, c.deadline.tv_usec) << c.us;
    }
}

TEST(Deadline, ReachedFromThatMomentOn) {
    const struct timeval deadline = tv(13, 300000);
    // The deadline itself already counts as reached. Seconds decide before microseconds: 12.9 is
    // earlier than 13.3 although 900000 is more than 300000, and 14.0 is later although its
    // microseconds are 0.
    const struct {
        struct timeval now;
        int result;
    } cases[] = {{tv(13, 299999), 0}, {tv(13, 300000), -1}, {tv(13, 300001), -1},
                 {tv(12, 900000), 0}, {tv(14, 0), -1},      {tv(-1, 0), 0}};
    for (const auto &c : cases)
        EXPECT_EQ(serial::reached(c.now, deadline), c.result)
            << c.now.tv_sec << "." << c.now.tv_usec;
}

TEST(Deadline, OnTheTimeOfDay) {
    struct timeval now {};
    gettimeofday(&now, nullptr);
    // Read after gettimeofday, so it may not be smaller; the 100 ms allowed below covers a delay
    // between the two readings.
    const int64_t tod = _time_get_tod();
    EXPECT_LE(static_cast<int64_t>(now.tv_sec) * 1000000 + now.tv_usec, tod);
    EXPECT_LT(tod - (static_cast<int64_t>(now.tv_sec) * 1000000 + now.tv_usec), 100000);
    struct timeval d {};
    // A delay of zero is over at once, since the moment of the deadline counts as reached; five
    // seconds cannot have passed by the next call.
    _time_set_deadline(0, &d);
    EXPECT_EQ(_time_out(&d), -1);
    _time_set_deadline(5000000, &d);
    EXPECT_EQ(_time_out(&d), 0);
}

class RmxExchange : public SerialTest {
  protected:
    static constexpr const char *kPath = "/dev/ttyS2";
    int fd = 0;
    // Stays -1 in tests that use the scripted peer; the others claim the far end themselves.
    int master = -1;
    std::shared_ptr<ScriptedPeer> peer_;
    void SetUp() override {
        ports.add_port(kPath);
        fd = sio_open(kPath, B9600, CS8, 0, 0);
        ASSERT_GT(fd, 0);
        // Reads wait a tenth of a second for a byte.
        sio_set_timer(fd, 0, 1);
    }
    // The first call puts a peer on the port. Later calls only give that same peer a new answer,
    // so one test can run through many answers on one open descriptor.
    void with_peer(std::vector<PortOutput> answer) {
        if (!peer_)
            peer_ = peer(kPath, answer);
        else
            peer_->answer_with(answer);
    }
    void TearDown() override { sio_close(fd); }
};

TEST_F(RmxExchange, SendsAsIsOrFramed) {
    master = ports.claim(kPath);
    // 124 characters is the longest command the checksum calls accept; one more is refused with
    // -1.
    const std::string c124(124, 'A'), c125(125, 'A');
    EXPECT_EQ(rmx_send(fd, "$01M"), 0);
    EXPECT_EQ(drain(master), "$01M");
    EXPECT_EQ(rmx_send_cs(fd, "$01M"), 0);
    EXPECT_EQ(drain(master), "$01MD2\r");
    EXPECT_EQ(rmx_send_cs(fd, c124.c_str()), 0);
    EXPECT_EQ(drain(master), c124 + "7C\r");
    EXPECT_EQ(rmx_send_cs(fd, c125.c_str()), -1);
    EXPECT_EQ(rmx_send(-1, "$01M"), -1);
    EXPECT_EQ(rmx_send_cs(-1, "$01M"), -1);
    // The refused command and the calls on a bad descriptor must have put nothing on the line.
    EXPECT_EQ(drain(master, 10), "");
}

TEST_F(RmxExchange, OneReadTakesWhatHasArrived) {
    master = ports.claim(kPath);
    char buf[32];
    memset(buf, 'x', sizeof buf);
    put(master, "!014050\r!01");
    wait_input(kPath);
    // Gives all eleven bytes time to arrive, since the second read is expected to return
    // everything that is left in one go.
    usleep(20000);
    // The size counts data bytes only. The NUL goes into a fifth byte, so a buffer needs room for
    // size + 1.
    EXPECT_EQ(rmx_read(fd, buf, 4), 4);
    EXPECT_EQ(std::string(buf), "!014");
    // A plain read does not stop at the CR: the rest of the first reply and the start of the next
    // come back together.
    EXPECT_EQ(rmx_read(fd, buf, 30), 7);
    EXPECT_EQ(std::string(buf), "050\r!01");
    // Nothing within the read timer: 0, and an empty string.
    memset(buf, 'x', sizeof buf);
    EXPECT_EQ(rmx_read(fd, buf, 30), 0);
    EXPECT_EQ(buf[0], '\0');
    EXPECT_EQ(rmx_read(-1, buf, 30), -1);
}

TEST_F(RmxExchange, OneReadWithChecksum) {
    master = ports.claim(kPath);
    char buf[32];
    put(master, "!0140504B\r");
    wait_input(kPath);
    EXPECT_EQ(rmx_read_cs(fd, buf, 30), 10);
    EXPECT_EQ(std::string(buf), "!0140504B\r");
    put(master, "!0140504b\r");
    wait_input(kPath);
    // The lower-case b makes the checksum wrong, yet the reply is still left in the buffer for the
    // caller to look at.
    EXPECT_EQ(rmx_read_cs(fd, buf, 30), -1);
    EXPECT_EQ(std::string(buf), "!0140504b\r");
    // An empty reply carries no checksum: it is a wrong one.
    EXPECT_EQ(rmx_read_cs(fd, buf, 30), -1);
    EXPECT_EQ(buf[0], '\0');
}

TEST_F(RmxExchange, SendThenOneRead) {
    with_peer({{0ms, "!0140504B\r"}});
    char buf[32];
    EXPECT_EQ(rmx_send_read(fd, "$01M\r", buf, 30), 10);
    EXPECT_EQ(std::string(buf), "!0140504B\r");
    EXPECT_EQ(peer_->received(), "$01M\r");
    with_peer({{0ms, "!0140504B\r"}});
    EXPECT_EQ(rmx_send_read_cs(fd, "$01M", buf, 30), 10);
    // The checksum and CR were added by the call, whereas rmx_send_read above sent the caller's
    // own CR unchanged.
    EXPECT_EQ(peer_->received(), "$01MD2\r");
    with_peer({{0ms, "!0140504C\r"}});
    EXPECT_EQ(rmx_send_read_cs(fd, "$01M", buf, 30), -1);
    EXPECT_EQ(std::string(buf), "!0140504C\r");
    // A silent peer gives 0, which callers can tell apart from the -1 of a wrong checksum or a
    // failed send.
    with_peer({});
    EXPECT_EQ(rmx_send_read(fd, "$01M\r", buf, 30), 0);
    EXPECT_EQ(rmx_send_read_cs(fd, std::string(125, 'A').c_str(), buf, 30), -1);
    EXPECT_EQ(rmx_send_read(-1, "$01M\r", buf, 30), -1);
}

TEST_F(RmxExchange, LineReadsAgainstThePeer) {
    enum Call { SendReadt, SendReadtCs };
    // A negative value that no measured time should take, so finding it unchanged means that
    // elapsed was not written.
    const int64_t kUnset = -12345;
    // The buffer strings carry an explicit length so that the terminating NUL is compared too:
    // eight characters and the NUL make 9. A line cut short returns 0 but leaves its bytes in the
    // buffer without a NUL. Only the wrong checksum leaves elapsed unwritten; silence still
    // reports a time.
    const struct Case {
        const char *name;
        Call call;
        std::vector<PortOutput> answer;
        int size;
        int result;
        std::string buffer; // the bytes stored, with the NUL when there is one
        bool elapsed_written;
        std::string printed;
        std::string sent;
    } cases[] = {
        {"line",
         SendReadt,
         {{0ms, "!014050\rmore"}},
         30,
         8,
         std::string("!014050\r\0", 9),
         true,
         "",
         "$01M\r"},
        {"line, late",
         SendReadt,
         {{60ms, "!014050\r"}},
         30,
         8,
         std::string("!014050\r\0", 9),
         true,
         "",
         "$01M\r"},
        {"line, split up",
         SendReadt,
         {{0ms, "!01"}, {40ms, "4050\r"}},
         30,
         8,
         std::string("!014050\r\0", 9),
         true,
         "",
         "$01M\r"},
        {"size limit",
         SendReadt,
         {{0ms, "!014050\r"}},
         4,
         4,
         std::string("!014\0", 5),
         true,
         "",
         "$01M\r"},
        {"silent", SendReadt, {}, 30, 0, "", true, "", "$01M\r"},
        {"cut short, left unterminated",
         SendReadt,
         {{0ms, "!01"}},
         30,
         0,
         "!01",
         true,
         "",
         "$01M\r"},
        {"checksummed",
         SendReadtCs,
         {{0ms, "!0140504B\r"}},
         30,
         10,
         std::string("!0140504B\r\0", 11),
         true,
         "strlen(cmd) =4, cmd =$01M \n",
         "$01MD2\r"},
        {"wrong checksum",
         SendReadtCs,
         {{0ms, "!0140504C\r"}},
         30,
         -1,
         std::string("!0140504C\r\0", 11),
         false,
         "strlen(cmd) =4, cmd =$01M \n",
         "$01MD2\r"},
        {"checksummed, silent",
         SendReadtCs,
         {},
         30,
         0,
         "",
         true,
         "strlen(cmd) =4, cmd =$01M \n",
         "$01MD2\r"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        with_peer(c.answer);
        char buf[40];
        memset(buf, 'x', sizeof buf);
        int64_t elapsed = kUnset;
        // The checksum variant prints the command to stdout, and that text is part of what is
        // checked.
        testing::internal::CaptureStdout();
        // The plain call gets a command with its CR; the checksum call gets the bare one and
        // completes it.
        const int r = c.call == SendReadt ? rmx_send_readt(fd, "$01M\r", buf, c.size, &elapsed)
                                          : rmx_send_readt_cs(fd, "$01M", buf, c.size, &elapsed);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.printed);
        EXPECT_EQ(r, c.result);
        // Exactly these bytes stored, nothing after them.
        EXPECT_EQ(std::string(buf, c.buffer.size()), c.buffer);
        EXPECT_EQ(buf[c.buffer.size()], 'x');
        EXPECT_EQ(elapsed != kUnset, c.elapsed_written);
        if (c.elapsed_written) {
            EXPECT_GE(elapsed, 0);
            EXPECT_LT(elapsed, 1000000);
        }
        EXPECT_EQ(peer_->received_within(1s), c.sent);
        std::this_thread::sleep_for(100ms); // the rest of an answer drains
        // Sets the same read timer as SetUp, so that no case depends on the setting the previous
        // call left behind.
        sio_set_timer(fd, 0, 1);
    }
}

// The system's time of day, noting that the call under test has read it:
// its measured time has begun.
std::atomic<bool> clock_read{false};
// The flag is raised only after the time has been taken, so a thread that sees it knows the start
// time is already fixed.
void noting_clock(struct timeval *now) {
    seam::system_time_of_day(now);
    clock_read = true;
}

TEST_F(RmxExchange, LineReadsWithoutSending) {
    master = ports.claim(kPath);
    char buf[40];
    int64_t elapsed = -1;
    // The line comes 50 ms after the read has begun its measure, however
    // late the read starts.
    clock_read = false;
    seam::time_of_day_replacement = noting_clock;
    writers.emplace_back([m = master] {
        // The limit keeps the writer from waiting forever if the read never asks for the time.
        const auto end = std::chrono::steady_clock::now() + 5s;
        while (!clock_read && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(1ms);
        std::this_thread::sleep_for(50ms);
        [[maybe_unused]] ssize_t n = write(m, "!0140504B\r", 10);
    });
    testing::internal::CaptureStdout();
    EXPECT_EQ(rmx_readt_cs(fd, buf, 30, &elapsed), 10);
    seam::time_of_day_replacement = nullptr;
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "rmx_readt_cs_r=10 \n");
    EXPECT_EQ(std::string(buf), "!0140504B\r");
    // Certain to hold, because the writer's 50 ms began only after the first clock reading.
    EXPECT_GE(elapsed, 50000);
    put(master, "!0140504b\r");
    elapsed = -1;
    testing::internal::CaptureStdout();
    EXPECT_EQ(rmx_readt_cs(fd, buf, 30, &elapsed), -1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    // A wrong checksum leaves the caller's elapsed value untouched and, as checked above, prints
    // nothing.
    EXPECT_EQ(elapsed, -1);
    put(master, "!01\r");
    EXPECT_EQ(rmx_readt(fd, buf, 30, &elapsed), 4);
    EXPECT_EQ(std::string(buf), "!01\r");
    // The read timer passes with nothing: 0, and the time it took.
    EXPECT_EQ(rmx_readt(fd, buf, 30, &elapsed), 0);
    // The read timer is 100 ms; the lower bound leaves some room for timer granularity.
    EXPECT_GE(elapsed, 90000);
}

TEST_F(RmxExchange, RefusedOrFailedWritesStillMeasure) {
    master = ports.claim(kPath);
    char buf[40];
    int64_t elapsed = -1;
    testing::internal::CaptureStdout();
    // Unlike a wrong checksum, a refused or failed send does write elapsed.
    EXPECT_EQ(rmx_send_readt_cs(fd, std::string(125, 'A').c_str(), buf, 30, &elapsed), -1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_GE(elapsed, 0);
    elapsed = -1;
    EXPECT_EQ(rmx_send_readt(-1, "$01M\r", buf, 30, &elapsed), -1);
    EXPECT_GE(elapsed, 0);
    elapsed = -1;
    testing::internal::CaptureStdout();
    EXPECT_EQ(rmx_send_readt_cs(-1, "$01M", buf, 30, &elapsed), -1);
    // The command is printed before the write fails, whereas the overlong command above was
    // refused before anything was printed.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "strlen(cmd) =4, cmd =$01M \n");
    EXPECT_GE(elapsed, 0);
    EXPECT_EQ(drain(master, 10), "");
}

} // namespace
} // namespace ostrum::test
