// SPDX-License-Identifier: MIT
// The emulated STPX module, fed frames built here byte by byte from the
// module's wire format: frame checks, the queue and its room flag, the
// commands on the step clock, stops, queue reset, stall and the bounded logs.
#include "slot_fixture.h"

#include "slot/stpx_module.h"

#include <cstdlib>

namespace ostrum::test {
namespace {

constexpr int S = 5;
constexpr uint64_t kPeriodUs = 10000; // the module's default rate of 100 per second
using Bytes = std::vector<uint8_t>;
using Params = std::array<uint8_t, 8>;
using Outcome = sim::StpxCommand::Outcome;

// Header, code, p1..p8, check byte, sequence number; then the same with the
// check byte complemented.
Bytes frame(uint8_t code, Params p, uint8_t seq) {
    uint8_t x = code;
    for (uint8_t v : p)
        x ^= v;
    Bytes f;
    for (uint8_t check : {x, static_cast<uint8_t>(0xFF - x)}) {
        f.insert(f.end(), {0x00, 0x55, 0xAA, code});
        f.insert(f.end(), p.begin(), p.end());
        f.insert(f.end(), {check, seq});
    }
    return f;
}

// Sign and magnitude, big-endian.
uint16_t sm16(int v) { return static_cast<uint16_t>(v < 0 ? 0x8000 | -v : v); }
uint32_t sm32(int64_t v) { return static_cast<uint32_t>(v < 0 ? 0x80000000U | -v : v); }

Bytes segment(int dx, int dy, uint8_t seq) {
    const uint16_t x = sm16(dx), y = sm16(dy);
    return frame(0x10, {uint8_t(x >> 8), uint8_t(x), uint8_t(y >> 8), uint8_t(y)}, seq);
}
// 0x04 (low speed) or 0x05 (given speed): axis bits 1 X, 2 Y; n <= 0 negative.
Bytes pulse_move(uint8_t code, uint8_t axis, int64_t n, uint16_t speed, uint8_t seq) {
    const uint32_t m = static_cast<uint32_t>(std::llabs(n));
    return frame(code,
                 {uint8_t((n <= 0 ? 0x10 : 0) | axis), uint8_t(m >> 24), uint8_t(m >> 16),
                  uint8_t(m >> 8), uint8_t(m), uint8_t(speed >> 8), uint8_t(speed)},
                 seq);
}

class StpxModel : public SlotTest {
  protected:
    sim::StpxModule *stpx = nullptr;
    void SetUp() override {
        stpx = place_stepped<sim::StpxModule>(S);
        install_and_open();
    }
    void send(const Bytes &bytes) {
        for (uint8_t b : bytes)
            ASSERT_EQ(outb(S, 1, b), 0);
    }
    void periods(int n) { ctl.clock.advance_us(uint64_t(n) * kPeriodUs); }
    int status1() { return inb(S, 1); }
    int status2() { return inb(S, 2); }
    std::vector<uint8_t> codes() {
        std::vector<uint8_t> out;
        for (const auto &c : stpx->commands())
            out.push_back(c.code);
        return out;
    }
};

TEST_F(StpxModel, IdStatusAndTheStopFrameOfTheWireFormat) {
    EXPECT_EQ(inb(S, 0), 14);
    EXPECT_EQ(status1(), 0xC0); // accepts jobs, room
    EXPECT_EQ(status2(), 0);
    send({0x00, 0x55, 0xAA, 0x31, 0x01, 0, 0, 0, 0, 0, 0, 0, 0x30, 7,
          0x00, 0x55, 0xAA, 0x31, 0x01, 0, 0, 0, 0, 0, 0, 0, 0xCF, 7});
    const auto log = stpx->commands();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].code, 0x31);
    EXPECT_EQ(log[0].p, (Params{1}));
    EXPECT_EQ(log[0].seq, 7);
    EXPECT_EQ(log[0].outcome, Outcome::Executed);
    EXPECT_EQ(stpx->bad_frame_count(), 0u);
    EXPECT_EQ(stpx->queued_bytes(), 0u);
    stpx->set_accepting_jobs(false);
    EXPECT_EQ(status1(), 0x40);
}

TEST_F(StpxModel, ABadFrameIsCountedLoggedAndNeverExecuted) {
    const struct {
        const char *fault;
        size_t at; // byte changed in a good move frame of X by 100
        uint8_t value;
    } cases[] = {
        {"second header", 15, 0x54},   {"code", 17, 0x05},
        {"parameters", 22, 0x01},      {"complement", 26, 0x00},
        {"sequence number", 27, 0x02},
    };
    uint8_t seq = 1;
    uint64_t bad = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.fault);
        Bytes f = pulse_move(0x04, 1, 100, 0, seq);
        f.at(c.at) = c.value;
        send(f);
        EXPECT_EQ(stpx->bad_frame_count(), ++bad);
        const auto logged = stpx->bad_frames();
        ASSERT_FALSE(logged.empty());
        EXPECT_STREQ(logged.back().fault, c.fault);
        EXPECT_EQ(Bytes(logged.back().bytes.begin(), logged.back().bytes.end()), f);
        EXPECT_EQ(stpx->commands_total(), 0u);
        EXPECT_EQ(status2(), 0) << "nothing moves";
        ++seq;
    }
    // Both copies agree, but the check byte is not the XOR of the frame.
    Bytes f = pulse_move(0x04, 1, 100, 0, seq);
    f[12] ^= 0x01;
    f[26] ^= 0x01;
    send(f);
    EXPECT_EQ(stpx->bad_frame_count(), ++bad);
    EXPECT_STREQ(stpx->bad_frames().back().fault, "check byte");
    // The decoder finds the next good frame, after zeros such as the stop
    // sequences write.
    send(Bytes(15, 0x00));
    send(segment(3, -4, 9));
    EXPECT_EQ(codes(), (std::vector<uint8_t>{0x10}));
    EXPECT_EQ(stpx->skipped_bytes(), 15u);
    periods(1);
    EXPECT_EQ(stpx->position(0), 3);
    EXPECT_EQ(stpx->position(1), -4);
}

TEST_F(StpxModel, PulseMovesRunAtTheirSpeedAndReportTheAxisBusy) {
    send(pulse_move(0x04, 2, -1000, 0, 1)); // Y, at the low speed 10
    EXPECT_EQ(stpx->commands().back().dy, -1000);
    EXPECT_EQ(status2() & 0xC0, 0x80);
    stpx->clear_commands();
    // The X move waits behind nothing: it runs beside Y at 256 per period.
    send(pulse_move(0x05, 1, 1000, 0x0100, 2));
    EXPECT_EQ(stpx->commands().back().dx, 1000);
    periods(1);
    EXPECT_EQ(stpx->position(0), 256);
    periods(3);
    EXPECT_EQ(stpx->position(0), 1000);
    EXPECT_FALSE(stpx->busy(0));
    EXPECT_TRUE(stpx->busy(1));
    periods(100);
    EXPECT_EQ(stpx->position(1), -1000);
    EXPECT_EQ(status2(), 0);
    // n = 0 moves nothing; the low speed follows a settings frame.
    send(frame(0x20, {10, 1, 0x00, 0x64, 0x07, 0xFF}, 3)); // low 100, high 2047
    EXPECT_EQ(stpx->settings().low_speed, 100);
    EXPECT_EQ(stpx->settings().high_speed, 2047);
    send(pulse_move(0x04, 1, 0, 0, 4));
    EXPECT_EQ(status2(), 0);
    send(pulse_move(0x04, 3, 250, 0, 5)); // both axes
    periods(3);
    EXPECT_EQ(stpx->position(0), 1000 + 250);
    EXPECT_EQ(stpx->position(1), -1000 + 250);
}

TEST_F(StpxModel, SegmentsRunBackToBackOnePeriodEach) {
    const int dx[] = {1, 2, 3, -2047, 0};
    const int dy[] = {-5, 0, 2047, 7, 0};
    const uint64_t t0 = ctl.clock.now_us();
    for (int i = 0; i < 5; ++i)
        send(segment(dx[i], dy[i], uint8_t(i + 1)));
    EXPECT_EQ(status2(), 0xC0);
    periods(10);
    const auto log = stpx->commands();
    ASSERT_EQ(log.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(log[i].dx, dx[i]);
        EXPECT_EQ(log[i].dy, dy[i]);
        EXPECT_EQ(log[i].at_us, t0 + i * kPeriodUs) << i;
    }
    EXPECT_EQ(stpx->position(0), 1 + 2 + 3 - 2047);
    EXPECT_EQ(stpx->position(1), -5 + 2047 + 7);
    EXPECT_EQ(status2(), 0);
    // The module refuses a component beyond 2047.
    send(segment(2048, 0, 6));
    EXPECT_EQ(stpx->commands().back().outcome, Outcome::Refused);
    EXPECT_EQ(stpx->position(0), 1 + 2 + 3 - 2047);
}

TEST_F(StpxModel, TheQueueFillsToItsDepthWhileAMoveWaits) {
    stpx->set_depth(2 * 28);
    send(frame(0x06, {0x01}, 1)); // X runs until stopped
    periods(2);
    send(segment(10, 10, 2)); // waits at the head
    EXPECT_EQ(status2(), 0x40 | 0x80);
    send(segment(10, 10, 3));
    send(segment(10, 10, 4));
    EXPECT_EQ(stpx->queued_bytes(), 56u);
    const uint64_t t = ctl.clock.now_us();
    EXPECT_EQ(status1(), 0x80) << "no room";
    EXPECT_EQ(ctl.clock.now_us(), t + sim::kStatusQueryUs) << "each status read costs time";
    EXPECT_EQ(outb(S, 1, 0x00), 0);
    EXPECT_EQ(stpx->lost_bytes(), 1u);
    // A stop frame cannot pass the waiting segment; a queue reset clears the
    // way, and the queue's own reset frame is harmless.
    EXPECT_EQ(outb(S, 2, 0), 0);
    EXPECT_EQ(stpx->queued_bytes(), 0u);
    EXPECT_EQ(status1(), 0xC0);
    send(frame(0x00, {}, 5));
    send(frame(0x31, {0x01}, 6));
    const int64_t x = stpx->position(0);
    EXPECT_EQ(x, 20);
    periods(5);
    EXPECT_EQ(stpx->position(0), x);
    EXPECT_EQ(stpx->position(1), 0);
    EXPECT_EQ(codes(), (std::vector<uint8_t>{0x06, 0x00, 0x31}));
}

TEST_F(StpxModel, StopAllSequenceDropsTheQueuedSegments) {
    for (int i = 1; i <= 10; ++i)
        send(segment(100, 0, uint8_t(i)));
    periods(2);
    EXPECT_EQ(outb(S, 2, 0), 0);
    EXPECT_EQ(outb(S, 2, 0), 0);
    send(Bytes(15, 0x00));
    send(frame(0x32, {}, 11));
    const int64_t x = stpx->position(0);
    EXPECT_GE(x, 200);
    EXPECT_LE(x, 300);
    periods(20);
    EXPECT_EQ(stpx->position(0), x);
    EXPECT_EQ(status2(), 0);
    EXPECT_EQ(stpx->bad_frame_count(), 0u);
}

TEST_F(StpxModel, HardwareLineRunsWithBitFiveAndResetZeroes) {
    const uint32_t x = sm32(-300), y = sm32(100);
    send(frame(0x11,
               {uint8_t(x >> 24), uint8_t(x >> 16), uint8_t(x >> 8), uint8_t(x), uint8_t(y >> 24),
                uint8_t(y >> 16), uint8_t(y >> 8), uint8_t(y)},
               1));
    EXPECT_EQ(stpx->commands().back().dx, -300);
    EXPECT_EQ(status1() & 0x20, 0x20);
    periods(1); // three periods of 100 along X at the high speed
    EXPECT_EQ(status1() & 0x20, 0x20);
    periods(2);
    EXPECT_EQ(status1() & 0x20, 0);
    EXPECT_EQ(stpx->position(0), -300);
    EXPECT_EQ(stpx->position(1), 100);
    send(frame(0x20, {5, 2, 0, 20, 0, 200}, 2));
    send(frame(0x30, {}, 3));
    EXPECT_EQ(stpx->position(0), 0);
    EXPECT_EQ(stpx->position(1), 0);
    EXPECT_EQ(stpx->settings().low_speed, 10);
    send(frame(0x7E, {}, 4));
    EXPECT_EQ(stpx->commands().back().outcome, Outcome::Unknown);
}

TEST_F(StpxModel, AStalledModuleNeverFreesItsQueue) {
    stpx->set_depth(3 * 28);
    stpx->stall_after(1);
    for (uint8_t seq = 1; seq <= 5; ++seq)
        send(pulse_move(0x04, 1, 20, 0, seq));
    periods(100);
    EXPECT_EQ(stpx->position(0), 20) << "the first move ran to its end";
    EXPECT_EQ(stpx->commands_total(), 1u);
    EXPECT_EQ(status2(), 0x40) << "the second waits for ever";
    EXPECT_EQ(outb(S, 2, 0), 0);
    EXPECT_EQ(stpx->queued_bytes(), 3u * 28);
    EXPECT_EQ(status1() & 0x40, 0);
}

TEST_F(StpxModel, AStallFaultTakesTheCommandItNames) {
    sim::FaultScope scope;
    scope.request = 0x10;
    sim::FaultCount count;
    count.after = 2;
    stpx->add_fault(scope, sim::StpxFault::Stall, count);
    send(frame(0x25, {1}, 1));
    for (uint8_t seq = 2; seq <= 5; ++seq)
        send(segment(5, 0, seq));
    send(frame(0x25, {2}, 6));
    periods(10);
    EXPECT_EQ(codes(), (std::vector<uint8_t>{0x25, 0x10, 0x10}));
    EXPECT_EQ(stpx->position(0), 10);
    EXPECT_EQ(stpx->queued_bytes(), 2u * 28);
}

// Direct requests, without the testbed round trips: the logs stay bounded.
TEST_F(StpxModel, LogsKeepTheNewestEntries) {
    const auto put = [&](const Bytes &bytes) {
        for (uint8_t b : bytes) {
            sim::SlotRecord rec;
            rec.w[1] = b;
            rec.w[6] = 1;
            ASSERT_EQ(stpx->request(ctl.slots, S, 3, rec), 0);
        }
    };
    const size_t n = sim::StpxModule::kCommandLog + 10;
    for (size_t i = 0; i < n; ++i)
        put(frame(0x25, {uint8_t(i)}, uint8_t(i % 80 + 1)));
    const size_t bad = sim::StpxModule::kBadFrameLog + 5;
    for (size_t i = 0; i < bad; ++i) {
        Bytes f = frame(0x25, {}, 1);
        f[27] = 2;
        put(f);
    }
    EXPECT_EQ(stpx->commands_total(), n);
    const auto log = stpx->commands();
    ASSERT_EQ(log.size(), sim::StpxModule::kCommandLog);
    EXPECT_EQ(log.front().p[0], uint8_t(n - sim::StpxModule::kCommandLog));
    EXPECT_EQ(log.back().p[0], uint8_t(n - 1));
    EXPECT_EQ(stpx->bad_frame_count(), bad);
    EXPECT_EQ(stpx->bad_frames().size(), sim::StpxModule::kBadFrameLog);
    EXPECT_EQ(stpx->settings().nc, uint8_t(n - 1));
}

} // namespace
} // namespace ostrum::test
