// SPDX-License-Identifier: MIT
// The digital I/O family: whole-port writers and readers, read-back, the
// one-channel calls, ReadDI and getdi_qx, with the requests each makes.
#include "slot_fixture.h"

#include <climits>
#include <functional>

namespace ostrum::test {
namespace {

// Checks the digital calls on one slot in two setups: a digital module whose output word can be
// preset and inspected, and plain registers that can hold more than a byte each. Output bytes go
// to registers 0 upward and input bytes come from registers 1 upward, lowest byte first; read-back
// uses a request of its own, written rb in the tables. The tables compare result and exact request
// order, so an extra, missing or reordered access fails even when the value is right.
constexpr int S = 6; // the slot under test

// Places the module before the slots are opened and keeps a pointer to it, so tests can set and
// inspect its outputs without adding requests to the log.
class DigitalIo : public SlotTest {
  protected:
    sim::DigitalModule *module = nullptr;
    void SetUp() override {
        module = place(S, sim::slotid::kDio16);
        install_and_open();
    }
};

TEST_F(DigitalIo, WholePortWriters) {
    const struct {
        const char *name;
        std::function<int()> call;
        Log sent;
        uint32_t outputs;
    } cases[] = {
        {"DO_8", [] { return DO_8(S, 0xAB); }, {wr(S, 0, 0xAB)}, 0xAB},
        {"DIO_DO_8", [] { return DIO_DO_8(S, 0x01); }, {wr(S, 0, 0x01)}, 0x01},
        {"DO_16", [] { return DO_16(S, 0x1234); }, {wr(S, 0, 0x34), wr(S, 1, 0x12)}, 0x1234},
        // Bits above the port's width are ignored.
        {"DO_16 wide value",
         [] { return DO_16(S, static_cast<int>(0xFFFF1234)); },
         {wr(S, 0, 0x34), wr(S, 1, 0x12)},
         0x1234},
        {"DIO_DO_16",
         [] { return DIO_DO_16(S, 0xBEEF); },
         {wr(S, 0, 0xEF), wr(S, 1, 0xBE)},
         0xBEEF},
        {"DO_32",
         [] { return DO_32(S, 0x12345678); },
         {wr(S, 0, 0x78), wr(S, 1, 0x56), wr(S, 2, 0x34), wr(S, 3, 0x12)},
         0x12345678},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The whole output word is compared below, so bits left by the previous row must not
        // remain in registers this call does not write.
        module->outputs = 0;
        clear_log();
        EXPECT_EQ(c.call(), 0);
        EXPECT_EQ(requests(), c.sent);
        EXPECT_EQ(module->outputs, c.outputs);
    }
}

TEST_F(DigitalIo, ReadBack) {
    // Four different bytes, so both width and order show: 8 bits give 0x81, 16 bits give 0x5A81.
    module->outputs = 0xC3A55A81;
    const Log rb1{rb(S, 0)}, rb2{rb(S, 0), rb(S, 1)}, rb4{rb(S, 0), rb(S, 1), rb(S, 2), rb(S, 3)};
    expect_reads({
        {"DO_8_RB", [] { return int(DO_8_RB(S)); }, rb1, 0x81},
        {"DIO_DO_8_RB", [] { return int(DIO_DO_8_RB(S)); }, rb1, 0x81},
        {"DO_16_RB", [] { return DO_16_RB(S); }, rb2, 0x5A81},
        {"DIO_DO_16_RB", [] { return DIO_DO_16_RB(S); }, rb2, 0x5A81},
        {"DO_32_RB", [] { return DO_32_RB(S); }, rb4, 0xC3A55A81},
    });
}

// A one-channel write reads the port back, changes one bit and writes every byte again. Channel 3
// off turns 0x00FF into 0x00F7, and the high byte is rewritten although it did not change. Any
// state other than 0 means on: 5 on channel 12 sets just that bit, 0x0001 becoming 0x1001. A
// channel outside the width must be caught before the shift, because shifting a 32-bit value by 32
// or by a negative count is undefined.
TEST_F(DigitalIo, OneChannelWriters) {
    const struct {
        const char *name;
        std::function<int()> call;
        uint32_t before;
        Log sent;
        uint32_t after;
    } cases[] = {
        {"DO_16_BW 3 off",
         [] { return DO_16_BW(S, 3, 0); },
         0x00FF,
         {rb(S, 0), rb(S, 1), wr(S, 0, 0xF7), wr(S, 1, 0x00)},
         0x00F7},
        {"DIO_DO_16_BW 12 on",
         [] { return DIO_DO_16_BW(S, 12, 5); },
         0x0001,
         {rb(S, 0), rb(S, 1), wr(S, 0, 0x01), wr(S, 1, 0x10)},
         0x1001},
        {"DO_8_BW 0 on", [] { return DO_8_BW(S, 0, 1); }, 0x80, {rb(S, 0), wr(S, 0, 0x81)}, 0x81},
        {"DIO_DO_8_BW 7 off",
         [] { return DIO_DO_8_BW(S, 7, 0); },
         0x81,
         {rb(S, 0), wr(S, 0, 0x01)},
         0x01},
        // A channel past the width: read back and rewritten unchanged.
        {"DO_8_BW 9", [] { return DO_8_BW(S, 9, 1); }, 0x5A, {rb(S, 0), wr(S, 0, 0x5A)}, 0x5A},
        {"DO_8_BW -1", [] { return DO_8_BW(S, -1, 1); }, 0x5A, {rb(S, 0), wr(S, 0, 0x5A)}, 0x5A},
        {"DO_16_BW 16",
         [] { return DO_16_BW(S, 16, 0); },
         0xFFFF,
         {rb(S, 0), rb(S, 1), wr(S, 0, 0xFF), wr(S, 1, 0xFF)},
         0xFFFF},
        {"DO_32_BW 31 on",
         [] { return DO_32_BW(S, 31, 1); },
         0x00000001,
         {rb(S, 0), rb(S, 1), rb(S, 2), rb(S, 3), wr(S, 0, 0x01), wr(S, 1, 0), wr(S, 2, 0),
          wr(S, 3, 0x80)},
         0x80000001},
        {"DO_32_BW INT_MIN",
         [] { return DO_32_BW(S, INT_MIN, 0); },
         0xFFFFFFFF,
         {rb(S, 0), rb(S, 1), rb(S, 2), rb(S, 3), wr(S, 0, 0xFF), wr(S, 1, 0xFF), wr(S, 2, 0xFF),
          wr(S, 3, 0xFF)},
         0xFFFFFFFF},
        {"DO_32_BW 32",
         [] { return DO_32_BW(S, 32, 1); },
         0x1,
         {rb(S, 0), rb(S, 1), rb(S, 2), rb(S, 3), wr(S, 0, 0x01), wr(S, 1, 0), wr(S, 2, 0),
          wr(S, 3, 0)},
         0x1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Preset directly in the model, so the log holds only the read-back and the write of the
        // call under test.
        module->outputs = c.before;
        clear_log();
        EXPECT_EQ(c.call(), 0);
        EXPECT_EQ(requests(), c.sent);
        EXPECT_EQ(module->outputs, c.after);
    }
    // Only the final write's result counts: a failed read-back is not
    // reported, a failed last write is.
    driver().fail_request(S, 34);
    EXPECT_EQ(DO_16_BW(S, 1, 1), 0);
    // Refuses a single write to register 1, the last one a 16-bit write makes, so its failure is
    // what the call returns.
    driver().fail_request(S, 3, 1, 1);
    EXPECT_EQ(DO_16_BW(S, 1, 1), -1);
}

// Readers on a plain register file, whose registers hold whole words.
class Inputs : public SlotTest {
  protected:
    void SetUp() override { install_and_open(); }
    // Loads the words into registers 1 upward, leaving register 0 alone. Registers beyond the list
    // keep their earlier values.
    void inputs(std::initializer_list<uint32_t> words) {
        int r = 1;
        for (uint32_t w : words)
            driver().set_reg(S, r++, w);
    }
};

TEST_F(Inputs, WholePortAndOneChannelReaders) {
    const Log r1{rd(S, 1)}, r2{rd(S, 1), rd(S, 2)}, r4{rd(S, 1), rd(S, 2), rd(S, 3), rd(S, 4)};
    // Words with bits above the low byte show where masking happens. DI_32 builds 0x0800F0A5 from
    // 0xA5, 0xF0, 0x00 and 0x08; the third word, 0x100, adds nothing because its low byte is 0.
    // The 0x08 in the top byte is channel 27, which is why 27 reads 1 and 28 reads 0. DI_8_BW
    // tests the unmasked word, so channel 8 of 0x1A5 reads 1.
    inputs({0x1A5, 0x3F0, 0x100, 0x08});
    expect_reads({
        // DI_8 passes word 1 whole, DIO_DI_8 its low byte.
        {"DI_8", [] { return DI_8(S); }, r1, 0x1A5},
        {"DIO_DI_8", [] { return DIO_DI_8(S); }, r1, 0xA5},
        {"DI_16", [] { return DI_16(S); }, r2, 0xF0A5},
        {"DIO_DI_16", [] { return DIO_DI_16(S); }, r2, 0xF0A5},
        {"DI_32", [] { return DI_32(S); }, r4, 0x800F0A5},
        {"DI_8_BW 8 in the whole word", [] { return DI_8_BW(S, 8); }, r1, 1},
        {"DI_8_BW 1", [] { return DI_8_BW(S, 1); }, r1, 0},
        {"DI_8_BW 32", [] { return DI_8_BW(S, 32); }, r1, 0},
        {"DI_8_BW -1", [] { return DI_8_BW(S, -1); }, r1, 0},
        {"DI_16_BW 15", [] { return DI_16_BW(S, 15); }, r2, 1},
        {"DI_16_BW 16", [] { return DI_16_BW(S, 16); }, r2, 0},
        {"DI_32_BW 27", [] { return DI_32_BW(S, 27); }, r4, 1},
        {"DI_32_BW 28", [] { return DI_32_BW(S, 28); }, r4, 0},
        {"DI_32_BW INT_MAX", [] { return DI_32_BW(S, INT_MAX); }, r4, 0},
    });
}

TEST_F(Inputs, SixteenInputsLowRegisterLow) {
    inputs({0x0F, 0xA0});
    EXPECT_EQ(DI_16(S), 0xA00F);
    // Bit 7 of the fourth register is channel 31, the sign bit of the returned int. The
    // one-channel reader must still give 1 and not -1, and the whole port is compared as unsigned.
    inputs({0, 0, 0, 0x80});
    EXPECT_EQ(DI_32_BW(S, 31), 1);
    EXPECT_EQ(static_cast<uint32_t>(DI_32(S)), 0x80000000u);
}

// ReadDI first reads the module ID from register 0, then as many input registers as that ID calls
// for, with 32 inputs when the ID has no input rule. Inverted modules are complemented within
// their width: 0x00FF on 16 inputs gives 0xFF00, and 0x1A5 on 8 inputs gives 0x5A, the ninth bit
// being dropped. The same word on a plain 8-input module keeps that bit.
TEST_F(Inputs, ReadDIFollowsTheInputRule) {
    namespace id = sim::slotid;
    const Log r1{rd(S, 0), rd(S, 1)}, r2{rd(S, 0), rd(S, 1), rd(S, 2)},
        r4{rd(S, 0), rd(S, 1), rd(S, 2), rd(S, 3), rd(S, 4)};
    const struct {
        const char *name;
        uint32_t module_id;
        std::initializer_list<uint32_t> words;
        Log sent;
        uint32_t value;
    } cases[] = {
        {"16 inverted", id::kDi16Inverted, {0xFF, 0x00}, r2, 0xFF00},
        {"16", id::kDi16, {0xFF, 0x12}, r2, 0x12FF},
        // 8 inputs as DI_8 returns them: the whole word.
        {"8", id::kDi8, {0x1A5}, r1, 0x1A5},
        {"8 inverted", id::kDi8Inverted, {0x1A5}, r1, 0x5A},
        {"32", id::kDi32, {1, 2, 3, 4}, r4, 0x04030201},
        {"32 inverted", id::kDi32Inverted, {1, 2, 3, 4}, r4, 0xFBFCFDFE},
        {"empty entry: 32, as read", 0, {1, 2, 3, 4}, r4, 0x04030201},
        {"no input rule: 32, as read", id::kDo16, {1, 2, 3, 4}, r4, 0x04030201},
        {"past the table", 200, {1, 2, 3, 4}, r4, 0x04030201},
        {"only the low byte is the ID", 0x100 + id::kDi16Inverted, {0xFF, 0}, r2, 0xFF00},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The ID changes while the slot stays open, so a ReadDI that remembered an earlier ID
        // would apply the wrong rule.
        driver().set_reg(S, 0, c.module_id);
        // Rows may give fewer than four words; zeroing first keeps the previous row's words out of
        // the registers they leave unset.
        inputs({0, 0, 0, 0});
        inputs(c.words);
        clear_log();
        EXPECT_EQ(static_cast<uint32_t>(ReadDI(S)), c.value);
        EXPECT_EQ(requests(), c.sent);
    }
}

// Unlike the readers above, getdi_qx starts at register 0. Types up to 15 return the low byte of
// that register, 0x34 from 0x134. Type 16 adds the low byte of register 1 as the high byte, 0x12
// from 0x212, giving 0x1234. Above 16 it prints a message, makes no request and returns 0.
// UINT_MAX needs an unsigned comparison, as it would pass for -1 otherwise.
TEST_F(Inputs, BoardInputs) {
    driver().set_reg(1, 0, 0x134);
    driver().set_reg(1, 1, 0x212);
    const struct {
        unsigned type;
        Log sent;
        int value;
        const char *printed;
    } cases[] = {
        {8, {rd(1, 0)}, 0x34, ""},      {0, {rd(1, 0)}, 0x34, ""},
        {15, {rd(1, 0)}, 0x34, ""},     {16, {rd(1, 0), rd(1, 1)}, 0x1234, ""},
        {17, {}, 0, "Out of range.\n"}, {UINT_MAX, {}, 0, "Out of range.\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type);
        clear_log();
        // Output is captured for the silent rows too, which proves they print nothing. GoogleTest
        // allows one capture at a time, so each row has to collect its own before the next begins.
        testing::internal::CaptureStdout();
        EXPECT_EQ(getdi_qx(1, c.type), c.value);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.printed);
        EXPECT_EQ(requests(), c.sent);
    }
}

// No slot number outside 0 to 8 reaches a table or the driver.
TEST_F(Inputs, OutOfRangeSlots) {
    const std::function<int(int)> writers[] = {
        [](int s) { return DO_8(s, 1); },
        [](int s) { return DIO_DO_8(s, 1); },
        [](int s) { return DO_16(s, 1); },
        [](int s) { return DIO_DO_16(s, 1); },
        [](int s) { return DO_32(s, 1); },
        [](int s) { return DO_8_BW(s, 1, 1); },
        [](int s) { return DIO_DO_8_BW(s, 1, 1); },
        [](int s) { return DO_16_BW(s, 1, 1); },
        [](int s) { return DIO_DO_16_BW(s, 1, 1); },
        [](int s) { return DO_32_BW(s, 1, 1); },
    };
    // getdi_qx is given type 16, which it accepts, so its 0 here comes from the slot number and
    // not from the type.
    const std::function<int(int)> readers[] = {
        [](int s) { return int(DO_8_RB(s)); }, [](int s) { return int(DIO_DO_8_RB(s)); },
        [](int s) { return DO_16_RB(s); },     [](int s) { return DIO_DO_16_RB(s); },
        [](int s) { return DO_32_RB(s); },     [](int s) { return DI_8(s); },
        [](int s) { return DIO_DI_8(s); },     [](int s) { return DI_16(s); },
        [](int s) { return DIO_DI_16(s); },    [](int s) { return DI_32(s); },
        [](int s) { return DI_8_BW(s, 0); },   [](int s) { return DI_16_BW(s, 0); },
        [](int s) { return DI_32_BW(s, 0); },  [](int s) { return ReadDI(s); },
        [](int s) { return getdi_qx(s, 16); },
    };
    // The two values next to the valid range and the two extremes of int, where arithmetic done on
    // the number before checking it could overflow.
    for (int s : {-1, 9, INT_MIN, INT_MAX}) {
        SCOPED_TRACE(s);
        for (const auto &w : writers)
            EXPECT_EQ(w(s), -1);
        for (const auto &r : readers)
            EXPECT_EQ(r(s), 0);
    }
    // A reader's 0 could also come from a register that holds 0. The empty log is what shows that
    // the calls were refused before reaching the driver.
    EXPECT_EQ(requests(), Log{});
}

} // namespace
} // namespace ostrum::test
