// SPDX-License-Identifier: MIT
// Single-axis moves, stop, drive hold and start, speed and target changes, and
// the synchronous action: the requests they send, their checks in order and
// the results of each exchange.
#include "motion_fixture.h"

#include "axon_internal.h"

#include <ostrum/axon_dll.h>

namespace ostrum::test {
namespace {

constexpr uint16_t kPreset = STATUS_UNANSWERED;

class SingleAxis : public TwoOpenCards {};

TEST_F(SingleAxis, RequestWords) {
    // clang-format off
    expect_sendings({
        {"home", [] { return axon_home_start(0, AXIS_X, 100, 1000, 1000, 8000, 500, 0); },
         0, {sent(0, 18, {AXIS_X, 100, 8, 8, 8000, 500, 0}, kPreset)}},
        {"velocity", [] { return axon_velocity_move(0, AXIS_Y, 100, 8000, 125000, 0); },
         0, {sent(0, 38, {AXIS_Y, 100, 8000, 1000, 0})}},
        {"const negative", [] { return axon_const_move(0, AXIS_X, 8000, -5); },
         0, {sent(0, 39, {AXIS_X, 8000, 0x1000, 5, 0}, kPreset)}},
        {"const zero", [] { return axon_const_move(0, AXIS_U, 1, 0); },
         0, {sent(0, 39, {AXIS_U, 1, 0x1000, 0, 1}, kPreset)}},
        {"const most negative", [] { return axon_const_move(0, AXIS_X, 1, INT32_MIN); },
         0, {sent(0, 39, {AXIS_X, 1, 0x1000, 0x80000000, 0}, kPreset)}},
        {"t-curve A = D", [] { return axon_t_move(0, AXIS_Z, 10, 8000, 1000, 1000, 300, 8); },
         0, {sent(0, 40, {AXIS_Z, 10, 8000, 8, 8, 0, 300, 1, 8})}},
        // 1000 and 1001 give the same register, but the flag compares raw values.
        {"t-curve A != D", [] { return axon_t_move(0, AXIS_X, 10, 8000, 1000, 1001, -300, -1); },
         0, {sent(0, 40, {AXIS_X, 10, 8000, 8, 8, 2, 300, 0, 0xFFFFFFFF})}},
        {"s-curve K = L",
         [] { return axon_s_move(1, AXIS_X, 1000, 80000, 500000, 500000, 200000, 8); },
         0, {sent(1, 41, {AXIS_X, 12, 1000, 10000, 10000, 4, 200000, 1, 8})}},
        {"s-curve K != L",
         [] { return axon_s_move(1, AXIS_X, 1000, 80000, 500000, 800000, 200000, 8); },
         0, {sent(1, 41, {AXIS_X, 12, 1000, 10000, 6250, 7, 200000, 1, 174539})}},
        {"prepared t-curve",
         [] { return axon_synch_t_move_cfg(0, AXIS_Y, 10, 8000, 1000, 2000, -300000); },
         0, {sent(0, 40, {AXIS_Y, 10, 8000, 8, 16, 2, 300000, 0xFC, 8})}},
        {"prepared s-curve K != L",
         [] { return axon_synch_s_move_cfg(1, AXIS_Y, 1000, 80000, 500000, 800000, 200000); },
         0, {sent(1, 41, {AXIS_Y, 12, 1000, 10000, 6250, 7, 200000, 0xFC, 174539})}},
        {"prepared s-curve K = L",
         [] { return axon_synch_s_move_cfg(1, AXIS_Y, 1000, 80000, 500000, 500000, 5); },
         0, {sent(1, 41, {AXIS_Y, 12, 1000, 10000, 10000, 4, 5, 0xFC, 8})}},
        {"stop when done: probe only", [] { return axon_stop_move(1, AXIS_Z, 0x26); },
         0, {sent(1, 25, {AXIS_Z})}},
        {"stop when running", [] { return axon_stop_move(0, AXIS_Z, 0x27); },
         0, {sent(0, 25, {AXIS_Z}), sent(0, 29, {AXIS_Z, 0x27, 0})},
         {{.nr = 25, .w0 = 0x100}}}, // low byte 0: not done
        {"drive start none", [] { return axon_drv_start(0, 0); }, 0, {sent(0, 31, {0})}},
        {"drive start all", [] { return axon_drv_start(0, 0xF); }, 0, {sent(0, 31, {0xF})}},
        {"drive hold", [] { return axon_drv_hold(0, 0x5); }, 0, {sent(0, 32, {0x5})}},
        {"change speed, A and D kept", [] { return axon_t_change_v(0, AXIS_X, 4000, 0, 0); },
         0, {sent(0, 53, {AXIS_X, 4000, 0, 0})}},
        {"change speed", [] { return axon_t_change_v(0, AXIS_X, 4000, 1250, 2500); },
         0, {sent(0, 53, {AXIS_X, 4000, 10, 20})}},
        {"change target", [] { return axon_change_p(0, AXIS_U, -80000); },
         0, {sent(0, 55, {AXIS_U, static_cast<uint32_t>(-80000)})}},
        {"synch off", [] { return axon_set_synch(0, AXIS_X, 0, 0, 3, 0x40, 0x40, 7, 1, 2); },
         0, {sent(0, 35, {AXIS_X, 0})}},
        {"synch without factor values",
         [] { return axon_set_synch(0, AXIS_X, 1, AXIS_Y, 0x10, 0x40, 0, 0, 5, 6); },
         0, {sent(0, 35, {AXIS_X, 1, 1, 0x10, 0x40, 0})}},
        {"synch with factor values",
         [] { return axon_set_synch(0, AXIS_Y, 1, AXIS_X | AXIS_U, 1, 0, 0x80, 0x20, 7, -1); },
         0, {sent(0, 35, {AXIS_Y, 1, 6, 1, 0, 0x80, 0x20, 7, 0xFFFFFFFF})}},
        {"synch no other axes", [] { return axon_set_synch(0, AXIS_U, 1, 0, 0x20, 0, 0, 0, 0, 0); },
         0, {sent(0, 35, {AXIS_U, 1, 0, 0x20})}},
    });
    // clang-format on
}

TEST_F(SingleAxis, ChecksInOrderSendNothing) {
    // clang-format off
    expect_refusals({
        {"home closed card", [] { return axon_home_start(5, AXIS_X, 100, 1000, 1000, 8000, 500, 1); },
         -201},
        {"home two axes", [] { return axon_home_start(0, 0x3, 100, 1000, 1000, 8000, 500, 1); },
         -248},
        {"home mode before profile", [] { return axon_home_start(0, AXIS_X, 9, 1, 1, 1, 1, 1); },
         -228},
        {"home SV above V", [] { return axon_home_start(0, AXIS_X, 200, 1000, 1000, 100, 9000, 0); },
         -247},
        {"home HV", [] { return axon_home_start(0, AXIS_X, 100, 1000, 1000, 8000, 8001, 0); }, -232},
        {"velocity direction before profile",
         [] { return axon_velocity_move(0, AXIS_X, 0, 0, 0, 2); }, -223},
        {"velocity SV", [] { return axon_velocity_move(0, AXIS_X, 0, 10, 1000, 1); }, -244},
        {"velocity A", [] { return axon_velocity_move(0, AXIS_X, 1, 10, 100, 1); }, -233},
        {"const V", [] { return axon_const_move(0, AXIS_X, 8001, 1); }, -245},
        {"const card 8", [] { return axon_const_move(8, AXIS_X, 100, 1); }, -201},
        {"t-curve D", [] { return axon_t_move(0, AXIS_X, 10, 8000, 1000, 124, 1, 0); }, -234},
        {"s-curve K 0", [] { return axon_s_move(0, AXIS_X, 10, 8000, 0, 1000000, 1, 0); }, -235},
        {"s-curve SV = V", [] { return axon_s_move(0, AXIS_X, 10, 10, 1000000, 1000000, 1, 0); },
         -247},
        // The deceleration point would divide by L = 0.
        {"s-curve L 0", [] { return axon_s_move(0, AXIS_X, 10, 8000, 1000000, 0, 1, 0); }, -236},
        {"prepared s-curve L 0",
         [] { return axon_synch_s_move_cfg(0, AXIS_X, 10, 8000, 1000000, 0, 1); }, -236},
        {"prepared t-curve A", [] { return axon_synch_t_move_cfg(0, AXIS_X, 10, 80, 1, 1000, 1); },
         -233},
        {"stop mode before card", [] { return axon_stop_move(9, 0x3, 0x28); }, -210},
        {"stop closed card", [] { return axon_stop_move(5, AXIS_X, 0x27); }, -201},
        {"drive mask before card", [] { return axon_drv_start(9, 0x10); }, -248},
        {"drive hold closed card", [] { return axon_drv_hold(5, 0x1); }, -201},
        {"change speed V", [] { return axon_t_change_v(0, AXIS_X, 0, 0, 0); }, -245},
        {"change speed A", [] { return axon_t_change_v(0, AXIS_X, 10, 124, 0); }, -233},
        {"change speed D", [] { return axon_t_change_v(0, AXIS_X, 10, 0, 1000001); }, -234},
        {"change target axis 0x10", [] { return axon_change_p(0, 0x10, 1); }, -249},
        {"synch enable 2", [] { return axon_set_synch(0, AXIS_X, 2, 0, 0, 0, 0, 0, 0, 0); }, -266},
        {"synch factors 3", [] { return axon_set_synch(0, AXIS_X, 1, 0, 3, 0, 0, 0, 0, 0); }, -267},
        {"synch actions", [] { return axon_set_synch(0, AXIS_X, 1, 0, 0, 0x40, 0x40, 0, 0, 0); },
         -268},
        {"synch option", [] { return axon_set_synch(0, AXIS_X, 1, 0, 0, 0, 0, 0x10, 0, 0); }, -260},
        {"synch own axis, also disabled",
         [] { return axon_set_synch(0, AXIS_Y, 0, AXIS_Y, 0, 0, 0, 0, 0, 0); }, -252},
        {"synch other above 15", [] { return axon_set_synch(0, AXIS_X, 0, 0x12, 0, 0, 0, 0, 0, 0); },
         -252},
    });
    // clang-format on
}

TEST_F(SingleAxis, NoAxisIsRefusedBeforeAnyRecordIsRead) {
    const Call calls[] = {
        [] { return axon_home_start(0, AXIS_UNUSED, 100, 1000, 1000, 8000, 500, 0); },
        [] { return axon_velocity_move(0, AXIS_UNUSED, 100, 8000, 1000, 1); },
        [] { return axon_const_move(0, AXIS_UNUSED, 100, 1); },
        [] { return axon_t_move(0, AXIS_UNUSED, 10, 8000, 1000, 1000, 1, 0); },
        [] { return axon_s_move(0, AXIS_UNUSED, 10, 8000, 1000000, 0, 1, 0); },
        [] { return axon_stop_move(0, AXIS_UNUSED, 0x27); },
        [] { return axon_t_change_v(0, AXIS_UNUSED, 10, 0, 0); },
        [] { return axon_change_p(0, AXIS_UNUSED, 1); },
        [] { return axon_set_synch(0, AXIS_UNUSED, 1, 0x1, 0, 0, 0, 0, 0, 0); },
        [] { return axon_synch_t_move_cfg(0, AXIS_UNUSED, 10, 8000, 1000, 1000, 1); },
        [] { return axon_synch_s_move_cfg(0, AXIS_UNUSED, 10, 8000, 1000000, 0, 1); },
    };
    for (const auto &call : calls)
        EXPECT_EQ(call(), -249);
    EXPECT_TRUE(requests().empty());
}

TEST_F(SingleAxis, ExchangeResults) {
    // clang-format off
    expect_exchanges({
        {"home failed", [] { return axon_home_start(0, AXIS_X, 100, 1000, 1000, 8000, 500, 0); },
         {{.nr = 18, .fail_call = true}}, -118, {18}},
        {"home failed 8001",
         [] { return axon_home_start(0, AXIS_X, 100, 1000, 1000, 8000, 500, 0); },
         {{.nr = 18, .fail_call = true, .status = 0x8001}}, -324, {18}},
        {"home failed 801F",
         [] { return axon_home_start(0, AXIS_X, 100, 1000, 1000, 8000, 500, 0); },
         {{.nr = 18, .fail_call = true, .status = 0x801F}}, -344, {18}},
        {"home unanswered",
         [] { return axon_home_start(0, AXIS_X, 100, 1000, 1000, 8000, 500, 0); },
         {{.nr = 18, .unanswered = true}}, -361, {18}},
        {"velocity failed", [] { return axon_velocity_move(0, AXIS_X, 1, 10, 1000, 1); },
         {{.nr = 38, .fail_call = true}}, -139, {38}},
        {"const failed", [] { return axon_const_move(0, AXIS_X, 10, 1); },
         {{.nr = 39, .fail_call = true}}, -140, {39}},
        {"const -301", [] { return axon_const_move(0, AXIS_X, 10, 1); },
         {{.nr = 39, .status = 0x800C, .w0 = 1}}, -301, {39}},
        {"const unanswered", [] { return axon_const_move(0, AXIS_X, 10, 1); },
         {{.nr = 39, .unanswered = true}}, -361, {39}},
        // Without the preset an unanswered block reads as status 0: success.
        {"t-curve unanswered", [] { return axon_t_move(0, AXIS_X, 10, 80, 1000, 1000, 1, 0); },
         {{.nr = 40, .unanswered = true}}, 0, {40}},
        {"t-curve status", [] { return axon_t_move(0, AXIS_X, 10, 80, 1000, 1000, 1, 0); },
         {{.nr = 40, .status = 0x8016}}, -337, {40}},
        {"s-curve failed call",
         [] { return axon_s_move(0, AXIS_X, 10, 80, 1000000, 1000000, 1, 0); },
         {{.nr = 41, .fail_call = true}}, -142, {41}},
        {"prepared t-curve failed",
         [] { return axon_synch_t_move_cfg(0, AXIS_X, 10, 80, 1000, 1000, 1); },
         {{.nr = 40, .fail_call = true}}, -141, {40}},
        {"stop probe failed", [] { return axon_stop_move(0, AXIS_X, 0x27); },
         {{.nr = 25, .fail_call = true}}, -125, {25}},
        {"stop failed", [] { return axon_stop_move(0, AXIS_X, 0x27); },
         {{.nr = 25, .w0 = 0}, {.nr = 29, .fail_call = true}}, -129, {25, 29}},
        {"stop status not read", [] { return axon_stop_move(0, AXIS_X, 0x27); },
         {{.nr = 25, .status = 0x8016, .w0 = 0}, {.nr = 29, .status = 0x8016}}, 0, {25, 29}},
        {"drive start failed", [] { return axon_drv_start(0, 1); },
         {{.nr = 31, .fail_call = true}}, -131, {31}},
        {"drive hold failed", [] { return axon_drv_hold(0, 1); },
         {{.nr = 32, .fail_call = true}}, -132, {32}},
        {"drive hold status", [] { return axon_drv_hold(0, 1); },
         {{.nr = 32, .status = 0x800C, .w0 = 0x10008}}, -308, {32}},
        {"change speed failed", [] { return axon_t_change_v(0, AXIS_X, 10, 0, 0); },
         {{.nr = 53, .fail_call = true}}, -154, {53}},
        {"change target failed", [] { return axon_change_p(0, AXIS_X, 1); },
         {{.nr = 55, .fail_call = true}}, -156, {55}},
        {"synch failed", [] { return axon_set_synch(0, AXIS_X, 0, 0, 0, 0, 0, 0, 0, 0); },
         {{.nr = 35, .fail_call = true}}, -136, {35}},
    });
    // clang-format on
}

TEST(ManualDecelerationPoint, SinglePrecisionSteps) {
    const struct {
        uint32_t sv, v, l, p;
        int32_t offset;
        uint32_t point;
    } cases[] = {
        {1000, 80000, 800000, 200000, 8, 174539},
        // Exact arithmetic would give 943442.
        {5000, 605000, 200000, 2000000, 8, 943441},
        // Longer than the distance: negative, sent as two's complement.
        {1000, 2000, 1000000, 10, 0, 0xFFFFFFAC},
        {1000, 2000, 1000000, 100, -4, 10},
    };
    for (const auto &c : cases)
        EXPECT_EQ(axon::S_curve_manual_deceleration_point_calculate(c.sv, c.v, c.l, c.p, c.offset),
                  c.point)
            << c.sv << " " << c.v << " " << c.l << " " << c.p;
}

TEST(OtherAxes, RecodedFromTheOwnAxis) {
    const struct {
        int32_t index;
        uint16_t other, recoded;
    } cases[] = {
        {0, AXIS_Y, 1},          {0, AXIS_U, 4},          {0, 0xE, 7},
        {1, AXIS_X | AXIS_U, 6}, {1, AXIS_Z, 1},          {2, AXIS_X, 2},
        {2, AXIS_U, 1},          {3, AXIS_X | AXIS_Y, 3}, {3, AXIS_Z, 4},
    };
    for (const auto &c : cases)
        EXPECT_EQ(axon_sync_otheraxes_get(c.index, c.other), c.recoded)
            << c.index << " " << c.other;
}

} // namespace
} // namespace ostrum::test
