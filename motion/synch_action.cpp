// SPDX-License-Identifier: MIT
// The synchronous action: arming it on one axis, and preparing the T-curve or
// S-curve move that it starts on the other axes.
#include "axon_internal.h"

namespace ostrum::axon {

namespace {

constexpr int16_t kPreparedOffset = 8;

} // namespace

} // namespace ostrum::axon

using namespace ostrum::axon;

extern "C" {

AXON_API uint16_t axon_sync_otheraxes_get(int32_t index, uint16_t other) {
    if (index > 2)
        return other & 0x7;
    // Rotate the four axis bits right once per index (bit 0 to bit 3), then
    // drop the own axis: the axes follow the own one, wrapping from U to X.
    uint16_t mask = other & 0xF;
    for (int32_t i = 0; i < index; ++i)
        mask = static_cast<uint16_t>((mask >> 1) | ((mask & 1) << 3));
    return static_cast<uint16_t>(mask >> 1);
}

AXON_API int16_t axon_set_synch(uint8_t card, uint16_t axis, uint16_t enable, uint16_t other,
                                uint16_t factors, uint16_t action1, uint16_t action2,
                                uint16_t option, int32_t value1, int32_t value2) {
    int16_t r = single_axis_check(card, axis);
    if (r != 0)
        return r;
    if ((r = axon_api_parameter_check(kReqSynch, enable, factors, action1, action2, option)) != 0)
        return r;
    if ((other & axis) != 0 || other > 0xF)
        return kErrSynchOthers;
    AxonCmdBlock b;
    b.set_word(0, axis);
    b.set_word(1, enable);
    if (enable == 1) {
        b.set_word(2, other ? axon_sync_otheraxes_get(axon_axis_index_get(axis), other) : 0);
        b.set_word(3, factors);
        b.set_word(4, action1);
        b.set_word(5, action2);
        if (factors & 0xF) {
            b.set_word(6, option);
            b.set_word(7, static_cast<uint32_t>(value1));
            b.set_word(8, static_cast<uint32_t>(value2));
        }
    }
    return axon_request(card, kReqSynch, Outcome::DriverStatus, b);
}

AXON_API int16_t axon_synch_t_move_cfg(uint8_t card, uint16_t axis, uint32_t SV, uint32_t V,
                                       uint32_t A, uint32_t D, int32_t distance) {
    return t_curve_move(card, axis, SV, V, A, D, distance, true, kPreparedOffset);
}

AXON_API int16_t axon_synch_s_move_cfg(uint8_t card, uint16_t axis, uint32_t SV, uint32_t V,
                                       uint32_t K, uint32_t L, int32_t distance) {
    return s_curve_move(card, axis, SV, V, K, L, distance, true, kPreparedOffset);
}

} // extern "C"
