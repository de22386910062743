// SPDX-License-Identifier: MIT
#include "slot/adcq_module.h"

#include "core/byte_order.h"

#include <cmath>

namespace ostrum::sim {

namespace {

constexpr uint32_t kRegControl = 0;   // write; read: the module ID
constexpr uint32_t kRegSelection = 1; // write; read: result low byte
constexpr uint32_t kRegResultHigh = 2;
constexpr uint32_t kRegStatus = 3;

constexpr uint32_t kStart = 0x80;
constexpr uint32_t kMode = 0x40;
constexpr uint32_t kCs = 0x02, kSk = 0x04, kDi = 0x08;
constexpr uint32_t kDone = 0x80, kDataOut = 0x40;

} // namespace

int AdcqModule::reading_of(double volts, int gain_code) {
    const double counts = std::nearbyint(volts * 8192.0 / kFullScale[gain_code & 3]);
    if (!(counts > -8192.0)) // NaN too
        return -8192;
    if (counts > 8191.0)
        return 8191;
    return static_cast<int>(counts);
}

AdcqModule::AdcqModule() {
    // The chip asks from inside write(), under this module's lock.
    eeprom.stalls = [this](Eeprom93C46::Op op) {
        using Stall = Eeprom93C46::Stall;
        const int *until_deselected =
            faults.take(slot_, op == Eeprom93C46::Op::Read ? kEepromRead : kEepromProgram);
        if (!until_deselected)
            return Stall::None;
        return *until_deselected ? Stall::UntilDeselected : Stall::Forever;
    };
}

void AdcqModule::add_fault(const FaultScope &scope, const FaultCount &count) {
    faults.add(scope, count.times == kEveryTime ? 0 : 1, count);
}

int AdcqModule::request(SlotDriver &driver, int slot, uint8_t nr, SlotRecord &rec) {
    slot_ = slot;
    switch (nr) {
    case slotreq::kReadReg: {
        std::lock_guard lock(mutex_);
        rec.w[1] = read(rec.w[6]);
        return 0;
    }
    case slotreq::kWriteReg: {
        std::lock_guard lock(mutex_);
        write(rec.w[6], rec.w[1]);
        return 0;
    }
    default:
        return SlotModule::request(driver, slot, nr, rec);
    }
}

uint32_t AdcqModule::read(uint32_t reg) {
    switch (reg) {
    case kRegControl:
        return kId;
    case kRegSelection:
        return byte_of(result_, 0);
    case kRegResultHigh:
        return byte_of(result_, 1);
    case kRegStatus:
        if (converting_ && !done_ && !stalled_ && ++polls_seen_ >= polls)
            done_ = true;
        // Every read of the register samples the EEPROM's data out.
        return (done_ ? kDone : 0) | (eeprom.data_out() ? kDataOut : 0);
    default:
        return 0;
    }
}

void AdcqModule::write(uint32_t reg, uint32_t value) {
    if (reg == kRegSelection) {
        selection_ = value & 0xFF;
        return;
    }
    if (reg != kRegControl)
        return;
    // The start bit, written 1, clears the mode bit of the selection; the
    // conversion starts when it is written 0 again.
    if (value & kStart && !(control_ & kStart))
        mode_ = (control_ & kMode) != 0;
    if (control_ & kStart && !(value & kStart)) {
        const int channel = static_cast<int>((selection_ & 7u) | (selection_ >> 4 & 8u));
        const int gain = static_cast<int>(selection_ >> 3 & 3u);
        const int reading = reading_of(volts[channel], gain);
        result_ = static_cast<uint16_t>(reading * 4);
        converting_ = true;
        stalled_ = faults.take(slot_, kConversion) != nullptr;
        done_ = false;
        polls_seen_ = 0;
        log_.push({channel, gain, mode_, reading});
    }
    control_ = value;
    // The chip sees every write as the levels of its three lines.
    eeprom.lines(value & kCs, value & kSk, value & kDi);
}

std::vector<AdcqModule::Conversion> AdcqModule::conversions() const {
    std::lock_guard lock(mutex_);
    return log_.entries();
}

void AdcqModule::clear_conversions() {
    std::lock_guard lock(mutex_);
    log_.clear();
}

} // namespace ostrum::sim
