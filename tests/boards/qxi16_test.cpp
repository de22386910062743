// SPDX-License-Identifier: MIT
// The QXI16 library: the two 16-input board IDs and the complemented inputs.
#include "board_fixture.h"

#include <ostrum/qxi16.h>

#include <climits>

namespace ostrum::test {
namespace {

TEST(Qxi16Version, Is256) { EXPECT_EQ(QXI16_GetLibVersion(), 0x100); }

TEST_F(BoardTest, Qxi16InitAcceptsBothSixteenInputBoards) {
    // 0x16 is no board of the identification table.
    expect_init(QXI16_Init,
                {{6, true}, {16, true}, {0x106, true}, {0x16, false}, {7, false}, {0, false}});
}

TEST_F(SlotTest, Qxi16InputsReadComplemented) {
    install_and_open();
    const Log both{rd(1, 0), rd(1, 1)};
    const struct {
        uint32_t reg0, reg1;
        uint32_t all;
    } cases[] = {
        {0x0F, 0x00, 0xFFF0},
        {0xFF, 0xFF, 0x0000},
        {0x00, 0x00, 0xFFFF},
        // Only the low byte of each register counts.
        {0x134, 0x212, 0xEDCB},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.all);
        driver().set_reg(1, 0, c.reg0);
        driver().set_reg(1, 1, c.reg1);
        expect_reads({
            {"all", [] { return QXI16_Read_All_DI(); }, both, c.all},
            {"channel 0", [] { return QXI16_Read_One_DI(0); }, both, c.all & 1},
            {"channel 15", [] { return QXI16_Read_One_DI(15); }, both, c.all >> 15},
            {"channel 16", [] { return QXI16_Read_One_DI(16); }, both, 0},
            {"channel -1", [] { return QXI16_Read_One_DI(-1); }, both, 0},
            {"channel INT_MIN", [] { return QXI16_Read_One_DI(INT_MIN); }, both, 0},
        });
    }
}

TEST_F(SlotTest, Qxi16BoardModel) {
    place_board(sim::slotid::kBoardQxi16b, 0x00F0);
    install_and_open();
    EXPECT_EQ(QXI16_Init(), 0);
    EXPECT_EQ(QXI16_Read_All_DI(), 0xFF0F);
    EXPECT_EQ(QXI16_Read_One_DI(4), 0);
    EXPECT_EQ(QXI16_Read_One_DI(3), 1);
}

} // namespace
} // namespace ostrum::test
