// SPDX-License-Identifier: MIT
#include "slot/controller_device.h"

#include "core/byte_order.h"

namespace ostrum::sim {

namespace {

// Answers slot requests for two devices from state held in memory. ControllerDevice picks the
// action by request number, moves values between the record and its own members, and passes
// numbers it does not handle to SlotModule; SystemDevice takes register reads only. Where a
// register or address is needed it comes in word 6, and single values travel in word 1. A request
// refused here returns -1 and leaves the record as it came.
constexpr int kLedRegisters[] = {14, 19, 50, 51, 84};
constexpr uint32_t kRegBackplane = 0;
constexpr uint32_t kRegDip = 1;
constexpr uint32_t kRegTicks = 20;
constexpr uint32_t kRegSlotCount = 35;
constexpr size_t kStatusWordOffset = 20;

// An EEPROM request carries its address whole in word 6 and split into
// words 4 and 5, with word 2 clear; anything else is refused.
bool eeprom_address(const SlotRecord &rec, size_t size, uint32_t &address) {
    // Address 0x1234 must come with 0x12 in word 4 and 0x34 in word 5. The cast drops the bits
    // above 15, so the test against size is what refuses larger addresses.
    address = rec.w[6];
    uint8_t split[2];
    store_be16(split, static_cast<uint16_t>(address));
    return rec.w[4] == split[0] && rec.w[5] == split[1] && rec.w[2] == 0 && address < size;
}

} // namespace

bool ControllerDevice::led_lit(int led) const {
    if (led < 1 || led > 5)
        return false;
    // A register that was never written is kept apart from one holding 0: only the latter counts
    // as lit.
    const auto it = system_registers.find(static_cast<uint32_t>(kLedRegisters[led - 1]));
    return it != system_registers.end() && it->second == 0;
}

int ControllerDevice::request(SlotDriver &driver, int slot, uint8_t nr, SlotRecord &rec) {
    uint32_t address = 0;
    switch (nr) {
    case slotreq::kSelectSlots:
        selected_slots = rec.w[1];
        return 0;
    case slotreq::kReadEep:
        if (!eeprom_address(rec, eeprom.size(), address))
            return -1;
        rec.w[1] = eeprom[address];
        return 0;
    case slotreq::kWriteEep:
        if (!eeprom_writable || !eeprom_address(rec, eeprom.size(), address))
            return -1;
        eeprom[address] = static_cast<uint8_t>(rec.w[1]);
        return 0;
    case slotreq::kEepOn:
        eeprom_writable = true;
        return 0;
    case slotreq::kEepOff:
        eeprom_writable = false;
        return 0;
    case slotreq::kSerialNumber:
        // Bytes 0 to 3 go big-endian into word 4 and bytes 4 to 7 into word 5, so the default
        // gives 0x4F535452 and 0x00010203.
        rec.w[4] = load_be32(serial_number.data());
        rec.w[5] = load_be32(serial_number.data() + 4);
        return 0;
    case slotreq::kReadSram:
        if (rec.w[6] >= sram.size())
            return -1;
        rec.w[1] = sram[rec.w[6]];
        return 0;
    case slotreq::kWriteSram:
        if (rec.w[6] >= sram.size())
            return -1;
        sram[rec.w[6]] = static_cast<uint8_t>(rec.w[1]);
        return 0;
    case slotreq::kWdtOn:
        watchdog_on = true;
        watchdog_value = rec.w[1];
        return 0;
    case slotreq::kWdtOff:
        watchdog_on = false;
        return 0;
    case slotreq::kWdtEvent:
        rec.w[1] = watchdog_event;
        return 0;
    case slotreq::kWdtClearEvent:
        // Bits set in word 1 are cleared and the rest stay: 0x05 with 0x01 leaves 0x04.
        watchdog_event &= ~rec.w[1];
        return 0;
    case slotreq::kTimerOn:
        timer_on = true;
        return 0;
    case slotreq::kTimerOff:
        timer_on = false;
        return 0;
    case slotreq::kWriteSysReg:
        system_registers[rec.w[6]] = rec.w[1];
        return 0;
    case slotreq::kWdtRefresh:
        if (rec.w[1] != 0)
            return -1;
        ++watchdog_refreshes;
        return 0;
    default:
        return SlotModule::request(driver, slot, nr, rec);
    }
}

int ControllerDevice::status_record(SlotDriver &, uint8_t *record) {
    store_le32(record + kStatusWordOffset, status_word);
    return 0;
}

int SystemDevice::request(SlotDriver &driver, int, uint8_t nr, SlotRecord &rec) {
    if (nr != slotreq::kReadReg)
        return -1;
    const uint32_t reg = rec.w[6];
    // The clock count wraps after 2^32 milliseconds, about 49.7 days.
    const uint32_t count = ticks ? *ticks : static_cast<uint32_t>(driver.clock().now_us() / 1000);
    if (reg == kRegBackplane)
        rec.w[1] = backplane_id;
    else if (reg == kRegDip)
        rec.w[1] = dip_switch;
    else if (reg >= kRegTicks && reg < kRegTicks + 4)
        rec.w[1] = byte_of(count, reg - kRegTicks);
    else if (reg == kRegSlotCount)
        rec.w[1] = raw_slot_count;
    else
        return -1;
    return 0;
}

} // namespace ostrum::sim
