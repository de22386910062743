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

// A register of the ADCQ in slot (checked by the caller); a failed request
// reads as 0, so a failed status read is "not done".
inline uint32_t adcq_read(int slot, int reg) {
    const RegisterRead r = read_register(fd_of(slot), reg);
    return r.result == 0 ? r.value : 0;
}

} // namespace ostrum::slot
