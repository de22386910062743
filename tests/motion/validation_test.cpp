// SPDX-License-Identifier: MIT
// The three validators, the motion parameter check and the argument table.
#include "motion_fixture.h"

#include <ostrum/axon_dll.h>

namespace ostrum::test {
namespace {

// Cards 0, 1, 2 with M = 1.0, 500.0 and 2.6666667461395264 on every axis;
// card 3 with M = 500.0 on Y and 1.0 on X, Z and U.
class Validation : public MotionTest {
  protected:
    void SetUp() override {
        place(0, TYPE_AXON, 8000000);
        place(1, TYPE_AXON, 16000);
        place(2, TYPE_AXON, 3000000);
        place(3, TYPE_AXON, {8000000, 16000, 8000000, 8000000});
        install();
        for (uint8_t c = 0; c < 4; ++c)
            ASSERT_EQ(axon_open(c), 0);
        clear_log();
    }
    void TearDown() override {
        // Validation never talks to the driver.
        EXPECT_TRUE(requests().empty());
    }
};

enum Which { Speed, Acc, Jerk };

uint8_t run(Which w, uint8_t card, uint16_t axis, uint32_t v, uint16_t *reg) {
    switch (w) {
    case Speed:
        return axon_speed_validate(card, axis, v, reg);
    case Acc:
        return axon_accelration_validate(card, axis, v, reg);
    case Jerk:
        return axon_accelration_rate_validate(card, axis, v, reg);
    }
    return 0xFF;
}

TEST_F(Validation, ValidatorsConvertOrRefuse) {
    constexpr int kRefused = -1;
    // clang-format off
    struct Case {
        Which which;
        uint8_t card;
        uint32_t value;
        int reg; // kRefused: returns 0 and leaves the register
    } cases[] = {
        {Speed, 0, 8000, 8000},      {Speed, 0, 8001, kRefused},  {Speed, 0, 1, 1},
        {Speed, 0, 0, kRefused},     {Acc, 0, 125, 1},            {Acc, 0, 124, kRefused},
        {Acc, 0, 1000000, 8000},     {Acc, 0, 1000001, kRefused}, {Jerk, 0, 62500000, 1},
        {Jerk, 0, 1000000, 62},      {Jerk, 0, 62500001, kRefused}, {Jerk, 0, 952, kRefused},
        {Speed, 1, 500, 1},          {Speed, 1, 499, kRefused},   {Speed, 1, 4000000, 8000},
        {Jerk, 1, 476844, 65535},    {Jerk, 1, 4294967295u, 7},
        // The single-precision multiplier shows: max_speed gives 7999, not 8000.
        {Speed, 2, 21333, 7999},     {Speed, 2, 3, 1},            {Speed, 2, 2, kRefused},
        // A jerk at min_jerk gives a quotient above 16 bits: the register saturates.
        {Jerk, 0, 953, 65535},
    };
    // clang-format on
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.which << " card " << int(c.card) << " value " << c.value);
        uint16_t reg = 0xABCD;
        const uint8_t ok = run(c.which, c.card, AXIS_Z, c.value, &reg);
        if (c.reg == kRefused) {
            EXPECT_EQ(ok, 0);
            EXPECT_EQ(reg, 0xABCD);
        } else {
            EXPECT_EQ(ok, 1);
            EXPECT_EQ(reg, c.reg);
        }
    }
}

// The lowest axis bit set picks the axis record, whatever else is set: on
// card 3, 0x6 is validated as Y (M = 500), not as Z (M = 1). An axis with
// none of the four bits has nothing to test against: valid, register
// untouched. A card past the table has no records: not valid.
TEST_F(Validation, ValidatorAxisSelection) {
    constexpr int kUntouched = -1;
    // clang-format off
    const struct {
        Which which;
        uint8_t card;
        uint16_t axis;
        uint32_t value;
        uint8_t ok;
        int reg; // kUntouched: the register keeps its value
    } cases[] = {
        // Several bits: the lowest one counts.
        {Speed, 3, 0x6,         4000000,    1, 8000},
        {Speed, 3, AXIS_Z,      4000000,    0, kUntouched},
        {Speed, 3, 0xE,         500,        1, 1},
        {Speed, 3, 0x12,        4000000,    1, 8000},
        {Speed, 3, 0x11,        4000000,    0, kUntouched},
        {Acc,   3, 0x6,         500000000,  1, 8000},
        {Acc,   3, 0xC,         500000000,  0, kUntouched},
        {Jerk,  3, 0x6,         100000000,  1, 312},
        {Jerk,  3, 0xC,         100000000,  0, kUntouched},
        // None of the four bits: any value passes, nothing is written.
        {Speed, 0, 0x0,         0xFFFFFFFF, 1, kUntouched},
        {Acc,   0, 0x0,         0,          1, kUntouched},
        {Jerk,  0, 0x0,         1,          1, kUntouched},
        {Speed, 3, 0x10,        0xFFFFFFFF, 1, kUntouched},
        {Acc,   3, 0x10,        0,          1, kUntouched},
        {Jerk,  3, 0x10,        0,          1, kUntouched},
        {Speed, 1, AXIS_UNUSED, 0,          1, kUntouched},
        {Acc,   1, AXIS_UNUSED, 0xFFFFFFFF, 1, kUntouched},
        {Jerk,  1, AXIS_UNUSED, 0xFFFFFFFF, 1, kUntouched},
        // Past the card table: never valid, whatever the axis.
        {Speed, 8,   AXIS_X,      1000,    0, kUntouched},
        {Acc,   8,   AXIS_X,      1000000, 0, kUntouched},
        {Jerk,  255, AXIS_X,      1000000, 0, kUntouched},
        {Speed, 255, AXIS_UNUSED, 1000,    0, kUntouched},
    };
    // clang-format on
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.which << " card " << int(c.card) << " axis 0x" << std::hex << c.axis
                     << std::dec << " value " << c.value);
        uint16_t reg = 0x5555;
        EXPECT_EQ(run(c.which, c.card, c.axis, c.value, &reg), c.ok);
        EXPECT_EQ(reg, c.reg == kUntouched ? 0x5555 : c.reg);
    }
    // The same profile that card 0 refuses is refused on a card past the table.
    for (uint8_t card : {0, 8, 255}) {
        AxonMotionParams p{PROFILE_CONSTANT, 0, 4000000, 0, 0, 0, 0};
        EXPECT_EQ(axon_motion_parameter_check(card, AXIS_X, &p), -245) << int(card);
        p = {PROFILE_CONSTANT, 0, 4000, 0, 0, 0, 0};
        EXPECT_EQ(axon_motion_parameter_check(card, AXIS_X, &p), card == 0 ? 0 : -245) << int(card);
    }
    // Without an axis bit nothing is tested: the profile passes with every
    // register value 0.
    AxonMotionParams p{PROFILE_VELOCITY, 0, 0xFFFFFFFF, 1, 0, 0, 0, 1, 2, 3, 4, 5, 6};
    EXPECT_EQ(axon_motion_parameter_check(0, AXIS_UNUSED, &p), 0);
    EXPECT_EQ(std::vector<uint16_t>({p.SVr, p.Vr, p.Ar, p.Dr, p.Kr, p.Lr}),
              std::vector<uint16_t>(6, 0));
}

struct ProfileCase {
    const char *name;
    uint8_t card;
    AxonMotionParams p; // kind, SV, V, A, D, K, L
    int16_t expected;
    uint16_t regs[6]; // SVr, Vr, Ar, Dr, Kr, Lr on success
};

TEST_F(Validation, MotionParameterCheck) {
    // clang-format off
    const ProfileCase cases[] = {
        {"velocity", 0, {PROFILE_VELOCITY, 100, 8000, 1000, 0, 0, 0}, 0, {100, 8000, 8, 0, 0, 0}},
        {"velocity SV", 0, {PROFILE_VELOCITY, 0, 8000, 1000, 0, 0, 0}, -244, {}},
        {"velocity V", 0, {PROFILE_VELOCITY, 100, 9000, 1000, 0, 0, 0}, -245, {}},
        {"velocity A", 0, {PROFILE_VELOCITY, 100, 8000, 100, 0, 0, 0}, -233, {}},
        {"constant", 0, {PROFILE_CONSTANT, 0, 5000, 0, 0, 7, 7}, 0, {0, 5000, 0, 0, 0, 0}},
        {"constant V", 0, {PROFILE_CONSTANT, 100, 0, 1000, 0, 0, 0}, -245, {}},
        {"T order", 0, {PROFILE_T_CURVE, 8001, 8000, 100000, 201, 0, 0}, -247, {}},
        {"T SV", 0, {PROFILE_T_CURVE, 0, 8000, 100000, 201, 0, 0}, -244, {}},
        {"T V", 0, {PROFILE_T_CURVE, 100, 9000, 100000, 201, 0, 0}, -245, {}},
        {"T V limit", 1, {PROFILE_T_CURVE, 500, 4000001, 62500, 62500, 0, 0}, -245, {}},
        {"T A", 0, {PROFILE_T_CURVE, 100, 8000, 0, 201, 0, 0}, -233, {}},
        {"T D", 0, {PROFILE_T_CURVE, 100, 8000, 1000, 1000001, 0, 0}, -234, {}},
        {"T decel bound", 0, {PROFILE_T_CURVE, 100, 8000, 100000, 200, 0, 0}, -234, {}},
        {"T decel above bound", 0, {PROFILE_T_CURVE, 100, 8000, 100000, 201, 9, 9}, 0,
         {100, 8000, 800, 1, 0, 0}},
        // A x V wraps to 3705032704: the bound is 926.2582.
        {"T wrapped bound", 0, {PROFILE_T_CURVE, 100, 8000, 1000000, 926, 0, 0}, -234, {}},
        {"T wrapped pass", 0, {PROFILE_T_CURVE, 100, 8000, 1000000, 927, 0, 0}, 0,
         {100, 8000, 8000, 7, 0, 0}},
        {"T SV equal V", 0, {PROFILE_T_CURVE, 8000, 8000, 1000, 1000, 0, 0}, 0,
         {8000, 8000, 8, 8, 0, 0}},
        {"S SV equal V", 0, {PROFILE_S_CURVE, 8000, 8000, 0, 0, 1000000, 0}, -247, {}},
        {"S SV", 0, {PROFILE_S_CURVE, 0, 8000, 0, 0, 1000000, 0}, -244, {}},
        {"S V", 1, {PROFILE_S_CURVE, 500, 4000001, 0, 0, 1000000, 0}, -245, {}},
        {"S K zero", 0, {PROFILE_S_CURVE, 100, 8000, 0, 0, 0, 0}, -235, {}},
        {"S K limits", 0, {PROFILE_S_CURVE, 100, 8000, 0, 0, 100, 0}, -235, {}},
        {"S L limits", 0, {PROFILE_S_CURVE, 100, 8000, 0, 0, 1000000, 100}, -236, {}},
        {"S L zero", 0, {PROFILE_S_CURVE, 100, 8000, 5, 5, 1000000, 0}, 0, {100, 8000, 0, 0, 62, 0}},
        {"S", 0, {PROFILE_S_CURVE, 100, 8000, 5, 5, 1000000, 62500000}, 0,
         {100, 8000, 0, 0, 62, 1}},
        {"other kind", 0, {9, 1, 2, 3, 4, 5, 6}, 0, {0, 0, 0, 0, 0, 0}},
    };
    // clang-format on
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        AxonMotionParams p = c.p;
        p.SVr = p.Vr = p.Ar = p.Dr = p.Kr = p.Lr = 0xEEEE;
        EXPECT_EQ(axon_motion_parameter_check(c.card, AXIS_X, &p), c.expected);
        const uint16_t got[6] = {p.SVr, p.Vr, p.Ar, p.Dr, p.Kr, p.Lr};
        for (int i = 0; i < 6; ++i) {
            const uint16_t want = c.expected == 0 ? c.regs[i] : 0xEEEE;
            EXPECT_EQ(got[i], want) << "register " << i;
        }
    }
}

TEST(ArgumentTable, FirstFailingTestIsReturned) {
    // clang-format off
    struct Case {
        int32_t kind;
        uint16_t p[5];
        int16_t expected;
    } cases[] = {
        {5, {0, 0, 0x200, 0, 0}, 0},          {5, {0x40, 0, 0x200, 0, 0}, -207},
        {5, {0x40, 0x80, 0x100, 0, 0}, 0},    {5, {1, 0x81, 0x200, 0, 0}, -205},
        {5, {0, 0x81, 0, 0, 0}, -206},        {6, {0x800, 0, 0, 0, 0}, 0},
        {6, {0x600, 0, 0, 0, 0}, -208},       {7, {0x18, 4, 0, 0, 0}, 0},
        {7, {0x10, 4, 0, 0, 0}, -209},        {7, {0, 5, 0, 0, 0}, -210},
        {8, {0, 0x1234, 0, 0, 0}, 0},         {8, {0x8000, 0x1234, 0, 0, 0}, -212},
        {8, {0x4000, 0, 0, 0, 0}, -211},      {9, {0x2000, 0x1000, 0, 0, 0}, 0},
        {9, {0x2000, 1, 0, 0, 0}, -214},      {9, {0x1000, 0, 0, 0, 0}, -213},
        {14, {0, 0xFFFF, 7, 0, 0}, 0},        {14, {1, 0x1F00, 0xE000, 0, 0}, 0},
        {14, {1, 0x2000, 0, 0, 0}, -219},     {14, {1, 0x0100, 0x1000, 0, 0}, -220},
        {14, {2, 0, 0, 0, 0}, -218},          {15, {3, 0x20, 0, 0, 0}, 0},
        {15, {0, 0x21, 0, 0, 0}, 0},          {15, {3, 0x21, 0, 0, 0}, -222},
        {15, {1, 0, 0, 0, 0}, -221},          {16, {4, 1, 0x10, 0xFF, 0}, 0},
        {16, {5, 1, 0x10, 0xFF, 0}, -224},    {16, {4, 2, 0x10, 0xFF, 0}, -225},
        {16, {4, 1, 0x11, 0xFF, 0}, -226},    {16, {4, 1, 0x10, 0x100, 0}, -227},
        {18, {1, 0, 0, 0, 0}, -228},          {46, {0, 9, 9, 9, 9}, 0},
        {42, {2, 0, 0, 0, 0}, -228},          {33, {0x10, 0, 0, 0, 0}, 0},
        {33, {0x20, 0, 0, 0, 0}, -218},       {35, {0, 3, 0x41, 0x40, 7}, 0},
        {35, {2, 0, 0, 0, 0}, -266},          {35, {1, 3, 0, 0, 0}, -267},
        {35, {1, 0xC, 0, 0, 0}, -267},        {35, {1, 0x11, 0, 0, 0}, -267},
        {35, {1, 0x20, 0, 0, 0}, 0},          {35, {1, 0, 0x40, 0x40, 0}, -268},
        {35, {1, 0, 0x20, 0, 0}, -268},       {35, {1, 0, 0, 3, 0}, -268},
        {35, {1, 0, 0, 0x40, 0}, 0},          {35, {1, 9, 0x80, 0x80, 0x20}, 0},
        {35, {1, 0, 0, 0, 0x10}, -260},       {36, {0x2000, 0, 0, 0, 0}, 0},
        {36, {0x2001, 0, 0, 0, 0}, -270},     {36, {0x0080, 0, 0, 0, 0}, -270},
        {3, {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}, 0},
        {-1, {0xFFFF, 0, 0, 0, 0}, 0},
    };
    // clang-format on
    for (const auto &c : cases) {
        EXPECT_EQ(axon_api_parameter_check(c.kind, c.p[0], c.p[1], c.p[2], c.p[3], c.p[4]),
                  c.expected)
            << "kind " << c.kind << std::hex << " p " << c.p[0] << " " << c.p[1] << " " << c.p[2]
            << " " << c.p[3] << " " << c.p[4];
    }
}

} // namespace
} // namespace ostrum::test
