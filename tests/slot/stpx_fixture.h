// SPDX-License-Identifier: MIT
// An STPX slot for the driver's tests: a scripted module that reads as an
// STPX with room in its queue, and the queue bytes of the request log
// decoded back into frames and interpolation segments.
#pragma once

#include "scripted_module.h"
#include "stpx_internal.h"

#include <ostrum/stpx.h>

#include <array>
#include <ostream>
#include <vector>

namespace ostrum::test {

constexpr uint8_t S = 3; // the STPX slot under test

// Status byte 1 of a module with room that takes jobs.
constexpr uint32_t kRoomAndJobs = 0xC0;

struct Frame {
    uint8_t command;
    std::array<uint8_t, 8> p;
    uint8_t seq;
    bool operator==(const Frame &o) const {
        return command == o.command && p == o.p && seq == o.seq;
    }
};

inline std::ostream &operator<<(std::ostream &os, const Frame &f) {
    os << std::hex << "{cmd 0x" << int(f.command) << " p";
    for (uint8_t b : f.p)
        os << " " << int(b);
    return os << " seq " << std::dec << int(f.seq) << "}";
}

struct Segment {
    int32_t dx, dy;
    bool operator==(const Segment &o) const { return dx == o.dx && dy == o.dy; }
};

inline std::ostream &operator<<(std::ostream &os, const Segment &s) {
    return os << "(" << s.dx << ", " << s.dy << ")";
}

class StpxTest : public ScriptedSlotTest {
  protected:
    ScriptedModule *m = nullptr;

    void SetUp() override {
        m = place_scripted(S);
        m->set(0, STPX_MODULE_ID);
        m->set(1, kRoomAndJobs);
        install_and_open();
    }

    // The bytes written into the queue (register 1), in order.
    std::vector<uint8_t> queue_bytes() const {
        std::vector<uint8_t> out;
        for (const auto &r : requests())
            if (r.slot == S && r.nr == 3 && r.w[6] == 1)
                out.push_back(static_cast<uint8_t>(r.w[1]));
        return out;
    }

    // The queue bytes as frames; every frame must be well formed: sync
    // bytes, check byte, its complement and one sequence number twice.
    std::vector<Frame> frames() const {
        const auto bytes = queue_bytes();
        std::vector<Frame> out;
        EXPECT_EQ(bytes.size() % 28, 0u);
        for (size_t at = 0; at + 28 <= bytes.size(); at += 28) {
            const uint8_t *b = bytes.data() + at;
            Frame f{b[3], {}, b[13]};
            uint8_t check = b[3];
            for (int k = 0; k < 8; ++k) {
                f.p[k] = b[4 + k];
                check ^= b[4 + k];
            }
            for (int copy = 0; copy < 2; ++copy) {
                const uint8_t *c = b + 14 * copy;
                EXPECT_EQ(c[0], 0x00);
                EXPECT_EQ(c[1], 0x55);
                EXPECT_EQ(c[2], 0xAA);
                EXPECT_EQ(c[3], f.command);
                for (int k = 0; k < 8; ++k)
                    EXPECT_EQ(c[4 + k], f.p[k]);
                EXPECT_EQ(c[13], f.seq);
            }
            EXPECT_EQ(b[12], check);
            EXPECT_EQ(b[26], 0xFF - check);
            out.push_back(f);
        }
        return out;
    }

    // The interpolation segments (command 0x10) of the queue.
    std::vector<Segment> segments() const {
        std::vector<Segment> out;
        for (const auto &f : frames()) {
            EXPECT_EQ(f.command, 0x10);
            out.push_back({sign_magnitude(f.p[0], f.p[1]), sign_magnitude(f.p[2], f.p[3])});
        }
        return out;
    }

    static int32_t sign_magnitude(uint8_t hi, uint8_t lo) {
        const int32_t mag = ((hi & 0x7F) << 8) | lo;
        return hi & 0x80 ? -mag : mag;
    }

    // Registers the slot; the log starts empty.
    void register_slot() {
        ASSERT_EQ(STPX_REGISTRATION(S, 0), 1);
        clear_log();
    }
};

} // namespace ostrum::test
