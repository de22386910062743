// SPDX-License-Identifier: MIT
// A controller emulated in the test process, for the motion library's tests:
// place cards, install them, run operations, then assert on the driver's log.
#pragma once

#include "controller.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace ostrum::test {

using sim::MotionFault;

// One request as the driver received it: card, number and the twelve words.
struct SentRequest {
    int card;
    uint8_t nr;
    std::array<uint32_t, 12> w;
    uint16_t status;
    bool operator==(const SentRequest &o) const {
        return card == o.card && nr == o.nr && w == o.w && status == o.status;
    }
};

inline std::ostream &operator<<(std::ostream &os, const SentRequest &r) {
    os << "{card " << r.card << ", nr " << int(r.nr) << ", status 0x" << std::hex << r.status
       << ", w";
    for (uint32_t v : r.w)
        os << " 0x" << v;
    return os << std::dec << "}";
}

// A request with the given words (the rest 0) and a zero status preset.
inline SentRequest sent(int card, uint8_t nr, std::vector<uint32_t> words = {},
                        uint16_t status = 0) {
    SentRequest r{card, nr, {}, status};
    for (size_t i = 0; i < words.size() && i < r.w.size(); ++i)
        r.w[i] = words[i];
    return r;
}

class MotionTest : public ::testing::Test {
  protected:
    sim::Controller ctl;

    void place(int card, uint16_t type, uint32_t range = 100000) {
        ctl.motion.place(card, type, {range, range, range, range});
    }
    void place(int card, uint16_t type, const std::array<uint32_t, 4> &ranges) {
        ctl.motion.place(card, type, ranges);
    }
    void install() { ctl.motion.install(); }

    // The requests the driver has received since the last clear, as sent.
    std::vector<SentRequest> requests() const {
        std::vector<SentRequest> out;
        for (const auto &r : ctl.motion.log()) {
            SentRequest s{r.card, r.nr, {}, r.request.status()};
            for (int k = 0; k < 12; ++k)
                s.w[k] = r.request.w(k);
            out.push_back(s);
        }
        return out;
    }
    void clear_log() { ctl.motion.clear_log(); }
    // Every axis idle and no path open, whatever the last case started.
    void settle() {
        for (int n = 0; n < sim::kMotionCards; ++n) {
            auto &card = ctl.motion.card(n);
            card.path = sim::MotionPath{};
            for (auto &axis : card.axes) {
                axis.move = sim::MotionMove{};
                axis.done = true;
            }
        }
    }
};

} // namespace ostrum::test
