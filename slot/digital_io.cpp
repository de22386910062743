// SPDX-License-Identifier: MIT
// Digital inputs and outputs of slot modules and of the expansion board, as
// whole ports or one channel at a time.
#include "slot_internal.h"

#include <stdio.h>

namespace ostrum::slot {

namespace {

constexpr int kRegOutputs = 0; // outputs: registers 0 to 3
constexpr int kRegInputs = 1;  // inputs: registers 1 to 4
// The highest type getdi_qx accepts. Only 16 itself reads two registers; 0 to 15 read one.
constexpr unsigned kBoardTypeMax = 16;
constexpr unsigned kBoardType16 = 16;

// Registers of a port of the given width.
constexpr int registers_of(int width) { return width / 8; }

// A shift by 32 is undefined for a 32-bit value, so the full width is answered separately. Width 8
// gives 0x100 - 1 = 0xFF.
uint32_t width_mask(int width) { return width >= 32 ? 0xFFFFFFFFu : (1u << width) - 1u; }

// The lowest byte goes to the lowest register: 0x1234 at width 16 puts 0x34 in register 0, then
// 0x12 in register 1. Each register is a request of its own, so a wide port changes byte by byte.
int write_port(int slot, int width, uint32_t value) {
    if (!slot_in_range(slot))
        return -1;
    return write_registers(fd_of(slot), kRegOutputs, registers_of(width), value);
}

// Needs the read-back request: a plain read of these register numbers gives the module ID and the
// inputs instead of the outputs.
uint32_t read_back(int slot, int width) {
    if (!slot_in_range(slot))
        return 0;
    return read_registers(fd_of(slot), kReqReadBack, kRegOutputs, registers_of(width));
}

// Keeps the low byte of each register, unlike read_inputs_word, which passes on all 32 bits of
// one.
uint32_t read_inputs(int slot, int width) {
    if (!slot_in_range(slot))
        return 0;
    return read_registers(fd_of(slot), kReqReadReg, kRegInputs, registers_of(width));
}

// Word 1 of the 8-input register, whole.
uint32_t read_inputs_word(int slot) {
    if (!slot_in_range(slot))
        return 0;
    return read_register(fd_of(slot), kRegInputs).value;
}

// The range test comes first, so the shift count can't be negative or reach 32.
bool bit_in(uint32_t value, int bit, int width) {
    return bit >= 0 && bit < width && ((value >> bit) & 1u) != 0;
}

// Read, modify, write: the other channels keep the state the module reports, as no copy is held
// here. With 0x41 read back, switching bit 3 on writes 0x49. These are separate requests, so
// nothing else may change the port in between.
int write_channel(int slot, int width, int bit, int on) {
    if (!slot_in_range(slot))
        return -1;
    uint32_t value = read_back(slot, width);
    // A channel past the port's width changes nothing; the port is still
    // rewritten with what it read back.
    if (bit >= 0 && bit < width) {
        if (on)
            value |= 1u << bit;
        else
            value &= ~(1u << bit);
    }
    return write_port(slot, width, value);
}

} // namespace

} // namespace ostrum::slot

using namespace ostrum::slot;

extern "C" int DO_8(int slot, unsigned char value) { return write_port(slot, 8, value); }
extern "C" int DIO_DO_8(int slot, unsigned char value) { return DO_8(slot, value); }
// Only the low 16 bits reach the module: -1 writes 0xFFFF.
extern "C" int DO_16(int slot, int value) {
    return write_port(slot, 16, static_cast<uint32_t>(value));
}
extern "C" int DIO_DO_16(int slot, int value) { return DO_16(slot, value); }
extern "C" int DO_32(int slot, unsigned int value) { return write_port(slot, 32, value); }

extern "C" unsigned char DO_8_RB(int slot) {
    return static_cast<unsigned char>(read_back(slot, 8));
}
extern "C" unsigned char DIO_DO_8_RB(int slot) { return DO_8_RB(slot); }
extern "C" int DO_16_RB(int slot) { return static_cast<int>(read_back(slot, 16)); }
extern "C" int DIO_DO_16_RB(int slot) { return DO_16_RB(slot); }
// Channel 31 is the sign bit, so the result is negative when it is on.
extern "C" int DO_32_RB(int slot) { return static_cast<int>(read_back(slot, 32)); }

extern "C" int DO_8_BW(int slot, int bit, int on) { return write_channel(slot, 8, bit, on); }
extern "C" int DIO_DO_8_BW(int slot, int bit, int on) { return DO_8_BW(slot, bit, on); }
extern "C" int DO_16_BW(int slot, int bit, int on) { return write_channel(slot, 16, bit, on); }
extern "C" int DIO_DO_16_BW(int slot, int bit, int on) { return DO_16_BW(slot, bit, on); }
extern "C" int DO_32_BW(int slot, int bit, int on) { return write_channel(slot, 32, bit, on); }

extern "C" int DI_8(int slot) { return static_cast<int>(read_inputs_word(slot)); }
// Unlike DI_8, drops whatever the driver word holds above the eight channels.
extern "C" int DIO_DI_8(int slot) { return static_cast<int>(read_inputs_word(slot) & 0xFFu); }
extern "C" int DI_16(int slot) { return static_cast<int>(read_inputs(slot, 16)); }
extern "C" int DIO_DI_16(int slot) { return DI_16(slot); }
extern "C" int DI_32(int slot) { return static_cast<int>(read_inputs(slot, 32)); }

// DI_8_BW tests the whole driver word, as DI_8 returns it.
extern "C" int DI_8_BW(int slot, int bit) { return bit_in(read_inputs_word(slot), bit, 32); }
extern "C" int DI_16_BW(int slot, int bit) { return bit_in(read_inputs(slot, 16), bit, 16); }
extern "C" int DI_32_BW(int slot, int bit) { return bit_in(read_inputs(slot, 32), bit, 32); }

extern "C" int ReadDI(int slot) {
    if (!slot_in_range(slot))
        return 0;
    // The low hex digit of the class code picks the width, and a nonzero second digit marks
    // inverted inputs: 0x12 would mean 16 inverted channels.
    const uint32_t rule = lookup(InvTable, module_id(slot)).class_code;
    int width;
    uint32_t value;
    switch (rule & 0x0Fu) {
    case 1:
        width = 8;
        value = read_inputs_word(slot);
        break;
    case 2:
        width = 16;
        value = read_inputs(slot, 16);
        break;
    default:
        width = 32;
        value = read_inputs(slot, 32);
        break;
    }
    // Inverting also sets the bits above the port, so they are masked off: at width 16, 0x00F0
    // becomes 0xFFFFFF0F, then 0xFF0F.
    if ((rule & 0xF0u) != 0)
        value = ~value & width_mask(width);
    return static_cast<int>(value);
}

// The type is checked before the slot, so a type above 16 prints the message whatever the slot.
extern "C" int getdi_qx(int slot, unsigned int type) {
    if (type > kBoardTypeMax) {
        printf("Out of range.\n");
        return 0;
    }
    if (!slot_in_range(slot))
        return 0;
    // The board's inputs: channels 0 to 7 in register 0, 8 to 15 in register 1.
    return static_cast<int>(
        read_registers(fd_of(slot), kReqReadReg, 0, type == kBoardType16 ? 2 : 1));
}
