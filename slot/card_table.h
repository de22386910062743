// SPDX-License-Identifier: MIT
// The per-slot records that the ENCX and STPX drivers share: the counter
// shadows and 32-bit extension of the ENCX, the registration and motion
// parameters of the STPX (public in <ostrum/encx.h>). Not
// installed.
#pragma once

#include "slot_internal.h"

#include <ostrum/encx.h>

#include <stdint.h>

namespace ostrum::slot {

constexpr int kCardCount = SLOT_CARD_COUNT;
constexpr int kEncxAxes = 3;

// The record and the table are the public C ones: indexed by slot number;
// only slots with a descriptor (0 to 8) are used.
using ::card;
using ::SlotCardRecord;

} // namespace ostrum::slot
