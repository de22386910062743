// SPDX-License-Identifier: MIT
// Linear interpolation of two and three axes (T-curve, constant speed and
// S-curve), circular interpolation of two axes, and the pieces that the
// continuous path shares with them: the direction bytes, the axes status
// check and the deceleration point of an arc.
#include "axon_internal.h"

#include <math.h>

namespace ostrum::axon {

namespace {

uint8_t direction_of(int32_t d) {
    return d > 0 ? DIR_POSITIVE : d < 0 ? DIR_NEGATIVE : DIR_NO_MOTION;
}

void set_byte(uint16_t axis, uint8_t value, uint8_t bytes[kAxisCount]) {
    const int16_t i = axon_axis_index_get(axis);
    if (i >= 0)
        bytes[i] = value;
}

// Steps 2 to 5 of every line and arc: the argument tests and the foundation
// check, in their fixed order, before anything is sent.
int16_t check_axes(uint8_t card, uint8_t nr, const Axes &ax, uint16_t mode) {
    if ((ax.a1 & (ax.a2 | ax.a3)) == ax.a1)
        return kErrInterpFirst;
    int16_t r = axon_api_parameter_check(nr, mode, 0, 0, 0, 0);
    if (r != 0)
        return r;
    r = axon_foundation_check(card, ax.a1, ax.a2, ax.three() ? ax.a3 : AXIS_UNUSED);
    if (r != 0)
        return r;
    if (ax.three() && ax.a2 == ax.a3)
        return kErrInterpSame;
    return ax.names_unused() ? kErrNoAxis : kOk;
}

// The profile of a T-curve line or arc: constant speed when SV = V.
AxonMotionParams line_profile(uint32_t SV, uint32_t V, uint32_t A, uint32_t D) {
    AxonMotionParams p = t_profile(SV, V, A, D);
    if (SV == V)
        p.kind = PROFILE_CONSTANT;
    return p;
}

// A line of two or three axes under a T-curve, constant-speed or S-curve
// profile: the checks, the axes status check, then the move.
int16_t line(uint8_t card, uint8_t nr, const Axes &ax, AxonMotionParams p, int32_t p1, int32_t p2,
             int32_t p3, int16_t off, uint16_t mode) {
    int16_t r = check_axes(card, nr, ax, mode);
    if (r != 0 || (r = interpolation_status_check(card, nr, ax, p1, p2, p3)) != 0)
        return r;
    if ((r = axon_motion_parameter_check(card, ax.a1, &p)) != 0)
        return r;
    // The flags compare the raw values, not the registers.
    uint32_t rate1 = p.Ar, rate2 = p.Dr, decel = offset_word(off), flag = 0;
    if (p.kind == PROFILE_S_CURVE) {
        SCurveEnd end{};
        r = s_curve_end(p, axon_maximum_absolute_finish_point_get(p1, p2, p3), off, end);
        if (r != 0)
            return r;
        rate1 = p.Kr, rate2 = p.Lr;
        decel = end.decel, flag = end.flag;
    } else {
        flag = p.SV == p.V ? kFlagConstantSpeed : p.A == p.D ? kFlagTCurve : kFlagTCurveAsymmetric;
    }
    AxonCmdBlock b;
    int k = 0;
    b.set_word(k++, ax.packed());
    b.set_word(k++, p.SVr);
    b.set_word(k++, p.Vr);
    b.set_word(k++, rate1);
    b.set_word(k++, rate2);
    b.set_word(k++, flag);
    b.set_word(k++, static_cast<uint32_t>(p1));
    b.set_word(k++, static_cast<uint32_t>(p2));
    if (ax.three())
        b.set_word(k++, static_cast<uint32_t>(p3));
    b.set_word(k++, decel);
    b.set_word(k, mode);
    return axon_request(card, nr, Outcome::DriverStatus, b);
}

// ---- The arc's deceleration point ------------------------------------------

struct Vec {
    int32_t x, y;
    uint32_t X, Y; // absolute values (|-2^31| = 2^31)
};

Vec vec(uint32_t x, uint32_t y) {
    const int32_t sx = static_cast<int32_t>(x), sy = static_cast<int32_t>(y);
    return {sx, sy, sx < 0 ? 0u - x : x, sy < 0 ? 0u - y : y};
}

// Octants 0..7 counter-clockwise from the positive x axis. On a diagonal the
// start takes the octant it leaves in the direction of travel (the even one of
// its quadrant clockwise, the odd one counter-clockwise), the end the one it
// is reached from.
int octant(const Vec &v, bool start, bool ccw) {
    // clang-format off
    static constexpr int kBySigns[4][2] = {
        // {X > Y, X < Y}
        {0, 1}, // x >= 0, y >= 0
        {3, 2}, // x <  0, y >= 0
        {4, 5}, // x <  0, y <  0
        {7, 6}, // x >= 0, y <  0
    };
    // clang-format on
    const int row = v.y >= 0 ? (v.x >= 0 ? 0 : 1) : (v.x < 0 ? 2 : 3);
    if (v.X != v.Y)
        return kBySigns[row][v.X > v.Y ? 0 : 1];
    const bool odd = start == ccw;
    return 2 * row + (odd ? 1 : 0);
}

// The count from a vector to the end of its octant (start) or from the
// beginning of its octant to the vector (end), in the direction of travel.
int64_t partial(int oct, const Vec &v, int64_t q, bool start, bool ccw) {
    const int64_t X = v.X, Y = v.Y;
    // Counter-clockwise start and clockwise end count the same way, and so do
    // the other two.
    const bool leaving_ccw = start == ccw;
    switch (oct % 4) {
    case 0:
        return leaving_ccw ? q - Y : Y;
    case 1:
        return leaving_ccw ? X : q - X;
    case 2:
        return leaving_ccw ? q - X : X;
    default:
        return leaving_ccw ? Y : q - Y;
    }
}

// An unsigned 128-bit value in two halves: the arc's deceleration needs
// products beyond 64 bits, and a 32-bit target has no 128-bit integer type.
struct Wide {
    uint64_t hi, lo;
};

Wide wide(uint64_t v) { return {0, v}; }

Wide wide_mul(uint64_t a, uint64_t b) {
    const uint64_t a0 = a & 0xFFFFFFFFu, a1 = a >> 32, b0 = b & 0xFFFFFFFFu, b1 = b >> 32;
    const uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
    const uint64_t mid = (p00 >> 32) + (p01 & 0xFFFFFFFFu) + (p10 & 0xFFFFFFFFu);
    return {p11 + (p01 >> 32) + (p10 >> 32) + (mid >> 32), (mid << 32) | (p00 & 0xFFFFFFFFu)};
}

Wide wide_add(Wide a, Wide b) {
    const uint64_t lo = a.lo + b.lo;
    return {a.hi + b.hi + (lo < a.lo ? 1 : 0), lo};
}

Wide wide_sub(Wide a, Wide b) { return {a.hi - b.hi - (a.lo < b.lo ? 1 : 0), a.lo - b.lo}; }

bool wide_less(Wide a, Wide b) { return a.hi < b.hi || (a.hi == b.hi && a.lo < b.lo); }

// The nearest double, as the conversion of the whole value rounds it: the
// top 64 bits, with the bits below them folded into the lowest one so that
// a value just above a half-way point still rounds up.
double wide_to_double(Wide v) {
    if (v.hi == 0)
        return static_cast<double>(v.lo);
    const int shift = 64 - __builtin_clzll(v.hi);
    uint64_t top = v.hi, rest = v.lo;
    if (shift < 64) {
        top = v.hi << (64 - shift) | v.lo >> shift;
        rest = v.lo & ((uint64_t{1} << shift) - 1);
    }
    return ldexp(static_cast<double>(top | (rest != 0 ? 1 : 0)), shift);
}

} // namespace

uint32_t Axes::packed() const {
    uint16_t w = static_cast<uint16_t>(axon_axis_index_get(a1) | axon_axis_index_get(a2) << 2);
    if (three())
        w = static_cast<uint16_t>(w | axon_axis_index_get(a3) << 4);
    return w;
}

int16_t interpolation_status_check(uint8_t card, uint8_t nr, const Axes &ax, int32_t d1, int32_t d2,
                                   int32_t d3) {
    uint8_t bytes[kAxisCount];
    no_motion(bytes);
    axon_interpolation_axes_direction(nr, ax.a1, ax.a2, ax.a3, d1, d2, d3, bytes);
    return axon_axes_status_check(card, ax.mask(), bytes);
}

void no_motion(uint8_t bytes[kAxisCount]) {
    // The axes outside the move say they do not move; the mask in w0 of the
    // status check names the axes that take part.
    for (int i = 0; i < kAxisCount; ++i)
        bytes[i] = DIR_NO_MOTION;
}

void axon_interpolation_axes_direction(int nr, uint16_t axis1, uint16_t axis2, uint16_t axis3,
                                       int32_t d1, int32_t d2, int32_t d3,
                                       uint8_t bytes[kAxisCount]) {
    // Only the bytes of the named axes are written; the caller sets the rest.
    switch (nr) {
    case kReqTLine3:
    case kReqSLine3:
        set_byte(axis3, direction_of(d3), bytes);
        [[fallthrough]];
    case kReqTLine2:
    case kReqSLine2:
        set_byte(axis1, direction_of(d1), bytes);
        set_byte(axis2, direction_of(d2), bytes);
        break;
    case kReqContiBegin:
        if (axis3 != 0)
            set_byte(axis3, DIR_BOTH, bytes);
        [[fallthrough]];
    case kReqTArc2:
        set_byte(axis1, DIR_BOTH, bytes);
        set_byte(axis2, DIR_BOTH, bytes);
        break;
    default:
        break;
    }
}

int16_t axon_axes_status_check(uint8_t card, uint16_t mask, const uint8_t bytes[kAxisCount]) {
    AxonCmdBlock b;
    b.set_status(STATUS_UNANSWERED);
    b.set_word(0, mask);
    for (int i = 0; i < kAxisCount; ++i)
        b.set_word(1 + i, bytes[i]);
    return axon_request(card, kReqAxesStatus, Outcome::DriverStatus, b);
}

uint32_t axon_maximum_absolute_finish_point_get(int32_t a, int32_t b, int32_t c) {
    uint32_t largest = 0;
    const int32_t values[] = {a, b, c};
    for (const int32_t v : values) {
        const uint32_t raw = static_cast<uint32_t>(v);
        const uint32_t magnitude = v < 0 ? 0u - raw : raw;
        if (magnitude > largest)
            largest = magnitude;
    }
    return largest;
}

uint32_t axon_arc_manual_deceleration_point_calculate(uint16_t direction, uint32_t SV, uint32_t V,
                                                      uint32_t A, int32_t cx, int32_t cy,
                                                      int32_t ex, int32_t ey, int16_t off) {
    if (A == 0)
        return 0; // no deceleration to compute; the profile check never lets it through
    const bool ccw = direction == ARC_CCW;
    const uint32_t ucx = static_cast<uint32_t>(cx), ucy = static_cast<uint32_t>(cy);
    const Vec s = vec(0u - ucx, 0u - ucy);
    const Vec t = vec(static_cast<uint32_t>(ex) - ucx, static_cast<uint32_t>(ey) - ucy);
    const int so = octant(s, true, ccw);
    const int eo = octant(t, false, ccw);

    // The signed values, as the module converts them.
    const double sxd = static_cast<double>(static_cast<int32_t>(s.X));
    const double syd = static_cast<double>(static_cast<int32_t>(s.Y));
    const double qd = sqrt(sxd * sxd + syd * syd) / sqrt(2.0);
    const int64_t q = qd >= 2147483647.0 ? INT32_MAX : static_cast<int32_t>(qd);

    // Counts are kept in 64 bits: the module's 32-bit sums would wrap.
    int64_t total = 0;
    if (ex == 0 && ey == 0) {
        total = 8 * q;
    } else {
        const int64_t ps = partial(so, s, q, true, ccw);
        const int64_t pe = partial(eo, t, q, false, ccw);
        const int first = ccw ? so : eo, last = ccw ? eo : so;
        int64_t whole = last > first ? last - first - 1 : last < first ? last - first + 7 : -1;
        // An end in the start octant but behind the start is reached after
        // going all the way round, not before the start: seven whole octants
        // lie between them, where the plain count would go negative.
        if (whole == -1 && ps + pe - q < 0)
            whole = 7;
        total = ps + pe + q * whole;
    }

    // dec = (V^2 - SV^2) / 2A exactly: V above 65535 would wrap 32 bits.
    const uint64_t two_a = 2 * static_cast<uint64_t>(A);
    const uint64_t v2 = static_cast<uint64_t>(V) * V, sv2 = static_cast<uint64_t>(SV) * SV;
    uint64_t dec = v2 > sv2 ? (v2 - sv2) / two_a : 0;
    if (total < 0 || !wide_less(wide_mul(dec, 4), wide(static_cast<uint64_t>(total)))) {
        // Too short to reach V: the peak speed is lowered to Vp, with
        // Vp^2 = SV^2 + A*T/2, from N = A^2*T + 2*A*SV^2 without wrap-around.
        const Wide a2t = wide_mul(static_cast<uint64_t>(A) * A,
                                  static_cast<uint64_t>(total < 0 ? -total : total));
        const Wide start = wide_mul(two_a, sv2);
        Wide n = wide_add(a2t, start);
        if (total < 0)
            n = wide_less(a2t, start) ? wide_sub(start, a2t) : wide(0);
        const double vpd = sqrt(wide_to_double(n) / static_cast<double>(two_a));
        const uint64_t vp = vpd >= 4294967295.0 ? UINT32_MAX : static_cast<uint32_t>(vpd);
        dec = vp * vp > sv2 ? (vp * vp - sv2) / two_a : 0;
    }
    if (dec == 0)
        return 0;
    // The point itself goes out in 32-bit two's complement, as the module reads it.
    return static_cast<uint32_t>(static_cast<uint64_t>(total) - static_cast<uint64_t>(dec)) -
           static_cast<uint32_t>(static_cast<int32_t>(off));
}

} // namespace ostrum::axon

using namespace ostrum::axon;

extern "C" {

AXON_API int16_t axon_t_line2_move(uint8_t card, uint16_t axis1, uint16_t axis2, uint32_t SV,
                                   uint32_t V, uint32_t A, uint32_t D, int32_t p1, int32_t p2,
                                   int16_t off, uint16_t mode) {
    return line(card, kReqTLine2, {axis1, axis2, 0, false}, line_profile(SV, V, A, D), p1, p2, 0,
                off, mode);
}

AXON_API int16_t axon_t_line3_move(uint8_t card, uint16_t axis1, uint16_t axis2, uint16_t axis3,
                                   uint32_t SV, uint32_t V, uint32_t A, uint32_t D, int32_t p1,
                                   int32_t p2, int32_t p3, int16_t off, uint16_t mode) {
    return line(card, kReqTLine3, {axis1, axis2, axis3, true}, line_profile(SV, V, A, D), p1, p2,
                p3, off, mode);
}

AXON_API int16_t axon_s_line2_move(uint8_t card, uint16_t axis1, uint16_t axis2, uint32_t SV,
                                   uint32_t V, uint32_t K, uint32_t L, int32_t p1, int32_t p2,
                                   int16_t off, uint16_t mode) {
    return line(card, kReqSLine2, {axis1, axis2, 0, false}, s_profile(SV, V, K, L), p1, p2, 0, off,
                mode);
}

AXON_API int16_t axon_s_line3_move(uint8_t card, uint16_t axis1, uint16_t axis2, uint16_t axis3,
                                   uint32_t SV, uint32_t V, uint32_t K, uint32_t L, int32_t p1,
                                   int32_t p2, int32_t p3, int16_t off, uint16_t mode) {
    return line(card, kReqSLine3, {axis1, axis2, axis3, true}, s_profile(SV, V, K, L), p1, p2, p3,
                off, mode);
}

AXON_API int16_t axon_t_arc2_move(uint8_t card, uint16_t axis1, uint16_t axis2, uint32_t SV,
                                  uint32_t V, uint32_t A, uint16_t direction, int32_t cx,
                                  int32_t cy, int32_t ex, int32_t ey, int16_t off, uint16_t mode) {
    if (direction != ARC_CW && direction != ARC_CCW)
        return kErrArcDirection;
    const Axes ax{axis1, axis2, 0, false};
    int16_t r = check_axes(card, kReqTArc2, ax, mode);
    if (r != 0 || (r = interpolation_status_check(card, kReqTArc2, ax, 0, 0, 0)) != 0)
        return r;
    AxonMotionParams p = line_profile(SV, V, A, A);
    if ((r = axon_motion_parameter_check(card, axis1, &p)) != 0)
        return r;
    uint32_t point = 0;
    if (SV != V) {
        point =
            axon_arc_manual_deceleration_point_calculate(direction, SV, V, A, cx, cy, ex, ey, off);
        if (point == 0)
            return kErrArcPoint;
    }
    AxonCmdBlock b;
    b.set_word(0, ax.packed());
    b.set_word(1, p.SVr);
    b.set_word(2, p.Vr);
    b.set_word(3, p.Ar);
    b.set_word(4, direction);
    b.set_word(5, SV == V ? kFlagConstantSpeed : kFlagArcPoint);
    b.set_word(6, static_cast<uint32_t>(cx));
    b.set_word(7, static_cast<uint32_t>(cy));
    b.set_word(8, static_cast<uint32_t>(ex));
    b.set_word(9, static_cast<uint32_t>(ey));
    b.set_word(10, point);
    b.set_word(11, mode);
    return axon_request(card, kReqTArc2, Outcome::DriverStatus, b);
}

} // extern "C"
