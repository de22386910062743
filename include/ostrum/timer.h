/* SPDX-License-Identifier: MIT */
/*
 * Time of day in microseconds and simple deadlines of the serial library.
 * The time of day is the system's: it jumps when the clock is set.
 */
#ifndef OSTRUM_TIMER_H
#define OSTRUM_TIMER_H

#include <stdint.h>
#include <sys/time.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Microseconds since the epoch. */
int64_t _time_get_tod(void);
/* Fills deadline with the time of day us microseconds from now, normalised
 * to 0..999999 microseconds. */
void _time_set_deadline(uint32_t us, struct timeval *deadline);
/* -1 once the time of day has reached the deadline, 0 before. */
int _time_out(const struct timeval *deadline);

#ifdef __cplusplus
}
#endif

#endif
