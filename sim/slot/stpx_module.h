// SPDX-License-Identifier: MIT
// The STPX two-axis pulse module: a byte queue that the program fills with
// command frames, a frame decoder, and the two axes that the commands move on
// the virtual clock.
//
// Registers: read 0 the ID (14); read 1 status byte 1, read 2 status byte 2;
// write 1 one byte into the queue, write 2 (any value) resets the queue.
//   status byte 1: bit 7 set while the module accepts jobs (a scenario can
//     clear it), bit 6 set while the queue has room for a byte, bit 5 set
//     while a line of command 0x11 runs (both axes under interpolation).
//   status byte 2: bit 6 X busy, bit 7 Y busy: the axis moves, or the command
//     at the head of the queue waits to move it.
//
// Frames. The module takes bytes from the queue into a frame: after the
// header 00 55 AA it reads 28 bytes, two copies of
//   header, code, p1..p8, check, sequence number.
// A command is accepted only when both copies have their header, the same
// code, parameters and sequence number, the first check byte is the XOR of
// code and parameters and the second is its complement. Any other frame is
// counted as bad and logged (its 28 bytes and the first fault found), never
// executed; the decoder then looks for the next header. Bytes before a header
// (the zeros of the stop sequences) are skipped. Bytes written while the
// queue has no room are lost (counted). A queue reset empties the queue, the
// frame being read and the command waiting at the head.
//
// Execution. Commands run in queue order. A command that moves an axis
// waits until the axes it moves are idle, and the commands behind it wait
// with it; the queue fills meanwhile. Every other command takes effect as it
// reaches the head. Speeds are in pulses per period, the period being
// 1/RATE s (default RATE 100: 10 ms); moves run at constant speed.
//   0x00 nothing (the queue reset's frame)
//   0x01-0x03 home search: the axis' position becomes 0 at once
//   0x04 pulse move at the low speed, 0x05 at the speed of p6-p7 (0 counts
//     as 1); p1 bits 0-1 the axes (1 X, 2 Y, 3 both), bit 4 set: negative
//   0x06, 0x07, 0x08 run at the low, the high, the given speed until stopped;
//     p1 bit 4 set: negative direction
//   0x09 a moving axis goes on at the low speed; 0x0A stops it
//   0x10 a segment: both axes move p1-p2, p3-p4 (16-bit sign and magnitude)
//     in one period; consecutive segments run back to back; a component above
//     2047 is refused (logged, not executed)
//   0x11 a line to p1-p4, p5-p8 (32-bit sign and magnitude) at the high speed
//     along the longer axis
//   0x20 stores p1, p2 and the low and high speed (p3-p4, p5-p6); 0x21,
//     0x22, 0x23, 0x25 store p1
//   0x31 stops the axes of p1 (1 X, 2 Y, 3 both) at once; 0x32 stops both
//   0x30 stops both and returns the module to its power-up state: positions
//     0, parameters 10, 1, low speed 10, high speed 100, settings 0
// Unknown codes are logged and ignored.
//
// Step clock: each read of a status byte moves the clock on by kStatusQueryUs
// once it is answered, so that the library's room polls and waits progress.
//
// In a test: ctl.slots.set_module(slot, std::make_unique<StpxModule>(ctl.clock))
// before install(), keeping the pointer. After a job and the library's waits,
// position() gives each axis in pulses from where it started (0), commands()
// the commands executed with the decoded distances of each segment (their sum
// is the job's path), and bad_frame_count() stays 0 for a sound library.
// stall_after() or add_fault() stall the module; set_accepting_jobs(false)
// makes the job poll drop a job. On the step clock the library's own status
// reads move time on; a test may also call ctl.clock.advance_us().
//
// Not emulated: acceleration and deceleration (stops are immediate, the
// slow-down switches speed at once), limit and origin sensors, the meaning of
// the direction, mode, servo and NC settings (kept, not applied), and any
// time the module takes to read a frame.
#pragma once

#include "core/bounded_log.h"
#include "core/clock.h"
#include "core/fault_list.h"
#include "slot/slot_driver.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <mutex>
#include <optional>
#include <vector>

namespace ostrum::sim {

namespace slotid {
constexpr uint8_t kStpx = 14;
} // namespace slotid

constexpr size_t kStpxFrameSize = 28;

enum class StpxFault { Stall };

// A command whose two copies agreed, as the module took it.
struct StpxCommand {
    enum class Outcome { Executed, Refused, Unknown };
    uint8_t code = 0;
    std::array<uint8_t, 8> p{};
    uint8_t seq = 0;
    uint64_t at_us = 0; // virtual time it took effect (a move: when it started)
    // Signed distances decoded by the module: 0x10 and 0x11 their x and y;
    // 0x04 and 0x05 n on each axis they move. 0 otherwise.
    int64_t dx = 0, dy = 0;
    Outcome outcome = Outcome::Executed;
};

struct StpxBadFrame {
    std::array<uint8_t, kStpxFrameSize> bytes{};
    const char *fault = ""; // "second header", "code", "parameters", "check byte",
                            // "complement", "sequence number"
    uint64_t at_us = 0;
};

struct StpxSettings {
    uint8_t param_a = 10;
    uint8_t acc_step = 1;
    uint16_t low_speed = 10;
    uint16_t high_speed = 100;
    uint8_t default_dir = 0, mode = 0, servo_on = 0, nc = 0;
};

class StpxModule : public SlotModule {
  public:
    static constexpr size_t kDefaultDepth = 512;
    static constexpr uint32_t kDefaultRate = 100;
    static constexpr uint32_t kMaxRate = 1000000;
    // The logs keep the newest entries only; the totals count all of them.
    static constexpr size_t kCommandLog = 4096;
    static constexpr size_t kBadFrameLog = 64;
    static constexpr int kAxes = 2; // X 0, Y 1

    explicit StpxModule(Clock &clock, size_t depth = kDefaultDepth, uint32_t rate = kDefaultRate);

    // Scenario. Depth: bytes the queue holds (1 or more). Rate: periods per
    // second (1 to 1000000). Not accepting jobs clears bit 7 of status byte 1.
    void set_depth(size_t bytes);
    void set_rate(uint32_t periods_per_second);
    // Scripted faults by command code (scope.request; unit and register are
    // not used), counted over the good frames the module reads. Stall: the
    // command the fault takes is never executed and waits at the head for
    // ever; nothing after it is read, a queue reset does nothing, moves under
    // way run to their end, and the queue never frees.
    void add_fault(const FaultScope &scope, StpxFault fault, const FaultCount &count = {});
    // The same for any command, after n good frames: the module executes n
    // more commands (0: none) and stalls at the next.
    void stall_after(uint64_t commands);
    void set_accepting_jobs(bool accepting);
    // Called with each bad frame as it is found, under the module's lock (on
    // the testbed's thread): it must not call the module.
    void on_bad_frame(std::function<void(const StpxBadFrame &)> report);

    // For tests. Every reader first runs the module up to the clock's now.
    int64_t position(int axis);
    bool busy(int axis);
    size_t queued_bytes(); // in the queue, not yet taken
    size_t depth();
    StpxSettings settings();
    std::vector<StpxCommand> commands(); // oldest first
    uint64_t commands_total();           // logged since start, the log holds the newest
    void clear_commands();
    std::vector<StpxBadFrame> bad_frames();
    uint64_t bad_frame_count();
    uint64_t lost_bytes();    // written while the queue was full
    uint64_t skipped_bytes(); // outside any frame

    int request(SlotDriver &driver, int slot, uint8_t nr, SlotRecord &rec) override;

  private:
    static constexpr uint64_t kNever = std::numeric_limits<uint64_t>::max();
    // One axis' motion from origin: by delta at speed pulses per period
    // (ending at t1), by delta linearly between t0 and t1 when speed is 0
    // (segments and lines, whose axes end together), or endless at speed in
    // direction dir.
    struct Motion {
        bool active = false;
        bool endless = false;
        bool line = false; // part of a command 0x11 line
        int64_t origin = 0;
        int64_t delta = 0;
        int dir = 1;
        uint32_t speed = 0;
        uint64_t t0 = 0, t1 = 0;
    };

    void run_to(uint64_t now);
    // Runs f on the module as it stands at the clock's now.
    template <class F> auto observe(F f) {
        std::lock_guard<std::mutex> lock(mutex_);
        run_to(clock_.now_us());
        return f();
    }
    // Takes queue bytes until a command waits at the head or none are left.
    void decode_next();
    // When the waiting command can start (kNever: not before a stop).
    uint64_t start_time(const StpxCommand &c) const;
    void execute(StpxCommand &c, uint64_t t);
    // One row per command code: the axes it moves, which it waits for (None:
    // it waits for nothing; Named: the axes of p1; Both), and what it does.
    enum class Moves { None, Named, Both };
    struct CommandKind {
        uint8_t code;
        Moves moves;
        void (StpxModule::*run)(StpxCommand &c, uint64_t t);
    };
    static const CommandKind *kind_of(uint8_t code); // null for an unknown code
    static uint8_t moved_axes(const StpxCommand &c); // bit 0 X, bit 1 Y
    void nothing(StpxCommand &c, uint64_t t);
    void home(StpxCommand &c, uint64_t t);
    void pulse_move(StpxCommand &c, uint64_t t);
    void run_until_stopped(StpxCommand &c, uint64_t t);
    void slow_down(StpxCommand &c, uint64_t t);
    void stop_named(StpxCommand &c, uint64_t t);
    void stop_all(StpxCommand &c, uint64_t t);
    void segment(StpxCommand &c, uint64_t t);
    void line(StpxCommand &c, uint64_t t);
    void set_var(StpxCommand &c, uint64_t t);
    template <uint8_t StpxSettings::*Field> void keep(StpxCommand &c, uint64_t t);
    void power_up(StpxCommand &c, uint64_t t);
    void log_command(const StpxCommand &c);
    int64_t position_at(int axis, uint64_t t) const;
    void settle(int axis, uint64_t t); // ends a motion at t where it is
    void move(int axis, int64_t delta, uint32_t speed, uint64_t t, bool line = false);
    void run(int axis, int dir, uint32_t speed, uint64_t t);
    uint64_t period_us() const;
    uint8_t status1();
    uint8_t status2();
    void reset_queue();

    Clock &clock_;
    mutable std::mutex mutex_;
    size_t depth_;
    uint32_t rate_;
    FaultList<StpxFault> faults_;
    bool stalled_ = false;
    bool accepting_ = true;
    std::function<void(const StpxBadFrame &)> report_bad_;
    uint64_t now_ = 0; // the module has run up to here

    std::deque<uint8_t> queue_;
    std::vector<uint8_t> frame_; // bytes of the frame being read
    std::optional<StpxCommand> head_;
    std::array<int64_t, kAxes> pos_{};
    std::array<Motion, kAxes> motion_{};
    StpxSettings settings_;

    BoundedLog<StpxCommand, kCommandLog> commands_;
    BoundedLog<StpxBadFrame, kBadFrameLog> bad_; // never cleared
    uint64_t logged_ = 0;                        // executed, refused or unknown
    uint64_t lost_ = 0;
    uint64_t skipped_ = 0;
};

} // namespace ostrum::sim
