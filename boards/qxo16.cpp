// SPDX-License-Identifier: MIT
// The QXO16 output board on slot 1: its output shadow, initialisation, and
// the whole-port and one-channel writes and read-backs.
#include "board_slot.h"

#include <ostrum/qxo16.h>
#include <ostrum/slot.h>

#include <stdio.h>

namespace ostrum::boards {
namespace {

// Bit n: output channel n, as last written or read back.
int iMem_DO = 0;

} // namespace
} // namespace ostrum::boards

using namespace ostrum::boards;

extern "C" int QXO16_Init(void) {
    if (board_id() != QXO16_BOARD_ID)
        return -1;
    // Only channels 0 to 7 take the shadow here; register 1 is left alone.
    outb(kBoardSlot, kRegLowChannels, iMem_DO & 0xFF);
    return 0;
}

extern "C" int QXO16_GetLibVersion(void) { return kLibVersion; }

// The shadow stays as it was: it follows one-channel writes and read-backs only.
extern "C" int QXO16_Write_All_DO(int value) { return DO_16(kBoardSlot, value); }

extern "C" int QXO16_Write_One_DO(int channel, int on) {
    if (!channel_in_range(channel))
        return -1;
    int mask = 1 << channel;
    if (on) {
        iMem_DO |= mask;
    } else {
        mask = ~mask;
        iMem_DO &= mask;
    }
    printf("iChannelTemp %d \n", mask);
    printf("Write_one_DO iMem_DO after %d \n", iMem_DO);
    return DO_16(kBoardSlot, iMem_DO);
}

extern "C" int QXO16_Read_All_DO(void) { return iMem_DO; }

extern "C" int QXO16_Read_One_DO(int channel) {
    iMem_DO = DO_16_RB(kBoardSlot);
    return channel_in_range(channel) ? (iMem_DO >> channel) & 1 : 0;
}
