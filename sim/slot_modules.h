// SPDX-License-Identifier: MIT
// The module models behind the slot nodes: the controller's own device
// (slot 0), the system device, digital I/O modules and the expansion board.
// They decode the requests with their own code, as the driver sees them.
#pragma once

#include "slot_driver.h"

#include <map>
#include <optional>
#include <vector>

namespace ostrum::sim {

// Module IDs (register 0) and board IDs (register 0x81) of the modules the
// emulator knows by name.
namespace slotid {
constexpr uint8_t kDi8 = 1;
constexpr uint8_t kDi16 = 2;
constexpr uint8_t kDi32 = 4;
constexpr uint8_t kDi16Inverted = 5;
constexpr uint8_t kDi8Inverted = 6;
constexpr uint8_t kDi32Inverted = 10;
constexpr uint8_t kDo8 = 30;
constexpr uint8_t kDo16 = 31;
constexpr uint8_t kDo32 = 32;
constexpr uint8_t kDio16 = 42;
constexpr uint8_t kBoardQxi16 = 6;
constexpr uint8_t kBoardQxo16 = 7;
constexpr uint8_t kBoardQxi16b = 16;
} // namespace slotid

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
    uint32_t timer_value = 0;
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

// Digital I/O behind a node: an ID register, input registers that read the
// raw levels, and output registers written by request 3 and read back by
// request 34, one byte per register, lowest register lowest byte.
class DigitalModule : public SlotModule {
  public:
    struct Layout {
        uint32_t id_register;
        uint32_t first_input;
        uint32_t inputs;  // registers
        uint32_t outputs; // registers, from 0
    };
    // A slot module: ID in register 0, inputs 1 to 4, outputs 0 to 3.
    static constexpr Layout kModule{0, 1, 4, 4};
    // The expansion board on slot 1: ID in register 0x81, inputs and outputs
    // in registers 0 and 1.
    static constexpr Layout kBoard{0x81, 0, 2, 2};

    DigitalModule(uint8_t id, uint32_t inputs, const Layout &layout = kModule)
        : id(id), inputs(inputs), layout(layout) {}
    uint8_t id;
    uint32_t inputs;
    uint32_t outputs = 0;
    Layout layout;

    int request(SlotDriver &driver, int slot, uint8_t nr, SlotRecord &rec) override;
};

} // namespace ostrum::sim
