// SPDX-License-Identifier: MIT
// How the emulated motion module moves its axes on the virtual clock.
#pragma once

#include "motion/motion_driver.h"

#include <cstdint>

namespace ostrum::sim::module {

// Pulses per second of one speed register step: 8000000 / range.
double unit(const MotionAxisModel &axis);

// Stop-error bits that the inputs raise for a move in direction dir (+1 or
// -1; 0 for an axis that does not move along its path just then).
uint16_t input_stop(const MotionAxisModel &axis, int dir);

// One step of dt seconds of a ramped profile with remaining pulses to go:
// the new speed and acceleration; true when a stop has brought it down to its
// start speed (at constant speed: at once).
struct Ramp {
    bool constant;
    double sv, v, a, d;
};
bool profile_step(const Ramp &r, double remaining, bool stopping, double dt, double &speed,
                  double &acc);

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
