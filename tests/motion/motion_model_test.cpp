// SPDX-License-Identifier: MIT
// The emulated module on the step clock, driven through the library: moves,
// stops, software limits, homing, interrupt status, input signals, Zbus
// wiring, drive hold and the synchronous action.
#include "motion_fixture.h"

#include <ostrum/axon_dll.h>

#include <cmath>
#include <utility>

namespace ostrum::test {
namespace {

// Card 0 an AXONF and card 1 an axon, range 100000 (M = 80) on every axis.
class MotionModel : public MotionTest {
  protected:
    static constexpr uint64_t kPassUs = 20000;

    void SetUp() override {
        ctl.clock.set_mode(sim::Clock::Mode::Step);
        place(0, TYPE_AXONF);
        place(1, TYPE_AXON);
    }
    void open() {
        install();
        ASSERT_EQ(axon_open(0), 0);
        ASSERT_EQ(axon_open(1), 0);
    }
    sim::MotionAxisModel &axis(int a) { return ctl.motion.card(0).axes[a]; }

    struct Done {
        uint8_t done;
        uint16_t stop;
    };
    // One pass of a program's poll loop: 20 ms asleep (what the steptime
    // preload does for a program), then the done query.
    Done done(uint16_t ax = AXIS_X) {
        ctl.clock.advance_us(kPassUs);
        Done d{0xFF, 0xFFFF};
        EXPECT_EQ(axon_motion_done(0, ax, &d.done, &d.stop), 0);
        return d;
    }
    // Polls until done; returns the number of polls (bounded).
    int poll(uint16_t ax = AXIS_X, int limit = 10000) {
        for (int n = 1; n <= limit; ++n) {
            if (done(ax).done == 1)
                return n;
        }
        return -1;
    }
    int32_t command(uint16_t ax = AXIS_X) {
        int32_t v = 0;
        EXPECT_EQ(axon_get_cmdcounter(0, ax, &v), 0);
        return v;
    }
    int32_t encoder(uint16_t ax = AXIS_X) {
        int32_t v = 0;
        EXPECT_EQ(axon_get_enccounter(0, ax, &v), 0);
        return v;
    }
};

TEST_F(MotionModel, ConstantMoveCoversItsDistanceAtItsSpeed) {
    open();
    EXPECT_EQ(done().done, 1); // idle axis
    ASSERT_EQ(axon_const_move(0, AXIS_X, 40000, -100000), 0);
    EXPECT_EQ(done().done, 0);
    uint32_t speed = 0;
    ASSERT_EQ(axon_get_speed(0, AXIS_X, &speed), 0);
    EXPECT_EQ(speed, 40000u);
    // 100000 pulses at 40000 per second take 2.5 s: 125 passes of 20 ms.
    const int polls = poll();
    EXPECT_GE(polls, 120);
    EXPECT_LE(polls, 124);
    const Done d = done();
    EXPECT_EQ(d.stop, 0);
    EXPECT_EQ(command(), -100000);
    EXPECT_EQ(encoder(), -100000);
    ASSERT_EQ(axon_get_speed(0, AXIS_X, &speed), 0);
    EXPECT_EQ(speed, 0u);
}

TEST_F(MotionModel, TCurveRampsUpAndDown) {
    open();
    ASSERT_EQ(axon_t_move(0, AXIS_Y, 1000, 40000, 100000, 80000, 200000, 8), 0);
    uint32_t speed = 0, acc = 0, top = 0;
    bool saw_acc = false;
    for (int n = 0; n < 2000 && done(AXIS_Y).done == 0; ++n) {
        ASSERT_EQ(axon_get_speed(0, AXIS_Y, &speed), 0);
        ASSERT_EQ(axon_get_acc(0, AXIS_Y, &acc), 0);
        top = std::max(top, speed);
        saw_acc |= acc == 100000;
    }
    EXPECT_EQ(top, 40000u);
    EXPECT_TRUE(saw_acc);
    EXPECT_EQ(command(AXIS_Y), 200000);
}

TEST_F(MotionModel, VelocityMoveRunsUntilStopped) {
    open();
    ASSERT_EQ(axon_velocity_move(0, AXIS_Z, 5000, 40000, 200000, 0), 0);
    EXPECT_EQ(poll(AXIS_Z, 500), -1);
    const int32_t at = command(AXIS_Z);
    EXPECT_LT(at, -300000); // 10 s of travel toward minus
    ASSERT_EQ(axon_stop_move(0, AXIS_Z, 0x27), 0);
    EXPECT_EQ(done(AXIS_Z).done, 1);
    // The stop's status probe: one query, 100 us at 40000/s, then stopped.
    EXPECT_EQ(command(AXIS_Z), at - 4);
    // A decelerating stop takes its time.
    ASSERT_EQ(axon_velocity_move(0, AXIS_Z, 5000, 40000, 200000, 1), 0);
    poll(AXIS_Z, 50);
    ASSERT_EQ(axon_stop_move(0, AXIS_Z, 0x26), 0);
    const int polls = poll(AXIS_Z, 100);
    EXPECT_GE(polls, 5); // 35000/s at 200000/s^2: 175 ms
    EXPECT_LE(polls, 10);
}

TEST_F(MotionModel, SoftwareLimitEndsTheMoveAtTheLimit) {
    open();
    ASSERT_EQ(axon_set_softlimit(0, AXIS_X, 3, 0, 80000, -80000), 0);
    ASSERT_EQ(axon_const_move(0, AXIS_X, 40000, 100000), 0);
    ASSERT_GT(poll(), 0);
    EXPECT_EQ(done().stop, DRIVE_ERROR_STATUS_SLMTP);
    uint16_t error = 0;
    ASSERT_EQ(axon_get_error_status(0, AXIS_X, &error), 0);
    EXPECT_EQ(error, DRIVE_ERROR_STATUS_SLMTP);
    EXPECT_EQ(command(), 80000);
    EXPECT_EQ(encoder(), 80000);
    // Toward minus from 80000: the minus limit, on the encoder counter.
    ASSERT_EQ(axon_set_softlimit(0, AXIS_X, 3, 0x20, 80000, -1000), 0);
    ASSERT_EQ(axon_const_move(0, AXIS_X, 40000, -100000), 0);
    ASSERT_GT(poll(), 0);
    EXPECT_EQ(done().stop, DRIVE_ERROR_STATUS_SLMTM);
    EXPECT_EQ(encoder(), -1000);
    // Limits off: the whole distance.
    ASSERT_EQ(axon_set_softlimit(0, AXIS_X, 0, 0, 0, 0), 0);
    ASSERT_EQ(axon_const_move(0, AXIS_X, 40000, 2000), 0);
    ASSERT_GT(poll(), 0);
    EXPECT_EQ(done().stop, 0);
    EXPECT_EQ(command(), 1000);
}

TEST_F(MotionModel, HomingEndsAfterAFiniteSearch) {
    ctl.motion.card(0).axes[1].home_distance.reset(); // Y: no home switch
    open();
    ASSERT_EQ(axon_home_start(0, AXIS_X, 5000, 200000, 200000, 500000, 2500, 0), 0);
    const int polls = poll(AXIS_X, 1000);
    EXPECT_GT(polls, 10);
    EXPECT_LT(command(), -50000); // past the home switch
    ASSERT_EQ(axon_home_start(0, AXIS_Y, 5000, 200000, 200000, 500000, 2500, 0), 0);
    EXPECT_EQ(poll(AXIS_Y, 1000), -1);
    ASSERT_EQ(axon_stop_move(0, AXIS_Y, 0x27), 0);
    EXPECT_EQ(done(AXIS_Y).done, 1);
}

TEST_F(MotionModel, EndOfMoveInterrupt) {
    open();
    uint16_t status = 0xFFFF;
    ASSERT_EQ(axon_set_int_factor(0, AXIS_X, 0x2000), 0);
    ASSERT_EQ(axon_const_move(0, AXIS_X, 40000, 4000), 0);
    ASSERT_EQ(axon_get_int_status(0, AXIS_X, &status), 0);
    EXPECT_EQ(status, 0); // still running
    ASSERT_GT(poll(), 0);
    ASSERT_EQ(axon_get_int_status(0, AXIS_X, &status), 0);
    EXPECT_EQ(status, 0x2000);
    ASSERT_EQ(axon_get_int_status(0, AXIS_X, &status), 0);
    EXPECT_EQ(status, 0); // read once
    // Without the factor, nothing.
    ASSERT_EQ(axon_set_int_factor(0, AXIS_X, 0), 0);
    ASSERT_EQ(axon_const_move(0, AXIS_X, 40000, 4000), 0);
    ASSERT_GT(poll(), 0);
    ASSERT_EQ(axon_get_int_status(0, AXIS_X, &status), 0);
    EXPECT_EQ(status, 0);
}

TEST_F(MotionModel, InputSignalsAreTheScenarios) {
    axis(0).inputs = DI_STATUS_ACTIVE_LMTP | DI_STATUS_ACTIVE_HOME;
    axis(0).in3 = 1;
    axis(1).inputs = DI_STATUS_ACTIVE_ALARM;
    open();
    uint16_t inputs = 0;
    uint8_t in3 = 0;
    ASSERT_EQ(axon_get_mdi_status(0, AXIS_X, &inputs), 0);
    ASSERT_EQ(axon_get_in3(0, AXIS_X, &in3), 0);
    EXPECT_EQ(inputs, DI_STATUS_ACTIVE_LMTP | DI_STATUS_ACTIVE_HOME);
    EXPECT_EQ(in3, 1);
    // The plus limit stops a move toward plus, not one toward minus.
    ASSERT_EQ(axon_const_move(0, AXIS_X, 40000, 1000), 0);
    EXPECT_EQ(done().done, 1);
    EXPECT_EQ(done().stop, DRIVE_ERROR_STATUS_LMTP);
    ASSERT_EQ(axon_const_move(0, AXIS_X, 40000, -1000), 0);
    ASSERT_GT(poll(), 0);
    EXPECT_EQ(done().stop, 0);
    EXPECT_EQ(command(), -1000);
    // An alarm stops only when the alarm input is enabled.
    ASSERT_EQ(axon_const_move(0, AXIS_Y, 40000, 1000), 0);
    ASSERT_GT(poll(AXIS_Y), 0);
    EXPECT_EQ(done(AXIS_Y).stop, 0);
    ASSERT_EQ(axon_set_alarm(0, AXIS_Y, 0x2000, 0), 0);
    ASSERT_EQ(axon_const_move(0, AXIS_Y, 40000, 1000), 0);
    EXPECT_EQ(done(AXIS_Y).stop, DRIVE_ERROR_STATUS_ALARM);
}

TEST_F(MotionModel, ZbusOutputGroup0IsWiredToInputGroup8) {
    open();
    uint16_t in = 0x5555;
    ASSERT_EQ(axon_set_Zbus_DO(0, 0, 0x8001), 0);
    ASSERT_EQ(axon_get_Zbus_DI(0, 8, &in, 1), 0);
    EXPECT_EQ(in, 0x8001);
    ASSERT_EQ(axon_set_Zbus_DO(0, 3, 0x00FF), 0);
    ASSERT_EQ(axon_get_Zbus_DI(0, 9, &in, 1), 0);
    EXPECT_EQ(in, 0);
    ASSERT_EQ(axon_get_Zbus_DI(0, 8, &in, 1), 0);
    EXPECT_EQ(in, 0x8001);
}

TEST_F(MotionModel, DriveHoldKeepsAMoveUntilTheStart) {
    open();
    ASSERT_EQ(axon_drv_hold(0, AXIS_X | AXIS_Y), 0);
    ASSERT_EQ(axon_const_move(0, AXIS_X, 40000, 4000), 0);
    EXPECT_EQ(poll(AXIS_X, 20), -1);
    EXPECT_EQ(command(), 0);
    ASSERT_EQ(axon_drv_start(0, AXIS_X), 0);
    EXPECT_GT(poll(AXIS_X, 20), 0);
    EXPECT_EQ(command(), 4000);
}

TEST_F(MotionModel, SynchronousActionStartsThePreparedMove) {
    open();
    ASSERT_EQ(axon_set_synch(0, AXIS_X, 1, AXIS_Y, 0x10, 0x40, 0, 0, 0, 0), 0);
    ASSERT_EQ(axon_synch_t_move_cfg(0, AXIS_Y, 1000, 40000, 100000, 100000, -30000), 0);
    EXPECT_EQ(done(AXIS_Y).done, 1); // prepared, not started
    EXPECT_EQ(command(AXIS_Y), 0);
    ASSERT_EQ(axon_t_move(0, AXIS_X, 1000, 40000, 100000, 100000, 30000, 8), 0);
    EXPECT_EQ(done(AXIS_Y).done, 0);
    EXPECT_GT(poll(AXIS_Y), 0);
    EXPECT_EQ(command(AXIS_Y), 30000); // the sign is not sent
    EXPECT_EQ(command(AXIS_X), 30000);
    // Disarmed: a prepared move stays prepared.
    ASSERT_EQ(axon_set_synch(0, AXIS_X, 0, 0, 0, 0, 0, 0, 0, 0), 0);
    ASSERT_EQ(axon_synch_t_move_cfg(0, AXIS_Y, 1000, 40000, 100000, 100000, 5000), 0);
    ASSERT_EQ(axon_t_move(0, AXIS_X, 1000, 40000, 100000, 100000, 100, 8), 0);
    EXPECT_EQ(done(AXIS_Y).done, 1);
    EXPECT_EQ(command(AXIS_Y), 30000);
}

TEST_F(MotionModel, ChangeOfSpeedAndTarget) {
    open();
    ASSERT_EQ(axon_const_move(0, AXIS_X, 40000, 100000), 0);
    ASSERT_EQ(axon_change_p(0, AXIS_X, 10000), 0);
    ASSERT_GT(poll(), 0);
    EXPECT_EQ(command(), 10000);
    ASSERT_EQ(axon_velocity_move(0, AXIS_U, 5000, 40000, 200000, 1), 0);
    poll(AXIS_U, 50);
    ASSERT_EQ(axon_t_change_v(0, AXIS_U, 80000, 0, 0), 0);
    poll(AXIS_U, 50);
    uint32_t speed = 0;
    ASSERT_EQ(axon_get_speed(0, AXIS_U, &speed), 0);
    EXPECT_EQ(speed, 80000u);
}

// ---- Interpolation ---------------------------------------------------------

// The done flag, counter and speed of an axis, read without letting time pass.
struct AxisState {
    uint8_t done;
    int32_t command;
    uint32_t speed;
};
AxisState state(uint16_t ax) {
    AxisState s{0xFF, 0, 0};
    uint16_t stop = 0;
    EXPECT_EQ(axon_motion_done(0, ax, &s.done, &stop), 0);
    EXPECT_EQ(axon_get_cmdcounter(0, ax, &s.command), 0);
    EXPECT_EQ(axon_get_speed(0, ax, &s.speed), 0);
    return s;
}

TEST_F(MotionModel, LineEndsEveryAxisOnItsPointTogether) {
    open();
    // Length 51420 at 40000 per second: 1.29 s, about 64 passes.
    ASSERT_EQ(axon_t_line3_move(0, AXIS_X, AXIS_Y, AXIS_Z, 40000, 40000, 0, 0, 30000, -40000, 12000,
                                0, 0),
              0);
    int passes = 0;
    while (done().done == 0 && ++passes < 1000) {
        // The model as the done query left it: all three at the same instant.
        const int64_t x = axis(0).command, y = axis(1).command, z = axis(2).command;
        EXPECT_FALSE(axis(1).done);
        EXPECT_FALSE(axis(2).done);
        // On the line: the counters keep the proportions of the end point.
        EXPECT_LE(std::abs(x * -40000 - y * 30000), 35000);
        EXPECT_LE(std::abs(x * 12000 - z * 30000), 21000);
        // Each axis' share of the path speed: 40000 * 30000 / 51420 = 23337.
        EXPECT_NEAR(state(AXIS_X).speed, 23337, 80);
        EXPECT_NEAR(state(AXIS_Y).speed, 31117, 80);
    }
    EXPECT_GE(passes, 62);
    EXPECT_LE(passes, 66);
    for (const auto &[ax, end] : {std::pair{AXIS_X, 30000}, {AXIS_Y, -40000}, {AXIS_Z, 12000}}) {
        const AxisState s = state(ax);
        EXPECT_EQ(s.done, 1);
        EXPECT_EQ(s.command, end);
        EXPECT_EQ(s.speed, 0u);
    }
}

TEST_F(MotionModel, TCurveLineRampsAlongThePath) {
    open();
    ASSERT_EQ(
        axon_t_line2_move(0, AXIS_Y, AXIS_X, 1000, 40000, 100000, 80000, 100000, -50000, 8, 0), 0);
    uint32_t top = 0;
    for (int n = 0; n < 2000 && done(AXIS_X).done == 0; ++n)
        top = std::max(top, state(AXIS_Y).speed);
    // The first axis carries 100000 of a path of 111803.
    EXPECT_NEAR(top, 35777, 80);
    EXPECT_EQ(state(AXIS_Y).command, 100000);
    EXPECT_EQ(state(AXIS_X).command, -50000);
}

TEST_F(MotionModel, ArcsFollowTheirCircleToTheEndPoint) {
    open();
    const struct {
        const char *name;
        uint16_t dir;
        int32_t ex, ey;
        int sign_y; // the side of the start the arc runs through
    } cases[] = {
        {"quarter ccw", ARC_CCW, -10000, 10000, 1},
        {"quarter cw", ARC_CW, -10000, -10000, -1},
        {"full circle ccw", ARC_CCW, 0, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(axon_set_cmdcounter(0, AXIS_X, 0), 0);
        ASSERT_EQ(axon_set_cmdcounter(0, AXIS_Y, 0), 0);
        ASSERT_EQ(axon_t_arc2_move(0, AXIS_X, AXIS_Y, 20000, 20000, 0, c.dir, -10000, 0, c.ex, c.ey,
                                   0, 0),
                  0);
        int32_t least_x = 0;
        int passes = 0;
        while (done().done == 0 && ++passes < 1000) {
            const int32_t x = axis(0).command, y = axis(1).command;
            EXPECT_NEAR(std::hypot(x + 10000.0, y), 10000.0, 1.5);
            if (c.sign_y != 0) {
                EXPECT_GE(y * c.sign_y, 0);
            }
            least_x = std::min(least_x, x);
        }
        EXPECT_GT(passes, 0);
        EXPECT_EQ(state(AXIS_Y).done, 1);
        EXPECT_EQ(state(AXIS_X).command, c.ex);
        EXPECT_EQ(state(AXIS_Y).command, c.ey);
        if (c.sign_y == 0) {
            EXPECT_LE(least_x, -19990); // round the far side of the circle
        }
    }
}

TEST_F(MotionModel, AxesStatusCheckRefusesMovingAxesAndActiveLimits) {
    open();
    const auto line2 = [](uint16_t a1, uint16_t a2, int32_t p2) {
        return axon_t_line2_move(0, a1, a2, 8000, 8000, 0, 0, 100, p2, 0, 0);
    };
    ASSERT_EQ(axon_const_move(0, AXIS_X, 8000, 1000000), 0);
    EXPECT_EQ(line2(AXIS_Y, AXIS_X, 100), -301); // X is moving: 0x800C, detail X
    ASSERT_EQ(axon_stop_move(0, AXIS_X, 0x27), 0);
    axis(1).inputs = DI_STATUS_ACTIVE_LMTP;
    EXPECT_EQ(line2(AXIS_X, AXIS_Y, 100), -302);
    EXPECT_EQ(axon_t_arc2_move(0, AXIS_Z, AXIS_Y, 8000, 8000, 0, ARC_CW, 5, 0, 0, 0, 0, 0), -302);
    EXPECT_EQ(line2(AXIS_X, AXIS_Y, 0), 0); // Y does not move
    ASSERT_GT(poll(), 0);
    EXPECT_EQ(line2(AXIS_X, AXIS_Y, -100), 0); // away from the active limit
    ASSERT_GT(poll(), 0);
    axis(2).inputs = DI_STATUS_ACTIVE_LMTM;
    EXPECT_EQ(axon_conti_interp_begin(0, AXIS_X, AXIS_U, AXIS_Z, 5000), -304);
}

TEST_F(MotionModel, LineStopsWithAnyOfItsAxes) {
    open();
    ASSERT_EQ(axon_t_line2_move(0, AXIS_X, AXIS_Y, 8000, 8000, 0, 0, 100000, 100000, 0, 0), 0);
    poll(AXIS_X, 5);
    ASSERT_EQ(axon_stop_move(0, AXIS_Y, 0x27), 0);
    EXPECT_EQ(state(AXIS_X).done, 1);
    EXPECT_EQ(state(AXIS_Y).done, 1);
    EXPECT_LT(state(AXIS_X).command, 100000);
    // An emergency input on one axis ends the path; that axis reports it.
    ASSERT_EQ(axon_t_line2_move(0, AXIS_X, AXIS_Y, 8000, 8000, 0, 0, 100000, 100000, 0, 0), 0);
    poll(AXIS_X, 5);
    axis(1).inputs = DI_STATUS_ACTIVE_EMG;
    const Done x = done(AXIS_X), y = done(AXIS_Y);
    EXPECT_EQ(x.done, 1);
    EXPECT_EQ(x.stop, 0);
    EXPECT_EQ(y.done, 1);
    EXPECT_EQ(y.stop, DRIVE_ERROR_STATUS_EMG);
}

TEST_F(MotionModel, ContinuousPathRunsItsQueueWithoutStopping) {
    open();
    ASSERT_EQ(axon_conti_interp_begin(0, AXIS_X, AXIS_Y, 0, 20000), 0);
    uint8_t ready = 0;
    const auto is_ready = [&] {
        EXPECT_EQ(axon_conti_interp_next_ready(0, &ready), 0);
        return ready;
    };
    EXPECT_EQ(is_ready(), 1);
    ASSERT_EQ(axon_conti_line2_move(0, 10000, 0, 0), 0); // runs at once
    EXPECT_EQ(state(AXIS_X).speed, 20000u);
    ASSERT_EQ(axon_conti_line2_move(0, 0, 10000, 1), 0);
    EXPECT_EQ(is_ready(), 1);
    ASSERT_EQ(axon_conti_arc2_move(0, ARC_CCW, -10000, 0, -10000, 10000, 1), 0);
    EXPECT_EQ(is_ready(), 0); // two wait behind the running one
    EXPECT_EQ(axon_conti_line2_move(0, 1, 1, 1), -151);
    // 10000 + 10000 + 15708 pulses at 20000 per second: 1.79 s.
    int passes = 0;
    bool turned = false;
    while (done().done == 0 && ++passes < 1000) {
        EXPECT_FALSE(axis(1).done);
        // The path speed stays at 20000 through every change of segment.
        const uint32_t vx = state(AXIS_X).speed, vy = state(AXIS_Y).speed;
        EXPECT_NEAR(std::hypot(double(vx), double(vy)), 20000, 120);
        turned |= vx == 0 && axis(1).command > 0;
    }
    EXPECT_TRUE(turned);
    EXPECT_GE(passes, 84); // the queries of each pass take their 100 us too
    EXPECT_LE(passes, 90);
    EXPECT_EQ(state(AXIS_X).command, 0);
    EXPECT_EQ(state(AXIS_Y).command, 20000);
    EXPECT_EQ(is_ready(), 1);
    // The end names Y with its range before the widening.
    ASSERT_EQ(axon_conti_interp_end(0), 0);
    AxonRangeSettings r{};
    ASSERT_EQ(axon_get_range_settings(0, AXIS_Y, &r), 0);
    EXPECT_EQ(r.max_speed, 640000u);
    EXPECT_EQ(is_ready(), 0);
}

// The rounded rectangle of the continuous-path sample closes: four lines and
// four quarter arcs bring X and Y back to where they started.
TEST_F(MotionModel, ContinuousPathClosesItsRoundedRectangle) {
    open();
    const int32_t segments[8][4] = {
        {45000, 0, 0, 0},           {15000, 15000, 0, 15000},  {0, 15000, 0, 0},
        {-15000, 15000, -15000, 0}, {-45000, 0, 0, 0},         {-15000, -15000, 0, -15000},
        {0, -15000, 0, 0},          {15000, -15000, 15000, 0},
    };
    ASSERT_EQ(axon_conti_interp_begin(0, AXIS_X, AXIS_Y, 0, 5000), 0);
    ASSERT_EQ(axon_conti_line2_move(0, segments[0][0], segments[0][1], 0), 0);
    int next = 1, passes = 0;
    while (++passes < 5000) {
        uint8_t ready = 0;
        ASSERT_EQ(axon_conti_interp_next_ready(0, &ready), 0);
        if (next < 8 && ready == 1) {
            const int32_t *g = segments[next];
            ASSERT_EQ(next % 2 ? axon_conti_arc2_move(0, ARC_CCW, g[2], g[3], g[0], g[1], 1)
                               : axon_conti_line2_move(0, g[0], g[1], 1),
                      0);
            ++next;
        }
        if (done().done == 1)
            break;
    }
    EXPECT_EQ(next, 8);
    EXPECT_EQ(state(AXIS_X).command, 0);
    EXPECT_EQ(state(AXIS_Y).command, 0);
    EXPECT_EQ(state(AXIS_Y).done, 1);
    // 214248 pulses at 4960 per second (the speed register's step): 43.2 s.
    EXPECT_NEAR(passes, 2160, 50);
    ASSERT_EQ(axon_conti_interp_end(0), 0);
}

} // namespace
} // namespace ostrum::test
