// SPDX-License-Identifier: MIT
// The 93C46 bit decoder of the emulated ADCQ EEPROM: whatever the program
// does with chip select, clock and data in, and whenever it samples data
// out, its words are what the commands it logged as performed wrote.
//
// Input: byte 0 sets the programming time (bits 0-3, in samples) and which
// operations a fault stalls (bits 4-5: reads, bits 6-7: programming cycles,
// 1 until chip select falls, 2 or 3 for good); every further byte is one
// change of the lines: bit 0 chip select, bit 1 clock, bit 2 data in, and
// bit 3 set samples data out after it.
#include "slot/eeprom_93c46.h"

#include <array>
#include <cstdlib>

namespace {

using ostrum::sim::Eeprom93C46;

Eeprom93C46::Stall stall_of(unsigned bits) {
    if (bits == 0)
        return Eeprom93C46::Stall::None;
    return bits == 1 ? Eeprom93C46::Stall::UntilDeselected : Eeprom93C46::Stall::Forever;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1)
        return 0;
    Eeprom93C46 chip;
    chip.set_busy_samples(data[0] & 0x0F);
    const Eeprom93C46::Stall read = stall_of((data[0] >> 4) & 3), program = stall_of(data[0] >> 6);
    chip.stalls = [&](Eeprom93C46::Op op) { return op == Eeprom93C46::Op::Read ? read : program; };
    for (size_t i = 1; i < size; ++i) {
        const uint8_t b = data[i];
        chip.lines(b & 1, b & 2, b & 4);
        if (b & 8)
            chip.data_out();
    }
    // The words are what the logged commands that the chip performed made
    // of an erased chip.
    std::array<uint16_t, Eeprom93C46::kWords> words;
    words.fill(0xFFFF);
    using Op = Eeprom93C46::Op;
    for (const auto &c : chip.commands()) {
        if (c.address >= Eeprom93C46::kWords)
            abort();
        if (!c.performed)
            continue;
        if (c.op == Op::Write || c.op == Op::Erase)
            words[c.address] = c.op == Op::Write ? c.data : 0xFFFF;
        if (c.op == Op::WriteAll || c.op == Op::EraseAll)
            words.fill(c.op == Op::WriteAll ? c.data : 0xFFFF);
    }
    for (int a = 0; a < Eeprom93C46::kWords; ++a) {
        if (chip.word(a) != words[a])
            abort();
    }
    return 0;
}
