// SPDX-License-Identifier: MIT
// Model of the motion module kernel driver: a device node "/dev/axonW<n>" per
// placed card, the "/proc/axon" text, a request log and scripted faults.
#pragma once

#include "core/bounded_log.h"
#include "core/clock.h"
#include "core/fault_list.h"
#include "core/testbed.h"

#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ostrum::sim {

constexpr int kMotionCards = 8;
constexpr int kMotionAxes = 4;
constexpr size_t kMotionBlockSize = 50;
constexpr uint16_t kModelAxon = 0x45;
constexpr uint16_t kModelAxonF = 0x53;
constexpr uint16_t kDriverOk = 0x8000;

// The driver's view of a command block: status, then twelve little-endian words.
struct DriverBlock {
    std::array<uint8_t, kMotionBlockSize> bytes{};

    uint16_t status() const;
    void set_status(uint16_t value);
    uint32_t w(int k) const;
    void set_w(int k, uint32_t value);
};

// A move of one axis as the module runs it, in pulses, pulses per second and
// pulses per second squared.
struct MotionMove {
    // Path: the axis moves as part of its card's interpolation (MotionPath).
    enum class Kind { None, Profile, Velocity, Homing, Path };
    Kind kind = Kind::None;
    int dir = 1;           // +1 or -1
    bool constant = false; // constant speed: no ramps
    double sv = 0, v = 0, a = 0, d = 0, hv = 0;
    double distance = 0; // of a profile move
    // Progress.
    double travelled = 0, speed = 0, acc = 0;
    int64_t command_origin = 0, encoder_origin = 0;
    bool stopping = false;   // decelerating stop requested
    bool home_found = false; // homing: past the home switch, slowing to HV
};

struct MotionAxisModel {
    uint32_t range = 0;
    int32_t command = 0, encoder = 0;
    MotionMove move;
    bool has_prepared = false; // a move that the synchronous action starts
    MotionMove prepared;
    bool has_held = false; // a move waiting for the drive start
    MotionMove held;
    bool done = true;
    uint16_t stop_status = 0;  // of the last move
    uint16_t error_status = 0; // stop-error bits of the last move
    // Inputs the scenario sets: DI_STATUS_ACTIVE_ bits and the IN3 level.
    uint16_t inputs = 0;
    uint8_t in3 = 0;
    uint8_t out1 = 0; // follows the servo-on output
    uint16_t int_factors = 0, int_status = 0;
    int32_t latch = 0;
    bool alarm_enabled = false;
    bool softlimit = false;
    bool softlimit_encoder = false;
    int32_t soft_plus = 0, soft_minus = 0;
    // Pulses from the start of a home search to the home switch; none: the
    // switch is never found and the search runs until stopped.
    std::optional<uint32_t> home_distance = 50000;
    bool synch = false;         // synchronous action armed
    uint16_t synch_targets = 0; // axis bits whose prepared moves it starts
};

// One segment of an interpolation, relative to where it starts: a line to the
// end point of its two or three axes, or an arc of the first two around a
// centre to an end point (0, 0 for a full circle).
struct PathSegment {
    enum class Kind { Line, Arc };
    Kind kind = Kind::Line;
    std::array<int32_t, 3> end{}; // end point of each path axis
    int32_t cx = 0, cy = 0;       // arc centre
    bool ccw = true;
};

// The interpolation of a card: one line or arc move, or a continuous path
// whose segments wait in a bounded queue and run one after the other at one
// vector speed. Speeds along the path, in pulses per second (squared).
struct MotionPath {
    static constexpr int kQueue = 2; // segments that may wait behind the running one
    bool open = false;               // a continuous path has begun and not ended
    int count = 0;                   // path axes: 2 or 3
    std::array<int, 3> axes{-1, -1, -1};
    bool constant = true;
    double sv = 0, v = 0, a = 0, d = 0;
    // The running segment and its progress.
    bool running = false;
    PathSegment segment;
    double length = 0, travelled = 0, speed = 0, acc = 0;
    bool stopping = false;
    std::array<int64_t, 3> command_origin{}, encoder_origin{};
    std::array<PathSegment, kQueue> waiting{};
    int waiting_count = 0;
    // Continuous path: the second and third axis and their ranges when it
    // began, which its end reports (bit 0 for none).
    std::array<uint16_t, 2> restore_axis{};
    std::array<uint32_t, 2> restore_range{};
};

struct MotionCardModel {
    bool present = false;
    uint16_t type = 0;
    std::array<MotionAxisModel, kMotionAxes> axes{};
    uint16_t held_axes = 0; // drive start held
    std::array<uint16_t, 8> zbus_out{};
    std::array<uint16_t, 8> zbus_in{}; // groups 8 to 15
    uint64_t last_us = 0;              // virtual time the axes were advanced to
    MotionPath path;
};

struct MotionRequestRecord {
    int card;
    uint8_t nr;
    DriverBlock request; // as the library sent it
    DriverBlock reply;   // as the driver left it
    int result;          // the ioctl's result
};

// A scripted answer to a request number, in place of the model's own. card,
// nr, after and times are those of the fault list (core/fault_list.h).
struct MotionFault {
    int card = -1; // -1: any card
    uint8_t nr = 0;
    bool fail_call = false;         // the ioctl returns -1
    std::optional<uint16_t> status; // status written into the block
    std::optional<uint32_t> w0;     // detail written into w0
    bool unanswered = false;        // the block is left exactly as sent
    int after = 0;                  // requests of that number answered normally first
    int times = -1;                 // how many requests it applies to; -1: all
    // Reply words written after w0, as (index 1 to 11, value).
    std::vector<std::pair<int, uint32_t>> words;
};

class MotionDriver;
// Answers one request: reads the request words, writes the reply. Returns
// false when the card cannot serve it (the ioctl then fails).
using MotionRequestHandler = bool (*)(MotionDriver &, int card, DriverBlock &);

class MotionDriver {
  public:
    MotionDriver(Testbed &testbed, Clock &clock);

    // Places a module before install().
    void place(int card, uint16_t type, const std::array<uint32_t, kMotionAxes> &ranges);
    // Creates the nodes of the placed cards and writes "/proc/axon".
    void install();

    // "/proc/axon": its text as the placed modules give it, or any other text.
    static std::string proc_text_for(const std::array<uint16_t, kMotionCards> &types);
    void set_proc_text(const std::string &text);
    void make_proc_unreadable();

    void add_fault(const MotionFault &fault);
    void clear_faults();

    // Request nr as the node's handler passes it on: data holds the caller's
    // command block (kMotionBlockSize bytes), answered in place.
    IoctlResult serve(int card, uint8_t nr, uint8_t *data);

    using Log = BoundedLog<MotionRequestRecord>;
    // The most recent requests (Log::capacity at the most), oldest first.
    std::vector<MotionRequestRecord> log() const;
    void clear_log();

    // Model state; handlers change it on the driver's thread, so a caller reads
    // it only between requests.
    MotionCardModel &card(int n) { return cards_.at(n); }
    Clock &clock() { return clock_; }

    // Request numbers the model answers, each with its handler.
    static const std::map<uint8_t, MotionRequestHandler> &handlers();
    // The requests that read the module's state. In step mode each of them
    // moves the clock on by kStatusQueryUs first.
    static bool is_status_query(uint8_t nr);

    // Brings the card's axes to the clock's time (the handlers do it first).
    void advance(int card);

  private:
    IoctlResult handle(int card, IoctlCall &call);
    bool apply_fault(int card, uint8_t nr, DriverBlock &block, IoctlResult &result);

    Testbed &testbed_;
    Clock &clock_;
    std::array<MotionCardModel, kMotionCards> cards_{};
    mutable std::mutex mutex_;
    Log log_;
    FaultList<MotionFault> faults_;
};

} // namespace ostrum::sim
