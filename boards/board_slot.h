// SPDX-License-Identifier: MIT
// What the QXO16 and QXI16 libraries share: the expansion board's place on
// slot 1 and its registers. Not installed.
#pragma once

#include <ostrum/slot.h>

namespace ostrum::boards {

constexpr int kBoardSlot = 1;
constexpr int kRegLowChannels = 0;  // channels 0 to 7
constexpr int kRegHighChannels = 1; // channels 8 to 15
constexpr int kRegBoardId = 0x81;
constexpr int kChannelMask = 0xFFFF;
constexpr int kLibVersion = 0x100;

inline int board_id() { return inb(kBoardSlot, kRegBoardId) & 0xFF; }

inline bool channel_in_range(int channel) { return channel >= 0 && channel < 16; }

} // namespace ostrum::boards
