// SPDX-License-Identifier: MIT
// How the emulated motion module moves its axes on the virtual clock.
#pragma once

#include "motion/motion_driver.h"

#include <cstdint>

namespace ostrum::sim::module {

// Pulses per second of one speed register step: 8000000 / range.
double unit(const MotionAxisModel &axis);

// Runs the card's moves forward to now_us, in steps of at most 1 ms.
void advance(MotionCardModel &card, uint64_t now_us);

// Starts a move on axis index a, or keeps it until the drive start when the
// axis is held; an armed synchronous action starts the prepared moves of its
// other axes with it.
void start(MotionCardModel &card, int a, const MotionMove &move);

// Ends the move of an axis: done, with the stop-error bits given.
void finish(MotionAxisModel &axis, uint16_t stop_bits);

// A stop request: decelerating or at once.
void stop(MotionAxisModel &axis, bool decelerate);

// The speed and acceleration registers the driver reports.
uint16_t speed_register(const MotionAxisModel &axis);
uint16_t acc_register(const MotionAxisModel &axis);

} // namespace ostrum::sim::module
