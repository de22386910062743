// SPDX-License-Identifier: MIT
#include "slot/unio_module.h"

#include "core/byte_order.h"

namespace ostrum::sim {

namespace {

constexpr uint32_t kRegId = 0;
constexpr uint32_t kRegOutputs = 0;   // and 1
constexpr uint32_t kRegInputs = 1;    // and 2
constexpr uint32_t kRegDirection = 5; // and 6

// A 16-bit word with byte k (0 or 1) replaced.
uint16_t with_byte16(uint16_t word, uint32_t k, uint32_t byte) {
    uint32_t value = word;
    set_byte(value, k, byte);
    return static_cast<uint16_t>(value);
}

bool in_pair(uint32_t reg, uint32_t first) { return reg == first || reg == first + 1; }

} // namespace

int UnioModule::request(SlotDriver &, int, uint8_t nr, SlotRecord &rec) {
    const uint32_t reg = rec.w[6];
    switch (nr) {
    case slotreq::kReadReg:
        if (reg == kRegId) {
            rec.w[1] = slotid::kUnio;
        } else if (in_pair(reg, kRegInputs)) {
            rec.w[1] = byte_of(channels(), reg - kRegInputs);
        } else if (in_pair(reg, kRegDirection)) {
            rec.w[1] = byte_of(direction, reg - kRegDirection);
        } else {
            return -1;
        }
        return 0;
    case slotreq::kWriteReg:
        if (in_pair(reg, kRegOutputs))
            outputs = with_byte16(outputs, reg - kRegOutputs, rec.w[1]);
        else if (in_pair(reg, kRegDirection))
            direction = with_byte16(direction, reg - kRegDirection, rec.w[1]);
        else
            return -1;
        return 0;
    case slotreq::kReadBack:
        if (!in_pair(reg, kRegOutputs))
            return -1;
        rec.w[1] = byte_of(outputs, reg - kRegOutputs);
        return 0;
    default:
        return -1;
    }
}

} // namespace ostrum::sim
