// SPDX-License-Identifier: MIT
// The ADCQ EEPROM's line operations and bit sequences against a module whose
// data-out line follows a script: the register writes of each line change,
// the bits clocked out, the samples taken and what the operations return.
#include "slot_fixture.h"

#include <ostrum/adcq.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace ostrum::test {
namespace {

constexpr int S = 7; // the slot under test

// Register 3 reads answer a script of data-out levels, then a fixed level;
// register writes are only logged.
class ScriptedDo : public sim::SlotModule {
  public:
    std::deque<bool> script;
    bool after = false;
    int samples = 0;

    int request(sim::SlotDriver &, int, uint8_t nr, sim::SlotRecord &rec) override {
        if (nr == 3)
            return 0;
        if (nr != 2 || rec.w[6] != 3)
            return -1;
        bool level = after;
        if (!script.empty()) {
            level = script.front();
            script.pop_front();
        }
        ++samples;
        // Other status bits must not count as data out.
        rec.w[1] = level ? 0x40 : 0xBF;
        return 0;
    }
};

constexpr uint32_t kCs = 0x02, kSk = 0x04, kDi = 0x08;

// The lines as the log shows them: DI at each rising clock edge, written
// "0"/"1", and "S" for a data-out sample; whether CS was set at every edge.
struct Lines {
    std::string clocked;
    bool cs_high_at_edges = true;
    int writes = 0;
};

// An expected sequence, written in groups for the reader.
std::string bits(std::string text) {
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    return text;
}

class AdcqEeprom : public SlotTest {
  protected:
    ScriptedDo *module = nullptr;
    void SetUp() override {
        module = place_module<ScriptedDo>(S);
        install_and_open();
    }
    Lines lines() const {
        Lines out;
        uint32_t last = 0x12;
        for (const auto &r : requests()) {
            if (r.slot != S)
                continue;
            if (r.nr == 2 && r.w[6] == 3) {
                out.clocked += 'S';
                continue;
            }
            EXPECT_EQ(r.nr, 3);
            EXPECT_EQ(r.w[6], 0u);
            // Only the line bits and the fixed 0x10 ever change hands.
            EXPECT_EQ(r.w[1] & ~(kCs | kSk | kDi), 0x10u);
            ++out.writes;
            if ((r.w[1] & kSk) && !(last & kSk)) {
                out.clocked += (r.w[1] & kDi) ? '1' : '0';
                out.cs_high_at_edges = out.cs_high_at_edges && (r.w[1] & kCs);
            }
            last = r.w[1];
        }
        return out;
    }
    uint32_t last_write() const {
        const Log log = requests();
        for (auto it = log.rbegin(); it != log.rend(); ++it) {
            if (it->nr == 3)
                return it->w[1];
        }
        return 0xFFFFFFFF;
    }
};

TEST_F(AdcqEeprom, FirstLineOperationsChangeTheInitialShadow) {
    const struct {
        const char *name;
        std::function<int(int, int)> op;
        uint32_t written;
    } cases[] = {
        {"SetCS", SetCS, 0x12}, {"ClrCS", ClrCS, 0x10}, {"SetSK", SetSK, 0x16},
        {"ClrSK", ClrSK, 0x12}, {"SetDI", SetDI, 0x1A}, {"ClrDI", ClrDI, 0x12},
    };
    // Each slot has its own shadow: one fresh slot per case.
    int slot = 1;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        clear_log();
        EXPECT_EQ(c.op(slot, 0), 0);
        EXPECT_EQ(requests(), Log{wr(slot, 0, c.written)});
        ++slot;
    }
    // The register given is the one written; a refused write is reported.
    clear_log();
    EXPECT_EQ(SetDI(S, 9), 0);
    EXPECT_EQ(requests(), Log{wr(S, 9, 0x1A)});
    driver().fail_request(S, 3, 1);
    EXPECT_EQ(ClrCS(S, 0), -1);
    // The shadow changed all the same.
    clear_log();
    SetSK(S, 0);
    EXPECT_EQ(requests(), Log{wr(S, 0, 0x1C)});
}

// The shadow and the command byte are the caller's to read and to set: the
// bare command start and byte shift send what the caller put there.
TEST_F(AdcqEeprom, ShadowAndCommandByte) {
    EXPECT_EQ(Data93C46[8], 0x12);
    SetSK(8, 0);
    EXPECT_EQ(Data93C46[8], 0x16);
    _OPcode[S] = 0x0C;
    clear_log();
    ADCQ_OPcode(S);
    EXPECT_EQ(lines().clocked, bits("01 00110000"));
    EXPECT_EQ(Data93C46[S], last_write());
    _OPcode[S] = 0x03;
    clear_log();
    ADCQ_WrData8(S);
    EXPECT_EQ(lines().clocked, bits("11000000"));
    // An operation leaves its own command byte behind.
    module->after = true;
    ADCQ_EE_Erease(S, 0, 5);
    EXPECT_EQ(_OPcode[S], 0x17);
    EXPECT_EQ(Data93C46[S], last_write());
}

TEST_F(AdcqEeprom, GetDO) {
    module->script = {true, false};
    clear_log();
    EXPECT_EQ(GetDO(S, 3), 0x40);
    EXPECT_EQ(GetDO(S, 3), 0);
    EXPECT_EQ(requests(), (Log{rd(S, 3), rd(S, 3)}));
    // A failed sample reads 0.
    module->after = true;
    driver().fail_request(S, 2, 1);
    EXPECT_EQ(GetDO(S, 3), 0);
    EXPECT_EQ(GetDO(S, 3), 0x40);
}

TEST_F(AdcqEeprom, CommandBits) {
    const struct {
        const char *name;
        std::function<void()> call;
        std::string clocked;
    } cases[] = {
        // After the 0 and the start bit: the command byte, bit 0 first.
        {"read address 1", [] { ADCQ_EE_Read(S, 1); }, "01 10100000 S"},
        {"write enable", [] { ADCQ_EE_WriteEnable(S); }, "01 00110000"},
        {"write disable", [] { ADCQ_EE_WriteDisable(S, 99); }, "01 00000000"},
        {"read address 65 as 1", [] { ADCQ_EE_Read(S, 65); }, "01 10100000 S"},
        {"read address 63", [] { ADCQ_EE_Read(S, 63); }, "01 10111111 S"},
    };
    module->after = true; // no chip: a read ends after its first sample
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        clear_log();
        c.call();
        const Lines l = lines();
        EXPECT_EQ(l.clocked, bits(c.clocked));
        EXPECT_TRUE(l.cs_high_at_edges);
        // A command start is 31 writes; the command ends with CS cleared.
        EXPECT_EQ(l.writes, 32);
        EXPECT_EQ(last_write() & kCs, 0u);
    }
}

TEST_F(AdcqEeprom, WriteAndEraseBits) {
    // The end of programming: CS down, a clock, CS up, then the samples.
    module->script = {false, false, true};
    clear_log();
    EXPECT_EQ(ADCQ_EE_Write(S, 2, 0x8001), 1);
    Lines l = lines();
    // The clock of the end goes out with DI still at the last data bit.
    EXPECT_EQ(l.clocked, bits("01 01010000 1000000000000001 1 SSS"));
    EXPECT_EQ(module->samples, 3);
    EXPECT_EQ(last_write() & kCs, 0u);
    // Erase of address 5: command byte 0x17.
    module->script = {true};
    clear_log();
    EXPECT_EQ(ADCQ_EE_Erease(S, 42, 5), 1);
    l = lines();
    EXPECT_EQ(l.clocked, bits("01 11101000 0 S"));
    EXPECT_EQ(last_write() & kCs, 0u);
    // Only the low 16 bits of the data go out.
    module->script = {true};
    clear_log();
    EXPECT_EQ(ADCQ_EE_Write(S, 0, 0x7FFFF), 1);
    EXPECT_EQ(lines().clocked, bits("01 01000000 1111111111111111 1 S"));
}

TEST_F(AdcqEeprom, ReadEndSamples) {
    const struct {
        const char *name;
        std::deque<bool> script;
        int result;
        int samples;
    } cases[] = {
        {"ready at once", {true}, 1, 1},
        {"ready on the 2550th", std::deque<bool>(2549, false), 1, 2550},
        {"never ready", std::deque<bool>(2550, false), 0, 2550},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        module->script = c.script;
        module->after = true;
        module->samples = 0;
        clear_log();
        EXPECT_EQ(ADCQ_ReadEnd(S), c.result);
        EXPECT_EQ(module->samples, c.samples);
        const Log log = requests();
        ASSERT_EQ(log.size(), 4u + c.samples);
        // CS down, a clock, CS up, and left up.
        EXPECT_EQ(log[0].w[1] & (kCs | kSk), 0u);
        EXPECT_EQ(log[1].w[1] & (kCs | kSk), kSk);
        EXPECT_EQ(log[2].w[1] & (kCs | kSk), 0u);
        EXPECT_EQ(log[3].w[1] & (kCs | kSk), kCs);
    }
    // A write that never sees ready returns 0 and still clears CS.
    module->script = std::deque<bool>(2551, false);
    clear_log();
    EXPECT_EQ(ADCQ_EE_Write(S, 1, 0), 0);
    EXPECT_EQ(last_write() & kCs, 0u);
    module->script = std::deque<bool>(2551, false);
    EXPECT_EQ(ADCQ_EE_Erease(S, 0, 1), 0);
}

// After a write that timed out the chip may still be programming: the next
// command first waits for ready (CS down, a clock, CS up, the samples, CS
// down), fails without going out while the chip stays busy, and once it is
// ready goes out as ever.
TEST_F(AdcqEeprom, CommandAfterTimedOutWrite) {
    const std::string kWaitClock = "0"; // DI still at bit 15 of 0x1234
    const struct {
        const char *name;
        std::function<int()> call;
        std::deque<bool> samples; // of the command itself
        int result, failure;
        std::string clocked; // of the command itself
    } cases[] = {
        {"read address 3",
         [] { return ADCQ_EE_Read(S, 3); },
         {false, true},
         1,
         0,
         "01 10110000 S 0S 0S 0S 0S 0S 0S 0S 0S 0S 0S 0S 0S 0S 0S 0S 0S"},
        {"write 0x4321 to address 8",
         [] { return ADCQ_EE_Write(S, 8, 0x4321); },
         {true},
         1,
         0,
         "01 01000100 1000010011000010 0 S"},
        {"erase address 5",
         [] { return ADCQ_EE_Erease(S, 0, 5); },
         {true},
         1,
         0,
         "01 11101000 0 S"},
        {"write enable", [] { return ADCQ_EE_WriteEnable(S); }, {}, 0, -1, "01 00110000"},
        {"write disable", [] { return ADCQ_EE_WriteDisable(S, 0); }, {}, 0, -1, "01 00000000"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        module->after = false;
        module->script = std::deque<bool>(2550, false);
        ASSERT_EQ(ADCQ_EE_Write(S, 7, 0x1234), 0);

        // Still busy: one full wait, then CS down, and no command.
        module->script = std::deque<bool>(2550, false);
        clear_log();
        EXPECT_EQ(c.call(), c.failure);
        const Lines l = lines();
        EXPECT_EQ(l.clocked, kWaitClock + std::string(2550, 'S'));
        EXPECT_EQ(l.writes, 5);
        EXPECT_EQ(last_write() & kCs, 0u);

        // Ready on the third sample of the next wait: the command follows.
        module->script = {false, false, true};
        module->script.insert(module->script.end(), c.samples.begin(), c.samples.end());
        clear_log();
        EXPECT_EQ(c.call(), c.result);
        EXPECT_EQ(lines().clocked, kWaitClock + "SSS" + bits(c.clocked));
        EXPECT_EQ(last_write() & kCs, 0u);

        // And the one after it goes out without a wait.
        module->script = c.samples;
        clear_log();
        EXPECT_EQ(c.call(), c.result);
        EXPECT_EQ(lines().clocked, bits(c.clocked));
    }
    // The wait is the timed-out slot's own: another slot's command goes out
    // at once (31 writes of the command start, CS down, no sample).
    module->script = std::deque<bool>(2550, false);
    ASSERT_EQ(ADCQ_EE_Erease(S, 0, 1), 0);
    place_module<ScriptedDo>(3);
    clear_log();
    ADCQ_EE_WriteEnable(3);
    const Log log = requests();
    EXPECT_EQ(log.size(), 32u);
    EXPECT_TRUE(std::all_of(log.begin(), log.end(),
                            [](const SlotSent &r) { return r.slot == 3 && r.nr == 3; }));
}

TEST_F(AdcqEeprom, ReadSamples) {
    const struct {
        const char *name;
        std::deque<bool> script; // the leading 0, then the 16 data samples
        int word;
    } cases[] = {
        {"bit 0 first", {false, true}, 1},
        {"bit 15 last",
         {false, false, false, false, false, false, false, false, false, false, false, false, false,
          false, false, false, true},
         0x8000},
        {"no leading 0", {true, false}, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        module->script = c.script;
        module->after = false;
        clear_log();
        EXPECT_EQ(ADCQ_EE_Read(S, 3), c.word);
        // Address 3: command byte 13. The data clocks keep DI at its last bit.
        std::string clocked = "01 10110000 S";
        if (!c.script.front()) {
            for (int k = 0; k < 16; ++k)
                clocked += " 0S";
        }
        EXPECT_EQ(lines().clocked, bits(clocked));
        EXPECT_EQ(last_write() & kCs, 0u);
    }
}

TEST_F(AdcqEeprom, RefusedSlots) {
    const struct {
        const char *name;
        std::function<int()> call;
        int result;
    } cases[] = {
        {"SetCS 9", [] { return SetCS(9, 0); }, -1},
        {"ClrDI -1", [] { return ClrDI(-1, 0); }, -1},
        {"GetDO 9", [] { return GetDO(9, 3); }, 0},
        {"SetClock 9", [] { return SetClock(9, 0), 0; }, 0},
        {"WrData8 9", [] { return ADCQ_WrData8(9), 0; }, 0},
        {"WrData16 -1", [] { return ADCQ_WrData16(-1, 5), 0; }, 0},
        {"OPcode 9", [] { return ADCQ_OPcode(9), 0; }, 0},
        {"Read2Byte 9", [] { return ADCQ_Read2Byte(9); }, 0},
        {"ReadEnd 9", [] { return ADCQ_ReadEnd(9); }, 0},
        {"Read 9", [] { return ADCQ_EE_Read(9, 0); }, 0},
        {"Write 9", [] { return ADCQ_EE_Write(9, 0, 1); }, 0},
        {"Erase 9", [] { return ADCQ_EE_Erease(9, 0, 0); }, 0},
        {"WriteEnable 9", [] { return ADCQ_EE_WriteEnable(9); }, -1},
        {"WriteDisable -1", [] { return ADCQ_EE_WriteDisable(-1, 0); }, -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        clear_log();
        EXPECT_EQ(c.call(), c.result);
        EXPECT_EQ(requests(), Log{});
    }
}

} // namespace
} // namespace ostrum::test
