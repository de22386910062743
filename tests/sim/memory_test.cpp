// SPDX-License-Identifier: MIT
// A long-running program must not grow the emulator: the request logs of the
// device models keep the most recent requests only.
#include "motion_fixture.h"

#include <algorithm>
#include <array>
#include <ostrum/axon_dll.h>

#ifdef __SANITIZE_ADDRESS__
// From the sanitizer runtime's allocator interface (its header is not
// installed with every compiler).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

namespace ostrum::test {
namespace {

// Bytes of the heap in use (live allocations only, whatever the allocator
// keeps back for reuse).
size_t heap_in_use() {
#ifdef __SANITIZE_ADDRESS__
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}

TEST(BoundedLog, KeepsTheNewestEntries) {
    sim::BoundedLog<int, 4> log;
    for (int i = 0; i < 10; ++i)
        log.push(i);
    EXPECT_EQ(log.entries(), (std::vector<int>{6, 7, 8, 9}));
    EXPECT_EQ(log.dropped(), 6u);
    log.clear();
    log.push(42);
    EXPECT_EQ(log.entries(), std::vector<int>{42});
    EXPECT_EQ(log.dropped(), 0u);
}

class ModelMemory : public MotionTest {};

// 100000 motion requests and 100000 slot requests, served as the nodes'
// handlers serve them: the logs stop at their capacity and the heap does not
// grow once they are full.
TEST_F(ModelMemory, FlatOver100000Requests) {
    place(0, TYPE_AXON);
    install();
    ctl.slots.install();
    const auto run = [this](size_t n) {
        for (size_t i = 0; i < n; ++i) {
            std::array<uint8_t, sim::kMotionBlockSize> block{};
            ctl.motion.serve(0, 22, block.data()); // the command counter
            std::array<uint8_t, sim::kSlotRecordSize> record{};
            ctl.slots.serve(3, sim::slotreq::kReadReg, record.data());
        }
    };
    using MotionLog = decltype(ctl.motion)::Log;
    using SlotLog = decltype(ctl.slots)::Log;
    // Fill the logs first, so what follows measures only the steady state.
    run(std::max(MotionLog::capacity, SlotLog::capacity));
    const size_t before = heap_in_use();
    run(100000);
    const size_t after = heap_in_use();
    EXPECT_EQ(ctl.motion.log().size(), MotionLog::capacity);
    EXPECT_EQ(ctl.slots.log().size(), SlotLog::capacity);
    // Unbounded, the two logs would grow by more than 15 MB.
    EXPECT_LT(after, before + 64 * 1024) << before << " bytes before, " << after << " after";
}

} // namespace
} // namespace ostrum::test
