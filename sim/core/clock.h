// SPDX-License-Identifier: MIT
// The virtual clock of the device models. Wall mode follows real time; step
// mode advances by a fixed step whenever a model calls tick() (at each status
// query), so a program's whole output is the same on every run.
#pragma once

#include <chrono>
#include <cstdint>

namespace ostrum::sim {

class Clock {
  public:
    enum class Mode { Wall, Step };

    explicit Clock(Mode mode = Mode::Wall, uint64_t step_us = 10000)
        : mode_(mode), step_us_(step_us), start_(std::chrono::steady_clock::now()) {}

    Mode mode() const { return mode_; }
    void set_mode(Mode mode) { mode_ = mode; }
    uint64_t step_us() const { return step_us_; }
    void set_step_us(uint64_t step) { step_us_ = step; }

    // Microseconds since the emulated controller started.
    uint64_t now_us() const {
        if (mode_ == Mode::Step)
            return stepped_us_;
        return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(
                                         std::chrono::steady_clock::now() - start_)
                                         .count());
    }
    void tick() {
        if (mode_ == Mode::Step)
            stepped_us_ += step_us_;
    }

  private:
    Mode mode_;
    uint64_t step_us_;
    uint64_t stepped_us_ = 0;
    std::chrono::steady_clock::time_point start_;
};

} // namespace ostrum::sim
