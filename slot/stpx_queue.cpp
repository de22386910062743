// SPDX-License-Identifier: MIT
// The STPX command queue: the byte writer with its room polls, the frame
// (written once here, for every command) and the queue reset.
#include "stpx_internal.h"

#include <time.h>

namespace ostrum::slot {
namespace {

constexpr uint8_t kSync[3] = {0x00, 0x55, 0xAA};
constexpr unsigned kFullPauseUs = 5;

// Polls status byte 1 until the queue shows room; no time-out.
void wait_room(uint8_t slot) {
    while ((static_cast<uint32_t>(inb(slot, kStpxStatus1)) & kStatusRoom) == 0)
        fifo_full = 1;
}

} // namespace

void pause_us(unsigned us) {
    timespec t{0, static_cast<long>(us) * 1000};
    while (nanosleep(&t, &t) != 0) {
    }
}

void reset_queue(uint8_t slot) {
    outb(slot, kStpxQueueReset, 0);
    outb(slot, kStpxQueueReset, 0);
}

uint8_t next_workno() {
    if (++workno > kLastWorkno)
        workno = 1;
    return workno;
}

void build_frame(uint8_t out[kFrameSize], uint8_t command, const uint8_t p[kFrameParams],
                 uint8_t seq) {
    uint8_t check = command;
    for (int k = 0; k < kFrameParams; ++k)
        check ^= p[k];
    for (int copy = 0; copy < 2; ++copy) {
        uint8_t *c = out + copy * kCopySize;
        c[0] = kSync[0];
        c[1] = kSync[1];
        c[2] = kSync[2];
        c[3] = command;
        for (int k = 0; k < kFrameParams; ++k)
            c[4 + k] = p[k];
        c[12] = copy == 0 ? check : static_cast<uint8_t>(0xFF - check);
        c[13] = seq;
    }
}

} // namespace ostrum::slot

using namespace ostrum::slot;

extern "C" int outportb_fifo(uint8_t slot, uint8_t byte) {
    // A slot without a device would read no room for ever.
    if (!slot_in_range(slot))
        return -1;
    // Two polls in a row: the module's room bit is sampled twice.
    wait_room(slot);
    wait_room(slot);
    if (fifo_full)
        pause_us(kFullPauseUs);
    return outb(slot, kStpxQueue, byte);
}

extern "C" int output_fifo(uint8_t slot, uint8_t command, uint8_t p1, uint8_t p2, uint8_t p3,
                           uint8_t p4, uint8_t p5, uint8_t p6, uint8_t p7, uint8_t p8) {
    if (!slot_in_range(slot))
        return -1;
    fifo_full = 0;
    const uint8_t p[kFrameParams] = {p1, p2, p3, p4, p5, p6, p7, p8};
    uint8_t frame[kFrameSize];
    build_frame(frame, command, p, next_workno());
    int result = -1;
    for (uint8_t b : frame)
        result = outportb_fifo(slot, b);
    return result;
}

extern "C" int STPX_reset_fifo(uint8_t slot) {
    reset_queue(slot);
    return output_fifo(slot, kCmdQueueReset, 0, 0, 0, 0, 0, 0, 0, 0);
}
