// SPDX-License-Identifier: MIT
// Single-axis motion: homing, velocity, constant-speed, T-curve and S-curve
// moves, stop, drive hold and start, and the changes of speed and target of a
// running move.
#include "axon_internal.h"

#include <math.h>

namespace ostrum::axon {

namespace {

// Checks and sends the requests that start, stop, hold or change the motion of one axis. A move
// first passes the card and axis check, then its speeds and rates are validated and turned into
// register values, and only then is a command block filled and sent through the driver channel.
// Failed checks return their own code before the motion request goes out. The profile builders and
// the S-curve end calculation are shared with the interpolated lines, and the T-curve and S-curve
// helpers also take a prepared form. No state is kept here between calls.
constexpr uint16_t kStopModeA = 0x26;
constexpr uint16_t kStopModeB = 0x27;

} // namespace

int16_t card_check(uint8_t card) {
    return axon_foundation_check(card, AXIS_UNUSED, AXIS_UNUSED, AXIS_UNUSED);
}

int16_t axis_check(uint8_t card, uint16_t axis) {
    return axon_foundation_check(card, axis, AXIS_UNUSED, AXIS_UNUSED);
}

// The index lookup comes second because the foundation check also accepts AXIS_UNUSED, as the card
// check above relies on; a value without an index must not reach a request that needs a real axis.
int16_t single_axis_check(uint8_t card, uint16_t axis) {
    const int16_t r = axis_check(card, axis);
    if (r != 0)
        return r;
    return axon_axis_index_get(axis) < 0 ? kErrNoAxis : kOk;
}

// Splits a signed distance into magnitude and direction: -5 becomes {5, 0} and 5 becomes {5, 1}.
// Zero counts as direction 1.
DistanceWords distance_words(int32_t distance) {
    // Unsigned negation, so -2147483648 gives 0x80000000 without overflow.
    const uint32_t raw = static_cast<uint32_t>(distance);
    return distance < 0 ? DistanceWords{0u - raw, 0} : DistanceWords{raw, 1};
}

// Returns P minus the offset minus the braking length (V + SV) * sqrt((V - SV) / L). L must not be
// zero, which s_curve_end tests first. In the example below the quotient is 3 and the sum 610000;
// the product rounds up to 1056551 in single precision, where exact arithmetic stays just under it
// and truncates to 1056550.
uint32_t S_curve_manual_deceleration_point_calculate(uint32_t SV, uint32_t V, uint32_t L,
                                                     uint32_t P, int32_t offset) {
    // Each step rounds to single precision as the module computes the point:
    // SV 5000, V 605000, L 200000, P 2000000, offset 8 gives 943441, where
    // exact arithmetic would give 943442.
    const float difference = static_cast<float>(V - SV);
    const float rate = static_cast<float>(L);
    const float quotient = difference / rate;
    const float time_factor = static_cast<float>(sqrt(static_cast<double>(quotient)));
    const float sum = static_cast<float>(V + SV);
    const float length = sum * time_factor;
    // A length that 32 bits cannot hold saturates rather than being undefined.
    const uint32_t whole = length >= 4294967296.0f ? UINT32_MAX
                           : length > 0.0f         ? static_cast<uint32_t>(length)
                                                   : 0;
    // Unsigned arithmetic, so a negative offset moves the point later and a result below zero goes
    // out in 32-bit two's complement.
    return P - static_cast<uint32_t>(offset) - whole;
}

// Only the raw values are set. The register fields stay zero until axon_motion_parameter_check has
// run on the profile, so callers read them only after it succeeds.
AxonMotionParams t_profile(uint32_t SV, uint32_t V, uint32_t A, uint32_t D) {
    AxonMotionParams p{};
    p.kind = PROFILE_T_CURVE;
    p.SV = SV, p.V = V, p.A = A, p.D = D;
    return p;
}

AxonMotionParams s_profile(uint32_t SV, uint32_t V, uint32_t K, uint32_t L) {
    AxonMotionParams p{};
    p.kind = PROFILE_S_CURVE;
    p.SV = SV, p.V = V, p.K = K, p.L = L;
    return p;
}

int16_t s_curve_end(const AxonMotionParams &p, uint32_t P, int16_t offset, SCurveEnd &out) {
    // Equal rates need no computed point: the word carries just the offset. This test precedes the
    // one for zero, so K = L = 0 does not give kErrDecRate here.
    if (p.K == p.L) {
        out = {offset_word(offset), kFlagSCurve};
        return kOk;
    }
    if (p.L == 0)
        return kErrDecRate;
    // The point is computed from the raw speeds and rate, not from the registers.
    out = {S_curve_manual_deceleration_point_calculate(p.SV, p.V, p.L, P, offset),
           kFlagSCurveAsymmetric};
    return kOk;
}

int16_t t_curve_move(uint8_t card, uint16_t axis, uint32_t SV, uint32_t V, uint32_t A, uint32_t D,
                     int32_t distance, bool prepared, int16_t offset) {
    AxonMotionParams p = t_profile(SV, V, A, D);
    int16_t r = single_axis_check(card, axis);
    if (r != 0 || (r = axon_motion_parameter_check(card, axis, &p)) != 0)
        return r;
    const DistanceWords d = distance_words(distance);
    // The flag compares the raw values, not the registers.
    const uint32_t flag = p.A == p.D ? kFlagTCurve : kFlagTCurveAsymmetric;
    // The axis takes word 0 and the list fills words 1 to 8. A prepared move replaces only the
    // direction word, so the sign of the distance is then dropped and its magnitude still sent.
    return axis_request(card, axis, kReqTCurve, Outcome::DriverStatus,
                        {p.SVr, p.Vr, p.Ar, p.Dr, flag, d.magnitude,
                         prepared ? kPreparedDirection : d.direction, offset_word(offset)});
}

int16_t s_curve_move(uint8_t card, uint16_t axis, uint32_t SV, uint32_t V, uint32_t K, uint32_t L,
                     int32_t distance, bool prepared, int16_t offset) {
    AxonMotionParams p = s_profile(SV, V, K, L);
    int16_t r = single_axis_check(card, axis);
    if (r != 0 || (r = axon_motion_parameter_check(card, axis, &p)) != 0)
        return r;
    const DistanceWords d = distance_words(distance);
    SCurveEnd end{};
    if ((r = s_curve_end(p, d.magnitude, offset, end)) != 0)
        return r;
    // Same layout as the T-curve, except that the last word is the end value from s_curve_end,
    // which may be a computed point rather than the plain offset.
    return axis_request(card, axis, kReqSCurve, Outcome::DriverStatus,
                        {p.SVr, p.Vr, p.Kr, p.Lr, end.flag, d.magnitude,
                         prepared ? kPreparedDirection : d.direction, end.decel});
}

} // namespace ostrum::axon

using namespace ostrum::axon;

extern "C" {

AXON_API int16_t axon_home_start(uint8_t card, uint16_t axis, uint32_t SV, uint32_t A, uint32_t D,
                                 uint32_t V, uint32_t HV, uint16_t mode) {
    int16_t r = single_axis_check(card, axis);
    if (r != 0)
        return r;
    if ((r = axon_api_parameter_check(kReqHome, mode, 0, 0, 0, 0)) != 0)
        return r;
    AxonMotionParams p = t_profile(SV, V, A, D);
    if ((r = axon_motion_parameter_check(card, axis, &p)) != 0)
        return r;
    // The homing speed is not part of the profile, so it is validated separately and has its own
    // error code.
    uint16_t hv = 0;
    if (!axon_speed_validate(card, axis, HV, &hv))
        return kErrHomeSpeed;
    AxonCmdBlock b;
    b.set_status(STATUS_UNANSWERED);
    b.set_word(0, axis);
    b.set_word(1, p.SVr);
    b.set_word(2, p.Ar);
    b.set_word(3, p.Dr);
    b.set_word(4, p.Vr);
    b.set_word(5, hv);
    b.set_word(6, mode);
    // The Homing outcome looks at the status even when the call itself fails: 0x8001, 0x8002 and
    // 0x801F get their own codes, other values the general failed-call code.
    return axon_request(card, kReqHome, Outcome::Homing, b);
}

AXON_API int16_t axon_velocity_move(uint8_t card, uint16_t axis, uint32_t SV, uint32_t V,
                                    uint32_t A, uint8_t direction) {
    int16_t r = single_axis_check(card, axis);
    if (r != 0)
        return r;
    if (direction != 0 && direction != 1)
        return kErrDirection;
    // D stays zero, as this request carries neither a deceleration nor a distance.
    AxonMotionParams p{};
    p.kind = PROFILE_VELOCITY;
    p.SV = SV, p.V = V, p.A = A;
    if ((r = axon_motion_parameter_check(card, axis, &p)) != 0)
        return r;
    return axis_request(card, axis, kReqVelocity, Outcome::DriverStatus,
                        {p.SVr, p.Vr, p.Ar, direction});
}

AXON_API int16_t axon_const_move(uint8_t card, uint16_t axis, uint32_t V, int32_t distance) {
    const int16_t r = single_axis_check(card, axis);
    if (r != 0)
        return r;
    // With a single speed there is no profile to check; the speed is validated alone and its
    // register value sent.
    uint16_t v = 0;
    if (!axon_speed_validate(card, axis, V, &v))
        return kErrDriveSpeed;
    const DistanceWords d = distance_words(distance);
    AxonCmdBlock b;
    b.set_status(STATUS_UNANSWERED);
    b.set_word(0, axis);
    b.set_word(1, v);
    b.set_word(2, kFlagConstantSpeed);
    b.set_word(3, d.magnitude);
    b.set_word(4, d.direction);
    return axon_request(card, kReqConstant, Outcome::DriverStatus, b);
}

AXON_API int16_t axon_t_move(uint8_t card, uint16_t axis, uint32_t SV, uint32_t V, uint32_t A,
                             uint32_t D, int32_t distance, int16_t offset) {
    return t_curve_move(card, axis, SV, V, A, D, distance, false, offset);
}

AXON_API int16_t axon_s_move(uint8_t card, uint16_t axis, uint32_t SV, uint32_t V, uint32_t K,
                             uint32_t L, int32_t distance, int16_t offset) {
    return s_curve_move(card, axis, SV, V, K, L, distance, false, offset);
}

AXON_API int16_t axon_stop_move(uint8_t card, uint16_t axis, uint16_t mode) {
    // Tested before the axis, so a wrong mode is reported even when the axis is wrong too.
    if (mode != kStopModeA && mode != kStopModeB)
        return kErrStopMode;
    const int16_t r = single_axis_check(card, axis);
    if (r != 0)
        return r;
    AxonCmdBlock probe;
    probe.set_word(0, axis);
    // The answered flag is tested rather than the code, because failed_call_code returns kOk for a
    // request number outside its table.
    const Exchange e = axon_exchange(card, kReqDone, Outcome::CallResult, probe);
    if (!e.answered)
        return e.result;
    // Word 0 carried the axis out and is read back as the reply; only its low byte counts, so
    // 0x0101 would also mean done.
    if ((probe.word(0) & 0xFF) == 1)
        return 0; // already done: nothing to stop
    return axis_request(card, axis, kReqStop, Outcome::CallResult, {mode});
}

static int16_t drive_mask_request(uint8_t card, uint16_t mask, Request nr) {
    // Bits 0 to 3 name the axes: 0xF passes, 0x10 is refused, and an empty mask is sent on as it
    // is.
    if (mask & ~0xFu)
        return kErrAxisBits;
    const int16_t r = card_check(card);
    if (r != 0)
        return r;
    AxonCmdBlock b;
    b.set_word(0, mask);
    return axon_request(card, nr, Outcome::DriverStatus, b);
}

AXON_API int16_t axon_drv_start(uint8_t card, uint16_t mask) {
    return drive_mask_request(card, mask, kReqDriveStart);
}

AXON_API int16_t axon_drv_hold(uint8_t card, uint16_t mask) {
    return drive_mask_request(card, mask, kReqDriveHold);
}

AXON_API int16_t axon_t_change_v(uint8_t card, uint16_t axis, uint32_t V, uint32_t A, uint32_t D) {
    const int16_t r = single_axis_check(card, axis);
    if (r != 0)
        return r;
    uint16_t v = 0, a = 0, d = 0;
    if (!axon_speed_validate(card, axis, V, &v))
        return kErrDriveSpeed;
    // A zero acceleration or deceleration keeps the module's own and goes out as 0.
    if (A != 0 && !axon_accelration_validate(card, axis, A, &a))
        return kErrAcc;
    if (D != 0 && !axon_accelration_validate(card, axis, D, &d))
        return kErrDec;
    return axis_request(card, axis, kReqChangeSpeed, Outcome::DriverStatus, {v, a, d});
}

AXON_API int16_t axon_change_p(uint8_t card, uint16_t axis, int32_t position) {
    const int16_t r = single_axis_check(card, axis);
    if (r != 0)
        return r;
    // Unlike a distance, the position is sent as one signed word in two's complement: -5 goes out
    // as 0xFFFFFFFB.
    return axis_request(card, axis, kReqChangePosition, Outcome::DriverStatus,
                        {static_cast<uint32_t>(position)});
}

} // extern "C"
