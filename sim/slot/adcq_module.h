// SPDX-License-Identifier: MIT
// The ADCQ analog input module: channel and gain selection, conversions of
// scenario inputs, and the 93C46 EEPROM behind the lines of register 0 and
// data out in register 3. It decodes the registers with its own code.
#pragma once

#include "core/bounded_log.h"
#include "core/fault_list.h"
#include "slot/eeprom_93c46.h"
#include "slot/slot_driver.h"

#include <array>
#include <cstdint>
#include <mutex>
#include <vector>

namespace ostrum::sim {

class AdcqModule : public SlotModule {
  public:
    static constexpr uint8_t kId = 3;
    static constexpr int kChannels = 16;
    // What a fault of the module stalls: a conversion, or the EEPROM's read
    // answer or programming cycle.
    enum Stall : int { kConversion = 0, kEepromRead = 1, kEepromProgram = 2 };

    // A started conversion: the selection it latched and the reading it gives.
    struct Conversion {
        int channel;   // 0 to 15
        int gain_code; // 0 to 3, the module's own
        bool mode;     // register 0 bit 6 before the start bit was written
        int reading;   // -8192 to 8191
        bool operator==(const Conversion &o) const {
            return channel == o.channel && gain_code == o.gain_code && mode == o.mode &&
                   reading == o.reading;
        }
    };

    // Full scale in volts of each gain code at 8192 counts of the reading.
    static constexpr double kFullScale[4] = {10.0, 5.0, 2.5, 1.25};
    // The reading of an input: volts x 8192 / full scale, rounded to the
    // nearest count and clamped to -8192..8191.
    static int reading_of(double volts, int gain_code);

    // Scenario, set before the program runs.
    std::array<double, kChannels> volts{};
    int polls = 1; // the poll of register 3 that first sees "done"
    Eeprom93C46 eeprom;
    // Scripted stalls: unit the slot, request a Stall; a conversion or EEPROM
    // operation that a fault takes never ends. The action tells how long a
    // programming cycle stays busy: 0 for the rest of the run, 1 until chip
    // select falls. Filled before the program runs.
    FaultList<int> faults;
    // Adds a fault: one that takes every cycle keeps the first busy for the
    // rest of the run; one with times=N stalls each of its N cycles only
    // until chip select falls, so that they are N writes or erases that
    // time out, and the chip works again after them.
    void add_fault(const FaultScope &scope, const FaultCount &count = {});

    AdcqModule();

    int request(SlotDriver &driver, int slot, uint8_t nr, SlotRecord &rec) override;

    std::vector<Conversion> conversions() const;
    void clear_conversions();

  private:
    uint32_t read(uint32_t reg);
    void write(uint32_t reg, uint32_t value);

    mutable std::mutex mutex_;
    uint32_t control_ = 0;
    uint32_t selection_ = 0;
    bool mode_ = false;
    int slot_ = 0;
    bool converting_ = false;
    bool stalled_ = false;
    bool done_ = false;
    int polls_seen_ = 0;
    uint16_t result_ = 0;
    BoundedLog<Conversion, 4096> log_;
};

} // namespace ostrum::sim
