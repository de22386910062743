// SPDX-License-Identifier: MIT
// Send_Receive: replies that come at once, late, split up, too long or not
// at all, with the count and the elapsed time; and the processor time that
// waiting for a silent peer costs.
#include "link_seams.h"
#include "serial_fixture.h"

#include "comlink_internal.h"

#include <ostrum/comlink.h>

#include <sys/resource.h>
#include <time.h>

namespace ostrum::test {
namespace {

using sim::PortOutput;

constexpr uint8_t kCom = 4;
constexpr const char *kPath = "/dev/ttyS2";
const std::string kRequest("\x01\x03\x00\x00\x00\x02\xC4\x0B", 8);

class Transfer : public SerialTest {
  protected:
    std::shared_ptr<ScriptedPeer> peer_;
    void SetUp() override {
        ports.add_port(kPath);
        peer_ = peer(kPath, {});
        ASSERT_EQ(Open_Com(kCom, 9600, 8, 0, 0), COM_OK);
    }
    struct Result {
        uint16_t count;
        uint16_t elapsed;
        std::string reply;
    };
    Result transfer(uint16_t reply_length, uint16_t timeout) {
        uint8_t reply[64];
        memset(reply, 0xEE, sizeof reply);
        uint16_t elapsed = 0xBEEF;
        const uint16_t n = Send_Receive(kCom, reinterpret_cast<const uint8_t *>(kRequest.data()),
                                        static_cast<uint16_t>(kRequest.size()), reply, reply_length,
                                        timeout, &elapsed);
        // Nothing is stored past the reply length.
        for (size_t i = reply_length; i < sizeof reply; ++i)
            EXPECT_EQ(reply[i], 0xEE) << "byte " << i;
        return {n, elapsed,
                std::string(reinterpret_cast<char *>(reply), n <= reply_length ? n : 0)};
    }
};

// A time-out that a reply in full never reaches.
constexpr uint16_t kLong = 5000;

TEST_F(Transfer, RepliesAsTheyCome) {
    const struct {
        const char *name;
        std::vector<PortOutput> answer;
        uint16_t reply_length, timeout;
        uint16_t count;
        std::string reply;
        int min_ms, max_ms;
    } cases[] = {
        // A reply that comes in full ends the transfer before its time-out,
        // which is long: a loaded machine may deliver even an answer sent
        // at once late.
        {"at once", {{0ms, "ABCDEFG"}}, 7, kLong, 7, "ABCDEFG", 0, kLong - 1},
        {"late", {{60ms, "ABCDEFG"}}, 7, kLong, 7, "ABCDEFG", 60, kLong - 1},
        {"split up",
         {{0ms, "AB"}, {30ms, "CDE"}, {60ms, "FG"}},
         7,
         kLong,
         7,
         "ABCDEFG",
         60,
         kLong - 1},
        {"longer than asked for", {{0ms, "ABCDEFGHIJ"}}, 7, kLong, 7, "ABCDEFG", 0, kLong - 1},
        // Whatever comes is not waited for.
        {"nothing asked for", {{0ms, "ABC"}}, 0, kLong, 0, "", 0, kLong - 1},
        // Otherwise it ends once past the time-out, and soon after it.
        {"cut short", {{0ms, "ABC"}}, 7, 500, 3, "ABC", 501, 1500},
        {"silent", {}, 7, 500, 0, "", 501, 1500},
        // Last: bytes that come after the time-out can reach no later case,
        // however late a loaded machine delivers them.
        {"rest after the time-out", {{0ms, "ABC"}, {2000ms, "DEFG"}}, 7, 500, 3, "ABC", 501, 1999},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        peer_->answer_with(c.answer);
        const auto t0 = std::chrono::steady_clock::now();
        const Result r = transfer(c.reply_length, c.timeout);
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::steady_clock::now() - t0)
                            .count();
        EXPECT_EQ(r.count, c.count);
        EXPECT_EQ(r.reply, c.reply);
        EXPECT_EQ(peer_->received_within(5s), kRequest);
        EXPECT_GE(r.elapsed, c.min_ms);
        EXPECT_LE(r.elapsed, c.max_ms);
        EXPECT_LE(r.elapsed, ms + 1);
        // Bytes that this case leaves are on the line before the next case,
        // which must discard them, begins. Only the last case's rest comes
        // after its time-out.
        size_t answered = 0;
        for (const PortOutput &o : c.answer)
            answered += o.bytes.size();
        if (r.count < answered && &c != &cases[std::size(cases) - 1])
            wait_input(kPath);
    }
}

TEST_F(Transfer, InputThatCameBeforeIsDiscarded) {
    ports.stop();
    const int master = ports.claim(kPath);
    put(master, "stale");
    wait_input(kPath);
    put_after_flush(master, "ABCD");
    const Result r = transfer(4, 500);
    EXPECT_EQ(r.count, 4);
    EXPECT_EQ(r.reply, "ABCD");
    EXPECT_EQ(drain(master), kRequest);
}

TEST_F(Transfer, FailedWriteGives65535WithTheElapsedTime) {
    // The port's descriptor is swapped behind the interface's back for the
    // read end of a pipe, which refuses writes. The number stays taken: a
    // number merely closed could be reused at once by another thread of this
    // process, and the write would then go somewhere and succeed.
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    ASSERT_EQ(dup2(ends[0], serial::_fd[kCom - 1]), serial::_fd[kCom - 1]);
    close(ends[0]);
    close(ends[1]);
    const auto t0 = std::chrono::steady_clock::now();
    const Result r = transfer(4, kLong);
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0)
            .count();
    EXPECT_EQ(r.count, COM_WRITE_FAILED);
    // The time until the failure, not the time-out: no longer than the call
    // itself took, however slow a loaded machine makes it.
    EXPECT_LT(r.elapsed, kLong);
    EXPECT_LE(r.elapsed, ms + 1);
}

// A clock that reads fake_start_us first and later_us after it at every
// reading that follows: it holds the transfer at a chosen instant, or jumps
// further than a test can wait. After held_until in real time it moves one
// millisecond on, so that a transfer that would wait for ever still ends.
int64_t fake_start_us = 0;
int64_t later_us = 0;
int readings = 0;
std::chrono::steady_clock::time_point held_until;
void scripted_clock(struct timeval *now) {
    int64_t us = fake_start_us;
    if (readings++ > 0)
        us += later_us + (std::chrono::steady_clock::now() < held_until ? 0 : 1000);
    now->tv_sec = us / 1000000;
    now->tv_usec = us % 1000000;
}

TEST_F(Transfer, EndsOnlyPastTheTimeOut) {
    const struct {
        const char *name;
        std::vector<PortOutput> answer;
        uint16_t reply_length, timeout;
        int64_t later_ms; // what the clock reads after its first reading
        uint16_t count;
        std::string reply;
        uint16_t elapsed;
    } cases[] = {
        // The clock stands at exactly the time-out while the answer comes:
        // that is not past it, so the transfer still waits and takes it.
        {"answer at the time-out", {{50ms, "ABCD"}}, 4, 100, 100, 4, "ABCD", 100},
        // 70 s on: past 65535 ms, where a 16-bit elapsed count has wrapped.
        {"time-out 65535", {}, 4, 65535, 70000, 0, "", 70000 % 65536},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        peer_->answer_with(c.answer);
        fake_start_us = 1000000000000;
        later_us = c.later_ms * 1000;
        readings = 0;
        held_until = std::chrono::steady_clock::now() + 10s;
        seam::time_of_day_replacement = scripted_clock;
        const Result r = transfer(c.reply_length, c.timeout);
        seam::time_of_day_replacement = nullptr;
        EXPECT_EQ(r.count, c.count);
        EXPECT_EQ(r.reply, c.reply);
        EXPECT_EQ(r.elapsed, c.elapsed);
        EXPECT_EQ(peer_->received_within(1s), kRequest);
    }
}

double cpu_seconds(clockid_t clock) {
    struct timespec ts {};
    clock_gettime(clock, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

double process_cpu_seconds() {
    struct rusage u {};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

TEST_F(Transfer, WaitingForASilentPeerCostsAlmostNoProcessorTime) {
    peer_->answer_with({});
    const auto wall0 = std::chrono::steady_clock::now();
    const double thread0 = cpu_seconds(CLOCK_THREAD_CPUTIME_ID);
    const double process0 = process_cpu_seconds();
    const Result r = transfer(8, 1000);
    const double thread_cpu = cpu_seconds(CLOCK_THREAD_CPUTIME_ID) - thread0;
    const double process_cpu = process_cpu_seconds() - process0;
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
    EXPECT_EQ(r.count, 0);
    ASSERT_GE(wall, 1.0);
    // Less than 5% of one processor while it waits; processor time does not
    // grow when the machine is busy, so this holds under a loaded test run.
    EXPECT_LT(thread_cpu / wall, 0.05) << thread_cpu << " s of " << wall;
    EXPECT_LT(process_cpu / wall, 0.05) << process_cpu << " s of " << wall;
}

} // namespace
} // namespace ostrum::test
