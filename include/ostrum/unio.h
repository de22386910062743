/* SPDX-License-Identifier: MIT */
/*
 * UNIO library: the universal digital I/O module in an I/O slot, whose 16
 * channels are each set as an input or an output. Its registers, through the
 * slot driver: outputs in registers 0 and 1, inputs in registers 1 and 2,
 * direction of channels 0 to 7 in register 5 and of 8 to 15 in register 6.
 * Open the module's slot with Open_Slot first; link with ostrum-unio (which
 * brings the slot library).
 *
 * The library keeps one direction word per slot 0 to 8, initially 0xFFFF:
 * bit n = 1 makes channel n an output, 0 an input. It is what
 * UDIO_WriteConfig_16 last stored; reading the inputs does not change it.
 *
 * Every call refuses a slot outside 0 to 8 with 0xFFFF and makes no request.
 *
 * Thread safety: the direction words are process-global and unprotected;
 * only one thread at a time may call the library.
 */
#ifndef OSTRUM_UNIO_H
#define OSTRUM_UNIO_H

#ifdef __cplusplus
extern "C" {
#endif

/* Result of a UNIO call for a slot outside 0 to 8. */
#define UDIO_BAD_SLOT 0xFFFF

/* Sets the channel directions in three steps: the complement of config to
 * the outputs (output channels to 0, input channels to 1), config's low byte
 * to register 5 and its high byte to register 6, the complement to the
 * outputs again. Stores config as the slot's direction word and returns 0;
 * the requests' results are not reported. */
int UDIO_WriteConfig_16(int slot, unsigned short config);
/* The slot's stored direction word (0xFFFF for a slot never configured). */
int UDIO_ReadConfig_16(int slot);
/* Writes the 16 outputs; the slot driver's result of the last request. */
int UDIO_DO16(int slot, unsigned short value);
/* The 16 inputs, register 2 the high byte. */
int UDIO_DI16(int slot);

#ifdef __cplusplus
}
#endif

#endif /* OSTRUM_UNIO_H */
