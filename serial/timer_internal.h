// SPDX-License-Identifier: MIT
// The deadline arithmetic of the timer unit, apart from the clock so that it
// can be tested at chosen moments. Not installed.
#pragma once

#include <stdint.h>
#include <sys/time.h>

namespace ostrum::serial {

// The moment us microseconds after now, microseconds normalised to 0..999999.
struct timeval deadline_after(const struct timeval &now, uint32_t us);
// -1 when now has reached the deadline, 0 before.
int reached(const struct timeval &now, const struct timeval &deadline);

} // namespace ostrum::serial
