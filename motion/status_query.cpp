// SPDX-License-Identifier: MIT
// Counters, done and status queries, and the speed and acceleration of an
// axis. Every query writes its outputs only after a successful exchange.
#include "axon_internal.h"

namespace ostrum::axon {

namespace {

// One query: w0 the axis; the reply is in b when it was answered.
Exchange query(uint8_t card, uint16_t axis, Request nr, AxonCmdBlock &b) {
    const int16_t r = axis_check(card, axis);
    if (r != 0)
        return {r, false};
    b.set_word(0, axis);
    return axon_exchange(card, nr, Outcome::CallResult, b);
}

template <typename T> int16_t query_word(uint8_t card, uint16_t axis, Request nr, T *out) {
    AxonCmdBlock b;
    const Exchange e = query(card, axis, nr, b);
    if (e.answered)
        *out = static_cast<T>(b.word(0));
    return e.result;
}

int16_t set_counter(uint8_t card, uint16_t axis, Request nr, int32_t value) {
    const int16_t r = axis_check(card, axis);
    if (r != 0)
        return r;
    return axis_request(card, axis, nr, Outcome::CallResult, {static_cast<uint32_t>(value)});
}

// Speed or acceleration from its register value with the axis' multiplier.
// AXIS_UNUSED has no multiplier: refused before anything is sent.
int16_t query_rate(uint8_t card, uint16_t axis, Request nr, double unit, uint32_t *out) {
    const int16_t r = single_axis_check(card, axis);
    if (r != 0)
        return r;
    uint16_t reg = 0;
    const int16_t q = query_word(card, axis, nr, &reg);
    if (q != 0)
        return q;
    const double m = AXON_INFO[card].axes[axon_axis_index_get(axis)].multiplier;
    // Both products in double precision, truncated; values from 2^31 up stay unsigned.
    *out = to_u32_sat(nr == kReqSpeed ? static_cast<double>(reg) * m
                                      : (m * unit) * static_cast<double>(reg));
    return 0;
}

} // namespace

} // namespace ostrum::axon

using namespace ostrum::axon;

extern "C" {

AXON_API int16_t axon_set_cmdcounter(uint8_t card, uint16_t axis, int32_t value) {
    return set_counter(card, axis, kReqSetCommand, value);
}

AXON_API int16_t axon_get_cmdcounter(uint8_t card, uint16_t axis, int32_t *value) {
    return query_word(card, axis, kReqGetCommand, value);
}

AXON_API int16_t axon_set_enccounter(uint8_t card, uint16_t axis, int32_t value) {
    return set_counter(card, axis, kReqSetEncoder, value);
}

AXON_API int16_t axon_get_enccounter(uint8_t card, uint16_t axis, int32_t *value) {
    return query_word(card, axis, kReqGetEncoder, value);
}

AXON_API int16_t axon_motion_done(uint8_t card, uint16_t axis, uint8_t *done,
                                  uint16_t *stop_status) {
    AxonCmdBlock b;
    const Exchange e = query(card, axis, kReqDone, b);
    if (e.answered) {
        *done = static_cast<uint8_t>(b.word(0));
        *stop_status = static_cast<uint16_t>(b.word(1));
    }
    return e.result;
}

AXON_API int16_t axon_get_speed(uint8_t card, uint16_t axis, uint32_t *speed) {
    return query_rate(card, axis, kReqSpeed, 1.0, speed);
}

AXON_API int16_t axon_get_acc(uint8_t card, uint16_t axis, uint32_t *acc) {
    return query_rate(card, axis, kReqAcc, kAccelerationUnit, acc);
}

AXON_API int16_t axon_get_latch(uint8_t card, uint16_t axis, int32_t *position) {
    return query_word(card, axis, kReqLatch, position);
}

AXON_API int16_t axon_get_mdi_status(uint8_t card, uint16_t axis, uint16_t *status) {
    return query_word(card, axis, kReqInputs, status);
}

AXON_API int16_t axon_get_in3(uint8_t card, uint16_t axis, uint8_t *level) {
    return query_word(card, axis, kReqIn3, level);
}

AXON_API int16_t axon_get_out1_status(uint8_t card, uint16_t axis, uint8_t *state) {
    return query_word(card, axis, kReqOut1, state);
}

AXON_API int16_t axon_get_int_status(uint8_t card, uint16_t axis, uint16_t *status) {
    return query_word(card, axis, kReqIntStatus, status);
}

AXON_API int16_t axon_get_error_status(uint8_t card, uint16_t axis, uint16_t *status) {
    return query_word(card, axis, kReqErrorStatus, status);
}

} // extern "C"
