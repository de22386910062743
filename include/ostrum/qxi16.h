/* SPDX-License-Identifier: MIT */
/*
 * QXI16 library: the expansion board with 16 digital inputs and its QXI16B
 * variant, reached through the device of slot 1 (inputs 0 to 7 in register 0,
 * 8 to 15 in register 1, the board's identification byte in register 0x81).
 * Open slot 1 with Open_Slot first; link with ostrum-qxi16 (which brings the
 * slot library).
 *
 * The library reports the inputs as the complement of what the registers
 * read.
 *
 * Thread safety: no state of its own; the slot library's rules apply.
 */
#ifndef OSTRUM_QXI16_H
#define OSTRUM_QXI16_H

#ifdef __cplusplus
extern "C" {
#endif

/* Identification bytes of the 16-input boards in register 0x81 of slot 1:
 * the QXI16, and the QXI16B. The QXI16B is ID 16 (decimal), the ID under
 * which the board identification table lists the 16-input board; 0x16
 * names no board there and is not accepted. */
#define QXI16_BOARD_ID 6
#define QXI16B_BOARD_ID 16

/* 0 when slot 1 holds a QXI16 or QXI16B, after writing 0 to register 0;
 * -1 with nothing written when the board is another one or none. */
int QXI16_Init(void);
/* 256 (0x100). */
int QXI16_GetLibVersion(void);
/* The 16 inputs, register 1 the high byte, complemented in 16 bits
 * (registers reading 0x0F and 0x00 give 0xFFF0). */
int QXI16_Read_All_DI(void);
/* Bit channel of QXI16_Read_All_DI, 0 or 1; 0 for a channel outside 0 to 15
 * (after reading the inputs all the same). */
int QXI16_Read_One_DI(int channel);

#ifdef __cplusplus
}
#endif

#endif /* OSTRUM_QXI16_H */
