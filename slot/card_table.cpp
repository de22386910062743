// SPDX-License-Identifier: MIT
// The per-slot records that the ENCX and STPX drivers share, on their own:
// a program that uses only one of the two drivers links only that driver.
#include <ostrum/encx.h>

extern "C" {
SlotCardRecord card[SLOT_CARD_COUNT];
}
