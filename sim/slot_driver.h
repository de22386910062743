// SPDX-License-Identifier: MIT
// Model of the slot kernel driver: nodes "/dev/slot0" to "/dev/slot8", each
// with a register file, a request log and scripted failures. Module models
// plug in per slot and answer the requests of their slot.
#pragma once

#include "clock.h"
#include "testbed.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace ostrum::sim {

constexpr int kSlotCount = 9;
constexpr size_t kSlotRecordSize = 28;
constexpr size_t kSlotStatusRecordSize = 120;
constexpr int kSlotWords = 7;

// The driver's view of a request record: seven little-endian words.
struct SlotRecord {
    std::array<uint32_t, kSlotWords> w{};
};

struct SlotRequestRecord {
    int slot;
    uint8_t nr;
    SlotRecord request;
    SlotRecord reply;
    int result;
};

class SlotDriver;

// A module (or the controller's own device) behind one slot node. The default
// answers register reads and writes from the slot's register file.
class SlotModule {
  public:
    virtual ~SlotModule() = default;
    // Answers request nr; returns the ioctl's result (0 success, -1 failure).
    virtual int request(SlotDriver &driver, int slot, uint8_t nr, SlotRecord &rec);
    // Request 0 only: fills the 120-byte system status record.
    virtual int status_record(SlotDriver &driver, uint8_t *record);
};

class SlotDriver {
  public:
    SlotDriver(Testbed &testbed, Clock &clock);

    // Installs a module model in a slot before install(); a slot without one
    // gets the plain register file.
    void set_module(int slot, std::unique_ptr<SlotModule> module);
    // Leaves a slot's node out of the device tree (a missing node).
    void omit_node(int slot);
    void install();

    uint8_t reg(int slot, int reg) const { return regs_.at(slot).at(reg & 0xFF); }
    void set_reg(int slot, int reg, uint8_t value) { regs_.at(slot).at(reg & 0xFF) = value; }

    // Scripted failure: request nr on slot (or -1: any) fails the next `times`
    // requests (-1: all).
    void fail_request(int slot, uint8_t nr, int times = -1);
    void clear_faults();

    std::vector<SlotRequestRecord> log() const;
    void clear_log();
    Clock &clock() { return clock_; }

  private:
    struct Fault {
        int slot;
        uint8_t nr;
        int times;
    };
    IoctlResult handle(int slot, IoctlCall &call);
    bool take_fault(int slot, uint8_t nr);

    Testbed &testbed_;
    Clock &clock_;
    std::array<std::array<uint8_t, 256>, kSlotCount> regs_{};
    std::array<std::unique_ptr<SlotModule>, kSlotCount> modules_{};
    std::array<bool, kSlotCount> omitted_{};
    mutable std::mutex mutex_;
    std::vector<SlotRequestRecord> log_;
    std::vector<Fault> faults_;
};

} // namespace ostrum::sim
