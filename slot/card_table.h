// SPDX-License-Identifier: MIT
// The per-slot records that the ENCX and STPX drivers share: the counter
// shadows and 32-bit extension of the ENCX, the registration and motion
// parameters of the STPX. Not installed.
#pragma once

#include "slot_internal.h"

#include <stdint.h>

namespace ostrum::slot {

constexpr int kCardCount = 20;
constexpr int kEncxAxes = 3;

struct SlotCardRecord {
    int32_t user_value;             // stored by a registration, never read
    uint8_t ctrl_shadow[kEncxAxes]; // last control byte of counter X, Y, Z
    int32_t prev_count[kEncxAxes];  // count at the last update or re-base
    int32_t new_count[kEncxAxes];   // count read by the last update
    int32_t total_count[kEncxAxes]; // 32-bit totals
    uint8_t registered;             // 1 once STPX_REGISTRATION accepted the slot
    uint8_t param_a;                // STPX first motion parameter
    uint8_t acc_step;               // trapezoid acceleration step
    uint32_t lsp;                   // low speed, compared as unsigned
    uint32_t hsp;                   // high speed
};

// Indexed by slot number; only slots with a descriptor (0 to 8) are used.
extern SlotCardRecord card[kCardCount];

} // namespace ostrum::slot
