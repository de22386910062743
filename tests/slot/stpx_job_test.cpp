// SPDX-License-Identifier: MIT
// The STPX interpolation job: the segment lists of the trapezoid and
// constant-speed profiles, the line, circle and arc generators, refusals, and
// how the state machine advances and drops the job.
#include "stpx_fixture.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

namespace ostrum::test {
namespace {

class StpxJob : public StpxTest {
  protected:
    void SetUp() override {
        StpxTest::SetUp();
        register_slot();
    }

    // Steps the job until STPX_INTP_STOP returns 0; the number of steps that
    // returned 1 (bounded: a job that never ends fails the test).
    int run() {
        for (int steps = 0; steps < 10000; ++steps)
            if (STPX_INTP_STOP() == 0)
                return steps;
        ADD_FAILURE() << "the job does not end";
        return -1;
    }

    // Segment lengths along the longer axis of a line along X.
    std::vector<int32_t> lengths() const {
        std::vector<int32_t> out;
        for (const auto &s : segments())
            out.push_back(s.dx);
        return out;
    }

    static Segment sum(const std::vector<Segment> &segs) {
        Segment t{0, 0};
        for (const auto &s : segs) {
            t.dx += s.dx;
            t.dy += s.dy;
        }
        return t;
    }
};

std::vector<int32_t> repeat(int32_t v, int n) { return std::vector<int32_t>(n, v); }
std::vector<int32_t> concat(std::initializer_list<std::vector<int32_t>> parts) {
    std::vector<int32_t> out;
    for (const auto &p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

TEST_F(StpxJob, ProfileSegmentLists) {
    const struct {
        const char *name;
        uint8_t acc_step;
        int32_t x;
        uint32_t speed;
        uint8_t mode;
        std::vector<int32_t> lengths;
    } cases[] = {
        {"trapezoid", 1, 100, 5, 0, concat({{1, 2, 3, 4}, repeat(5, 16), {4, 3, 2, 1}})},
        {"short path, rest equal to the low speed", 1, 30, 100, 0, {10, 10, 10, 0}},
        {"short path", 1, 25, 100, 0, {10, 10, 5}},
        {"one segment", 200, 150, 2040, 0, {150}},
        {"constant speed", 1, 1200, 500, 1, {500, 500, 200}},
        {"constant speed, exact multiple", 1, 1000, 500, 7, {500, 500}},
        {"negative x", 1, -25, 100, 0, {-10, -10, -5}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(STPX_SET_VAR(S, 10, c.acc_step, 10, 100), 0);
        clear_log();
        STPX_INTP_LINE02(S, c.x, 0, c.speed, c.mode);
        EXPECT_TRUE(requests().empty()); // the set-up sends nothing
        run();
        EXPECT_EQ(lengths(), c.lengths);
        for (const auto &s : segments())
            EXPECT_EQ(s.dy, 0);
        EXPECT_EQ(rem_pulse, 0u);
    }
}

TEST_F(StpxJob, DiagonalLine) {
    STPX_INTP_LINE02(S, 1000, 1000, 1000, 0);
    EXPECT_EQ(total_pulse, 1000u);
    EXPECT_EQ(High_Speed, 707u);
    run();
    const auto segs = segments();
    ASSERT_FALSE(segs.empty());
    for (const auto &s : segs)
        EXPECT_EQ(s.dx, s.dy);
    EXPECT_EQ(sum(segs), (Segment{1000, 1000}));
}

TEST_F(StpxJob, LinesEndExactlyAtTheirEndPoint) {
    ASSERT_EQ(STPX_SET_VAR(S, 10, 100, 10, 100), 0); // a short ramp
    const Segment ends[] = {{-300, 100},  {7, -1999}, {20000, -3},
                            {-1, -20000}, {0, 5},     {12345, 6789}};
    for (const auto &e : ends) {
        SCOPED_TRACE(::testing::PrintToString(e));
        clear_log();
        STPX_INTP_LINE02(S, e.dx, e.dy, 2040, 0);
        run();
        const auto segs = segments();
        EXPECT_EQ(sum(segs), e);
        for (const auto &s : segs) {
            // Each axis moves one way only, never beyond a segment.
            EXPECT_TRUE(s.dx * e.dx >= 0 && s.dy * e.dy >= 0) << s;
            EXPECT_LE(std::abs(s.dx), 2040);
            EXPECT_LE(std::abs(s.dy), 2040);
        }
    }
}

TEST_F(StpxJob, CircleReturnsToItsStart) {
    ASSERT_EQ(STPX_SET_VAR(S, 10, 100, 10, 100), 0);
    const struct {
        const char *name;
        int32_t xc, yc;
        uint8_t dir;
        uint32_t speed;
        uint8_t mode;
        uint32_t length;
        int first_dy_sign;
    } cases[] = {
        {"clockwise", 100, 0, 0, 50, 0, 628, 1},
        {"counter-clockwise", 100, 0, 1, 50, 0, 628, -1},
        {"constant speed", -30, 40, 1, 17, 1, 314, 0},
        {"large", 3000, -4000, 0, 2040, 0, 31415, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        clear_log();
        STPX_INTP_CIRCLE02(S, c.xc, c.yc, c.dir, c.speed, c.mode);
        EXPECT_EQ(total_pulse, c.length);
        run();
        const auto segs = segments();
        ASSERT_FALSE(segs.empty());
        EXPECT_EQ(sum(segs), (Segment{0, 0}));
        // The first segments are shorter than a pulse sideways.
        const auto moved =
            std::find_if(segs.begin(), segs.end(), [](auto &s) { return s.dy != 0; });
        ASSERT_NE(moved, segs.end());
        if (c.first_dy_sign != 0) {
            EXPECT_EQ(moved->dy > 0 ? 1 : -1, c.first_dy_sign) << *moved;
        }
        // Never further from the centre than a pulse off the circle.
        const double r = std::hypot(c.xc, c.yc);
        Segment at{0, 0};
        for (const auto &s : segs) {
            at.dx += s.dx;
            at.dy += s.dy;
            EXPECT_NEAR(std::hypot(at.dx - c.xc, at.dy - c.yc), r, 2.0);
        }
    }
}

TEST_F(StpxJob, ArcEndsAtItsEndPoint) {
    ASSERT_EQ(STPX_SET_VAR(S, 10, 10, 10, 100), 0); // a ramp of a few segments
    const struct {
        const char *name;
        int32_t x, y, R;
        uint8_t dir;
        uint32_t length;
        double cx, cy;     // the centre the points lie around
        int first_dy_sign; // 0: not checked
    } cases[] = {
        // Clockwise from the start over positive y around (100, 0).
        {"half circle", 200, 0, 100, 0, 314, 100, 0, 1},
        {"half circle other way", 200, 0, 100, 1, 314, 100, 0, -1},
        {"quarter, shorter", 100, 100, 100, 0, 157, 100, 0, 1},
        {"quarter, longer", 100, 100, -100, 0, 471, 0, 100, 0},
        {"quarter, shorter, counter-clockwise", 100, 100, 100, 1, 157, 0, 100, 0},
        {"full circle to the start", 0, 0, -50, 1, 314, 0, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        clear_log();
        STPX_INTP_ARC02(S, c.x, c.y, c.R, c.dir, 60, 0);
        EXPECT_EQ(total_pulse, c.length);
        run();
        const auto segs = segments();
        ASSERT_FALSE(segs.empty());
        EXPECT_EQ(sum(segs), (Segment{c.x, c.y}));
        if (c.first_dy_sign != 0) {
            const auto moved =
                std::find_if(segs.begin(), segs.end(), [](auto &s) { return s.dy != 0; });
            ASSERT_NE(moved, segs.end());
            EXPECT_EQ(moved->dy > 0 ? 1 : -1, c.first_dy_sign) << *moved;
        }
        if (c.x == 0 && c.y == 0)
            continue;
        Segment at{0, 0};
        for (const auto &s : segs) {
            at.dx += s.dx;
            at.dy += s.dy;
            EXPECT_NEAR(std::hypot(at.dx - c.cx, at.dy - c.cy), std::abs(c.R), 2.0);
        }
        EXPECT_GT(segs.size(), 3u);
    }
}

TEST_F(StpxJob, ArcToItsStartWithPositiveRadiusIsOneZeroSegment) {
    STPX_INTP_ARC02(S, 0, 0, 100, 0, 60, 0);
    EXPECT_EQ(total_pulse, 0u);
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(segments(), (std::vector<Segment>{{0, 0}}));
}

TEST_F(StpxJob, RefusedStartsSendNothing) {
    const struct {
        const char *name;
        std::function<void()> start;
    } cases[] = {
        {"line to the start", [] { STPX_INTP_LINE02(S, 0, 0, 100, 0); }},
        {"circle around the start", [] { STPX_INTP_CIRCLE02(S, 0, 0, 0, 100, 0); }},
        {"arc R = 0", [] { STPX_INTP_ARC02(S, 200, 0, 0, 0, 100, 0); }},
        {"arc radius below half the chord", [] { STPX_INTP_ARC02(S, 200, 0, 99, 0, 100, 0); }},
        {"arc negative radius below half the chord",
         [] { STPX_INTP_ARC02(S, 200, 0, -99, 1, 100, 0); }},
        {"arc direction 2", [] { STPX_INTP_ARC02(S, 200, 0, 100, 2, 100, 0); }},
        {"unregistered slot", [] { STPX_INTP_LINE02(S + 1, 100, 0, 100, 0); }},
        {"slot without device", [] { STPX_INTP_CIRCLE02(200, 100, 0, 0, 100, 0); }},
        {"speed 0", [] { STPX_INTP_CIRCLE02(S, 100, 0, 0, 0, 0); }},
        {"constant speed 0", [] { STPX_INTP_LINE02(S, 100, 0, 0, 1); }},
        {"constant speed 2048", [] { STPX_INTP_ARC02(S, 200, 0, 100, 0, 2048, 1); }},
        {"diagonal line top length 0", [] { STPX_INTP_LINE02(S, 1000, 999, 1, 0); }},
        {"line beyond the distribution's 32 bits", [] { STPX_INTP_LINE02(S, 2097152, 1, 100, 0); }},
        {"line to the most negative x", [] { STPX_INTP_LINE02(S, INT32_MIN, 0, 100, 1); }},
        {"circle longer than 32 bits",
         [] { STPX_INTP_CIRCLE02(S, INT32_MAX, INT32_MAX, 0, 100, 0); }},
        {"arc longer than 32 bits", [] { STPX_INTP_ARC02(S, 1, 0, INT32_MIN, 0, 100, 0); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        clear_log();
        c.start();
        EXPECT_EQ(sys.kind, slot::kJobNone);
        EXPECT_EQ(state, slot::kStateSetUp);
        EXPECT_EQ(WorkFlag, 1);
        EXPECT_EQ(STPX_INTP_STOP(), 0);
        EXPECT_TRUE(queue_bytes().empty());
    }
    // A refused arc keeps its capped speed as the top length.
    STPX_INTP_ARC02(S, 200, 0, 99, 0, 5000, 0);
    EXPECT_EQ(High_Speed, 2040u);
}

TEST_F(StpxJob, LimitsThatStillRun) {
    // Speed 2 is the least for a diagonal line; constant speed 2047 the most.
    // (40 is the shortest path on the ramp rather than the low speed.)
    STPX_INTP_LINE02(S, 40, 39, 2, 0);
    EXPECT_EQ(High_Speed, 1u);
    run();
    EXPECT_EQ(sum(segments()), (Segment{40, 39}));
    EXPECT_EQ(segments().size(), 40u);
    clear_log();
    STPX_INTP_LINE02(S, 5000, 0, 2047, 1);
    run();
    EXPECT_EQ(lengths(), (std::vector<int32_t>{2047, 2047, 906}));
}

// Status byte 1 with room; the first poll of read number full_at finds the
// queue full (frames take 56 reads each while there is room).
void full_once(ScriptedModule *m, uint32_t status, int full_at) {
    auto reads = std::make_shared<int>(0);
    m->on_read([reads, status, full_at](uint32_t reg) -> uint32_t {
        if (reg == 0)
            return STPX_MODULE_ID;
        if (reg != 1)
            return 0;
        return ++*reads == full_at ? 0 : status;
    });
}

TEST_F(StpxJob, StepsStopAtAFullQueue) {
    full_once(m, kRoomAndJobs, 60); // in the second frame
    STPX_INTP_LINE02(S, 100, 0, 5, 0);
    EXPECT_EQ(STPX_INTP_STOP(), 1);
    EXPECT_EQ(segments().size(), 2u);
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(segments().size(), 24u);
    EXPECT_EQ(sum(segments()), (Segment{100, 0}));
}

TEST_F(StpxJob, ClearedJobBitDropsTheJob) {
    full_once(m, 0x40, 60);
    STPX_INTP_LINE02(S, 100, 0, 5, 0);
    EXPECT_EQ(STPX_INTP_STOP(), 0);
    EXPECT_EQ(segments().size(), 2u);
    clear_log();
    EXPECT_EQ(STPX_INTP_STOP(), 0);
    EXPECT_EQ(requests(), (Log{rd(S, 1)})); // the status read only
}

TEST_F(StpxJob, CommandsEndTheJob) {
    const struct {
        const char *name;
        std::function<int()> call;
        bool ends;
    } cases[] = {
        {"STOP_ALL", [] { return STPX_STOP_ALL(S); }, true},
        {"SET_NC", [] { return STPX_SET_NC(S, 1); }, true},
        {"refused CSP_MOVE", [] { return STPX_CSP_MOVE(S, 0, 1, 5000); }, true},
        {"registration", [] { return int(STPX_REGISTRATION(S, 0)); }, true},
        {"segment", [] { return STPX_INTP_PULSE(S, 1, 1); }, false},
        {"queue reset", [] { return STPX_reset_fifo(S); }, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        full_once(m, kRoomAndJobs, 60);
        STPX_INTP_LINE02(S, 100, 0, 5, 0);
        ASSERT_EQ(STPX_INTP_STOP(), 1);
        c.call();
        clear_log();
        if (c.ends) {
            EXPECT_EQ(STPX_INTP_STOP(), 0);
            EXPECT_TRUE(queue_bytes().empty());
        } else {
            EXPECT_EQ(run(), 0);
            EXPECT_EQ(segments().size(), 22u);
        }
    }
}

TEST_F(StpxJob, GetCardStepsOnlyForARegisteredSlot) {
    full_once(m, kRoomAndJobs, 60);
    STPX_INTP_LINE02(S, 100, 0, 5, 0);
    STPX_GET_CARD(S + 1); // not registered: nothing
    EXPECT_TRUE(requests().empty());
    STPX_GET_CARD(S);
    EXPECT_EQ(segments().size(), 2u);
    STPX_GET_CARD(S);
    EXPECT_EQ(segments().size(), 24u);
    EXPECT_EQ(sys.kind, slot::kJobNone);

    // A job whose slot lost its registration: the poll still advances it,
    // STPX_GET_CARD of that slot does not.
    full_once(m, kRoomAndJobs, 60);
    STPX_INTP_LINE02(S, 100, 0, 5, 0);
    card[S].registered = 0;
    clear_log();
    STPX_GET_CARD(S);
    EXPECT_TRUE(requests().empty());
    EXPECT_EQ(STPX_INTP_STOP(), 1);
    EXPECT_EQ(segments().size(), 2u);
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(sum(segments()), (Segment{100, 0}));
}

// The parts of the job called out of turn never divide by zero, never let
// the rest wrap, and end without sending.
TEST_F(StpxJob, PartsCalledOutOfTurn) {
    STPX_INTP_CIRCLE02(S, 100, 0, 0, 50, 0);
    ASSERT_EQ(state, slot::kStateRunning);
    // Another generator's running step: the line totals were never set.
    EXPECT_EQ(STPX_LINE_CORE(S, 5, 5, 50, 0), 0);
    EXPECT_TRUE(queue_bytes().empty());

    STPX_INTP_LINE02(S, 100, 0, 5, 0);
    EXPECT_EQ(STPX_ARC_CORE(S, 5, 5, 10, 0, 50, 0), 0);
    STPX_INTP_LINE02(S, 100, 0, 5, 0);
    EXPECT_EQ(STPX_LINE_CORE(S + 1, 100, 0, 5, 0), 0); // unregistered slot
    STPX_INTP_LINE02(S, 100, 0, 5, 0);
    EXPECT_EQ(STPX_LINE_CORE(S, 100, 0, 0, 1), 0); // constant speed 0
    EXPECT_TRUE(queue_bytes().empty());

    // The trapezoid of a slot that was never registered, and with no rest.
    rem_pulse = 50;
    total_pulse = 1000;
    STPX_INTP_PROFILE(S + 1);
    EXPECT_EQ(d_length, 0u);
    EXPECT_EQ(profile_state, slot::kProfileLast);
    EXPECT_EQ(rem_pulse, 50u);
    rem_pulse = 0;
    profile_state = slot::kProfileMore;
    Dec_Flag = 1;
    STPX_INTP_PROFILE(S);
    EXPECT_EQ(d_length, 0u);
    EXPECT_EQ(profile_state, slot::kProfileLast);
    EXPECT_EQ(rem_pulse, 0u);
    // Braking with a rest of 2^31, whose double wraps to 0 in 32 bits.
    rem_pulse = 0x80000000u;
    d_length = 100;
    STPX_INTP_PROFILE(S);
    EXPECT_EQ(d_length, 100u);
    EXPECT_EQ(rem_pulse, 0x80000000u - 100);
}

} // namespace
} // namespace ostrum::test
