// SPDX-License-Identifier: MIT
// Continuous interpolation: the checks of the beginning, the range widening
// and its failures, the segments and the ready query, and the end with the
// ranges it restores.
#include "motion_fixture.h"

#include "axon_internal.h"

#include <ostrum/axon_dll.h>

namespace ostrum::test {
namespace {

constexpr uint16_t kPreset = STATUS_UNANSWERED;
constexpr uint32_t kNo = DIR_NO_MOTION, kBoth = DIR_BOTH;

// Ranges: card 0 8000000 (M = 1), card 1 100000, card 2 16000, card 3
// 5000000; card 5 stays closed.
class ContinuousPath : public MotionTest {
  protected:
    void SetUp() override {
        place(0, TYPE_AXON, 8000000);
        place(1, TYPE_AXON, 100000);
        place(2, TYPE_AXON, 16000);
        place(3, TYPE_AXON, 5000000);
        place(5, TYPE_AXON);
        install();
        for (uint8_t card : {0, 1, 2, 3})
            ASSERT_EQ(axon_open(card), 0);
        clear_log();
    }
    uint32_t range(int card, int axis) const { return axon::AXON_INFO[card].axes[axis].range; }
};

TEST_F(ContinuousPath, ChecksInOrderSendNothing) {
    expect_refusals({
        {"begin closed card", [] { return axon_conti_interp_begin(5, AXIS_X, AXIS_X, 0, 1); },
         -201},
        {"begin card 8", [] { return axon_conti_interp_begin(8, AXIS_X, AXIS_Y, 0, 1); }, -201},
        {"begin two bits", [] { return axon_conti_interp_begin(0, AXIS_X, 0x6, 0, 1); }, -248},
        {"begin second axis 0", [] { return axon_conti_interp_begin(0, AXIS_X, 0, 0, 1); }, -249},
        {"begin third axis 0x10",
         [] { return axon_conti_interp_begin(0, AXIS_X, AXIS_Y, 0x10, 1); }, -249},
        {"begin second = third",
         [] { return axon_conti_interp_begin(0, AXIS_X, AXIS_Y, AXIS_Y, 1); }, -251},
        {"begin first = second",
         [] { return axon_conti_interp_begin(0, AXIS_X, AXIS_X, AXIS_Y, 1); }, -250},
        {"begin first = third",
         [] { return axon_conti_interp_begin(0, AXIS_Y, AXIS_X, AXIS_Y, 1); }, -250},
        {"begin first = second, two axes",
         [] { return axon_conti_interp_begin(0, AXIS_Z, AXIS_Z, 0xFF, 1); }, -250},
        // AXIS_UNUSED has no index to pack, to give a direction byte or to widen.
        {"begin no first axis",
         [] { return axon_conti_interp_begin(0, AXIS_UNUSED, AXIS_Y, 0, 1); }, -249},
        {"begin no second axis",
         [] { return axon_conti_interp_begin(0, AXIS_X, AXIS_UNUSED, 0, 1); }, -249},
        {"begin no third axis",
         [] { return axon_conti_interp_begin(0, AXIS_X, AXIS_Y, AXIS_UNUSED, 1); }, -249},
        // ... after the axes are compared with each other.
        {"begin no second and third axis",
         [] { return axon_conti_interp_begin(0, AXIS_X, AXIS_UNUSED, AXIS_UNUSED, 1); }, -251},
        {"begin no first and second axis",
         [] { return axon_conti_interp_begin(0, AXIS_UNUSED, AXIS_UNUSED, AXIS_Y, 1); }, -250},
        {"line2 flag before card", [] { return axon_conti_line2_move(5, 1, 1, 2); }, -254},
        {"line3 flag before card", [] { return axon_conti_line3_move(9, 1, 1, 1, 0x100); }, -254},
        {"arc flag before card", [] { return axon_conti_arc2_move(5, 0x31, 0, 0, 0, 0, 2); }, -254},
        {"arc closed card before direction",
         [] { return axon_conti_arc2_move(5, 0x31, 0, 0, 0, 0, 1); }, -201},
        {"arc direction", [] { return axon_conti_arc2_move(0, 0x31, 0, 0, 0, 0, 1); }, -253},
        {"line2 closed card", [] { return axon_conti_line2_move(5, 1, 1, 0); }, -201},
        {"ready closed card",
         [] {
             uint8_t ready = 0;
             return axon_conti_interp_next_ready(5, &ready);
         },
         -201},
        {"end closed card", [] { return axon_conti_interp_end(8); }, -201},
    });
}

TEST_F(ContinuousPath, BeginWidensTheOtherAxes) {
    expect_sendings({
        {"three axes, R1 100000",
         [] { return axon_conti_interp_begin(1, AXIS_Y, AXIS_Z, AXIS_U, 5000); },
         0,
         {sent(1, 56, {0xE, kNo, kBoth, kBoth, kBoth}, kPreset), sent(1, 47, {57, 62}),
          sent(1, 3, {AXIS_Z, 141421}), sent(1, 3, {AXIS_U, 173205})}},
        {"two axes (0xFF), R1 100000",
         [] { return axon_conti_interp_begin(1, AXIS_X, AXIS_Y, 0xFF, 5000); },
         0,
         {sent(1, 56, {0x3, kBoth, kBoth, kNo, kNo}, kPreset), sent(1, 47, {4, 62}),
          sent(1, 3, {AXIS_Y, 141421})}},
        // R1 16000 (M = 500) also allows the largest vector speed.
        {"three axes, R1 16000, V 2000000",
         [] { return axon_conti_interp_begin(2, AXIS_X, AXIS_Y, AXIS_Z, 2000000); },
         0,
         {sent(2, 56, {0x7, kBoth, kBoth, kBoth, kNo}, kPreset), sent(2, 47, {0x24, 4000}),
          sent(2, 3, {AXIS_Y, 22627}), sent(2, 3, {AXIS_Z, 27712})}},
        // 11313704 is above the largest range: not reported, nothing changes.
        {"two axes, R1 8000000",
         [] { return axon_conti_interp_begin(0, AXIS_X, AXIS_Y, 0, 5000); },
         0,
         {sent(0, 56, {0x3, kBoth, kBoth, kNo, kNo}, kPreset), sent(0, 47, {4, 5000})}},
        // 7071065 is taken, 8660250 is not: the path is ended again, and the
        // end restores the ranges the driver reports. (M is 1.6 in single
        // precision, a little above: 5000 gives register 3124.)
        {"three axes, R1 5000000",
         [] { return axon_conti_interp_begin(3, AXIS_X, AXIS_Y, AXIS_Z, 5000); },
         -204,
         {sent(3, 56, {0x7, kBoth, kBoth, kBoth, kNo}, kPreset), sent(3, 47, {0x24, 3124}),
          sent(3, 3, {AXIS_Y, 7071065}), sent(3, 48), sent(3, 3, {AXIS_Y, 5000000}),
          sent(3, 3, {AXIS_Z, 5000000})}},
        // Above 2000000 before the limits of the axis are consulted.
        {"V 2000001",
         [] { return axon_conti_interp_begin(2, AXIS_X, AXIS_Y, 0, 2000001); },
         -245,
         {sent(2, 56, {0x3, kBoth, kBoth, kNo, kNo}, kPreset)}},
        {"V above the axis limit",
         [] { return axon_conti_interp_begin(0, AXIS_X, AXIS_Y, 0, 8001); },
         -245,
         {sent(0, 56, {0x3, kBoth, kBoth, kNo, kNo}, kPreset)}},
    });
    EXPECT_EQ(range(1, 0), 100000u);
    EXPECT_EQ(range(1, 1), 141421u);
    EXPECT_EQ(range(1, 2), 141421u);
    EXPECT_EQ(range(1, 3), 173205u);
    EXPECT_EQ(range(2, 1), 22627u);
    EXPECT_EQ(range(2, 2), 27712u);
    EXPECT_EQ(range(0, 1), 8000000u);
    EXPECT_EQ(range(3, 1), 5000000u);
    EXPECT_EQ(range(3, 2), 5000000u);
}

TEST_F(ContinuousPath, SegmentWords) {
    // Each row starts a fresh path of its own.
    expect_sendings(
        {
            {"line2",
             [] { return axon_conti_line2_move(1, 45000, -15000, 0); },
             0,
             {sent(1, 50, {45000, word(-15000), 0})}},
            {"line3",
             [] { return axon_conti_line3_move(1, -1, 2, INT32_MIN, 1); },
             0,
             {sent(1, 51, {word(-1), 2, 0x80000000, 1})}},
            {"arc",
             [] { return axon_conti_arc2_move(1, ARC_CCW, 0, 15000, 15000, 15000, 1); },
             0,
             {sent(1, 52, {ARC_CCW, 0, 15000, 15000, 15000, 1})}},
            {"arc clockwise",
             [] { return axon_conti_arc2_move(1, ARC_CW, -1, 0, -2, 0, 0); },
             0,
             {sent(1, 52, {ARC_CW, word(-1), 0, word(-2), 0, 0})}},
            {"ready",
             [] {
                 uint8_t ready = 0xAA;
                 const int16_t r = axon_conti_interp_next_ready(1, &ready);
                 EXPECT_EQ(ready, 1);
                 return r;
             },
             0,
             {sent(1, 49)}},
        },
        [this] {
            settle();
            ASSERT_EQ(axon_conti_interp_begin(1, AXIS_X, AXIS_Y, AXIS_Z, 5000), 0);
        });
    // Without a path the driver takes no segment.
    settle();
    uint8_t ready = 0xAA;
    EXPECT_EQ(axon_conti_interp_next_ready(1, &ready), 0);
    EXPECT_EQ(ready, 0);
    EXPECT_EQ(axon_conti_line2_move(1, 1, 1, 0), -151);
}

// The end sets back the ranges of the second and third axis that the driver
// reports: those from before the widening.
TEST_F(ContinuousPath, EndRestoresTheRanges) {
    const Call end = [] { return axon_conti_interp_end(1); };
    // A path begun from ranges of 100000 on Y and Z, which the beginning widens.
    const auto begun = [this](uint16_t third) {
        return [this, third] {
            settle();
            for (uint16_t axis : {AXIS_Y, AXIS_Z})
                ASSERT_EQ(axon_set_range(1, axis, 100000), 0);
            ASSERT_EQ(axon_conti_interp_begin(1, AXIS_X, AXIS_Y, third, 5000), 0);
        };
    };
    // The ranges of Y and Z the end leaves.
    const auto ranges = [this](uint32_t y, uint32_t z) {
        return [this, y, z] {
            EXPECT_EQ(range(1, 1), y);
            EXPECT_EQ(range(1, 2), z);
        };
    };
    expect_sendings({{.name = "two axes",
                      .call = end,
                      .code = 0,
                      .sent = {sent(1, 48), sent(1, 3, {AXIS_Y, 100000})},
                      .check = ranges(100000, 100000)}},
                    begun(0));
    expect_sendings(
        {
            {.name = "three axes",
             .call = end,
             .code = 0,
             .sent = {sent(1, 48), sent(1, 3, {AXIS_Y, 100000}), sent(1, 3, {AXIS_Z, 100000})},
             .check = ranges(100000, 100000)},
            // The first restore reports nothing and skips the second.
            {.name = "first restore refused",
             .call = end,
             .code = 0,
             .sent = {sent(1, 48), sent(1, 3, {AXIS_Y, 100000})},
             .faults = {{.nr = 3, .fail_call = true, .status = 0x8016}},
             .check = ranges(141421, 173205)},
            {.name = "second restore refused",
             .call = end,
             .code = -337,
             .sent = {sent(1, 48), sent(1, 3, {AXIS_Y, 100000}), sent(1, 3, {AXIS_Z, 100000})},
             .faults = {{.nr = 3, .fail_call = true, .status = 0x8016, .after = 1}},
             .check = ranges(100000, 173205)},
        },
        begun(AXIS_Z));
}

TEST_F(ContinuousPath, ExchangeResults) {
    expect_exchanges({
        {"begin axes check unanswered",
         [] { return axon_conti_interp_begin(1, AXIS_X, AXIS_Y, 0, 5000); },
         {{.nr = 56, .unanswered = true}},
         -361,
         {56}},
        {"begin failed",
         [] { return axon_conti_interp_begin(1, AXIS_X, AXIS_Y, 0, 5000); },
         {{.nr = 47, .fail_call = true}},
         -148,
         {56, 47}},
        {"begin refused",
         [] { return axon_conti_interp_begin(1, AXIS_X, AXIS_Y, 0, 5000); },
         {{.nr = 47, .status = 0x800C, .w0 = 5}},
         -305,
         {56, 47}},
        // The second axis' widening fails at the driver: not reported.
        {"begin widening refused",
         [] { return axon_conti_interp_begin(1, AXIS_X, AXIS_Y, AXIS_Z, 5000); },
         {{.nr = 3, .fail_call = true, .status = 0x8016}},
         0,
         {56, 47, 3}},
        {"begin third widening refused",
         [] { return axon_conti_interp_begin(1, AXIS_X, AXIS_Y, AXIS_Z, 5000); },
         {{.nr = 3, .fail_call = true, .status = 0x8016, .after = 1}},
         -337,
         {56, 47, 3, 3, 48, 3}},
        {"end failed",
         [] { return axon_conti_interp_end(0); },
         {{.nr = 48, .fail_call = true}},
         -149,
         {48}},
        {"end refused",
         [] { return axon_conti_interp_end(0); },
         {{.nr = 48, .status = 0x8010}},
         -334,
         {48}},
        {"ready failed",
         [] {
             uint8_t ready = 0xAA;
             const int16_t r = axon_conti_interp_next_ready(0, &ready);
             EXPECT_EQ(ready, 0xAA);
             return r;
         },
         {{.nr = 49, .fail_call = true}},
         -150,
         {49}},
        {"ready refused",
         [] {
             uint8_t ready = 0xAA;
             const int16_t r = axon_conti_interp_next_ready(0, &ready);
             EXPECT_EQ(ready, 0xAA);
             return r;
         },
         {{.nr = 49, .status = 0x8016}},
         -337,
         {49}},
        {"line2 failed",
         [] { return axon_conti_line2_move(0, 1, 1, 1); },
         {{.nr = 50, .fail_call = true}},
         -151,
         {50}},
        {"line3 failed",
         [] { return axon_conti_line3_move(0, 1, 1, 1, 1); },
         {{.nr = 51, .fail_call = true}},
         -152,
         {51}},
        {"arc failed",
         [] { return axon_conti_arc2_move(0, ARC_CW, 1, 1, 1, 1, 1); },
         {{.nr = 52, .fail_call = true}},
         -153,
         {52}},
        {"arc refused",
         [] { return axon_conti_arc2_move(0, ARC_CW, 1, 1, 1, 1, 1); },
         {{.nr = 52, .status = 0x8012}},
         -336,
         {52}},
    });
}

// Only a status of 0x8000 lets an operation go on: the beginning widens the
// ranges, the ready query takes its byte, the end restores the ranges its
// reply names. A status the driver left at 0 gives 0 and nothing more; a
// failed call or another status gives its code and nothing more.
TEST_F(ContinuousPath, GoesOnOnlyOnStatusOk) {
    uint8_t ready = 0xAA;
    const struct Operation {
        const char *name;
        Call call;
        uint8_t nr;                                  // its request number
        std::vector<std::pair<int, uint32_t>> words; // its reply words (MotionFault::words)
        int16_t failed;                              // the failed-call code
        std::vector<SentRequest> sent;               // up to and with the operation's own request
        std::vector<SentRequest> later;              // what follows on 0x8000
        uint8_t ready;                               // the ready byte after 0x8000
        uint32_t y, z;                               // the ranges of Y and Z after 0x8000
    } operations[] = {
        {"begin",
         [] { return axon_conti_interp_begin(1, AXIS_X, AXIS_Y, AXIS_Z, 5000); },
         47,
         {},
         -148,
         {sent(1, 56, {0x7, kBoth, kBoth, kBoth, kNo}, kPreset), sent(1, 47, {0x24, 62})},
         {sent(1, 3, {AXIS_Y, 141421}), sent(1, 3, {AXIS_Z, 173205})},
         0xAA,
         141421,
         173205},
        {"ready",
         [&ready] { return axon_conti_interp_next_ready(1, &ready); },
         49,
         {{1, 1}},
         -150,
         {sent(1, 49)},
         {},
         1,
         100000,
         100000},
        {"end",
         [] { return axon_conti_interp_end(1); },
         48,
         {{1, AXIS_Y}, {2, AXIS_Z}, {3, 120000}, {4, 130000}},
         -149,
         {sent(1, 48)},
         {sent(1, 3, {AXIS_Y, 120000}), sent(1, 3, {AXIS_Z, 130000})},
         0xAA,
         120000,
         130000},
    };
    const struct Answer {
        const char *name;
        bool fail_call;
        uint16_t status;
        bool goes_on;
    } answers[] = {
        {"status 0x8000", false, 0x8000, true},
        {"status 0", false, 0, false},
        {"failed call", true, 0x8000, false},
        {"status 0x8016", false, 0x8016, false},
    };
    for (const auto &op : operations) {
        for (const auto &a : answers) {
            SCOPED_TRACE(::testing::Message() << op.name << ", " << a.name);
            settle();
            ctl.motion.clear_faults();
            for (uint16_t axis : {AXIS_Y, AXIS_Z})
                ASSERT_EQ(axon_set_range(1, axis, 100000), 0);
            // Call result and status come from the answer.
            MotionFault fault{.nr = op.nr, .words = op.words};
            fault.fail_call = a.fail_call;
            fault.status = a.status;
            script({fault});
            ready = 0xAA;
            const int16_t code = a.fail_call ? op.failed : a.status == 0x8016 ? -337 : 0;
            EXPECT_EQ(op.call(), code);
            std::vector<SentRequest> expected = op.sent;
            if (a.goes_on)
                expected.insert(expected.end(), op.later.begin(), op.later.end());
            EXPECT_EQ(requests(), expected);
            EXPECT_EQ(ready, a.goes_on ? op.ready : 0xAA);
            EXPECT_EQ(range(1, 1), a.goes_on ? op.y : 100000u);
            EXPECT_EQ(range(1, 2), a.goes_on ? op.z : 100000u);
        }
    }
}

// An end whose reply names no axis restores nothing.
TEST_F(ContinuousPath, EndNamingNoAxis) {
    script({{.nr = 48, .status = 0x8000}});
    EXPECT_EQ(axon_conti_interp_end(0), 0);
    EXPECT_EQ(requests(), std::vector<SentRequest>{sent(0, 48)});
}

} // namespace
} // namespace ostrum::test
