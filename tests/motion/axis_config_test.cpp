// SPDX-License-Identifier: MIT
// The thirteen axis configuration operations: words sent, checks in order,
// failed calls and which of them read the driver's status.
#include "motion_fixture.h"

#include <ostrum/axon_dll.h>

namespace ostrum::test {
namespace {

// Card 0 open with M = 1.0; card 5 closed.
class AxisConfig : public MotionTest {
  protected:
    void SetUp() override {
        place(0, TYPE_AXON, 8000000);
        place(5, TYPE_AXON);
        install();
        ASSERT_EQ(axon_open(0), 0);
        clear_log();
    }
};

TEST_F(AxisConfig, RequestWords) {
    const uint32_t kMinus = static_cast<uint32_t>(-80000);
    // clang-format off
    // Nothing here starts a move: a row needs only an empty log, no settling.
    expect_sendings({
        {"pulse mode 0 ignores third flag", [] { return axon_set_pls_cfg(0, AXIS_X, 0, 0, 0xFF); },
         0, {sent(0, 5, {AXIS_X, 0})}},
        {"pulse mode 0x40", [] { return axon_set_pls_cfg(0, AXIS_Y, 0x40, 0x80, 0x100); },
         0, {sent(0, 5, {AXIS_Y, 0x1C0})}},
        {"pulse logic", [] { return axon_set_pls_cfg(0, AXIS_Y, 0, 0x80, 0x100); },
         0, {sent(0, 5, {AXIS_Y, 0x80})}},
        {"encoder, last argument not sent", [] { return axon_set_enc_cfg(0, AXIS_Z, 0x800, 7); },
         0, {sent(0, 6, {AXIS_Z, 0x800})}},
        {"limit", [] { return axon_set_limit(0, AXIS_U, 0x18, 4); },
         0, {sent(0, 7, {AXIS_U, 0x1C})}},
        {"in-position off", [] { return axon_set_inp(0, AXIS_X, 0, 0x1234); },
         0, {sent(0, 8, {AXIS_X, 0})}},
        {"in-position on", [] { return axon_set_inp(0, AXIS_X, 0x8000, 0x4000); },
         0, {sent(0, 8, {AXIS_X, 0xC000})}},
        {"alarm off", [] { return axon_set_alarm(0, AXIS_X, 0, 0x1234); },
         0, {sent(0, 9, {AXIS_X, 0})}},
        {"alarm on", [] { return axon_set_alarm(0, AXIS_X, 0x2000, 0x1000); },
         0, {sent(0, 9, {AXIS_X, 0x3000})}},
        {"servo on Z", [] { return axon_servo_on(0, AXIS_Z, 1, 9); },
         0, {sent(0, 11, {AXIS_Z, 0x0200, 9})}},
        {"servo on U", [] { return axon_servo_on(0, AXIS_U, 1, 0); },
         0, {sent(0, 11, {AXIS_U, 0x2000, 0})}},
        {"servo off", [] { return axon_servo_on(0, AXIS_X, 0, 0); },
         0, {sent(0, 11, {AXIS_X, 0, 0})}},
        {"servo on, no axis", [] { return axon_servo_on(0, AXIS_UNUSED, 1, 0); },
         0, {sent(0, 11, {AXIS_UNUSED, 0, 0})}},
        {"filter off", [] { return axon_set_filter(0, AXIS_X, 0, 0xFFFF, 0x1234); },
         0, {sent(0, 14, {AXIS_X, 0})}},
        {"filter on", [] { return axon_set_filter(0, AXIS_X, 1, 0x1F00, 0xE000); },
         0, {sent(0, 14, {AXIS_X, 0xFF00})}},
        {"soft limits on", [] { return axon_set_softlimit(0, AXIS_X, 3, 0x20, 80000, -80000); },
         0, {sent(0, 15, {AXIS_X, 3, 0x20, 80000, kMinus})}},
        // The source goes out also when the limits are off.
        {"soft limits off", [] { return axon_set_softlimit(0, AXIS_X, 0, 5, 1, -1); },
         0, {sent(0, 15, {AXIS_X, 0, 5, 1, 0xFFFFFFFF})}},
        {"home config", [] { return axon_set_home_cfg(0, AXIS_Y, 4, 1, 0x10, 255, -80000); },
         0, {sent(0, 16, {AXIS_Y, 0x15, 255, kMinus})}},
        {"ring", [] { return axon_set_vring(0, AXIS_X, 0x10, 2); },
         0, {sent(0, 33, {AXIS_X, 0x10, 2})}},
        {"pulser mode 0: no speed", [] { return axon_set_mpg(0, AXIS_X, 0, 5, 999999, 3); },
         0, {sent(0, 34, {AXIS_X, 0, 5, 0})}},
        {"pulser", [] { return axon_set_mpg(0, AXIS_X, 0x18, 10, 8000, 3); },
         0, {sent(0, 34, {AXIS_X, 0x18, 10, 8000})}},
        // 2 x 2^31 x 2 wraps to 0: the product test passes every speed.
        {"pulser product wraps", [] { return axon_set_mpg(0, AXIS_X, 0x10, 0x80000000u, 7, 2); },
         0, {sent(0, 34, {AXIS_X, 0x10, 0x80000000u, 7})}},
        // AXIS_UNUSED has no speed limits to test: the speed goes out as 0.
        {"pulser, no axis", [] { return axon_set_mpg(0, AXIS_UNUSED, 0x10, 1, 9999999, 1); },
         0, {sent(0, 34, {AXIS_UNUSED, 0x10, 1, 0})}},
        {"avtri", [] { return axon_t_set_avtri(0, AXIS_X, 8); }, 0, {sent(0, 54, {AXIS_X, 8})}},
        {"interrupt factor", [] { return axon_set_int_factor(0, AXIS_X, 0x2000); },
         0, {sent(0, 36, {AXIS_X, 0x2000})}},
        {"no axis passes", [] { return axon_set_limit(0, AXIS_UNUSED, 0, 0); },
         0, {sent(0, 7, {AXIS_UNUSED, 0})}},
    }, [] {});
    // clang-format on
}

TEST_F(AxisConfig, ChecksInOrderSendNothing) {
    // clang-format off
    expect_refusals({
        {"pulse closed card", [] { return axon_set_pls_cfg(5, AXIS_X, 1, 1, 1); }, -201},
        {"pulse two axes", [] { return axon_set_pls_cfg(0, 0x3, 1, 1, 1); }, -248},
        {"pulse axis 0x10", [] { return axon_set_pls_cfg(0, 0x10, 1, 1, 1); }, -249},
        {"pulse mode", [] { return axon_set_pls_cfg(0, AXIS_X, 1, 1, 1); }, -205},
        {"pulse logic", [] { return axon_set_pls_cfg(0, AXIS_X, 0x40, 1, 1); }, -206},
        {"pulse third flag", [] { return axon_set_pls_cfg(0, AXIS_X, 0x40, 0, 0xFF); }, -207},
        {"encoder mode", [] { return axon_set_enc_cfg(0, AXIS_X, 0x100, 0); }, -208},
        {"limit stop mode", [] { return axon_set_limit(0, AXIS_X, 0x10, 9); }, -209},
        {"limit logic", [] { return axon_set_limit(0, AXIS_X, 0, 9); }, -210},
        {"in-position enable", [] { return axon_set_inp(0, AXIS_X, 1, 0); }, -211},
        {"in-position logic", [] { return axon_set_inp(0, AXIS_X, 0x8000, 0x1234); }, -212},
        {"alarm enable", [] { return axon_set_alarm(0, AXIS_X, 1, 0); }, -213},
        {"alarm logic", [] { return axon_set_alarm(0, AXIS_X, 0x2000, 1); }, -214},
        {"servo on 2", [] { return axon_servo_on(0, AXIS_X, 2, 0); }, -215},
        {"servo card before on", [] { return axon_servo_on(9, AXIS_X, 2, 0); }, -201},
        {"filter enable", [] { return axon_set_filter(0, AXIS_X, 2, 0, 0); }, -218},
        {"filter inputs", [] { return axon_set_filter(0, AXIS_X, 1, 0x0001, 0); }, -219},
        {"filter delay", [] { return axon_set_filter(0, AXIS_X, 1, 0, 0x1000); }, -220},
        {"soft limit enable", [] { return axon_set_softlimit(0, AXIS_X, 1, 0, 0, 0); }, -221},
        {"soft limit source", [] { return axon_set_softlimit(0, AXIS_X, 3, 5, 0, 0); }, -222},
        {"home first flag", [] { return axon_set_home_cfg(0, AXIS_X, 1, 0, 0, 0, 0); }, -224},
        {"home second flag", [] { return axon_set_home_cfg(0, AXIS_X, 0, 2, 0, 0, 0); }, -225},
        {"home third flag", [] { return axon_set_home_cfg(0, AXIS_X, 0, 0, 1, 0, 0); }, -226},
        {"home mode 256", [] { return axon_set_home_cfg(0, AXIS_X, 0, 0, 0, 256, 0); }, -227},
        // The ring and its enable come before the card.
        {"ring 1 on closed card", [] { return axon_set_vring(5, AXIS_X, 0x10, 1); }, -237},
        {"ring enable on closed card", [] { return axon_set_vring(5, 0x3, 0x20, 2); }, -218},
        {"ring closed card", [] { return axon_set_vring(5, AXIS_X, 0x10, 2); }, -201},
        {"ring two axes", [] { return axon_set_vring(0, 0x3, 0x10, 2); }, -248},
        {"pulser mode 8", [] { return axon_set_mpg(0, AXIS_X, 8, 0, 0, 0); }, -230},
        {"pulser speed below product", [] { return axon_set_mpg(0, AXIS_X, 0x10, 10, 59, 3); },
         -261},
        {"pulser speed outside limits", [] { return axon_set_mpg(0, AXIS_X, 0x10, 1, 8001, 1); },
         -261},
        // AXIS_UNUSED has no speed limits, but the pulse rate still applies.
        {"pulser, no axis, below product",
         [] { return axon_set_mpg(0, AXIS_UNUSED, 0x10, 10, 59, 3); }, -261},
        {"avtri mode 4", [] { return axon_t_set_avtri(0, AXIS_X, 4); }, -229},
        {"interrupt low bits", [] { return axon_set_int_factor(0, AXIS_X, 0x2001); }, -270},
    });
    // clang-format on
}

TEST_F(AxisConfig, ExchangeResults) {
    struct Case {
        Call call;
        uint8_t nr;
        int16_t failed;     // the failed-call code
        int16_t translated; // with status 0x8016 on a successful call
    } cases[] = {
        {[] { return axon_set_pls_cfg(0, AXIS_X, 0, 0, 0); }, 5, -106, 0},
        {[] { return axon_set_enc_cfg(0, AXIS_X, 0, 0); }, 6, -107, 0},
        {[] { return axon_set_limit(0, AXIS_X, 0, 0); }, 7, -108, 0},
        {[] { return axon_set_inp(0, AXIS_X, 0, 0); }, 8, -109, 0},
        {[] { return axon_set_alarm(0, AXIS_X, 0, 0); }, 9, -110, 0},
        {[] { return axon_servo_on(0, AXIS_X, 1, 0); }, 11, -111, 0},
        {[] { return axon_set_filter(0, AXIS_X, 0, 0, 0); }, 14, -114, 0},
        {[] { return axon_set_softlimit(0, AXIS_X, 3, 0, 1, -1); }, 15, -115, -337},
        {[] { return axon_set_home_cfg(0, AXIS_X, 0, 0, 0, 13, 0); }, 16, -116, 0},
        {[] { return axon_set_vring(0, AXIS_X, 0x10, 100); }, 33, -133, -337},
        {[] { return axon_set_mpg(0, AXIS_X, 0, 0, 0, 0); }, 34, -134, 0},
        {[] { return axon_t_set_avtri(0, AXIS_X, 0); }, 54, -155, 0},
        {[] { return axon_set_int_factor(0, AXIS_X, 0); }, 36, -137, -337},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.nr));
        set_faults({{.nr = c.nr, .fail_call = true, .status = 0x8000}});
        EXPECT_EQ(c.call(), c.failed);
        set_faults({{.nr = c.nr, .status = 0x8016}});
        EXPECT_EQ(c.call(), c.translated);
        // The detail of a driver-status operation is the low half of w0.
        set_faults({{.nr = c.nr, .status = 0x800C, .w0 = 0x70005}});
        EXPECT_EQ(c.call(), c.translated ? -305 : 0);
    }
}

} // namespace
} // namespace ostrum::test
