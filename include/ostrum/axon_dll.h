/* SPDX-License-Identifier: MIT */
/*
 * Motion module library of the Ostrum controller: drives the axon four-axis
 * pulse-train motion module (and its AXONF variant with the Zbus port) through
 * the motion module kernel driver.
 *
 * Every operation returns a motion status: 0 for success, a negative code for
 * a failure. The caller owns every buffer it passes; the library keeps no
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
 * AXIS_UNUSED as axis no record exists to change: -249, nothing sent. */
AXON_API int16_t axon_set_range(uint8_t card, uint16_t axis, uint32_t range);
/* With AXIS_UNUSED as axis: -249, out untouched. */
AXON_API int16_t axon_get_range_settings(uint8_t card, uint16_t axis, AxonRangeSettings *out);

/*
 * Validators: 1 when the value lies within the axis' limits (the register
 * value is written), 0 otherwise (register untouched). A register value that
 * the 16 bits cannot hold (a jerk at its lower limit) is written as 65535.
 * An axis range of 0 from the driver leaves the axis with no valid value.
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

#ifdef __cplusplus
}
#endif

#endif /* OSTRUM_AXON_DLL_H */
