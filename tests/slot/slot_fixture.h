// SPDX-License-Identifier: MIT
// A controller emulated in the test process, for the slot I/O library's
// tests: place modules, install the nodes, open the slots, run operations,
// then assert on the slot driver's request log.
#pragma once

#include "controller.h"
#include "slot/controller_device.h"
#include "slot/digital_modules.h"

#include <ostrum/slot.h>

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace ostrum::test {

using sim::kSystemDevice;

// One request as the driver received it: node, number and all seven words.
struct SlotSent {
    int slot;
    uint8_t nr;
    std::array<uint32_t, 7> w;
    bool operator==(const SlotSent &o) const { return slot == o.slot && nr == o.nr && w == o.w; }
};

inline std::ostream &operator<<(std::ostream &os, const SlotSent &r) {
    os << "{slot " << r.slot << ", nr " << int(r.nr) << ", w" << std::hex;
    for (uint32_t v : r.w)
        os << " 0x" << v;
    return os << std::dec << "}";
}

// A request with the given words by index (the rest 0).
inline SlotSent req(int slot, uint8_t nr, std::initializer_list<std::pair<int, uint32_t>> w = {}) {
    SlotSent r{slot, nr, {}};
    for (const auto &[k, v] : w)
        r.w.at(k) = v;
    return r;
}
// Register read (2), write (3) and read-back (34).
inline SlotSent rd(int slot, uint32_t reg) { return req(slot, 2, {{6, reg}}); }
inline SlotSent wr(int slot, uint32_t reg, uint32_t value) {
    return req(slot, 3, {{1, value}, {6, reg}});
}
inline SlotSent rb(int slot, uint32_t reg) { return req(slot, 34, {{6, reg}}); }

using Log = std::vector<SlotSent>;

// A reader's case: the call, the requests it must make and the value.
struct ReadCase {
    const char *name;
    std::function<int()> call;
    Log sent;
    uint32_t value;
};

class SlotTest : public ::testing::Test {
  protected:
    sim::Controller ctl;

    sim::SlotDriver &driver() { return ctl.slots; }
    // A module M built from args, placed in the slot; the driver owns it.
    template <class M, class... Args> M *place_module(int slot, Args &&...args) {
        auto m = std::make_unique<M>(std::forward<Args>(args)...);
        M *raw = m.get();
        ctl.slots.set_module(slot, std::move(m));
        return raw;
    }
    // A module of the emulator's own, on a clock that only the test advances.
    template <class M> M *place_stepped(int slot) {
        ctl.clock.set_mode(sim::Clock::Mode::Step);
        return place_module<M>(slot, ctl.clock);
    }
    // A digital slot module with its raw input levels.
    sim::DigitalModule *place(int slot, uint8_t id, uint32_t inputs = 0) {
        return place_module<sim::DigitalModule>(slot, id, inputs);
    }
    sim::DigitalModule *place_board(uint8_t id, uint16_t inputs = 0) {
        return place_module<sim::DigitalModule>(1, id, inputs, sim::DigitalModule::kBoard);
    }
    void install() { ctl.slots.install(); }
    // Installs the nodes and opens all nine slots.
    void install_and_open() {
        install();
        ASSERT_EQ(Open_SlotAll(), 0);
        clear_log();
    }
    sim::ControllerDevice &controller() { return *ctl.slots.module<sim::ControllerDevice>(0); }
    sim::SystemDevice &system() { return *ctl.slots.module<sim::SystemDevice>(kSystemDevice); }

    // The requests the driver has received since the last clear, as sent.
    Log requests() const {
        Log out;
        for (const auto &r : ctl.slots.log())
            out.push_back({r.slot, r.nr, r.request.w});
        return out;
    }
    void clear_log() { ctl.slots.clear_log(); }

    void expect_reads(const std::vector<ReadCase> &cases) {
        for (const auto &c : cases) {
            SCOPED_TRACE(c.name);
            clear_log();
            EXPECT_EQ(static_cast<uint32_t>(c.call()), c.value);
            EXPECT_EQ(requests(), c.sent);
        }
    }

    // Whether fd is open on the node of the slot (0 to 8, or kSystemDevice).
    // Each node is a line of its own, known by its device number.
    bool on_node(int fd, int slot) const {
        const std::string node =
            ctl.testbed.root() + "/dev/" +
            (slot == kSystemDevice ? "slotsys" : "slot" + std::to_string(slot));
        struct stat want {
        }, got{};
        return stat(node.c_str(), &want) == 0 && S_ISCHR(want.st_mode) && fstat(fd, &got) == 0 &&
               S_ISCHR(got.st_mode) && got.st_rdev == want.st_rdev;
    }
    // How many descriptors of this process are open on the slot's node. The
    // emulator holds only the far end of each node's line, so every one is
    // the library's (or the test's). Descriptor numbers say nothing here:
    // the emulator's thread takes and frees descriptors of its own at any
    // moment, also between two opens of the library.
    int descriptors_on(int slot) const {
        DIR *dir = opendir("/proc/self/fd");
        if (!dir) {
            ADD_FAILURE() << "cannot list /proc/self/fd";
            return -1;
        }
        int n = 0;
        while (const struct dirent *e = readdir(dir)) {
            const int fd = atoi(e->d_name);
            if (e->d_name[0] != '.' && fd != dirfd(dir) && on_node(fd, slot))
                ++n;
        }
        closedir(dir);
        return n;
    }

    void TearDown() override { Close_SlotAll(); }
};

} // namespace ostrum::test
