/* SPDX-License-Identifier: MIT */
/*
 * ENCX encoder counter module of the slot I/O library: three 16-bit
 * incremental counters (X, Y, Z = axes 1, 2, 3) in an I/O slot, module ID 13
 * in register 0, and a software extension of each count to a signed 32-bit
 * total.
 *
 * Registers of the module: writing 0, 1, 2 sets the control byte of counter
 * X, Y, Z; reading 1, 2, 3 gives a data byte of counter X, Y, Z (low or high
 * byte, as the control byte's read selection says); reading 4 gives the index
 * inputs in bits 0-2.
 *
 * Order of use: ENCX_REGISTRATION once (it tells whether the slot holds an
 * ENCX), ENCX_INIT_CARD, ENCX_RESET_ENCODER per axis, then reads. For 32-bit
 * totals, ENCX_RESET_ENCODER32 per axis once the counters are cleared, then
 * ENCX_GET_ENCODER32 often enough that no counter moves 32768 counts or more
 * between two calls for its slot: a larger movement is folded into
 * -32768..32767. Nothing updates the totals in the background.
 *
 * No function checks the registration or that the slot was opened. Readers
 * report no failure (a count built from a failed read is whatever the reads
 * gave, 0 for a slot that is not open); ENCX_INIT_CARD and ENCX_RESET_ENCODER
 * return the driver's result of their last register write (0 or -1).
 *
 * Slot numbers outside 0 to 8 have no device: every function makes no request
 * and changes nothing for them; ENCX_REGISTRATION, ENCX_GET_ENCODER,
 * ENCX_GET_INDEX and ENCX_GET_ENCODER32 return 0, ENCX_INIT_CARD and
 * ENCX_RESET_ENCODER -1. An axis outside 1 to 3 makes no request in
 * ENCX_GET_ENCODER (result 0) and ENCX_RESET_ENCODER (result -1).
 *
 * Thread safety: the per-slot state is process-global and shared with the
 * STPX functions of <ostrum/stpx.h>; only one thread at a time may call them.
 */
#ifndef OSTRUM_ENCX_H
#define OSTRUM_ENCX_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Module ID of the ENCX in register 0. */
#define ENCX_MODULE_ID 13

/* Entries of the card table: one per slot number 0 to 19 (only 0 to 8 can
 * hold a module). */
#define SLOT_CARD_COUNT 20

/* The per-slot record that the ENCX and STPX functions share, zero at program
 * start. Axis n (1 X, 2 Y, 3 Z) has entry n - 1 of the arrays. */
typedef struct SlotCardRecord {
    int32_t user_value;     /* value given to a registration; never read */
    uint8_t ctrl_shadow[3]; /* last control byte written for counter X, Y, Z */
    int32_t prev_count[3];  /* 16-bit count at the last update or re-base */
    int32_t new_count[3];   /* 16-bit count read by the last update */
    int32_t total_count[3]; /* 32-bit totals */
    uint8_t registered;     /* 1 once STPX_REGISTRATION accepted the slot */
    uint8_t param_a;        /* STPX first motion parameter (1..254) */
    uint8_t acc_step;       /* STPX acceleration step (1..200) */
    uint32_t lsp;           /* STPX low speed (1..200) */
    uint32_t hsp;           /* STPX high speed (lsp+1..2047) */
} SlotCardRecord;

/* Indexed by slot number. A program may read it (counts, totals, the STPX
 * parameters); the library keeps it, so a program that writes it changes
 * what the functions do. */
extern SlotCardRecord card[SLOT_CARD_COUNT];

/* 1 if the slot's register 0 reads 13 (value is then stored for the slot),
 * else 0 with nothing changed. */
uint8_t ENCX_REGISTRATION(uint8_t slot, int32_t value);
/* Counting modes (bits 3-7 of each mode, passed to the module unchanged);
 * clears and releases the three counters: six register writes. */
int ENCX_INIT_CARD(uint8_t slot, uint8_t mode_x, uint8_t mode_y, uint8_t mode_z);
/* The 16-bit count of an axis: five requests (low byte, high byte, rest). */
uint16_t ENCX_GET_ENCODER(uint8_t slot, uint8_t axis);
/* Clears one hardware counter; the 32-bit totals are not touched (the next
 * update sees the clear as a movement to 0). */
int ENCX_RESET_ENCODER(uint8_t slot, uint8_t axis);
/* The three index inputs, bits 0-2. */
uint8_t ENCX_GET_INDEX(uint8_t slot);
/* The 32-bit update: reads X, Y, Z and adds each movement since the last
 * update or re-base, as a signed 16-bit difference, to its total. */
void ENCX_ENCODER32_ISR(uint8_t slot);
/* Re-bases all three axes on their current counts (movement since the last
 * update is dropped from every total) and zeroes the total of the axis
 * given; an axis outside 1 to 3 zeroes none. */
void ENCX_RESET_ENCODER32(uint8_t slot, uint8_t axis);
/* Runs the update, then returns the axis' total (0 for an axis outside 1 to
 * 3; the update has still taken place). */
int32_t ENCX_GET_ENCODER32(uint8_t slot, uint8_t axis);

#ifdef __cplusplus
}
#endif

#endif /* OSTRUM_ENCX_H */
