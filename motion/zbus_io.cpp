// SPDX-License-Identifier: MIT
// Zbus digital I/O through the Zbus port of the AXONF module: one 16-bit
// group of inputs (groups 8 to 15) or outputs (groups 0 to 7) per request.
#include "axon_internal.h"

namespace ostrum::axon {

namespace {

int16_t zbus_card_check(uint8_t card) {
    const int16_t r = card_check(card);
    if (r != 0)
        return r;
    return AXON_INFO[card].module_type == TYPE_AXONF ? 0 : kErrNotSupported;
}

} // namespace

} // namespace ostrum::axon

using namespace ostrum::axon;

extern "C" {

AXON_API int16_t axon_get_Zbus_DI(uint8_t card, uint16_t group, uint16_t *value, uint16_t count) {
    const int16_t r = zbus_card_check(card);
    if (r != 0)
        return r;
    if (count != 1)
        return kErrZbusCount;
    if (group < 8 || group > 15)
        return kErrZbusInGroup;
    AxonCmdBlock b;
    b.set_word(0, group);
    b.set_word(1, count);
    const Exchange e = axon_exchange(card, kReqZbusIn, Outcome::DriverStatusNoDetail, b);
    if (e.answered)
        *value = static_cast<uint16_t>(b.word(0));
    return e.result;
}

AXON_API int16_t axon_set_Zbus_DO(uint8_t card, uint16_t group, uint16_t value) {
    const int16_t r = zbus_card_check(card);
    if (r != 0)
        return r;
    if (group > 7)
        return kErrZbusOutGroup;
    AxonCmdBlock b;
    b.set_word(0, group);
    b.set_word(1, value);
    return axon_request(card, kReqZbusOut, Outcome::CallResult, b);
}

} // extern "C"
