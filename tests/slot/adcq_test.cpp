// SPDX-License-Identifier: MIT
// The ADCQ driver's conversion half against a scripted module: the requests
// of a selection and a conversion, readings from result bytes, calibration,
// single-precision scaling, the block functions and the argument check.
#include "slot_fixture.h"

#include <ostrum/adcq.h>

#include <algorithm>
#include <climits>
#include <deque>
#include <functional>
#include <vector>

namespace ostrum::test {
namespace {

constexpr int S = 5; // the slot under test

// A module whose register 3 answers a script of values, one per read, then
// a fixed value; registers 1 and 2 the result bytes; register 0 the ID.
class ScriptedAdcq : public sim::SlotModule {
  public:
    uint32_t id = ADCQ_MODULE_ID;
    std::deque<uint32_t> status_script;
    uint32_t status_after = 0x80;
    uint32_t lo = 0, hi = 0;

    int request(sim::SlotDriver &, int, uint8_t nr, sim::SlotRecord &rec) override {
        if (nr == 3)
            return 0;
        if (nr != 2)
            return -1;
        switch (rec.w[6]) {
        case 0:
            rec.w[1] = id;
            break;
        case 1:
            rec.w[1] = lo;
            break;
        case 2:
            rec.w[1] = hi;
            break;
        case 3:
            if (status_script.empty()) {
                rec.w[1] = status_after;
            } else {
                rec.w[1] = status_script.front();
                status_script.pop_front();
            }
            break;
        default:
            rec.w[1] = 0;
        }
        return 0;
    }
};

class Adcq : public SlotTest {
  protected:
    ScriptedAdcq *module = nullptr;
    void SetUp() override {
        module = place_module<ScriptedAdcq>(S);
        install_and_open();
    }
    // The answer of one conversion that is done at once.
    void result(uint32_t lo, uint32_t hi) {
        module->lo = lo;
        module->hi = hi;
    }
    void set_pair(int slot, int gain, uint16_t g, int16_t o) {
        GainADCQH[slot * 5 + gain] = g;
        OffsetADCQH[slot * 5 + gain] = o;
    }
};

const Log kStart{wr(S, 0, 0x80), wr(S, 0, 0x00)};
const Log kDoneAtOnce{wr(S, 0, 0x80), wr(S, 0, 0x00), rd(S, 3), rd(S, 1), rd(S, 2)};

Log polls(int n) { return Log(static_cast<size_t>(n), rd(S, 3)); }
Log operator+(Log a, const Log &b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST_F(Adcq, ReadingsFromResultBytes) {
    const struct {
        uint32_t lo, hi;
        int reading;
    } cases[] = {
        {0xFC, 0x7F, 8191},
        {0x00, 0x80, -8192},
        {0xFF, 0xFF, -1},
        {0x04, 0x00, 1},
        {0x03, 0x00, 0},
        {0xFF, 0xFE, -65},
        // Only the low byte of each driver word counts.
        {0x1FC, 0xA07F, 8191},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.lo << " " << c.hi);
        result(c.lo, c.hi);
        clear_log();
        EXPECT_EQ(ADCQ_GetCurAdChannel_Hex(S), c.reading);
        EXPECT_EQ(requests(), kDoneAtOnce);
    }
}

TEST_F(Adcq, StatusPolls) {
    result(0x10, 0x00); // reading 4
    const struct {
        const char *name;
        std::deque<uint32_t> script;
        uint32_t after;
        int reading;
        Log sent;
    } cases[] = {
        // Bit 7 alone decides; the EEPROM's data-out bit does not.
        {"done on the 20th", std::deque<uint32_t>(19, 0x7F), 0x80, 4,
         kStart + polls(20) + Log{rd(S, 1), rd(S, 2)}},
        {"never done", {}, 0x40, 0, kStart + polls(20)},
        {"done on the 21st", std::deque<uint32_t>(20, 0), 0x80, 0, kStart + polls(20)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        module->status_script = c.script;
        module->status_after = c.after;
        clear_log();
        EXPECT_EQ(ADCQ_GetCurAdChannel_Hex(S), c.reading);
        EXPECT_EQ(requests(), c.sent);
    }
}

TEST_F(Adcq, FailedRequestsOfAConversion) {
    result(0x10, 0x02); // reading 0x0210 >> 2 = 132
    // A failed status read is "not done"; the next poll sees done.
    driver().fail_request(S, 2, 3, 3);
    clear_log();
    EXPECT_EQ(ADCQ_GetCurAdChannel_Hex(S), 132);
    EXPECT_EQ(requests(), (kStart + polls(4) + Log{rd(S, 1), rd(S, 2)}));
    // A failed data read contributes 0 for its byte.
    driver().fail_request(S, 2, 1, 2);
    EXPECT_EQ(ADCQ_GetCurAdChannel_Hex(S), 4);
    driver().fail_request(S, 2, 1, 1);
    EXPECT_EQ(ADCQ_GetCurAdChannel_Hex(S), 128);
}

TEST_F(Adcq, Selection) {
    set_pair(S, 4, 9000, -7);
    set_pair(S, 1, 8100, 12);
    set_pair(S, 2, 8200, 3);
    const struct {
        int channel, gain, mode;
        uint32_t selection, control;
        uint16_t act_gain;
        int16_t act_offset;
    } cases[] = {
        // Gain code 4 goes out as code 2 with its own pair.
        {9, 4, 1, 0x91, 0x40, 9000, -7},
        {3, 1, 0, 0x0B, 0x00, 8100, 12},
        {15, 3, -5, 0x9F, 0x40, 0, 0},
        {7, 2, 0, 0x17, 0x00, 8200, 3},
        // Channel bits above 3 are not sent.
        {0x18, 0, 0, 0x80, 0x00, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.channel << " " << c.gain << " " << c.mode);
        clear_log();
        EXPECT_EQ(ADCQ_SetChannelGainMode(S, c.channel, c.gain, c.mode), 0);
        EXPECT_EQ(requests(), (Log{wr(S, 1, c.selection), wr(S, 0, c.control)}));
        EXPECT_EQ(ActGain, c.act_gain);
        EXPECT_EQ(ActOffset, c.act_offset);
        EXPECT_EQ(ADCQH_CurGainMode, c.gain);
    }
    // The result is that of the register 0 write alone.
    driver().fail_request(S, 3, 1, 1);
    EXPECT_EQ(ADCQ_SetChannelGainMode(S, 1, 1, 0), 0);
    driver().fail_request(S, 3, 1, 0);
    EXPECT_EQ(ADCQ_SetChannelGainMode(S, 1, 1, 0), -1);
}

// Arguments that would index outside the tables: no request, no state change.
TEST_F(Adcq, RefusedArguments) {
    set_pair(S, 1, 8100, 12);
    ASSERT_EQ(ADCQ_SetChannelGainMode(S, 0, 1, 0), 0);
    for (int s = 0; s < 9; ++s) {
        for (int g = 0; g < 5; ++g)
            set_pair(s, g, 1000 + s * 10 + g, 1);
    }
    int out[4] = {7, 7, 7, 7};
    float fout[2] = {7, 7};
    const int in[2] = {1, 2};
    const struct {
        const char *name;
        std::function<int()> call;
        int result;
    } cases[] = {
        {"select slot 9", [] { return ADCQ_SetChannelGainMode(9, 0, 0, 0); }, -1},
        {"select slot -1", [] { return ADCQ_SetChannelGainMode(-1, 0, 0, 0); }, -1},
        {"select gain 5", [] { return ADCQ_SetChannelGainMode(S, 0, 5, 0); }, -1},
        {"select gain -1", [] { return ADCQ_SetChannelGainMode(1, 0, -1, 0); }, -1},
        {"convert slot 9", [] { return int(ADCQ_GetCurAdChannel_Hex(9)); }, 0},
        {"convert slot -1 cal", [] { return ADCQ_GetCurAdChannel_Hex_Cal(-1); }, 0},
        {"convert slot 9 float", [] { return int(ADCQ_GetCurAdChannel_Float_Cal(9)); }, 0},
        {"cal slot 9", [] { return ADCQ_Hex_Cal_Slot_Gain(9, 0, 100); }, 0},
        {"cal gain 5", [] { return ADCQ_Hex_Cal_Slot_Gain(S, 5, 100); }, 0},
        {"cal gain -1", [] { return ADCQ_Hex_Cal_Slot_Gain(S, -1, 100); }, 0},
        {"float slot 9", [] { return int(ADCQ_HEX_TO_FLOAT_Cal(8192, 9, 0) * 100); }, 0},
        {"float slot -3", [] { return int(ADCQ_HEX_TO_FLOAT_Cal(8192, -3, 0) * 100); }, 0},
        {"polling slot 9", [&] { return ADCQ_AD_POLLING(9, 0, 0, 4, out); }, -1},
        {"polling gain 5", [&] { return ADCQ_AD_POLLING(S, 0, 5, 4, out); }, -1},
        {"polling cal gain -1", [&] { return ADCQ_AD_POLLING_Cal(S, 0, -1, 4, out); }, -1},
        {"array slot 9", [&] { return ADCQ_ARRAY_HEX_TO_FLOAT_cal(in, fout, 9, 0, 2), 0; }, 0},
        {"array count 0", [&] { return ADCQ_ARRAY_HEX_TO_FLOAT_cal(in, fout, S, 0, 0), 0; }, 0},
        {"array count -1", [&] { return ADCQ_ARRAY_CalHex_TO_FLOAT(in, fout, 0, -1), 0; }, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        clear_log();
        EXPECT_EQ(c.call(), c.result);
        EXPECT_EQ(requests(), Log{});
        EXPECT_EQ(ActGain, 8100);
        EXPECT_EQ(ActOffset, 12);
        EXPECT_EQ(ADCQH_CurGainMode, 1);
        EXPECT_EQ(out[0], 7);
        EXPECT_EQ(out[3], 7);
        EXPECT_EQ(fout[0], 7.0f);
        EXPECT_EQ(fout[1], 7.0f);
    }
}

TEST_F(Adcq, Calibration) {
    const struct {
        int raw;
        uint16_t gain;
        int16_t offset;
        int cal;
        float volts; // cal in gain code 4's scale, 20 V over 32768
    } cases[] = {
        {4096, 8192, 0, 4096, 2.5f},
        {4096, 16384, 0, 8192, 5.0f},
        {-8192, 65535, -1, -32768, -20.0f}, // -65536 clamped
        {-100, 8192, 0, -100, -0.06103515625f},
        {8191, 65535, 32767, 32767, 19.9993896484375f},
        {0, 8192, -32768, -32768, -20.0f},
        // The shift rounds toward minus infinity.
        {-1, 8191, 0, -1, -0.0006103515625f},
        {1, 8191, 0, 0, 0.0f},
        {-3, 4096, 0, -2, -0.001220703125f},
        {3, 4096, 5, 6, 0.003662109375f},
        // Far outside the module's range: clamped, never wrapped.
        {INT_MAX, 65535, 0, 32767, 19.9993896484375f},
        {INT_MIN, 65535, 0, -32768, -20.0f},
        // Empty tables calibrate everything to 0.
        {8191, 0, 0, 0, 0.0f},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.raw << " " << c.gain << " " << c.offset);
        ActGain = c.gain;
        ActOffset = c.offset;
        EXPECT_EQ(ADCQ_Hex_Cal(c.raw), c.cal);
        // The same through the tables, which makes the pair active.
        set_pair(8, 4, c.gain, c.offset);
        ActGain = 1;
        ActOffset = 1;
        EXPECT_EQ(ADCQ_Hex_Cal_Slot_Gain(8, 4, c.raw), c.cal);
        EXPECT_EQ(ActGain, c.gain);
        EXPECT_EQ(ActOffset, c.offset);
        // And in the array form.
        float out = 0;
        ADCQ_ARRAY_HEX_TO_FLOAT_cal(&c.raw, &out, 8, 4, 1);
        EXPECT_EQ(out, c.volts);
    }
}

TEST_F(Adcq, CalibrationSlotGainKeepsTheGainCode) {
    set_pair(2, 3, 16384, 1);
    ASSERT_EQ(ADCQ_SetChannelGainMode(S, 0, 1, 0), 0);
    EXPECT_EQ(ADCQ_Hex_Cal_Slot_Gain(2, 3, 10), 21);
    EXPECT_EQ(ADCQH_CurGainMode, 1);
    // The pair stays active for later readings of any slot.
    EXPECT_EQ(ADCQ_Hex_Cal(-10), -19);
}

TEST_F(Adcq, Scaling) {
    const struct {
        const char *name;
        std::function<float()> call;
        float value;
    } cases[] = {
        {"CalHex 16384 gain 0", [] { return ADCQ_CalHex_TO_FLOAT(16384, 0); }, 5.0f},
        {"CalHex 16384 gain 4", [] { return ADCQ_CalHex_TO_FLOAT(16384, 4); }, 10.0f},
        {"CalHex 40000 gain 1", [] { return ADCQ_CalHex_TO_FLOAT(40000, 1); }, 4.999847412109375f},
        {"CalHex -40000 gain 3", [] { return ADCQ_CalHex_TO_FLOAT(-40000, 3); }, -1.25f},
        {"CalHex 16384 gain 7", [] { return ADCQ_CalHex_TO_FLOAT(16384, 7); }, 0.0f},
        {"CalHex 16384 gain -1", [] { return ADCQ_CalHex_TO_FLOAT(16384, -1); }, 0.0f},
        {"CalHex 32767 gain 0", [] { return ADCQ_CalHex_TO_FLOAT(32767, 0); }, 9.99969482421875f},
        {"CalHex -32768 gain 4", [] { return ADCQ_CalHex_TO_FLOAT(-32768, 4); }, -20.0f},
        {"CalHex 1 gain 3", [] { return ADCQ_CalHex_TO_FLOAT(1, 3); }, 0.00003814697265625f},
        {"CalHex 32767 gain 2", [] { return ADCQ_CalHex_TO_FLOAT(32767, 2); }, 2.4999237060546875f},
        // Pair 2 of slot 1: gain 8192, offset 10.
        {"HEX_TO_FLOAT gain 2", [] { return ADCQ_HEX_TO_FLOAT_Cal(8182, 1, 2); }, 0.625f},
        // Gain codes above 4 take the pair and the scale of gain 0 (gain
        // 16384, offset -2); 5, the first of them, would index the next
        // slot's pair.
        {"HEX_TO_FLOAT gain 5", [] { return ADCQ_HEX_TO_FLOAT_Cal(4097, 1, 5); }, 2.5f},
        {"HEX_TO_FLOAT gain 7", [] { return ADCQ_HEX_TO_FLOAT_Cal(4097, 1, 7); }, 2.5f},
        {"HEX_TO_FLOAT gain -1", [] { return ADCQ_HEX_TO_FLOAT_Cal(4097, 1, -1); }, 0.0f},
    };
    set_pair(1, 2, 8192, 10);
    set_pair(1, 0, 16384, -2);
    ASSERT_EQ(ADCQ_SetChannelGainMode(S, 0, 3, 0), 0);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.call(), c.value);
        // The table functions neither use nor change the active pair.
        EXPECT_EQ(ActGain, 0);
        EXPECT_EQ(ActOffset, 0);
    }
    // Every product of a 16-bit value and a full scale is exact.
    const float fs[] = {10.0f, 5.0f, 2.5f, 1.25f, 20.0f};
    for (int gain = 0; gain < 5; ++gain) {
        for (int v = -32768; v <= 32767; v += 4093) {
            const double exact = static_cast<double>(v) * fs[gain] / 32768.0;
            EXPECT_EQ(static_cast<double>(ADCQ_CalHex_TO_FLOAT(v, gain)), exact) << v;
        }
    }
}

TEST_F(Adcq, ArrayScaling) {
    set_pair(3, 1, 8192, 0);
    set_pair(3, 0, 4096, 2);
    const int in[] = {-100, 16384, 40000, -1};
    float out[5] = {0, 0, 0, 0, -9};
    ADCQ_ARRAY_HEX_TO_FLOAT_cal(in, out, 3, 1, 4);
    EXPECT_EQ(out[0], -100 * 5.0f / 32768);
    EXPECT_EQ(out[1], 2.5f);
    EXPECT_EQ(out[2], 32767 * 5.0f / 32768); // clamped
    EXPECT_EQ(out[3], -5.0f / 32768);
    EXPECT_EQ(out[4], -9.0f);
    // A gain outside 0..4: the slot's gain 0 pair, scale 1.0.
    ADCQ_ARRAY_HEX_TO_FLOAT_cal(in, out, 3, 7, 4);
    EXPECT_EQ(out[0], -48.0f);
    EXPECT_EQ(out[1], 8194.0f);
    EXPECT_EQ(out[2], 20002.0f);
    EXPECT_EQ(out[3], 1.0f);
    // Already calibrated values: not clamped; gain 7 stores them unchanged.
    ADCQ_ARRAY_CalHex_TO_FLOAT(in, out, 7, 4);
    EXPECT_EQ(out[0], -100.0f);
    EXPECT_EQ(out[2], 40000.0f);
    ADCQ_ARRAY_CalHex_TO_FLOAT(in, out, 4, 3);
    EXPECT_EQ(out[1], 10.0f);
    EXPECT_EQ(out[2], 40000 * 20.0f / 32768);
    EXPECT_EQ(out[3], -1.0f); // untouched since the previous call
    EXPECT_EQ(out[4], -9.0f);
}

TEST_F(Adcq, ConversionsCalibratedAndScaled) {
    result(0x00, 0x20); // reading 2048
    set_pair(S, 3, 16384, -5);
    set_pair(2, 3, 8192, 100);
    ASSERT_EQ(ADCQ_SetChannelGainMode(S, 0, 3, 0), 0);
    EXPECT_EQ(ADCQ_GetCurAdChannel_Hex_Cal(S), 4091);
    // Float: the table pair of the slot and the last gain code, once.
    EXPECT_EQ(ADCQ_GetCurAdChannel_Float_Cal(S), 4091 * 1.25f / 32768);
    // The active pair is the last selection's, whatever slot reads.
    GainADCQH[2 * 5 + 3] = 1;
    ASSERT_EQ(ADCQ_Hex_Cal_Slot_Gain(2, 3, 0), 100);
    EXPECT_EQ(ADCQ_GetCurAdChannel_Hex_Cal(S), 100);
    // A time-out calibrates 0.
    module->status_after = 0;
    EXPECT_EQ(ADCQ_GetCurAdChannel_Hex_Cal(S), 100);
    EXPECT_EQ(ADCQ_GetCurAdChannel_Float_Cal(S), -5 * 1.25f / 32768);
}

TEST_F(Adcq, BlockAcquisition) {
    result(0xFC, 0xFF); // reading -1
    set_pair(S, 2, 16384, 3);
    int out[4] = {9, 9, 9, 9};
    clear_log();
    EXPECT_EQ(ADCQ_AD_POLLING(S, 10, 2, 3, out), 0);
    EXPECT_EQ(out[0], -1);
    EXPECT_EQ(out[2], -1);
    EXPECT_EQ(out[3], 9);
    EXPECT_EQ(requests(),
              (Log{wr(S, 1, 0x92), wr(S, 0, 0)} + kDoneAtOnce + kDoneAtOnce + kDoneAtOnce));
    // Calibrated with the pair of the selection; a time-out is stored too.
    module->status_script = {0x80, 0x80};
    module->status_after = 0;
    EXPECT_EQ(ADCQ_AD_POLLING_Cal(S, 10, 2, 3, out), 0);
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(out[1], 1);
    EXPECT_EQ(out[2], 3);
    EXPECT_EQ(out[3], 9);
    // Count 0 selects and converts nothing.
    clear_log();
    EXPECT_EQ(ADCQ_AD_POLLING(S, 1, 0, 0, out), 0);
    EXPECT_EQ(requests(), (Log{wr(S, 1, 0x01), wr(S, 0, 0)}));
}

// The limit is 32786 readings. A slot that is not open answers every
// conversion with a time-out at once, so the large block costs no driver
// round trips.
TEST_F(Adcq, BlockLimit) {
    Close_Slot(S);
    std::vector<int> out(40000, 7);
    EXPECT_EQ(ADCQ_AD_POLLING(S, 0, 0, 40000, out.data()), 0);
    EXPECT_EQ(std::count(out.begin(), out.begin() + 32786, 0), 32786);
    EXPECT_EQ(std::count(out.begin() + 32786, out.end(), 7), 40000 - 32786);
    std::fill(out.begin(), out.end(), 7);
    EXPECT_EQ(ADCQ_AD_POLLING_Cal(S, 0, 0, 0xFFFFFFFF, out.data()), 0);
    EXPECT_EQ(out[32785], 0);
    EXPECT_EQ(out[32786], 7);
}

TEST_F(Adcq, ArgumentCheck) {
    ADCQH_Input_Mode_SingleEnd[S] = 1;
    const Log id{rd(S, 0)};
    const struct {
        const char *name;
        int slot, channel, gain, mode;
        uint32_t module_id;
        int result;
        Log sent;
    } cases[] = {
        {"valid", S, 15, 4, 1, 3, 0, id},
        {"slot 9", 9, 99, 99, 99, 0, -2, {}},
        {"slot -1", -1, 0, 0, 0, 3, -2, {}},
        {"not an ADCQ", S, 99, 99, 99, 4, -1, id},
        {"ID with high bits", S, 0, 0, 0, 0x103, -1, id},
        {"channel 16 single-ended", S, 16, 99, 99, 3, -3, id},
        {"channel -1", S, -1, 0, 0, 3, -3, id},
        {"gain 5", S, 0, 5, 99, 3, -4, id},
        {"gain -1", S, 0, -1, 0, 3, -4, id},
        {"mode 2", S, 0, 0, 2, 3, -5, id},
        {"mode -1", S, 0, 0, -1, 3, -5, id},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        module->id = c.module_id;
        clear_log();
        EXPECT_EQ(BasicErrorCheck_ADCQ(c.slot, c.channel, c.gain, c.mode), c.result);
        EXPECT_EQ(requests(), c.sent);
    }
    // Channel 12: single-ended passes, differential fails.
    module->id = 3;
    EXPECT_EQ(BasicErrorCheck_ADCQ(S, 12, 0, 0), 0);
    ADCQH_Input_Mode_SingleEnd[S] = 0;
    EXPECT_EQ(BasicErrorCheck_ADCQ(S, 12, 0, 0), -3);
    EXPECT_EQ(BasicErrorCheck_ADCQ(S, 7, 0, 0), 0);
}

} // namespace
} // namespace ostrum::test
