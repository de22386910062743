// SPDX-License-Identifier: MIT
// The exchange of command blocks with the motion module driver, the outcome
// conventions and the translation of driver statuses into motion statuses.
#include "axon_internal.h"

#include <sys/ioctl.h>

namespace ostrum::axon {

namespace {

// ioctl 'L', read-write, size 50; the low byte is the request number.
constexpr unsigned long kRequestBase = 0xC0324C00UL;

// Failed-call codes by request number: code = -(offset + nr) over a range.
struct FailedCallRange {
    uint8_t first;
    uint8_t last;
    int16_t offset; // 0: the code is fixed (below)
    int16_t fixed;
};

constexpr FailedCallRange kFailedCallCodes[] = {
    {4, 4, 100, 0},    {5, 9, 101, 0},   {10, 10, 0, -157}, {11, 11, 100, 0},
    {13, 16, 100, 0},  {18, 29, 100, 0}, {31, 34, 100, 0},  {35, 55, 101, 0},
    {56, 56, 0, -360}, {58, 58, 0, -161}, {59, 59, 101, 0},
};

struct StatusTranslation {
    uint8_t n; // status - 0x8000
    int16_t code;
};

// 0x0C is not here: its code depends on the detail. Statuses absent from the
// table pass through as signed 16-bit values.
constexpr StatusTranslation kStatusTable[] = {
    {0x01, -324}, {0x0A, -324}, {0x0F, -324}, {0x1A, -324}, {0x02, -325}, {0x03, -326},
    {0x04, -327}, {0x07, -327}, {0x1B, -327}, {0x05, -328}, {0x06, -329}, {0x08, -329},
    {0x0D, -331}, {0x0E, -333}, {0x10, -334}, {0x13, -334}, {0x11, -335}, {0x12, -336},
    {0x14, -339}, {0x15, -338}, {0x16, -337}, {0x17, -340}, {0x18, -341}, {0x1C, -342},
    {0x1D, -343}, {0x1F, -344}, {0x21, -345}, {0x23, -347},
};

constexpr uint16_t kStatusDetail = 0x800C;

int16_t as_signed16(uint32_t value) { return static_cast<int16_t>(static_cast<uint16_t>(value)); }

int16_t homing_failure(uint16_t status) {
    switch (status) {
    case 0x8001:
        return -324;
    case 0x8002:
        return -325;
    case 0x801F:
        return -344;
    default:
        return failed_call_code(18);
    }
}

} // namespace

uint16_t AxonCmdBlock::status() const {
    return static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
}

void AxonCmdBlock::set_status(uint16_t value) {
    bytes[0] = static_cast<uint8_t>(value);
    bytes[1] = static_cast<uint8_t>(value >> 8);
}

uint32_t AxonCmdBlock::word(int k) const {
    const uint8_t *p = bytes + 2 + 4 * k;
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

void AxonCmdBlock::set_word(int k, uint32_t value) {
    uint8_t *p = bytes + 2 + 4 * k;
    p[0] = static_cast<uint8_t>(value);
    p[1] = static_cast<uint8_t>(value >> 8);
    p[2] = static_cast<uint8_t>(value >> 16);
    p[3] = static_cast<uint8_t>(value >> 24);
}

int16_t failed_call_code(uint8_t nr) {
    for (const auto &r : kFailedCallCodes) {
        if (nr >= r.first && nr <= r.last)
            return r.offset ? static_cast<int16_t>(-(r.offset + nr)) : r.fixed;
    }
    return 0;
}

int axon_ioctl(int fd, uint8_t nr, AxonCmdBlock &block) {
    return ioctl(fd, kRequestBase | nr, block.bytes);
}

int16_t axon_request(uint8_t card, uint8_t nr, Outcome outcome, AxonCmdBlock &block) {
    const bool failed = axon_ioctl(AXON_INFO[card].fd, nr, block) < 0;
    const uint16_t status = block.status();
    const uint16_t detail = static_cast<uint16_t>(block.word(0));
    switch (outcome) {
    case Outcome::CallResult:
        return failed ? failed_call_code(nr) : 0;
    case Outcome::DriverStatus:
    case Outcome::DriverStatusNoDetail:
        if (failed)
            return failed_call_code(nr);
        if (status == DRV_STATUS_OK)
            return 0;
        return axon_kernel_error_transfer(status,
                                          outcome == Outcome::DriverStatus ? detail : 0);
    case Outcome::FailureStatus:
        if (!failed)
            return 0;
        // A failed call that left the status at 0 is still a failure: report
        // it like a failure with an accepted status rather than as success.
        if (status == DRV_STATUS_OK || status == 0)
            return -105;
        return axon_kernel_error_transfer(status, detail);
    case Outcome::Homing:
        if (failed)
            return homing_failure(status);
        if (status == DRV_STATUS_OK)
            return 0;
        return axon_kernel_error_transfer(status, detail);
    }
    return 0;
}

} // namespace ostrum::axon

using namespace ostrum::axon;

extern "C" AXON_API int16_t axon_kernel_error_transfer(uint16_t status, uint16_t detail) {
    if (status == kStatusDetail) {
        // -300 minus the detail, wrapped to 16 bits as the driver's callers expect.
        return as_signed16(static_cast<uint32_t>(-300) - detail);
    }
    if (status > 0x8000 && status <= 0x8023) {
        for (const auto &t : kStatusTable) {
            if (t.n == status - 0x8000)
                return t.code;
        }
    }
    return as_signed16(status);
}
