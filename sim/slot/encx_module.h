// SPDX-License-Identifier: MIT
// The ENCX encoder counter module: three 16-bit counters read one byte at a
// time through a read selection, an active-low clear per counter and three
// index inputs. A scenario moves the counters: a rate per counter on the
// virtual clock, or a list of values that successive reads step through.
//
// Registers: read 0 the ID (13), write 0, 1, 2 the control byte of counter
// X, Y, Z, read 1, 2, 3 the data byte of counter X, Y, Z, read 4 the index
// inputs. Control byte: bits 0-1 the read selection (00 low byte, 01 high
// byte, 11 resting), bit 2 the clear (0 holds the counter at 0), bits 3-7 the
// counting mode, kept as written.
//
// The count is latched when the selection leaves rest (11 or 10) for 00 or
// 01, so the low and high byte of one read belong to the same value even while
// the counter moves; a data register read at rest gives 0xFF. Under the step
// clock each latch moves the clock on by kStatusQueryUs once it is taken, so
// a read loop sees the counters move.
//
// Not emulated: the counting modes (every mode counts the same way) and the
// encoder inputs themselves (the scenario's rate or list stands in for them).
#pragma once

#include "core/clock.h"
#include "slot/slot_driver.h"

#include <array>
#include <cstdint>
#include <mutex>
#include <vector>

namespace ostrum::sim {

namespace slotid {
constexpr uint8_t kEncx = 13;
} // namespace slotid

class EncxModule : public SlotModule {
  public:
    static constexpr int kCounters = 3; // X, Y, Z: index 0, 1, 2

    explicit EncxModule(Clock &clock) : clock_(clock) {}

    // Scenario, before or while a program runs. A rate in counts per second
    // (negative counts down) starts from the counter's value now; a list of
    // values replaces the rate: each latch moves the counter to the next
    // value, and after the last one the counter stays there.
    void set_rate(int counter, double counts_per_second);
    void set_values(int counter, std::vector<uint16_t> values);
    // What register 4 reads, all eight bits (the index inputs are bits 0-2).
    void set_index(uint8_t reg4);

    // For tests: the counter's value now, the last control byte written, and
    // how many reads latched it.
    uint16_t count(int counter);
    uint8_t control(int counter) const;
    uint64_t latches(int counter) const;

    int request(SlotDriver &driver, int slot, uint8_t nr, SlotRecord &rec) override;

  private:
    struct Counter {
        uint8_t control = 0x07; // resting selection, counting
        int64_t base = 0;       // value at base_us
        uint64_t base_us = 0;
        double rate = 0;
        std::vector<uint16_t> values;
        size_t next_value = 0;
        uint16_t latched = 0;
        uint64_t latches = 0;
    };
    // The value at now; re-anchors a cleared counter at 0.
    uint16_t value(Counter &c, uint64_t now);
    void write_control(Counter &c, uint8_t byte, uint64_t now);
    // A new rate or list from the counter's value now.
    void restart(Counter &c, double rate, std::vector<uint16_t> values);

    Clock &clock_;
    mutable std::mutex mutex_;
    std::array<Counter, kCounters> counters_{};
    uint8_t index_ = 0;
};

} // namespace ostrum::sim
