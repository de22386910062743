// SPDX-License-Identifier: MIT
// The exchange of command blocks with the motion module driver, the outcome
// conventions and the translation of driver statuses into motion statuses.
#include "axon_internal.h"

#include "../common/byte_order.h"

#include <sys/ioctl.h>

namespace ostrum::axon {

namespace {

// ioctl 'L', read-write, size 50; the low byte is the request number.
constexpr unsigned long kRequestBase = 0xC0324C00UL;

// Failed-call codes by request number: -(base + nr) over a run of numbers,
// or a fixed code for one number.
struct FailedCallRange {
    Request first;
    Request last;
    int16_t base; // 0: the code is fixed
    int16_t fixed;
};

constexpr FailedCallRange numbered(Request first, Request last, int16_t base) {
    return {first, last, base, kOk};
}

constexpr FailedCallRange fixed(Request nr, Status code) { return {nr, nr, 0, code}; }

constexpr FailedCallRange kFailedCallCodes[] = {
    numbered(kReqReset, kReqReset, 100),
    numbered(kReqPulse, kReqAlarm, 101),
    fixed(kReqOut1, kErrOut1Failed),
    numbered(kReqServo, kReqServo, 100),
    numbered(kReqIn3, kReqHomeConfig, 100),
    numbered(kReqHome, kReqStop, 100),
    numbered(kReqDriveStart, kReqPulser, 100),
    numbered(kReqSynch, kReqChangePosition, 101),
    fixed(kReqAxesStatus, kErrAxesStatusFailed),
    fixed(kReqZbusOut, kErrZbusOutFailed),
    numbered(kReqZbusIn, kReqZbusIn, 101),
};

struct StatusTranslation {
    uint8_t n; // status - 0x8000
    int16_t code;
};

// 0x0C is not here: its code depends on the detail. Statuses absent from the
// table pass through as signed 16-bit values.
// clang-format off
constexpr StatusTranslation kStatusTable[] = {
    {0x01, kDrv01}, {0x0A, kDrv01}, {0x0F, kDrv01}, {0x1A, kDrv01}, {0x02, kDrv02}, {0x03, kDrv03},
    {0x04, kDrv04}, {0x07, kDrv04}, {0x1B, kDrv04}, {0x05, kDrv05}, {0x06, kDrv06}, {0x08, kDrv06},
    {0x0D, kDrv0D}, {0x0E, kDrv0E}, {0x10, kDrv10}, {0x13, kDrv10}, {0x11, kDrv11}, {0x12, kDrv12},
    {0x14, kDrv14}, {0x15, kDrv15}, {0x16, kDrv16}, {0x17, kDrv17}, {0x18, kDrv18}, {0x1C, kDrv1C},
    {0x1D, kDrv1D}, {0x1F, kDrv1F}, {0x21, kDrv21}, {0x23, kDrv23},
};
// clang-format on

constexpr uint16_t kStatusDetail = 0x800C;

int16_t as_signed16(uint32_t value) { return static_cast<int16_t>(static_cast<uint16_t>(value)); }

int16_t homing_failure(uint16_t status) {
    switch (status) {
    case 0x8001:
        return kDrv01;
    case 0x8002:
        return kDrv02;
    case 0x801F:
        return kDrv1F;
    default:
        return failed_call_code(kReqHome);
    }
}

} // namespace

uint16_t AxonCmdBlock::status() const { return load_le16(bytes); }

void AxonCmdBlock::set_status(uint16_t value) { store_le16(bytes, value); }

uint32_t AxonCmdBlock::word(int k) const { return load_le32(bytes + 2 + 4 * k); }

void AxonCmdBlock::set_word(int k, uint32_t value) { store_le32(bytes + 2 + 4 * k, value); }

int16_t failed_call_code(uint8_t nr) {
    for (const auto &r : kFailedCallCodes) {
        if (nr >= r.first && nr <= r.last)
            return r.base ? static_cast<int16_t>(-(r.base + nr)) : r.fixed;
    }
    return kOk;
}

int axon_ioctl(int fd, uint8_t nr, AxonCmdBlock &block) {
    return ioctl(fd, kRequestBase | nr, block.bytes);
}

Exchange axon_exchange(uint8_t card, uint8_t nr, Outcome outcome, AxonCmdBlock &block) {
    const bool failed = axon_ioctl(AXON_INFO[card].fd, nr, block) < 0;
    const uint16_t status = block.status();
    const uint16_t detail = static_cast<uint16_t>(block.word(0));
    constexpr Exchange kAnswered{kOk, true};
    const auto unanswered = [](int16_t code) { return Exchange{code, false}; };
    switch (outcome) {
    case Outcome::CallResult:
        return failed ? unanswered(failed_call_code(nr)) : kAnswered;
    case Outcome::DriverStatus:
    case Outcome::DriverStatusNoDetail:
        if (failed)
            return unanswered(failed_call_code(nr));
        if (status == DRV_STATUS_OK)
            return kAnswered;
        // A status left at 0 translates to 0, yet the driver has not answered.
        return unanswered(
            axon_kernel_error_transfer(status, outcome == Outcome::DriverStatus ? detail : 0));
    case Outcome::FailureStatus:
        if (!failed)
            return kAnswered;
        // A failed call that left the status at 0 is still a failure: report
        // it like a failure with an accepted status rather than as success.
        if (status == DRV_STATUS_OK || status == 0)
            return unanswered(kErrFailedAtOk);
        return unanswered(axon_kernel_error_transfer(status, detail));
    case Outcome::Homing:
        if (failed)
            return unanswered(homing_failure(status));
        if (status == DRV_STATUS_OK)
            return kAnswered;
        return unanswered(axon_kernel_error_transfer(status, detail));
    }
    return unanswered(kOk);
}

int16_t axon_request(uint8_t card, uint8_t nr, Outcome outcome, AxonCmdBlock &block) {
    return axon_exchange(card, nr, outcome, block).result;
}

int16_t axis_request(uint8_t card, uint16_t axis, uint8_t nr, Outcome outcome,
                     std::initializer_list<uint32_t> words) {
    AxonCmdBlock b;
    b.set_word(0, axis);
    int k = 1;
    for (uint32_t w : words)
        b.set_word(k++, w);
    return axon_request(card, nr, outcome, b);
}

} // namespace ostrum::axon

using namespace ostrum::axon;

extern "C" AXON_API int16_t axon_kernel_error_transfer(uint16_t status, uint16_t detail) {
    if (status == kStatusDetail) {
        // kErrDetail minus the detail, wrapped to 16 bits as the driver's callers expect.
        return as_signed16(static_cast<uint32_t>(kErrDetail) - detail);
    }
    if (status > 0x8000 && status <= 0x8023) {
        for (const auto &t : kStatusTable) {
            if (t.n == status - 0x8000)
                return t.code;
        }
    }
    return as_signed16(status);
}
