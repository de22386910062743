// SPDX-License-Identifier: MIT
// The frame decoder of the emulated STPX module: whatever bytes a program
// writes into the command queue, the module decodes, executes or counts them
// within its queue, and its axes and logs stay readable.
//
// Input: byte 0 picks the queue depth (bits 0-1: 512, 56, 28 or 1 bytes),
// how often the status bytes are read (bit 2: after every byte, else after
// every 28th), a stall at the command of byte 1 (bit 3, after bits 4-6
// good frames) and a queue reset halfway (bit 7); the rest are the bytes
// written to the queue.
#include "core/clock.h"
#include "core/testbed.h"
#include "slot/slot_driver.h"
#include "slot/stpx_module.h"

#include <cstdlib>

namespace {

using namespace ostrum::sim;

constexpr uint32_t kStatus1 = 1, kStatus2 = 2; // read
constexpr uint32_t kQueue = 1, kReset = 2;     // write
constexpr size_t kDepths[] = {StpxModule::kDefaultDepth, 56, 28, 1};

int request(SlotDriver &driver, StpxModule &m, uint8_t nr, uint32_t reg, uint32_t value = 0) {
    SlotRecord rec;
    rec.w[1] = value;
    rec.w[6] = reg;
    return m.request(driver, 1, nr, rec);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 2)
        return 0;
    // The slot driver only lends the module its clock here; its testbed is
    // made once and holds no node.
    static Testbed testbed;
    Clock clock(Clock::Mode::Step);
    SlotDriver driver(testbed, clock);
    StpxModule m(clock, kDepths[data[0] & 3]);
    m.on_bad_frame([](const StpxBadFrame &) {});
    if (data[0] & 8) {
        FaultCount count;
        count.after = (data[0] >> 4) & 7;
        m.add_fault({kAnyField, data[1], kAnyField}, StpxFault::Stall, count);
    }
    const size_t every = data[0] & 4 ? 1 : kStpxFrameSize;
    for (size_t i = 2; i < size; ++i) {
        request(driver, m, slotreq::kWriteReg, kQueue, data[i]);
        if ((i - 2) % every == 0) {
            request(driver, m, slotreq::kReadReg, kStatus1);
            request(driver, m, slotreq::kReadReg, kStatus2);
        }
        if ((data[0] & 0x80) && i == size / 2)
            request(driver, m, slotreq::kWriteReg, kReset);
        if (m.queued_bytes() > m.depth())
            abort();
    }
    // Long enough for any move the commands started at the lowest speed.
    clock.advance_us(3600ULL * 1000000ULL);
    m.position(0);
    m.position(1);
    m.busy(0);
    m.busy(1);
    if (m.commands().size() > m.commands_total() || m.bad_frames().size() > m.bad_frame_count())
        abort();
    return 0;
}
