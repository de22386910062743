// SPDX-License-Identifier: MIT
// The ADCQ analog input module: selection, conversion, calibration, scaling,
// blocks of readings and the argument check.
#include "adcq_internal.h"

#include "../common/byte_order.h"

#include <ostrum/adcq.h>

extern "C" {
uint16_t GainADCQH[ADCQ_SLOTS * ADCQ_GAINS];
int16_t OffsetADCQH[ADCQ_SLOTS * ADCQ_GAINS];
uint16_t ActGain;
int16_t ActOffset;
int16_t ADCQH_CurGainMode;
int32_t ADCQH_Input_Mode_SingleEnd[ADCQ_SLOTS];
}

namespace ostrum::slot {

namespace {

constexpr int kRegSelect = 1;
constexpr int kRegResultLow = 1;
constexpr int kRegResultHigh = 2;
constexpr int kStart = 0x80;
constexpr int kModeBit = 0x40;
constexpr uint32_t kDone = 0x80;
constexpr int kPauseLoops = 500;
constexpr int kMinReading = -32768;
constexpr int kMaxReading = 32767;

// Full scale of each gain code: the value of 32768 counts, and the code the
// module knows it by (code 4 is the module's code 2 with another scale).
struct GainCode {
    float full_scale;
    uint32_t module_code;
};
// clang-format off
constexpr GainCode kGains[ADCQ_GAINS] = {
    {10.0f, 0}, {5.0f, 1}, {2.5f, 2}, {1.25f, 3}, {20.0f, 2},
};
// clang-format on

bool gain_in_range(int gain) { return gain >= 0 && gain < ADCQ_GAINS; }

int pair_index(int slot, int gain) { return slot * ADCQ_GAINS + gain; }

// FS / 32768: a power-of-two division of a short mantissa, exact in single
// precision, and so is every product with a 16-bit value.
float scale_of(int gain) { return gain_in_range(gain) ? kGains[gain].full_scale / 32768.0f : 1.0f; }

int clamp_reading(int64_t v) {
    return static_cast<int>(v < kMinReading ? kMinReading : v > kMaxReading ? kMaxReading : v);
}

int calibrate(int raw, uint16_t gain, int16_t offset) {
    // 64 bits: a raw value outside the module's range clamps instead of
    // overflowing. The shift is arithmetic: it rounds toward minus infinity.
    const int64_t product = static_cast<int64_t>(raw) * gain;
    return clamp_reading((product >> 13) + offset);
}

// A fixed busy pause that the optimiser must keep: the module needs time
// after a selection, and the library has no sleep of its own.
void settle_pause() {
    for (volatile int i = 0; i < kPauseLoops; i = i + 1) {
    }
}

} // namespace
} // namespace ostrum::slot

using namespace ostrum::slot;

extern "C" int ADCQ_SetChannelGainMode(int slot, int channel, int gain, int mode) {
    if (!slot_in_range(slot) || !gain_in_range(gain))
        return -1;
    const int i = pair_index(slot, gain);
    ActGain = GainADCQH[i];
    ActOffset = OffsetADCQH[i];
    ADCQH_CurGainMode = static_cast<int16_t>(gain);
    const uint32_t ch = static_cast<uint32_t>(channel);
    outb(slot, kRegSelect,
         static_cast<int>((kGains[gain].module_code & 3u) << 3 | (ch & 8u) << 4 | (ch & 7u)));
    settle_pause();
    return outb(slot, kAdcqRegControl, mode != 0 ? kModeBit : 0);
}

extern "C" int16_t ADCQ_GetCurAdChannel_Hex(int slot) {
    if (!slot_in_range(slot))
        return 0;
    outb(slot, kAdcqRegControl, kStart);
    outb(slot, kAdcqRegControl, 0);
    for (int poll = 0; poll < ADCQ_STATUS_POLLS; ++poll) {
        if ((adcq_read(slot, kAdcqRegStatus) & kDone) == 0)
            continue;
        const uint8_t bytes[2] = {static_cast<uint8_t>(adcq_read(slot, kRegResultLow)),
                                  static_cast<uint8_t>(adcq_read(slot, kRegResultHigh))};
        // The upper 14 bits of the two's complement word are the reading.
        const int16_t word = static_cast<int16_t>(ostrum::load_le16(bytes));
        return static_cast<int16_t>(word >> 2);
    }
    return 0;
}

extern "C" int ADCQ_Hex_Cal(int raw) { return calibrate(raw, ActGain, ActOffset); }

extern "C" int ADCQ_Hex_Cal_Slot_Gain(int slot, int gain, int raw) {
    if (!slot_in_range(slot) || !gain_in_range(gain))
        return 0;
    const int i = pair_index(slot, gain);
    ActGain = GainADCQH[i];
    ActOffset = OffsetADCQH[i];
    return ADCQ_Hex_Cal(raw);
}

extern "C" int ADCQ_GetCurAdChannel_Hex_Cal(int slot) {
    if (!slot_in_range(slot))
        return 0;
    return ADCQ_Hex_Cal(ADCQ_GetCurAdChannel_Hex(slot));
}

extern "C" float ADCQ_HEX_TO_FLOAT_Cal(int raw, int slot, int gain) {
    if (gain < 0 || !slot_in_range(slot))
        return 0.0f;
    if (gain >= ADCQ_GAINS)
        gain = 0;
    const int i = pair_index(slot, gain);
    return static_cast<float>(calibrate(raw, GainADCQH[i], OffsetADCQH[i])) * scale_of(gain);
}

extern "C" float ADCQ_GetCurAdChannel_Float_Cal(int slot) {
    if (!slot_in_range(slot))
        return 0.0f;
    const int reading = ADCQ_GetCurAdChannel_Hex(slot);
    return ADCQ_HEX_TO_FLOAT_Cal(reading, slot, ADCQH_CurGainMode);
}

extern "C" float ADCQ_CalHex_TO_FLOAT(int calibrated, int gain) {
    if (!gain_in_range(gain))
        return 0.0f;
    return static_cast<float>(clamp_reading(calibrated)) * scale_of(gain);
}

extern "C" void ADCQ_ARRAY_HEX_TO_FLOAT_cal(const int *in, float *out, int slot, int gain,
                                            int count) {
    if (!slot_in_range(slot))
        return;
    // The scale follows the gain given; only the pair falls back to gain 0,
    // so that no other slot's pair is read.
    const int i = pair_index(slot, gain_in_range(gain) ? gain : 0);
    const uint16_t g = GainADCQH[i];
    const int16_t o = OffsetADCQH[i];
    const float scale = scale_of(gain);
    for (int k = 0; k < count; ++k)
        out[k] = static_cast<float>(calibrate(in[k], g, o)) * scale;
}

extern "C" void ADCQ_ARRAY_CalHex_TO_FLOAT(const int *in, float *out, int gain, int count) {
    const float scale = scale_of(gain);
    for (int k = 0; k < count; ++k)
        out[k] = static_cast<float>(in[k]) * scale;
}

namespace {

int poll_block(int slot, int channel, int gain, uint32_t count, int *out, bool calibrated) {
    if (!slot_in_range(slot) || !gain_in_range(gain))
        return -1;
    ADCQ_SetChannelGainMode(slot, channel, gain, 0);
    // The limit is 32786, not 32768: callers size their arrays for it.
    if (count > ADCQ_POLLING_MAX)
        count = ADCQ_POLLING_MAX;
    for (uint32_t k = 0; k < count; ++k)
        out[k] = calibrated ? ADCQ_GetCurAdChannel_Hex_Cal(slot) : ADCQ_GetCurAdChannel_Hex(slot);
    return 0;
}

} // namespace

extern "C" int ADCQ_AD_POLLING(int slot, int channel, int gain, uint32_t count, int *out) {
    return poll_block(slot, channel, gain, count, out, false);
}

extern "C" int ADCQ_AD_POLLING_Cal(int slot, int channel, int gain, uint32_t count, int *out) {
    return poll_block(slot, channel, gain, count, out, true);
}

extern "C" int BasicErrorCheck_ADCQ(int slot, int channel, int gain, int mode) {
    if (!slot_in_range(slot))
        return ADCQ_ERR_SLOT;
    if (inb(slot, kRegModuleId) != ADCQ_MODULE_ID)
        return ADCQ_ERR_MODULE;
    const int channels = ADCQH_Input_Mode_SingleEnd[slot] != 0 ? 16 : 8;
    if (channel < 0 || channel >= channels)
        return ADCQ_ERR_CHANNEL;
    if (!gain_in_range(gain))
        return ADCQ_ERR_GAIN;
    if (mode < 0 || mode > 1)
        return ADCQ_ERR_MODE;
    return 0;
}
