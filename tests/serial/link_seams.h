// SPDX-License-Identifier: MIT
// The serial library's tests link with -Wl,--wrap=calloc and
// -Wl,--wrap=gettimeofday: every call to those two from the binary's own
// objects, the library's among them, comes here first and goes on to the C
// library unless a test has put a replacement in place. That lets a test make
// the port layer's allocations fail and the deadlines cross spans it cannot
// wait for, with nothing in the library itself to replace.
#pragma once

#include <stddef.h>
#include <sys/time.h>

namespace ostrum::test::seam {

// The allocator that calloc calls reach while set; null for the C library's.
extern void *(*calloc_replacement)(size_t count, size_t size);
// The clock that gettimeofday calls read while set; null for the system's.
extern void (*time_of_day_replacement)(struct timeval *now);

// The C library's own calloc and time of day, for replacements to call.
void *system_calloc(size_t count, size_t size);
void system_time_of_day(struct timeval *now);

} // namespace ostrum::test::seam
