// SPDX-License-Identifier: MIT
// Segment lengths of the interpolation job: the trapezoid profile (fixed
// acceleration step, cruise, braking to stop at the end) and constant speed.
// The values they update are the job's, kept with the generators.
#include "stpx_internal.h"

namespace ostrum::slot {
namespace {

void last_segment(uint32_t d) {
    d_length = d;
    profile_state = kProfileLast;
}

} // namespace
} // namespace ostrum::slot

using namespace ostrum::slot;

extern "C" void STPX_INTP_PROFILE(uint8_t slot) {
    // Without a registration there is no acceleration step to divide by, and
    // with nothing left there is no braking distance: the path ends here.
    if (!slot_in_range(slot) || card[slot].acc_step == 0 || card[slot].lsp == 0 || rem_pulse == 0) {
        last_segment(0);
        return;
    }
    const uint32_t lsp = card[slot].lsp;
    const uint32_t ad = card[slot].acc_step;
    const uint32_t top = High_Speed;
    const uint32_t rest = rem_pulse;
    uint32_t d = d_length;
    if (total_pulse < 4 * lsp) {
        // A short path runs at the low speed; a rest equal to it is taken
        // whole without being last, so a segment of 0 ends the path.
        if (rest < lsp) {
            d = rest;
            profile_state = kProfileLast;
        } else {
            d = lsp;
        }
    } else {
        const uint32_t braking = (d + ad) * (d + ad) / (2 * ad);
        if (Dec_Flag == 0 && rest > braking) {
            if (d < top)
                d += ad;
            if (d >= top)
                d = top;
        } else {
            Dec_Flag = 1;
            // The doubled rest in 64 bits: in 32 it would wrap to 0 at 2^31
            // (braking only starts within a few million pulses of the end, so
            // the result is the same).
            const auto q = static_cast<uint32_t>(d * d / (2 * uint64_t{rest}));
            d = static_cast<int32_t>(d - q) < static_cast<int32_t>(ad) ? ad : d - q;
        }
        if (rest <= d) {
            d = rest;
            profile_state = kProfileLast;
        }
    }
    d_length = d;
    rem_pulse = rest - d;
}

extern "C" void STPX_INTP_PROFILE_CSPD(uint32_t speed) {
    if (rem_pulse > speed) {
        d_length = speed;
    } else {
        last_segment(rem_pulse);
    }
    rem_pulse -= d_length;
}
