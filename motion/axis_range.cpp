// SPDX-License-Identifier: MIT
// Axis ranges: the multiplier and the six limits that follow from a range, and
// the public operations that set a range and report the limits.
#include "axon_internal.h"

#include <math.h>

namespace ostrum::axon {

namespace {

constexpr uint32_t kRangeMin = 16000;

void compute_limits(AxonAxisInfo &a) {
    const double m = a.multiplier;
    if (!isfinite(m)) {
        // A range of 0 from the driver: no speed, acceleration or jerk can be
        // expressed, so every lower limit is above every upper one.
        a.min_speed = a.min_acc = a.min_jerk = UINT32_MAX;
        a.max_speed = a.max_acc = a.max_jerk = 0;
        return;
    }
    a.min_speed = to_u32_sat(ceil(m));
    a.max_speed = to_u32_sat(floor(m * kRegisterLimit));
    a.min_acc = to_u32_sat(ceil(m * kAccelerationUnit));
    a.max_acc = to_u32_sat(floor(m * (kAccelerationUnit * kRegisterLimit)));
    a.min_jerk = to_u32_sat(m * kJerkUnit / 65535.0);
    const double jerk = m * kJerkUnit;
    a.max_jerk = jerk > 4294967296.0 ? UINT32_MAX : to_u32_sat(floor(jerk));
}

} // namespace

uint32_t to_u32_sat(double value) {
    if (!(value > 0.0))
        return 0;
    if (value >= 4294967295.0)
        return UINT32_MAX;
    return static_cast<uint32_t>(value);
}

uint16_t to_u16_sat(double value) {
    if (!(value > 0.0))
        return 0;
    if (value >= 65535.0)
        return UINT16_MAX;
    return static_cast<uint16_t>(value);
}

double range_multiplier(uint32_t range) {
    if (range == 0)
        return INFINITY;
    // Single precision on purpose: the module's register units follow the
    // float quotient, so 3000000 gives 2.6666667461395264, not 8/3.
    const float quotient = static_cast<float>(kRangeMax) / static_cast<float>(range);
    return static_cast<double>(quotient);
}

void axis_set_range(AxonAxisInfo &axis, uint32_t range) {
    axis.range = range;
    axis.multiplier = range_multiplier(range);
    compute_limits(axis);
}

} // namespace ostrum::axon

using namespace ostrum::axon;

extern "C" {

AXON_API void axon_range_settings_calculate(uint8_t card) {
    if (card >= kCardCount)
        return;
    for (auto &axis : AXON_INFO[card].axes)
        compute_limits(axis);
}

AXON_API int16_t axon_set_range(uint8_t card, uint16_t axis, uint32_t range) {
    if (range < kRangeMin || range > kRangeMax)
        return kErrRange;
    int16_t r = axon_foundation_check(card, axis, AXIS_UNUSED, AXIS_UNUSED);
    if (r != 0)
        return r;
    const int16_t index = axon_axis_index_get(axis);
    if (index < 0)
        return kErrNoAxis; // AXIS_UNUSED as the axis: there is no record to set
    AxonCmdBlock block;
    block.set_word(0, axis);
    block.set_word(1, range);
    r = axon_request(card, kReqSetRange, Outcome::FailureStatus, block);
    if (r != 0)
        return r;
    AxonAxisInfo &a = AXON_INFO[card].axes[index];
    a.range = range;
    a.multiplier = range_multiplier(range);
    axon_range_settings_calculate(card);
    return 0;
}

AXON_API int16_t axon_get_range_settings(uint8_t card, uint16_t axis, AxonRangeSettings *out) {
    const int16_t r = axon_foundation_check(card, axis, AXIS_UNUSED, AXIS_UNUSED);
    if (r != 0)
        return r;
    const int16_t index = axon_axis_index_get(axis);
    if (index < 0)
        return kErrNoAxis;
    const AxonAxisInfo &a = AXON_INFO[card].axes[index];
    *out =
        AxonRangeSettings{a.max_jerk, a.min_jerk, a.min_acc, a.max_acc, a.min_speed, a.max_speed};
    return 0;
}

} // extern "C"
