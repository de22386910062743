// SPDX-License-Identifier: MIT
// Counters, done and status queries, speed and acceleration conversion, and
// the Zbus input and output.
#include "motion_fixture.h"

#include <ostrum/axon_dll.h>

#include <functional>

namespace ostrum::test {
namespace {

// Card 0 an AXONF with M = 1.0, card 1 an axon, card 5 closed.
class StatusQuery : public OpenCards<TYPE_AXONF, 8000000, TYPE_AXON, 8000000> {};

// Each query with its outputs widened: calls it, returns the result, and
// stores what it wrote (outputs start at a marker value).
using Query = std::function<int16_t(uint8_t card, uint16_t axis, int64_t &out)>;

template <typename T, typename F> Query one(F f) {
    return [f](uint8_t card, uint16_t axis, int64_t &out) {
        T v = static_cast<T>(out);
        const int16_t r = f(card, axis, &v);
        out = v;
        return r;
    };
}

struct QueryCase {
    const char *name;
    Query query;
    uint8_t nr;
    int16_t failed;
    uint32_t w0;      // the driver's answer
    int64_t expected; // what the query writes from it
};

// clang-format off
const QueryCase kQueries[] = {
    {"command counter", one<int32_t>(axon_get_cmdcounter), 22, -122,
     static_cast<uint32_t>(-80000), -80000},
    {"encoder counter", one<int32_t>(axon_get_enccounter), 24, -124, 0x7FFFFFFF, 0x7FFFFFFF},
    {"latch", one<int32_t>(axon_get_latch), 28, -128, 0xFFFFFFFF, -1},
    {"input signals", one<uint16_t>(axon_get_mdi_status), 19, -119, 0x12345, 0x2345},
    {"IN3", one<uint8_t>(axon_get_in3), 13, -113, 0x101, 1},
    {"output 1", one<uint8_t>(axon_get_out1_status), 10, -157, 0x1FF, 0xFF},
    {"interrupt status", one<uint16_t>(axon_get_int_status), 37, -138, 0x2000, 0x2000},
    {"error status", one<uint16_t>(axon_get_error_status), 20, -120, 0x10021, 0x21},
    {"speed", one<uint32_t>(axon_get_speed), 26, -126, 0x10123, 0x123},
    {"acceleration", one<uint32_t>(axon_get_acc), 27, -127, 0x10002, 250},
    {"done flag", [](uint8_t card, uint16_t axis, int64_t &out) {
         uint8_t done = 0x55;
         uint16_t stop = 0x5555;
         const int16_t r = axon_motion_done(card, axis, &done, &stop);
         out = done == 0x55 && stop == 0x5555 ? out : (int64_t{done} << 16 | stop);
         return r;
     }, 25, -125, 0x201, 0x010000},
};
// clang-format on

constexpr int64_t kMarker = 0x55;

TEST_F(StatusQuery, RepliesAndTheirWords) {
    for (const auto &c : kQueries) {
        SCOPED_TRACE(c.name);
        // The status is not read: an error status still gives the words.
        set_faults({{.nr = c.nr, .status = 0x8016, .w0 = c.w0}});
        clear_log();
        int64_t out = kMarker;
        EXPECT_EQ(c.query(0, AXIS_Z, out), 0);
        EXPECT_EQ(out, c.expected);
        EXPECT_EQ(requests(), std::vector<SentRequest>{sent(0, c.nr, {AXIS_Z})});
    }
}

TEST_F(StatusQuery, FailuresLeaveTheOutputs) {
    for (const auto &c : kQueries) {
        SCOPED_TRACE(c.name);
        set_faults({{.nr = c.nr, .fail_call = true, .w0 = c.w0}});
        int64_t out = kMarker;
        EXPECT_EQ(c.query(0, AXIS_X, out), c.failed);
        EXPECT_EQ(c.query(5, AXIS_X, out), -201);
        EXPECT_EQ(c.query(0, 0x6, out), -248);
        EXPECT_EQ(c.query(0, 0, out), -249);
        EXPECT_EQ(out, kMarker);
    }
}

TEST_F(StatusQuery, MotionDoneGivesFlagAndStopStatus) {
    ctl.motion.add_fault({.nr = 25, .w0 = 0xAB01});
    uint8_t done = 0;
    uint16_t stop = 0;
    EXPECT_EQ(axon_motion_done(0, AXIS_X, &done, &stop), 0);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(stop, 0); // the model's own w1: no stop error
}

TEST_F(StatusQuery, CountersAreSentWhole) {
    EXPECT_EQ(axon_set_cmdcounter(0, AXIS_Y, -80000), 0);
    EXPECT_EQ(axon_set_enccounter(0, AXIS_U, INT32_MIN), 0);
    // AXIS_UNUSED passes the check and goes out as w0; the model has no such
    // axis and fails the call.
    EXPECT_EQ(axon_set_cmdcounter(0, AXIS_UNUSED, 1), -121);
    EXPECT_EQ(requests(), (std::vector<SentRequest>{
                              sent(0, 21, {AXIS_Y, static_cast<uint32_t>(-80000)}),
                              sent(0, 23, {AXIS_U, 0x80000000u}),
                              sent(0, 21, {AXIS_UNUSED, 1}),
                          }));
    int32_t v = 0;
    EXPECT_EQ(axon_get_cmdcounter(0, AXIS_Y, &v), 0);
    EXPECT_EQ(v, -80000);
    ctl.motion.add_fault({.nr = 21, .fail_call = true});
    ctl.motion.add_fault({.nr = 23, .fail_call = true});
    EXPECT_EQ(axon_set_cmdcounter(0, AXIS_Y, 0), -121);
    EXPECT_EQ(axon_set_enccounter(0, AXIS_Y, 0), -123);
}

TEST_F(StatusQuery, SpeedAndAccelerationFollowTheMultiplier) {
    const struct {
        uint32_t range;
        uint16_t reg;
        uint32_t speed, acc;
    } cases[] = {
        {8000000, 123, 123, 15375},
        {16000, 65535, 32767500, 4095937500u},
        // The single-precision multiplier: 6.666666507720947, not 20/3.
        {1200000, 3, 19, 2499},
        {100000, 0, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.range);
        ASSERT_EQ(axon_set_range(0, AXIS_Y, c.range), 0);
        set_faults({{.nr = 26, .w0 = c.reg}, {.nr = 27, .w0 = c.reg}});
        uint32_t speed = 1, acc = 1;
        EXPECT_EQ(axon_get_speed(0, AXIS_Y, &speed), 0);
        EXPECT_EQ(axon_get_acc(0, AXIS_Y, &acc), 0);
        EXPECT_EQ(speed, c.speed);
        EXPECT_EQ(acc, c.acc);
    }
    // No axis, no multiplier: refused before anything is sent.
    clear_log();
    uint32_t v = 7;
    EXPECT_EQ(axon_get_speed(0, AXIS_UNUSED, &v), -249);
    EXPECT_EQ(axon_get_acc(0, AXIS_UNUSED, &v), -249);
    EXPECT_EQ(v, 7u);
    EXPECT_TRUE(requests().empty());
}

TEST_F(StatusQuery, ZbusChecksInOrder) {
    uint16_t in = 0x5555;
    expect_refusals({
        {"input closed card", [&] { return axon_get_Zbus_DI(5, 8, &in, 1); }, -201},
        {"input axon", [&] { return axon_get_Zbus_DI(1, 99, &in, 7); }, -380},
        {"input count before group", [&] { return axon_get_Zbus_DI(0, 99, &in, 2); }, -259},
        {"input group 7", [&] { return axon_get_Zbus_DI(0, 7, &in, 1); }, -257},
        {"input group 16", [&] { return axon_get_Zbus_DI(0, 16, &in, 1); }, -257},
        {"output closed card", [] { return axon_set_Zbus_DO(5, 99, 1); }, -201},
        {"output axon", [] { return axon_set_Zbus_DO(1, 0, 1); }, -380},
        {"output group 8", [] { return axon_set_Zbus_DO(0, 8, 1); }, -258},
    });
    EXPECT_EQ(in, 0x5555);
}

TEST_F(StatusQuery, ZbusExchanges) {
    constexpr uint16_t kUntouched = 0x5555;
    uint16_t in = kUntouched;
    // One input group read, answered by the fault: the request it sends and
    // the input word it leaves.
    const auto row = [&in](const char *name, const MotionFault &fault, int16_t code, uint16_t want,
                           uint16_t group = 8) {
        return Sending{.name = name,
                       .call = [&in, group] { return axon_get_Zbus_DI(0, group, &in, 1); },
                       .code = code,
                       .sent = {sent(0, 59, {group, 1})},
                       .faults = {fault},
                       .check = [&in, want] { EXPECT_EQ(in, want); }};
    };
    expect_sendings(
        {
            row("ok", {.nr = 59, .status = 0x8000, .w0 = 0x1234}, 0, 0x1234),
            // The last input group.
            row("group 15", {.nr = 59, .status = 0x8000, .w0 = 0x4321}, 0, 0x4321, 15),
            // Status left at 0 translates to 0, but there is no input word.
            row("status 0", {.nr = 59, .status = 0, .w0 = 0x1234}, 0, kUntouched),
            row("driver error", {.nr = 59, .status = 0x8016, .w0 = 0x1234}, -337, kUntouched),
            // The detail of the Zbus input is always 0.
            row("detail 0", {.nr = 59, .status = 0x800C, .w0 = 5}, -300, kUntouched),
            row("failed", {.nr = 59, .fail_call = true, .status = 0x8000}, -160, kUntouched),
        },
        [this, &in] {
            settle();
            in = kUntouched;
        });
    ctl.motion.clear_faults();
    clear_log();
    EXPECT_EQ(axon_set_Zbus_DO(0, 7, 0xBEEF), 0);
    EXPECT_EQ(requests(), std::vector<SentRequest>{sent(0, 58, {7, 0xBEEF})});
    ctl.motion.add_fault({.nr = 58, .fail_call = true});
    EXPECT_EQ(axon_set_Zbus_DO(0, 0, 1), -161);
    set_faults({{.nr = 58, .status = 0x8016}});
    EXPECT_EQ(axon_set_Zbus_DO(0, 0, 1), 0); // status not read
}

} // namespace
} // namespace ostrum::test
