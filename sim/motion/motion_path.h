// SPDX-License-Identifier: MIT
// Interpolation on the emulated motion module: linear moves of two or three
// axes, circular moves of two, and the continuous path with its queue.
#pragma once

#include "motion/motion_driver.h"

namespace ostrum::sim::module {

// The profile of a move along its path: start and drive speed, acceleration
// and deceleration (ignored at constant speed).
struct PathProfile {
    bool constant = true;
    double sv = 0, v = 0, a = 0, d = 0;
};

// Starts one line or arc move of the axes (indexes, count 2 or 3): every axis
// reaches its end point exactly and at the same moment.
void start_path_move(MotionCardModel &card, const std::array<int, 3> &axes, int count,
                     const PathProfile &profile, const PathSegment &segment);

// A continuous path at the constant vector speed v: opened, then fed with
// segments. A segment starts at once when none runs, else waits in the
// queue; false when no path is open or the queue is full.
void begin_path(MotionCardModel &card, const std::array<int, 3> &axes, int count, double v);
bool queue_segment(MotionCardModel &card, const PathSegment &segment);
// The queue takes another segment.
bool path_ready(const MotionCardModel &card);
// Ends the path: whatever runs or waits stops at once.
void end_path(MotionCardModel &card);

// A stop request on one of the path's axes stops the whole path.
void stop_path(MotionCardModel &card, bool decelerate);

// Moves the running path on by dt seconds (called by advance()).
void step_path(MotionCardModel &card, double dt);

} // namespace ostrum::sim::module
