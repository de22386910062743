// SPDX-License-Identifier: MIT
// The limits derived from a range, and setting and reading a range.
#include "motion_fixture.h"

#include <ostrum/axon_dll.h>

#include <cstdint>

// Found by argument-dependent lookup: the record is a global C type.
static std::ostream &operator<<(std::ostream &os, const AxonRangeSettings &s) {
    return os << "{" << s.max_jerk << ", " << s.min_jerk << ", " << s.min_acc << ", " << s.max_acc
              << ", " << s.min_speed << ", " << s.max_speed << "}";
}

namespace ostrum::test {
namespace {

using Ranges = MotionTest;

struct RangeCase {
    uint32_t range;
    AxonRangeSettings limits; // max_jerk, min_jerk, min_acc, max_acc, min_speed, max_speed
};

bool same(const AxonRangeSettings &a, const AxonRangeSettings &b) {
    return a.max_jerk == b.max_jerk && a.min_jerk == b.min_jerk && a.min_acc == b.min_acc &&
           a.max_acc == b.max_acc && a.min_speed == b.min_speed && a.max_speed == b.max_speed;
}

const RangeCase kRangeCases[] = {
    {8000000, {62500000, 953, 125, 1000000, 1, 8000}},
    {16000, {4294967295u, 476844, 62500, 500000000, 500, 4000000}},
    {3000000, {166666671, 2543, 334, 2666666, 3, 21333}},
    {116415, {4294967295u, 65537, 8590, 68719665, 69, 549757}},
    {116416, {4294942378u, 65536, 8590, 68719078, 69, 549752}},
    {100000, {4294967295u, 76295, 10000, 80000000, 80, 640000}},
};

TEST_F(Ranges, LimitsOfTheRangesAnOpenTakes) {
    // One card per case, X and U at the case's range.
    int card = 0;
    for (const auto &c : kRangeCases)
        place(card++, TYPE_AXON, {c.range, 8000000, 8000000, c.range});
    install();
    card = 0;
    for (const auto &c : kRangeCases) {
        SCOPED_TRACE(c.range);
        ASSERT_EQ(axon_open(card), 0);
        AxonRangeSettings s{};
        ASSERT_EQ(axon_get_range_settings(card, AXIS_X, &s), 0);
        EXPECT_TRUE(same(s, c.limits)) << s;
        ASSERT_EQ(axon_get_range_settings(card, AXIS_U, &s), 0);
        EXPECT_TRUE(same(s, c.limits)) << s;
        ++card;
    }
}

TEST_F(Ranges, SetRangeSendsRequest3AndRecomputesTheAxis) {
    place(2, TYPE_AXON, 8000000);
    install();
    ASSERT_EQ(axon_open(2), 0);
    for (const auto &c : kRangeCases) {
        if (c.range < 16000)
            continue;
        SCOPED_TRACE(c.range);
        clear_log();
        ASSERT_EQ(axon_set_range(2, AXIS_Z, c.range), 0);
        EXPECT_EQ(requests(), (std::vector<SentRequest>{sent(2, 3, {AXIS_Z, c.range})}));
        AxonRangeSettings s{};
        ASSERT_EQ(axon_get_range_settings(2, AXIS_Z, &s), 0);
        EXPECT_TRUE(same(s, c.limits)) << s;
        ASSERT_EQ(axon_get_range_settings(2, AXIS_Y, &s), 0);
        EXPECT_TRUE(same(s, kRangeCases[0].limits)) << s;
    }
    EXPECT_EQ(ctl.motion.card(2).axes[2].range, 100000u);
}

TEST_F(Ranges, SetRangeRefusals) {
    place(0, TYPE_AXON, 8000000);
    install();
    // The range is checked before the card: also for a card that is not open.
    EXPECT_EQ(axon_set_range(0, AXIS_X, 15999), -204);
    EXPECT_EQ(axon_set_range(0, AXIS_X, 8000001), -204);
    EXPECT_EQ(axon_set_range(9, AXIS_X, 0), -204);
    EXPECT_EQ(axon_set_range(0, AXIS_X, 16000), -201);
    ASSERT_EQ(axon_open(0), 0);
    clear_log();
    EXPECT_EQ(axon_set_range(0, 0x3, 16000), -248);
    EXPECT_EQ(axon_set_range(0, 0x10, 16000), -249);
    EXPECT_EQ(axon_set_range(0, AXIS_UNUSED, 16000), -249); // no record to set
    EXPECT_TRUE(requests().empty());
    EXPECT_EQ(axon_set_range(0, AXIS_X, 16000), 0);
    EXPECT_EQ(axon_set_range(0, AXIS_X, 8000000), 0);
}

TEST_F(Ranges, FailedSetRangeLeavesTheRecord) {
    place(0, TYPE_AXON, 8000000);
    install();
    ASSERT_EQ(axon_open(0), 0);
    const Call set = [] { return axon_set_range(0, AXIS_Y, 16000); };
    const std::vector<SentRequest> request = {sent(0, 3, {AXIS_Y, 16000})};
    // The record of Y: still that of 8000000, or taken from 16000.
    const auto min_speed = [](uint32_t want) {
        return [want] {
            AxonRangeSettings s{};
            ASSERT_EQ(axon_get_range_settings(0, AXIS_Y, &s), 0);
            EXPECT_EQ(s.min_speed, want);
        };
    };
    const auto kept = min_speed(1), taken = min_speed(500);
    // clang-format off
    expect_sendings({
        {"failed, status ok", set, -105, request,
         {{.nr = 3, .fail_call = true, .status = 0x8000}}, kept},
        {"failed, detail", set, -302, request,
         {{.nr = 3, .fail_call = true, .status = 0x800C, .w0 = 2}}, kept},
        {"failed, driver error", set, -337, request,
         {{.nr = 3, .fail_call = true, .status = 0x8016}}, kept},
        {"failed, status passed through", set, -32759, request,
         {{.nr = 3, .fail_call = true, .status = 0x8009}}, kept},
        // A failed call whose status the driver left at 0 is still a failure.
        {"failed, status left 0", set, -105, request, {{.nr = 3, .fail_call = true}}, kept},
        // The status is not read when the call succeeds.
        {"succeeded, driver error", set, 0, request, {{.nr = 3, .status = 0x8016}}, taken},
    });
    // clang-format on
}

TEST_F(Ranges, GetRangeSettingsOfNoAxisWritesNothing) {
    place(0, TYPE_AXON);
    install();
    ASSERT_EQ(axon_open(0), 0);
    AxonRangeSettings s{1, 2, 3, 4, 5, 6};
    EXPECT_EQ(axon_get_range_settings(0, AXIS_UNUSED, &s), -249);
    EXPECT_EQ(axon_get_range_settings(0, 0x5, &s), -248);
    EXPECT_TRUE(same(s, AxonRangeSettings{1, 2, 3, 4, 5, 6}));
}

TEST_F(Ranges, RangeZeroFromTheDriverValidatesNothing) {
    place(0, TYPE_AXON, {0, 8000000, 8000000, 8000000});
    install();
    ASSERT_EQ(axon_open(0), 0);
    AxonRangeSettings s{};
    ASSERT_EQ(axon_get_range_settings(0, AXIS_X, &s), 0);
    EXPECT_LT(s.max_speed, s.min_speed);
    EXPECT_LT(s.max_acc, s.min_acc);
    EXPECT_LT(s.max_jerk, s.min_jerk);
    uint16_t reg = 0x1234;
    for (uint32_t v : {0u, 1u, 8000u, 0xFFFFFFFFu}) {
        EXPECT_EQ(axon_speed_validate(0, AXIS_X, v, &reg), 0);
        EXPECT_EQ(axon_accelration_validate(0, AXIS_X, v, &reg), 0);
        EXPECT_EQ(axon_accelration_rate_validate(0, AXIS_X, v, &reg), 0);
    }
    EXPECT_EQ(reg, 0x1234);
    ASSERT_EQ(axon_get_range_settings(0, AXIS_Y, &s), 0);
    EXPECT_EQ(s.max_speed, 8000u);
}

} // namespace
} // namespace ostrum::test
