// SPDX-License-Identifier: MIT
// The STPX command set: each command's parameter encoding and refusals, and
// the stop sequences.
#include "stpx_internal.h"

#include "../common/byte_order.h"

namespace ostrum::slot {
namespace {

constexpr uint32_t kMaxLineAxis = 524287; // 19-bit distance of a module-run line
constexpr uint8_t kMaxParamA = 254;
constexpr uint8_t kMaxAccStep = 200;
constexpr uint32_t kMaxLsp = 200;
constexpr uint8_t kStopX = 1;
constexpr uint8_t kStopY = 2;
constexpr int kStopFlushBytes = 15;

struct Params {
    uint8_t p[kFrameParams] = {};

    Params &byte(int at, uint8_t v) {
        p[at] = v;
        return *this;
    }
    // A 16-bit field takes the low half of v.
    Params &be16(int at, uint32_t v) {
        store_be16(p + at, static_cast<uint16_t>(v));
        return *this;
    }
    Params &be32(int at, uint32_t v) {
        store_be32(p + at, v);
        return *this;
    }
};

// Sign and magnitude with the sign in the field's top bit.
uint32_t sign_magnitude(int32_t v, uint32_t sign_bit) {
    return magnitude(v) | (v < 0 ? sign_bit : 0u);
}

uint8_t dir_axis(uint8_t dir, uint8_t axis) {
    return static_cast<uint8_t>(((dir & 1) << 4) | (axis & 3));
}
uint8_t two_bits(uint8_t x, uint8_t y) { return static_cast<uint8_t>(((y & 1) << 1) | (x & 1)); }

int send(uint8_t slot, uint8_t command, const Params &q) {
    const uint8_t *p = q.p;
    return output_fifo(slot, command, p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7]);
}

// A command that ends the job first, also when it is then refused.
int command(uint8_t slot, uint8_t code, const Params &q) {
    end_job();
    return send(slot, code, q);
}

int pulse_move(uint8_t slot, uint8_t code, uint8_t axis, int32_t n, uint32_t speed) {
    const uint8_t negative = n <= 0 ? 1 : 0;
    Params q;
    q.byte(0, static_cast<uint8_t>((negative << 4) | (axis & 3))).be32(1, magnitude(n));
    if (code == kCmdHspPulseMove)
        q.be16(5, speed & 0xFFFF);
    return command(slot, code, q);
}

// The first steps of every stop: no job, the queue emptied, then 15 zero
// bytes that flush a frame the module may have half taken.
bool clear_queue(uint8_t slot) {
    end_job();
    WorkFlag = 0;
    if (!slot_in_range(slot))
        return false;
    reset_queue(slot);
    for (int k = 0; k < kStopFlushBytes; ++k)
        outb(slot, kStpxQueue, 0);
    return true;
}

} // namespace
} // namespace ostrum::slot

using namespace ostrum::slot;

extern "C" int STPX_LSP_ORG(uint8_t slot, uint8_t dir, uint8_t axis) {
    return command(slot, kCmdLspOrg, Params{}.byte(0, dir_axis(dir, axis)));
}

extern "C" int STPX_HSP_ORG(uint8_t slot, uint8_t dir, uint8_t axis) {
    return command(slot, kCmdHspOrg, Params{}.byte(0, dir_axis(dir, axis)));
}

extern "C" int STPX_HSD_ORG(uint8_t slot, uint8_t dir, uint8_t axis) {
    return command(slot, kCmdHsdOrg, Params{}.byte(0, dir_axis(dir, axis)));
}

extern "C" int STPX_LSP_PULSE_MOVE(uint8_t slot, uint8_t axis, int32_t n) {
    return pulse_move(slot, kCmdLspPulseMove, axis, n, 0);
}

extern "C" int STPX_HSP_PULSE_MOVE(uint8_t slot, uint8_t axis, int32_t n, int32_t speed) {
    return pulse_move(slot, kCmdHspPulseMove, axis, n, static_cast<uint32_t>(speed));
}

extern "C" int STPX_LSP_MOVE(uint8_t slot, uint8_t dir, uint8_t axis) {
    return command(slot, kCmdLspMove, Params{}.byte(0, dir_axis(dir, axis)));
}

extern "C" int STPX_HSP_MOVE(uint8_t slot, uint8_t dir, uint8_t axis) {
    return command(slot, kCmdHspMove, Params{}.byte(0, dir_axis(dir, axis)));
}

extern "C" int STPX_CSP_MOVE(uint8_t slot, uint8_t dir, uint8_t axis, uint32_t speed) {
    end_job();
    if (speed > kMaxSpeed)
        return STPX_REFUSED;
    return send(slot, kCmdCspMove, Params{}.byte(0, dir_axis(dir, axis)).be16(1, speed));
}

extern "C" int STPX_SLOW_DOWN(uint8_t slot, uint8_t axis) {
    return command(slot, kCmdSlowDown, Params{}.byte(0, axis & 3));
}

extern "C" int STPX_SLOW_STOP(uint8_t slot, uint8_t axis) {
    return command(slot, kCmdSlowStop, Params{}.byte(0, axis & 3));
}

// The segment command leaves the job alone: the job sends it.
extern "C" int STPX_INTP_PULSE(uint8_t slot, int32_t dx, int32_t dy) {
    if (magnitude(dx) > kMaxSpeed || magnitude(dy) > kMaxSpeed)
        return STPX_REFUSED;
    return send(slot, kCmdIntpPulse,
                Params{}.be16(0, sign_magnitude(dx, 0x8000)).be16(2, sign_magnitude(dy, 0x8000)));
}

extern "C" int STPX_INTP_LINE(uint8_t slot, int32_t x, int32_t y) {
    end_job();
    if ((x == 0 && y == 0) || magnitude(x) > kMaxLineAxis || magnitude(y) > kMaxLineAxis)
        return STPX_REFUSED;
    return send(
        slot, kCmdIntpLine,
        Params{}.be32(0, sign_magnitude(x, 0x80000000u)).be32(4, sign_magnitude(y, 0x80000000u)));
}

extern "C" int STPX_SET_VAR(uint8_t slot, uint8_t param_a, uint8_t acc_step, uint32_t lsp,
                            uint32_t hsp) {
    end_job();
    if (param_a < 1 || param_a > kMaxParamA || acc_step < 1 || acc_step > kMaxAccStep || lsp < 1 ||
        lsp > kMaxLsp || hsp <= lsp || hsp > kMaxSpeed || !slot_in_range(slot))
        return STPX_REFUSED;
    SlotCardRecord &r = card[slot];
    r.param_a = param_a;
    r.acc_step = acc_step;
    r.lsp = lsp;
    r.hsp = hsp;
    return send(slot, kCmdSetVar,
                Params{}.byte(0, param_a).byte(1, acc_step).be16(2, lsp).be16(4, hsp));
}

extern "C" int STPX_SET_DEFDIR(uint8_t slot, uint8_t x, uint8_t y) {
    return command(slot, kCmdSetDefDir, Params{}.byte(0, two_bits(x, y)));
}

extern "C" int STPX_SET_MODE(uint8_t slot, uint8_t x, uint8_t y) {
    return command(slot, kCmdSetMode, Params{}.byte(0, two_bits(x, y)));
}

extern "C" int STPX_SET_SERVO_ON(uint8_t slot, uint8_t x, uint8_t y) {
    return command(slot, kCmdSetServoOn, Params{}.byte(0, two_bits(x, y)));
}

extern "C" int STPX_SET_NC(uint8_t slot, uint8_t value) {
    return command(slot, kCmdSetNc, Params{}.byte(0, value));
}

extern "C" int STPX_STOP_X(uint8_t slot) {
    return command(slot, kCmdStopAxis, Params{}.byte(0, kStopX));
}

extern "C" int STPX_STOP_Y(uint8_t slot) {
    return command(slot, kCmdStopAxis, Params{}.byte(0, kStopY));
}

extern "C" int STPX_STOP_ALL(uint8_t slot) {
    if (!clear_queue(slot))
        return -1;
    return send(slot, kCmdStopAll, Params{});
}

extern "C" int STPX_RESET_SYSTEM(uint8_t slot) {
    if (!clear_queue(slot))
        return -1;
    send(slot, kCmdStopAll, Params{});
    return send(slot, kCmdResetSystem, Params{});
}

// Written straight into the queue: an emergency stop must not wait for room.
extern "C" int STPX_EMG_STOP(uint8_t slot) {
    if (!clear_queue(slot))
        return -1;
    const uint8_t none[kFrameParams] = {};
    uint8_t frame[kFrameSize];
    build_frame(frame, kCmdStopAll, none, next_workno());
    int result = -1;
    for (uint8_t b : frame)
        result = outb(slot, kStpxQueue, b);
    return result;
}
