// SPDX-License-Identifier: MIT
// The emulated ENCX module through raw register access: read selection and
// latch, the active-low clear, counters moved by a rate on the step clock or
// by a list of values, 16-bit wrap and the index inputs.
#include "slot_fixture.h"

#include "slot/encx_module.h"

namespace ostrum::test {
namespace {

constexpr int S = 2;
constexpr uint8_t kLow = 0x04, kHigh = 0x05, kRest = 0x07, kClear = 0x03; // counting, mode 0

class EncxModel : public SlotTest {
  protected:
    sim::EncxModule *encx = nullptr;
    void SetUp() override {
        encx = place_stepped<sim::EncxModule>(S);
        install_and_open();
    }
    // One 16-bit read of counter c (0 X, 1 Y, 2 Z) as the module expects it.
    uint16_t read16(int c) {
        outb(S, c, kLow);
        const int lo = inb(S, c + 1);
        outb(S, c, kHigh);
        const int hi = inb(S, c + 1);
        outb(S, c, kRest);
        return static_cast<uint16_t>(lo + 256 * hi);
    }
    void ticks(int n) { ctl.clock.advance_us(uint64_t(n) * 10000); }
};

TEST_F(EncxModel, IdIndexInputsAndReadSelection) {
    EXPECT_EQ(inb(S, 0), 13);
    encx->set_index(0xFD); // bits 3-7 read as the scenario says; the library masks them
    EXPECT_EQ(inb(S, 4), 0xFD);

    encx->set_values(0, {0x12FF});
    EXPECT_EQ(inb(S, 1), 0xFF) << "nothing selected at rest";
    EXPECT_EQ(outb(S, 0, kLow), 0);
    EXPECT_EQ(inb(S, 1), 0xFF);
    outb(S, 0, kHigh);
    EXPECT_EQ(inb(S, 1), 0x12);
    outb(S, 0, kRest);
    EXPECT_EQ(inb(S, 1), 0xFF);
    EXPECT_EQ(encx->control(0), kRest);
    EXPECT_EQ(encx->latches(0), 1u);
    // The other counters are untouched.
    EXPECT_EQ(read16(1), 0);
    EXPECT_EQ(read16(2), 0);
}

TEST_F(EncxModel, ValuesStepThroughLatchesAndStayAtTheLast) {
    encx->set_values(2, {65530, 4, 40100});
    EXPECT_EQ(read16(2), 65530);
    EXPECT_EQ(read16(2), 4);
    EXPECT_EQ(read16(2), 40100);
    EXPECT_EQ(read16(2), 40100);
    EXPECT_EQ(encx->latches(2), 4u);
}

TEST_F(EncxModel, RatesMoveOnTheClockAndWrapAtSixteenBits) {
    encx->set_rate(0, 100000); // 1000 counts per 10 ms tick
    encx->set_rate(1, -1000);  // 10 counts down per tick
    ticks(70);
    EXPECT_EQ(encx->count(0), 70000 % 65536);
    EXPECT_EQ(encx->count(1), 65536 - 700);
    // A slow rate is not lost to frequent reads; each read moves the step
    // clock on by 100 us after its latch.
    encx->set_rate(2, 5000); // half a count per read
    uint16_t z = 0;
    for (int i = 0; i < 10; ++i)
        z = read16(2);
    EXPECT_EQ(z, 4); // the 10th latch, 900 us after the rate began
    EXPECT_EQ(encx->count(2), 5);
}

TEST_F(EncxModel, LatchedBytesBelongToOneValue) {
    encx->set_rate(0, 25600); // 256 counts per tick
    ticks(1);
    outb(S, 0, kLow); // latches 256
    ticks(3);
    const int lo = inb(S, 1);
    outb(S, 0, kHigh);
    const int hi = inb(S, 1);
    outb(S, 0, kRest);
    EXPECT_EQ(lo + 256 * hi, 256);
    EXPECT_GT(encx->count(0), 256);
}

TEST_F(EncxModel, ActiveLowClearHoldsTheCounterAtZero) {
    encx->set_rate(1, 1000);
    ticks(5);
    EXPECT_EQ(encx->count(1), 50);
    outb(S, 1, kClear);
    ticks(5);
    EXPECT_EQ(encx->count(1), 0) << "held while the clear bit is 0";
    outb(S, 1, kRest);
    ticks(2);
    EXPECT_EQ(encx->count(1), 20) << "counts again from the release";
    // The counting mode bits are kept as written; bit 2 of 0xAB clears.
    outb(S, 1, 0xAB);
    EXPECT_EQ(encx->control(1), 0xAB);
    EXPECT_EQ(encx->count(1), 0);
}

} // namespace
} // namespace ostrum::test
