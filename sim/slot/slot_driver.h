// SPDX-License-Identifier: MIT
// Model of the slot kernel driver: nodes "/dev/slot0" to "/dev/slot8" and the
// system device "/dev/slotsys", each with a register file, a request log and
// scripted failures. Module models plug in per node and answer its requests.
#pragma once

#include "core/bounded_log.h"
#include "core/clock.h"
#include "core/fault_list.h"
#include "core/testbed.h"

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace ostrum::sim {

constexpr int kSlotCount = 9;
// The node of the controller's system registers, logged as this slot index.
constexpr int kSystemDevice = 9;
constexpr int kSlotNodes = kSlotCount + 1;
constexpr size_t kSlotRecordSize = 28;
constexpr size_t kSlotStatusRecordSize = 120;
constexpr int kSlotWords = 7;
constexpr int kSlotRegisters = 256;

// Request numbers, as the driver knows them.
namespace slotreq {
constexpr uint8_t kStatus = 0;
constexpr uint8_t kSignal = 1;
constexpr uint8_t kReadReg = 2;
constexpr uint8_t kWriteReg = 3;
constexpr uint8_t kSelectSlots = 4;
constexpr uint8_t kReadEep = 5;
constexpr uint8_t kWriteEep = 6;
constexpr uint8_t kEepOn = 7;
constexpr uint8_t kEepOff = 8;
constexpr uint8_t kSerialNumber = 9;
constexpr uint8_t kReadSram = 26;
constexpr uint8_t kWriteSram = 27;
constexpr uint8_t kWdtOn = 28;
constexpr uint8_t kWdtOff = 29;
constexpr uint8_t kWdtEvent = 30;
constexpr uint8_t kWdtClearEvent = 31;
constexpr uint8_t kTimerOn = 32;
constexpr uint8_t kTimerOff = 33;
constexpr uint8_t kReadBack = 34;
constexpr uint8_t kWriteSysReg = 36;
constexpr uint8_t kWdtRefresh = 40;
} // namespace slotreq

// The driver's view of a request record: seven little-endian words.
struct SlotRecord {
    std::array<uint32_t, kSlotWords> w{};
};

struct SlotRequestRecord {
    int slot; // 0 to 8, or kSystemDevice
    uint8_t nr;
    SlotRecord request; // as the library sent it (the first 28 bytes for request 0)
    SlotRecord reply;   // as the driver left it
    int result;         // 0, or -1 for a failed request
};

class SlotDriver;

// A module (or the controller's own device) behind one node. The default is
// an empty slot: register reads and writes go to the node's register file
// (whole words) and the signal set-up is accepted; nothing else is served.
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

    // Installs a module model in a node (0 to 8 or kSystemDevice) before
    // install(); a node without one is an empty slot, except that slot 0 and
    // the system device get the controller's own models.
    void set_module(int slot, std::unique_ptr<SlotModule> module);
    template <class M> M *module(int slot) { return dynamic_cast<M *>(modules_.at(slot).get()); }
    // Leaves a node out: opening it fails.
    void omit_node(int slot);
    bool has_node(int slot) const { return !omitted_.at(slot); }
    void install();

    // Register files, one 32-bit word per register.
    uint32_t reg(int slot, int reg) const { return regs_.at(slot).at(reg & 0xFF); }
    void set_reg(int slot, int reg, uint32_t value) { regs_.at(slot).at(reg & 0xFF) = value; }

    // Scripted failure: request nr on slot (or -1: any), for register or
    // address reg in word 6 (or -1: any), fails the next `times` such
    // requests (-1: all).
    void fail_request(int slot, uint8_t nr, int times = -1, int64_t reg = -1);
    // The same from a fault list: unit the slot, request the number, reg
    // the register or address in word 6 (the one action is failure).
    void add_fault(const FaultScope &scope, const FaultCount &count);
    void clear_faults();

    // Request nr (0 to kSlotMaxRequest) as the node's handler passes it on:
    // data holds the caller's record (kSlotStatusRecordSize bytes for the
    // status request, kSlotRecordSize for the others), answered in place.
    IoctlResult serve(int slot, uint8_t nr, uint8_t *data);

    using Log = BoundedLog<SlotRequestRecord>;
    // The most recent requests (Log::capacity at the most), oldest first.
    std::vector<SlotRequestRecord> log() const;
    void clear_log();
    Clock &clock() { return clock_; }

  private:
    struct Failure {}; // a slot request has one way to fail
    IoctlResult handle(int slot, IoctlCall &call);
    bool take_fault(int slot, uint8_t nr, uint32_t reg);

    Testbed &testbed_;
    Clock &clock_;
    std::array<std::array<uint32_t, kSlotRegisters>, kSlotNodes> regs_{};
    std::array<std::unique_ptr<SlotModule>, kSlotNodes> modules_{};
    std::array<bool, kSlotNodes> omitted_{};
    mutable std::mutex mutex_;
    Log log_;
    FaultList<Failure> faults_;
};

} // namespace ostrum::sim
