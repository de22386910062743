// SPDX-License-Identifier: MIT
// The 93C46 serial EEPROM of the ADCQ module, driven line by line: chip
// select, clock and data in are bits of register 0, data out is bit 6 of
// register 3. Every line change is one register write, every data-out sample
// one register read, with no pause: the clock runs at the driver's pace.
#include "adcq_internal.h"

#include <ostrum/adcq.h>

namespace ostrum::slot {

namespace {

constexpr uint8_t kCs = 0x02;
constexpr uint8_t kSk = 0x04;
constexpr uint8_t kDi = 0x08;
// Set in the shadow from the start and never changed; the chip select line
// starts high with it.
constexpr uint8_t kShadowStart = 0x12;
constexpr uint32_t kDo = 0x40;

// Command bytes: the operation in bits 0-1, the address in bits 2-7. They go
// out least significant bit first after the start bit.
constexpr uint8_t kOpRead = 1;
constexpr uint8_t kOpWrite = 2;
constexpr uint8_t kOpErase = 3;
constexpr uint8_t kCmdWriteEnable = 0x0C;
constexpr uint8_t kCmdWriteDisable = 0x00;

constexpr int kLineReg = kAdcqRegControl;
constexpr int kDoReg = kAdcqRegStatus;

// Formed in 8 bits: only the low six bits of the address count.
uint8_t command(uint8_t address, uint8_t op) { return static_cast<uint8_t>(address * 4 + op); }

int write_line(int slot, int reg, uint8_t bit, bool on) {
    if (!slot_in_range(slot))
        return -1;
    Data93C46[slot] = static_cast<uint8_t>(on ? Data93C46[slot] | bit : Data93C46[slot] & ~bit);
    return outb(slot, reg, Data93C46[slot]);
}

void shift_out(int slot, uint32_t bits, int count) {
    for (int k = 0; k < count; ++k) {
        if ((bits >> k) & 1u)
            SetDI(slot, kLineReg);
        else
            ClrDI(slot, kLineReg);
        SetClock(slot, kLineReg);
    }
}

// Per slot: the last write or erase did not see the chip ready. The chip may
// still be programming, and it ignores every command until it is done.
bool unfinished[ADCQ_SLOTS];

// The chip's ready answer after a write or erase, with CS cleared whatever it is.
int finish_programming(int slot) {
    const int ready = ADCQ_ReadEnd(slot);
    ClrCS(slot, kLineReg);
    unfinished[slot] = ready == 0;
    return ready;
}

// Before a command: after a write or erase that timed out, the chip is given
// one more wait to show ready; false when it still does not, so that the
// command is not sent to a chip that would ignore it.
bool ready_for_command(int slot) { return !unfinished[slot] || finish_programming(slot) != 0; }

// A command without data: write enable or disable.
int send_command(int slot, uint8_t cmd) {
    if (!slot_in_range(slot) || !ready_for_command(slot))
        return -1;
    _OPcode[slot] = cmd;
    ADCQ_OPcode(slot);
    return ClrCS(slot, kLineReg);
}

} // namespace

} // namespace ostrum::slot

using namespace ostrum::slot;

extern "C" {
uint8_t Data93C46[ADCQ_SLOTS] = {
    kShadowStart, kShadowStart, kShadowStart, kShadowStart, kShadowStart,
    kShadowStart, kShadowStart, kShadowStart, kShadowStart,
};
uint8_t _OPcode[ADCQ_SLOTS];
}

extern "C" int ClrCS(int slot, int reg) { return write_line(slot, reg, kCs, false); }
extern "C" int SetCS(int slot, int reg) { return write_line(slot, reg, kCs, true); }
extern "C" int ClrSK(int slot, int reg) { return write_line(slot, reg, kSk, false); }
extern "C" int SetSK(int slot, int reg) { return write_line(slot, reg, kSk, true); }
extern "C" int ClrDI(int slot, int reg) { return write_line(slot, reg, kDi, false); }
extern "C" int SetDI(int slot, int reg) { return write_line(slot, reg, kDi, true); }

extern "C" int GetDO(int slot, int reg) {
    if (!slot_in_range(slot))
        return 0;
    return static_cast<int>(adcq_read(slot, reg) & kDo);
}

extern "C" void SetClock(int slot, int reg) {
    SetSK(slot, reg);
    ClrSK(slot, reg);
}

extern "C" void ADCQ_WrData8(int slot) {
    if (!slot_in_range(slot))
        return;
    shift_out(slot, _OPcode[slot], 8);
}

extern "C" void ADCQ_WrData16(int slot, int data) {
    if (!slot_in_range(slot))
        return;
    shift_out(slot, static_cast<uint32_t>(data), 16);
}

extern "C" void ADCQ_OPcode(int slot) {
    if (!slot_in_range(slot))
        return;
    SetCS(slot, kLineReg);
    ClrDI(slot, kLineReg);
    SetClock(slot, kLineReg);
    SetDI(slot, kLineReg);
    SetClock(slot, kLineReg);
    ADCQ_WrData8(slot);
}

extern "C" int ADCQ_Read2Byte(int slot) {
    if (!slot_in_range(slot))
        return 0;
    int word = 0;
    for (int k = 0; k < 16; ++k) {
        SetClock(slot, kLineReg);
        if (GetDO(slot, kDoReg))
            word |= 1 << k;
    }
    return word;
}

extern "C" int ADCQ_ReadEnd(int slot) {
    if (!slot_in_range(slot))
        return 0;
    ClrCS(slot, kLineReg);
    SetClock(slot, kLineReg);
    SetCS(slot, kLineReg);
    for (int k = 0; k < ADCQ_READY_SAMPLES; ++k) {
        if (GetDO(slot, kDoReg))
            return 1;
    }
    return 0;
}

extern "C" int ADCQ_EE_Read(int slot, uint8_t address) {
    if (!slot_in_range(slot) || !ready_for_command(slot))
        return 0;
    _OPcode[slot] = command(address, kOpRead);
    ADCQ_OPcode(slot);
    // The chip answers a read with a 0 before the data: a 1 means no chip.
    if (GetDO(slot, kDoReg)) {
        ClrCS(slot, kLineReg);
        return 0;
    }
    const int word = ADCQ_Read2Byte(slot);
    ClrCS(slot, kLineReg);
    return word;
}

extern "C" int ADCQ_EE_Write(int slot, uint8_t address, int data) {
    if (!slot_in_range(slot) || !ready_for_command(slot))
        return 0;
    _OPcode[slot] = command(address, kOpWrite);
    ADCQ_OPcode(slot);
    ADCQ_WrData16(slot, data);
    return finish_programming(slot);
}

extern "C" int ADCQ_EE_Erease(int slot, int, uint8_t address) {
    if (!slot_in_range(slot) || !ready_for_command(slot))
        return 0;
    _OPcode[slot] = command(address, kOpErase);
    ADCQ_OPcode(slot);
    return finish_programming(slot);
}

extern "C" int ADCQ_EE_WriteEnable(int slot) { return send_command(slot, kCmdWriteEnable); }
extern "C" int ADCQ_EE_WriteDisable(int slot, int) { return send_command(slot, kCmdWriteDisable); }
