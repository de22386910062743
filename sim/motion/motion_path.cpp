// SPDX-License-Identifier: MIT
// Interpolation on the virtual clock. The profile runs along the path: a line
// of length L = |end| carries every axis in proportion, so all of them arrive
// together; an arc turns about its centre (its radius passing evenly from the
// start's to the end's, so it ends exactly at its end point even when the two
// differ). Counters take the nearest pulse of the path and the exact end
// point when a segment ends; the speed each axis reports is its share of the
// path speed. Software limits are not applied to interpolations.
#include "motion/motion_path.h"
#include "motion/motion_module.h"

#include <cmath>

namespace ostrum::sim::module {

namespace {

constexpr double kTwoPi = 6.283185307179586;

// An arc in polar form: start angle, signed sweep, start and end radius.
struct Arc {
    double start, sweep, rs, re;
};

Arc arc_of(const PathSegment &s) {
    const double cx = s.cx, cy = s.cy;
    const double tx = static_cast<double>(s.end[0]) - cx, ty = static_cast<double>(s.end[1]) - cy;
    Arc a{std::atan2(-cy, -cx), 0, std::hypot(cx, cy), std::hypot(tx, ty)};
    if (s.end[0] == 0 && s.end[1] == 0) {
        a.sweep = kTwoPi;
    } else {
        const double turn = s.ccw ? std::atan2(ty, tx) - a.start : a.start - std::atan2(ty, tx);
        a.sweep = turn <= 0 ? turn + kTwoPi : turn;
    }
    if (!s.ccw)
        a.sweep = -a.sweep;
    return a;
}

double length_of(const PathSegment &s, int count) {
    if (s.kind == PathSegment::Kind::Arc) {
        const Arc a = arc_of(s);
        return std::fabs(a.sweep) * (a.rs + a.re) / 2;
    }
    double sum = 0;
    for (int k = 0; k < count; ++k)
        sum += static_cast<double>(s.end[k]) * s.end[k];
    return std::sqrt(sum);
}

// Where the path stands at fraction f of the segment, and the unit tangent.
void point_at(const PathSegment &s, int count, double f, double p[3], double t[3]) {
    p[2] = t[2] = 0;
    if (s.kind == PathSegment::Kind::Line) {
        const double len = length_of(s, count);
        for (int k = 0; k < count; ++k) {
            p[k] = s.end[k] * f;
            t[k] = len > 0 ? s.end[k] / len : 0;
        }
        return;
    }
    const Arc a = arc_of(s);
    const double r = a.rs + (a.re - a.rs) * f, th = a.start + a.sweep * f;
    p[0] = s.cx + r * std::cos(th);
    p[1] = s.cy + r * std::sin(th);
    const double dx = (a.re - a.rs) * std::cos(th) - r * a.sweep * std::sin(th);
    const double dy = (a.re - a.rs) * std::sin(th) + r * a.sweep * std::cos(th);
    const double n = std::hypot(dx, dy);
    t[0] = n > 0 ? dx / n : 0;
    t[1] = n > 0 ? dy / n : 0;
}

int32_t counter(int64_t origin, double offset) {
    return static_cast<int32_t>(static_cast<uint32_t>(origin + std::llround(offset)));
}

MotionAxisModel &path_axis(MotionCardModel &card, int k) { return card.axes[card.path.axes[k]]; }

void finish_path(MotionCardModel &card, int stopped, uint16_t bits) {
    MotionPath &p = card.path;
    p.running = false;
    p.stopping = false;
    p.waiting_count = 0;
    for (int k = 0; k < p.count; ++k)
        finish(path_axis(card, k), k == stopped ? bits : 0);
}

// Starts the segment from where the axes stand; false when it has no length.
bool start_segment(MotionCardModel &card, const PathSegment &segment) {
    MotionPath &p = card.path;
    p.segment = segment;
    p.length = length_of(segment, p.count);
    p.travelled = 0;
    for (int k = 0; k < p.count; ++k) {
        MotionAxisModel &axis = path_axis(card, k);
        p.command_origin[k] = axis.command;
        p.encoder_origin[k] = axis.encoder;
        axis.move = MotionMove{};
        axis.move.kind = MotionMove::Kind::Path;
        axis.done = false;
        axis.stop_status = axis.error_status = 0;
    }
    p.running = p.length > 0;
    return p.running;
}

// The queue's next segment, or the end of the path.
void next_segment(MotionCardModel &card) {
    MotionPath &p = card.path;
    while (p.waiting_count > 0) {
        const PathSegment next = p.waiting[0];
        for (int i = 1; i < p.waiting_count; ++i)
            p.waiting[i - 1] = p.waiting[i];
        --p.waiting_count;
        if (start_segment(card, next))
            return;
    }
    finish_path(card, -1, 0);
}

void place_axes(MotionCardModel &card, double f) {
    MotionPath &p = card.path;
    double pos[3], tan[3];
    point_at(p.segment, p.count, f, pos, tan);
    for (int k = 0; k < p.count; ++k) {
        MotionAxisModel &axis = path_axis(card, k);
        axis.command = counter(p.command_origin[k], pos[k]);
        axis.encoder = counter(p.encoder_origin[k], pos[k]);
        axis.move.speed = std::fabs(tan[k]) * p.speed;
        axis.move.acc = std::fabs(tan[k]) * p.acc;
    }
}

void place_at_end(MotionCardModel &card) {
    MotionPath &p = card.path;
    for (int k = 0; k < p.count; ++k) {
        MotionAxisModel &axis = path_axis(card, k);
        axis.command = counter(p.command_origin[k], p.segment.end[k]);
        axis.encoder = counter(p.encoder_origin[k], p.segment.end[k]);
    }
}

void set_axes(MotionPath &p, const std::array<int, 3> &axes, int count) {
    p.axes = axes;
    p.count = count;
    p.running = p.stopping = false;
    p.waiting_count = 0;
    p.speed = p.acc = 0;
}

} // namespace

void start_path_move(MotionCardModel &card, const std::array<int, 3> &axes, int count,
                     const PathProfile &profile, const PathSegment &segment) {
    MotionPath &p = card.path;
    set_axes(p, axes, count);
    p.open = false;
    p.constant = profile.constant;
    p.sv = profile.sv, p.v = profile.v, p.a = profile.a, p.d = profile.d;
    p.speed = p.constant ? p.v : p.sv;
    if (!start_segment(card, segment))
        finish_path(card, -1, 0);
}

void begin_path(MotionCardModel &card, const std::array<int, 3> &axes, int count, double v) {
    MotionPath &p = card.path;
    set_axes(p, axes, count);
    p.open = true;
    p.constant = true;
    p.sv = p.v = v;
    p.a = p.d = 0;
    p.speed = v;
}

bool queue_segment(MotionCardModel &card, const PathSegment &segment) {
    MotionPath &p = card.path;
    if (!p.open)
        return false;
    if (!p.running) {
        if (!start_segment(card, segment))
            finish_path(card, -1, 0);
        return true;
    }
    if (p.waiting_count == MotionPath::kQueue)
        return false;
    p.waiting[p.waiting_count++] = segment;
    return true;
}

bool path_ready(const MotionCardModel &card) {
    return card.path.open && card.path.waiting_count < MotionPath::kQueue;
}

void end_path(MotionCardModel &card) {
    if (card.path.running)
        finish_path(card, -1, 0);
    card.path.open = false;
}

void stop_path(MotionCardModel &card, bool decelerate) {
    MotionPath &p = card.path;
    if (!p.running)
        return;
    p.waiting_count = 0;
    if (decelerate && !p.constant && p.d > 0)
        p.stopping = true;
    else
        finish_path(card, -1, 0);
}

void step_path(MotionCardModel &card, double dt) {
    MotionPath &p = card.path;
    if (!p.running)
        return;
    double pos[3], tan[3];
    point_at(p.segment, p.count, p.travelled / p.length, pos, tan);
    for (int k = 0; k < p.count; ++k) {
        const int dir = tan[k] > 1e-9 ? 1 : tan[k] < -1e-9 ? -1 : 0;
        if (const uint16_t bits = input_stop(path_axis(card, k), dir)) {
            finish_path(card, k, bits);
            return;
        }
    }
    // A continuous path runs at its vector speed through every segment; a
    // single move ramps over its own length.
    const bool ends = profile_step({p.constant, p.sv, p.v, p.a, p.d}, p.length - p.travelled,
                                   p.stopping, dt, p.speed, p.acc);
    p.travelled += p.speed * dt;
    if (p.travelled >= p.length) {
        const double beyond = p.travelled - p.length;
        place_at_end(card);
        next_segment(card);
        if (p.running) {
            // The next segment goes on from the same instant at the same speed.
            p.travelled = std::min(beyond, p.length);
            place_axes(card, p.travelled / p.length);
        }
        return;
    }
    if (ends) {
        finish_path(card, -1, 0);
        return;
    }
    place_axes(card, p.travelled / p.length);
}

} // namespace ostrum::sim::module
