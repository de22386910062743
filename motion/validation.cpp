// SPDX-License-Identifier: MIT
// The validators that test one speed, acceleration or jerk against an axis'
// limits and convert it, the motion parameter check of a whole profile, and
// the argument table of the mode and flag arguments.
#include "axon_internal.h"

#include <initializer_list>

namespace ostrum::axon {

namespace {

enum class Quantity { Speed, Acceleration, Jerk };

uint8_t validate(uint8_t card, uint16_t axis, uint32_t value, uint16_t *reg, Quantity q) {
    // A card past the eight-entry table has no limits: not valid, and
    // nothing is read outside the table.
    if (card >= kCardCount)
        return 0;
    // The lowest axis bit picks the record, whatever other bits are set; an
    // axis with none of them (AXIS_UNUSED among others) has nothing to test
    // and passes with the register untouched, as callers rely on.
    const int16_t index = axon_axis_index_get(axis);
    if (index < 0)
        return 1;
    const AxonAxisInfo &a = AXON_INFO[card].axes[index];
    const double m = a.multiplier;
    uint32_t lo = 0, hi = 0;
    switch (q) {
    case Quantity::Speed:
        lo = a.min_speed, hi = a.max_speed;
        break;
    case Quantity::Acceleration:
        lo = a.min_acc, hi = a.max_acc;
        break;
    case Quantity::Jerk:
        lo = a.min_jerk, hi = a.max_jerk;
        break;
    }
    if (value > hi || value < lo)
        return 0;
    // The value passes through single precision before the division, as the
    // module's register units do: values above 2^24 lose their low bits.
    const double v = static_cast<double>(static_cast<float>(value));
    double quotient = 0.0;
    switch (q) {
    case Quantity::Speed:
        quotient = v / m;
        break;
    case Quantity::Acceleration:
        quotient = v / (m * kAccelerationUnit);
        break;
    case Quantity::Jerk:
        quotient = (m * kJerkUnit) / v;
        break;
    }
    *reg = to_u16_sat(quotient);
    return 1;
}

// ---- The argument table --------------------------------------------------

enum class Test : uint8_t {
    NotIn,   // fail unless the value is one of the listed values (or at most `at_most`)
    Above,   // fail when the value is above values[0]
    AnyBits, // fail when the value has a bit of values[0]
    AllBits, // fail when the value has every bit of values[0]
    StopIf,  // the check passes at once when the value equals values[0]
};

enum class Guard : uint8_t { None, Equal, NotEqual };

constexpr int kMaxValues = 9;
constexpr int32_t kNone = -1;

// A row runs only while its condition on another argument holds.
struct Condition {
    Guard guard;
    uint8_t param;
    uint16_t value;
};

constexpr Condition kAlways{Guard::None, 0, 0};
constexpr Condition when(uint8_t param, uint16_t value) { return {Guard::Equal, param, value}; }
constexpr Condition unless(uint8_t param, uint16_t value) {
    return {Guard::NotEqual, param, value};
}

struct ArgRule {
    Request kind;
    uint8_t param; // 1 to 5
    Test test;
    uint8_t count;
    uint16_t values[kMaxValues];
    int32_t at_most; // NotIn: values up to this pass as well; kNone for none
    Condition condition;
    int16_t code;
};

constexpr ArgRule rule(Request kind, uint8_t param, Test test,
                       std::initializer_list<uint16_t> values, int32_t at_most, Condition condition,
                       Status code) {
    ArgRule r{kind, param, test, static_cast<uint8_t>(values.size()), {}, at_most, condition, code};
    int i = 0;
    for (uint16_t v : values)
        r.values[i++] = v;
    return r;
}

// p<param> not one of the values (nor at most at_most): code.
constexpr ArgRule one_of(Request kind, uint8_t param, std::initializer_list<uint16_t> values,
                         Status code, Condition condition = kAlways, int32_t at_most = kNone) {
    return rule(kind, param, Test::NotIn, values, at_most, condition, code);
}
constexpr ArgRule above(Request kind, uint8_t param, uint16_t limit, Status code) {
    return rule(kind, param, Test::Above, {limit}, kNone, kAlways, code);
}
constexpr ArgRule any_bits(Request kind, uint8_t param, uint16_t mask, Status code,
                           Condition condition = kAlways) {
    return rule(kind, param, Test::AnyBits, {mask}, kNone, condition, code);
}
constexpr ArgRule all_bits(Request kind, uint8_t param, uint16_t mask, Status code) {
    return rule(kind, param, Test::AllBits, {mask}, kNone, kAlways, code);
}
// p<param> equal to value: the check passes, nothing else examined.
constexpr ArgRule stop_if(Request kind, uint8_t param, uint16_t value) {
    return rule(kind, param, Test::StopIf, {value}, kNone, kAlways, kOk);
}

// Kinds are request numbers of the calling operations. Rows of one kind run in order.
constexpr ArgRule kArgRules[] = {
    // axon_set_pls_cfg
    one_of(kReqPulse, 1, {0, 0x40}, kErrPulseMode),
    one_of(kReqPulse, 2, {0, 0x80}, kErrPulseLogic),
    one_of(kReqPulse, 3, {0, 0x100}, kErrPulseThird, when(1, 0x40)),
    // axon_set_enc_cfg
    one_of(kReqEncoder, 1, {0, 0x200, 0x400, 0x800}, kErrEncoderMode),
    // axon_set_limit
    one_of(kReqLimit, 1, {0, 0x18}, kErrLimitStop),
    one_of(kReqLimit, 2, {0, 4}, kErrStopMode),
    // axon_set_inp
    one_of(kReqInPosition, 1, {0, 0x8000}, kErrInpEnable),
    one_of(kReqInPosition, 2, {0, 0x4000}, kErrInpLogic, when(1, 0x8000)),
    // axon_set_alarm
    one_of(kReqAlarm, 1, {0, 0x2000}, kErrAlarmEnable),
    one_of(kReqAlarm, 2, {0, 0x1000}, kErrAlarmLogic, when(1, 0x2000)),
    // axon_set_filter
    one_of(kReqFilter, 1, {0, 1}, kErrEnable),
    any_bits(kReqFilter, 2, 0xE0FF, kErrFilterInputs, when(1, 1)),
    one_of(kReqFilter, 3, {0, 0x2000, 0x4000, 0x6000, 0x8000, 0xA000, 0xC000, 0xE000},
           kErrFilterDelay, when(1, 1)),
    // axon_set_softlimit
    one_of(kReqSoftLimit, 1, {0, 3}, kErrSoftEnable),
    one_of(kReqSoftLimit, 2, {0, 0x20}, kErrSoftSource, when(1, 3)),
    // axon_set_home_cfg
    one_of(kReqHomeConfig, 1, {0, 4}, kErrHomeFlag1),
    one_of(kReqHomeConfig, 2, {0, 1}, kErrHomeFlag2),
    one_of(kReqHomeConfig, 3, {0, 0x10}, kErrHomeFlag3),
    above(kReqHomeConfig, 4, 0xFF, kErrHomeMode),
    // axon_home_start and the line and arc interpolations: mode 0 only
    one_of(kReqHome, 1, {0}, kErrMoveMode),
    one_of(kReqTLine2, 1, {0}, kErrMoveMode),
    one_of(kReqTLine3, 1, {0}, kErrMoveMode),
    one_of(kReqSLine2, 1, {0}, kErrMoveMode),
    one_of(kReqSLine3, 1, {0}, kErrMoveMode),
    one_of(kReqTArc2, 1, {0}, kErrMoveMode),
    // axon_set_vring
    one_of(kReqRing, 1, {0, 0x10}, kErrEnable),
    // axon_set_synch
    one_of(kReqSynch, 1, {0, 1}, kErrSynchEnable),
    stop_if(kReqSynch, 1, 0),
    one_of(kReqSynch, 2, {0x10, 0x20}, kErrSynchFactors, kAlways, 0xF),
    all_bits(kReqSynch, 2, 0x3, kErrSynchFactors),
    all_bits(kReqSynch, 2, 0xC, kErrSynchFactors),
    one_of(kReqSynch, 3, {0, 0x40, 0x80}, kErrSynchAction),
    any_bits(kReqSynch, 4, 0x40, kErrSynchAction, unless(3, 0)),
    one_of(kReqSynch, 4, {0, 1, 2, 4, 8, 0x10, 0x20, 0x40, 0x80}, kErrSynchAction),
    one_of(kReqSynch, 5, {0, 0x20}, kErrSynchOption),
    // axon_set_int_factor
    any_bits(kReqIntFactor, 1, 0x00FF, kErrIntFactor),
};

bool listed(const ArgRule &rule, uint16_t v) {
    if (rule.at_most != kNone && v <= rule.at_most)
        return true;
    for (uint8_t i = 0; i < rule.count; ++i) {
        if (rule.values[i] == v)
            return true;
    }
    return false;
}

// The start speed, then the drive speed, in the speed limits.
int16_t check_speeds(uint8_t card, uint16_t axis, const AxonMotionParams &p, uint16_t &sv,
                     uint16_t &v) {
    if (!axon_speed_validate(card, axis, p.SV, &sv))
        return kErrStartSpeed;
    if (!axon_speed_validate(card, axis, p.V, &v))
        return kErrDriveSpeed;
    return kOk;
}

} // namespace

} // namespace ostrum::axon

using namespace ostrum::axon;

extern "C" {

AXON_API uint8_t axon_speed_validate(uint8_t card, uint16_t axis, uint32_t value, uint16_t *reg) {
    return validate(card, axis, value, reg, Quantity::Speed);
}

AXON_API uint8_t axon_accelration_validate(uint8_t card, uint16_t axis, uint32_t value,
                                           uint16_t *reg) {
    return validate(card, axis, value, reg, Quantity::Acceleration);
}

AXON_API uint8_t axon_accelration_rate_validate(uint8_t card, uint16_t axis, uint32_t value,
                                                uint16_t *reg) {
    return validate(card, axis, value, reg, Quantity::Jerk);
}

AXON_API int16_t axon_motion_parameter_check(uint8_t card, uint16_t axis, AxonMotionParams *p) {
    uint16_t sv = 0, v = 0, a = 0, d = 0, k = 0, l = 0;
    int16_t r = 0;
    switch (p->kind) {
    case PROFILE_VELOCITY:
        if ((r = check_speeds(card, axis, *p, sv, v)) != 0)
            return r;
        if (!axon_accelration_validate(card, axis, p->A, &a))
            return kErrAcc;
        break;
    case PROFILE_CONSTANT:
        if (!axon_speed_validate(card, axis, p->V, &v))
            return kErrDriveSpeed;
        break;
    case PROFILE_T_CURVE:
        if (p->SV > p->V)
            return kErrSpeedOrder;
        if ((r = check_speeds(card, axis, *p, sv, v)) != 0)
            return r;
        if (!axon_accelration_validate(card, axis, p->A, &a))
            return kErrAcc;
        if (!axon_accelration_validate(card, axis, p->D, &d))
            return kErrDec;
        if (p->A > p->D) {
            // The product wraps at 2^32 and the bound is a float, as the module
            // computes its deceleration point.
            const uint32_t product = p->A * p->V;
            const float bound = static_cast<float>(product) / 4000000.0f;
            if (!(static_cast<float>(p->D) > bound))
                return kErrDec;
        }
        break;
    case PROFILE_S_CURVE:
        if (p->SV >= p->V)
            return kErrSpeedOrder;
        if ((r = check_speeds(card, axis, *p, sv, v)) != 0)
            return r;
        if (p->K == 0 || !axon_accelration_rate_validate(card, axis, p->K, &k))
            return kErrAccRate;
        if (p->L != 0 && !axon_accelration_rate_validate(card, axis, p->L, &l))
            return kErrDecRate;
        break;
    default:
        break;
    }
    p->SVr = sv;
    p->Vr = v;
    p->Ar = a;
    p->Dr = d;
    p->Kr = k;
    p->Lr = l;
    return 0;
}

AXON_API int16_t axon_api_parameter_check(int32_t kind, uint16_t p1, uint16_t p2, uint16_t p3,
                                          uint16_t p4, uint16_t p5) {
    const uint16_t p[6] = {0, p1, p2, p3, p4, p5};
    for (const ArgRule &rule : kArgRules) {
        if (rule.kind != kind)
            continue;
        const Condition &c = rule.condition;
        if (c.guard == Guard::Equal && p[c.param] != c.value)
            continue;
        if (c.guard == Guard::NotEqual && p[c.param] == c.value)
            continue;
        const uint16_t v = p[rule.param];
        bool fails = false;
        switch (rule.test) {
        case Test::NotIn:
            fails = !listed(rule, v);
            break;
        case Test::Above:
            fails = v > rule.values[0];
            break;
        case Test::AnyBits:
            fails = (v & rule.values[0]) != 0;
            break;
        case Test::AllBits:
            fails = (v & rule.values[0]) == rule.values[0];
            break;
        case Test::StopIf:
            if (v == rule.values[0])
                return 0;
            break;
        }
        if (fails)
            return rule.code;
    }
    return 0;
}

} // extern "C"
