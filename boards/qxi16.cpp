// SPDX-License-Identifier: MIT
// The QXI16 and QXI16B input boards on slot 1: identification and the
// complemented inputs.
#include "board_slot.h"

#include "../common/byte_order.h"

#include <ostrum/qxi16.h>
#include <ostrum/slot.h>

using namespace ostrum::boards;

extern "C" int QXI16_Init(void) {
    const int id = board_id();
    if (id != QXI16_BOARD_ID && id != QXI16B_BOARD_ID)
        return -1;
    outb(kBoardSlot, kRegLowChannels, 0);
    return 0;
}

extern "C" int QXI16_GetLibVersion(void) { return kLibVersion; }

extern "C" int QXI16_Read_All_DI(void) {
    const uint8_t bytes[2] = {static_cast<uint8_t>(inb(kBoardSlot, kRegLowChannels)),
                              static_cast<uint8_t>(inb(kBoardSlot, kRegHighChannels))};
    // The inputs are the complement of what the registers read.
    return kChannelMask - ostrum::load_le16(bytes);
}

extern "C" int QXI16_Read_One_DI(int channel) {
    const int inputs = QXI16_Read_All_DI();
    return channel_in_range(channel) ? (inputs >> channel) & 1 : 0;
}
