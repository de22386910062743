// SPDX-License-Identifier: MIT
// Axis configuration: pulse output, encoder input, limit switches, in-position
// and alarm inputs, servo-on, input filter, software limits, home search,
// ring counter, manual pulser, avtri mode and interrupt factors. The library
// keeps none of these settings: they live in the module.
#include "axon_internal.h"

namespace ostrum::axon {

namespace {

// The foundation check, then the argument table row of the request.
int16_t checked(uint8_t card, uint16_t axis, Request kind, uint16_t p1, uint16_t p2 = 0,
                uint16_t p3 = 0, uint16_t p4 = 0) {
    // A card or axis error wins over an argument error: the argument table is consulted only once
    // axis_check has returned 0. Callers pass on any nonzero result and make no request, so a
    // refused call sends nothing. Parameters a caller leaves out reach the table as 0.
    const int16_t r = axis_check(card, axis);
    return r != 0 ? r : axon_api_parameter_check(kind, p1, p2, p3, p4, 0);
}

// An input that the enable value `on` switches on with its logic; any other
// enable that passes the checks switches it off, sent as 0.
int16_t switched_input(uint8_t card, uint16_t axis, Request nr, uint16_t on, uint16_t enable,
                       uint16_t logic) {
    const int16_t r = checked(card, axis, nr, enable, logic);
    if (r != 0)
        return r;
    // The logic bits travel only together with the enable value. With on = 0x2000, enable 0x2000
    // and logic 0 give 0x2000, while any other accepted enable gives 0 and drops the logic,
    // although the logic was still part of the check above.
    const uint32_t word = enable == on ? static_cast<uint32_t>(enable | logic) : 0;
    return axis_request(card, axis, nr, Outcome::CallResult, {word});
}

} // namespace

} // namespace ostrum::axon

using namespace ostrum::axon;

extern "C" {

AXON_API int16_t axon_set_pls_cfg(uint8_t card, uint16_t axis, uint16_t mode, uint16_t logic,
                                  uint16_t third) {
    const int16_t r = checked(card, axis, kReqPulse, mode, logic, third);
    if (r != 0)
        return r;
    // The third setting goes into the word only for mode 0x40. For other modes it is still handed
    // to the argument check but is then left out.
    const uint32_t word = mode == 0x40 ? (mode | logic | third) : (mode | logic);
    return axis_request(card, axis, kReqPulse, Outcome::CallResult, {word});
}

// The unnamed last argument is ignored; mode alone is checked and sent.
AXON_API int16_t axon_set_enc_cfg(uint8_t card, uint16_t axis, uint16_t mode, uint8_t) {
    const int16_t r = checked(card, axis, kReqEncoder, mode);
    return r != 0 ? r : axis_request(card, axis, kReqEncoder, Outcome::CallResult, {mode});
}

AXON_API int16_t axon_set_limit(uint8_t card, uint16_t axis, uint16_t stop_mode, uint16_t logic) {
    const int16_t r = checked(card, axis, kReqLimit, stop_mode, logic);
    return r != 0 ? r
                  : axis_request(card, axis, kReqLimit, Outcome::CallResult,
                                 {static_cast<uint32_t>(stop_mode | logic)});
}

AXON_API int16_t axon_set_inp(uint8_t card, uint16_t axis, uint16_t enable, uint16_t logic) {
    return switched_input(card, axis, kReqInPosition, 0x8000, enable, logic);
}

AXON_API int16_t axon_set_alarm(uint8_t card, uint16_t axis, uint16_t enable, uint16_t logic) {
    return switched_input(card, axis, kReqAlarm, 0x2000, enable, logic);
}

AXON_API int16_t axon_servo_on(uint8_t card, uint16_t axis, uint8_t on, uint8_t last) {
    const int16_t r = axis_check(card, axis);
    if (r != 0)
        return r;
    if (on != 0 && on != 1)
        return kErrServoOn;
    // Bit 1 + 4i is the servo-on output of axis i; AXIS_UNUSED has none.
    const int16_t index = axon_axis_index_get(axis);
    // Axis index 0 gives 0x2 and index 2 gives 1 << 9 = 0x200. Switching off, or a negative index,
    // gives 0, and the request is still made. The index test also keeps the shift count from going
    // negative.
    const uint32_t bit = (on == 1 && index >= 0) ? 1u << (1 + 4 * index) : 0;
    // The last argument goes out as the second word without any test here.
    return axis_request(card, axis, kReqServo, Outcome::CallResult, {bit, last});
}

AXON_API int16_t axon_set_filter(uint8_t card, uint16_t axis, uint16_t enable, uint16_t inputs,
                                 uint16_t delay) {
    const int16_t r = checked(card, axis, kReqFilter, enable, inputs, delay);
    if (r != 0)
        return r;
    // Only enable 1 carries the input selection and delay; any other accepted value sends 0.
    const uint32_t word = enable == 1 ? (inputs | delay) : 0;
    return axis_request(card, axis, kReqFilter, Outcome::CallResult, {word});
}

AXON_API int16_t axon_set_softlimit(uint8_t card, uint16_t axis, uint16_t enable, uint16_t source,
                                    int32_t plus, int32_t minus) {
    const int16_t r = checked(card, axis, kReqSoftLimit, enable, source);
    if (r != 0)
        return r;
    // Enable is reduced to 3 or 0, but the source and both limits are sent in either case.
    // Negative limits keep their two's complement bits, so -1 travels as 0xFFFFFFFF.
    return axis_request(
        card, axis, kReqSoftLimit, Outcome::DriverStatus,
        {enable == 3 ? 3u : 0u, source, static_cast<uint32_t>(plus), static_cast<uint32_t>(minus)});
}

AXON_API int16_t axon_set_home_cfg(uint8_t card, uint16_t axis, uint16_t flag1, uint16_t flag2,
                                   uint16_t flag3, uint16_t mode, int32_t offset) {
    const int16_t r = checked(card, axis, kReqHomeConfig, flag1, flag2, flag3, mode);
    if (r != 0)
        return r;
    // The three flags share the first word, so their bits are merged by OR. The signed offset is
    // sent as its 32-bit pattern.
    return axis_request(
        card, axis, kReqHomeConfig, Outcome::CallResult,
        {static_cast<uint32_t>(flag1 | flag2 | flag3), mode, static_cast<uint32_t>(offset)});
}

AXON_API int16_t axon_set_vring(uint8_t card, uint16_t axis, uint16_t enable, uint32_t ring) {
    // The ring and the enable are tested before the card.
    if (ring < 2)
        return kErrRing;
    // With this order a ring of 0 or 1 returns kErrRing even when the enable, card or axis is bad
    // too.
    int16_t r = axon_api_parameter_check(kReqRing, enable, 0, 0, 0, 0);
    if (r != 0)
        return r;
    if ((r = axis_check(card, axis)) != 0)
        return r;
    return axis_request(card, axis, kReqRing, Outcome::DriverStatus, {enable, ring});
}

AXON_API int16_t axon_set_mpg(uint8_t card, uint16_t axis, uint16_t mode, uint32_t pulses,
                              uint32_t speed, uint32_t factor) {
    const int16_t r = axis_check(card, axis);
    if (r != 0)
        return r;
    if (mode != 0 && mode != 0x10 && mode != 0x18)
        return kErrPulserMode;
    uint16_t reg = 0;
    // Mode 0 skips both speed tests and sends 0 as the speed word, while pulses is still passed on
    // as given.
    if (mode != 0) {
        const uint32_t least = 2u * pulses * factor; // wraps at 2^32, as the module's check
        // With pulses 10 and factor 4 the least speed is 80: 79 is refused and 80 goes on to the
        // next test.
        if (speed < least)
            return kErrPulserSpeed;
        // The third word sent is the value this call leaves in reg, not speed itself. A rejection
        // here returns the same code as the minimum test, so the caller cannot tell the two apart.
        if (axon_speed_validate(card, axis, speed, &reg) != 1)
            return kErrPulserSpeed;
    }
    return axis_request(card, axis, kReqPulser, Outcome::CallResult, {mode, pulses, reg});
}

AXON_API int16_t axon_t_set_avtri(uint8_t card, uint16_t axis, uint16_t mode) {
    const int16_t r = axis_check(card, axis);
    if (r != 0)
        return r;
    // Only 0 and 8 are accepted, and a bad card or axis is reported before a bad mode.
    if (mode != 0 && mode != 8)
        return kErrAvtriMode;
    return axis_request(card, axis, kReqAvtri, Outcome::CallResult, {mode});
}

AXON_API int16_t axon_set_int_factor(uint8_t card, uint16_t axis, uint16_t factors) {
    const int16_t r = checked(card, axis, kReqIntFactor, factors);
    return r != 0 ? r : axis_request(card, axis, kReqIntFactor, Outcome::DriverStatus, {factors});
}

} // extern "C"
