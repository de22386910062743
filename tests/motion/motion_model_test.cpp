// SPDX-License-Identifier: MIT
// The emulated module on the step clock, driven through the library: moves,
// stops, software limits, homing, interrupt status, input signals, Zbus
// wiring, drive hold and the synchronous action.
#include "motion_fixture.h"

#include <ostrum/axon_dll.h>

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

} // namespace
} // namespace ostrum::test
