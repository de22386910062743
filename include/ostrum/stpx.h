/* SPDX-License-Identifier: MIT */
/*
 * STPX two-axis pulse module of the slot I/O library (module ID 14 in
 * register 0): its command queue, the commands, and a software interpolation
 * job that moves both axes along a line, a full circle or an arc.
 *
 * Command frames. Every command is a 14-byte frame written byte by byte into
 * the module's queue (register 1), twice: 00 55 AA, the command code,
 * parameters p1..p8, the check byte (code XOR p1..p8) and the sequence
 * number; the second copy carries the complemented check byte and the same
 * sequence number. Sequence numbers run 1..80 across all slots and commands.
 * Multi-byte parameters are big-endian; signed distances travel as sign and
 * magnitude (the field's top bit set for a negative value).
 *
 * Waiting. Before each queue byte the library reads status byte 1 until its
 * bit 6 (room) is set, twice; once a frame had to wait, each of its later
 * bytes is written after a 5-microsecond pause. These room waits, and
 * STPX_WAIT_X and STPX_WAIT_Y, have NO time-out: a module that never shows
 * room or never stops keeps the caller waiting, as does a slot that was not
 * opened (its status reads 0). Send commands only to a slot whose
 * STPX_REGISTRATION succeeded.
 *
 * Results. A command returns the driver's result of its last byte's write (0,
 * or -1 when that request failed; an earlier failed write is not reported).
 * A command refused for its arguments writes nothing and returns
 * STPX_REFUSED (-1). Every command except STPX_INTP_PULSE (and the queue
 * reset STPX_reset_fifo, which is not a command) first ends the
 * interpolation job, also when it then refuses its arguments.
 *
 * Slot numbers outside 0 to 8 have no device: nothing is sent and no
 * per-slot state is read or written, except that STPX_REGISTRATION clears
 * the registered flag of slots 9 to 19 (they pass its bound of 19) before it
 * refuses them. Commands and the byte and frame writers return -1 (the
 * frame writer also leaves the sequence number as it was),
 * STPX_REGISTRATION 0, STPX_LIMIT_X/_Y 0, STPX_IS_X_STOP/_Y_STOP 1 (what a status
 * of 0 reads as), and STPX_WAIT_X/_Y and STPX_GET_CARD return at once.
 *
 * The interpolation job. One job per process, shared by all STPX slots. A
 * start function (STPX_INTP_LINE02, _CIRCLE02, _ARC02) records the job and
 * sets it up, sending nothing; each later STPX_INTP_STOP (or STPX_GET_CARD of
 * a registered slot) sends segments (command 0x10, at most 2047 pulses per
 * axis) until a frame found the queue full or the path ended. Call
 * STPX_INTP_STOP until it returns 0, then STPX_WAIT_X and STPX_WAIT_Y (or the
 * stop tests) to learn when the axes are idle: a return of 0 means only that
 * nothing is left to send. STPX_INTP_STOP also drops the job when bit 7 of
 * status byte 1 reads 0. Coordinates are pulses relative to the axes'
 * position at the start. speed is the path speed in pulses per segment
 * (capped at 2040 as the trapezoid's top); mode 0 is the trapezoid profile
 * (acceleration step and low speed of STPX_SET_VAR), any other mode a
 * constant speed.
 *
 * A start refuses (sets up no job; STPX_INTP_STOP then returns 0) and sends
 * nothing for:
 *   - a slot that is not registered (or outside 0 to 8): the profile needs
 *     its acceleration step and low speed;
 *   - a top segment length of 0, which would never progress: a speed of 0,
 *     or a trapezoid line whose top length speed x longer axis / length
 *     truncates to 0 (a diagonal line needs a speed of at least 2);
 *   - constant speed above 2047, the largest segment the module accepts;
 *   - a line with |x| or |y| above STPX_LINE_MAX_AXIS (2097151), beyond
 *     which the distribution of the shorter axis overflows 32 bits; a circle
 *     or arc whose length does not fit in 32 bits;
 *   - a line to (0, 0), a circle centred on the start point, an arc with
 *     R = 0, an arc whose |R| is below half the chord, and an arc direction
 *     other than 0 (clockwise) or 1 (counter-clockwise).
 * A refused start leaves the job's flag set and the top segment length as
 * computed so far. Once set up, the job's slot is not checked again:
 * STPX_INTP_STOP goes on sending to it even if its registration is lost
 * (STPX_GET_CARD checks the slot it is given). A running step called with
 * another kind or slot than its set-up's, or with a speed that cannot
 * progress, ends the job without sending, so the generator and profile
 * functions below never divide by zero and the remaining length never
 * wraps, whatever they are called with.
 *
 * Thread safety: all state (queue counters, job, per-slot records shared
 * with <ostrum/encx.h>) is process-global and unprotected: one thread at a
 * time, and no other commands to the job's module in between its steps.
 */
#ifndef OSTRUM_STPX_H
#define OSTRUM_STPX_H

#include <ostrum/encx.h>

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Module ID of the STPX in register 0. */
#define STPX_MODULE_ID 14
/* What a command refused for its arguments returns (nothing sent). */
#define STPX_REFUSED (-1)
/* Largest |x| or |y| of a line job. */
#define STPX_LINE_MAX_AXIS 2097151

/* ---- Process-global state ----------------------------------------------
 * The library's own state, readable by a program (the per-slot parameters
 * are in card of <ostrum/encx.h>). A program that writes it changes what the
 * functions do; it must not define globals of these names itself. */

/* Sequence number of the last frame: 1..80, 0 before the first. */
extern uint8_t workno;
/* 1 once a room poll of the frame written last found the queue full. */
extern uint8_t fifo_full;

/* The interpolation job. */
typedef struct StpxJobRecord {
    uint8_t kind;   /* 0 no job, 2 line, 3 circle, 4 arc (others act as 0) */
    uint8_t slot;   /* slot of the STPX that runs the job */
    int32_t x;      /* line, arc: end point x; circle: centre x */
    int32_t y;      /* line, arc: end point y; circle: centre y */
    int32_t r;      /* arc: signed radius */
    uint8_t dir;    /* circle, arc: 0 clockwise, 1 counter-clockwise */
    uint32_t speed; /* pulses per segment along the path */
    uint8_t mode;   /* 0 trapezoid, any other value constant speed */
} StpxJobRecord;
extern StpxJobRecord sys;
/* 1: the next step sets the job up; 2: the job is running. */
extern uint8_t state;
/* Set by every set-up; a running step that finds it 0 ends the job. */
extern uint8_t WorkFlag;
/* Top segment length of the trapezoid profile (100 at start). */
extern uint32_t High_Speed;
/* Path length, length still to send, current segment length. */
extern uint32_t total_pulse;
extern uint32_t rem_pulse;
extern uint32_t d_length;
/* 1 once the trapezoid started braking. */
extern uint8_t Dec_Flag;
/* 2: more segments follow; 1: the segment just computed is the last. */
extern uint8_t profile_state;
/* Line: direction of each axis (+1 or -1), |x| and |y|, and the remainder
 * of the shorter axis' distribution. */
extern int8_t x_dir;
extern int8_t y_dir;
extern uint32_t total_pulseX;
extern uint32_t total_pulseY;
extern uint32_t pulse_R;
/* Circle and arc: radius and the angle of the current path point seen from
 * the centre (radians); the arc's centre and end point; the pulses sent so
 * far on each axis (circle Xn, Yn; arc x_old, y_old). */
extern double radius;
extern double theta;
extern double xc;
extern double yc;
extern double xx1;
extern double yy1;
extern double Xn;
extern double Yn;
extern double x_old;
extern double y_old;

/* ---- Queue ------------------------------------------------------------ */

/* One queue byte, after waiting for room (no time-out). */
int outportb_fifo(uint8_t slot, uint8_t byte);
/* One command frame (28 bytes) with the next sequence number. */
int output_fifo(uint8_t slot, uint8_t command, uint8_t p1, uint8_t p2, uint8_t p3, uint8_t p4,
                uint8_t p5, uint8_t p6, uint8_t p7, uint8_t p8);
/* Resets the queue (register 2 twice) and sends command 0x00; the job goes
 * on. */
int STPX_reset_fifo(uint8_t slot);

/* ---- Registration, status and waits ----------------------------------- */

/* 1 if register 0 reads 14: stores value, sets the defaults (first
 * parameter 10, acceleration step 1, low speed 10, high speed 100, top
 * segment length 100) and ends the job; else 0 and the slot is
 * unregistered. Sends nothing. */
uint8_t STPX_REGISTRATION(uint8_t slot, int32_t value);
/* Status byte 1 and 2, whole. */
uint8_t STPX_LIMIT_X(uint8_t slot);
uint8_t STPX_LIMIT_Y(uint8_t slot);
/* Wait until the axis is idle (status byte 1 bit 5 clear, then two samples
 * of its busy bit 10 microseconds apart clear). No time-out; return at once
 * for a slot that is not registered. */
void STPX_WAIT_X(uint8_t slot);
void STPX_WAIT_Y(uint8_t slot);
/* 1 if the axis is idle by the same test, once; no registration check. */
int STPX_IS_X_STOP(uint8_t slot);
int STPX_IS_Y_STOP(uint8_t slot);

/* ---- Commands (axis 1 = X, 2 = Y; dir is a direction bit) ---------------- */

int STPX_LSP_ORG(uint8_t slot, uint8_t dir, uint8_t axis);
int STPX_HSP_ORG(uint8_t slot, uint8_t dir, uint8_t axis);
int STPX_HSD_ORG(uint8_t slot, uint8_t dir, uint8_t axis);
/* n pulses (n <= 0 moves the negative way). */
int STPX_LSP_PULSE_MOVE(uint8_t slot, uint8_t axis, int32_t n);
/* The speed is sent as its low 16 bits, not checked. */
int STPX_HSP_PULSE_MOVE(uint8_t slot, uint8_t axis, int32_t n, int32_t speed);
int STPX_LSP_MOVE(uint8_t slot, uint8_t dir, uint8_t axis);
int STPX_HSP_MOVE(uint8_t slot, uint8_t dir, uint8_t axis);
/* Refused for a speed above 2047. */
int STPX_CSP_MOVE(uint8_t slot, uint8_t dir, uint8_t axis, uint32_t speed);
int STPX_SLOW_DOWN(uint8_t slot, uint8_t axis);
int STPX_SLOW_STOP(uint8_t slot, uint8_t axis);
/* One interpolation segment; refused when |dx| or |dy| is above 2047. */
int STPX_INTP_PULSE(uint8_t slot, int32_t dx, int32_t dy);
/* A line run by the module; refused for (0, 0) or |x| or |y| above 524287. */
int STPX_INTP_LINE(uint8_t slot, int32_t x, int32_t y);
/* Refused unless param_a is 1..254, acc_step 1..200, lsp 1..200 and hsp
 * lsp+1..2047; once accepted the values are kept for the slot. */
int STPX_SET_VAR(uint8_t slot, uint8_t param_a, uint8_t acc_step, uint32_t lsp, uint32_t hsp);
int STPX_SET_DEFDIR(uint8_t slot, uint8_t x, uint8_t y);
int STPX_SET_MODE(uint8_t slot, uint8_t x, uint8_t y);
int STPX_SET_SERVO_ON(uint8_t slot, uint8_t x, uint8_t y);
int STPX_SET_NC(uint8_t slot, uint8_t value);
int STPX_STOP_X(uint8_t slot);
int STPX_STOP_Y(uint8_t slot);
/* Clear the queue (register 2 twice, 15 zero bytes without room polling),
 * then command 0x32; STPX_RESET_SYSTEM adds command 0x30. */
int STPX_STOP_ALL(uint8_t slot);
int STPX_RESET_SYSTEM(uint8_t slot);
/* As STPX_STOP_ALL, but the 0x32 frame too is written without room
 * polling, so it never waits. */
int STPX_EMG_STOP(uint8_t slot);

/* ---- Interpolation job ------------------------------------------------ */

/* Line to (x, y). */
void STPX_INTP_LINE02(uint8_t slot, int32_t x, int32_t y, uint32_t speed, uint8_t mode);
/* Full circle around the centre (xc, yc), back to the start; dir 0
 * clockwise, any other counter-clockwise. */
void STPX_INTP_CIRCLE02(uint8_t slot, int32_t xc, int32_t yc, uint8_t dir, uint32_t speed,
                        uint8_t mode);
/* Arc to (x, y) of radius |R|: R > 0 the shorter arc, R < 0 the longer. */
void STPX_INTP_ARC02(uint8_t slot, int32_t x, int32_t y, int32_t R, uint8_t dir, uint32_t speed,
                     uint8_t mode);
/* One step of the job; 1 while a job remains, 0 when there is none. */
int STPX_INTP_STOP(void);
/* One step of the job (on the job's slot) if this slot is registered. */
void STPX_GET_CARD(uint8_t slot);

/* The job's parts, called by the functions above. */
void intp_state_machine(void);
/* Set-up or one running step: 1 set up or still running, 0 refused or
 * ended. */
int STPX_LINE_CORE(uint8_t slot, int32_t x, int32_t y, uint32_t speed, uint8_t mode);
int STPX_CIRCLE_CORE(uint8_t slot, int32_t xc, int32_t yc, uint8_t dir, uint32_t speed,
                     uint8_t mode);
int STPX_ARC_CORE(uint8_t slot, int32_t x, int32_t y, int32_t R, uint8_t dir, uint32_t speed,
                  uint8_t mode);
/* Next segment length by the trapezoid profile of the slot, and by constant
 * speed. The trapezoid of a slot outside 0 to 8 or never registered ends the
 * path with a segment of 0. */
void STPX_INTP_PROFILE(uint8_t slot);
void STPX_INTP_PROFILE_CSPD(uint32_t speed);

#ifdef __cplusplus
}
#endif

#endif /* OSTRUM_STPX_H */
