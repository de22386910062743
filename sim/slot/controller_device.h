// SPDX-License-Identifier: MIT
// The controller's own devices behind the slot nodes: slot 0 (EEPROM, SRAM,
// watchdog, timer, LEDs, serial number) and the system device.
#pragma once

#include "slot/slot_driver.h"

#include <array>
#include <map>
#include <optional>
#include <vector>

namespace ostrum::sim {

// Slot 0: EEPROM (writable while enabled), SRAM, watchdog, timer, system
// registers (the LEDs), serial number, slot selection and the rotary switch
// (register 0 of its register file).
class ControllerDevice : public SlotModule {
  public:
    static constexpr size_t kEepromSize = 0x2000;
    static constexpr size_t kSramSize = 0x8000;

    std::vector<uint8_t> eeprom = std::vector<uint8_t>(kEepromSize, 0xFF);
    bool eeprom_writable = false;
    std::vector<uint8_t> sram = std::vector<uint8_t>(kSramSize, 0);
    bool watchdog_on = false;
    uint32_t watchdog_value = 0;
    uint32_t watchdog_refreshes = 0;
    uint32_t watchdog_event = 0;
    bool timer_on = false;
    uint32_t selected_slots = 0;
    std::map<uint32_t, uint32_t> system_registers; // written by request 36
    std::array<uint8_t, 8> serial_number{0x4F, 0x53, 0x54, 0x52, 0x00, 0x01, 0x02, 0x03};
    uint32_t status_word = 0;

    // LED 1 to 5 lit: its system register holds 0.
    bool led_lit(int led) const;

    int request(SlotDriver &driver, int slot, uint8_t nr, SlotRecord &rec) override;
    int status_record(SlotDriver &driver, uint8_t *record) override;
};

// The system device: backplane ID (register 0), DIP switch (1), tick counter
// (20 to 23, lowest byte first) and raw slot count (35). The counter follows
// the clock in milliseconds unless pinned.
class SystemDevice : public SlotModule {
  public:
    uint32_t backplane_id = 0x0B;
    uint32_t dip_switch = 0;
    uint32_t raw_slot_count = 8;
    std::optional<uint32_t> ticks;

    int request(SlotDriver &driver, int slot, uint8_t nr, SlotRecord &rec) override;
};

} // namespace ostrum::sim
