// SPDX-License-Identifier: MIT
// The STPX software interpolation job: start functions, the state machine
// that advances it inside the program's calls, and the line, circle and arc
// generators that cut the path into segments (command 0x10).
#include "stpx_internal.h"

#include <math.h>

// The job's working values; its record and flags are with the queue's state.
extern "C" {
// Every generator, and the profile.
uint32_t total_pulse;
uint32_t rem_pulse;
uint32_t d_length;
uint8_t Dec_Flag;
uint8_t profile_state;

// Line.
int8_t x_dir = 1, y_dir = 1;
uint32_t total_pulseX, total_pulseY;
uint32_t pulse_R;

// Circle and arc.
double radius;
double theta;
double xc, yc;       // arc centre
double xx1, yy1;     // arc end point
double Xn, Yn;       // circle: sent so far
double x_old, y_old; // arc: sent so far
}

namespace ostrum::slot {
namespace {

// The constants as the job has always used them, ten significant digits:
// not the exact 2 pi, pi and pi/2.
constexpr double kTwoPi = 6.283185308;
constexpr double kPi = 3.141592654;
constexpr double kHalfPi = 1.570796327;

constexpr uint32_t kTopSpeed = 2040;                  // keeps every segment within 2047
constexpr uint32_t kMaxLineAxis = STPX_LINE_MAX_AXIS; // distribution within 32 bits
constexpr double kLengthLimit = 4294967296.0;         // 2^32

// The kind and slot whose set-up the running state belongs to.
uint8_t set_up_kind;
uint8_t set_up_slot;

// Truncation toward zero; a value beyond 32 bits saturates (the segment
// command refuses it) instead of overflowing.
int32_t to_int32(double v) {
    if (!(v > -2147483648.0))
        return v < 0 ? INT32_MIN : 0;
    if (v >= 2147483648.0)
        return INT32_MAX;
    return static_cast<int32_t>(v);
}

// The angle of (x, y) seen from the origin.
double angle(double x, double y) {
    if (x != 0)
        return atan(y / x) + (x < 0 ? kPi : 0.0);
    return y > 0 ? kHalfPi : -kHalfPi;
}

// A speed the job can progress with: a top segment of at least 1 and, at
// constant speed, segments the module accepts.
bool speed_usable(uint32_t speed, uint8_t mode) {
    if (mode != 0)
        return speed >= 1 && speed <= kMaxSpeed;
    return High_Speed >= 1;
}

// Caps the speed as the trapezoid's top segment length.
bool cap_speed(uint32_t speed, uint8_t mode) {
    High_Speed = speed > kTopSpeed ? kTopSpeed : speed;
    return speed_usable(speed, mode);
}

// The frame every generator shares: the set-up in state 1, segments in state
// 2 until a frame found the queue full or the path ended.
template <class SetUp, class Segment>
int generate(uint8_t kind, uint8_t slot, uint32_t speed, uint8_t mode, SetUp set_up,
             Segment segment) {
    if (state == kStateSetUp) {
        WorkFlag = 1;
        set_up_kind = kJobNone;
        if (!registered(slot) || !set_up())
            return 0;
        rem_pulse = total_pulse;
        Dec_Flag = 0;
        d_length = 0;
        profile_state = kProfileMore;
        state = kStateRunning;
        set_up_kind = kind;
        set_up_slot = slot;
        return 1;
    }
    if (state != kStateRunning)
        return 0;
    // Running state of another generator or slot, or arguments that would
    // not progress: the path ends without sending. The job's own slot is not
    // checked again: a step goes on sending to it, registered or not.
    if (kind != set_up_kind || slot != set_up_slot || !speed_usable(speed, mode))
        profile_state = kProfileLast;
    else {
        do {
            if (!WorkFlag) {
                profile_state = kProfileLast;
                break;
            }
            if (mode == 0)
                STPX_INTP_PROFILE(slot);
            else
                STPX_INTP_PROFILE_CSPD(speed);
            segment();
        } while (profile_state == kProfileMore && fifo_full == 0);
    }
    if (profile_state == kProfileLast) {
        state = kStateSetUp;
        return 0;
    }
    state = kStateRunning;
    return 1;
}

// The next point on the circle around (cx, cy); the last segment goes to
// (ex, ey). The accumulators follow what was sent, so the truncated
// fractions are carried on and the path ends exactly at its end point.
void send_arc_segment(uint8_t slot, uint8_t dir, double cx, double cy, double ex, double ey,
                      double &sent_x, double &sent_y) {
    const double dtheta = d_length / radius;
    theta = dir == 0 ? theta - dtheta : theta + dtheta;
    double x = cx + cos(theta) * radius;
    double y = cy + sin(theta) * radius;
    if (profile_state == kProfileLast) {
        x = ex;
        y = ey;
    }
    const int32_t dx = to_int32(x - sent_x);
    const int32_t dy = to_int32(y - sent_y);
    sent_x += dx;
    sent_y += dy;
    STPX_INTP_PULSE(slot, dx, dy);
}

// A path length in pulses, or false when it does not fit in 32 bits.
bool set_length(double length) {
    if (!(length < kLengthLimit))
        return false;
    total_pulse = static_cast<uint32_t>(length);
    return true;
}

} // namespace
} // namespace ostrum::slot

using namespace ostrum::slot;

extern "C" int STPX_LINE_CORE(uint8_t slot, int32_t x, int32_t y, uint32_t speed, uint8_t mode) {
    const auto set_up = [&] {
        if (x == 0 && y == 0)
            return false;
        if (!cap_speed(speed, mode))
            return false;
        if (magnitude(x) > kMaxLineAxis || magnitude(y) > kMaxLineAxis)
            return false;
        x_dir = x < 0 ? -1 : 1;
        y_dir = y < 0 ? -1 : 1;
        total_pulseX = magnitude(x);
        total_pulseY = magnitude(y);
        total_pulse = total_pulseX > total_pulseY ? total_pulseX : total_pulseY;
        const double tx = total_pulseX, ty = total_pulseY;
        const double length = sqrt(tx * tx + ty * ty);
        // The top segment along the longer axis at which the path itself
        // moves at the capped speed.
        High_Speed = static_cast<uint32_t>(High_Speed * static_cast<double>(total_pulse) / length);
        pulse_R = 0;
        return speed_usable(speed, mode);
    };
    const auto segment = [&] {
        // The longer axis takes the profile's segments; the shorter gets its
        // share with the remainder carried, so it sums to its total exactly.
        uint32_t dx, dy;
        if (total_pulseX > total_pulseY) {
            dx = d_length;
            const uint32_t n = total_pulseY * dx + pulse_R;
            dy = n / total_pulseX;
            pulse_R = n % total_pulseX;
        } else {
            dy = d_length;
            const uint32_t n = total_pulseX * dy + pulse_R;
            dx = n / total_pulseY;
            pulse_R = n % total_pulseY;
        }
        STPX_INTP_PULSE(slot, x_dir * static_cast<int32_t>(dx), y_dir * static_cast<int32_t>(dy));
    };
    return generate(kJobLine, slot, speed, mode, set_up, segment);
}

extern "C" int STPX_CIRCLE_CORE(uint8_t slot, int32_t xc_, int32_t yc_, uint8_t dir, uint32_t speed,
                                uint8_t mode) {
    const double cx = xc_, cy = yc_;
    const auto set_up = [&] {
        if (xc_ == 0 && yc_ == 0)
            return false;
        if (!cap_speed(speed, mode))
            return false;
        radius = sqrt(cx * cx + cy * cy);
        if (!set_length(radius * kTwoPi))
            return false;
        theta = angle(-cx, -cy);
        Xn = Yn = 0;
        return true;
    };
    const auto segment = [&] { send_arc_segment(slot, dir, cx, cy, 0, 0, Xn, Yn); };
    return generate(kJobCircle, slot, speed, mode, set_up, segment);
}

extern "C" int STPX_ARC_CORE(uint8_t slot, int32_t x, int32_t y, int32_t R, uint8_t dir,
                             uint32_t speed, uint8_t mode) {
    const auto set_up = [&] {
        if (R == 0 || dir > 1)
            return false;
        if (!cap_speed(speed, mode))
            return false;
        radius = fabs(static_cast<double>(R));
        xx1 = x;
        yy1 = y;
        const double chord = sqrt(xx1 * xx1 + yy1 * yy1);
        if (radius < chord / 2)
            return false;
        // th: central angle of the shorter arc; th1 places the centre on the
        // side that gives the arc asked for.
        const double th = 2 * asin((chord / 2) / radius);
        const double half = (kPi - th) / 2;
        const double th1 = (R > 0) == (dir == 0) ? half : -half;
        const double th2 = angle(xx1, yy1);
        xc = xx1 / 2 + (radius * sin(th1)) * sin(th2);
        yc = yy1 / 2 - (radius * sin(th1)) * cos(th2);
        theta = angle(-xc, -yc);
        if (!set_length((R > 0 ? th : kTwoPi - th) * radius))
            return false;
        x_old = y_old = 0;
        return true;
    };
    const auto segment = [&] { send_arc_segment(slot, dir, xc, yc, xx1, yy1, x_old, y_old); };
    return generate(kJobArc, slot, speed, mode, set_up, segment);
}

extern "C" void intp_state_machine(void) {
    int running;
    switch (sys.kind) {
    case kJobLine:
        running = STPX_LINE_CORE(sys.slot, sys.x, sys.y, sys.speed, sys.mode);
        break;
    case kJobCircle:
        running = STPX_CIRCLE_CORE(sys.slot, sys.x, sys.y, sys.dir, sys.speed, sys.mode);
        break;
    case kJobArc:
        running = STPX_ARC_CORE(sys.slot, sys.x, sys.y, sys.r, sys.dir, sys.speed, sys.mode);
        break;
    default:
        state = kStateSetUp;
        return;
    }
    if (!running) {
        state = kStateSetUp;
        sys.kind = kJobNone;
    }
}

namespace ostrum::slot {
namespace {

// Records the fields every job has (the caller has set those of its kind)
// and runs the set-up step.
void start(uint8_t kind, uint8_t slot, uint32_t speed, uint8_t mode) {
    sys.kind = kind;
    sys.slot = slot;
    sys.speed = speed;
    sys.mode = mode;
    state = kStateSetUp;
    intp_state_machine();
}

} // namespace
} // namespace ostrum::slot

extern "C" void STPX_INTP_LINE02(uint8_t slot, int32_t x, int32_t y, uint32_t speed, uint8_t mode) {
    sys.x = x;
    sys.y = y;
    start(kJobLine, slot, speed, mode);
}

extern "C" void STPX_INTP_CIRCLE02(uint8_t slot, int32_t xc_, int32_t yc_, uint8_t dir,
                                   uint32_t speed, uint8_t mode) {
    sys.x = xc_;
    sys.y = yc_;
    sys.dir = dir;
    start(kJobCircle, slot, speed, mode);
}

extern "C" void STPX_INTP_ARC02(uint8_t slot, int32_t x, int32_t y, int32_t R, uint8_t dir,
                                uint32_t speed, uint8_t mode) {
    sys.x = x;
    sys.y = y;
    sys.r = R;
    sys.dir = dir;
    start(kJobArc, slot, speed, mode);
}

extern "C" int STPX_INTP_STOP(void) {
    intp_state_machine();
    // The module clears bit 7 when it takes no more jobs: the job is dropped.
    if ((static_cast<uint32_t>(inb(sys.slot, kStpxStatus1)) & kStatusJobs) == 0)
        sys.kind = kJobNone;
    return sys.kind != kJobNone ? 1 : 0;
}

extern "C" void STPX_GET_CARD(uint8_t slot) {
    if (registered(slot))
        intp_state_machine();
}
