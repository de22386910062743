// SPDX-License-Identifier: MIT
// What the tests of the two expansion-board libraries share: the init check
// of the identification byte in register 0x81 of slot 1.
#pragma once

#include "slot_fixture.h"

#include <functional>
#include <vector>

namespace ostrum::test {

struct BoardInitCase {
    uint32_t id; // what register 0x81 reads
    bool accepted;
};

class BoardTest : public SlotTest {
  protected:
    // An accepted board answers 0 and gets register 0 written with 0 (a
    // fresh shadow); any other gets only the identification read and -1.
    void expect_init(const std::function<int()> &init, const std::vector<BoardInitCase> &cases) {
        install_and_open();
        for (const auto &c : cases) {
            SCOPED_TRACE(c.id);
            driver().set_reg(1, 0x81, c.id);
            clear_log();
            EXPECT_EQ(init(), c.accepted ? 0 : -1);
            const Log sent = c.accepted ? Log{rd(1, 0x81), wr(1, 0, 0)} : Log{rd(1, 0x81)};
            EXPECT_EQ(requests(), sent);
        }
    }
};

} // namespace ostrum::test
