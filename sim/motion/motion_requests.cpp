// SPDX-License-Identifier: MIT
// The requests the motion driver model answers, one handler per request number.
// The handlers decode the command block with the model's own reading of the
// request words, never with the library's code.
#include "motion/motion_driver.h"
#include "motion/motion_module.h"
#include "motion/motion_path.h"

#include <cmath>

namespace ostrum::sim {

namespace {

int axis_index(uint32_t axis_bit) {
    for (int i = 0; i < kMotionAxes; ++i) {
        if (axis_bit == (1u << i))
            return i;
    }
    return -1;
}

// The axis that w0 names; null for anything but a single axis bit.
MotionAxisModel *axis_of(MotionDriver &d, int card, const DriverBlock &b, int *index = nullptr) {
    const int a = axis_index(b.w(0));
    if (a < 0)
        return nullptr;
    if (index)
        *index = a;
    return &d.card(card).axes[a];
}

bool ok(DriverBlock &b) {
    b.set_status(kDriverOk);
    return true;
}

// Register values into pulses per second, per second squared, per second cubed.
double speed_of(const MotionAxisModel &a, uint32_t reg) { return (reg & 0xFFFF) * module::unit(a); }
double acc_of(const MotionAxisModel &a, uint32_t reg) {
    return (reg & 0xFFFF) * 125.0 * module::unit(a);
}
double jerk_of(const MotionAxisModel &a, uint32_t reg) {
    return (reg & 0xFFFF) ? 62500000.0 * module::unit(a) / (reg & 0xFFFF) : 0.0;
}

// The acceleration and deceleration of a T-curve (w3, w4) or, for an
// S-curve, the mean acceleration of a ramp over dv under the jerks K and L.
void rates(const MotionAxisModel &a, const DriverBlock &b, bool s_curve, double dv, double &acc,
           double &dec) {
    if (s_curve) {
        const double k = jerk_of(a, b.w(3));
        const double l = b.w(4) & 0xFFFF ? jerk_of(a, b.w(4)) : k;
        acc = std::sqrt(k * dv) / 2;
        dec = std::sqrt(l * dv) / 2;
    } else {
        acc = acc_of(a, b.w(3));
        dec = acc_of(a, b.w(4));
    }
}

// 2: query when a card is opened: the four ranges and the module type.
bool query_card(MotionDriver &d, int card, DriverBlock &b) {
    const MotionCardModel &c = d.card(card);
    for (int a = 0; a < kMotionAxes; ++a)
        b.set_w(a, c.axes[a].range);
    b.set_w(4, c.type);
    return ok(b);
}

// 3: set the range of one axis (w0 axis bit, w1 range).
bool set_range(MotionDriver &d, int card, DriverBlock &b) {
    MotionAxisModel *a = axis_of(d, card, b);
    if (!a)
        return false;
    a->range = b.w(1);
    return ok(b);
}

// 4: reset of the module: the four ranges.
bool reset_card(MotionDriver &d, int card, DriverBlock &b) {
    const MotionCardModel &c = d.card(card);
    for (int a = 0; a < kMotionAxes; ++a)
        b.set_w(a, c.axes[a].range);
    return ok(b);
}

// Configuration requests that change nothing the model follows: accepted.
bool keep_config(MotionDriver &, int, DriverBlock &b, uint8_t) { return ok(b); }

template <uint8_t Nr> bool config(MotionDriver &d, int card, DriverBlock &b) {
    return keep_config(d, card, b, Nr);
}

// 9: alarm input (w1: 0x2000 enabled).
bool set_alarm(MotionDriver &d, int card, DriverBlock &b) {
    if (MotionAxisModel *a = axis_of(d, card, b))
        a->alarm_enabled = b.w(1) & 0x2000;
    return keep_config(d, card, b, 9);
}

// 11: servo-on outputs (w1); output 1 follows the axis' servo-on bit.
bool servo_on(MotionDriver &d, int card, DriverBlock &b) {
    int i = 0;
    if (MotionAxisModel *a = axis_of(d, card, b, &i))
        a->out1 = (b.w(1) >> (1 + 4 * i)) & 1;
    return keep_config(d, card, b, 11);
}

// 15: software limits: w1 3 enabled, w2 0x20 encoder counter, w3 plus, w4 minus.
bool set_softlimit(MotionDriver &d, int card, DriverBlock &b) {
    MotionAxisModel *a = axis_of(d, card, b);
    if (!a)
        return false;
    a->softlimit = b.w(1) == 3;
    a->softlimit_encoder = b.w(2) == 0x20;
    a->soft_plus = static_cast<int32_t>(b.w(3));
    a->soft_minus = static_cast<int32_t>(b.w(4));
    return keep_config(d, card, b, 15);
}

// 36: interrupt factors (w1).
bool set_int_factor(MotionDriver &d, int card, DriverBlock &b) {
    MotionAxisModel *a = axis_of(d, card, b);
    if (!a)
        return false;
    a->int_factors = static_cast<uint16_t>(b.w(1));
    return keep_config(d, card, b, 36);
}

// Queries of one axis: the reply words from the axis.
template <typename F> bool reply(MotionDriver &d, int card, DriverBlock &b, F fill) {
    MotionAxisModel *a = axis_of(d, card, b);
    if (!a)
        return false;
    fill(*a, b);
    return ok(b);
}

bool get_out1(MotionDriver &d, int card, DriverBlock &b) {
    return reply(d, card, b, [](MotionAxisModel &a, DriverBlock &r) { r.set_w(0, a.out1); });
}
bool get_in3(MotionDriver &d, int card, DriverBlock &b) {
    return reply(d, card, b, [](MotionAxisModel &a, DriverBlock &r) { r.set_w(0, a.in3); });
}
bool get_inputs(MotionDriver &d, int card, DriverBlock &b) {
    return reply(d, card, b, [](MotionAxisModel &a, DriverBlock &r) { r.set_w(0, a.inputs); });
}
bool get_error(MotionDriver &d, int card, DriverBlock &b) {
    return reply(d, card, b,
                 [](MotionAxisModel &a, DriverBlock &r) { r.set_w(0, a.error_status); });
}
bool get_command(MotionDriver &d, int card, DriverBlock &b) {
    return reply(d, card, b, [](MotionAxisModel &a, DriverBlock &r) {
        r.set_w(0, static_cast<uint32_t>(a.command));
    });
}
bool get_encoder(MotionDriver &d, int card, DriverBlock &b) {
    return reply(d, card, b, [](MotionAxisModel &a, DriverBlock &r) {
        r.set_w(0, static_cast<uint32_t>(a.encoder));
    });
}
bool get_done(MotionDriver &d, int card, DriverBlock &b) {
    return reply(d, card, b, [](MotionAxisModel &a, DriverBlock &r) {
        r.set_w(0, a.done ? 1 : 0);
        r.set_w(1, a.stop_status);
    });
}
bool get_speed(MotionDriver &d, int card, DriverBlock &b) {
    return reply(d, card, b,
                 [](MotionAxisModel &a, DriverBlock &r) { r.set_w(0, module::speed_register(a)); });
}
bool get_acc(MotionDriver &d, int card, DriverBlock &b) {
    return reply(d, card, b,
                 [](MotionAxisModel &a, DriverBlock &r) { r.set_w(0, module::acc_register(a)); });
}
bool get_latch(MotionDriver &d, int card, DriverBlock &b) {
    return reply(d, card, b, [](MotionAxisModel &a, DriverBlock &r) {
        r.set_w(0, static_cast<uint32_t>(a.latch));
    });
}
// 37: the interrupt status; reading it clears it.
bool get_int_status(MotionDriver &d, int card, DriverBlock &b) {
    return reply(d, card, b, [](MotionAxisModel &a, DriverBlock &r) {
        r.set_w(0, a.int_status);
        a.int_status = 0;
    });
}

// 21 and 23: set a counter (w1); a running move goes on from the new value.
bool set_command(MotionDriver &d, int card, DriverBlock &b) {
    return reply(d, card, b, [](MotionAxisModel &a, DriverBlock &r) {
        const int32_t v = static_cast<int32_t>(r.w(1));
        a.move.command_origin += static_cast<int64_t>(v) - a.command;
        a.command = v;
    });
}
bool set_encoder(MotionDriver &d, int card, DriverBlock &b) {
    return reply(d, card, b, [](MotionAxisModel &a, DriverBlock &r) {
        const int32_t v = static_cast<int32_t>(r.w(1));
        a.move.encoder_origin += static_cast<int64_t>(v) - a.encoder;
        a.encoder = v;
    });
}

bool start_move(MotionDriver &d, int card, DriverBlock &b, MotionMove move, bool prepared) {
    int i = 0;
    MotionAxisModel *a = axis_of(d, card, b, &i);
    if (!a)
        return false;
    if (prepared) {
        a->prepared = move;
        a->has_prepared = true;
    } else {
        module::start(d.card(card), i, move);
    }
    return ok(b);
}

// 18: home search: w1 SV, w2 A, w3 D, w4 V, w5 HV; toward the minus side.
bool home(MotionDriver &d, int card, DriverBlock &b) {
    MotionAxisModel *a = axis_of(d, card, b);
    if (!a)
        return false;
    MotionMove m;
    m.kind = MotionMove::Kind::Homing;
    m.dir = -1;
    m.sv = speed_of(*a, b.w(1));
    m.a = acc_of(*a, b.w(2));
    m.d = acc_of(*a, b.w(3));
    m.v = speed_of(*a, b.w(4));
    m.hv = speed_of(*a, b.w(5));
    return start_move(d, card, b, m, false);
}

// 38: velocity move: w1 SV, w2 V, w3 A, w4 direction (1 positive).
bool velocity(MotionDriver &d, int card, DriverBlock &b) {
    MotionAxisModel *a = axis_of(d, card, b);
    if (!a)
        return false;
    MotionMove m;
    m.kind = MotionMove::Kind::Velocity;
    m.dir = b.w(4) == 1 ? 1 : -1;
    m.sv = speed_of(*a, b.w(1));
    m.v = speed_of(*a, b.w(2));
    m.a = m.d = acc_of(*a, b.w(3));
    return start_move(d, card, b, m, false);
}

// 39: constant speed: w1 V, w2 0x1000, w3 distance, w4 direction.
bool constant(MotionDriver &d, int card, DriverBlock &b) {
    MotionAxisModel *a = axis_of(d, card, b);
    if (!a)
        return false;
    MotionMove m;
    m.kind = MotionMove::Kind::Profile;
    m.constant = true;
    m.dir = b.w(4) == 1 ? 1 : -1;
    m.v = m.sv = speed_of(*a, b.w(1));
    m.distance = b.w(3);
    return start_move(d, card, b, m, false);
}

// 40 and 41: T-curve and S-curve; w7 0xFC marks the prepared move of a
// synchronous action, which runs in the positive direction.
bool curve(MotionDriver &d, int card, DriverBlock &b, bool s_curve) {
    MotionAxisModel *a = axis_of(d, card, b);
    if (!a)
        return false;
    MotionMove m;
    m.kind = MotionMove::Kind::Profile;
    m.sv = speed_of(*a, b.w(1));
    m.v = speed_of(*a, b.w(2));
    rates(*a, b, s_curve, m.v - m.sv, m.a, m.d);
    m.distance = b.w(6);
    const bool prepared = b.w(7) == 0xFC;
    m.dir = prepared || b.w(7) == 1 ? 1 : -1;
    return start_move(d, card, b, m, prepared);
}

bool t_curve(MotionDriver &d, int card, DriverBlock &b) { return curve(d, card, b, false); }
bool s_curve(MotionDriver &d, int card, DriverBlock &b) { return curve(d, card, b, true); }

// 29: stop: w1 0x26 decelerating, 0x27 at once.
bool stop(MotionDriver &d, int card, DriverBlock &b) {
    MotionAxisModel *a = axis_of(d, card, b);
    if (!a)
        return false;
    if (a->move.kind == MotionMove::Kind::Path)
        module::stop_path(d.card(card), b.w(1) == 0x26);
    else
        module::stop(*a, b.w(1) == 0x26);
    return ok(b);
}

// 31: drive start of the axes in w0: held moves start.
bool drive_start(MotionDriver &d, int card, DriverBlock &b) {
    MotionCardModel &c = d.card(card);
    const uint16_t mask = b.w(0) & 0xF;
    c.held_axes &= ~mask;
    for (int i = 0; i < kMotionAxes; ++i) {
        MotionAxisModel &a = c.axes[i];
        if ((mask & (1u << i)) && a.has_held) {
            a.has_held = false;
            module::start(c, i, a.held);
        }
    }
    return ok(b);
}

// 32: hold the drive start of the axes in w0.
bool drive_hold(MotionDriver &d, int card, DriverBlock &b) {
    d.card(card).held_axes |= b.w(0) & 0xF;
    return ok(b);
}

// 35: synchronous action: w1 enable; w2 the other axes, counted from the
// axis after the own one.
bool synch(MotionDriver &d, int card, DriverBlock &b) {
    int i = 0;
    MotionAxisModel *a = axis_of(d, card, b, &i);
    if (!a)
        return false;
    a->synch = b.w(1) == 1;
    a->synch_targets = 0;
    for (int k = 0; k < 3; ++k) {
        if (b.w(2) & (1u << k))
            a->synch_targets |= 1u << ((i + 1 + k) % kMotionAxes);
    }
    return keep_config(d, card, b, 35);
}

// 53: new speed (w1), and acceleration (w2) and deceleration (w3) unless 0.
bool change_speed(MotionDriver &d, int card, DriverBlock &b) {
    MotionAxisModel *a = axis_of(d, card, b);
    if (!a)
        return false;
    MotionMove &m = a->move;
    m.v = speed_of(*a, b.w(1));
    if (b.w(2) & 0xFFFF)
        m.a = acc_of(*a, b.w(2));
    if (b.w(3) & 0xFFFF)
        m.d = acc_of(*a, b.w(3));
    return ok(b);
}

// 55: new target position (w1) of a running profile move.
bool change_position(MotionDriver &d, int card, DriverBlock &b) {
    MotionAxisModel *a = axis_of(d, card, b);
    if (!a)
        return false;
    MotionMove &m = a->move;
    if (m.kind == MotionMove::Kind::Profile) {
        const double to_go =
            m.dir * (static_cast<double>(static_cast<int32_t>(b.w(1))) - m.command_origin);
        m.distance = std::max(to_go, m.travelled);
    }
    return ok(b);
}

// 58: Zbus output group w0 (0 to 7), value w1. Only the AXONF has the port.
bool zbus_out(MotionDriver &d, int card, DriverBlock &b) {
    MotionCardModel &c = d.card(card);
    if (c.type != kModelAxonF || b.w(0) > 7)
        return false;
    c.zbus_out[b.w(0)] = static_cast<uint16_t>(b.w(1));
    // The bus wires output group 0 back to input group 8.
    if (b.w(0) == 0)
        c.zbus_in[0] = c.zbus_out[0];
    return ok(b);
}

// 59: Zbus input group w0 (8 to 15), count w1.
bool zbus_in(MotionDriver &d, int card, DriverBlock &b) {
    MotionCardModel &c = d.card(card);
    if (c.type != kModelAxonF || b.w(0) < 8 || b.w(0) > 15 || b.w(1) != 1)
        return false;
    b.set_w(0, c.zbus_in[b.w(0) - 8]);
    return ok(b);
}

// ---- Interpolation ---------------------------------------------------------

constexpr uint16_t kStatusRefused = 0x800C; // the detail names the axis
constexpr uint32_t kFlagConstant = 0x1000;
constexpr uint32_t kArcCcw = 0x33, kArcCw = 0x32;
constexpr uint32_t kDirPositive = 1, kDirNegative = 0, kDirBoth = 0xFE;

// Refuses an interpolation: status 0x800C with the axis bit as its detail.
bool refuse(DriverBlock &b, int axis) {
    b.set_status(kStatusRefused);
    b.set_w(0, 1u << axis);
    return true;
}

// The first axis of mask that is moving, or whose limit is active in the
// direction given by its byte; -1 when there is none.
int refused_axis(const MotionCardModel &c, uint32_t mask, const uint8_t bytes[kMotionAxes]) {
    constexpr uint16_t kLimitPlus = 0x002, kLimitMinus = 0x004;
    for (int i = 0; i < kMotionAxes; ++i) {
        if (!(mask & (1u << i)))
            continue;
        const MotionAxisModel &a = c.axes[i];
        const bool plus = bytes[i] == kDirPositive || bytes[i] == kDirBoth;
        const bool minus = bytes[i] == kDirNegative || bytes[i] == kDirBoth;
        if (!a.done || (plus && (a.inputs & kLimitPlus)) || (minus && (a.inputs & kLimitMinus)))
            return i;
    }
    return -1;
}

// 56: axes status check: w0 the axes, w1..w4 the direction bytes of X..U.
bool axes_status(MotionDriver &d, int card, DriverBlock &b) {
    uint8_t bytes[kMotionAxes];
    for (int i = 0; i < kMotionAxes; ++i)
        bytes[i] = static_cast<uint8_t>(b.w(1 + i));
    const int axis = refused_axis(d.card(card), b.w(0) & 0xF, bytes);
    return axis < 0 ? ok(b) : refuse(b, axis);
}

// The axes packed two bits each into w0; false when two are the same.
bool unpack_axes(uint32_t packed, int count, std::array<int, 3> &axes) {
    axes = {-1, -1, -1};
    for (int k = 0; k < count; ++k) {
        axes[k] = static_cast<int>(packed >> (2 * k)) & 3;
        for (int j = 0; j < k; ++j) {
            if (axes[j] == axes[k])
                return false;
        }
    }
    return true;
}

// Starts a line or arc move, unless one of its axes is still moving.
bool start_path(MotionDriver &d, int card, DriverBlock &b, const std::array<int, 3> &axes,
                int count, const module::PathProfile &profile, const PathSegment &segment) {
    MotionCardModel &c = d.card(card);
    for (int k = 0; k < count; ++k) {
        if (!c.axes[axes[k]].done)
            return refuse(b, axes[k]);
    }
    module::start_path_move(c, axes, count, profile, segment);
    return ok(b);
}

// The speeds of a line or arc (w1 SV, w2 V, w5 the flag word) in the units of
// its first axis.
module::PathProfile speeds_of(const MotionAxisModel &first, const DriverBlock &b) {
    module::PathProfile profile;
    profile.constant = b.w(5) & kFlagConstant;
    profile.sv = speed_of(first, b.w(1));
    profile.v = speed_of(first, b.w(2));
    return profile;
}

// 42 to 45: lines of two or three axes: w0 the axes, w1 SV, w2 V, w3 and w4
// the acceleration and deceleration (or jerks), w5 the flag word, then the
// end point of each axis; speeds in the units of the first axis.
bool line(MotionDriver &d, int card, DriverBlock &b, int count, bool s_curve) {
    std::array<int, 3> axes;
    if (!unpack_axes(b.w(0), count, axes))
        return false;
    const MotionAxisModel &first = d.card(card).axes[axes[0]];
    module::PathProfile profile = speeds_of(first, b);
    rates(first, b, s_curve, profile.v - profile.sv, profile.a, profile.d);
    PathSegment segment;
    for (int k = 0; k < count; ++k)
        segment.end[k] = static_cast<int32_t>(b.w(6 + k));
    return start_path(d, card, b, axes, count, profile, segment);
}

bool t_line2(MotionDriver &d, int card, DriverBlock &b) { return line(d, card, b, 2, false); }
bool t_line3(MotionDriver &d, int card, DriverBlock &b) { return line(d, card, b, 3, false); }
bool s_line2(MotionDriver &d, int card, DriverBlock &b) { return line(d, card, b, 2, true); }
bool s_line3(MotionDriver &d, int card, DriverBlock &b) { return line(d, card, b, 3, true); }

bool arc_direction(uint32_t w, bool &ccw) {
    ccw = w == kArcCcw;
    return w == kArcCcw || w == kArcCw;
}

// 46: arc of two axes: w0 the axes, w1 SV, w2 V, w3 A (also the
// deceleration), w4 direction, w5 flag word, w6 w7 centre, w8 w9 end point.
bool arc(MotionDriver &d, int card, DriverBlock &b) {
    std::array<int, 3> axes;
    PathSegment segment;
    segment.kind = PathSegment::Kind::Arc;
    if (!unpack_axes(b.w(0), 2, axes) || !arc_direction(b.w(4), segment.ccw))
        return false;
    const MotionAxisModel &first = d.card(card).axes[axes[0]];
    module::PathProfile profile = speeds_of(first, b);
    profile.a = profile.d = acc_of(first, b.w(3));
    segment.cx = static_cast<int32_t>(b.w(6));
    segment.cy = static_cast<int32_t>(b.w(7));
    segment.end[0] = static_cast<int32_t>(b.w(8));
    segment.end[1] = static_cast<int32_t>(b.w(9));
    return start_path(d, card, b, axes, 2, profile, segment);
}

// 47: begin a continuous path: w0 index(ax1) + 4 index(ax2) + 16 index(ax3),
// w1 the vector speed in the units of ax1. A third index equal to one of the
// first two means a path of two axes (the packing cannot tell X as third axis
// from none; X then counts as a third axis that the segments of two axes
// leave alone).
bool conti_begin(MotionDriver &d, int card, DriverBlock &b) {
    MotionCardModel &c = d.card(card);
    if (c.path.open)
        return false;
    const uint32_t w = b.w(0);
    std::array<int, 3> axes{static_cast<int>(w & 3), static_cast<int>(w >> 2 & 3),
                            static_cast<int>(w >> 4 & 3)};
    if (axes[0] == axes[1])
        return false;
    const int count = axes[2] == axes[0] || axes[2] == axes[1] ? 2 : 3;
    if (count == 2)
        axes[2] = -1;
    for (int k = 0; k < count; ++k) {
        if (!c.axes[axes[k]].done)
            return refuse(b, axes[k]);
    }
    module::begin_path(c, axes, count, speed_of(c.axes[axes[0]], b.w(1)));
    // The ranges of the second and third axis as they are before the library
    // widens them, for the end to report.
    for (int k = 1; k < 3; ++k) {
        const bool given = k < count;
        c.path.restore_axis[k - 1] = given ? static_cast<uint16_t>(1u << axes[k]) : 0;
        c.path.restore_range[k - 1] = given ? c.axes[axes[k]].range : 0;
    }
    return ok(b);
}

// 48: end the path: w1, w2 the second and third axis, w3, w4 their ranges
// from before the path (all 0 when no path is open).
bool conti_end(MotionDriver &d, int card, DriverBlock &b) {
    MotionCardModel &c = d.card(card);
    if (c.path.open) {
        for (int k = 0; k < 2; ++k) {
            b.set_w(1 + k, c.path.restore_axis[k]);
            b.set_w(3 + k, c.path.restore_range[k]);
        }
    }
    module::end_path(c);
    return ok(b);
}

// 49: w1 1 when the path's queue takes another segment.
bool conti_ready(MotionDriver &d, int card, DriverBlock &b) {
    b.set_w(1, module::path_ready(d.card(card)) ? 1 : 0);
    return ok(b);
}

// Queues a segment; the call fails without an open path or with a full queue.
bool conti_segment(MotionDriver &d, int card, DriverBlock &b, const PathSegment &segment) {
    return module::queue_segment(d.card(card), segment) && ok(b);
}

// 50, 51: line segments: the end point of each axis, then the flag.
bool conti_line(MotionDriver &d, int card, DriverBlock &b, int count) {
    PathSegment segment;
    for (int k = 0; k < count; ++k)
        segment.end[k] = static_cast<int32_t>(b.w(k));
    return conti_segment(d, card, b, segment);
}
bool conti_line2(MotionDriver &d, int card, DriverBlock &b) { return conti_line(d, card, b, 2); }
bool conti_line3(MotionDriver &d, int card, DriverBlock &b) { return conti_line(d, card, b, 3); }

// 52: arc segment: w0 direction, w1 w2 centre, w3 w4 end point, w5 flag.
bool conti_arc(MotionDriver &d, int card, DriverBlock &b) {
    PathSegment segment;
    segment.kind = PathSegment::Kind::Arc;
    if (!arc_direction(b.w(0), segment.ccw))
        return false;
    segment.cx = static_cast<int32_t>(b.w(1));
    segment.cy = static_cast<int32_t>(b.w(2));
    segment.end[0] = static_cast<int32_t>(b.w(3));
    segment.end[1] = static_cast<int32_t>(b.w(4));
    return conti_segment(d, card, b, segment);
}

} // namespace

const std::map<uint8_t, MotionRequestHandler> &MotionDriver::handlers() {
    // clang-format off
    static const std::map<uint8_t, MotionRequestHandler> table = {
        {2, query_card},        {3, set_range},       {4, reset_card},      {5, config<5>},
        {6, config<6>},         {7, config<7>},       {8, config<8>},       {9, set_alarm},
        {10, get_out1},         {11, servo_on},       {13, get_in3},        {14, config<14>},
        {15, set_softlimit},    {16, config<16>},     {18, home},           {19, get_inputs},
        {20, get_error},        {21, set_command},    {22, get_command},    {23, set_encoder},
        {24, get_encoder},      {25, get_done},       {26, get_speed},      {27, get_acc},
        {28, get_latch},        {29, stop},           {31, drive_start},    {32, drive_hold},
        {33, config<33>},       {34, config<34>},     {35, synch},          {36, set_int_factor},
        {37, get_int_status},   {38, velocity},       {39, constant},       {40, t_curve},
        {41, s_curve},          {53, change_speed},   {54, config<54>},     {55, change_position},
        {58, zbus_out},         {59, zbus_in},
        {42, t_line2},          {43, t_line3},        {44, s_line2},        {45, s_line3},
        {46, arc},              {47, conti_begin},    {48, conti_end},      {49, conti_ready},
        {50, conti_line2},      {51, conti_line3},    {52, conti_arc},      {56, axes_status},
    };
    // clang-format on
    return table;
}

bool MotionDriver::is_status_query(uint8_t nr) {
    // clang-format off
    switch (nr) {
    case 10: case 13: case 19: case 20: case 22: case 24: case 25:
    case 26: case 27: case 28: case 37: case 49: case 59:
        return true;
    default:
        return false;
    }
    // clang-format on
}

} // namespace ostrum::sim
