/* SPDX-License-Identifier: MIT */
/*
 * QXO16 library: the expansion board with 16 digital outputs, reached through
 * the device of slot 1 (outputs 0 to 7 in register 0, 8 to 15 in register 1,
 * the board's identification byte in register 0x81). Open slot 1 with
 * Open_Slot first; link with ostrum-qxo16 (which brings the slot library).
 *
 * The library keeps an output shadow: bit n stands for output channel n,
 * initially all off. The one-channel write changes one bit of it and writes
 * all 16 outputs from it; QXO16_Read_All_DO reports it without a request.
 *
 * Results: the writers return the slot driver's result of their last request,
 * 0 for success and -1 for failure.
 *
 * Thread safety: the shadow is process-global and unprotected; only one
 * thread at a time may call the library.
 */
#ifndef OSTRUM_QXO16_H
#define OSTRUM_QXO16_H

#ifdef __cplusplus
extern "C" {
#endif

/* Identification byte of the QXO16 in register 0x81 of slot 1. */
#define QXO16_BOARD_ID 7

/* 0 when slot 1 holds a QXO16, which then gets the shadow's low byte on
 * outputs 0 to 7 (register 1 is not written); -1 with nothing written when
 * the board is another one or none. */
int QXO16_Init(void);
/* 256 (0x100). */
int QXO16_GetLibVersion(void);
/* Writes all 16 outputs (the value's low 16 bits) and leaves the shadow as it
 * was: QXO16_Read_All_DO and the next one-channel write start from the shadow
 * of the last one-channel write or read-back (QXO16_Read_One_DO brings the
 * shadow up to the outputs). */
int QXO16_Write_All_DO(int value);
/* Switches output channel 0 to 15 on (on nonzero) or off in the shadow,
 * prints the trace lines "iChannelTemp %d \n" (the mask as used: the
 * complemented one when switching off, so channel 3 off prints -9) and
 * "Write_one_DO iMem_DO after %d \n" (the new shadow) to standard output,
 * then writes the 16 outputs from the shadow. A channel outside 0 to 15 is
 * refused: -1, nothing printed, the shadow and the outputs unchanged. */
int QXO16_Write_One_DO(int channel, int on);
/* The shadow; no request. */
int QXO16_Read_All_DO(void);
/* Reads the 16 outputs back from the board, makes them the shadow and
 * returns the channel's bit, 0 or 1 (0 for a channel outside 0 to 15, after
 * the read-back all the same). */
int QXO16_Read_One_DO(int channel);

#ifdef __cplusplus
}
#endif

#endif /* OSTRUM_QXO16_H */
