// SPDX-License-Identifier: MIT
// The card table and the module registry: scan, card information, open, close
// and reset of a card, and the card and axis check run by nearly every operation.
#include "axon_internal.h"

#include "../common/device_open.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

namespace ostrum::axon {

// An fd of -1 marks a closed card, and axon_foundation_check tests for exactly that value, so a
// plain zeroed table would make every card look open on descriptor 0. The scan fills in only
// module_type, while axon_open fills the whole record.
AxonCardInfo AXON_INFO[kCardCount] = {
    {-1, 0, {}}, {-1, 0, {}}, {-1, 0, {}}, {-1, 0, {}},
    {-1, 0, {}}, {-1, 0, {}}, {-1, 0, {}}, {-1, 0, {}},
};
uint8_t AVAILABLE_MODULES[kCardCount] = {};
// Also tells axon_scan whether it has a result to reuse: while this is 0, each scan reads the proc
// entry again.
uint16_t gFindCards = 0;

namespace {

constexpr int kProcReadMax = 80;

// count is written unconditionally, whereas flags may be null.
void report_scan(uint16_t *count, uint8_t *flags) {
    *count = gFindCards;
    if (flags) {
        for (int i = 0; i < kCardCount; ++i)
            flags[i] = AVAILABLE_MODULES[i];
    }
}

// Words 0 to 3 hold the ranges in axis order. A range of 4000000 gives multiplier 2, hence speed
// limits of 2 to 16000.
void take_ranges(AxonCardInfo &info, const AxonCmdBlock &reply) {
    for (int a = 0; a < kAxisCount; ++a)
        axis_set_range(info.axes[a], reply.word(a));
}

} // namespace

void parse_proc_axon(const char *text, uint32_t values[kCardCount]) {
    unsigned v[kCardCount] = {};
    sscanf(text, "{%x, %x, %x, %x, %x, %x, %x, %x}", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5],
           &v[6], &v[7]);
    for (int i = 0; i < kCardCount; ++i)
        values[i] = v[i];
}

} // namespace ostrum::axon

using namespace ostrum::axon;

extern "C" {

AXON_API int16_t axon_foundation_check(uint8_t card, uint16_t a1, uint16_t a2, uint16_t a3) {
    if (card >= kCardCount || AXON_INFO[card].fd == -1)
        return kErrCard;
    const uint16_t axes[] = {a1, a2, a3};
    for (uint16_t axis : axes) {
        if (axis == AXIS_UNUSED)
            continue;
        const int16_t index = axon_axis_index_get(axis);
        if (index < 0)
            return kErrNoAxis;
        // The index comes from the lowest set bit, so a mask of 6 gives index 1 and fails here
        // because 6 is not 2. A mask with none of bits 0 to 3 has already failed above.
        if (axis != (1u << index))
            return kErrAxisBits;
    }
    return 0;
}

AXON_API int16_t axon_axis_index_get(uint16_t axis) {
    for (int16_t i = 0; i < kAxisCount; ++i) {
        if (axis & (1u << i))
            return i;
    }
    return -1;
}

AXON_API int16_t axon_scan(uint16_t *count, uint8_t *flags) {
    if (gFindCards != 0) {
        report_scan(count, flags);
        return 0;
    }
    uint32_t values[kCardCount] = {};
    const int fd = ostrum::open_device("/proc/axon", O_RDWR);
    if (fd < 0)
        return kErrDeviceOpen;
    // The extra zero byte keeps the text terminated for sscanf even when read fills all 80 bytes.
    char text[kProcReadMax + 1] = {};
    const ssize_t n = read(fd, text, kProcReadMax);
    if (n >= 0) {
        parse_proc_axon(text, values);
        for (int i = 0; i < kCardCount; ++i) {
            if (values[i] != 0) {
                AVAILABLE_MODULES[i] = 1;
                AXON_INFO[i].module_type = static_cast<uint16_t>(values[i]);
                ++gFindCards;
            } else {
                AVAILABLE_MODULES[i] = 0;
            }
        }
    }
    close(fd);
    report_scan(count, flags);
    return 0;
}

AXON_API int16_t axon_get_cardinfo(int32_t index, uint8_t *card, uint16_t *type) {
    if (gFindCards == 0)
        return kErrNoScan;
    if (index >= static_cast<int32_t>(gFindCards))
        return kErrCardIndex;
    int32_t seen = 0;
    for (uint8_t slot = 0; slot < kCardCount; ++slot) {
        if (AVAILABLE_MODULES[slot] != 1)
            continue;
        // index counts found modules, not slots: with modules in slots 2 and 5, index 1 yields
        // card 5. A negative index passes the bound check above but matches nothing here.
        if (seen == index) {
            *card = slot;
            if (type)
                *type = AXON_INFO[slot].module_type;
            return 0;
        }
        ++seen;
    }
    return kErrNoModule;
}

AXON_API int16_t axon_open(uint8_t card) {
    if (card >= kCardCount)
        return kErrCard;
    char path[16];
    snprintf(path, sizeof path, "/dev/axonW%1d", card);
    const int fd = ostrum::open_device(path, O_RDWR);
    if (fd < 0)
        return kErrDeviceOpen;
    AxonCardInfo &info = AXON_INFO[card];
    AxonCmdBlock block;
    // Uses the new descriptor directly, since the table must not hold it until the driver has
    // answered.
    if (axon_ioctl(fd, kReqOpenQuery, block) < 0) {
        if (close(fd) != 0)
            return kErrDeviceClose;
        // The card ends up closed; a descriptor of an earlier open goes with it.
        if (info.fd >= 0)
            close(info.fd);
        info.fd = -1;
        return kErrOpenQuery;
    }
    // Opening an open card again replaces its descriptor: release the old one
    // rather than leak it.
    if (info.fd >= 0)
        close(info.fd);
    // This leaves fd at 0, which counts as open, so no early return may come before fd is assigned
    // below.
    info = AxonCardInfo{};
    take_ranges(info, block);
    info.module_type = static_cast<uint16_t>(block.word(4));
    info.fd = fd;
    return 0;
}

AXON_API int16_t axon_close(uint8_t card) {
    const int16_t r = axon_foundation_check(card, AXIS_UNUSED, AXIS_UNUSED, AXIS_UNUSED);
    if (r != 0)
        return r;
    if (close(AXON_INFO[card].fd) != 0)
        return kErrDeviceClose;
    AXON_INFO[card].fd = -1;
    return 0;
}

AXON_API int16_t axon_reset(uint8_t card) {
    const int16_t r = axon_foundation_check(card, AXIS_UNUSED, AXIS_UNUSED, AXIS_UNUSED);
    if (r != 0)
        return r;
    AxonCmdBlock block;
    const Exchange e = axon_exchange(card, kReqReset, Outcome::CallResult, block);
    if (!e.answered)
        return e.result;
    // The reply carries the ranges again, and the multipliers and limits must be rebuilt from
    // them. The descriptor and module type stay as they were.
    take_ranges(AXON_INFO[card], block);
    return 0;
}

AXON_API int16_t axon_load_config(uint32_t) { return kErrNotSupported; }

} // extern "C"
