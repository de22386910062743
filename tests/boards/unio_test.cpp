// SPDX-License-Identifier: MIT
// The UNIO library: the three-step configuration, the stored direction words
// and the module's 16-channel I/O.
#include "slot_fixture.h"

#include <ostrum/unio.h>

#include <climits>

namespace ostrum::test {
namespace {

constexpr int S = 5; // the slot under test

class Unio : public SlotTest {
  protected:
    void SetUp() override { install_and_open(); }
};

TEST_F(Unio, ConfigurationSequence) {
    const struct {
        unsigned short config;
        Log sent;
    } cases[] = {
        {0x00FF,
         {wr(S, 0, 0x00), wr(S, 1, 0xFF), wr(S, 5, 0xFF), wr(S, 6, 0x00), wr(S, 0, 0x00),
          wr(S, 1, 0xFF)}},
        {0xFFFF,
         {wr(S, 0, 0x00), wr(S, 1, 0x00), wr(S, 5, 0xFF), wr(S, 6, 0xFF), wr(S, 0, 0x00),
          wr(S, 1, 0x00)}},
        {0x0000,
         {wr(S, 0, 0xFF), wr(S, 1, 0xFF), wr(S, 5, 0x00), wr(S, 6, 0x00), wr(S, 0, 0xFF),
          wr(S, 1, 0xFF)}},
        {0xA50F,
         {wr(S, 0, 0xF0), wr(S, 1, 0x5A), wr(S, 5, 0x0F), wr(S, 6, 0xA5), wr(S, 0, 0xF0),
          wr(S, 1, 0x5A)}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.config);
        clear_log();
        EXPECT_EQ(UDIO_WriteConfig_16(S, c.config), 0);
        EXPECT_EQ(requests(), c.sent);
        clear_log();
        EXPECT_EQ(UDIO_ReadConfig_16(S), c.config);
        EXPECT_EQ(requests(), Log{});
    }
}

TEST_F(Unio, DirectionWordsPerSlot) {
    // Never configured: all outputs.
    for (int s = 0; s <= 8; ++s)
        EXPECT_EQ(UDIO_ReadConfig_16(s), 0xFFFF) << s;
    UDIO_WriteConfig_16(2, 0x00FF);
    UDIO_WriteConfig_16(8, 0x1234);
    EXPECT_EQ(UDIO_ReadConfig_16(2), 0x00FF);
    EXPECT_EQ(UDIO_ReadConfig_16(8), 0x1234);
    EXPECT_EQ(UDIO_ReadConfig_16(3), 0xFFFF);
    // Reading the inputs leaves the direction word alone.
    driver().set_reg(2, 1, 0x5A);
    EXPECT_EQ(UDIO_DI16(2), 0x5A);
    EXPECT_EQ(UDIO_ReadConfig_16(2), 0x00FF);
}

TEST_F(Unio, SlotsOutsideTheTableAreRefused) {
    clear_log();
    for (int s : {9, -1, INT_MIN, INT_MAX}) {
        SCOPED_TRACE(s);
        EXPECT_EQ(UDIO_ReadConfig_16(s), 0xFFFF);
        EXPECT_EQ(UDIO_WriteConfig_16(s, 0x00FF), 0xFFFF);
        EXPECT_EQ(UDIO_DO16(s, 0x1234), 0xFFFF);
        EXPECT_EQ(UDIO_DI16(s), 0xFFFF);
    }
    EXPECT_EQ(requests(), Log{});
}

TEST_F(Unio, ConfigurationReportsNoFailure) {
    driver().fail_request(S, 3);
    EXPECT_EQ(UDIO_WriteConfig_16(S, 0x0F0F), 0);
    EXPECT_EQ(UDIO_ReadConfig_16(S), 0x0F0F);
}

TEST_F(Unio, OutputsAndInputs) {
    clear_log();
    EXPECT_EQ(UDIO_DO16(S, 0x1234), 0);
    EXPECT_EQ(requests(), (Log{wr(S, 0, 0x34), wr(S, 1, 0x12)}));
    driver().fail_request(S, 3, 1, 1);
    EXPECT_EQ(UDIO_DO16(S, 0x1234), -1);

    driver().set_reg(S, 1, 0x1A5);
    driver().set_reg(S, 2, 0x3F0);
    expect_reads({{"DI16", [] { return UDIO_DI16(S); }, {rd(S, 1), rd(S, 2)}, 0xF0A5}});
}

} // namespace
} // namespace ostrum::test
