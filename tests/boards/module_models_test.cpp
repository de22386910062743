// SPDX-License-Identifier: MIT
// The emulated UNIO and zlink modules as the slot library sees them.
#include "slot/unio_module.h"
#include "slot/zlink_module.h"
#include "slot_fixture.h"

#include <ostrum/unio.h>

namespace ostrum::test {
namespace {

constexpr int S = 5;

// The emulated module: input channels read the scenario's levels, output
// channels what was written to them.
TEST_F(SlotTest, UnioModuleModel) {
    auto *unio = place_module<sim::UnioModule>(S, 0x1234);
    install_and_open();
    EXPECT_EQ(inb(S, 0), sim::slotid::kUnio);
    const struct {
        unsigned short config, outputs;
        int inputs;
    } cases[] = {
        {0x0000, 0xFFFF, 0x1234},
        {0xFFFF, 0xA5C3, 0xA5C3},
        {0x00FF, 0xFFAB, 0x12AB},
        {0xFF00, 0x5600, 0x5634},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.config);
        UDIO_WriteConfig_16(S, c.config);
        EXPECT_EQ(unio->direction, c.config);
        EXPECT_EQ(inb(S, 5), c.config & 0xFF);
        EXPECT_EQ(inb(S, 6), c.config >> 8);
        EXPECT_EQ(UDIO_DO16(S, c.outputs), 0);
        EXPECT_EQ(DO_16_RB(S), c.outputs);
        EXPECT_EQ(UDIO_DI16(S), c.inputs);
    }
    // Registers outside its map are refused.
    EXPECT_EQ(outb(S, 2, 1), -1);
    EXPECT_EQ(outb(S, 7, 1), -1);
    EXPECT_EQ(DO_32(S, 0), -1);
}

// The bus registers of both ports, outputs wired to inputs, one byte each.
TEST_F(SlotTest, ZlinkModuleModel) {
    place_module<sim::ZlinkModule>(S);
    install_and_open();
    EXPECT_EQ(inb(S, 0), sim::slotid::kZlink);
    for (int reg : {0x20, 0x21, 0x32, 0x33, 0x4F}) {
        SCOPED_TRACE(reg);
        EXPECT_EQ(outb(S, reg, 0x100 + reg), 0);
        EXPECT_EQ(inb(S, reg), reg);
    }
    // Outside the bus registers: refused.
    for (int reg : {0x1F, 0x50, 0x81}) {
        SCOPED_TRACE(reg);
        EXPECT_EQ(outb(S, reg, 1), -1);
        EXPECT_EQ(inb(S, reg), 0);
    }
}

} // namespace
} // namespace ostrum::test
