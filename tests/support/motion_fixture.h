// SPDX-License-Identifier: MIT
// A controller emulated in the test process, for the motion library's tests:
// place cards, install them, run operations, then assert on the driver's log.
#pragma once

#include "controller.h"

#include <ostrum/axon_dll.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace ostrum::test {

using sim::MotionFault;

// An operation under test, with its arguments bound.
using Call = std::function<int16_t()>;

// A signed value as the 32-bit word it goes out in.
inline uint32_t word(int32_t v) { return static_cast<uint32_t>(v); }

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
    // The request numbers the driver has received since the last clear.
    std::vector<uint8_t> request_numbers() const {
        std::vector<uint8_t> out;
        for (const auto &r : ctl.motion.log())
            out.push_back(r.nr);
        return out;
    }
    void clear_log() { ctl.motion.clear_log(); }
    // The driver answers with these faults from now on, and with no others.
    void set_faults(const std::vector<MotionFault> &faults) {
        ctl.motion.clear_faults();
        for (const auto &f : faults)
            ctl.motion.add_fault(f);
    }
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
    // A fresh start for the next case: these faults, every axis idle, an empty log.
    void script(const std::vector<MotionFault> &faults) {
        set_faults(faults);
        settle();
        clear_log();
    }

    // An operation that fails before anything is sent.
    struct Refusal {
        const char *name;
        Call call;
        int16_t code;
    };
    // Each returns its code, and none of them sends a request.
    void expect_refusals(const std::vector<Refusal> &cases) {
        for (const auto &c : cases) {
            SCOPED_TRACE(c.name);
            EXPECT_EQ(c.call(), c.code);
        }
        EXPECT_TRUE(requests().empty());
    }

    // An operation run from a fresh start (script) against these faults: its
    // result and the numbers of the requests it sent.
    struct Exchange {
        const char *name;
        Call call;
        std::vector<MotionFault> faults;
        int16_t code;
        std::vector<uint8_t> sent_numbers;
    };
    void expect_exchanges(const std::vector<Exchange> &cases) {
        for (const auto &c : cases) {
            SCOPED_TRACE(c.name);
            script(c.faults);
            EXPECT_EQ(c.call(), c.code);
            EXPECT_EQ(request_numbers(), c.sent_numbers);
        }
    }

    // An operation run from what `prepare` leaves (by default every axis idle),
    // with the row's faults and an empty log: its result and the requests it
    // sent, whole, and whatever else `check` asserts afterwards.
    struct Sending {
        const char *name;
        Call call;
        int16_t code;
        std::vector<SentRequest> sent;
        // Added after `prepare`, so that the set-up itself is answered normally.
        std::vector<MotionFault> faults = {};
        // Asserts what the call leaves beyond its result and requests.
        std::function<void()> check = {};
    };
    void expect_sendings(const std::vector<Sending> &cases,
                         const std::function<void()> &prepare = {}) {
        for (const auto &c : cases) {
            SCOPED_TRACE(c.name);
            ctl.motion.clear_faults();
            if (prepare)
                prepare();
            else
                settle();
            if (HasFatalFailure())
                return;
            for (const auto &f : c.faults)
                ctl.motion.add_fault(f);
            clear_log();
            EXPECT_EQ(c.call(), c.code);
            EXPECT_EQ(requests(), c.sent);
            if (c.check)
                c.check();
        }
    }
};

// Cards 0 and 1 of these types and ranges, both open; card 5 placed but
// closed.
template <uint16_t Type0, uint32_t Range0, uint16_t Type1, uint32_t Range1>
class OpenCards : public MotionTest {
  protected:
    void SetUp() override {
        place(0, Type0, Range0);
        place(1, Type1, Range1);
        place(5, TYPE_AXON);
        install();
        ASSERT_EQ(axon_open(0), 0);
        ASSERT_EQ(axon_open(1), 0);
        clear_log();
    }
};

// Card 0 with M = 1.0 (a register value equals the value) and card 1 with
// range 100000 (M = 80).
class TwoOpenCards : public OpenCards<TYPE_AXON, 8000000, TYPE_AXON, 100000> {};

} // namespace ostrum::test
