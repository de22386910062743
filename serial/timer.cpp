// SPDX-License-Identifier: MIT
// Time of day in microseconds and deadlines.
#include "timer_internal.h"

#include <ostrum/timer.h>

namespace ostrum::serial {

// Adds a delay to a time of day and tells whether a later time has reached the result; the
// exported calls supply the current time from gettimeofday, so deadlines follow changes to the
// system clock.
struct timeval deadline_after(const struct timeval &now, uint32_t us) {
    struct timeval d = now;
    d.tv_sec += us / 1000000;
    d.tv_usec += us % 1000000;
    // Carries at most one second: 10 s 900000 us plus 2300000 us gives 12 s 1200000 us, then 13 s
    // 200000 us.
    d.tv_sec += d.tv_usec / 1000000;
    d.tv_usec %= 1000000;
    return d;
}

int reached(const struct timeval &now, const struct timeval &deadline) {
    if (now.tv_sec > deadline.tv_sec ||
        (now.tv_sec == deadline.tv_sec && now.tv_usec >= deadline.tv_usec))
        return -1;
    return 0;
}

} // namespace ostrum::serial

namespace {

struct timeval time_of_day() {
    struct timeval now {};
    gettimeofday(&now, nullptr);
    return now;
}

} // namespace

extern "C" int64_t _time_get_tod(void) {
    const struct timeval now = time_of_day();
    return static_cast<int64_t>(now.tv_sec) * 1000000 + now.tv_usec;
}

extern "C" void _time_set_deadline(uint32_t us, struct timeval *deadline) {
    *deadline = ostrum::serial::deadline_after(time_of_day(), us);
}

extern "C" int _time_out(const struct timeval *deadline) {
    return ostrum::serial::reached(time_of_day(), *deadline);
}
