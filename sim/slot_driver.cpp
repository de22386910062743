// SPDX-License-Identifier: MIT
#include "slot_driver.h"

#include <cerrno>
#include <cstring>

namespace ostrum::sim {

namespace {

// Linux read direction, 'W', size 4; the request number is added.
constexpr unsigned long kSlotIoctlBase = 0x80045700UL;
constexpr unsigned kSlotMaxRequest = 40;
constexpr int kSlotMajor = 241;
constexpr uint8_t kReqStatus = 0;
constexpr uint8_t kReqReadReg = 2;
constexpr uint8_t kReqWriteReg = 3;

uint32_t load_le(const uint8_t *p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

void store_le(uint8_t *p, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

} // namespace

int SlotModule::request(SlotDriver &driver, int slot, uint8_t nr, SlotRecord &rec) {
    switch (nr) {
    case kReqReadReg:
        rec.w[1] = driver.reg(slot, static_cast<int>(rec.w[6]));
        return 0;
    case kReqWriteReg:
        driver.set_reg(slot, static_cast<int>(rec.w[6]), static_cast<uint8_t>(rec.w[1]));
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
    for (int s = 0; s < kSlotCount; ++s) {
        if (!modules_[s])
            modules_[s] = std::make_unique<SlotModule>();
        if (omitted_[s])
            continue;
        testbed_.add_char_device("slot" + std::to_string(s), "slot", kSlotMajor, s,
                                 [this, s](IoctlCall &call) { return handle(s, call); });
    }
}

void SlotDriver::fail_request(int slot, uint8_t nr, int times) {
    std::lock_guard<std::mutex> lock(mutex_);
    faults_.push_back({slot, nr, times});
}

void SlotDriver::clear_faults() {
    std::lock_guard<std::mutex> lock(mutex_);
    faults_.clear();
}

std::vector<SlotRequestRecord> SlotDriver::log() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return log_;
}

void SlotDriver::clear_log() {
    std::lock_guard<std::mutex> lock(mutex_);
    log_.clear();
}

bool SlotDriver::take_fault(int slot, uint8_t nr) {
    for (auto it = faults_.begin(); it != faults_.end(); ++it) {
        if (it->nr != nr || (it->slot != -1 && it->slot != slot))
            continue;
        if (it->times > 0 && --it->times == 0)
            faults_.erase(it);
        return true;
    }
    return false;
}

IoctlResult SlotDriver::handle(int slot, IoctlCall &call) {
    const unsigned long code = call.request();
    if (code < kSlotIoctlBase || code > kSlotIoctlBase + kSlotMaxRequest)
        return {-1, ENOTTY};
    const uint8_t nr = static_cast<uint8_t>(code - kSlotIoctlBase);
    const size_t len = nr == kReqStatus ? kSlotStatusRecordSize : kSlotRecordSize;
    uint8_t *data = call.data(len);
    if (!data)
        return {-1, EFAULT};

    std::lock_guard<std::mutex> lock(mutex_);
    SlotRequestRecord record{slot, nr, {}, {}, 0};
    for (int k = 0; k < kSlotWords; ++k)
        record.request.w[k] = load_le(data + 4 * k);
    SlotRecord rec = record.request;
    int result;
    if (take_fault(slot, nr)) {
        result = -1;
    } else if (nr == kReqStatus) {
        result = modules_[slot]->status_record(*this, data);
    } else {
        result = modules_[slot]->request(*this, slot, nr, rec);
        for (int k = 0; k < kSlotWords; ++k)
            store_le(data + 4 * k, rec.w[k]);
    }
    for (int k = 0; k < kSlotWords; ++k)
        record.reply.w[k] = load_le(data + 4 * k);
    record.result = result;
    log_.push_back(record);
    return result == 0 ? IoctlResult{0, 0} : IoctlResult{-1, EIO};
}

} // namespace ostrum::sim
