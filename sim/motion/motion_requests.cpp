// SPDX-License-Identifier: MIT
// The requests the motion driver model answers, one handler per request number.
// The handlers decode the command block with the model's own reading of the
// request words, never with the library's code.
#include "motion/motion_driver.h"
#include "motion/motion_module.h"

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

// Configuration requests the module keeps but that change nothing it models.
bool keep_config(MotionDriver &d, int card, DriverBlock &b, uint8_t nr) {
    MotionAxisModel *a = axis_of(d, card, b);
    if (a)
        a->config[nr] = {b.w(1), b.w(2), b.w(3), b.w(4)};
    return ok(b);
}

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
    if (s_curve) {
        // The mean acceleration of a ramp from SV to V under the jerk.
        const double k = jerk_of(*a, b.w(3));
        const double l = b.w(4) & 0xFFFF ? jerk_of(*a, b.w(4)) : k;
        m.a = std::sqrt(k * (m.v - m.sv)) / 2;
        m.d = std::sqrt(l * (m.v - m.sv)) / 2;
    } else {
        m.a = acc_of(*a, b.w(3));
        m.d = acc_of(*a, b.w(4));
    }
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

} // namespace

const std::map<uint8_t, MotionRequestHandler> &MotionDriver::handlers() {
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
    };
    return table;
}

bool MotionDriver::is_status_query(uint8_t nr) {
    switch (nr) {
    case 10: case 13: case 19: case 20: case 22: case 24: case 25:
    case 26: case 27: case 28: case 37: case 59:
        return true;
    default:
        return false;
    }
}

} // namespace ostrum::sim
