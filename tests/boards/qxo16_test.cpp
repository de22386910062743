// SPDX-License-Identifier: MIT
// The QXO16 library: identification, the output shadow with its trace lines,
// whole-port writes and the read-back that replaces the shadow.
#include "board_fixture.h"

#include <ostrum/qxo16.h>

#include <climits>
#include <string>

namespace ostrum::test {
namespace {

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

class Qxo16 : public SlotTest {
  protected:
    sim::DigitalModule *board = nullptr;
    void SetUp() override {
        board = place_board(sim::slotid::kBoardQxo16);
        install_and_open();
    }
};

TEST(Qxo16Version, Is256) { EXPECT_EQ(QXO16_GetLibVersion(), 0x100); }

TEST_F(BoardTest, Qxo16InitChecksTheBoard) {
    // Only the low byte of register 0x81 is the identification byte.
    expect_init(QXO16_Init, {{7, true}, {0x107, true}, {6, false}, {16, false}, {0, false}});
}

TEST_F(Qxo16, OneChannelWritesKeepTheShadow) {
    ASSERT_EQ(QXO16_Init(), 0);
    const struct {
        int channel, on;
        const char *printed;
        uint32_t outputs;
    } steps[] = {
        {3, 1, "iChannelTemp 8 \nWrite_one_DO iMem_DO after 8 \n", 0x0008},
        {5, 1, "iChannelTemp 32 \nWrite_one_DO iMem_DO after 40 \n", 0x0028},
        // Switching off prints the complemented mask.
        {3, 0, "iChannelTemp -9 \nWrite_one_DO iMem_DO after 32 \n", 0x0020},
        {15, 7, "iChannelTemp 32768 \nWrite_one_DO iMem_DO after 32800 \n", 0x8020},
        {5, 0, "iChannelTemp -33 \nWrite_one_DO iMem_DO after 32768 \n", 0x8000},
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(s.printed);
        clear_log();
        CaptureStdout();
        EXPECT_EQ(QXO16_Write_One_DO(s.channel, s.on), 0);
        EXPECT_EQ(GetCapturedStdout(), s.printed);
        EXPECT_EQ(requests(), (Log{wr(1, 0, s.outputs & 0xFF), wr(1, 1, s.outputs >> 8)}));
        EXPECT_EQ(board->outputs, s.outputs);
        EXPECT_EQ(QXO16_Read_All_DO(), static_cast<int>(s.outputs));
    }
    // The shadow is reported without a request.
    clear_log();
    EXPECT_EQ(QXO16_Read_All_DO(), 0x8000);
    EXPECT_EQ(requests(), Log{});
}

TEST_F(Qxo16, ChannelOutsideTheBoardIsRefused) {
    CaptureStdout();
    QXO16_Write_One_DO(4, 1);
    GetCapturedStdout();
    for (int channel : {16, 31, 32, -1, INT_MIN, INT_MAX}) {
        SCOPED_TRACE(channel);
        clear_log();
        CaptureStdout();
        EXPECT_EQ(QXO16_Write_One_DO(channel, 1), -1);
        EXPECT_EQ(GetCapturedStdout(), "");
        EXPECT_EQ(requests(), Log{});
        EXPECT_EQ(QXO16_Read_All_DO(), 0x0010);
    }
}

TEST_F(Qxo16, WriteAllLeavesTheShadow) {
    CaptureStdout();
    EXPECT_EQ(QXO16_Write_One_DO(3, 1), 0);
    GetCapturedStdout();
    clear_log();
    EXPECT_EQ(QXO16_Write_All_DO(0xFFFF), 0);
    EXPECT_EQ(requests(), (Log{wr(1, 0, 0xFF), wr(1, 1, 0xFF)}));
    EXPECT_EQ(QXO16_Read_All_DO(), 0x0008);
    // The next one-channel write starts from the shadow, not from what was written.
    CaptureStdout();
    EXPECT_EQ(QXO16_Write_One_DO(0, 1), 0);
    EXPECT_EQ(GetCapturedStdout(), "iChannelTemp 1 \nWrite_one_DO iMem_DO after 9 \n");
    EXPECT_EQ(board->outputs, 0x0009u);
    // Bits above the 16 outputs are not written.
    clear_log();
    EXPECT_EQ(QXO16_Write_All_DO(0x12345), 0);
    EXPECT_EQ(requests(), (Log{wr(1, 0, 0x45), wr(1, 1, 0x23)}));
    EXPECT_EQ(QXO16_Read_All_DO(), 0x0009);
}

TEST_F(Qxo16, InitWritesTheShadowLowByte) {
    board->outputs = 0x1281;
    QXO16_Read_One_DO(0); // the read-back becomes the shadow
    clear_log();
    EXPECT_EQ(QXO16_Init(), 0);
    EXPECT_EQ(requests(), (Log{rd(1, 0x81), wr(1, 0, 0x81)}));
}

TEST_F(Qxo16, ReadBackReplacesTheShadow) {
    board->outputs = 0x8001; // set behind the library's back
    const struct { int channel, bit; } cases[] = {{0, 1}, {15, 1}, {1, 0}, {16, 0}, {-1, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.channel);
        clear_log();
        EXPECT_EQ(QXO16_Read_One_DO(c.channel), c.bit);
        EXPECT_EQ(requests(), (Log{rb(1, 0), rb(1, 1)}));
        EXPECT_EQ(QXO16_Read_All_DO(), 0x8001);
    }
    CaptureStdout();
    QXO16_Write_One_DO(4, 1);
    EXPECT_EQ(GetCapturedStdout(), "iChannelTemp 16 \nWrite_one_DO iMem_DO after 32785 \n");
}

TEST_F(Qxo16, WritesReportTheLastRequest) {
    driver().fail_request(1, 3, 1, 0);
    EXPECT_EQ(QXO16_Write_All_DO(0x0101), 0);
    driver().fail_request(1, 3, 1, 1);
    EXPECT_EQ(QXO16_Write_All_DO(0x0101), -1);
    driver().fail_request(1, 3, 1, 1);
    CaptureStdout();
    EXPECT_EQ(QXO16_Write_One_DO(2, 1), -1);
    GetCapturedStdout();
}

} // namespace
} // namespace ostrum::test
