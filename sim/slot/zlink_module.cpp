// SPDX-License-Identifier: MIT
#include "slot/zlink_module.h"

namespace ostrum::sim {

int ZlinkModule::request(SlotDriver &, int, uint8_t nr, SlotRecord &rec) {
    const uint32_t reg = rec.w[6];
    if (nr == slotreq::kReadReg && reg == 0) {
        rec.w[1] = slotid::kZlink;
        return 0;
    }
    if (reg < kFirstBusRegister || reg - kFirstBusRegister >= kBusRegisters)
        return -1;
    uint8_t &bus = outputs[reg - kFirstBusRegister];
    switch (nr) {
    case slotreq::kReadReg:
        rec.w[1] = bus; // the inputs, wired to the outputs
        return 0;
    case slotreq::kWriteReg:
        bus = static_cast<uint8_t>(rec.w[1]);
        return 0;
    default:
        return -1;
    }
}

} // namespace ostrum::sim
