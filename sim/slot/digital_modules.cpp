// SPDX-License-Identifier: MIT
#include "slot/digital_modules.h"
#include "core/byte_order.h"

namespace ostrum::sim {

// Serves register reads, writes and read-backs for one digital module, with layout deciding which
// registers hold the ID, inputs or outputs; reads and writes outside those ranges go on to
// SlotModule, while a read-back outside the outputs is refused.
int DigitalModule::request(SlotDriver &driver, int slot, uint8_t nr, SlotRecord &rec) {
    const uint32_t reg = rec.w[6];
    const bool output = reg < layout.outputs;
    switch (nr) {
    case slotreq::kReadReg:
        if (reg == layout.id_register) {
            rec.w[1] = id;
            return 0;
        }
        // The first comparison keeps the unsigned subtraction from wrapping.
        if (reg >= layout.first_input && reg - layout.first_input < layout.inputs) {
            rec.w[1] = byte_of(inputs, reg - layout.first_input);
            return 0;
        }
        break;
    case slotreq::kWriteReg:
        if (output) {
            set_byte(outputs, reg, rec.w[1]);
            return 0;
        }
        break;
    case slotreq::kReadBack:
        if (!output)
            return -1;
        rec.w[1] = byte_of(outputs, reg);
        return 0;
    default:
        break;
    }
    return SlotModule::request(driver, slot, nr, rec);
}

} // namespace ostrum::sim
