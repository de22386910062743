// SPDX-License-Identifier: MIT
// Interpolation jobs run to their end against the emulated STPX on the step
// clock: the segments the module executed add up to the end point, and its
// axes stand there once the waits return.
#include "slot_fixture.h"
#include "stpx_internal.h"

#include "slot/stpx_module.h"

#include <ostrum/stpx.h>

#include <functional>

namespace ostrum::test {
namespace {

constexpr uint8_t S = 4;
using Outcome = sim::StpxCommand::Outcome;

struct Point {
    int64_t x, y;
    bool operator==(const Point &o) const { return x == o.x && y == o.y; }
};

std::ostream &operator<<(std::ostream &os, const Point &p) {
    return os << "(" << p.x << ", " << p.y << ")";
}

class StpxRun : public SlotTest {
  protected:
    sim::StpxModule *stpx = nullptr;

    void SetUp() override {
        stpx = place_stepped<sim::StpxModule>(S);
        install_and_open();
        ASSERT_EQ(STPX_REGISTRATION(S, 0), 1);
    }

    Point position() { return {stpx->position(0), stpx->position(1)}; }

    // Steps the job to its end (bounded), then waits for both axes.
    void run_and_wait() {
        int steps = 0;
        while (STPX_INTP_STOP() != 0)
            ASSERT_LT(++steps, 100000) << "the job does not end";
        STPX_WAIT_X(S);
        STPX_WAIT_Y(S);
    }

    // The path of the segments the module executed, and that none failed.
    Point executed_path() {
        Point p{0, 0};
        for (const auto &c : stpx->commands()) {
            EXPECT_EQ(c.outcome, Outcome::Executed) << int(c.code);
            if (c.code == 0x10) {
                p.x += c.dx;
                p.y += c.dy;
            }
        }
        return p;
    }
};

TEST_F(StpxRun, JobsEndExactlyAtTheirEndPoints) {
    // Segments run about as fast as the library writes them: the polls do not
    // spin through the virtual time of a full queue (another test does that).
    stpx->set_rate(1000);
    ASSERT_EQ(STPX_SET_VAR(S, 10, 4, 10, 100), 0);
    const struct {
        const char *name;
        std::function<void()> start;
        Point end;
    } cases[] = {
        {"line", [] { STPX_INTP_LINE02(S, 300, -200, 40, 0); }, {300, -200}},
        {"line at constant speed", [] { STPX_INTP_LINE02(S, -7, 450, 33, 1); }, {-7, 450}},
        {"circle clockwise", [] { STPX_INTP_CIRCLE02(S, 100, 0, 0, 30, 0); }, {0, 0}},
        {"circle counter-clockwise at constant speed",
         [] { STPX_INTP_CIRCLE02(S, -50, 80, 1, 25, 1); },
         {0, 0}},
        {"half circle", [] { STPX_INTP_ARC02(S, 200, 0, 100, 0, 30, 0); }, {200, 0}},
        {"longer arc", [] { STPX_INTP_ARC02(S, 100, 100, -100, 1, 30, 0); }, {100, 100}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Point start = position();
        stpx->clear_commands();
        c.start();
        run_and_wait();
        EXPECT_EQ(executed_path(), c.end);
        const Point at = position();
        EXPECT_EQ((Point{at.x - start.x, at.y - start.y}), c.end);
        EXPECT_FALSE(stpx->busy(0));
        EXPECT_FALSE(stpx->busy(1));
        EXPECT_EQ(STPX_IS_X_STOP(S), 1);
        EXPECT_EQ(STPX_IS_Y_STOP(S), 1);
    }
    EXPECT_EQ(stpx->bad_frame_count(), 0u);
    EXPECT_EQ(stpx->lost_bytes(), 0u);
}

TEST_F(StpxRun, HalfCircleAndItsRefusal) {
    STPX_INTP_ARC02(S, 200, 0, 100, 0, 50, 0);
    EXPECT_EQ(total_pulse, 314u);
    run_and_wait();
    EXPECT_EQ(position(), (Point{200, 0}));
    size_t segments = 0;
    for (const auto &c : stpx->commands())
        segments += c.code == 0x10;
    EXPECT_GT(segments, 1u);

    // A radius of 99 cannot reach an end point 200 away: nothing is sent.
    stpx->clear_commands();
    STPX_INTP_ARC02(S, 0, 200, 99, 0, 50, 0);
    EXPECT_EQ(STPX_INTP_STOP(), 0);
    STPX_WAIT_X(S);
    STPX_WAIT_Y(S);
    EXPECT_TRUE(stpx->commands().empty());
    EXPECT_EQ(position(), (Point{200, 0}));
}

TEST_F(StpxRun, StepsStopWhileTheQueueIsFull) {
    // A shallow queue: the job takes many steps, each ending at a full queue.
    stpx->set_depth(3 * 28);
    STPX_INTP_CIRCLE02(S, 0, 60, 1, 20, 0);
    int steps = 0;
    while (STPX_INTP_STOP() != 0)
        ASSERT_LT(++steps, 100000);
    EXPECT_GT(steps, 5);
    STPX_WAIT_X(S);
    STPX_WAIT_Y(S);
    EXPECT_EQ(position(), (Point{0, 0}));
    EXPECT_EQ(stpx->lost_bytes(), 0u);
}

TEST_F(StpxRun, ModuleThatTakesNoJobsDropsIt) {
    stpx->set_accepting_jobs(false);
    STPX_INTP_LINE02(S, 5000, 0, 100, 0);
    EXPECT_EQ(STPX_INTP_STOP(), 0);
    EXPECT_EQ(sys.kind, slot::kJobNone);
    STPX_WAIT_X(S);
    // Only what the first step sent was run.
    const Point at = position();
    EXPECT_GT(at.x, 0);
    EXPECT_LT(at.x, 5000);
}

} // namespace
} // namespace ostrum::test
