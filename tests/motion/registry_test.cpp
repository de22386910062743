// SPDX-License-Identifier: MIT
// Scan, card information, open, close, reset and the card and axis check.
#include "closed_stdin.h"
#include "motion_fixture.h"

#include "axon_internal.h"

#include <ostrum/axon_dll.h>

namespace ostrum::test {
namespace {

using Registry = MotionTest;

TEST_F(Registry, ScanReadsProcTextOnceAModuleIsFound) {
    install();
    ctl.motion.set_proc_text("{45, 0, 53, 0, 0, 0, 0, 0}");
    uint16_t count = 99;
    uint8_t flags[8];
    memset(flags, 0xEE, sizeof flags);
    ASSERT_EQ(axon_scan(&count, flags), 0);
    EXPECT_EQ(count, 2);
    const uint8_t expected[8] = {1, 0, 1, 0, 0, 0, 0, 0};
    EXPECT_EQ(0, memcmp(flags, expected, 8));

    uint8_t card = 0xFF;
    uint16_t type = 0;
    ASSERT_EQ(axon_get_cardinfo(0, &card, &type), 0);
    EXPECT_EQ(card, 0);
    EXPECT_EQ(type, 0x45);
    ASSERT_EQ(axon_get_cardinfo(1, &card, &type), 0);
    EXPECT_EQ(card, 2);
    EXPECT_EQ(type, 0x53);
    ASSERT_EQ(axon_get_cardinfo(1, &card, nullptr), 0);
    EXPECT_EQ(card, 2);
    EXPECT_EQ(axon_get_cardinfo(2, &card, &type), -202);
    EXPECT_EQ(axon_get_cardinfo(-1, &card, &type), -362);

    // The first scan that finds a module fixes the result.
    ctl.motion.set_proc_text("{53, 53, 53, 53, 0, 0, 0, 0}");
    ASSERT_EQ(axon_scan(&count, nullptr), 0);
    EXPECT_EQ(count, 2);
    EXPECT_TRUE(requests().empty()); // the scan never talks to the driver
}

TEST_F(Registry, ScanThatFindsNothingReadsAgainNextTime) {
    struct Case {
        const char *text;
    } cases[] = {{"{0, 0, 0, 0, 0, 0, 0, 0}"}, {""}, {"garbage"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        ctl.motion.set_proc_text(c.text);
        uint16_t count = 7;
        uint8_t flags[8] = {9, 9, 9, 9, 9, 9, 9, 9};
        ASSERT_EQ(axon_scan(&count, flags), 0);
        EXPECT_EQ(count, 0);
        const uint8_t zeros[8] = {};
        EXPECT_EQ(0, memcmp(flags, zeros, 8));
        uint8_t card = 0;
        EXPECT_EQ(axon_get_cardinfo(0, &card, nullptr), -316);
    }
    // Missing values stay 0; any non-zero value counts, whatever its type.
    ctl.motion.set_proc_text("{0, 0, 1234e");
    uint16_t count = 0;
    uint8_t flags[8];
    ASSERT_EQ(axon_scan(&count, flags), 0);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(flags[2], 1);
    uint8_t card = 0;
    uint16_t type = 0;
    ASSERT_EQ(axon_get_cardinfo(0, &card, &type), 0);
    EXPECT_EQ(card, 2);
    EXPECT_EQ(type, 0x234e);
}

TEST_F(Registry, ScanOfAnUnopenableProcEntryWritesNothing) {
    ctl.motion.make_proc_unreadable();
    uint16_t count = 77;
    uint8_t flags[8] = {5, 5, 5, 5, 5, 5, 5, 5};
    EXPECT_EQ(axon_scan(&count, flags), -102);
    EXPECT_EQ(count, 77);
    EXPECT_EQ(flags[0], 5);
}

TEST_F(Registry, OpenQueriesTheCardAndTakesItsRanges) {
    place(3, TYPE_AXONF, {8000000, 16000, 3000000, 100000});
    install();
    ASSERT_EQ(axon_open(3), 0);
    EXPECT_EQ(requests(), (std::vector<SentRequest>{sent(3, 2)}));
    AxonRangeSettings s{};
    ASSERT_EQ(axon_get_range_settings(3, AXIS_Y, &s), 0);
    EXPECT_EQ(s.max_speed, 4000000u);
    ASSERT_EQ(axon_get_range_settings(3, AXIS_U, &s), 0);
    EXPECT_EQ(s.max_speed, 640000u); // M = 80
    EXPECT_EQ(axon_close(3), 0);
    EXPECT_EQ(axon_close(3), -201);
    EXPECT_EQ(axon_get_range_settings(3, AXIS_X, &s), -201);
    // Opening twice gives the record the new descriptor; the card stays usable.
    ASSERT_EQ(axon_open(3), 0);
    ASSERT_EQ(axon_open(3), 0);
    EXPECT_EQ(axon_reset(3), 0);
    EXPECT_EQ(axon_close(3), 0);
    EXPECT_EQ(axon_close(3), -201);
}

// With standard input closed the card would get descriptor 0, where the
// program's getchar() reads it. (In this process the emulator's own end of
// the connection may take 0, so the card's descriptor is what is asserted.)
TEST_F(Registry, CardNeverTakesAStandardDescriptor) {
    place(3, TYPE_AXON);
    install();
    ClosedStdin closed;
    uint16_t count = 0;
    ASSERT_EQ(axon_scan(&count, nullptr), 0);
    EXPECT_EQ(count, 1);
    ASSERT_EQ(axon_open(3), 0);
    EXPECT_GT(axon::AXON_INFO[3].fd, 2);
    EXPECT_TRUE(close_on_exec(axon::AXON_INFO[3].fd));
    EXPECT_EQ(axon_reset(3), 0);
    EXPECT_EQ(axon_close(3), 0);
}

TEST_F(Registry, OpenFailures) {
    place(0, TYPE_AXON);
    install();
    EXPECT_EQ(axon_open(8), -201);
    EXPECT_EQ(axon_open(255), -201);
    EXPECT_EQ(axon_open(1), -102); // no module, no node
    EXPECT_TRUE(requests().empty());

    ctl.motion.add_fault({.card = 0, .nr = 2, .fail_call = true});
    EXPECT_EQ(axon_open(0), -361);
    EXPECT_EQ(requests(), (std::vector<SentRequest>{sent(0, 2)}));
    EXPECT_EQ(axon_close(0), -201); // the node was closed again
}

TEST_F(Registry, OperationsOnCardsNeverOpened) {
    place(0, TYPE_AXON);
    install();
    AxonRangeSettings s{};
    for (uint8_t card : {0, 5, 7, 8, 200}) {
        SCOPED_TRACE(int(card));
        EXPECT_EQ(axon_close(card), -201);
        EXPECT_EQ(axon_reset(card), -201);
        EXPECT_EQ(axon_get_range_settings(card, AXIS_X, &s), -201);
        EXPECT_EQ(axon_foundation_check(card, AXIS_UNUSED, AXIS_UNUSED, AXIS_UNUSED), -201);
    }
    EXPECT_TRUE(requests().empty());
}

TEST_F(Registry, ResetTakesTheDriversRanges) {
    place(1, TYPE_AXON, 8000000);
    install();
    ASSERT_EQ(axon_open(1), 0);
    ctl.motion.card(1).axes[2].range = 16000;
    clear_log();
    ASSERT_EQ(axon_reset(1), 0);
    EXPECT_EQ(requests(), (std::vector<SentRequest>{sent(1, 4)}));
    AxonRangeSettings s{};
    ASSERT_EQ(axon_get_range_settings(1, AXIS_Z, &s), 0);
    EXPECT_EQ(s.min_speed, 500u);
    ASSERT_EQ(axon_get_range_settings(1, AXIS_X, &s), 0);
    EXPECT_EQ(s.min_speed, 1u);
}

TEST_F(Registry, FailedResetKeepsTheRanges) {
    place(1, TYPE_AXON, 8000000);
    install();
    ASSERT_EQ(axon_open(1), 0);
    ctl.motion.card(1).axes[0].range = 16000;
    ctl.motion.add_fault({.card = 1, .nr = 4, .fail_call = true});
    EXPECT_EQ(axon_reset(1), -104);
    AxonRangeSettings s{};
    ASSERT_EQ(axon_get_range_settings(1, AXIS_X, &s), 0);
    EXPECT_EQ(s.min_speed, 1u);
}

TEST_F(Registry, LoadConfigIsNotSupported) {
    EXPECT_EQ(axon_load_config(0), -380);
    EXPECT_EQ(axon_load_config(0xFFFFFFFF), -380);
}

TEST_F(Registry, FoundationCheckOfAxisArguments) {
    place(0, TYPE_AXON);
    install();
    ASSERT_EQ(axon_open(0), 0);
    struct Case {
        uint16_t a1, a2, a3;
        int16_t expected;
    } cases[] = {
        {AXIS_X, AXIS_UNUSED, AXIS_UNUSED, 0},
        {AXIS_Y, AXIS_Z, AXIS_U, 0},
        {AXIS_UNUSED, AXIS_UNUSED, AXIS_UNUSED, 0},
        {0x3, AXIS_UNUSED, AXIS_UNUSED, -248},
        {0x11, AXIS_UNUSED, AXIS_UNUSED, -248},
        {0x0, AXIS_UNUSED, AXIS_UNUSED, -249},
        {0x10, AXIS_UNUSED, AXIS_UNUSED, -249},
        {0x20, AXIS_X, AXIS_X, -249},
        {AXIS_X, 0x0, 0x3, -249},
        {AXIS_X, AXIS_Y, 0xC, -248},
        {0x81, AXIS_UNUSED, AXIS_UNUSED, -248},
        {0xFFFF, AXIS_UNUSED, AXIS_UNUSED, -248},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << c.a1 << " " << c.a2 << " " << c.a3);
        EXPECT_EQ(axon_foundation_check(0, c.a1, c.a2, c.a3), c.expected);
    }
}

TEST(AxisIndex, LowestAxisBit) {
    struct Case {
        uint16_t axis;
        int16_t index;
    } cases[] = {{0x1, 0},  {0x2, 1},  {0x4, 2},   {0x8, 3},   {0x6, 1},
                 {0xF8, 3}, {0x0, -1}, {0x10, -1}, {0x80, -1}, {0xFFF0, -1}};
    for (const auto &c : cases)
        EXPECT_EQ(axon_axis_index_get(c.axis), c.index) << std::hex << c.axis;
}

} // namespace
} // namespace ostrum::test
