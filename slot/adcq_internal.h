// SPDX-License-Identifier: MIT
// Internal declarations of the ADCQ driver, shared by its conversion and
// EEPROM halves. Not installed.
#pragma once

#include "slot_internal.h"

#include <stdint.h>

namespace ostrum::slot {

// Register 0 reads the module ID (kRegModuleId) and writes the control bits.
constexpr int kAdcqRegControl = 0;
constexpr int kAdcqRegStatus = 3;

} // namespace ostrum::slot
