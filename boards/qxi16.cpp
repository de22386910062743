// SPDX-License-Identifier: MIT
// The QXI16 and QXI16B input boards on slot 1: identification and the
// complemented inputs.
#include "board_slot.h"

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
    const int low = inb(kBoardSlot, kRegLowChannels) & 0xFF;
    const int high = inb(kBoardSlot, kRegHighChannels) & 0xFF;
    // The inputs are the complement of what the registers read.
    return kChannelMask - (high << 8 | low);
}

extern "C" int QXI16_Read_One_DI(int channel) {
    const int inputs = QXI16_Read_All_DI();
    return channel_in_range(channel) ? (inputs >> channel) & 1 : 0;
}
