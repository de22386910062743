// SPDX-License-Identifier: MIT
// The STPX driver: the queue byte writer and its room polls, the frames of
// every command, refusals, the stop sequences, registration, the status
// readers, the waits and the stop tests.
#include "stpx_fixture.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <future>

namespace ostrum::test {
namespace {

// Each test starts with no frame sent yet, so expected sequence numbers count from 1 within a
// test. clear_log empties only the request log; the driver's counter workno runs on through it.
class Stpx : public StpxTest {};

// The expected bytes are written out by hand, so this test does not depend on the frames() decoder
// that later tests use. The check byte is the XOR of the code and the parameters, 0x31 ^ 0x01 =
// 0x30, and the second copy carries its complement 0xCF. Both copies hold the same sequence
// number.
TEST_F(Stpx, StopXFrameByteForByte) {
    EXPECT_EQ(STPX_STOP_X(S), 0);
    const uint32_t n = 1;
    const uint32_t bytes[] = {0x00, 0x55, 0xAA, 0x31, 0x01, 0, 0, 0, 0, 0, 0, 0, 0x30, n,
                              0x00, 0x55, 0xAA, 0x31, 0x01, 0, 0, 0, 0, 0, 0, 0, 0xCF, n};
    // Each byte: two room polls of status byte 1, then the write.
    Log expected;
    // 28 bytes at three requests each make 84 requests, and their order matters: both polls of a
    // byte come before its write.
    for (uint32_t b : bytes) {
        expected.push_back(rd(S, 1));
        expected.push_back(rd(S, 1));
        expected.push_back(wr(S, 1, b));
    }
    EXPECT_EQ(requests(), expected);
}

TEST_F(Stpx, CommandFrames) {
    using P = std::array<uint8_t, 8>;
    // Parameters left out of p are zero, so a row also checks that unused bytes are sent as 0.
    // Direction goes to bit 4 and the axis to bits 0 and 1: direction 1 with axis 2 gives 0x12,
    // while 0xFE and 0xFD are masked to 0 and 1 and give 0x01. Signed values go out as sign and
    // magnitude, so -5 in 16 bits is 0x80 0x05 and -1000 is the direction bit plus 0x03E8.
    const struct {
        const char *name;
        std::function<int()> call;
        uint8_t command;
        P p;
    } cases[] = {
        {"LSP_ORG", [] { return STPX_LSP_ORG(S, 1, 2); }, 0x01, {0x12}},
        {"HSP_ORG dir and axis masked", [] { return STPX_HSP_ORG(S, 0xFE, 0xFD); }, 0x02, {0x01}},
        {"HSD_ORG", [] { return STPX_HSD_ORG(S, 3, 1); }, 0x03, {0x11}},
        {"LSP_PULSE_MOVE negative",
         [] { return STPX_LSP_PULSE_MOVE(S, 2, -1000); },
         0x04,
         {0x12, 0x00, 0x00, 0x03, 0xE8}},
        {"LSP_PULSE_MOVE zero counts as negative",
         [] { return STPX_LSP_PULSE_MOVE(S, 2, 0); },
         0x04,
         {0x12}},
        {"LSP_PULSE_MOVE positive",
         [] { return STPX_LSP_PULSE_MOVE(S, 1, 0x01020304); },
         0x04,
         {0x01, 0x01, 0x02, 0x03, 0x04}},
        {"LSP_PULSE_MOVE most negative",
         [] { return STPX_LSP_PULSE_MOVE(S, 1, INT32_MIN); },
         0x04,
         {0x11, 0x80, 0x00, 0x00, 0x00}},
        {"HSP_PULSE_MOVE speed unchecked, low 16 bits",
         [] { return STPX_HSP_PULSE_MOVE(S, 1, 5, 0x12345); },
         0x05,
         {0x01, 0x00, 0x00, 0x00, 0x05, 0x23, 0x45}},
        {"LSP_MOVE", [] { return STPX_LSP_MOVE(S, 0, 1); }, 0x06, {0x01}},
        {"HSP_MOVE", [] { return STPX_HSP_MOVE(S, 1, 1); }, 0x07, {0x11}},
        {"CSP_MOVE 2047", [] { return STPX_CSP_MOVE(S, 1, 2, 2047); }, 0x08, {0x12, 0x07, 0xFF}},
        {"SLOW_DOWN", [] { return STPX_SLOW_DOWN(S, 6); }, 0x09, {0x02}},
        {"SLOW_STOP", [] { return STPX_SLOW_STOP(S, 1); }, 0x0A, {0x01}},
        {"INTP_PULSE", [] { return STPX_INTP_PULSE(S, -5, 2047); }, 0x10, {0x80, 0x05, 0x07, 0xFF}},
        {"INTP_PULSE -2047, 0", [] { return STPX_INTP_PULSE(S, -2047, 0); }, 0x10, {0x87, 0xFF}},
        {"INTP_LINE", [] { return STPX_INTP_LINE(S, -1, 0); }, 0x11, {0x80, 0, 0, 0x01}},
        {"INTP_LINE limits",
         [] { return STPX_INTP_LINE(S, 524287, -524287); },
         0x11,
         {0x00, 0x07, 0xFF, 0xFF, 0x80, 0x07, 0xFF, 0xFF}},
        {"SET_VAR",
         [] { return STPX_SET_VAR(S, 10, 1, 10, 2047); },
         0x20,
         {0x0A, 0x01, 0x00, 0x0A, 0x07, 0xFF}},
        {"SET_VAR upper bounds",
         [] { return STPX_SET_VAR(S, 254, 200, 200, 201); },
         0x20,
         {0xFE, 0xC8, 0x00, 0xC8, 0x00, 0xC9}},
        {"SET_DEFDIR", [] { return STPX_SET_DEFDIR(S, 1, 0); }, 0x21, {0x01}},
        {"SET_MODE", [] { return STPX_SET_MODE(S, 2, 3); }, 0x22, {0x02}},
        {"SET_SERVO_ON", [] { return STPX_SET_SERVO_ON(S, 1, 1); }, 0x23, {0x03}},
        {"SET_NC", [] { return STPX_SET_NC(S, 0xA5); }, 0x25, {0xA5}},
        {"STOP_X", [] { return STPX_STOP_X(S); }, 0x31, {0x01}},
        {"STOP_Y", [] { return STPX_STOP_Y(S); }, 0x31, {0x02}},
    };
    // Counts along with the driver: each accepted command takes exactly one sequence number. The
    // rows therefore depend on their order, and the table has to stay at 80 rows or fewer, because
    // the driver wraps after 80 and this counter does not.
    uint8_t seq = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        clear_log();
        EXPECT_EQ(c.call(), 0);
        ++seq;
        // Comparing the whole vector also proves that the call sent one frame and no more.
        EXPECT_EQ(frames(), (std::vector<Frame>{{c.command, c.p, seq}}));
    }
}

TEST_F(Stpx, SetVarKeepsTheValues) {
    // Four different values, so that two fields stored the wrong way round would show.
    ASSERT_EQ(STPX_SET_VAR(S, 20, 3, 15, 900), 0);
    const auto &r = card[S];
    EXPECT_EQ(r.param_a, 20);
    EXPECT_EQ(r.acc_step, 3);
    EXPECT_EQ(r.lsp, 15u);
    EXPECT_EQ(r.hsp, 900u);
}

TEST_F(Stpx, RefusalsSendNothingAndEndTheJob) {
    // ends_job is false only for the STPX_INTP_PULSE rows: a refused segment leaves the running
    // job alone, while the other refusals here end it. The values sit just outside the accepted
    // ranges, such as 2048 against 2047, 524288 against 524287, and hsp equal to lsp, which must
    // be greater.
    const struct {
        const char *name;
        std::function<int()> call;
        bool ends_job;
    } cases[] = {
        {"CSP_MOVE 2048", [] { return STPX_CSP_MOVE(S, 0, 1, 2048); }, true},
        {"CSP_MOVE huge", [] { return STPX_CSP_MOVE(S, 0, 1, 0xFFFFFFFF); }, true},
        {"INTP_PULSE dx 2048", [] { return STPX_INTP_PULSE(S, 2048, 0); }, false},
        {"INTP_PULSE dy -2048", [] { return STPX_INTP_PULSE(S, 0, -2048); }, false},
        {"INTP_PULSE most negative", [] { return STPX_INTP_PULSE(S, INT32_MIN, 0); }, false},
        {"INTP_LINE 0, 0", [] { return STPX_INTP_LINE(S, 0, 0); }, true},
        {"INTP_LINE x 524288", [] { return STPX_INTP_LINE(S, 524288, 1); }, true},
        {"INTP_LINE y -524288", [] { return STPX_INTP_LINE(S, 1, -524288); }, true},
        {"SET_VAR param_a 0", [] { return STPX_SET_VAR(S, 0, 1, 10, 100); }, true},
        {"SET_VAR param_a 255", [] { return STPX_SET_VAR(S, 255, 1, 10, 100); }, true},
        {"SET_VAR acc_step 0", [] { return STPX_SET_VAR(S, 10, 0, 10, 100); }, true},
        {"SET_VAR acc_step 201", [] { return STPX_SET_VAR(S, 10, 201, 10, 100); }, true},
        {"SET_VAR lsp 0", [] { return STPX_SET_VAR(S, 10, 1, 0, 100); }, true},
        {"SET_VAR lsp 201", [] { return STPX_SET_VAR(S, 10, 1, 201, 300); }, true},
        {"SET_VAR hsp = lsp", [] { return STPX_SET_VAR(S, 10, 1, 10, 10); }, true},
        {"SET_VAR hsp 2048", [] { return STPX_SET_VAR(S, 10, 1, 10, 2048); }, true},
    };
    // Registering fills the slot's record with the default parameters, so the comparison after the
    // loop has real values to lose.
    register_slot();
    const SlotCardRecord before = card[S];
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        clear_log();
        // Set again on each pass, because a row that ends the job leaves kJobNone behind.
        sys.kind = slot::kJobLine;
        EXPECT_EQ(c.call(), STPX_REFUSED);
        EXPECT_TRUE(requests().empty());
        // A refusal comes before a sequence number is taken, so the next accepted frame would
        // still be number 1.
        EXPECT_EQ(workno, 0);
        EXPECT_EQ(sys.kind, c.ends_job ? slot::kJobNone : slot::kJobLine);
    }
    // The refused STPX_SET_VAR rows must not store even those of their arguments that were in
    // range.
    EXPECT_EQ(card[S].acc_step, before.acc_step);
    EXPECT_EQ(card[S].lsp, before.lsp);
    EXPECT_EQ(card[S].hsp, before.hsp);
    EXPECT_EQ(card[S].param_a, before.param_a);
}

TEST_F(Stpx, SequenceNumbersWrapAfterEighty) {
    std::vector<uint8_t> seqs;
    // 82 calls go two past the wrap: the 80th frame has number 80, the 81st has 1 again, not 0,
    // and the 82nd has 2. The emergency stop that follows must then take 3.
    for (int k = 0; k < 82; ++k) {
        clear_log();
        STPX_SET_NC(S, 0);
        seqs.push_back(frames().at(0).seq);
    }
    EXPECT_EQ(seqs[0], 1);
    EXPECT_EQ(seqs[79], 80);
    EXPECT_EQ(seqs[80], 1);
    EXPECT_EQ(seqs[81], 2);
    // The emergency stop takes its number too (after its 15 flush bytes).
    clear_log();
    STPX_EMG_STOP(S);
    // Offset 13 is the sequence number of the first copy: three header bytes, the code, eight
    // parameters and the check byte come before it.
    EXPECT_EQ(queue_bytes().at(15 + 13), 3);
}

TEST_F(Stpx, FullQueueSetsTheFlagForTheRestOfTheFrame) {
    // The first room poll of byte 4 (read 7) sees a full queue.
    int reads = 0;
    // Only register 1 counts as a room poll. Bytes 1 to 3 use reads 1 to 6, so read 7 is the first
    // poll of byte 4, the command code.
    m->on_read([&reads](uint32_t reg) -> uint32_t {
        if (reg != 1)
            return reg == 0 ? STPX_MODULE_ID : 0;
        ++reads;
        return reads == 7 ? 0x00 : kRoomAndJobs;
    });
    // A full queue only delays the frame; the call still succeeds, and fifo_full is the sole trace
    // of the wait.
    EXPECT_EQ(STPX_SET_NC(S, 7), 0);
    EXPECT_EQ(fifo_full, 1);
    // One extra poll, before the command byte's write.
    const auto log = requests();
    // Entries 0 to 8 belong to the three header bytes. Entry 9 is the poll that saw no room; the
    // two polls at 10 and 11 follow it before the write at 12.
    ASSERT_EQ(log.size(), 28u * 3 + 1);
    EXPECT_EQ(log[9], rd(S, 1));
    EXPECT_EQ(log[10], rd(S, 1));
    EXPECT_EQ(log[11], rd(S, 1));
    EXPECT_EQ(log[12], wr(S, 1, 0x25));
    EXPECT_EQ(frames().at(0), (Frame{0x25, {7}, 1}));
    // The next frame starts afresh.
    STPX_SET_NC(S, 8);
    EXPECT_EQ(fifo_full, 0);
}

TEST_F(Stpx, StopSequences) {
    // The common start of the three stops: two queue resets through register 2, then 15 zero bytes
    // written to register 1 without room polls, 17 requests in all.
    Log flush{wr(S, 2, 0), wr(S, 2, 0)};
    for (int k = 0; k < 15; ++k)
        flush.push_back(wr(S, 1, 0));
    const struct {
        const char *name;
        std::function<int()> call;
        std::vector<uint8_t> commands;
        bool polls;
    } cases[] = {
        {"STOP_ALL", [] { return STPX_STOP_ALL(S); }, {0x32}, true},
        {"RESET_SYSTEM", [] { return STPX_RESET_SYSTEM(S); }, {0x32, 0x30}, true},
        {"EMG_STOP", [] { return STPX_EMG_STOP(S); }, {0x32}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        clear_log();
        // The job, the work flag and the full flag are all set beforehand, so that the checks
        // below show what each stop clears and what it leaves.
        sys.kind = slot::kJobCircle;
        WorkFlag = 1;
        fifo_full = 1;
        EXPECT_EQ(c.call(), 0);
        EXPECT_EQ(sys.kind, slot::kJobNone);
        EXPECT_EQ(WorkFlag, 0);
        auto log = requests();
        ASSERT_GE(log.size(), flush.size());
        EXPECT_EQ(Log(log.begin(), log.begin() + 17), flush);
        log.erase(log.begin(), log.begin() + 17);
        // The frames after the flush: with room polls, or written straight.
        size_t reads = 0;
        for (const auto &r : log)
            reads += r.nr == 2;
        // A polled frame has 28 bytes with two reads each, so 56 reads and 84 requests.
        // STPX_RESET_SYSTEM sends two frames and so makes 112 reads and 168 requests.
        EXPECT_EQ(reads, c.polls ? 56 * c.commands.size() : 0u);
        EXPECT_EQ(log.size(), (c.polls ? 84 : 28) * c.commands.size());
        // The flag is cleared when a polled frame begins. The emergency stop writes its bytes
        // without that path, so the 1 set above survives.
        EXPECT_EQ(fifo_full, c.polls ? 0 : 1); // the emergency stop leaves it
        clear_log();
    }
    // Check bytes 0x32/0xCD of the emergency frame.
    const uint8_t before = workno;
    clear_log();
    STPX_EMG_STOP(S);
    const auto bytes = queue_bytes();
    ASSERT_EQ(bytes.size(), 15u + 28u);
    EXPECT_EQ(bytes[15 + 3], 0x32);
    EXPECT_EQ(bytes[15 + 12], 0x32);
    EXPECT_EQ(bytes[15 + 26], 0xCD);
    EXPECT_EQ(bytes[15 + 13], before + 1);
}

TEST_F(Stpx, QueueResetKeepsTheJob) {
    // Unlike the stop sequences, a queue reset must not touch sys.kind. It makes the same two
    // writes to register 2, but then sends a frame with code 0x00 instead of the zero bytes.
    sys.kind = slot::kJobArc;
    EXPECT_EQ(STPX_reset_fifo(S), 0);
    EXPECT_EQ(sys.kind, slot::kJobArc);
    const auto log = requests();
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[0], wr(S, 2, 0));
    EXPECT_EQ(log[1], wr(S, 2, 0));
    EXPECT_EQ(frames(), (std::vector<Frame>{{0x00, {}, 1}}));
}

TEST_F(Stpx, Registration) {
    // Leftovers of an earlier run: registration has to replace all four, and High_Speed must
    // follow the default hsp of 100.
    WorkFlag = 1;
    state = slot::kStateRunning;
    sys.kind = slot::kJobLine;
    High_Speed = 5;
    EXPECT_EQ(STPX_REGISTRATION(S, -9), 1);
    EXPECT_EQ(requests(), (Log{rd(S, 0)})); // nothing sent
    // A reference, not a copy, so the checks after the second registration see the changed record.
    const auto &r = card[S];
    EXPECT_EQ(r.registered, 1);
    EXPECT_EQ(r.user_value, -9);
    EXPECT_EQ(r.param_a, 10);
    EXPECT_EQ(r.acc_step, 1);
    EXPECT_EQ(r.lsp, 10u);
    EXPECT_EQ(r.hsp, 100u);
    EXPECT_EQ(High_Speed, 100u);
    EXPECT_EQ(WorkFlag, 0);
    EXPECT_EQ(state, slot::kStateSetUp);
    EXPECT_EQ(sys.kind, slot::kJobNone);

    // Another module now: refused, and no longer registered.
    m->set(0, 13);
    EXPECT_EQ(STPX_REGISTRATION(S, 1), 0);
    EXPECT_EQ(r.registered, 0);
    // The failed registration clears only the registered mark here; the new user value 1 is not
    // stored.
    EXPECT_EQ(r.user_value, -9);
}

TEST_F(Stpx, StatusReaders) {
    // The ninth bit is set to show that the reader returns only the low byte: 0x1A5 becomes 0xA5.
    m->answer(1, {0x1A5});
    m->answer(2, {0x3C});
    EXPECT_EQ(STPX_LIMIT_X(S), 0xA5);
    EXPECT_EQ(STPX_LIMIT_Y(S), 0x3C);
    EXPECT_EQ(requests(), (Log{rd(S, 1), rd(S, 2)}));
}

TEST_F(Stpx, StopTestsSampleTwice) {
    // Bit 5 of status byte 1 decides first: when it is set, status byte 2 is not read. Otherwise
    // byte 2 is read twice, even if the first sample is already busy, and the axis counts as
    // stopped only when its bit is clear in both. X has bit 0x40 and Y has 0x80; the idle rows set
    // the other axis's bit to show that it is ignored.
    const struct {
        const char *name;
        std::function<int()> call;
        uint32_t status1;
        std::initializer_list<uint32_t> status2;
        Log sent;
        int stopped;
    } cases[] = {
        {"X running by bit 5", [] { return STPX_IS_X_STOP(S); }, 0x20, {}, {rd(S, 1)}, 0},
        {"X idle",
         [] { return STPX_IS_X_STOP(S); },
         0,
         {0x80, 0x80},
         {rd(S, 1), rd(S, 2), rd(S, 2)},
         1},
        {"X busy first",
         [] { return STPX_IS_X_STOP(S); },
         0,
         {0x40, 0},
         {rd(S, 1), rd(S, 2), rd(S, 2)},
         0},
        {"X busy second",
         [] { return STPX_IS_X_STOP(S); },
         0,
         {0, 0x40},
         {rd(S, 1), rd(S, 2), rd(S, 2)},
         0},
        {"Y idle",
         [] { return STPX_IS_Y_STOP(S); },
         0,
         {0x40, 0x40},
         {rd(S, 1), rd(S, 2), rd(S, 2)},
         1},
        {"Y busy second",
         [] { return STPX_IS_Y_STOP(S); },
         0,
         {0, 0x80},
         {rd(S, 1), rd(S, 2), rd(S, 2)},
         0},
        {"Y running by bit 5", [] { return STPX_IS_Y_STOP(S); }, 0x60, {}, {rd(S, 1)}, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        clear_log();
        m->answer(1, {c.status1});
        m->answer(2, c.status2);
        EXPECT_EQ(c.call(), c.stopped);
        EXPECT_EQ(requests(), c.sent);
    }
}

TEST_F(Stpx, WaitsPollUntilIdle) {
    // Not registered: at once, no request.
    STPX_WAIT_X(S);
    STPX_WAIT_Y(S);
    EXPECT_TRUE(requests().empty());

    register_slot();
    // Bit 5 clears on the third read and is not polled again. The samples of byte 2 then go in
    // pairs: 0x40, 0x00 is busy, and 0x00, 0x00 ends the wait.
    m->answer(1, {0x20, 0x20, 0x00});
    m->answer(2, {0x40, 0x00, 0x00, 0x00});
    STPX_WAIT_X(S);
    EXPECT_EQ(requests(),
              (Log{rd(S, 1), rd(S, 1), rd(S, 1), rd(S, 2), rd(S, 2), rd(S, 2), rd(S, 2)}));
    clear_log();
    // For Y the pairs are 0x80, 0x40, then 0x40, 0x80, both busy, then 0x00, 0x40, idle.
    // Overlapping samples would have ended the wait after the third read, at 0x40, 0x40.
    m->answer(2, {0x80, 0x40, 0x40, 0x80, 0x00, 0x40});
    STPX_WAIT_Y(S);
    EXPECT_EQ(requests().size(), 1u + 6u);
    EXPECT_EQ(m->pending(2), 0u);
}

TEST_F(Stpx, StalledQueueWaitsWithoutTimeOut) {
    std::atomic<bool> stalled{true};
    m->on_read([&stalled](uint32_t reg) -> uint32_t {
        if (reg == 1)
            return stalled ? 0x80 : kRoomAndJobs;
        return reg == 0 ? STPX_MODULE_ID : 0;
    });
    // The call blocks while there is no room, so it runs on its own thread, and the flag that both
    // threads use is atomic.
    auto sent = std::async(std::launch::async, [] { return STPX_STOP_X(S); });
    // Still polling after a while; once room shows, the frame goes out.
    EXPECT_EQ(sent.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout);
    stalled = false;
    ASSERT_EQ(sent.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(sent.get(), 0);
    EXPECT_EQ(frames(), (std::vector<Frame>{{0x31, {1}, 1}}));
    EXPECT_EQ(fifo_full, 1);
}

TEST_F(Stpx, ResultIsTheLastWrite) {
    // The first byte's write fails, the rest succeed: not reported.
    driver().fail_request(S, 3, 1);
    EXPECT_EQ(STPX_STOP_Y(S), 0);
    driver().fail_request(S, 3);
    EXPECT_EQ(STPX_STOP_Y(S), -1);
    EXPECT_EQ(STPX_EMG_STOP(S), -1);
}

TEST_F(Stpx, SlotsWithoutDeviceMakeNoRequest) {
    // Slot numbers can lie beyond the card array, hence the bound checks before each access to
    // card.
    for (uint8_t slot : {9, 19, 20, 255}) {
        SCOPED_TRACE(int(slot));
        clear_log();
        const uint8_t seq = workno;
        // Marked as registered first, so that the failed registration has something to clear.
        if (slot < SLOT_CARD_COUNT)
            card[slot].registered = 1;
        EXPECT_EQ(STPX_REGISTRATION(slot, 1), 0);
        if (slot < SLOT_CARD_COUNT) {
            EXPECT_EQ(card[slot].registered, 0);
        }
        EXPECT_EQ(outportb_fifo(slot, 1), -1);
        EXPECT_EQ(output_fifo(slot, 1, 0, 0, 0, 0, 0, 0, 0, 0), -1);
        EXPECT_EQ(STPX_reset_fifo(slot), -1);
        EXPECT_EQ(STPX_STOP_X(slot), -1);
        EXPECT_EQ(STPX_SET_VAR(slot, 10, 1, 10, 100), -1);
        EXPECT_EQ(STPX_STOP_ALL(slot), -1);
        EXPECT_EQ(STPX_RESET_SYSTEM(slot), -1);
        EXPECT_EQ(STPX_EMG_STOP(slot), -1);
        EXPECT_EQ(STPX_LIMIT_X(slot), 0);
        EXPECT_EQ(STPX_LIMIT_Y(slot), 0);
        // Without a device the axes count as stopped and the waits return at once, so a caller
        // that loops until standstill does not hang.
        EXPECT_EQ(STPX_IS_X_STOP(slot), 1);
        EXPECT_EQ(STPX_IS_Y_STOP(slot), 1);
        STPX_WAIT_X(slot);
        STPX_WAIT_Y(slot);
        STPX_GET_CARD(slot);
        // The calls that return -1 must fail before they take a sequence number.
        EXPECT_EQ(workno, seq);
        EXPECT_TRUE(requests().empty());
    }
}

} // namespace
} // namespace ostrum::test
