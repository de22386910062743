// SPDX-License-Identifier: MIT
// Internal declarations of the motion module library: the card table, the
// command block and the one exchange with the driver. Not installed.
#pragma once

#include <ostrum/axon_dll.h>

#include <stddef.h>
#include <stdint.h>

#include <initializer_list>

namespace ostrum::axon {

constexpr int kCardCount = 8;
constexpr int kAxisCount = 4;
constexpr size_t kCmdBlockSize = 50;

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

// Request numbers of the motion module driver (the low byte of the ioctl).
enum Request : uint8_t {
    kReqOpenQuery = 2,
    kReqSetRange = 3,
    kReqReset = 4,
    kReqPulse = 5,
    kReqEncoder = 6,
    kReqLimit = 7,
    kReqInPosition = 8,
    kReqAlarm = 9,
    kReqOut1 = 10,
    kReqServo = 11,
    kReqIn3 = 13,
    kReqFilter = 14,
    kReqSoftLimit = 15,
    kReqHomeConfig = 16,
    kReqHome = 18,
    kReqInputs = 19,
    kReqErrorStatus = 20,
    kReqSetCommand = 21,
    kReqGetCommand = 22,
    kReqSetEncoder = 23,
    kReqGetEncoder = 24,
    kReqDone = 25,
    kReqSpeed = 26,
    kReqAcc = 27,
    kReqLatch = 28,
    kReqStop = 29,
    kReqDriveStart = 31,
    kReqDriveHold = 32,
    kReqRing = 33,
    kReqPulser = 34,
    kReqSynch = 35,
    kReqIntFactor = 36,
    kReqIntStatus = 37,
    kReqVelocity = 38,
    kReqConstant = 39,
    kReqTCurve = 40,
    kReqSCurve = 41,
    kReqTLine2 = 42,
    kReqTLine3 = 43,
    kReqSLine2 = 44,
    kReqSLine3 = 45,
    kReqTArc2 = 46,
    kReqContiBegin = 47,
    kReqContiEnd = 48,
    kReqContiReady = 49,
    kReqContiLine2 = 50,
    kReqContiLine3 = 51,
    kReqContiArc2 = 52,
    kReqChangeSpeed = 53,
    kReqAvtri = 54,
    kReqChangePosition = 55,
    kReqAxesStatus = 56,
    kReqZbusOut = 58,
    kReqZbusIn = 59,
};

// Motion statuses of the library, with the cause of each. A failed request
// gives the failed-call code of its number (failed_call_code), and a driver
// status its translation (axon_kernel_error_transfer).
enum Status : int16_t {
    kOk = 0,
    kErrDeviceOpen = -102,       // the device node or the proc entry cannot be opened
    kErrDeviceClose = -103,      // closing the device node failed
    kErrFailedAtOk = -105,       // a failure-status request failed with the status at OK (or 0)
    kErrOut1Failed = -157,       // request 10 failed
    kErrZbusOutFailed = -161,    // request 58 failed
    kErrCard = -201,             // card number above 7, or card not open
    kErrCardIndex = -202,        // index not below the number of modules found
    kErrRange = -204,            // range outside 16000 to 8000000
    kErrPulseMode = -205,        // pulse output mode not 0 or 0x40
    kErrPulseLogic = -206,       // pulse logic not 0 or 0x80
    kErrPulseThird = -207,       // third pulse flag of mode 0x40 not 0 or 0x100
    kErrEncoderMode = -208,      // encoder mode not 0, 0x200, 0x400 or 0x800
    kErrLimitStop = -209,        // limit stop mode not 0 or 0x18
    kErrStopMode = -210,         // limit logic not 0 or 4; a stop mode not 0x26 or 0x27
    kErrInpEnable = -211,        // in-position enable not 0 or 0x8000
    kErrInpLogic = -212,         // in-position logic not 0 or 0x4000
    kErrAlarmEnable = -213,      // alarm enable not 0 or 0x2000
    kErrAlarmLogic = -214,       // alarm logic not 0 or 0x1000
    kErrServoOn = -215,          // servo-on argument not 0 or 1
    kErrEnable = -218,           // filter enable not 0 or 1; ring counter enable not 0 or 0x10
    kErrFilterInputs = -219,     // filtered inputs outside 0x1F00
    kErrFilterDelay = -220,      // filter delay not one of its eight values
    kErrSoftEnable = -221,       // software limit enable not 0 or 3
    kErrSoftSource = -222,       // software limit counter source not 0 or 0x20
    kErrDirection = -223,        // direction not 0 or 1
    kErrHomeFlag1 = -224,        // first home flag not 0 or 4
    kErrHomeFlag2 = -225,        // second home flag not 0 or 1
    kErrHomeFlag3 = -226,        // third home flag not 0 or 0x10
    kErrHomeMode = -227,         // home mode above 0xFF
    kErrMoveMode = -228,         // homing or interpolation mode not 0
    kErrAvtriMode = -229,        // avtri mode not 0 or 8
    kErrPulserMode = -230,       // manual pulser mode not 0, 0x10 or 0x18
    kErrHomeSpeed = -232,        // home search speed outside the speed limits
    kErrAcc = -233,              // acceleration outside its limits
    kErrDec = -234,              // deceleration outside its limits, or too small for A and V
    kErrAccRate = -235,          // acceleration rate 0 or outside the jerk limits
    kErrDecRate = -236,          // deceleration rate not 0 and outside the jerk limits
    kErrRing = -237,             // ring value below 2
    kErrStartSpeed = -244,       // start speed outside the speed limits
    kErrDriveSpeed = -245,       // drive speed outside the speed limits
    kErrSpeedOrder = -247,       // start speed above (T-curve) or not below (S-curve) drive speed
    kErrAxisBits = -248,         // an axis with more than its one axis bit; a mask above 15
    kErrNoAxis = -249,           // an axis with none of bits 0 to 3 set
    kErrInterpFirst = -250,      // first interpolation axis among the others, or 0
    kErrInterpSame = -251,       // second and third interpolation axes equal
    kErrSynchOthers = -252,      // other-axes mask contains the own axis or is above 15
    kErrArcDirection = -253,     // arc direction not 0x32 or 0x33
    kErrSegmentFlag = -254,      // continuous segment flag not 0 or 1
    kErrZbusInGroup = -257,      // Zbus input group outside 8 to 15
    kErrZbusOutGroup = -258,     // Zbus output group above 7
    kErrZbusCount = -259,        // Zbus input count not 1
    kErrSynchOption = -260,      // synchronous factor option not 0 or 0x20
    kErrPulserSpeed = -261,      // manual pulser speed below the pulse rate or out of limits
    kErrSynchEnable = -266,      // synchronous action enable not 0 or 1
    kErrSynchFactors = -267,     // synchronous factors not allowed
    kErrSynchAction = -268,      // synchronous actions not allowed
    kErrIntFactor = -270,        // interrupt factor with a bit in its low byte
    kErrDetail = -300,           // driver status 0x800C: this minus the detail
    kErrNoScan = -316,           // card information asked before a scan found a module
    kDrv01 = -324,               // driver status 0x8001 (also 0x800A, 0x800F, 0x801A)
    kDrv02 = -325,               // driver status 0x8002
    kDrv03 = -326,               // driver status 0x8003
    kDrv04 = -327,               // driver status 0x8004 (also 0x8007, 0x801B)
    kDrv05 = -328,               // driver status 0x8005
    kDrv06 = -329,               // driver status 0x8006 (also 0x8008)
    kErrArcPoint = -330,         // computed manual deceleration point of an arc is 0
    kDrv0D = -331,               // driver status 0x800D
    kDrv0E = -333,               // driver status 0x800E
    kDrv10 = -334,               // driver status 0x8010 (also 0x8013)
    kDrv11 = -335,               // driver status 0x8011
    kDrv12 = -336,               // driver status 0x8012
    kDrv16 = -337,               // driver status 0x8016
    kDrv15 = -338,               // driver status 0x8015
    kDrv14 = -339,               // driver status 0x8014
    kDrv17 = -340,               // driver status 0x8017
    kDrv18 = -341,               // driver status 0x8018
    kDrv1C = -342,               // driver status 0x801C
    kDrv1D = -343,               // driver status 0x801D
    kDrv1F = -344,               // driver status 0x801F
    kDrv21 = -345,               // driver status 0x8021
    kDrv23 = -347,               // driver status 0x8023
    kErrAxesStatusFailed = -360, // request 56 failed
    kErrOpenQuery = -361,        // open query failed (node closed again); preset status unanswered
    kErrNoModule = -362,         // no module at that index (a negative index)
    kErrNotSupported = -380,     // configuration loader; Zbus on a module that is not TYPE_AXONF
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

// What one exchange came to: its motion status, and whether the operation
// may go on with it, reading the reply's words or making its later requests.
// Only a call that succeeded goes on, and under the driver-status and homing
// outcomes only one that the driver answered with DRV_STATUS_OK: a status it
// left at 0 gives 0 but no reply to read.
struct [[nodiscard]] Exchange {
    int16_t result;
    bool answered;
};

// One exchange on an open card under the given outcome.
Exchange axon_exchange(uint8_t card, uint8_t nr, Outcome outcome, AxonCmdBlock &block);
// The motion status of an exchange whose reply is not read and after which
// the operation ends.
int16_t axon_request(uint8_t card, uint8_t nr, Outcome outcome, AxonCmdBlock &block);
// The same for a request that takes the axis in w0 and the given words after
// it, and whose reply is not read.
int16_t axis_request(uint8_t card, uint16_t axis, uint8_t nr, Outcome outcome,
                     std::initializer_list<uint32_t> words);

// The widest range an axis takes; its multiplier M = kRangeMax / range is 1
// there and grows as the range narrows.
constexpr uint32_t kRangeMax = 8000000;
// Register units, scaled by M: a speed register r means r * M pulses per
// second, an acceleration register r * kAccelerationUnit * M pulses per second
// squared, a jerk register kJerkUnit * M / r pulses per second cubed.
constexpr double kAccelerationUnit = 125.0;
constexpr double kJerkUnit = 62500000.0;
// The largest speed and acceleration register inside the limits.
constexpr double kRegisterLimit = 8000.0;

// Multiplier of a range: kRangeMax / range in single precision, widened.
double range_multiplier(uint32_t range);
// Range, multiplier and limits of one axis record.
void axis_set_range(AxonAxisInfo &axis, uint32_t range);

// Conversions of a double result to a register or limit, saturating instead of
// overflowing: the driver's ranges are not checked, so any value can arrive.
uint32_t to_u32_sat(double value);
uint16_t to_u16_sat(double value);

// The card check of an operation that names no axis: the foundation check
// with all three axes unused.
int16_t card_check(uint8_t card);
// The card and axis check of an operation on one axis: the foundation check
// with the other two axes unused.
int16_t axis_check(uint8_t card, uint16_t axis);
// The same for an operation that needs an axis record: then kErrNoAxis for
// AXIS_UNUSED, which has no record.
int16_t single_axis_check(uint8_t card, uint16_t axis);

// The profile flag word of a move: 4 marks an S-curve, 2 a deceleration
// that differs from the acceleration, 1 a deceleration point computed by the
// library, 0x1000 constant speed.
enum ProfileFlag : uint32_t {
    kFlagTCurve = 0,
    kFlagArcPoint = 1,
    kFlagTCurveAsymmetric = 2,
    kFlagSCurve = 4,
    kFlagSCurveAsymmetric = 7,
    kFlagConstantSpeed = 0x1000,
};

// A deceleration offset, sign-extended into its 32-bit word.
inline uint32_t offset_word(int16_t offset) {
    return static_cast<uint32_t>(static_cast<int32_t>(offset));
}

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

// T-curve and S-curve moves are shared by the moves and the prepared moves
// of the synchronous action; a prepared move sends the direction word 0xFC in
// place of the sign of its distance.
constexpr uint32_t kPreparedDirection = 0xFC;
// The checks (card and axis, then the profile) and the request of a T-curve
// or S-curve move, or of a prepared move (direction word 0xFC).
int16_t t_curve_move(uint8_t card, uint16_t axis, uint32_t SV, uint32_t V, uint32_t A, uint32_t D,
                     int32_t distance, bool prepared, int16_t offset);
int16_t s_curve_move(uint8_t card, uint16_t axis, uint32_t SV, uint32_t V, uint32_t K, uint32_t L,
                     int32_t distance, bool prepared, int16_t offset);

// The T-curve and S-curve profiles as the motion parameter check takes them.
AxonMotionParams t_profile(uint32_t SV, uint32_t V, uint32_t A, uint32_t D);
AxonMotionParams s_profile(uint32_t SV, uint32_t V, uint32_t K, uint32_t L);
// The deceleration word and flag of an S-curve that passed the profile check,
// over the distance P. The check lets L = 0 pass, but an asymmetric curve
// divides by L for its deceleration point: refused with kErrDecRate, like a
// deceleration rate out of limits.
struct SCurveEnd {
    uint32_t decel;
    uint32_t flag;
};
int16_t s_curve_end(const AxonMotionParams &p, uint32_t P, int16_t offset, SCurveEnd &out);

// ---- Interpolation: internal operations shared by the lines, the arc and
// the continuous path; not part of the API.

// The axes of an interpolation or a path, as the caller names them; a3 is 0
// for two.
struct Axes {
    uint16_t a1, a2, a3;
    bool has_third; // three axes, whatever a3 holds
    bool three() const { return has_third; }
    uint16_t mask() const { return static_cast<uint16_t>(a1 | a2 | a3); }
    // AXIS_UNUSED passes the foundation check but has no axis index to pack
    // or to give a direction byte: refused like a missing axis bit.
    bool names_unused() const {
        return a1 == AXIS_UNUSED || a2 == AXIS_UNUSED || (three() && a3 == AXIS_UNUSED);
    }
    // idx1 | idx2 << 2 (| idx3 << 4), formed in 16 bits.
    uint32_t packed() const;
};
// The direction bytes of the axes for request nr (finish points d1..d3) and
// the axes status check (request 56) with them.
int16_t interpolation_status_check(uint8_t card, uint8_t nr, const Axes &ax, int32_t d1, int32_t d2,
                                   int32_t d3);

// Fills the direction bytes (index 0..3 for X..U) of the axes that the
// request nr (42..47) names from their finish points d1..d3, or DIR_BOTH for
// the arc and the continuous path; the other bytes are left as they are
// (any other nr writes nothing).
void axon_interpolation_axes_direction(int nr, uint16_t axis1, uint16_t axis2, uint16_t axis3,
                                       int32_t d1, int32_t d2, int32_t d3,
                                       uint8_t bytes[kAxisCount]);
// Sets all four direction bytes to DIR_NO_MOTION, the value the axes outside
// a move carry in the axes status check.
void no_motion(uint8_t bytes[kAxisCount]);
// Request 56: has the driver check the axes of mask for the directions given.
int16_t axon_axes_status_check(uint8_t card, uint16_t mask, const uint8_t bytes[kAxisCount]);
// The largest of |a|, |b|, |c| (|-2^31| = 2^31).
uint32_t axon_maximum_absolute_finish_point_get(int32_t a, int32_t b, int32_t c);
// The pulse of an arc's count at which deceleration begins; 0 when there is
// none. SV, V and A in pulses per second (squared).
uint32_t axon_arc_manual_deceleration_point_calculate(uint16_t direction, uint32_t SV, uint32_t V,
                                                      uint32_t A, int32_t cx, int32_t cy,
                                                      int32_t ex, int32_t ey, int16_t off);

// Parses the "/proc/axon" text into eight values; missing values stay 0.
void parse_proc_axon(const char *text, uint32_t values[kCardCount]);

} // namespace ostrum::axon
