// SPDX-License-Identifier: MIT
#include "motion/motion_driver.h"

#include "core/byte_order.h"
#include "motion/motion_module.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace ostrum::sim {

namespace {

// The driver's ioctl numbers: 'L', read-write, size 50, number in the low byte.
constexpr unsigned long kMotionIoctlMask = 0xFFFFFF00UL;
constexpr unsigned long kMotionIoctlBase = 0xC0324C00UL;

} // namespace

uint16_t DriverBlock::status() const { return load_le16(bytes.data()); }

void DriverBlock::set_status(uint16_t value) { store_le16(bytes.data(), value); }

uint32_t DriverBlock::w(int k) const { return load_le32(bytes.data() + 2 + 4 * k); }

void DriverBlock::set_w(int k, uint32_t value) { store_le32(bytes.data() + 2 + 4 * k, value); }

MotionDriver::MotionDriver(Testbed &testbed, Clock &clock) : testbed_(testbed), clock_(clock) {}

void MotionDriver::place(int card, uint16_t type, const std::array<uint32_t, kMotionAxes> &ranges) {
    MotionCardModel &c = cards_.at(card);
    c.present = true;
    c.type = type;
    for (int a = 0; a < kMotionAxes; ++a)
        c.axes[a].range = ranges[a];
}

std::string MotionDriver::proc_text_for(const std::array<uint16_t, kMotionCards> &types) {
    char text[96];
    snprintf(text, sizeof text, "{%x, %x, %x, %x, %x, %x, %x, %x}", types[0], types[1], types[2],
             types[3], types[4], types[5], types[6], types[7]);
    return text;
}

void MotionDriver::install() {
    std::array<uint16_t, kMotionCards> types{};
    for (int n = 0; n < kMotionCards; ++n) {
        if (!cards_[n].present)
            continue;
        types[n] = cards_[n].type;
        testbed_.add_char_device("axonW" + std::to_string(n),
                                 [this, n](IoctlCall &call) { return handle(n, call); });
    }
    set_proc_text(proc_text_for(types));
}

void MotionDriver::set_proc_text(const std::string &text) {
    testbed_.write_file("/proc/axon", text);
}

void MotionDriver::make_proc_unreadable() { testbed_.make_unopenable("/proc/axon"); }

void MotionDriver::add_fault(const MotionFault &fault) {
    std::lock_guard<std::mutex> lock(mutex_);
    faults_.add({fault.card, fault.nr}, fault, {fault.after, fault.times});
}

void MotionDriver::clear_faults() {
    std::lock_guard<std::mutex> lock(mutex_);
    faults_.clear();
}

std::vector<MotionRequestRecord> MotionDriver::log() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return log_.entries();
}

void MotionDriver::clear_log() {
    std::lock_guard<std::mutex> lock(mutex_);
    log_.clear();
}

bool MotionDriver::apply_fault(int card, uint8_t nr, DriverBlock &block, IoctlResult &result) {
    const MotionFault *fault = faults_.take(card, nr);
    if (!fault)
        return false;
    if (!fault->unanswered) {
        if (fault->status)
            block.set_status(*fault->status);
        if (fault->w0)
            block.set_w(0, *fault->w0);
        for (const auto &[k, value] : fault->words) {
            if (k >= 0 && static_cast<size_t>(k) < (kMotionBlockSize - 2) / 4)
                block.set_w(k, value);
        }
    }
    result = fault->fail_call ? IoctlResult{-1, EIO} : IoctlResult{0, 0};
    return true;
}

void MotionDriver::advance(int card) { module::advance(cards_.at(card), clock_.now_us()); }

IoctlResult MotionDriver::handle(int card, IoctlCall &call) {
    const unsigned long request = call.request();
    if ((request & kMotionIoctlMask) != kMotionIoctlBase)
        return {-1, ENOTTY};
    const uint8_t nr = request & 0xFF;
    uint8_t *data = call.data(kMotionBlockSize);
    if (!data)
        return {-1, EFAULT};
    return serve(card, nr, data);
}

IoctlResult MotionDriver::serve(int card, uint8_t nr, uint8_t *data) {
    DriverBlock block;
    memcpy(block.bytes.data(), data, kMotionBlockSize);

    std::lock_guard<std::mutex> lock(mutex_);
    if (is_status_query(nr))
        clock_.advance_us(kStatusQueryUs);
    advance(card);
    MotionRequestRecord record{card, nr, block, block, 0};
    IoctlResult result;
    if (!apply_fault(card, nr, block, result)) {
        const auto &table = handlers();
        auto h = table.find(nr);
        if (h == table.end())
            result = {-1, ENOTTY};
        else if (!h->second(*this, card, block))
            result = {-1, EIO};
    }
    memcpy(data, block.bytes.data(), kMotionBlockSize);
    record.reply = block;
    record.result = result.result;
    log_.push(record);
    return result;
}

} // namespace ostrum::sim
