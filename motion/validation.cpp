// SPDX-License-Identifier: MIT
// The validators that test one speed, acceleration or jerk against an axis'
// limits and convert it, the motion parameter check of a whole profile, and
// the argument table of the mode and flag arguments.
#include "axon_internal.h"

namespace ostrum::axon {

namespace {

enum class Quantity { Speed, Acceleration, Jerk };

uint8_t validate(uint8_t card, uint16_t axis, uint32_t value, uint16_t *reg, Quantity q) {
    const int16_t index = axon_axis_index_get(axis);
    if (card >= kCardCount || index < 0)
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
        quotient = v / (m * 125.0);
        break;
    case Quantity::Jerk:
        quotient = (m * 62500000.0) / v;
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

struct ArgRule {
    int32_t kind;
    uint8_t param; // 1 to 5
    Test test;
    uint8_t count;
    uint16_t values[9];
    int32_t at_most; // NotIn: values up to this pass as well; -1 for none
    Guard guard;
    uint8_t guard_param;
    uint16_t guard_value;
    int16_t code;
};

constexpr int32_t kNone = -1;

// Kinds are request numbers of the calling operations. Rows of one kind run in order.
constexpr ArgRule kArgRules[] = {
    // axon_set_pls_cfg
    {5, 1, Test::NotIn, 2, {0, 0x40}, kNone, Guard::None, 0, 0, -205},
    {5, 2, Test::NotIn, 2, {0, 0x80}, kNone, Guard::None, 0, 0, -206},
    {5, 3, Test::NotIn, 2, {0, 0x100}, kNone, Guard::Equal, 1, 0x40, -207},
    // axon_set_enc_cfg
    {6, 1, Test::NotIn, 4, {0, 0x200, 0x400, 0x800}, kNone, Guard::None, 0, 0, -208},
    // axon_set_limit
    {7, 1, Test::NotIn, 2, {0, 0x18}, kNone, Guard::None, 0, 0, -209},
    {7, 2, Test::NotIn, 2, {0, 4}, kNone, Guard::None, 0, 0, -210},
    // axon_set_inp
    {8, 1, Test::NotIn, 2, {0, 0x8000}, kNone, Guard::None, 0, 0, -211},
    {8, 2, Test::NotIn, 2, {0, 0x4000}, kNone, Guard::Equal, 1, 0x8000, -212},
    // axon_set_alarm
    {9, 1, Test::NotIn, 2, {0, 0x2000}, kNone, Guard::None, 0, 0, -213},
    {9, 2, Test::NotIn, 2, {0, 0x1000}, kNone, Guard::Equal, 1, 0x2000, -214},
    // axon_set_filter
    {14, 1, Test::NotIn, 2, {0, 1}, kNone, Guard::None, 0, 0, -218},
    {14, 2, Test::AnyBits, 1, {0xE0FF}, kNone, Guard::Equal, 1, 1, -219},
    {14, 3, Test::NotIn, 8, {0, 0x2000, 0x4000, 0x6000, 0x8000, 0xA000, 0xC000, 0xE000}, kNone,
     Guard::Equal, 1, 1, -220},
    // axon_set_softlimit
    {15, 1, Test::NotIn, 2, {0, 3}, kNone, Guard::None, 0, 0, -221},
    {15, 2, Test::NotIn, 2, {0, 0x20}, kNone, Guard::Equal, 1, 3, -222},
    // axon_set_home_cfg
    {16, 1, Test::NotIn, 2, {0, 4}, kNone, Guard::None, 0, 0, -224},
    {16, 2, Test::NotIn, 2, {0, 1}, kNone, Guard::None, 0, 0, -225},
    {16, 3, Test::NotIn, 2, {0, 0x10}, kNone, Guard::None, 0, 0, -226},
    {16, 4, Test::Above, 1, {0xFF}, kNone, Guard::None, 0, 0, -227},
    // axon_home_start and the line and arc interpolations: mode 0 only
    {18, 1, Test::NotIn, 1, {0}, kNone, Guard::None, 0, 0, -228},
    {42, 1, Test::NotIn, 1, {0}, kNone, Guard::None, 0, 0, -228},
    {43, 1, Test::NotIn, 1, {0}, kNone, Guard::None, 0, 0, -228},
    {44, 1, Test::NotIn, 1, {0}, kNone, Guard::None, 0, 0, -228},
    {45, 1, Test::NotIn, 1, {0}, kNone, Guard::None, 0, 0, -228},
    {46, 1, Test::NotIn, 1, {0}, kNone, Guard::None, 0, 0, -228},
    // axon_set_vring
    {33, 1, Test::NotIn, 2, {0, 0x10}, kNone, Guard::None, 0, 0, -218},
    // axon_set_synch
    {35, 1, Test::NotIn, 2, {0, 1}, kNone, Guard::None, 0, 0, -266},
    {35, 1, Test::StopIf, 1, {0}, kNone, Guard::None, 0, 0, 0},
    {35, 2, Test::NotIn, 2, {0x10, 0x20}, 0xF, Guard::None, 0, 0, -267},
    {35, 2, Test::AllBits, 1, {0x3}, kNone, Guard::None, 0, 0, -267},
    {35, 2, Test::AllBits, 1, {0xC}, kNone, Guard::None, 0, 0, -267},
    {35, 3, Test::NotIn, 3, {0, 0x40, 0x80}, kNone, Guard::None, 0, 0, -268},
    {35, 4, Test::AnyBits, 1, {0x40}, kNone, Guard::NotEqual, 3, 0, -268},
    {35, 4, Test::NotIn, 9, {0, 1, 2, 4, 8, 0x10, 0x20, 0x40, 0x80}, kNone, Guard::None, 0, 0,
     -268},
    {35, 5, Test::NotIn, 2, {0, 0x20}, kNone, Guard::None, 0, 0, -260},
    // axon_set_int_factor
    {36, 1, Test::AnyBits, 1, {0x00FF}, kNone, Guard::None, 0, 0, -270},
};

bool one_of(const ArgRule &rule, uint16_t v) {
    if (rule.at_most != kNone && v <= rule.at_most)
        return true;
    for (uint8_t i = 0; i < rule.count; ++i) {
        if (rule.values[i] == v)
            return true;
    }
    return false;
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
    switch (p->kind) {
    case PROFILE_VELOCITY:
        if (!axon_speed_validate(card, axis, p->SV, &sv))
            return -244;
        if (!axon_speed_validate(card, axis, p->V, &v))
            return -245;
        if (!axon_accelration_validate(card, axis, p->A, &a))
            return -233;
        break;
    case PROFILE_CONSTANT:
        if (!axon_speed_validate(card, axis, p->V, &v))
            return -245;
        break;
    case PROFILE_T_CURVE:
        if (p->SV > p->V)
            return -247;
        if (!axon_speed_validate(card, axis, p->SV, &sv))
            return -244;
        if (!axon_speed_validate(card, axis, p->V, &v))
            return -245;
        if (!axon_accelration_validate(card, axis, p->A, &a))
            return -233;
        if (!axon_accelration_validate(card, axis, p->D, &d))
            return -234;
        if (p->A > p->D) {
            // The product wraps at 2^32 and the bound is a float, as the module
            // computes its deceleration point.
            const uint32_t product = p->A * p->V;
            const float bound = static_cast<float>(product) / 4000000.0f;
            if (!(static_cast<float>(p->D) > bound))
                return -234;
        }
        break;
    case PROFILE_S_CURVE:
        if (p->SV >= p->V)
            return -247;
        if (!axon_speed_validate(card, axis, p->SV, &sv))
            return -244;
        if (!axon_speed_validate(card, axis, p->V, &v))
            return -245;
        if (p->K == 0 || !axon_accelration_rate_validate(card, axis, p->K, &k))
            return -235;
        if (p->L != 0 && !axon_accelration_rate_validate(card, axis, p->L, &l))
            return -236;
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
        if (rule.guard == Guard::Equal && p[rule.guard_param] != rule.guard_value)
            continue;
        if (rule.guard == Guard::NotEqual && p[rule.guard_param] == rule.guard_value)
            continue;
        const uint16_t v = p[rule.param];
        bool fails = false;
        switch (rule.test) {
        case Test::NotIn:
            fails = !one_of(rule, v);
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
