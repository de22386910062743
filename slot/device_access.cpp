// SPDX-License-Identifier: MIT
// The slot descriptor table, the one exchange with the slot driver, opening
// and closing slots, and raw register access.
#include "slot_internal.h"

#include "../common/byte_order.h"
#include "../common/device_open.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace ostrum::slot {

namespace {

// Linux read direction, type 'W', size 4; the request number is added.
constexpr unsigned long kRequestBase = 0x80045700UL;

} // namespace

int32_t slot_fd[kSlotCount];

int slot_ioctl(int fd, uint8_t nr, uint8_t *record) {
    // 0 marks a slot that is not open and a negative entry a failed open:
    // neither is a slot device (0 would be standard input).
    if (fd <= 0)
        return -1;
    return ioctl(fd, kRequestBase + nr, record) == 0 ? 0 : -1;
}

int slot_request(int fd, uint8_t nr, SlotRequest &req) {
    uint8_t bytes[kRequestSize];
    for (int k = 0; k < kRequestWords; ++k)
        ostrum::store_le32(bytes + 4 * k, req.w[k]);
    const int result = slot_ioctl(fd, nr, bytes);
    for (int k = 0; k < kRequestWords; ++k)
        req.w[k] = ostrum::load_le32(bytes + 4 * k);
    return result;
}

RegisterRead read_register(int fd, int reg, uint8_t nr) {
    SlotRequest req;
    req.w[6] = static_cast<uint32_t>(reg);
    const int result = slot_request(fd, nr, req);
    return {req.w[1], result};
}

uint32_t read_registers(int fd, uint8_t nr, int first, int count) {
    uint8_t bytes[4] = {};
    for (int k = 0; k < count; ++k)
        bytes[k] = static_cast<uint8_t>(read_register(fd, first + k, nr).value);
    return ostrum::load_le32(bytes);
}

int write_registers(int fd, int first, int count, uint32_t value) {
    uint8_t bytes[4];
    ostrum::store_le32(bytes, value);
    int result = -1;
    for (int k = 0; k < count; ++k) {
        SlotRequest req;
        req.w[6] = static_cast<uint32_t>(first + k);
        req.w[1] = bytes[k];
        result = slot_request(fd, kReqWriteReg, req);
    }
    return result;
}

} // namespace ostrum::slot

using namespace ostrum::slot;

extern "C" int Open_Slot(int slot) {
    if (!slot_in_range(slot))
        return SLOT_OPEN_ERROR;
    char path[16];
    snprintf(path, sizeof path, "/dev/slot%d", slot);
    slot_fd[slot] = ostrum::open_device(path, O_RDWR);
    return slot_fd[slot] < 0 ? SLOT_OPEN_ERROR : 0;
}

extern "C" int Open_SlotAll(void) {
    for (int slot = 0; slot < kSlotCount; ++slot) {
        if (Open_Slot(slot) != 0)
            return SLOT_OPEN_ERROR;
    }
    return 0;
}

extern "C" void Close_Slot(int slot) {
    if (!slot_in_range(slot))
        return;
    if (slot_fd[slot] > 0)
        close(slot_fd[slot]);
    slot_fd[slot] = 0;
}

extern "C" void Close_SlotAll(void) {
    for (int slot = 0; slot < kSlotCount; ++slot)
        Close_Slot(slot);
}

extern "C" int outb(int slot, int reg, int value) {
    if (!slot_in_range(slot))
        return -1;
    SlotRequest req;
    req.w[6] = static_cast<uint32_t>(reg);
    req.w[1] = static_cast<uint32_t>(value);
    return slot_request(fd_of(slot), kReqWriteReg, req);
}

extern "C" int inb(int slot, int reg) {
    if (!slot_in_range(slot))
        return 0;
    return static_cast<int>(read_register(fd_of(slot), reg).value);
}
