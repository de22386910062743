// SPDX-License-Identifier: MIT
#include "slot/stpx_module.h"

#include "core/byte_order.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace ostrum::sim {

namespace {

constexpr uint32_t kRegId = 0;
constexpr uint32_t kRegStatus1 = 1; // read
constexpr uint32_t kRegStatus2 = 2; // read
constexpr uint32_t kRegQueue = 1;   // write
constexpr uint32_t kRegReset = 2;   // write

constexpr uint8_t kAcceptsJobs = 0x80, kRoom = 0x40, kLineRuns = 0x20;
constexpr uint8_t kBusyX = 0x40, kBusyY = 0x80;

constexpr std::array<uint8_t, 3> kHeader{0x00, 0x55, 0xAA};
constexpr size_t kCopy = kStpxFrameSize / 2;
constexpr size_t kCode = 3, kParams = 4, kCheck = 12, kSeq = 13;

constexpr uint8_t kNegative = 0x10; // p1: direction or sign
constexpr uint8_t kAxisBits = 0x03; // p1: bit 0 X, bit 1 Y
constexpr int64_t kLargestSegment = 2047;
constexpr uint64_t kMicrosPerSecond = 1000000;

// clang-format off
namespace cmd {
constexpr uint8_t kNothing = 0x00, kLspOrg = 0x01, kHspOrg = 0x02, kHsdOrg = 0x03,
    kLspPulse = 0x04, kHspPulse = 0x05, kLspRun = 0x06, kHspRun = 0x07, kCspRun = 0x08,
    kSlowDown = 0x09, kSlowStop = 0x0A, kSegment = 0x10, kLine = 0x11, kSetVar = 0x20,
    kDefDir = 0x21, kMode = 0x22, kServo = 0x23, kNc = 0x25, kReset = 0x30, kStop = 0x31,
    kStopAll = 0x32;
} // namespace cmd
// clang-format on

// Sign and magnitude: the field's top bit is the sign.
int64_t signed16(const uint8_t *p) {
    const uint16_t v = load_be16(p);
    return (v & 0x8000) ? -int64_t(v & 0x7FFF) : int64_t(v);
}
int64_t signed32(const uint8_t *p) {
    const uint32_t v = load_be32(p);
    return (v & 0x80000000U) ? -int64_t(v & 0x7FFFFFFFU) : int64_t(v);
}

bool has_axis(uint8_t axes, int axis) { return (axes >> axis) & 1; }

template <class F> void for_axes(uint8_t axes, F f) {
    for (int a = 0; a < StpxModule::kAxes; ++a) {
        if (has_axis(axes, a))
            f(a);
    }
}

// The axes that p1 names, and its direction.
uint8_t named_axes(const StpxCommand &c) { return c.p[0] & kAxisBits; }
int direction(const StpxCommand &c) { return (c.p[0] & kNegative) ? -1 : 1; }

const char *frame_fault(const std::vector<uint8_t> &f) {
    if (!std::equal(kHeader.begin(), kHeader.end(), f.begin() + kCopy))
        return "second header";
    if (f[kCopy + kCode] != f[kCode])
        return "code";
    if (!std::equal(f.begin() + kParams, f.begin() + kCheck, f.begin() + kCopy + kParams))
        return "parameters";
    uint8_t x = 0;
    for (size_t i = kCode; i < kCheck; ++i)
        x ^= f[i];
    if (f[kCheck] != x)
        return "check byte";
    if (f[kCopy + kCheck] != static_cast<uint8_t>(0xFF - x))
        return "complement";
    if (f[kCopy + kSeq] != f[kSeq])
        return "sequence number";
    return nullptr;
}

uint32_t at_least_1(uint32_t speed) { return std::max<uint32_t>(speed, 1); }

} // namespace

StpxModule::StpxModule(Clock &clock, size_t depth, uint32_t rate)
    : clock_(clock), depth_(depth), rate_(rate) {
    if (depth_ < 1 || rate_ < 1 || rate_ > kMaxRate)
        throw std::invalid_argument("STPX queue depth or rate out of range");
}

uint64_t StpxModule::period_us() const { return kMicrosPerSecond / rate_; }

void StpxModule::set_depth(size_t bytes) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (bytes < 1)
        throw std::invalid_argument("STPX queue depth out of range");
    depth_ = bytes;
}

void StpxModule::set_rate(uint32_t periods_per_second) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (periods_per_second < 1 || periods_per_second > kMaxRate)
        throw std::invalid_argument("STPX rate out of range");
    run_to(clock_.now_us());
    rate_ = periods_per_second;
}

void StpxModule::add_fault(const FaultScope &scope, StpxFault fault, const FaultCount &count) {
    std::lock_guard<std::mutex> lock(mutex_);
    faults_.add({kAnyField, scope.request, kAnyField}, fault, count);
}

void StpxModule::stall_after(uint64_t commands) {
    FaultCount count;
    count.after = static_cast<int64_t>(commands);
    add_fault({}, StpxFault::Stall, count);
}

void StpxModule::set_accepting_jobs(bool accepting) {
    std::lock_guard<std::mutex> lock(mutex_);
    accepting_ = accepting;
}

void StpxModule::on_bad_frame(std::function<void(const StpxBadFrame &)> report) {
    std::lock_guard<std::mutex> lock(mutex_);
    report_bad_ = std::move(report);
}

int64_t StpxModule::position_at(int axis, uint64_t t) const {
    const Motion &m = motion_[axis];
    if (!m.active)
        return pos_[axis];
    if (m.endless)
        return m.origin + m.dir * static_cast<int64_t>((t - m.t0) * m.speed / period_us());
    if (t >= m.t1)
        return m.origin + m.delta;
    if (m.speed != 0) {
        const int64_t done = static_cast<int64_t>((t - m.t0) * m.speed / period_us());
        return m.origin + (m.delta < 0 ? -done : done);
    }
    // Linear between the ends; long double keeps the product of a long move.
    const long double part = static_cast<long double>(t - m.t0) / (m.t1 - m.t0);
    return m.origin + static_cast<int64_t>(m.delta * part);
}

void StpxModule::settle(int axis, uint64_t t) {
    pos_[axis] = position_at(axis, t);
    motion_[axis].active = false;
}

void StpxModule::move(int axis, int64_t delta, uint32_t speed, uint64_t t, bool line) {
    const uint64_t distance = static_cast<uint64_t>(delta < 0 ? -delta : delta);
    const uint64_t p = period_us();
    Motion m;
    m.active = delta != 0;
    m.line = line;
    m.origin = pos_[axis];
    m.delta = delta;
    m.speed = line ? 0 : speed;
    m.t0 = t;
    m.t1 = t + (distance * p + speed - 1) / speed;
    motion_[axis] = m;
}

void StpxModule::run(int axis, int dir, uint32_t speed, uint64_t t) {
    Motion m;
    m.active = true;
    m.endless = true;
    m.origin = pos_[axis];
    m.dir = dir;
    m.speed = speed;
    m.t0 = t;
    motion_[axis] = m;
}

uint64_t StpxModule::start_time(const StpxCommand &c) const {
    uint64_t t = now_;
    const uint8_t axes = moved_axes(c);
    for (int a = 0; a < kAxes; ++a) {
        const Motion &m = motion_[a];
        if (has_axis(axes, a) && m.active)
            t = std::max(t, m.endless ? kNever : m.t1);
    }
    return t;
}

const StpxModule::CommandKind *StpxModule::kind_of(uint8_t code) {
    using M = Moves;
    using S = StpxModule;
    // clang-format off
    static constexpr CommandKind kCommands[] = {
        {cmd::kNothing,   M::None,  &S::nothing},
        {cmd::kLspOrg,    M::Named, &S::home},
        {cmd::kHspOrg,    M::Named, &S::home},
        {cmd::kHsdOrg,    M::Named, &S::home},
        {cmd::kLspPulse,  M::Named, &S::pulse_move},
        {cmd::kHspPulse,  M::Named, &S::pulse_move},
        {cmd::kLspRun,    M::Named, &S::run_until_stopped},
        {cmd::kHspRun,    M::Named, &S::run_until_stopped},
        {cmd::kCspRun,    M::Named, &S::run_until_stopped},
        {cmd::kSlowDown,  M::None,  &S::slow_down},
        {cmd::kSlowStop,  M::None,  &S::stop_named},
        {cmd::kSegment,   M::Both,  &S::segment},
        {cmd::kLine,      M::Both,  &S::line},
        {cmd::kSetVar,    M::None,  &S::set_var},
        {cmd::kDefDir,    M::None,  &S::keep<&StpxSettings::default_dir>},
        {cmd::kMode,      M::None,  &S::keep<&StpxSettings::mode>},
        {cmd::kServo,     M::None,  &S::keep<&StpxSettings::servo_on>},
        {cmd::kNc,        M::None,  &S::keep<&StpxSettings::nc>},
        {cmd::kReset,     M::None,  &S::power_up},
        {cmd::kStop,      M::None,  &S::stop_named},
        {cmd::kStopAll,   M::None,  &S::stop_all},
    };
    // clang-format on
    for (const CommandKind &k : kCommands) {
        if (k.code == code)
            return &k;
    }
    return nullptr;
}

uint8_t StpxModule::moved_axes(const StpxCommand &c) {
    const CommandKind *k = kind_of(c.code);
    if (!k)
        return 0;
    switch (k->moves) {
    case Moves::Named:
        return named_axes(c);
    case Moves::Both:
        return kAxisBits;
    case Moves::None:
        break;
    }
    return 0;
}

void StpxModule::execute(StpxCommand &c, uint64_t t) {
    if (const CommandKind *k = kind_of(c.code))
        (this->*k->run)(c, t);
    else
        c.outcome = StpxCommand::Outcome::Unknown;
    c.at_us = t;
    log_command(c);
}

void StpxModule::nothing(StpxCommand &, uint64_t) {}

void StpxModule::home(StpxCommand &c, uint64_t) {
    for_axes(named_axes(c), [&](int a) { pos_[a] = 0; });
}

void StpxModule::pulse_move(StpxCommand &c, uint64_t t) {
    const int64_t n = direction(c) * int64_t(load_be32(&c.p[1]));
    const uint32_t speed = c.code == cmd::kLspPulse ? settings_.low_speed : load_be16(&c.p[5]);
    for_axes(named_axes(c), [&](int a) {
        move(a, n, at_least_1(speed), t);
        (a == 0 ? c.dx : c.dy) = n;
    });
}

void StpxModule::run_until_stopped(StpxCommand &c, uint64_t t) {
    const uint32_t speed = c.code == cmd::kLspRun   ? settings_.low_speed
                           : c.code == cmd::kHspRun ? settings_.high_speed
                                                    : load_be16(&c.p[1]);
    for_axes(named_axes(c), [&](int a) { run(a, direction(c), at_least_1(speed), t); });
}

void StpxModule::slow_down(StpxCommand &c, uint64_t t) {
    for_axes(named_axes(c), [&](int a) {
        const Motion m = motion_[a];
        if (!m.active || m.speed == 0) // segments and lines keep their pace
            return;
        settle(a, t);
        if (m.endless)
            run(a, m.dir, at_least_1(settings_.low_speed), t);
        else
            move(a, m.origin + m.delta - pos_[a], at_least_1(settings_.low_speed), t);
    });
}

void StpxModule::stop_named(StpxCommand &c, uint64_t t) {
    for_axes(named_axes(c), [&](int a) { settle(a, t); });
}

void StpxModule::stop_all(StpxCommand &, uint64_t t) {
    for (int a = 0; a < kAxes; ++a)
        settle(a, t);
}

void StpxModule::segment(StpxCommand &c, uint64_t t) {
    c.dx = signed16(&c.p[0]);
    c.dy = signed16(&c.p[2]);
    if (std::max(std::abs(c.dx), std::abs(c.dy)) > kLargestSegment) {
        c.outcome = StpxCommand::Outcome::Refused;
        return;
    }
    // A segment takes one period, whatever its length.
    for (int a = 0; a < kAxes; ++a) {
        move(a, a == 0 ? c.dx : c.dy, 1, t);
        motion_[a].active = true;
        motion_[a].speed = 0;
        motion_[a].t1 = t + period_us();
    }
}

void StpxModule::line(StpxCommand &c, uint64_t t) {
    c.dx = signed32(&c.p[0]);
    c.dy = signed32(&c.p[4]);
    // Both axes end together, at the high speed along the longer one.
    const int64_t longer = std::max(std::abs(c.dx), std::abs(c.dy));
    const uint32_t speed = at_least_1(settings_.high_speed);
    for (int a = 0; longer > 0 && a < kAxes; ++a) {
        move(a, a == 0 ? c.dx : c.dy, speed, t, true);
        motion_[a].active = true;
        motion_[a].t1 = t + (uint64_t(longer) * period_us() + speed - 1) / speed;
    }
}

void StpxModule::set_var(StpxCommand &c, uint64_t) {
    settings_.param_a = c.p[0];
    settings_.acc_step = c.p[1];
    settings_.low_speed = load_be16(&c.p[2]);
    settings_.high_speed = load_be16(&c.p[4]);
}

template <uint8_t StpxSettings::*Field> void StpxModule::keep(StpxCommand &c, uint64_t) {
    settings_.*Field = c.p[0];
}

void StpxModule::power_up(StpxCommand &, uint64_t) {
    motion_ = {};
    pos_ = {};
    settings_ = {};
}

void StpxModule::log_command(const StpxCommand &c) {
    ++logged_;
    commands_.push(c);
}

void StpxModule::decode_next() {
    while (!queue_.empty()) {
        const uint8_t b = queue_.front();
        queue_.pop_front();
        if (frame_.size() < kHeader.size()) {
            if (b == kHeader[frame_.size()]) {
                frame_.push_back(b);
                continue;
            }
            // Only the header's first byte can start a new one here.
            skipped_ += frame_.size() + (b == kHeader[0] ? 0 : 1);
            frame_.clear();
            if (b == kHeader[0])
                frame_.push_back(b);
            continue;
        }
        frame_.push_back(b);
        if (frame_.size() < kStpxFrameSize)
            continue;
        if (const char *fault = frame_fault(frame_)) {
            StpxBadFrame bad;
            std::copy(frame_.begin(), frame_.end(), bad.bytes.begin());
            bad.fault = fault;
            bad.at_us = now_;
            bad_.push(bad);
            if (report_bad_)
                report_bad_(bad);
            frame_.clear();
            continue;
        }
        StpxCommand c;
        c.code = frame_[kCode];
        std::copy(frame_.begin() + kParams, frame_.begin() + kCheck, c.p.begin());
        c.seq = frame_[kSeq];
        frame_.clear();
        head_ = c;
        if (faults_.take(kAnyField, c.code))
            stalled_ = true; // the one action
        return;
    }
}

void StpxModule::run_to(uint64_t now) {
    now = std::max(now, now_);
    for (;;) {
        if (!head_ && !stalled_)
            decode_next();
        if (!head_ || stalled_)
            break;
        const uint64_t t = start_time(*head_);
        if (t > now)
            break;
        for (int a = 0; a < kAxes; ++a) {
            if (motion_[a].active && !motion_[a].endless && motion_[a].t1 <= t)
                settle(a, t);
        }
        now_ = t;
        execute(*head_, t);
        head_.reset();
    }
    for (int a = 0; a < kAxes; ++a) {
        if (motion_[a].active && !motion_[a].endless && motion_[a].t1 <= now)
            settle(a, now);
    }
    now_ = now;
}

void StpxModule::reset_queue() {
    queue_.clear();
    frame_.clear();
    head_.reset();
}

uint8_t StpxModule::status1() {
    uint8_t s = accepting_ ? kAcceptsJobs : 0;
    if (queue_.size() < depth_)
        s |= kRoom;
    if ((motion_[0].active && motion_[0].line) || (motion_[1].active && motion_[1].line))
        s |= kLineRuns;
    return s;
}

uint8_t StpxModule::status2() {
    const uint8_t waiting = head_ ? moved_axes(*head_) : 0;
    uint8_t s = 0;
    if (motion_[0].active || has_axis(waiting, 0))
        s |= kBusyX;
    if (motion_[1].active || has_axis(waiting, 1))
        s |= kBusyY;
    return s;
}

int StpxModule::request(SlotDriver &driver, int slot, uint8_t nr, SlotRecord &rec) {
    std::lock_guard<std::mutex> lock(mutex_);
    const uint32_t reg = rec.w[6];
    run_to(driver.clock().now_us());
    if (nr == slotreq::kReadReg && reg == kRegId) {
        rec.w[1] = slotid::kStpx;
        return 0;
    }
    if (nr == slotreq::kReadReg && (reg == kRegStatus1 || reg == kRegStatus2)) {
        rec.w[1] = reg == kRegStatus1 ? status1() : status2();
        driver.clock().advance_us(kStatusQueryUs);
        return 0;
    }
    if (nr == slotreq::kWriteReg && reg == kRegQueue) {
        if (queue_.size() < depth_)
            queue_.push_back(static_cast<uint8_t>(rec.w[1]));
        else
            ++lost_;
        run_to(now_);
        return 0;
    }
    if (nr == slotreq::kWriteReg && reg == kRegReset) {
        if (!stalled_)
            reset_queue();
        return 0;
    }
    return SlotModule::request(driver, slot, nr, rec);
}

int64_t StpxModule::position(int axis) {
    return observe([&] { return position_at(axis, now_); });
}
bool StpxModule::busy(int axis) {
    return observe([&] { return (status2() & (axis == 0 ? kBusyX : kBusyY)) != 0; });
}
size_t StpxModule::queued_bytes() {
    return observe([&] { return queue_.size(); });
}
size_t StpxModule::depth() {
    return observe([&] { return depth_; });
}
StpxSettings StpxModule::settings() {
    return observe([&] { return settings_; });
}
std::vector<StpxCommand> StpxModule::commands() {
    return observe([&] { return commands_.entries(); });
}
uint64_t StpxModule::commands_total() {
    return observe([&] { return logged_; });
}
void StpxModule::clear_commands() {
    observe([&] { commands_.clear(); });
}
std::vector<StpxBadFrame> StpxModule::bad_frames() {
    return observe([&] { return bad_.entries(); });
}
uint64_t StpxModule::bad_frame_count() {
    return observe([&] { return static_cast<uint64_t>(bad_.size() + bad_.dropped()); });
}
uint64_t StpxModule::lost_bytes() {
    return observe([&] { return lost_; });
}
uint64_t StpxModule::skipped_bytes() {
    return observe([&] { return skipped_; });
}

} // namespace ostrum::sim
