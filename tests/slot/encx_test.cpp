// SPDX-License-Identifier: MIT
// The ENCX driver: registration, modes, the read sequence, clears, index
// inputs and the 32-bit extension, with the requests each makes.
#include "scripted_module.h"

#include <ostrum/encx.h>

namespace ostrum::test {
namespace {

constexpr uint8_t S = 2;

class Encx : public ScriptedSlotTest {
  protected:
    ScriptedModule *m = nullptr;
    void SetUp() override {
        m = place_scripted(S);
        m->set(0, ENCX_MODULE_ID);
        install_and_open();
    }
    // The X, Y and Z counts that the next three reads present, low byte
    // then high byte of each.
    void counts(uint16_t x, uint16_t y, uint16_t z) {
        const uint16_t c[3] = {x, y, z};
        for (uint32_t k = 0; k < 3; ++k)
            m->answer(k + 1, {c[k] & 0xFFu, uint32_t{c[k]} >> 8});
    }
    const SlotCardRecord &record() const { return card[S]; }
};

// The five requests of one 16-bit read of counter c with shadow s.
Log read_sequence(int c, uint32_t s) {
    return {wr(S, c, s & 0xFC), rd(S, c + 1), wr(S, c, (s & 0xFC) | 1), rd(S, c + 1),
            wr(S, c, s | 3)};
}

TEST_F(Encx, Registration) {
    EXPECT_EQ(ENCX_REGISTRATION(S, 77), 1);
    EXPECT_EQ(record().user_value, 77);
    EXPECT_EQ(requests(), (Log{rd(S, 0)}));

    // An STPX (or anything but 13) is not an ENCX: nothing changes.
    m->set(0, 14);
    EXPECT_EQ(ENCX_REGISTRATION(S, 5), 0);
    EXPECT_EQ(record().user_value, 77);
    // The whole word counts, not its low byte.
    m->set(0, 0x100 | ENCX_MODULE_ID);
    EXPECT_EQ(ENCX_REGISTRATION(S, 5), 0);
    // A failed read is no ENCX either.
    m->set(0, ENCX_MODULE_ID);
    driver().fail_request(S, 2, 1);
    EXPECT_EQ(ENCX_REGISTRATION(S, 5), 0);
    EXPECT_EQ(record().user_value, 77);
}

TEST_F(Encx, InitClearsThenReleasesEachCounter) {
    EXPECT_EQ(ENCX_INIT_CARD(S, 0xA9, 0, 0), 0);
    EXPECT_EQ(requests(), (Log{wr(S, 0, 0xAB), wr(S, 1, 0x03), wr(S, 2, 0x03), wr(S, 0, 0xAF),
                               wr(S, 1, 0x07), wr(S, 2, 0x07)}));
    // Only the last write's result is reported.
    driver().fail_request(S, 3, 1, 2);
    EXPECT_EQ(ENCX_INIT_CARD(S, 0, 0, 0x10), 0);
    driver().fail_request(S, 3, -1, 2);
    EXPECT_EQ(ENCX_INIT_CARD(S, 0, 0, 0x10), -1);
}

TEST_F(Encx, SixteenBitRead) {
    ENCX_INIT_CARD(S, 0x48, 0, 0xF0);
    m->answer(1, {0xFF, 0x12});
    m->answer(3, {0x34, 0xAB});
    clear_log();
    EXPECT_EQ(ENCX_GET_ENCODER(S, 1), 0x12FF);
    EXPECT_EQ(requests(), read_sequence(0, 0x4F));
    clear_log();
    EXPECT_EQ(ENCX_GET_ENCODER(S, 3), 0xAB34);
    EXPECT_EQ(requests(), read_sequence(2, 0xF7));
    // The read leaves the resting selection in the shadow.
    EXPECT_EQ(record().ctrl_shadow[0], 0x4F);

    for (uint8_t axis : {0, 4, 255}) {
        SCOPED_TRACE(int(axis));
        clear_log();
        EXPECT_EQ(ENCX_GET_ENCODER(S, axis), 0);
        EXPECT_TRUE(requests().empty());
    }
}

TEST_F(Encx, ResetAndIndex) {
    ENCX_INIT_CARD(S, 0, 0x08, 0);
    clear_log();
    EXPECT_EQ(ENCX_RESET_ENCODER(S, 2), 0);
    EXPECT_EQ(requests(), (Log{wr(S, 1, 0x0B), wr(S, 1, 0x0F)}));
    clear_log();
    EXPECT_EQ(ENCX_RESET_ENCODER(S, 4), -1);
    EXPECT_EQ(ENCX_RESET_ENCODER(S, 0), -1);
    EXPECT_TRUE(requests().empty());

    m->answer(4, {0xFD});
    EXPECT_EQ(ENCX_GET_INDEX(S), 5);
    EXPECT_EQ(requests(), (Log{rd(S, 4)}));
}

TEST_F(Encx, ThirtyTwoBitExtension) {
    // From a re-base at prev to an update at next, on X: the total moves by
    // the difference read as signed 16-bit.
    const struct {
        const char *name;
        uint16_t prev, next;
        int32_t diff;
    } cases[] = {
        {"forward over the wrap", 65530, 4, 10},
        {"backward over the wrap", 10, 65526, -20},
        {"more than half a turn folds", 100, 40100, -25536},
        {"exactly half a turn reads negative", 0, 32768, -32768},
        {"no movement", 1234, 1234, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        counts(c.prev, 0, 0);
        ENCX_RESET_ENCODER32(S, 1);
        EXPECT_EQ(record().total_count[0], 0);
        counts(c.next, 0, 0);
        EXPECT_EQ(ENCX_GET_ENCODER32(S, 1), c.diff);
        EXPECT_EQ(record().prev_count[0], c.next);
        EXPECT_EQ(record().new_count[0], c.next);
    }
}

TEST_F(Encx, TotalsAccumulateAndWrap) {
    counts(0, 0, 0);
    ENCX_RESET_ENCODER32(S, 3);
    card[S].total_count[2] = INT32_MAX - 5;
    // Fifteen requests per update: three five-request reads, X first.
    counts(30000, 65000, 10);
    clear_log();
    ENCX_ENCODER32_ISR(S);
    Log expected;
    for (int c = 0; c < 3; ++c)
        for (const auto &r : read_sequence(c, 0))
            expected.push_back(r);
    EXPECT_EQ(requests(), expected);
    counts(60000, 64000, 10);
    ENCX_ENCODER32_ISR(S);
    EXPECT_EQ(record().total_count[0], 60000);
    EXPECT_EQ(record().total_count[1], -1536);
    EXPECT_EQ(record().total_count[2], INT32_MIN + 4); // two's complement wrap
}

TEST_F(Encx, RebaseDropsPendingMovement) {
    counts(100, 200, 300);
    ENCX_RESET_ENCODER32(S, 1);
    counts(100, 200, 300);
    ENCX_RESET_ENCODER32(S, 2);
    counts(110, 200, 300);
    ENCX_ENCODER32_ISR(S); // X total 10
    // Then X moves +7 and Y +5; re-basing Y drops both.
    counts(117, 205, 300);
    ENCX_RESET_ENCODER32(S, 2);
    EXPECT_EQ(record().total_count[0], 10);
    EXPECT_EQ(record().total_count[1], 0);
    counts(120, 206, 299);
    EXPECT_EQ(ENCX_GET_ENCODER32(S, 1), 13);
    EXPECT_EQ(record().total_count[1], 1);
    EXPECT_EQ(record().total_count[2], -1);

    // Axis 4: the update still takes place, the result is 0; the re-base
    // zeroes no total.
    counts(130, 206, 299);
    clear_log();
    EXPECT_EQ(ENCX_GET_ENCODER32(S, 4), 0);
    EXPECT_EQ(requests().size(), 15u);
    EXPECT_EQ(record().total_count[0], 23);
    counts(0, 0, 0);
    ENCX_RESET_ENCODER32(S, 4);
    EXPECT_EQ(record().total_count[0], 23);
    EXPECT_EQ(record().prev_count[0], 0);
}

TEST_F(Encx, HardwareClearSeenAsMovementToZero) {
    counts(500, 0, 0);
    ENCX_RESET_ENCODER32(S, 1);
    counts(700, 0, 0);
    EXPECT_EQ(ENCX_GET_ENCODER32(S, 1), 200);
    clear_log();
    ENCX_RESET_ENCODER(S, 1); // the 32-bit state is not touched
    EXPECT_EQ(record().total_count[0], 200);
    counts(0, 0, 0);
    EXPECT_EQ(ENCX_GET_ENCODER32(S, 1), -500);
}

TEST_F(Encx, SlotsWithoutDeviceMakeNoRequest) {
    for (uint8_t slot : {9, 19, 20, 255}) {
        SCOPED_TRACE(int(slot));
        clear_log();
        EXPECT_EQ(ENCX_REGISTRATION(slot, 1), 0);
        EXPECT_EQ(ENCX_INIT_CARD(slot, 0, 0, 0), -1);
        EXPECT_EQ(ENCX_GET_ENCODER(slot, 1), 0);
        EXPECT_EQ(ENCX_RESET_ENCODER(slot, 1), -1);
        EXPECT_EQ(ENCX_GET_INDEX(slot), 0);
        ENCX_ENCODER32_ISR(slot);
        ENCX_RESET_ENCODER32(slot, 1);
        EXPECT_EQ(ENCX_GET_ENCODER32(slot, 1), 0);
        EXPECT_TRUE(requests().empty());
    }
}

} // namespace
} // namespace ostrum::test
