// SPDX-License-Identifier: MIT
#include "slot/encx_module.h"

#include "core/byte_order.h"

#include <cmath>

namespace ostrum::sim {

namespace {

constexpr uint32_t kRegId = 0;
constexpr uint32_t kRegIndex = 4;
// Control registers 0-2 (write), data registers 1-3 (read).
constexpr uint32_t kFirstData = 1;

constexpr uint8_t kSelectMask = 0x03;
constexpr uint8_t kSelectLow = 0x00;
constexpr uint8_t kSelectHigh = 0x01;
constexpr uint8_t kCount = 0x04; // clear released
constexpr uint8_t kNothingSelected = 0xFF;
constexpr double kMicrosPerSecond = 1e6;

bool selects_a_byte(uint8_t control) {
    const uint8_t s = control & kSelectMask;
    return s == kSelectLow || s == kSelectHigh;
}

} // namespace

uint16_t EncxModule::value(Counter &c, uint64_t now) {
    if (!(c.control & kCount)) {
        c.base = 0;
        c.base_us = now;
    }
    const double moved =
        std::floor(c.rate * static_cast<double>(now - c.base_us) / kMicrosPerSecond);
    // Wraps at 16 bits whichever way it counts.
    return static_cast<uint16_t>(c.base + static_cast<int64_t>(moved));
}

void EncxModule::write_control(Counter &c, uint8_t byte, uint64_t now) {
    // A counter held clear until now counts from now; one cleared now holds 0
    // from now. A counting counter keeps its anchor, so that frequent reads
    // do not drop the fractions of a slow rate.
    value(c, now);
    const bool latch = selects_a_byte(byte) && !selects_a_byte(c.control);
    c.control = byte;
    value(c, now);
    if (!latch)
        return;
    if (c.next_value < c.values.size()) {
        c.base = c.values[c.next_value++];
        c.base_us = now;
    }
    c.latched = value(c, now);
    ++c.latches;
    clock_.advance_us(kStatusQueryUs);
}

void EncxModule::restart(Counter &c, double rate, std::vector<uint16_t> values) {
    const uint64_t now = clock_.now_us();
    c.base = value(c, now);
    c.base_us = now;
    c.rate = rate;
    c.values = std::move(values);
    c.next_value = 0;
}

void EncxModule::set_rate(int counter, double counts_per_second) {
    std::lock_guard<std::mutex> lock(mutex_);
    Counter &c = counters_.at(counter);
    restart(c, counts_per_second, {});
}

void EncxModule::set_values(int counter, std::vector<uint16_t> values) {
    std::lock_guard<std::mutex> lock(mutex_);
    Counter &c = counters_.at(counter);
    restart(c, 0, std::move(values));
}

void EncxModule::set_index(uint8_t reg4) {
    std::lock_guard<std::mutex> lock(mutex_);
    index_ = reg4;
}

uint16_t EncxModule::count(int counter) {
    std::lock_guard<std::mutex> lock(mutex_);
    return value(counters_.at(counter), clock_.now_us());
}

uint8_t EncxModule::control(int counter) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return counters_.at(counter).control;
}

uint64_t EncxModule::latches(int counter) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return counters_.at(counter).latches;
}

int EncxModule::request(SlotDriver &driver, int slot, uint8_t nr, SlotRecord &rec) {
    std::lock_guard<std::mutex> lock(mutex_);
    const uint32_t reg = rec.w[6];
    if (nr == slotreq::kReadReg) {
        if (reg == kRegId) {
            rec.w[1] = slotid::kEncx;
            return 0;
        }
        if (reg == kRegIndex) {
            rec.w[1] = index_;
            return 0;
        }
        if (reg >= kFirstData && reg < kFirstData + kCounters) {
            const Counter &c = counters_[reg - kFirstData];
            const uint8_t s = c.control & kSelectMask;
            rec.w[1] = s == kSelectLow    ? byte_of(c.latched, 0)
                       : s == kSelectHigh ? byte_of(c.latched, 1)
                                          : kNothingSelected;
            return 0;
        }
    } else if (nr == slotreq::kWriteReg && reg < kCounters) {
        write_control(counters_[reg], static_cast<uint8_t>(rec.w[1]), driver.clock().now_us());
        return 0;
    }
    return SlotModule::request(driver, slot, nr, rec);
}

} // namespace ostrum::sim
