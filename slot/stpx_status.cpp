// SPDX-License-Identifier: MIT
// STPX registration with its defaults, the status readers, the axis waits
// and the stop tests.
#include "stpx_internal.h"

namespace ostrum::slot {
namespace {

constexpr int kRegistrationBound = 19;
constexpr unsigned kSampleGapUs = 10;
constexpr uint8_t kDefaultParamA = 10;
constexpr uint8_t kDefaultAccStep = 1;
constexpr uint32_t kDefaultLsp = 10;
constexpr uint32_t kDefaultHsp = 100;

uint32_t status(uint8_t slot, int reg) { return static_cast<uint32_t>(inb(slot, reg)); }

// The busy bit sampled twice, 10 microseconds apart: idle only if both are
// clear.
bool busy_twice(uint8_t slot, uint32_t busy) {
    const bool a = (status(slot, kStpxStatus2) & busy) != 0;
    pause_us(kSampleGapUs);
    const bool b = (status(slot, kStpxStatus2) & busy) != 0;
    return a || b;
}

void wait_idle(uint8_t slot, uint32_t busy) {
    if (!registered(slot))
        return;
    while (status(slot, kStpxStatus1) & kStatusRunning) {
    }
    while (busy_twice(slot, busy)) {
    }
}

int is_stop(uint8_t slot, uint32_t busy) {
    if (!slot_in_range(slot))
        return 1;
    if (status(slot, kStpxStatus1) & kStatusRunning)
        return 0;
    return busy_twice(slot, busy) ? 0 : 1;
}

} // namespace
} // namespace ostrum::slot

using namespace ostrum::slot;

extern "C" uint8_t STPX_REGISTRATION(uint8_t slot, int32_t value) {
    if (slot > kRegistrationBound)
        return 0;
    SlotCardRecord &r = card[slot];
    r.registered = 0;
    // Slots 9 to 19 pass the table's bound but have no device.
    if (!slot_in_range(slot) || inb(slot, kRegModuleId) != STPX_MODULE_ID)
        return 0;
    r.user_value = value;
    r.param_a = kDefaultParamA;
    r.acc_step = kDefaultAccStep;
    r.lsp = kDefaultLsp;
    r.hsp = kDefaultHsp;
    High_Speed = kDefaultHighSpeed;
    r.registered = 1;
    WorkFlag = 0;
    state = kStateSetUp;
    end_job();
    return r.registered;
}

extern "C" uint8_t STPX_LIMIT_X(uint8_t slot) {
    return static_cast<uint8_t>(status(slot, kStpxStatus1));
}

extern "C" uint8_t STPX_LIMIT_Y(uint8_t slot) {
    return static_cast<uint8_t>(status(slot, kStpxStatus2));
}

extern "C" void STPX_WAIT_X(uint8_t slot) { wait_idle(slot, kStatusBusyX); }

extern "C" void STPX_WAIT_Y(uint8_t slot) { wait_idle(slot, kStatusBusyY); }

extern "C" int STPX_IS_X_STOP(uint8_t slot) { return is_stop(slot, kStatusBusyX); }

extern "C" int STPX_IS_Y_STOP(uint8_t slot) { return is_stop(slot, kStatusBusyY); }
