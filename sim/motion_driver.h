// SPDX-License-Identifier: MIT
// Model of the motion module kernel driver: a device node "/dev/axonW<n>" per
// placed card, the "/proc/axon" text, a request log and scripted faults.
#pragma once

#include "clock.h"
#include "testbed.h"

#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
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

struct MotionAxisModel {
    uint32_t range = 0;
};

struct MotionCardModel {
    bool present = false;
    uint16_t type = 0;
    std::array<MotionAxisModel, kMotionAxes> axes{};
};

struct MotionRequestRecord {
    int card;
    uint8_t nr;
    DriverBlock request; // as the library sent it
    DriverBlock reply;   // as the driver left it
    int result;          // the ioctl's result
};

// A scripted answer to a request number, in place of the model's own.
struct MotionFault {
    int card = -1; // -1: any card
    uint8_t nr = 0;
    bool fail_call = false;         // the ioctl returns -1
    std::optional<uint16_t> status; // status written into the block
    std::optional<uint32_t> w0;     // detail written into w0
    bool unanswered = false;        // the block is left exactly as sent
    int times = -1;                 // how many requests it applies to; -1: all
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

    std::vector<MotionRequestRecord> log() const;
    void clear_log();

    // Model state; handlers change it on the driver's thread, so a caller reads
    // it only between requests.
    MotionCardModel &card(int n) { return cards_.at(n); }
    Clock &clock() { return clock_; }

    // Request numbers the model answers, each with its handler.
    static const std::map<uint8_t, MotionRequestHandler> &handlers();

  private:
    IoctlResult handle(int card, IoctlCall &call);
    bool apply_fault(int card, uint8_t nr, DriverBlock &block, IoctlResult &result);

    Testbed &testbed_;
    Clock &clock_;
    std::array<MotionCardModel, kMotionCards> cards_{};
    mutable std::mutex mutex_;
    std::vector<MotionRequestRecord> log_;
    std::vector<MotionFault> faults_;
};

} // namespace ostrum::sim
