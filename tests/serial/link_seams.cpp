// SPDX-License-Identifier: MIT
// The wrapped calloc and gettimeofday of the serial library's tests.
#include "link_seams.h"

extern "C" {
// With --wrap, the linker binds each __real_ name to the C library's own function, so a call
// through it does not come back into the wrappers below.
void *__real_calloc(size_t count, size_t size);
int __real_gettimeofday(struct timeval *now, void *zone);
}

namespace ostrum::test::seam {

void *(*calloc_replacement)(size_t, size_t) = nullptr;
void (*time_of_day_replacement)(struct timeval *) = nullptr;

void *system_calloc(size_t count, size_t size) { return __real_calloc(count, size); }
void system_time_of_day(struct timeval *now) { __real_gettimeofday(now, nullptr); }

} // namespace ostrum::test::seam

extern "C" void *__wrap_calloc(size_t count, size_t size) {
    // The pointer is read once, so the one tested is the one called.
    if (auto *replacement = ostrum::test::seam::calloc_replacement)
        return replacement(count, size);
    return __real_calloc(count, size);
}

extern "C" int __wrap_gettimeofday(struct timeval *now, void *zone) {
    if (auto *replacement = ostrum::test::seam::time_of_day_replacement) {
        // A replacement sees only the time; zone is dropped and success reported.
        replacement(now);
        return 0;
    }
    return __real_gettimeofday(now, zone);
}
