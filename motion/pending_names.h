// SPDX-License-Identifier: MIT
// Temporary: the names of the codes and requests used by the interpolation
// files until the library's own enums take their place.
#pragma once
#include <stdint.h>
namespace ostrum::axon {
enum PendingRequest : uint8_t {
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
    kReqAxesStatus = 56,
};
enum PendingStatus : int16_t {
    kErrDriveSpeed = -245,
    kErrDecRate = -236,
    kErrNoAxis = -249,
    kErrInterpFirst = -250,
    kErrInterpSame = -251,
    kErrArcDirection = -253,
    kErrSegmentFlag = -254,
    kErrArcPoint = -330,
};
} // namespace ostrum::axon
