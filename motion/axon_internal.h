// SPDX-License-Identifier: MIT
// Internal declarations of the motion module library: the card table, the
// command block and the one exchange with the driver. Not installed.
#pragma once

#include <ostrum/axon_dll.h>

#include <stddef.h>
#include <stdint.h>

namespace ostrum::axon {

constexpr int kCardCount = 8;
constexpr int kAxisCount = 4;
constexpr size_t kCmdBlockSize = 50;
constexpr int kCmdWords = 12;

struct AxonAxisInfo {
    double multiplier;
    uint32_t range;
    uint32_t max_jerk;
    uint32_t min_jerk;
    uint32_t min_acc;
    uint32_t max_acc;
    uint32_t min_speed;
    uint32_t max_speed;
};

struct AxonCardInfo {
    int32_t fd;
    uint16_t module_type;
    AxonAxisInfo axes[kAxisCount];
};

extern AxonCardInfo AXON_INFO[kCardCount];
extern uint8_t AVAILABLE_MODULES[kCardCount];
extern uint16_t gFindCards;

// The 50-byte block, kept as bytes: status at 0, word k at 2 + 4k, little-endian
// and unaligned, so it is written with explicit byte stores.
struct AxonCmdBlock {
    uint8_t bytes[kCmdBlockSize] = {};

    uint16_t status() const;
    void set_status(uint16_t value);
    uint32_t word(int k) const;
    void set_word(int k, uint32_t value);
};

// How a request's result becomes a motion status.
enum class Outcome {
    CallResult,
    DriverStatus,
    DriverStatusNoDetail, // driver-status outcome with detail 0 (Zbus input)
    FailureStatus,
    Homing,
};

// The failed-call code of a request number (0 for a number that has none).
int16_t failed_call_code(uint8_t nr);

// The one ioctl of the library: request nr on fd with the block. Negative when
// the call failed.
int axon_ioctl(int fd, uint8_t nr, AxonCmdBlock &block);

// One exchange on an open card under the given outcome.
int16_t axon_request(uint8_t card, uint8_t nr, Outcome outcome, AxonCmdBlock &block);

// Multiplier of a range: 8000000 / range in single precision, widened.
double range_multiplier(uint32_t range);
// Range, multiplier and limits of one axis record.
void axis_set_range(AxonAxisInfo &axis, uint32_t range);

// Conversions of a double result to a register or limit, saturating instead of
// overflowing: the driver's ranges are not checked, so any value can arrive.
uint32_t to_u32_sat(double value);
uint16_t to_u16_sat(double value);

// The card and axis check of an operation that needs an axis record: the
// foundation check, then -249 for AXIS_UNUSED, which has no record.
int16_t single_axis_check(uint8_t card, uint16_t axis);

// A signed distance as the driver takes it: magnitude and direction word
// (1 for 0 or more, 0 for negative).
struct DistanceWords {
    uint32_t magnitude;
    uint32_t direction;
};
DistanceWords distance_words(int32_t distance);

// The manual deceleration point of an asymmetric S-curve, in single precision
// step by step as the module expects it. Needs L of 1 or more. Internal: not
// an operation of the API, so neither the header nor the shared object has it.
uint32_t S_curve_manual_deceleration_point_calculate(uint32_t SV, uint32_t V, uint32_t L,
                                                     uint32_t P, int32_t offset);

// T-curve (40) and S-curve (41) moves, shared by the moves and the prepared
// moves of the synchronous action; a prepared move sends the direction word
// 0xFC in place of the sign of its distance.
constexpr uint8_t kRequestTCurve = 40;
constexpr uint8_t kRequestSCurve = 41;
constexpr uint32_t kPreparedDirection = 0xFC;
// The checks (card and axis, then the profile) and the request of a T-curve
// or S-curve move, or of a prepared move (direction word 0xFC).
int16_t t_curve_move(uint8_t card, uint16_t axis, uint32_t SV, uint32_t V, uint32_t A, uint32_t D,
                     int32_t distance, bool prepared, int16_t offset);
int16_t s_curve_move(uint8_t card, uint16_t axis, uint32_t SV, uint32_t V, uint32_t K, uint32_t L,
                     int32_t distance, bool prepared, int16_t offset);

// Parses the "/proc/axon" text into eight values; missing values stay 0.
void parse_proc_axon(const char *text, uint32_t values[kCardCount]);

} // namespace ostrum::axon
