// SPDX-License-Identifier: MIT
// Internal declarations of the STPX driver: registers, frames, command
// codes and the parts of the software interpolation job. Its state is the
// public C globals of <ostrum/stpx.h> and the card table of <ostrum/encx.h>.
// Not installed.
#pragma once

#include "slot_internal.h"

#include <ostrum/stpx.h>

#include <stdint.h>

namespace ostrum::slot {

// Registers of the module.
constexpr int kStpxStatus1 = 1; // read: status byte 1; write: queue data
constexpr int kStpxStatus2 = 2; // read: status byte 2; write: queue reset
constexpr int kStpxQueue = 1;
constexpr int kStpxQueueReset = 2;

// Status byte 1.
constexpr uint32_t kStatusRoom = 0x40;
constexpr uint32_t kStatusRunning = 0x20; // both axes count as running
constexpr uint32_t kStatusJobs = 0x80;    // the module takes interpolation jobs
// Status byte 2: busy bit of each axis.
constexpr uint32_t kStatusBusyX = 0x40;
constexpr uint32_t kStatusBusyY = 0x80;

constexpr int kCopySize = 14;
constexpr int kFrameSize = 2 * kCopySize; // the second copy checks the first
constexpr int kFrameParams = 8;
constexpr uint8_t kLastWorkno = 80;

// The largest value of the 11-bit speed and segment fields: also the
// largest segment the module takes.
constexpr uint32_t kMaxSpeed = 2047;

// Command codes of the frames.
enum StpxCommand : uint8_t {
    kCmdQueueReset = 0x00,
    kCmdLspOrg = 0x01,
    kCmdHspOrg = 0x02,
    kCmdHsdOrg = 0x03,
    kCmdLspPulseMove = 0x04,
    kCmdHspPulseMove = 0x05,
    kCmdLspMove = 0x06,
    kCmdHspMove = 0x07,
    kCmdCspMove = 0x08,
    kCmdSlowDown = 0x09,
    kCmdSlowStop = 0x0A,
    kCmdIntpPulse = 0x10,
    kCmdIntpLine = 0x11,
    kCmdSetVar = 0x20,
    kCmdSetDefDir = 0x21,
    kCmdSetMode = 0x22,
    kCmdSetServoOn = 0x23,
    kCmdSetNc = 0x25,
    kCmdResetSystem = 0x30,
    kCmdStopAxis = 0x31,
    kCmdStopAll = 0x32,
};

// |v| without overflow at INT32_MIN.
inline uint32_t magnitude(int32_t v) {
    return v < 0 ? 0u - static_cast<uint32_t>(v) : static_cast<uint32_t>(v);
}

// A slot with a device that STPX_REGISTRATION accepted.
inline bool registered(uint8_t slot) { return slot_in_range(slot) && card[slot].registered; }

// The next sequence number, as every frame takes it.
uint8_t next_workno();
// The 28 bytes of a frame: two copies, the second with its check byte
// complemented, both with the sequence number seq.
void build_frame(uint8_t out[kFrameSize], uint8_t command, const uint8_t p[kFrameParams],
                 uint8_t seq);
// Empties the module's queue: two writes to the reset register.
void reset_queue(uint8_t slot);
// Waits of the driver (room pause, the stop tests' sampling).
void pause_us(unsigned us);

// The interpolation job.
enum JobKind : uint8_t { kJobNone = 0, kJobLine = 2, kJobCircle = 3, kJobArc = 4 };
enum JobState : uint8_t { kStateSetUp = 1, kStateRunning = 2 };
enum ProfileState : uint8_t { kProfileLast = 1, kProfileMore = 2 };

// The top segment length at start and after every registration.
constexpr uint32_t kDefaultHighSpeed = 100;

// Ends the job at its next step: what every command but the segment one does.
inline void end_job() { sys.kind = kJobNone; }

} // namespace ostrum::slot
