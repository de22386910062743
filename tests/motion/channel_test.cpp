// SPDX-License-Identifier: MIT
// The exchange with the driver: failed-call codes, the four outcomes and the
// translation of driver statuses.
#include "motion_fixture.h"

#include "axon_internal.h"

#include <ostrum/axon_dll.h>

namespace ostrum::test {
namespace {

using axon::AxonCmdBlock;
using axon::Outcome;

// These tests pin down how one request to the driver turns into the int16_t code a caller gets
// back. Two table tests call the translation functions directly, one for calls that fail and one
// for statuses the driver reports. The Channel fixture then joins both: it opens card 0, sends a
// single request through axon_request under a chosen Outcome, and scripts the driver's answer.
// Each of its rows fixes the returned code as well as the request that went out, so a change in
// either shows.
TEST(FailedCallCode, ByRequestNumber) {
    // clang-format off
    const struct {
        // The distance between request number and code is not constant: 34 gives -134 but 35 gives
        // -136, 58 and 59 cross over to -161 and -160, and 10 and 56 leave the pattern altogether.
        // The pairs therefore have to be listed, not computed.
        uint8_t nr;
        int16_t code;
    } cases[] = {{4, -104},   {5, -106},   {9, -110},   {10, -157},  {11, -111},
                 {13, -113},  {16, -116},  {18, -118},  {25, -125},  {29, -129},
                 {31, -131},  {34, -134},  {35, -136},  {40, -141},  {41, -142},
                 {55, -156},  {56, -360},  {58, -161},  {59, -160}};
    // clang-format on
    for (const auto &c : cases)
        EXPECT_EQ(axon::failed_call_code(c.nr), c.code) << int(c.nr);
}

// A status without a code of its own comes back as the same 16 bits read as signed: 0x8009 is
// 32777 - 65536 = -32759. This also holds for 0x8000, which gives -32768 and not 0, so a caller
// must recognise success before it translates.
TEST(StatusTranslation, WholeTable) {
    // clang-format off
    const struct {
        uint16_t status;
        // Subtracted from -300 for status 0x800C, so a detail of 8 gives -308. Other statuses
        // ignore it, as 0x8009 with a detail of 5 shows.
        uint16_t detail;
        int16_t code;
    } cases[] = {
        {0x8001, 0, -324}, {0x800A, 0, -324},   {0x800F, 0, -324}, {0x801A, 0, -324},
        {0x8002, 0, -325}, {0x8003, 0, -326},   {0x8004, 0, -327}, {0x8007, 0, -327},
        {0x801B, 0, -327}, {0x8005, 0, -328},   {0x8006, 0, -329}, {0x8008, 0, -329},
        {0x800C, 1, -301}, {0x800C, 8, -308},   {0x800C, 0, -300}, {0x800C, 2, -302},
        {0x800D, 0, -331}, {0x800E, 0, -333},   {0x8010, 0, -334}, {0x8013, 0, -334},
        {0x8011, 0, -335}, {0x8012, 0, -336},   {0x8014, 0, -339}, {0x8015, 0, -338},
        {0x8016, 0, -337}, {0x8017, 0, -340},   {0x8018, 0, -341}, {0x801C, 0, -342},
        {0x801D, 0, -343}, {0x801F, 0, -344},   {0x8021, 0, -345}, {0x8023, 0, -347},
        {0x8009, 5, -32759}, {0x800B, 0, -32757}, {0x8019, 0, -32743}, {0x801E, 0, -32738},
        {0x8020, 0, -32736}, {0x8022, 0, -32734}, {0x8024, 0, -32732}, {0x8000, 0, -32768},
        {0, 0, 0},           {0xFE97, 0, -361},   {0x0005, 0, 5},      {0x7FFF, 0, 32767},
        // The detail wraps: -300 minus 40000 kept to 16 bits.
        {0x800C, 40000, 25236},
    };
    // clang-format on
    for (const auto &c : cases)
        EXPECT_EQ(axon_kernel_error_transfer(c.status, c.detail), c.code)
            << std::hex << c.status << " " << c.detail;
}

// One request through the channel on an open card, with the driver scripted.
class Channel : public MotionTest {
  protected:
    // The log is cleared last so that nothing recorded while opening the card counts towards a
    // row's expected requests. If the open fails, the fatal assertion in SetUp keeps the test body
    // from running.
    void SetUp() override {
        place(0, TYPE_AXON);
        install();
        ASSERT_EQ(axon_open(0), 0);
        clear_log();
    }
    // The preset is the status the block holds if the driver never writes one. Word 0 carries a
    // recognisable value because the reply's detail is read from the same place: if the driver
    // leaves it alone, its low half 0x5678 becomes the detail, and 0x800C gives -300 - 22136.
    int16_t exchange(uint8_t nr, Outcome outcome, uint16_t preset = 0) {
        AxonCmdBlock b;
        b.set_status(preset);
        b.set_word(0, 0x12345678);
        return axon::axon_request(0, nr, outcome, b);
    }
};

// A failed call and a bad status compete, and the outcome decides which wins. DriverStatus lets
// the failed call win (-120 despite 0x8016), CallResult ignores the status, and FailureStatus
// reads it only after a failed call, falling back to the call's code when it is 0x8000. Homing
// translates 0x8001, 0x8002 and 0x801F after a failed call and gives -118 for the other statuses
// tried.
TEST_F(Channel, Outcomes) {
    const uint16_t kPreset = STATUS_UNANSWERED;
    // One request with the fault's number, answered by the fault: exactly that
    // request goes out, as filled by the caller.
    const auto row = [this](const char *name, Outcome outcome, const MotionFault &fault,
                            int16_t expected, uint16_t preset = 0) {
        // The call runs after row has returned, so it must hold copies: outcome and preset are
        // parameters of row and would dangle if captured by reference.
        return Sending{.name = name,
                       .call = [=, this] { return exchange(fault.nr, outcome, preset); },
                       .code = expected,
                       .sent = {sent(0, fault.nr, {0x12345678}, preset)},
                       .faults = {fault}};
    };
    // clang-format off
    expect_sendings({
        row("call failed", Outcome::CallResult, {.nr = 13, .fail_call = true, .status = 0x8016},
            -113),
        row("status not read", Outcome::CallResult, {.nr = 13, .status = 0x8016}, 0),
        row("driver ok", Outcome::DriverStatus, {.nr = 20, .status = 0x8000}, 0),
        row("driver failed", Outcome::DriverStatus, {.nr = 20, .fail_call = true, .status = 0x8016},
            -120),
        row("driver error", Outcome::DriverStatus, {.nr = 20, .status = 0x8016}, -337),
        row("detail from w0", Outcome::DriverStatus, {.nr = 20, .status = 0x800C, .w0 = 3}, -303),
        row("detail as sent", Outcome::DriverStatus, {.nr = 20, .status = 0x800C}, -300 - 0x5678),
        row("status left 0", Outcome::DriverStatus, {.nr = 20, .status = 0}, 0),
        row("no detail", Outcome::DriverStatusNoDetail, {.nr = 11, .status = 0x800C, .w0 = 3},
            -300),
        row("preset unanswered", Outcome::DriverStatus, {.nr = 20, .unanswered = true}, -361,
            kPreset),
        row("failure ok status", Outcome::FailureStatus,
            {.nr = 3, .fail_call = true, .status = 0x8000}, -105),
        row("failure status", Outcome::FailureStatus,
            {.nr = 3, .fail_call = true, .status = 0x8012}, -336),
        row("failure not failed", Outcome::FailureStatus, {.nr = 3, .status = 0x8012}, 0),
        row("homing 8001", Outcome::Homing, {.nr = 18, .fail_call = true, .status = 0x8001}, -324),
        row("homing 8002", Outcome::Homing, {.nr = 18, .fail_call = true, .status = 0x8002}, -325),
        row("homing 801F", Outcome::Homing, {.nr = 18, .fail_call = true, .status = 0x801F}, -344),
        row("homing other", Outcome::Homing, {.nr = 18, .fail_call = true, .status = 0x8016}, -118),
        row("homing status 0", Outcome::Homing, {.nr = 18, .fail_call = true}, -118),
        row("homing driver error", Outcome::Homing, {.nr = 18, .status = 0x8016}, -337),
        row("homing unanswered", Outcome::Homing, {.nr = 18, .unanswered = true}, -361, kPreset),
    });
    // clang-format on
}

} // namespace
} // namespace ostrum::test
