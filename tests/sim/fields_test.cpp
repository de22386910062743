// SPDX-License-Identifier: MIT
// The numbers of option values: digits only, decimal or 0x-hexadecimal,
// within the range the option gives.
#include "core/fields.h"

#include <gtest/gtest.h>

namespace ostrum::test {
namespace {

TEST(OptionNumbers, DigitsOnlyWithinTheRange) {
    const struct {
        const char *text;
        bool ok;
        unsigned long value;
    } cases[] = {
        {"0", true, 0},
        {"50", true, 50},
        {"010", true, 10}, // a leading zero is not octal
        {"0x1F", true, 31},
        {"0X2a", true, 42},
        {"51", false}, // above the range
        {"0x33", false},
        {"", false},
        {" 1", false}, // blanks, signs and anything beside the digits
        {"\t1", false},
        {"1 ", false},
        {"+1", false},
        {"-1", false},
        {"0x", false},
        {"0x 1", false},
        {"0x-1", false},
        {"0x+1", false},
        {"1e1", false},
        {"1.0", false},
        {"99999999999999999999999", false}, // beyond unsigned long
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        unsigned long out = 12345;
        ASSERT_EQ(sim::parse_number(c.text, 0, 50, out), c.ok);
        EXPECT_EQ(out, c.ok ? c.value : 12345);
    }
}

} // namespace
} // namespace ostrum::test
