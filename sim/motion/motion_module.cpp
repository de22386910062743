// SPDX-License-Identifier: MIT
// The motion module on the virtual clock: ramps, constant speed, distance,
// software limits, limit and alarm inputs, home search and the end-of-move
// interrupt. Deliberately simple: an S-curve runs as a trapezoid with the mean
// acceleration of its jerk-limited ramp.
#include "motion/motion_module.h"
#include "motion/motion_path.h"

#include <algorithm>
#include <cmath>

namespace ostrum::sim::module {

namespace {

constexpr uint64_t kStepUs = 1000;
constexpr uint16_t kEndOfMoveInterrupt = 0x2000;

// Input and error bits, as the module reports them.
constexpr uint16_t kInLimitPlus = 0x002, kInLimitMinus = 0x004, kInEmergency = 0x008,
                   kInAlarm = 0x010;
constexpr uint16_t kErrSoftPlus = 0x01, kErrSoftMinus = 0x02, kErrLimitPlus = 0x04,
                   kErrLimitMinus = 0x08, kErrAlarm = 0x10, kErrEmergency = 0x20;

} // namespace

uint16_t input_stop(const MotionAxisModel &axis, int dir) {
    if (axis.inputs & kInEmergency)
        return kErrEmergency;
    if (axis.alarm_enabled && (axis.inputs & kInAlarm))
        return kErrAlarm;
    if (dir > 0 && (axis.inputs & kInLimitPlus))
        return kErrLimitPlus;
    if (dir < 0 && (axis.inputs & kInLimitMinus))
        return kErrLimitMinus;
    return 0;
}

namespace {

// Speed toward target with rate (an instant change when the rate is 0).
double ramp(double speed, double target, double rate, double dt, double &acc) {
    if (speed < target) {
        acc = rate;
        return rate > 0 ? std::min(target, speed + rate * dt) : target;
    }
    if (speed > target) {
        acc = rate;
        return rate > 0 ? std::max(target, speed - rate * dt) : target;
    }
    acc = 0;
    return speed;
}

} // namespace

bool profile_step(const Ramp &r, double remaining, bool stopping, double dt, double &speed,
                  double &acc) {
    if (r.constant) {
        speed = stopping ? 0 : r.v;
        acc = 0;
        return stopping;
    }
    const double brake = r.d > 0 ? (speed * speed - r.sv * r.sv) / (2 * r.d) : 0;
    if ((stopping || remaining <= brake) && speed > r.sv)
        speed = ramp(speed, r.sv, r.d, dt, acc);
    else if (stopping)
        return true;
    else
        speed = ramp(speed, r.v, speed < r.v ? r.a : r.d, dt, acc);
    return false;
}

namespace {

int32_t position(int64_t origin, int dir, double travelled) {
    return static_cast<int32_t>(
        static_cast<uint32_t>(origin + dir * static_cast<int64_t>(std::floor(travelled))));
}

void step(MotionAxisModel &axis, double dt) {
    MotionMove &m = axis.move;
    // An axis of an interpolation moves with its card's path (step_path).
    if (m.kind == MotionMove::Kind::None || m.kind == MotionMove::Kind::Path)
        return;
    if (const uint16_t bits = input_stop(axis, m.dir)) {
        finish(axis, bits);
        return;
    }
    bool ends = false;
    switch (m.kind) {
    case MotionMove::Kind::Profile:
        ends = profile_step({m.constant, m.sv, m.v, m.a, m.d}, m.distance - m.travelled, m.stopping,
                            dt, m.speed, m.acc);
        break;
    case MotionMove::Kind::Velocity:
        if (m.stopping) {
            m.speed = ramp(m.speed, m.sv, m.d, dt, m.acc);
            ends = m.speed <= m.sv;
        } else {
            m.speed = ramp(m.speed, m.v, m.a, dt, m.acc);
        }
        break;
    case MotionMove::Kind::Homing:
        if (m.home_found || m.stopping) {
            m.speed = ramp(m.speed, m.hv, m.d, dt, m.acc);
            ends = m.speed <= m.hv;
        } else {
            m.speed = ramp(m.speed, m.v, m.a, dt, m.acc);
        }
        break;
    case MotionMove::Kind::None:
    case MotionMove::Kind::Path:
        break;
    }
    m.travelled += m.speed * dt;
    if (m.kind == MotionMove::Kind::Profile && m.travelled >= m.distance) {
        m.travelled = m.distance;
        ends = true;
    }
    if (m.kind == MotionMove::Kind::Homing && axis.home_distance &&
        m.travelled >= *axis.home_distance)
        m.home_found = true;
    axis.command = position(m.command_origin, m.dir, m.travelled);
    axis.encoder = position(m.encoder_origin, m.dir, m.travelled);
    if (axis.softlimit) {
        int32_t &counter = axis.softlimit_encoder ? axis.encoder : axis.command;
        int32_t &other = axis.softlimit_encoder ? axis.command : axis.encoder;
        const int32_t limit = m.dir > 0 ? axis.soft_plus : axis.soft_minus;
        if (m.dir > 0 ? counter >= limit : counter <= limit) {
            // The move ends at the limit; the other counter stops with it.
            other += limit - counter;
            counter = limit;
            finish(axis, m.dir > 0 ? kErrSoftPlus : kErrSoftMinus);
            return;
        }
    }
    if (ends)
        finish(axis, 0);
}

void begin(MotionAxisModel &axis, const MotionMove &move) {
    axis.move = move;
    axis.move.travelled = 0;
    axis.move.speed = move.constant ? move.v : move.sv;
    axis.move.acc = 0;
    axis.move.command_origin = axis.command;
    axis.move.encoder_origin = axis.encoder;
    axis.done = false;
    axis.stop_status = 0;
    axis.error_status = 0;
    if (move.kind == MotionMove::Kind::Profile && move.distance <= 0)
        finish(axis, 0);
}

} // namespace

double unit(const MotionAxisModel &axis) { return axis.range ? 8000000.0 / axis.range : 1.0; }

namespace {

bool idle(const MotionCardModel &card) {
    return !card.path.running &&
           std::all_of(card.axes.begin(), card.axes.end(), [](const MotionAxisModel &axis) {
               return axis.move.kind == MotionMove::Kind::None;
           });
}

} // namespace

void advance(MotionCardModel &card, uint64_t now_us) {
    while (card.last_us < now_us) {
        // Nothing moves: the steps would change nothing. After a sleep of
        // years the step clock is far ahead, and stepping it by milliseconds
        // would take the emulator as long.
        if (idle(card)) {
            card.last_us = now_us;
            break;
        }
        const uint64_t dt = std::min(kStepUs, now_us - card.last_us);
        for (auto &axis : card.axes)
            step(axis, static_cast<double>(dt) / 1e6);
        step_path(card, static_cast<double>(dt) / 1e6);
        card.last_us += dt;
    }
}

void start(MotionCardModel &card, int a, const MotionMove &move) {
    MotionAxisModel &axis = card.axes[a];
    if (card.held_axes & (1u << a)) {
        axis.has_held = true;
        axis.held = move;
        axis.done = false;
        return;
    }
    begin(axis, move);
    if (!axis.synch)
        return;
    for (int other = 0; other < kMotionAxes; ++other) {
        MotionAxisModel &o = card.axes[other];
        if (other != a && (axis.synch_targets & (1u << other)) && o.has_prepared) {
            o.has_prepared = false;
            begin(o, o.prepared);
        }
    }
}

void finish(MotionAxisModel &axis, uint16_t stop_bits) {
    axis.move = MotionMove{};
    axis.has_held = false;
    axis.done = true;
    axis.stop_status = stop_bits;
    axis.error_status = stop_bits;
    if (axis.int_factors & kEndOfMoveInterrupt)
        axis.int_status |= kEndOfMoveInterrupt;
}

void stop(MotionAxisModel &axis, bool decelerate) {
    if (axis.has_held && axis.move.kind == MotionMove::Kind::None) {
        finish(axis, 0);
        return;
    }
    if (axis.move.kind == MotionMove::Kind::None)
        return;
    if (decelerate && axis.move.d > 0)
        axis.move.stopping = true;
    else
        finish(axis, 0);
}

static uint16_t to_register(double value) {
    return value >= 65535.0 ? 65535 : value > 0 ? static_cast<uint16_t>(value) : 0;
}

uint16_t speed_register(const MotionAxisModel &axis) {
    return to_register(axis.move.speed / unit(axis));
}

uint16_t acc_register(const MotionAxisModel &axis) {
    return to_register(axis.move.acc / (125.0 * unit(axis)));
}

} // namespace ostrum::sim::module
