// SPDX-License-Identifier: MIT
// The clock of the device models. Wall mode follows real time. Step mode is
// virtual time, the same on every run: it moves on only when advance_us() is
// called, by the program's sleeps (through the steptime preload, which shares
// the clock's word once share() has mapped it into a file) and by the models'
// status queries (kStatusQueryUs each).
#pragma once

#include "core/steptime/step_clock.h"

#include <chrono>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace ostrum::sim {

// Step mode: what one status query of any device model costs, about what
// one request costs in real time here, so a poll loop without sleeps still
// sees its move end and runs at about the pace it has on the wall clock.
constexpr uint64_t kStatusQueryUs = 100;

class Clock {
  public:
    enum class Mode { Wall, Step };

    explicit Clock(Mode mode = Mode::Wall)
        : mode_(mode), start_(std::chrono::steady_clock::now()) {}
    ~Clock() {
        if (clock_ != &own_)
            munmap(clock_, sizeof *clock_);
    }
    Clock(const Clock &) = delete;
    Clock &operator=(const Clock &) = delete;

    Mode mode() const { return mode_; }
    void set_mode(Mode mode) { mode_ = mode; }

    // Step mode: puts the clock's word in a new file at path, for the
    // steptime preload in the program (OSTRUM_SIM_CLOCK) to map.
    void share(const std::string &path) {
        ostrum_step_clock *mapped = ostrum_step_clock_map(path.c_str(), 1);
        if (!mapped)
            throw std::runtime_error("cannot create the clock file " + path);
        ostrum_step_clock_advance(mapped, ostrum_step_clock_skipped(clock_));
        clock_ = mapped;
    }

    // Microseconds since the emulated controller started.
    uint64_t now_us() const {
        if (mode_ == Mode::Step)
            return ostrum_step_clock_skipped(clock_) / 1000;
        return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(
                                         std::chrono::steady_clock::now() - start_)
                                         .count());
    }
    // Step mode: time passes. Wall mode: real time does that.
    void advance_us(uint64_t us) {
        if (mode_ == Mode::Step)
            ostrum_step_clock_advance(clock_, us * 1000);
    }

  private:
    Mode mode_;
    std::chrono::steady_clock::time_point start_;
    ostrum_step_clock own_{};
    ostrum_step_clock *clock_ = &own_;
};

} // namespace ostrum::sim
