// SPDX-License-Identifier: MIT
// Linear and circular interpolation: the checks in their order, the axes
// status check before every move, the words of each request, the results of
// each exchange, and the arc's deceleration point.
#include "motion_fixture.h"

#include "axon_internal.h"

#include <ostrum/axon_dll.h>

namespace ostrum::test {
namespace {

// Linear and circular moves are tested here from the argument checks down to the words the driver
// receives. A move first passes its argument tests, then sends request 56 to check the axes, then
// validates speeds and accelerations, and only then sends its own request, 42 to 46. The tests
// follow these stages, so each expected list of requests shows how far a call got. The last three
// tests call the helpers for direction bytes, largest distance and arc deceleration point
// directly, without a card.
constexpr uint16_t kPreset = STATUS_UNANSWERED;
// Direction bytes besides 1 (positive) and 0 (negative): kNo stands for an axis that is not named
// or has distance 0, kBoth for the two axes of an arc.
constexpr uint32_t kNo = DIR_NO_MOTION, kBoth = DIR_BOTH;

// The axes status check as the driver receives it: mask and the bytes of X..U.
SentRequest axes_check(int card, uint32_t mask, uint32_t x, uint32_t y, uint32_t z, uint32_t u) {
    // The check goes out with the unanswered preset, so a driver that never replies yields -361.
    // The move requests start from status 0 instead, which is why their expected entries carry no
    // preset.
    return sent(card, 56, {mask, x, y, z, u}, kPreset);
}

// Cards 0 and 1 are open, while 5 serves as a closed card and 8 as an invalid one. The expected
// words show their scales: card 0 sends speeds unchanged, card 1 divides them by 80, so 80000 goes
// out as 1000.
class Interpolation : public TwoOpenCards {};

// Speeds and accelerations go out as truncated registers: on card 1 an SV of 1000 is 1000 / 80 =
// 12, and an A of 100000 is 100000 / (125 * 80) = 10. The first word packs axis indices in
// argument order, two bits each, so X, Y is 0 | 1 << 2 = 4 and Y, X is 1. The axes check instead
// uses a mask and bytes in the fixed order X to U, so swapping the axes leaves its mask alone.
TEST_F(Interpolation, RequestWords) {
    expect_sendings({
        // SV = V: constant speed; A and D are not validated and go out as 0.
        {"line2 constant speed",
         [] { return axon_t_line2_move(0, AXIS_X, AXIS_Y, 500, 500, 0, 0, 5000, -8000, 8, 0); },
         0,
         {axes_check(0, 0x3, 1, 0, kNo, kNo),
          sent(0, 42, {0x4, 0, 500, 0, 0, 0x1000, 5000, word(-8000), 8, 0})}},
        {"line2 A = D, axes swapped, offset -1",
         [] { return axon_t_line2_move(0, AXIS_Y, AXIS_X, 100, 8000, 1000, 1000, 0, 7, -1, 0); },
         0,
         {axes_check(0, 0x3, 1, kNo, kNo, kNo),
          sent(0, 42, {0x1, 100, 8000, 8, 8, 0, 0, 7, 0xFFFFFFFF, 0})}},
        // 1000 and 1001 give the same register; the flag compares raw values.
        {"line2 A != D",
         [] { return axon_t_line2_move(0, AXIS_Z, AXIS_U, 10, 8000, 1000, 1001, -1, 1, 0, 0); },
         0,
         {axes_check(0, 0xC, kNo, kNo, 0, 1),
          sent(0, 42, {0x2 | 0x3 << 2, 10, 8000, 8, 8, 2, word(-1), 1, 0, 0})}},
        {"line3 Z, X, U",
         [] {
             // Packing gives 2 | 0 << 2 | 3 << 4 = 0x32, and the distances stay in argument order:
             // Z -5, X 0, U 7. In the check they land under their own axes, so X gets kNo for its
             // zero distance although the mask 0xD still names it.
             return axon_t_line3_move(0, AXIS_Z, AXIS_X, AXIS_U, 10, 8000, 1000, 2000, -5, 0, 7, 8,
                                      0);
         },
         0,
         {axes_check(0, 0xD, kNo, kNo, 0, 1),
          sent(0, 43, {0x32, 10, 8000, 8, 16, 2, word(-5), 0, 7, 8, 0})}},
        {"line3 constant speed",
         [] {
             // With SV = V the SV word is 0 and just V is sent, as 80000 / 80 = 1000. The offset
             // of 8 still goes out for a line, unlike for an arc at constant speed.
             return axon_t_line3_move(1, AXIS_X, AXIS_Y, AXIS_Z, 80000, 80000, 0, 0, 5000000,
                                      8000000, 3000000, 8, 0);
         },
         0,
         {axes_check(1, 0x7, 1, 1, 1, kNo),
          sent(1, 43, {0x24, 0, 1000, 0, 0, 0x1000, 5000000, 8000000, 3000000, 8, 0})}},
        {"s-line2 K = L",
         [] {
             // The K and L registers run inversely to their values: on card 1, 500000 gives 10000
             // while the larger 800000 gives 6250. With K = L the offset word holds the caller's 8
             // unchanged.
             return axon_s_line2_move(1, AXIS_X, AXIS_Y, 1000, 80000, 500000, 500000, 200000, -100,
                                      8, 0);
         },
         0,
         {axes_check(1, 0x3, 1, 0, kNo, kNo),
          sent(1, 44, {0x4, 12, 1000, 10000, 10000, 4, 200000, word(-100), 8, 0})}},
        // The S-curve point over the larger distance: 200000 - 8 - 25453.
        {"s-line2 K != L",
         [] {
             // When K and L differ, the offset word carries a deceleration point instead. The
             // 25453 agrees with (SV + V) * sqrt((V - SV) / L) = 81000 * sqrt(79000 / 800000),
             // truncated. It is computed from the unscaled speeds, not from the registers.
             return axon_s_line2_move(1, AXIS_X, AXIS_Y, 1000, 80000, 500000, 800000, -100, -200000,
                                      8, 0);
         },
         0,
         {axes_check(1, 0x3, 0, 0, kNo, kNo),
          sent(1, 44, {0x4, 12, 1000, 10000, 6250, 7, word(-100), word(-200000), 174539, 0})}},
        // Largest of -300, 1000 and 50 is 1000: 1000 - 8 - 25453 goes out negative.
        {"s-line3 K != L",
         [] {
             return axon_s_line3_move(1, AXIS_U, AXIS_Y, AXIS_X, 1000, 80000, 500000, 800000, -300,
                                      1000, 50, 8, 0);
         },
         0,
         {axes_check(1, 0xB, 1, 1, kNo, 0),
          sent(1, 45,
               {0x3 | 1 << 2 | 0 << 4, 12, 1000, 10000, 6250, 7, word(-300), 1000, 50,
                word(1000 - 8 - 25453), 0})}},
        // Constant speed: no deceleration point, the offset has no effect.
        {"arc constant speed",
         [] {
             // The 0 in the next to last word is the deceleration point, which an arc sends where
             // a line has its offset.
             return axon_t_arc2_move(0, AXIS_X, AXIS_Y, 500, 500, 0, ARC_CW, 100, 0, 0, 0, 8, 0);
         },
         0,
         {axes_check(0, 0x3, kBoth, kBoth, kNo, kNo),
          sent(0, 46, {0x4, 0, 500, 0, ARC_CW, 0x1000, 100, 0, 0, 0, 0, 0})}},
        {"arc full circle",
         [] {
             // Centre and end are relative to the start, so an end of 0, 0 closes the circle.
             // Radius 10000 gives 7071 pulses per octant and 8 * 7071 = 56568 in total. Slowing
             // down takes (50000² - 1000²) / 200000 = 12495, which leaves 44073.
             return axon_t_arc2_move(1, AXIS_X, AXIS_Y, 1000, 50000, 100000, ARC_CCW, -10000, 0, 0,
                                     0, 0, 0);
         },
         0,
         {axes_check(1, 0x3, kBoth, kBoth, kNo, kNo),
          sent(1, 46, {0x4, 12, 625, 10, ARC_CCW, 1, word(-10000), 0, 0, 0, 44073, 0})}},
        {"arc full circle, offset 8, on Y and Z",
         [] {
             // Naming Z before Y changes the packed word to 2 | 1 << 2 but not the mask 0x6. The
             // offset is taken off the point: 44073 - 8 = 44065.
             return axon_t_arc2_move(1, AXIS_Z, AXIS_Y, 1000, 50000, 100000, ARC_CCW, -10000, 0, 0,
                                     0, 8, 0);
         },
         0,
         {axes_check(1, 0x6, kNo, kBoth, kBoth, kNo),
          sent(1, 46, {0x2 | 1 << 2, 12, 625, 10, ARC_CCW, 1, word(-10000), 0, 0, 0, 44065, 0})}},
    });
}

// Several rows break more than one rule at once, so their code proves the order: arc direction
// (-253), first axis repeated (-250), mode (-228), card (-201), then the remaining axis tests. A
// first axis of 0 also counts as repeated, and so does one that is merely among the bits of the
// second. Reordering the checks changes the code a caller sees even though the call is still
// refused.
TEST_F(Interpolation, ArgumentTestsInOrderSendNothing) {
    expect_refusals({
        {"arc direction first",
         [] { return axon_t_arc2_move(5, AXIS_X, AXIS_X, 1, 1, 1, 0x31, 0, 0, 0, 0, 0, 1); }, -253},
        {"first axis repeated before mode and card",
         [] { return axon_t_line2_move(5, AXIS_X, AXIS_X, 1, 1, 1, 1, 0, 0, 0, 1); }, -250},
        {"first axis 0", [] { return axon_t_line2_move(0, 0, AXIS_X, 1, 1, 1, 1, 0, 0, 0, 0); },
         -250},
        {"first axis among others",
         [] { return axon_s_line2_move(0, AXIS_X, AXIS_X | AXIS_Y, 1, 2, 1, 1, 0, 0, 0, 0); },
         -250},
        {"line3 first = third",
         [] { return axon_t_line3_move(5, AXIS_Y, AXIS_X, AXIS_Y, 1, 1, 1, 1, 0, 0, 0, 0, 0); },
         -250},
        {"mode before card",
         [] { return axon_t_line2_move(5, AXIS_X, AXIS_Y, 1, 1, 1, 1, 0, 0, 0, 1); }, -228},
        {"arc mode",
         [] { return axon_t_arc2_move(0, AXIS_X, AXIS_Y, 1, 1, 1, ARC_CW, 0, 0, 0, 0, 0, 2); },
         -228},
        {"closed card", [] { return axon_t_line2_move(5, AXIS_X, AXIS_Y, 1, 1, 1, 1, 0, 0, 0, 0); },
         -201},
        {"card 8",
         [] { return axon_s_line3_move(8, AXIS_X, AXIS_Y, AXIS_Z, 1, 2, 1, 1, 0, 0, 0, 0, 0); },
         -201},
        {"second axis 0", [] { return axon_t_line2_move(0, AXIS_X, 0, 1, 1, 1, 1, 0, 0, 0, 0); },
         -249},
        {"second axis two bits",
         [] { return axon_t_line2_move(0, AXIS_X, AXIS_Y | AXIS_Z, 1, 1, 1, 1, 0, 0, 0, 0); },
         -248},
        {"third axis 0x10",
         [] { return axon_t_line3_move(0, AXIS_X, AXIS_Y, 0x10, 1, 1, 1, 1, 0, 0, 0, 0, 0); },
         -249},
        // A third axis of 0 is no axis bit, not a two-axis line.
        {"line3 third axis 0",
         [] { return axon_t_line3_move(0, AXIS_X, AXIS_Y, 0, 1, 1, 1, 1, 0, 0, 0, 0, 0); }, -249},
        {"s-line3 third axis 0",
         [] { return axon_s_line3_move(0, AXIS_X, AXIS_Y, 0, 1, 2, 1, 1, 0, 0, 0, 0, 0); }, -249},
        {"second = third on a closed card: card first",
         [] { return axon_t_line3_move(5, AXIS_X, AXIS_Y, AXIS_Y, 1, 1, 1, 1, 0, 0, 0, 0, 0); },
         -201},
        {"second = third",
         [] { return axon_t_line3_move(0, AXIS_X, AXIS_Y, AXIS_Y, 1, 1, 1, 1, 0, 0, 0, 0, 0); },
         -251},
        {"s-line3 second = third",
         [] { return axon_s_line3_move(0, AXIS_X, AXIS_Z, AXIS_Z, 1, 2, 1, 1, 0, 0, 0, 0, 0); },
         -251},
        // AXIS_UNUSED passes the foundation check but names no axis.
        {"no second axis",
         [] { return axon_t_line2_move(0, AXIS_X, AXIS_UNUSED, 1, 1, 1, 1, 0, 0, 0, 0); }, -249},
        {"no first axis",
         [] { return axon_t_arc2_move(0, AXIS_UNUSED, AXIS_X, 1, 1, 1, ARC_CW, 0, 0, 0, 0, 0, 0); },
         -249},
        {"no third axis",
         [] {
             return axon_s_line3_move(0, AXIS_X, AXIS_Y, AXIS_UNUSED, 1, 2, 1, 1, 0, 0, 0, 0, 0);
         },
         -249},
        // ... and is refused only after the second and third axes are compared.
        {"no second and third axis",
         [] {
             return axon_t_line3_move(0, AXIS_X, AXIS_UNUSED, AXIS_UNUSED, 1, 1, 1, 1, 0, 0, 0, 0,
                                      0);
         },
         -251},
    });
}

// Failures after the axes status check: that check is the only request sent.
TEST_F(Interpolation, ProfileFailuresAfterTheAxesCheck) {
    // The limits follow from the card's scale. Card 0 takes a V of 8000, so 8001 is refused. With
    // K and L both 0 the answer is -235, which shows that K is tested before L.
    expect_sendings({
        {"SV above V",
         [] { return axon_t_line2_move(0, AXIS_X, AXIS_Y, 9, 8, 1000, 1000, 1, 1, 0, 0); },
         -247,
         {axes_check(0, 0x3, 1, 1, kNo, kNo)}},
        {"constant speed V out of limits",
         [] { return axon_t_line2_move(0, AXIS_X, AXIS_Y, 8001, 8001, 0, 0, 1, 1, 0, 0); },
         -245,
         {axes_check(0, 0x3, 1, 1, kNo, kNo)}},
        {"SV out of limits",
         [] {
             // An SV of 79 is one below card 1's scale of 80 and would truncate to a register of
             // 0.
             return axon_t_line3_move(1, AXIS_X, AXIS_Y, AXIS_Z, 79, 8000, 10000, 10000, 0, 0, -1,
                                      0, 0);
         },
         -244,
         {axes_check(1, 0x7, kNo, kNo, 0, kNo)}},
        {"line3 D",
         [] {
             // On card 0 the divisor for A and D is 125, so a D of 124 would become 0 while the A
             // of 1000 is valid.
             return axon_t_line3_move(0, AXIS_X, AXIS_Y, AXIS_Z, 1, 8, 1000, 124, 1, 1, 1, 0, 0);
         },
         -234,
         {axes_check(0, 0x7, 1, 1, 1, kNo)}},
        {"S-curve SV = V",
         [] { return axon_s_line2_move(0, AXIS_X, AXIS_Y, 10, 10, 1000000, 1000000, 1, 1, 0, 0); },
         -247,
         {axes_check(0, 0x3, 1, 1, kNo, kNo)}},
        {"S-curve K 0",
         [] { return axon_s_line2_move(0, AXIS_X, AXIS_Y, 1, 10, 0, 0, 1, 1, 0, 0); },
         -235,
         {axes_check(0, 0x3, 1, 1, kNo, kNo)}},
        // The deceleration point would divide by L = 0.
        {"S-curve L 0",
         [] {
             // K is valid here, so that the code can come from L alone.
             return axon_s_line3_move(0, AXIS_X, AXIS_Y, AXIS_Z, 1, 10, 1000000, 0, 1, 1, 1, 0, 0);
         },
         -236,
         {axes_check(0, 0x7, 1, 1, 1, kNo)}},
        {"arc A",
         [] {
             // Card 1 needs at least 125 * 80 = 10000 for A, and 9999 falls just short.
             return axon_t_arc2_move(1, AXIS_X, AXIS_Y, 100, 200, 9999, ARC_CW, 5, 0, 0, 0, 0, 0);
         },
         -233,
         {axes_check(1, 0x3, kBoth, kBoth, kNo, kNo)}},
        // 2001 / 20000 = 0: no deceleration, the move is not sent.
        {"arc without deceleration",
         [] {
             // The same arc appears in ArcDecelerationPoint, where the calculation returns 0. The
             // move turns that 0 into -330 instead of sending it as a point.
             return axon_t_arc2_move(1, AXIS_X, AXIS_Y, 1000, 1001, 10000, ARC_CCW, -500, 0, -500,
                                     500, 0, 0);
         },
         -330,
         {axes_check(1, 0x3, kBoth, kBoth, kNo, kNo)}},
    });
}

TEST_F(Interpolation, ExchangeResults) {
    const Call line2 = [] {
        // These arguments are valid on card 0, so a nonzero code can come only from the scripted
        // answer.
        return axon_t_line2_move(0, AXIS_X, AXIS_Y, 1, 8, 1000, 1000, 1, 1, 0, 0);
    };
    // The last list in a row holds the request numbers sent. A check that does not succeed ends
    // the call, so 42 never follows it. The detail uses the low 16 bits of word 0: 0x20003 counts
    // as 3 and gives -303.
    expect_exchanges({
        {"axes check failed", line2, {{.nr = 56, .fail_call = true}}, -360, {56}},
        {"axes check unanswered", line2, {{.nr = 56, .unanswered = true}}, -361, {56}},
        {"axes check refused", line2, {{.nr = 56, .status = 0x8016}}, -337, {56}},
        {"axes check refused with detail",
         line2,
         {{.nr = 56, .status = 0x800C, .w0 = 0x20003}},
         -303,
         {56}},
        {"line2 failed", line2, {{.nr = 42, .fail_call = true}}, -143, {56, 42}},
        {"line2 refused", line2, {{.nr = 42, .status = 0x800C, .w0 = 1}}, -301, {56, 42}},
        // The move's own status starts at 0: unanswered reads as success.
        {"line2 unanswered", line2, {{.nr = 42, .unanswered = true}}, 0, {56, 42}},
        {"line3 failed",
         [] {
             return axon_t_line3_move(0, AXIS_X, AXIS_Y, AXIS_Z, 1, 8, 1000, 1000, 1, 1, 1, 0, 0);
         },
         {{.nr = 43, .fail_call = true}},
         -144,
         {56, 43}},
        {"s-line2 failed",
         [] { return axon_s_line2_move(0, AXIS_X, AXIS_Y, 1, 8, 1000000, 1000000, 1, 1, 0, 0); },
         {{.nr = 44, .fail_call = true}},
         -145,
         {56, 44}},
        {"s-line3 failed",
         [] {
             return axon_s_line3_move(0, AXIS_X, AXIS_Y, AXIS_Z, 1, 8, 1000000, 1000000, 1, 1, 1, 0,
                                      0);
         },
         {{.nr = 45, .fail_call = true}},
         -146,
         {56, 45}},
        {"arc failed",
         [] { return axon_t_arc2_move(0, AXIS_X, AXIS_Y, 8, 8, 0, ARC_CW, 5, 0, 0, 0, 0, 0); },
         {{.nr = 46, .fail_call = true}},
         -147,
         {56, 46}},
        {"arc refused",
         [] { return axon_t_arc2_move(0, AXIS_X, AXIS_Y, 8, 8, 0, ARC_CW, 5, 0, 0, 0, 0, 0); },
         {{.nr = 46, .status = 0x8011}},
         -335,
         {56, 46}},
    });
}

// The request number selects how the bytes are filled: 42 to 45 use the sign of each distance, 46
// and 47 mark their axes with 0xFE whatever the distance, and 41 writes nothing.
TEST(DirectionFill, BytesOfTheNamedAxes) {
    // The fill writes only the bytes of the axes it names.
    constexpr uint8_t kUntouched = 0xA5;
    const struct {
        int nr;
        // Two-axis requests pass 0 as the third axis. For 47 the third is optional, and 0 leaves
        // the other bytes untouched.
        uint16_t a1, a2, a3;
        // A zero distance gives 0xFF, not 0, so "does not move" stays distinct from "moves in the
        // negative direction".
        int32_t d1, d2, d3;
        // In the order X, Y, Z, U whatever the order of the axes: Z, X, U with -5, 0, 7 gives 0xFF
        // for X, 0 for Z and 1 for U.
        std::array<uint8_t, 4> bytes;
    } cases[] = {
        {42, AXIS_X, AXIS_Y, 0, 1, -1, 0, {1, 0, kUntouched, kUntouched}},
        {44, AXIS_U, AXIS_X, 0, 0, INT32_MIN, 0, {0, kUntouched, kUntouched, 0xFF}},
        {43, AXIS_Z, AXIS_X, AXIS_U, -5, 0, 7, {0xFF, kUntouched, 0, 1}},
        {45, AXIS_X, AXIS_Y, AXIS_Z, 2, 3, -4, {1, 1, 0, kUntouched}},
        {46, AXIS_Y, AXIS_U, 0, 0, 0, 0, {kUntouched, 0xFE, kUntouched, 0xFE}},
        {47, AXIS_Y, AXIS_Z, AXIS_U, 0, 0, 0, {kUntouched, 0xFE, 0xFE, 0xFE}},
        {47, AXIS_X, AXIS_Y, 0, 0, 0, 0, {0xFE, 0xFE, kUntouched, kUntouched}},
        {41, AXIS_X, AXIS_Y, AXIS_Z, 1, 1, 1, {kUntouched, kUntouched, kUntouched, kUntouched}},
    };
    for (const auto &c : cases) {
        std::array<uint8_t, 4> bytes;
        // The marker must differ from every value the fill can write, or an untouched byte could
        // not be told from a written one. It also shows the caller's duty to preset the bytes of
        // axes it does not name.
        bytes.fill(kUntouched);
        axon::axon_interpolation_axes_direction(c.nr, c.a1, c.a2, c.a3, c.d1, c.d2, c.d3,
                                                bytes.data());
        EXPECT_EQ(bytes, c.bytes) << c.nr << " " << c.a1 << " " << c.a2 << " " << c.a3;
    }
}

TEST(LargestFinishPoint, AbsoluteValues) {
    // The magnitude 2147483648 does not fit in int32_t, so the result has to be unsigned and the
    // negation must not be done in 32-bit signed arithmetic.
    EXPECT_EQ(axon::axon_maximum_absolute_finish_point_get(INT32_MIN, 5, 0), 2147483648u);
    EXPECT_EQ(axon::axon_maximum_absolute_finish_point_get(-7, 3, 0), 7u);
    // These are the distances of the "s-line3 K != L" row, whose deceleration point starts from
    // this 1000.
    EXPECT_EQ(axon::axon_maximum_absolute_finish_point_get(-300, 1000, 50), 1000u);
    EXPECT_EQ(axon::axon_maximum_absolute_finish_point_get(0, 0, 0), 0u);
}

// The point is T - dec - offset, where T is the arc's pulse count and dec = (V² - SV²) / (2A),
// truncated. T adds up octants of radius / sqrt(2) pulses each, with partial octants at the start
// and the end.
TEST(ArcDecelerationPoint, WorkedExamples) {
    // With SV 100, V 200 and A 10000 the deceleration is 1 pulse and never
    // lowered for a count above 4, so the point shows the count less one.
    constexpr uint32_t kSV = 100, kV = 200, kA = 10000;
    // For the shared values dec is (40000 - 10000) / 20000 = 1.
    const struct {
        const char *name;
        uint16_t dir;
        // Raw speeds and acceleration, not registers. If dec is too long for the arc, V is
        // replaced by Vp = sqrt(SV² + A * T / 2), which brings dec to about a quarter of T. For T
        // = 600, SV = 100 and A = 1000, Vp is 556 and dec 149, hence the 451.
        uint32_t sv, v, a;
        // Centre and end, both measured from the start point. A centre of -500, 0 with an end of
        // -500, 500 therefore starts at angle 0 and ends at 90 degrees, a quarter turn
        // counter-clockwise with T = 2 * 353 = 706.
        int32_t cx, cy, ex, ey;
        // Signed and subtracted, so a negative offset moves the point later: 600 - 1 + 2 = 601.
        int16_t off;
        // A result of 0 means that the speeds are too close for any deceleration, and then the
        // offset plays no part in these rows.
        uint32_t point;
    } cases[] = {
        {"full circle", ARC_CCW, 1000, 50000, 100000, -10000, 0, 0, 0, 0, 44073},
        {"full circle, offset 8", ARC_CCW, 1000, 50000, 100000, -10000, 0, 0, 0, 8, 44065},
        {"full circle clockwise", ARC_CW, 1000, 50000, 100000, -10000, 0, 0, 0, 0, 44073},
        // T = 706, dec 7995 is too long: Vp = 602, dec = 176.
        {"quarter ccw", ARC_CCW, 100, 4000, 1000, -500, 0, -500, 500, 0, 530},
        {"quarter ccw, offset 8", ARC_CCW, 100, 4000, 1000, -500, 0, -500, 500, 8, 522},
        {"quarter cw", ARC_CW, 100, 4000, 1000, -500, 0, -500, -500, 0, 530},
        {"quarter cw, count", ARC_CW, kSV, kV, kA, -500, 0, -500, -500, 0, 706 - 1},
        // Start on a diagonal: octants 1 to 2 (T = 600) or 0 to 3 over four (1800).
        {"diagonal ccw", ARC_CCW, kSV, kV, kA, -300, -300, -600, 0, 0, 600 - 1},
        {"diagonal cw", ARC_CW, kSV, kV, kA, -300, -300, -600, 0, 0, 1800 - 1},
        {"diagonal ccw lowered", ARC_CCW, 100, 4000, 1000, -300, -300, -600, 0, 0, 451},
        {"negative offset", ARC_CCW, kSV, kV, kA, -300, -300, -600, 0, -2, 600 - 1 + 2},
        {"no deceleration", ARC_CCW, 1000, 1001, 10000, -500, 0, -500, 500, 0, 0},
        {"no deceleration, full circle", ARC_CW, 1000, 1001, 10000, -10000, 0, 0, 0, 0, 0},
        // Start at 20 degrees: an end at 30 degrees lies ahead for
        // counter-clockwise travel (T = 182 + 250 - 353)...
        {"same octant ahead", ARC_CCW, kSV, kV, kA, -470, -171, -37, 79, 0, 79 - 1},
        // ... and behind for clockwise travel: all the way round, 171 + 103 + 7q
        // (the module's arithmetic would give -79).
        {"same octant behind cw", ARC_CW, kSV, kV, kA, -470, -171, -37, 79, 0, 2745 - 1},
        // An end at 10 degrees is behind for counter-clockwise travel: 182 + 87 + 7q.
        {"same octant behind ccw", ARC_CCW, kSV, kV, kA, -470, -171, 22, -84, 0, 2740 - 1},
        // V = 100000: V*V wraps 32 bits in the module's arithmetic (dec 704
        // and 5656144); the exact dec is 4999.
        {"fast full circle", ARC_CCW, 1000, 100000, 1000000, -1000000, 0, 0, 0, 0, 5656848 - 4999},
        // A*A*T wraps for A = 100000; exactly, Vp = 5942 and dec = 176.
        {"lowered with a large A", ARC_CCW, 100, 40000, 100000, -500, 0, -500, 500, 0, 530},
    };
    for (const auto &c : cases)
        EXPECT_EQ(axon::axon_arc_manual_deceleration_point_calculate(c.dir, c.sv, c.v, c.a, c.cx,
                                                                     c.cy, c.ex, c.ey, c.off),
                  c.point)
            << c.name;
}

} // namespace
} // namespace ostrum::test
