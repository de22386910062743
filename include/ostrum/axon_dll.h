/* SPDX-License-Identifier: MIT */
/*
 * Motion module library of the Ostrum controller: drives the axon four-axis
 * pulse-train motion module (and its AXONF variant with the Zbus port) through
 * the motion module kernel driver.
 *
 * Every operation returns a motion status: 0 for success, a negative code for
 * a failure; "Return codes" at the end of this header lists every code with
 * its cause. The caller owns every buffer it passes; the library keeps no
 * pointer past the call and allocates nothing.
 *
 * Thread safety: the library keeps its card table in process-global state
 * without locks. Only one thread at a time may call it.
 */
#ifndef OSTRUM_AXON_DLL_H
#define OSTRUM_AXON_DLL_H

#include <stdint.h>

#if defined(AXON_BUILDING_LIBRARY)
#define AXON_API __attribute__((visibility("default")))
#else
#define AXON_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Axis bits: one-hot masks naming the axes of a module. */
#define AXIS_X 0x1
#define AXIS_Y 0x2
#define AXIS_Z 0x4
#define AXIS_U 0x8
/* An axis argument of the card and axis check that is not given. */
#define AXIS_UNUSED 0x80

/* Module type codes, as "/proc/axon" and the driver report them. */
#define TYPE_AXON 0x45
#define TYPE_AXONF 0x53

/* Driver status words of the command block. */
#define DRV_STATUS_OK 0x8000
#define STATUS_UNANSWERED 0xFE97 /* preset by some operations; -361 as signed */

/* Stop-error bits of an axis' error status word. */
#define DRIVE_ERROR_STATUS_SLMTP 0x01
#define DRIVE_ERROR_STATUS_SLMTM 0x02
#define DRIVE_ERROR_STATUS_LMTP 0x04
#define DRIVE_ERROR_STATUS_LMTM 0x08
#define DRIVE_ERROR_STATUS_ALARM 0x10
#define DRIVE_ERROR_STATUS_EMG 0x20

/* Active-signal bits of an axis' motion input status word. */
#define DI_STATUS_ACTIVE_LMTP 0x002
#define DI_STATUS_ACTIVE_LMTM 0x004
#define DI_STATUS_ACTIVE_EMG 0x008
#define DI_STATUS_ACTIVE_ALARM 0x010
#define DI_STATUS_ACTIVE_HOME 0x020
#define DI_STATUS_ACTIVE_NEARHOME 0x040
#define DI_STATUS_ACTIVE_INP 0x100
#define DI_STATUS_ACTIVE_INDEX 0x200

/* Directions of a circular interpolation or arc segment. */
#define ARC_CW 0x32  /* clockwise */
#define ARC_CCW 0x33 /* counter-clockwise */

/*
 * Direction bytes of the axes status check that starts every interpolation:
 * the driver refuses a move in a direction in which an axis cannot go.
 */
#define DIR_POSITIVE 1     /* towards greater positions */
#define DIR_NEGATIVE 0     /* towards smaller positions */
#define DIR_NO_MOTION 0xFF /* does not move; also every axis outside the move */
#define DIR_BOTH 0xFE      /* either way (arc, continuous path) */

/* Speed profile kinds of AxonMotionParams. */
#define PROFILE_VELOCITY 1
#define PROFILE_CONSTANT 2
#define PROFILE_T_CURVE 3
#define PROFILE_S_CURVE 4

/* The six limits of one axis, derived from its range. */
typedef struct AxonRangeSettings {
    uint32_t max_jerk;
    uint32_t min_jerk;
    uint32_t min_acc;
    uint32_t max_acc;
    uint32_t min_speed;
    uint32_t max_speed;
} AxonRangeSettings;

/*
 * A speed profile in pulses per second (squared, cubed), handed to
 * axon_motion_parameter_check, which writes the register values (the *r
 * fields) when the whole profile is valid.
 */
typedef struct AxonMotionParams {
    uint16_t kind;
    uint32_t SV, V, A, D, K, L;
    uint16_t SVr, Vr, Ar, Dr, Kr, Lr;
} AxonMotionParams;

/* ---- Module registry ---------------------------------------------------- */

/* Count of modules found and, when flags is not null, eight slot flags. The
 * first scan that finds a module fixes the result for the life of the process. */
AXON_API int16_t axon_scan(uint16_t *count, uint8_t *flags);
/* Card number (and type, when not null) of the index-th module found. */
AXON_API int16_t axon_get_cardinfo(int32_t index, uint8_t *card, uint16_t *type);
/* Opens the card's node. Its descriptor is never 0, 1 or 2, even when the
 * program's standard streams are closed, so the program's own reads of
 * standard input never reach the card; it is closed on exec. */
AXON_API int16_t axon_open(uint8_t card);
AXON_API int16_t axon_close(uint8_t card);
AXON_API int16_t axon_reset(uint8_t card);
/* Not supported on this controller: always -380. */
AXON_API int16_t axon_load_config(uint32_t unused);

/* ---- Helpers shared by the operations ------------------------------------ */

/* Card open and each axis argument a single axis bit (or AXIS_UNUSED). */
AXON_API int16_t axon_foundation_check(uint8_t card, uint16_t a1, uint16_t a2, uint16_t a3);
/* Index 0..3 of the lowest axis bit set, -1 when none is. */
AXON_API int16_t axon_axis_index_get(uint16_t axis);
/* Translates a driver status (and its detail word) into a motion status. */
AXON_API int16_t axon_kernel_error_transfer(uint16_t status, uint16_t detail);
/* Recomputes the six limits of the card's four axes from their multipliers. */
AXON_API void axon_range_settings_calculate(uint8_t card);

/* ---- Ranges and validation ----------------------------------------------- */

/* Range 16000..8000000; recomputes the axis' multiplier and limits. With
 * AXIS_UNUSED as axis no record exists to change: -249, nothing sent. A
 * request that fails with the driver's status at 0x8000 gives -105; so does
 * one that fails with the status left at 0, which is a failure too, not a
 * success (the record is left unchanged either way). */
AXON_API int16_t axon_set_range(uint8_t card, uint16_t axis, uint32_t range);
/* With AXIS_UNUSED as axis: -249, out untouched. */
AXON_API int16_t axon_get_range_settings(uint8_t card, uint16_t axis, AxonRangeSettings *out);

/*
 * Validators: 1 when the value lies within the axis' limits (the register
 * value is written), 0 otherwise (register untouched). A register value that
 * the 16 bits cannot hold (a jerk at its lower limit) is written as 65535.
 * An axis range of 0 from the driver leaves the axis with no valid value.
 * The lowest of the bits 0x1 to 0x8 set in axis picks the axis whose limits
 * and multiplier apply, whatever else is set (0x6 is validated as AXIS_Y).
 * An axis with none of them set (0, 0x10, AXIS_UNUSED) is not tested: 1,
 * register untouched. A card above 7 has no limits: 0, register untouched,
 * so axon_motion_parameter_check returns the failure code of its first
 * validated value for it; nothing outside the eight cards is read.
 */
AXON_API uint8_t axon_speed_validate(uint8_t card, uint16_t axis, uint32_t value, uint16_t *reg);
AXON_API uint8_t axon_accelration_validate(uint8_t card, uint16_t axis, uint32_t value,
                                           uint16_t *reg);
AXON_API uint8_t axon_accelration_rate_validate(uint8_t card, uint16_t axis, uint32_t value,
                                                uint16_t *reg);
AXON_API int16_t axon_motion_parameter_check(uint8_t card, uint16_t axis, AxonMotionParams *p);
/* Mode and flag arguments of the operation whose request number is kind. */
AXON_API int16_t axon_api_parameter_check(int32_t kind, uint16_t p1, uint16_t p2, uint16_t p3,
                                          uint16_t p4, uint16_t p5);

/* ---- Single-axis motion -------------------------------------------------- */
/*
 * Every operation below that takes an axis needs exactly one of AXIS_X to
 * AXIS_U: AXIS_UNUSED passes the card and axis check but names no axis, so it
 * is refused with -249 and nothing is sent. Speeds are in pulses per second,
 * accelerations in pulses per second squared, jerks in pulses per second
 * cubed, distances in pulses. The operations return once the driver has
 * answered: poll axon_motion_done for the end of the motion.
 */

/* Home search: T-curve profile SV, A, D, V, then the creep speed HV; mode 0. */
AXON_API int16_t axon_home_start(uint8_t card, uint16_t axis, uint32_t SV, uint32_t A, uint32_t D,
                                 uint32_t V, uint32_t HV, uint16_t mode);
/* Runs until stopped; direction 1 positive, 0 negative. */
AXON_API int16_t axon_velocity_move(uint8_t card, uint16_t axis, uint32_t SV, uint32_t V,
                                    uint32_t A, uint8_t direction);
/* Relative move at the constant speed V. */
AXON_API int16_t axon_const_move(uint8_t card, uint16_t axis, uint32_t V, int32_t distance);
/* Relative trapezoidal move; offset: deceleration offset in pulses. */
AXON_API int16_t axon_t_move(uint8_t card, uint16_t axis, uint32_t SV, uint32_t V, uint32_t A,
                             uint32_t D, int32_t distance, int16_t offset);
/*
 * Relative S-curve move with acceleration rate K and deceleration rate L.
 * When K differs from L the library computes the deceleration point, which
 * needs L of 1 or more: K not 0 with L = 0 is refused with -236 (the code of
 * a deceleration rate out of limits) before anything is sent.
 */
AXON_API int16_t axon_s_move(uint8_t card, uint16_t axis, uint32_t SV, uint32_t V, uint32_t K,
                             uint32_t L, int32_t distance, int16_t offset);
/* Stops the axis unless its motion is done already; mode 0x26 or 0x27. */
AXON_API int16_t axon_stop_move(uint8_t card, uint16_t axis, uint16_t mode);
/* Release and hold the drive start of the axes in mask (any of bits 0..3). */
AXON_API int16_t axon_drv_start(uint8_t card, uint16_t mask);
AXON_API int16_t axon_drv_hold(uint8_t card, uint16_t mask);
/* New drive speed of a running move; A or D of 0 keeps the module's own. */
AXON_API int16_t axon_t_change_v(uint8_t card, uint16_t axis, uint32_t V, uint32_t A, uint32_t D);
/* New target position of a running move. */
AXON_API int16_t axon_change_p(uint8_t card, uint16_t axis, int32_t position);

/* ---- Synchronous action --------------------------------------------------- */

/* Arms (enable 1) or disarms (0) the synchronous action of axis: when it
 * starts, the prepared moves of the axes in other start too. */
AXON_API int16_t axon_set_synch(uint8_t card, uint16_t axis, uint16_t enable, uint16_t other,
                                uint16_t factors, uint16_t action1, uint16_t action2,
                                uint16_t option, int32_t value1, int32_t value2);
/* The move a synchronous action starts; the sign of distance is not sent. */
AXON_API int16_t axon_synch_t_move_cfg(uint8_t card, uint16_t axis, uint32_t SV, uint32_t V,
                                       uint32_t A, uint32_t D, int32_t distance);
/* As axon_s_move: K not 0 with L = 0 is refused with -236. */
AXON_API int16_t axon_synch_s_move_cfg(uint8_t card, uint16_t axis, uint32_t SV, uint32_t V,
                                       uint32_t K, uint32_t L, int32_t distance);
/* The other-axes mask (at most 0xF) recoded relative to the own axis index
 * 0..3: bit k is the axis (index + 1 + k) mod 4. */
AXON_API uint16_t axon_sync_otheraxes_get(int32_t index, uint16_t other);

/* ---- Linear and circular interpolation ------------------------------------ */
/*
 * Two or three axes (one axis bit each, AXIS_X to AXIS_U) move together to
 * their finish points p1..p3, relative to where they stand. The profile is
 * validated against the limits of the first axis and applies to the path.
 * SV = V runs at constant speed (only V is validated). off is the deceleration
 * offset in pulses; mode must be 0.
 *
 * Order of the checks: (arc: direction 0x32 or 0x33, else -253); first axis 0
 * or repeated as a later axis: -250; mode: -228; card and axes: -201, -248,
 * -249; second = third axis: -251; AXIS_UNUSED in any axis place: -249 (it
 * names no axis to move). Nothing is sent when one fails. Then the driver
 * checks the axes (one request; a failed call gives -360, an unanswered one
 * -361, a refusal its translated status) before the profile is validated, and
 * the move itself is sent only when that check and the profile pass: a later
 * failure leaves the axes check as the only request sent.
 *
 * The axes status check sends DIR_NO_MOTION for every axis that takes no part
 * in the move.
 */
AXON_API int16_t axon_t_line2_move(uint8_t card, uint16_t axis1, uint16_t axis2, uint32_t SV,
                                   uint32_t V, uint32_t A, uint32_t D, int32_t p1, int32_t p2,
                                   int16_t off, uint16_t mode);
AXON_API int16_t axon_t_line3_move(uint8_t card, uint16_t axis1, uint16_t axis2, uint16_t axis3,
                                   uint32_t SV, uint32_t V, uint32_t A, uint32_t D, int32_t p1,
                                   int32_t p2, int32_t p3, int16_t off, uint16_t mode);
/*
 * S-curve lines need SV below V (else -247). With K different from L the
 * library computes the deceleration point over the largest distance, which
 * needs L of 1 or more: K not 0 with L = 0 is refused with -236 after the
 * axes check, and the move is not sent (as for axon_s_move).
 */
AXON_API int16_t axon_s_line2_move(uint8_t card, uint16_t axis1, uint16_t axis2, uint32_t SV,
                                   uint32_t V, uint32_t K, uint32_t L, int32_t p1, int32_t p2,
                                   int16_t off, uint16_t mode);
AXON_API int16_t axon_s_line3_move(uint8_t card, uint16_t axis1, uint16_t axis2, uint16_t axis3,
                                   uint32_t SV, uint32_t V, uint32_t K, uint32_t L, int32_t p1,
                                   int32_t p2, int32_t p3, int16_t off, uint16_t mode);
/*
 * Circular interpolation of two axes around the centre (cx, cy) to the end
 * point (ex, ey), both relative to the current position; an end of (0, 0) is
 * a full circle. A is the acceleration and the deceleration. With SV below V
 * the library computes where deceleration begins (off pulses earlier); an arc
 * too short for any deceleration gives -330 after the axes check.
 *
 * That point is computed without 32-bit wrap-around, so drive speeds above
 * 65535 pulses per second get the deceleration distance they need, and an
 * arc that ends in its start octant behind its start is counted all the way
 * round (seven whole octants between start and end), not as a negative
 * length. Elsewhere the results are those of the module's own arithmetic.
 */
AXON_API int16_t axon_t_arc2_move(uint8_t card, uint16_t axis1, uint16_t axis2, uint32_t SV,
                                  uint32_t V, uint32_t A, uint16_t direction, int32_t cx,
                                  int32_t cy, int32_t ex, int32_t ey, int16_t off, uint16_t mode);

/* ---- Continuous interpolation --------------------------------------------- */
/*
 * A path of line and arc segments run one after the other at the vector
 * speed V (at most 2000000, and within the first axis' speed limits) without
 * stopping. The driver keeps the path; the library keeps no state.
 *
 * axon_conti_interp_begin names the axes: ax3 0 or 0xFF for a path in two
 * axes. Checks: card and axes (-201, -248, -249); ax2 = ax3: -251; ax1 among
 * ax2, ax3: -250; AXIS_UNUSED in any place: -249, nothing sent; the axes
 * check of the driver; V: -245. Once the driver has taken the path, the
 * ranges of ax2 and ax3 are widened to 1.414213 and 1.73205 times the range
 * of ax1 (limits follow, so single-axis operations on them see the widened
 * limits until the end). A second axis that cannot be widened (range above
 * 8000000) is not reported and leaves both ranges as they were; a third
 * axis that cannot be widened ends the path again and returns its code.
 */
AXON_API int16_t axon_conti_interp_begin(uint8_t card, uint16_t ax1, uint16_t ax2, uint16_t ax3,
                                         uint32_t V);
/* *ready = 1 when the driver takes the next segment; untouched on failure. */
AXON_API int16_t axon_conti_interp_next_ready(uint8_t card, uint8_t *ready);
/* Segments, relative to where the previous one ends; flag 0 or 1 (-254 first). */
AXON_API int16_t axon_conti_line2_move(uint8_t card, int32_t x, int32_t y, uint16_t flag);
AXON_API int16_t axon_conti_line3_move(uint8_t card, int32_t x, int32_t y, int32_t z,
                                       uint16_t flag);
/* direction ARC_CW or ARC_CCW (-253, after the card check). */
AXON_API int16_t axon_conti_arc2_move(uint8_t card, uint16_t direction, int32_t cx, int32_t cy,
                                      int32_t ex, int32_t ey, uint16_t flag);
/* Ends the path and restores the two ranges the driver reports. A failure of
 * the first restore is not reported; the second's code is returned. */
AXON_API int16_t axon_conti_interp_end(uint8_t card);

/* ---- Axis configuration --------------------------------------------------- */
/* One request each; the module keeps the settings, the library none.
 * AXIS_UNUSED passes their axis check and is sent as the axis word. */

AXON_API int16_t axon_set_pls_cfg(uint8_t card, uint16_t axis, uint16_t mode, uint16_t logic,
                                  uint16_t third);
/* The last argument is accepted and not sent. */
AXON_API int16_t axon_set_enc_cfg(uint8_t card, uint16_t axis, uint16_t mode, uint8_t unused);
AXON_API int16_t axon_set_limit(uint8_t card, uint16_t axis, uint16_t stop_mode, uint16_t logic);
AXON_API int16_t axon_set_inp(uint8_t card, uint16_t axis, uint16_t enable, uint16_t logic);
AXON_API int16_t axon_set_alarm(uint8_t card, uint16_t axis, uint16_t enable, uint16_t logic);
AXON_API int16_t axon_servo_on(uint8_t card, uint16_t axis, uint8_t on, uint8_t last);
AXON_API int16_t axon_set_filter(uint8_t card, uint16_t axis, uint16_t enable, uint16_t inputs,
                                 uint16_t delay);
/* enable 3 turns the limits on; source 0 or 0x20 picks the counter. */
AXON_API int16_t axon_set_softlimit(uint8_t card, uint16_t axis, uint16_t enable, uint16_t source,
                                    int32_t plus, int32_t minus);
AXON_API int16_t axon_set_home_cfg(uint8_t card, uint16_t axis, uint16_t flag1, uint16_t flag2,
                                   uint16_t flag3, uint16_t mode, int32_t offset);
AXON_API int16_t axon_set_vring(uint8_t card, uint16_t axis, uint16_t enable, uint32_t ring);
/* With mode 0x10 or 0x18 the speed is validated against the axis' limits:
 * AXIS_UNUSED has none, so only the pulse-rate test applies and the speed
 * goes out as register 0. */
AXON_API int16_t axon_set_mpg(uint8_t card, uint16_t axis, uint16_t mode, uint32_t pulses,
                              uint32_t speed, uint32_t factor);
AXON_API int16_t axon_t_set_avtri(uint8_t card, uint16_t axis, uint16_t mode);
/* Interrupt factors: bits 0x0100 to 0x8000 (0x2000: end of a move). */
AXON_API int16_t axon_set_int_factor(uint8_t card, uint16_t axis, uint16_t factors);

/* ---- Counters and status ------------------------------------------------- */
/*
 * Each query writes its outputs only after a successful exchange; a failing
 * check or exchange leaves them as they were. The status of the reply is not
 * read (only axon_get_Zbus_DI translates it).
 */

AXON_API int16_t axon_set_cmdcounter(uint8_t card, uint16_t axis, int32_t value);
AXON_API int16_t axon_get_cmdcounter(uint8_t card, uint16_t axis, int32_t *value);
AXON_API int16_t axon_set_enccounter(uint8_t card, uint16_t axis, int32_t value);
AXON_API int16_t axon_get_enccounter(uint8_t card, uint16_t axis, int32_t *value);
/* done 1 once the motion is done; stop_status: DRIVE_ERROR_STATUS_ bits. */
AXON_API int16_t axon_motion_done(uint8_t card, uint16_t axis, uint8_t *done,
                                  uint16_t *stop_status);
/* Current speed and acceleration. AXIS_UNUSED: -249, nothing sent. */
AXON_API int16_t axon_get_speed(uint8_t card, uint16_t axis, uint32_t *speed);
AXON_API int16_t axon_get_acc(uint8_t card, uint16_t axis, uint32_t *acc);
AXON_API int16_t axon_get_latch(uint8_t card, uint16_t axis, int32_t *position);
/* DI_STATUS_ACTIVE_ bits. */
AXON_API int16_t axon_get_mdi_status(uint8_t card, uint16_t axis, uint16_t *status);
/* 1 when IN3 is high. */
AXON_API int16_t axon_get_in3(uint8_t card, uint16_t axis, uint8_t *level);
AXON_API int16_t axon_get_out1_status(uint8_t card, uint16_t axis, uint8_t *state);
AXON_API int16_t axon_get_int_status(uint8_t card, uint16_t axis, uint16_t *status);
/* DRIVE_ERROR_STATUS_ bits. */
AXON_API int16_t axon_get_error_status(uint8_t card, uint16_t axis, uint16_t *status);

/* ---- Zbus I/O (AXONF only; -380 on a module without the Zbus port) -------- */

/* One input group 8..15; count must be 1. */
AXON_API int16_t axon_get_Zbus_DI(uint8_t card, uint16_t group, uint16_t *value, uint16_t count);
/* One output group 0..7. */
AXON_API int16_t axon_set_Zbus_DO(uint8_t card, uint16_t group, uint16_t value);

/* ---- Return codes ----------------------------------------------------------
 *
 * The int16_t operations return one of these codes. The library never prints
 * and never looks at errno: every failure is a code. The codes come in three
 * groups: the status codes with their causes, the codes of driver statuses,
 * and the failed-call codes of the requests.
 *
 * Status codes:
 *      0  success.
 *   -102  the device node or "/proc/axon" cannot be opened (axon_open,
 *         axon_scan).
 *   -103  closing the device node failed (axon_close; axon_open when closing
 *         the node after a failed query fails).
 *   -104 to -161, except -105: the operation's request failed; the code
 *         names the request (failed-call codes, below).
 *   -105  the range request failed with the driver's status at 0x8000 or 0
 *         (axon_set_range).
 *   -201  card number above 7, or card not open (every operation on a card).
 *   -202  index not below the number of modules found (axon_get_cardinfo).
 *   -204  range outside 16000 to 8000000 (axon_set_range).
 *   -205  pulse mode not 0 or 0x40 (axon_set_pls_cfg).
 *   -206  pulse logic not 0 or 0x80 (axon_set_pls_cfg).
 *   -207  in pulse mode 0x40, third flag not 0 or 0x100 (axon_set_pls_cfg).
 *   -208  encoder mode not 0, 0x200, 0x400 or 0x800 (axon_set_enc_cfg).
 *   -209  limit stop mode not 0 or 0x18 (axon_set_limit).
 *   -210  limit logic not 0 or 4 (axon_set_limit); stop mode not 0x26 or
 *         0x27 (axon_stop_move).
 *   -211  in-position enable not 0 or 0x8000 (axon_set_inp).
 *   -212  enabled, in-position logic not 0 or 0x4000 (axon_set_inp).
 *   -213  alarm enable not 0 or 0x2000 (axon_set_alarm).
 *   -214  enabled, alarm logic not 0 or 0x1000 (axon_set_alarm).
 *   -215  servo-on argument not 0 or 1 (axon_servo_on).
 *   -218  filter enable not 0 or 1 (axon_set_filter); ring counter enable
 *         not 0 or 0x10 (axon_set_vring).
 *   -219  enabled, filtered inputs with a bit outside 0x1F00
 *         (axon_set_filter).
 *   -220  enabled, filter delay not a multiple of 0x2000 from 0 to 0xE000
 *         (axon_set_filter).
 *   -221  software limit enable not 0 or 3 (axon_set_softlimit).
 *   -222  enabled, counter source not 0 or 0x20 (axon_set_softlimit).
 *   -223  direction not 0 or 1 (axon_velocity_move).
 *   -224  first home flag not 0 or 4 (axon_set_home_cfg).
 *   -225  second home flag not 0 or 1 (axon_set_home_cfg).
 *   -226  third home flag not 0 or 0x10 (axon_set_home_cfg).
 *   -227  home mode above 0xFF (axon_set_home_cfg).
 *   -228  mode not 0 (axon_home_start, the lines and the arc).
 *   -229  avtri mode not 0 or 8 (axon_t_set_avtri).
 *   -230  manual pulser mode not 0, 0x10 or 0x18 (axon_set_mpg).
 *   -232  home search speed HV outside the speed limits (axon_home_start).
 *   -233  acceleration outside its limits (moves, axon_t_change_v).
 *   -234  deceleration outside its limits, or a T-curve deceleration too
 *         small for its acceleration and drive speed (moves,
 *         axon_t_change_v).
 *   -235  acceleration rate 0 or outside the jerk limits (S-curves).
 *   -236  deceleration rate not 0 and outside the jerk limits; also L = 0
 *         with K not 0 (S-curves).
 *   -237  ring value below 2 (axon_set_vring).
 *   -244  start speed outside the speed limits (moves).
 *   -245  drive speed outside the speed limits (moves, axon_const_move,
 *         axon_t_change_v); for a continuous path also above 2000000
 *         (axon_conti_interp_begin).
 *   -247  start speed above the drive speed (T-curve) or not below it
 *         (S-curve).
 *   -248  an axis argument with more than its one axis bit (0x3, 0x11); a
 *         mask above 15 (axon_drv_start, axon_drv_hold).
 *   -249  an axis argument with none of bits 0 to 3 set (0, 0x10); also
 *         AXIS_UNUSED where an operation needs an axis.
 *   -250  first interpolation axis 0, or among the other axes (lines, arc,
 *         continuous path).
 *   -251  second and third interpolation axes equal (three-axis lines,
 *         continuous path).
 *   -252  other-axes mask contains the own axis or is above 15
 *         (axon_set_synch).
 *   -253  arc direction not ARC_CW or ARC_CCW (axon_t_arc2_move,
 *         axon_conti_arc2_move).
 *   -254  segment flag not 0 or 1 (continuous segments).
 *   -257  Zbus input group outside 8 to 15 (axon_get_Zbus_DI).
 *   -258  Zbus output group above 7 (axon_set_Zbus_DO).
 *   -259  Zbus input count not 1 (axon_get_Zbus_DI).
 *   -260  factor option not 0 or 0x20 (axon_set_synch).
 *   -261  manual pulser speed below the pulse rate or outside the speed
 *         limits; AXIS_UNUSED in modes 0x10 and 0x18 (axon_set_mpg).
 *   -266  synchronous action enable not 0 or 1 (axon_set_synch).
 *   -267  synchronous factors neither 0x10, 0x20 nor at most 0xF, or with
 *         both of bits 0x1 and 0x2 or both of 0x4 and 0x8 (axon_set_synch).
 *   -268  synchronous actions: action 1 not 0, 0x40 or 0x80; action 1 not 0
 *         with bit 0x40 in action 2; action 2 neither 0 nor one bit of 0x01
 *         to 0x80 (axon_set_synch).
 *   -270  interrupt factors with a bit in their low byte
 *         (axon_set_int_factor).
 *   -300 minus the detail: the driver's status 0x800C. The detail is the
 *         low 16 bits of the reply's first word, which holds the axis bit
 *         unless the driver replaced it: -301 X, -302 Y, -304 Z, -308 U. For
 *         the axes check that starts every interpolation it names the axis
 *         the driver refused; for axon_get_Zbus_DI it is 0 (-300).
 *   -316  card information asked before a scan found a module
 *         (axon_get_cardinfo).
 *   -324 to -347: a driver status (below).
 *   -330  the computed deceleration point of an arc is 0: the arc is too
 *         short to decelerate (axon_t_arc2_move).
 *   -360  the axes check request (56) failed (lines, arc, continuous path).
 *   -361  the query of axon_open failed and the node was closed again; or
 *         the driver left the status STATUS_UNANSWERED that axon_home_start,
 *         axon_const_move and the axes check preset.
 *   -362  no module at that index: a negative index (axon_get_cardinfo).
 *   -380  not supported: axon_load_config; a Zbus operation on a module that
 *         is not TYPE_AXONF.
 *   other  a driver status without a code of its own, as a signed 16-bit
 *         value (0x8009 gives -32759).
 *
 * Driver statuses. An operation whose request the driver answers with a
 * status other than DRV_STATUS_OK (0x8000) returns that status translated
 * (axon_kernel_error_transfer):
 *   0x8001, 0x800A, 0x800F, 0x801A  -324    0x8011  -335    0x801C  -342
 *   0x8002                          -325    0x8012  -336    0x801D  -343
 *   0x8003                          -326    0x8014  -339    0x801F  -344
 *   0x8004, 0x8007, 0x801B          -327    0x8015  -338    0x8021  -345
 *   0x8005                          -328    0x8016  -337    0x8023  -347
 *   0x8006, 0x8008                  -329    0x8017  -340
 *   0x800D                          -331    0x8018  -341
 *   0x800E                          -333    0x800C  -300 minus the detail
 *   0x8010, 0x8013                  -334
 * Every other status, 0x8009, 0x800B, 0x8019, 0x801E, 0x8020, 0x8022 and
 * those outside 0x8001 to 0x8023, is returned as it is, read as a signed
 * 16-bit value; a status the driver left at 0 means success. The queries
 * and the configuration calls that take no driver status (axon_reset, the
 * axis configuration calls except axon_set_softlimit, axon_set_vring and
 * axon_set_int_factor, the counters and status queries except
 * axon_get_Zbus_DI, axon_set_Zbus_DO, axon_stop_move) report only a failed
 * call. A failed home search request (18) gives -324 for status 0x8001,
 * -325 for 0x8002, -344 for 0x801F and -118 for any other.
 *
 * Failed-call codes: the request of the operation failed (the driver
 * refused the call). By request number and operation:
 *    -104  4 axon_reset               -134  34 axon_set_mpg
 *    -106  5 axon_set_pls_cfg         -136  35 axon_set_synch
 *    -107  6 axon_set_enc_cfg         -137  36 axon_set_int_factor
 *    -108  7 axon_set_limit           -138  37 axon_get_int_status
 *    -109  8 axon_set_inp             -139  38 axon_velocity_move
 *    -110  9 axon_set_alarm           -140  39 axon_const_move
 *    -157 10 axon_get_out1_status     -141  40 axon_t_move, axon_synch_t_move_cfg
 *    -111 11 axon_servo_on            -142  41 axon_s_move, axon_synch_s_move_cfg
 *    -113 13 axon_get_in3             -143  42 axon_t_line2_move
 *    -114 14 axon_set_filter          -144  43 axon_t_line3_move
 *    -115 15 axon_set_softlimit       -145  44 axon_s_line2_move
 *    -116 16 axon_set_home_cfg        -146  45 axon_s_line3_move
 *    -118 18 axon_home_start          -147  46 axon_t_arc2_move
 *    -119 19 axon_get_mdi_status      -148  47 axon_conti_interp_begin
 *    -120 20 axon_get_error_status    -149  48 axon_conti_interp_end
 *    -121 21 axon_set_cmdcounter      -150  49 axon_conti_interp_next_ready
 *    -122 22 axon_get_cmdcounter      -151  50 axon_conti_line2_move
 *    -123 23 axon_set_enccounter      -152  51 axon_conti_line3_move
 *    -124 24 axon_get_enccounter      -153  52 axon_conti_arc2_move
 *    -125 25 axon_motion_done,        -154  53 axon_t_change_v
 *            axon_stop_move's probe   -155  54 axon_t_set_avtri
 *    -126 26 axon_get_speed           -156  55 axon_change_p
 *    -127 27 axon_get_acc             -360  56 the axes check of the
 *    -128 28 axon_get_latch                    interpolations
 *    -129 29 axon_stop_move           -161  58 axon_set_Zbus_DO
 *    -131 31 axon_drv_start           -160  59 axon_get_Zbus_DI
 *    -132 32 axon_drv_hold
 *    -133 33 axon_set_vring
 * Request 2 (axon_open's query) gives -361 or -103; request 3
 * (axon_set_range) gives -105 or its translated driver status.
 */

#ifdef __cplusplus
}
#endif

#endif /* OSTRUM_AXON_DLL_H */
