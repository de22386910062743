// SPDX-License-Identifier: MIT
// The requests the motion driver model answers, one handler per request number.
#include "motion_driver.h"

namespace ostrum::sim {

namespace {

int axis_index(uint32_t axis_bit) {
    for (int i = 0; i < kMotionAxes; ++i) {
        if (axis_bit == (1u << i))
            return i;
    }
    return -1;
}

// 2: query when a card is opened: the four ranges and the module type.
bool query_card(MotionDriver &d, int card, DriverBlock &b) {
    const MotionCardModel &c = d.card(card);
    for (int a = 0; a < kMotionAxes; ++a)
        b.set_w(a, c.axes[a].range);
    b.set_w(4, c.type);
    b.set_status(kDriverOk);
    return true;
}

// 3: set the range of one axis (w0 axis bit, w1 range).
bool set_range(MotionDriver &d, int card, DriverBlock &b) {
    const int a = axis_index(b.w(0));
    if (a < 0)
        return false;
    d.card(card).axes[a].range = b.w(1);
    b.set_status(kDriverOk);
    return true;
}

// 4: reset of the module: the four ranges.
bool reset_card(MotionDriver &d, int card, DriverBlock &b) {
    const MotionCardModel &c = d.card(card);
    for (int a = 0; a < kMotionAxes; ++a)
        b.set_w(a, c.axes[a].range);
    b.set_status(kDriverOk);
    return true;
}

} // namespace

const std::map<uint8_t, MotionRequestHandler> &MotionDriver::handlers() {
    static const std::map<uint8_t, MotionRequestHandler> table = {
        {2, query_card},
        {3, set_range},
        {4, reset_card},
    };
    return table;
}

} // namespace ostrum::sim
