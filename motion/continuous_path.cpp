// SPDX-License-Identifier: MIT
// Continuous interpolation: beginning a path (with the range widening of its
// second and third axis), the ready query, line and arc segments, and the end
// of the path, which restores the ranges that the driver reports.
#include "axon_internal.h"

namespace ostrum::axon {

namespace {

constexpr uint32_t kMaxVectorSpeed = 2000000;
// These digits exactly, not the full square roots of 2 and 3: the driver's
// widened ranges follow them.
constexpr double kWidenSecond = 1.414213;
constexpr double kWidenThird = 1.73205;
constexpr uint16_t kNoThirdAxis = 0xFF;

uint32_t widened(uint32_t range, double factor) {
    return to_u32_sat(static_cast<double>(range) * factor);
}

// The checks every segment starts with: its flag, then the card.
int16_t segment_check(uint8_t card, uint16_t flag) {
    if (flag != 0 && flag != 1)
        return kErrSegmentFlag;
    return card_check(card);
}

int16_t segment(uint8_t card, uint16_t flag, uint8_t nr, AxonCmdBlock &b) {
    const int16_t r = segment_check(card, flag);
    if (r != 0)
        return r;
    return axon_request(card, nr, Outcome::DriverStatus, b);
}

} // namespace

} // namespace ostrum::axon

using namespace ostrum::axon;

extern "C" {

AXON_API int16_t axon_conti_interp_begin(uint8_t card, uint16_t ax1, uint16_t ax2, uint16_t ax3,
                                         uint32_t V) {
    if (ax3 == kNoThirdAxis)
        ax3 = 0;
    const Axes ax{ax1, ax2, ax3, ax3 != 0};
    int16_t r = axon_foundation_check(card, ax1, ax2, ax.three() ? ax3 : AXIS_UNUSED);
    if (r != 0)
        return r;
    if (ax2 == ax3)
        return kErrInterpSame;
    if ((ax1 & (ax2 | ax3)) == ax1)
        return kErrInterpFirst;
    // The widening needs an index for every axis the path names as well.
    if (ax.names_unused())
        return kErrNoAxis;
    if ((r = interpolation_status_check(card, kReqContiBegin, ax, 0, 0, 0)) != 0)
        return r;
    if (V > kMaxVectorSpeed)
        return kErrDriveSpeed;
    AxonMotionParams p{};
    p.kind = PROFILE_CONSTANT;
    p.V = V;
    if ((r = axon_motion_parameter_check(card, ax1, &p)) != 0)
        return r;
    AxonCmdBlock b;
    b.set_word(0, ax.packed());
    b.set_word(1, p.Vr);
    const Exchange begun = axon_exchange(card, kReqContiBegin, Outcome::DriverStatus, b);
    if (!begun.answered)
        return begun.result;

    const uint32_t r1 = AXON_INFO[card].axes[axon_axis_index_get(ax1)].range;
    // A second axis that cannot be widened leaves the path as the driver took
    // it: not reported, and the third axis keeps its range too.
    if (axon_set_range(card, ax2, widened(r1, kWidenSecond)) != 0 || !ax.three())
        return 0;
    if ((r = axon_set_range(card, ax3, widened(r1, kWidenThird))) != 0) {
        axon_conti_interp_end(card);
        return r;
    }
    return 0;
}

AXON_API int16_t axon_conti_interp_end(uint8_t card) {
    const int16_t r = card_check(card);
    if (r != 0)
        return r;
    AxonCmdBlock b;
    const Exchange ended = axon_exchange(card, kReqContiEnd, Outcome::DriverStatus, b);
    if (!ended.answered)
        return ended.result;
    const uint16_t axis_a = static_cast<uint16_t>(b.word(1));
    const uint16_t axis_b = static_cast<uint16_t>(b.word(2));
    const uint32_t range_a = b.word(3), range_b = b.word(4);
    // The first restore reports nothing and, when it fails, skips the second.
    if (axon_set_range(card, axis_a, range_a) != 0 || axis_b == 0 || range_b == 0)
        return 0;
    return axon_set_range(card, axis_b, range_b);
}

AXON_API int16_t axon_conti_interp_next_ready(uint8_t card, uint8_t *ready) {
    const int16_t r = card_check(card);
    if (r != 0)
        return r;
    AxonCmdBlock b;
    const Exchange e = axon_exchange(card, kReqContiReady, Outcome::DriverStatus, b);
    if (e.answered)
        *ready = static_cast<uint8_t>(b.word(1));
    return e.result;
}

AXON_API int16_t axon_conti_line2_move(uint8_t card, int32_t x, int32_t y, uint16_t flag) {
    AxonCmdBlock b;
    b.set_word(0, static_cast<uint32_t>(x));
    b.set_word(1, static_cast<uint32_t>(y));
    b.set_word(2, flag);
    return segment(card, flag, kReqContiLine2, b);
}

AXON_API int16_t axon_conti_line3_move(uint8_t card, int32_t x, int32_t y, int32_t z,
                                       uint16_t flag) {
    AxonCmdBlock b;
    b.set_word(0, static_cast<uint32_t>(x));
    b.set_word(1, static_cast<uint32_t>(y));
    b.set_word(2, static_cast<uint32_t>(z));
    b.set_word(3, flag);
    return segment(card, flag, kReqContiLine3, b);
}

AXON_API int16_t axon_conti_arc2_move(uint8_t card, uint16_t direction, int32_t cx, int32_t cy,
                                      int32_t ex, int32_t ey, uint16_t flag) {
    const int16_t r = segment_check(card, flag);
    if (r != 0)
        return r;
    if (direction != ARC_CW && direction != ARC_CCW)
        return kErrArcDirection;
    AxonCmdBlock b;
    b.set_word(0, direction);
    b.set_word(1, static_cast<uint32_t>(cx));
    b.set_word(2, static_cast<uint32_t>(cy));
    b.set_word(3, static_cast<uint32_t>(ex));
    b.set_word(4, static_cast<uint32_t>(ey));
    b.set_word(5, flag);
    return axon_request(card, kReqContiArc2, Outcome::DriverStatus, b);
}

} // extern "C"
