// SPDX-License-Identifier: MIT
// The ADCQ driver against the emulated module: the chip's decoded commands
// for the library's line sequences, EEPROM round trips, writes the chip
// ignores, its programming time, its image file, and conversions of the
// scenario's inputs.
#include "slot_fixture.h"

#include "slot/adcq_module.h"

#include <ostrum/adcq.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace ostrum::test {
namespace {

constexpr int S = 2; // the slot under test

using sim::AdcqModule;
using Chip = sim::Eeprom93C46;
using Op = Chip::Op;

// The library sends addresses and data least significant bit first, the chip
// takes them most significant bit first.
uint8_t reversed6(unsigned a) {
    uint8_t r = 0;
    for (int k = 0; k < 6; ++k)
        r = static_cast<uint8_t>(r | ((a >> k & 1u) << (5 - k)));
    return r;
}
uint16_t reversed16(unsigned w) {
    uint16_t r = 0;
    for (int k = 0; k < 16; ++k)
        r = static_cast<uint16_t>(r | ((w >> k & 1u) << (15 - k)));
    return r;
}

class AdcqModel : public SlotTest {
  protected:
    AdcqModule *module = nullptr;
    void SetUp() override {
        module = place_module<AdcqModule>(S);
        install_and_open();
    }
    Chip &chip() { return module->eeprom; }
    size_t status_reads() const {
        size_t n = 0;
        for (const auto &r : requests())
            n += r == rd(S, 3);
        return n;
    }
};

TEST_F(AdcqModel, LineSequencesAsTheChipDecodesThem) {
    const struct {
        const char *name;
        std::function<void()> call;
        std::vector<Chip::Command> decoded;
    } cases[] = {
        {"read address 1", [] { ADCQ_EE_Read(S, 1); }, {{Op::Read, 32, 0, true}}},
        {"read address 65 as 1", [] { ADCQ_EE_Read(S, 65); }, {{Op::Read, 32, 0, true}}},
        {"write enable", [] { ADCQ_EE_WriteEnable(S); }, {{Op::WriteEnable, 0x30, 0, true}}},
        {"erase address 5", [] { ADCQ_EE_Erease(S, 0, 5); }, {{Op::Erase, 40, 0, true}}},
        // 0x8001 reads the same in either bit order.
        {"write 0x8001 to address 2",
         [] { ADCQ_EE_Write(S, 2, 0x8001); },
         {{Op::Write, 16, 0x8001, true}}},
        {"write 0x0003 to address 63",
         [] { ADCQ_EE_Write(S, 63, 0x0003); },
         {{Op::Write, 63, 0xC000, true}}},
        {"write disable", [] { ADCQ_EE_WriteDisable(S, 0); }, {{Op::WriteDisable, 0, 0, true}}},
        {"write while disabled",
         [] { ADCQ_EE_Write(S, 2, 0x1234); },
         {{Op::Write, 16, reversed16(0x1234), false}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        chip().clear_commands();
        c.call();
        EXPECT_EQ(chip().commands(), c.decoded);
    }
    EXPECT_EQ(chip().word(16), 0x8001);
    EXPECT_EQ(chip().word(40), 0xFFFF);
    EXPECT_EQ(chip().word(63), 0xC000);
}

TEST_F(AdcqModel, RoundTrips) {
    const struct {
        uint8_t address;
        int data;
    } cases[] = {
        {0, 0x0000}, {1, 0x8001}, {7, 0x1234}, {32, 0xFFFE}, {63, 0x7FFF}, {65, 0xA55A},
    };
    ASSERT_EQ(ADCQ_EE_WriteEnable(S), 0);
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.address));
        const uint8_t chip_address = reversed6(c.address & 63u);
        EXPECT_EQ(ADCQ_EE_Write(S, c.address, c.data), 1);
        EXPECT_EQ(chip().word(chip_address), reversed16(c.data));
        EXPECT_EQ(ADCQ_EE_Read(S, c.address), c.data);
        // A conversion between two EEPROM operations leaves the chip alone.
        ADCQ_GetCurAdChannel_Hex(S);
        EXPECT_EQ(ADCQ_EE_Read(S, c.address), c.data);
        EXPECT_EQ(ADCQ_EE_Erease(S, 0, c.address), 1);
        EXPECT_EQ(ADCQ_EE_Read(S, c.address), 0xFFFF);
    }
    // Each address names its own word.
    EXPECT_EQ(ADCQ_EE_Write(S, 3, 0x0303), 1);
    EXPECT_EQ(ADCQ_EE_Write(S, 4, 0x0404), 1);
    EXPECT_EQ(ADCQ_EE_Read(S, 3), 0x0303);
    EXPECT_EQ(ADCQ_EE_Read(S, 4), 0x0404);
    EXPECT_EQ(ADCQ_EE_WriteDisable(S, 0), 0);
}

TEST_F(AdcqModel, WritesWithoutEnableAreIgnored) {
    chip().set_word(reversed6(9), reversed16(0x0909));
    // The chip never enabled, then enabled and disabled again.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // Nothing programs, so the chip is ready at once.
        EXPECT_EQ(ADCQ_EE_Write(S, 9, 0x5555), 1);
        EXPECT_EQ(ADCQ_EE_Erease(S, 0, 9), 1);
        EXPECT_EQ(ADCQ_EE_Read(S, 9), 0x0909);
        EXPECT_FALSE(chip().write_enabled());
        ADCQ_EE_WriteEnable(S);
        EXPECT_TRUE(chip().write_enabled());
        ADCQ_EE_WriteDisable(S, 0);
    }
}

TEST_F(AdcqModel, ProgrammingTime) {
    const struct {
        const char *name;
        int busy;
        int result;
        size_t samples;
    } cases[] = {
        {"ready at once", 0, 1, 1},
        {"ready on the 2550th sample", 2549, 1, 2550},
        {"ready one sample late", 2550, 0, 2550},
    };
    ASSERT_EQ(ADCQ_EE_WriteEnable(S), 0);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        chip().set_busy_samples(c.busy);
        clear_log();
        EXPECT_EQ(ADCQ_EE_Write(S, 10, 0x00AA), c.result);
        EXPECT_EQ(status_reads(), c.samples);
        EXPECT_EQ(chip().word(reversed6(10)), reversed16(0x00AA));
        // The cycle is over with its last busy sample: the chip reads again.
        chip().set_busy_samples(0);
        EXPECT_EQ(ADCQ_EE_Read(S, 10), 0x00AA);
        EXPECT_EQ(ADCQ_EE_Erease(S, 0, 10), 1);
    }
}

// A programming time longer than the library waits: the write reports the
// time-out, and the commands after it are not lost to the busy chip.
TEST_F(AdcqModel, CommandsAfterALongProgrammingTime) {
    ASSERT_EQ(ADCQ_EE_WriteEnable(S), 0);
    chip().set_busy_samples(3000);
    EXPECT_EQ(ADCQ_EE_Write(S, 7, 0x1234), 0);
    chip().clear_commands();
    EXPECT_EQ(ADCQ_EE_Read(S, 7), 0x1234);
    EXPECT_EQ(chip().commands(), (std::vector<Chip::Command>{{Op::Read, reversed6(7), 0, true}}));
    EXPECT_EQ(ADCQ_EE_Write(S, 8, 0x4321), 0);
    // The chip did take it: the word is there once the cycle is over.
    EXPECT_EQ(chip().word(reversed6(8)), reversed16(0x4321));
    chip().set_busy_samples(0);
    EXPECT_EQ(ADCQ_EE_Read(S, 8), 0x4321);
    EXPECT_EQ(ADCQ_EE_Write(S, 8, 0x5678), 1);
    EXPECT_EQ(ADCQ_EE_Read(S, 8), 0x5678);
}

// A chip that never ends its cycle: every command after the time-out fails
// and none reaches the chip.
TEST_F(AdcqModel, CommandsToAChipThatStaysBusy) {
    ASSERT_EQ(ADCQ_EE_WriteEnable(S), 0);
    module->faults.add({S, AdcqModule::kEepromProgram}, 0);
    EXPECT_EQ(ADCQ_EE_Erease(S, 0, 6), 0);
    chip().clear_commands();
    EXPECT_EQ(ADCQ_EE_Read(S, 6), 0);
    EXPECT_EQ(ADCQ_EE_Write(S, 6, 0x0001), 0);
    EXPECT_EQ(ADCQ_EE_Erease(S, 0, 6), 0);
    EXPECT_EQ(ADCQ_EE_WriteEnable(S), -1);
    EXPECT_EQ(ADCQ_EE_WriteDisable(S, 0), -1);
    EXPECT_EQ(chip().commands(), std::vector<Chip::Command>{});
}

TEST_F(AdcqModel, EepromFaults) {
    ASSERT_EQ(ADCQ_EE_WriteEnable(S), 0);
    ASSERT_EQ(ADCQ_EE_Write(S, 6, 0x0660), 1);
    // A read the chip does not answer: data out stays 1 after the command.
    module->faults.add({S, AdcqModule::kEepromRead}, 0, {0, 1});
    clear_log();
    EXPECT_EQ(ADCQ_EE_Read(S, 6), 0);
    EXPECT_EQ(status_reads(), 1u);
    EXPECT_EQ(ADCQ_EE_Read(S, 6), 0x0660);
    // A cycle that never signals ready: the word is programmed all the same,
    // and the chip, still busy, takes no further command.
    module->faults.add({S, AdcqModule::kEepromProgram}, 0);
    clear_log();
    EXPECT_EQ(ADCQ_EE_Write(S, 6, 0x0001), 0);
    EXPECT_EQ(status_reads(), 2550u);
    EXPECT_EQ(chip().word(reversed6(6)), 0x8000);
    chip().clear_commands();
    ADCQ_EE_Read(S, 6);
    EXPECT_EQ(chip().commands(), std::vector<Chip::Command>{});
}

TEST_F(AdcqModel, Conversions) {
    module->volts[9] = -2.5;
    module->volts[3] = 1.25;
    module->volts[15] = 100.0;
    const struct {
        int channel, gain, mode;
        AdcqModule::Conversion decoded;
    } cases[] = {
        {3, 0, 0, {3, 0, false, 1024}},
        {3, 1, 1, {3, 1, true, 2048}},
        {3, 3, 0, {3, 3, false, 8191}}, // 1.25 V is full scale: clamped
        // Gain code 4 goes out as the module's code 2.
        {9, 4, 1, {9, 2, true, -8192}},
        {9, 2, 0, {9, 2, false, -8192}},
        {9, 0, 0, {9, 0, false, -2048}},
        {15, 0, 0, {15, 0, false, 8191}},
        {12, 0, 0, {12, 0, false, 0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.channel << " " << c.gain << " " << c.mode);
        ASSERT_EQ(ADCQ_SetChannelGainMode(S, c.channel, c.gain, c.mode), 0);
        module->clear_conversions();
        EXPECT_EQ(ADCQ_GetCurAdChannel_Hex(S), c.decoded.reading);
        EXPECT_EQ(module->conversions(), std::vector<AdcqModule::Conversion>{c.decoded});
    }
    // Calibrated and scaled end to end: a gain of 32768 turns the 14-bit
    // reading into the 16-bit counts that the scaling takes, so 1.25 V on
    // gain code 1 comes back as 1.25.
    GainADCQH[S * 5 + 1] = 32768;
    ASSERT_EQ(ADCQ_SetChannelGainMode(S, 3, 1, 0), 0);
    EXPECT_EQ(ADCQ_GetCurAdChannel_Float_Cal(S), 1.25f);
    int block[3] = {};
    EXPECT_EQ(ADCQ_AD_POLLING_Cal(S, 3, 1, 3, block), 0);
    EXPECT_EQ(block[2], 8192);
}

TEST_F(AdcqModel, ConversionTime) {
    module->volts[0] = 5.0;
    module->polls = 20;
    clear_log();
    EXPECT_EQ(ADCQ_GetCurAdChannel_Hex(S), 4096);
    EXPECT_EQ(status_reads(), 20u);
    module->polls = 21;
    clear_log();
    EXPECT_EQ(ADCQ_GetCurAdChannel_Hex(S), 0);
    EXPECT_EQ(status_reads(), 20u);

    // The second conversion never finishes; the ones around it do.
    module->polls = 1;
    module->faults.add({S, AdcqModule::kConversion}, 0, {1, 1});
    int block[3] = {};
    clear_log();
    EXPECT_EQ(ADCQ_AD_POLLING(S, 0, 0, 3, block), 0);
    EXPECT_EQ(block[0], 4096);
    EXPECT_EQ(block[1], 0);
    EXPECT_EQ(block[2], 4096);
    EXPECT_EQ(status_reads(), 22u);
}

class AdcqImage : public AdcqModel {
  protected:
    std::string path;
    void SetUp() override {
        AdcqModel::SetUp();
        char name[] = "/tmp/adcq-image-XXXXXX";
        const int fd = mkstemp(name);
        ASSERT_GE(fd, 0);
        close(fd);
        path = name;
    }
    void TearDown() override {
        AdcqModel::TearDown();
        unlink(path.c_str());
    }
    std::vector<uint8_t> bytes() const {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
};

TEST_F(AdcqImage, WordsAreWrittenThrough) {
    // An empty file starts as an erased chip.
    chip().use_image(path);
    EXPECT_EQ(bytes(), std::vector<uint8_t>(128, 0xFF));
    ADCQ_EE_WriteEnable(S);
    ASSERT_EQ(ADCQ_EE_Write(S, 1, 0x0001), 1); // chip word 32 = 0x8000
    std::vector<uint8_t> expect(128, 0xFF);
    expect[64] = 0x00;
    expect[65] = 0x80;
    EXPECT_EQ(bytes(), expect);
    // A write the chip ignores changes nothing in the file.
    ADCQ_EE_WriteDisable(S, 0);
    ASSERT_EQ(ADCQ_EE_Write(S, 1, 0x00FF), 1);
    EXPECT_EQ(bytes(), expect);

    // While this chip holds the image no other takes it; once this one
    // keeps its words elsewhere, the next one reads what it wrote.
    Chip other;
    EXPECT_THROW(other.use_image(path), std::runtime_error);
    const std::string elsewhere = path + ".2";
    chip().use_image(elsewhere);
    other.use_image(path);
    unlink(elsewhere.c_str());
    EXPECT_EQ(other.word(32), 0x8000);
    EXPECT_EQ(other.word(0), 0xFFFF);
}

TEST_F(AdcqImage, ABadImageIsRefused) {
    {
        std::ofstream out(path, std::ios::binary);
        out << "short";
    }
    EXPECT_THROW(chip().use_image(path), std::runtime_error);
    EXPECT_THROW(chip().use_image("/nonexistent-dir/image"), std::runtime_error);
}

} // namespace
} // namespace ostrum::test
