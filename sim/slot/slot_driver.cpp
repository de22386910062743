// SPDX-License-Identifier: MIT
#include "slot/slot_driver.h"

#include "core/byte_order.h"
#include "slot/controller_device.h"

#include <cerrno>
#include <cstring>
#include <string>

namespace ostrum::sim {

namespace {

// Linux read direction, 'W', size 4; the request number is added.
constexpr uint32_t kSlotIoctlBase = 0x80045700U;
constexpr unsigned kSlotMaxRequest = 40;

std::string node_name(int slot) {
    return slot == kSystemDevice ? std::string("slotsys") : "slot" + std::to_string(slot);
}

} // namespace

int SlotModule::request(SlotDriver &driver, int slot, uint8_t nr, SlotRecord &rec) {
    switch (nr) {
    case slotreq::kSignal:
        return 0;
    case slotreq::kReadReg:
        rec.w[1] = driver.reg(slot, static_cast<int>(rec.w[6]));
        return 0;
    case slotreq::kWriteReg:
        driver.set_reg(slot, static_cast<int>(rec.w[6]), rec.w[1]);
        return 0;
    default:
        return -1;
    }
}

int SlotModule::status_record(SlotDriver &, uint8_t *) { return -1; }

SlotDriver::SlotDriver(Testbed &testbed, Clock &clock) : testbed_(testbed), clock_(clock) {}

void SlotDriver::set_module(int slot, std::unique_ptr<SlotModule> module) {
    modules_.at(slot) = std::move(module);
}

void SlotDriver::omit_node(int slot) { omitted_.at(slot) = true; }

void SlotDriver::install() {
    if (!modules_[0])
        modules_[0] = std::make_unique<ControllerDevice>();
    if (!modules_[kSystemDevice])
        modules_[kSystemDevice] = std::make_unique<SystemDevice>();
    for (int s = 0; s < kSlotNodes; ++s) {
        if (!modules_[s])
            modules_[s] = std::make_unique<SlotModule>();
        // A missing node must not fall through to the real /dev.
        if (omitted_[s]) {
            testbed_.make_unopenable("/dev/" + node_name(s));
            continue;
        }
        testbed_.add_char_device(node_name(s),
                                 [this, s](IoctlCall &call) { return handle(s, call); });
    }
}

void SlotDriver::fail_request(int slot, uint8_t nr, int times, int64_t reg) {
    std::lock_guard<std::mutex> lock(mutex_);
    faults_.add({slot, nr, reg}, Failure{}, {0, times});
}

void SlotDriver::add_fault(const FaultScope &scope, const FaultCount &count) {
    std::lock_guard<std::mutex> lock(mutex_);
    faults_.add(scope, Failure{}, count);
}

void SlotDriver::clear_faults() {
    std::lock_guard<std::mutex> lock(mutex_);
    faults_.clear();
}

std::vector<SlotRequestRecord> SlotDriver::log() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return log_.entries();
}

void SlotDriver::clear_log() {
    std::lock_guard<std::mutex> lock(mutex_);
    log_.clear();
}

bool SlotDriver::take_fault(int slot, uint8_t nr, uint32_t reg) {
    return faults_.take(slot, nr, reg) != nullptr;
}

IoctlResult SlotDriver::handle(int slot, IoctlCall &call) {
    // Only the low 32 bits carry the code, whatever the caller's width.
    const uint32_t code = static_cast<uint32_t>(call.request());
    if (code < kSlotIoctlBase || code > kSlotIoctlBase + kSlotMaxRequest)
        return {-1, ENOTTY};
    const uint8_t nr = static_cast<uint8_t>(code - kSlotIoctlBase);
    const size_t len = nr == slotreq::kStatus ? kSlotStatusRecordSize : kSlotRecordSize;
    uint8_t *data = call.data(len);
    if (!data)
        return {-1, EFAULT};
    return serve(slot, nr, data);
}

IoctlResult SlotDriver::serve(int slot, uint8_t nr, uint8_t *data) {
    std::lock_guard<std::mutex> lock(mutex_);
    SlotRequestRecord record{slot, nr, {}, {}, 0};
    for (int k = 0; k < kSlotWords; ++k)
        record.request.w[k] = load_le32(data + 4 * k);
    SlotRecord rec = record.request;
    int result;
    if (take_fault(slot, nr, record.request.w[6])) {
        result = -1;
    } else if (nr == slotreq::kStatus) {
        result = modules_[slot]->status_record(*this, data);
    } else {
        result = modules_[slot]->request(*this, slot, nr, rec);
        // A failed request leaves the caller's record as it was sent.
        if (result == 0) {
            for (int k = 0; k < kSlotWords; ++k)
                store_le32(data + 4 * k, rec.w[k]);
        }
    }
    for (int k = 0; k < kSlotWords; ++k)
        record.reply.w[k] = load_le32(data + 4 * k);
    record.result = result == 0 ? 0 : -1;
    log_.push(record);
    return result == 0 ? IoctlResult{0, 0} : IoctlResult{-1, EIO};
}

} // namespace ostrum::sim
