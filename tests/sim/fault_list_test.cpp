// SPDX-License-Identifier: MIT
// The fault grammar of the device models: what each spelling parses to, the
// one-line refusals, and which request a list of faults takes.
#include "core/fault_list.h"

#include <gtest/gtest.h>

namespace ostrum::test {
namespace {

using sim::FaultGrammar;
using sim::FaultList;
using sim::kAnyField;
using sim::kEveryTime;
using sim::ParsedFault;

// A model with named units, numbered requests, registers and two actions,
// one of them the usual failure.
const FaultGrammar kGrammar{
    "--test-fault",
    {"unit", 0, 7, {{"sys", 9}}},
    {"nr", 0, 40},
    sim::FaultField{"reg", 0, 0xFFFF},
    {{"fail", 1, {}}, {"status", 2, {{0, 0xFFFF}, {0, 9}}, 1}},
    "fail",
};

// The same model without registers and with no usual action.
FaultGrammar no_register() {
    FaultGrammar g = kGrammar;
    g.reg.reset();
    g.default_action.clear();
    return g;
}

TEST(FaultGrammar, Spellings) {
    const struct {
        const char *text;
        sim::FaultScope scope;
        int code;
        std::vector<uint64_t> args;
        sim::FaultCount count;
    } cases[] = {
        {"1,2", {1, 2, kAnyField}, 1, {}, {0, kEveryTime}},
        {"*,2,fail", {kAnyField, 2, kAnyField}, 1, {}, {0, kEveryTime}},
        {"sys,*", {9, kAnyField, kAnyField}, 1, {}, {0, kEveryTime}},
        {"1,2,0x81", {1, 2, 0x81}, 1, {}, {0, kEveryTime}},
        {"1,2,*,status:0x8016", {1, 2, kAnyField}, 2, {0x8016}, {0, kEveryTime}},
        {"1,2,5,status:3:9", {1, 2, 5}, 2, {3, 9}, {0, kEveryTime}},
        {"1,2,after=3", {1, 2, kAnyField}, 1, {}, {3, kEveryTime}},
        {"1,2,fail,times=2,after=1", {1, 2, kAnyField}, 1, {}, {1, 2}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        ParsedFault f;
        ASSERT_EQ(sim::parse_fault(kGrammar, c.text, f), "");
        EXPECT_EQ(f.scope.unit, c.scope.unit);
        EXPECT_EQ(f.scope.request, c.scope.request);
        EXPECT_EQ(f.scope.reg, c.scope.reg);
        EXPECT_EQ(f.action.code, c.code);
        EXPECT_EQ(f.action.args, c.args);
        EXPECT_EQ(f.count.after, c.count.after);
        EXPECT_EQ(f.count.times, c.count.times);
    }
}

TEST(FaultGrammar, Refusals) {
    const struct {
        const char *text;
        bool with_register;
        const char *error;
    } cases[] = {
        {"1", true, "--test-fault needs UNIT,NR[,REG][,ACTION][,after=N][,times=N]: '1'"},
        {"8,2", true, "--test-fault: bad unit '8'"},
        {"1,41", true, "--test-fault: bad nr '41'"},
        {"1,2,0x10000,fail", true, "--test-fault: bad reg '0x10000'"},
        {"1,2,explode", true, "--test-fault: bad reg 'explode'"},
        {"1,2,0x10000", true, "--test-fault: bad reg '0x10000'"},
        {"1,2,3,explode", true, "--test-fault: unknown action 'explode' (fail, status)"},
        {"1,2,status", true, "--test-fault: bad arguments in 'status'"},
        {"1,2,status:1:2:3", true, "--test-fault: bad arguments in 'status:1:2:3'"},
        {"1,2,status:1:10", true, "--test-fault: bad value '10' in 'status:1:10'"},
        {"1,2,fail,times=0", true, "--test-fault: bad count 'times=0'"},
        {"1,2,fail,after=1,after=2", true, "--test-fault: bad count 'after=2'"},
        {"1,2,after=1,fail", true,
         "--test-fault needs UNIT,NR[,REG][,ACTION][,after=N][,times=N]: '1,2,after=1,fail'"},
        {"1,2,5,fail,x", true,
         "--test-fault needs UNIT,NR[,REG][,ACTION][,after=N][,times=N]: '1,2,5,fail,x'"},
        // Without registers, a number where the action goes is no action.
        {"1,2,5", false, "--test-fault: unknown action '5' (fail, status)"},
        {"1,2", false, "--test-fault needs UNIT,NR,ACTION[,after=N][,times=N]: '1,2'"},
        {"1,2,fail,3", false,
         "--test-fault needs UNIT,NR,ACTION[,after=N][,times=N]: '1,2,fail,3'"},
    };
    const FaultGrammar plain = no_register();
    for (const auto &c : cases) {
        ParsedFault f;
        EXPECT_EQ(sim::parse_fault(c.with_register ? kGrammar : plain, c.text, f), c.error);
    }
}

TEST(FaultList, TakesRequestsInOrderOfTheFaults) {
    FaultList<int> faults;
    faults.add({1, 2, kAnyField}, 10, {1, 2}); // second and third request 2 on unit 1
    faults.add({kAnyField, 2, 7}, 20, {0, 1}); // once, register 7 of any unit
    faults.add({kAnyField, kAnyField, kAnyField}, 30, {2, kEveryTime});
    const struct {
        int64_t unit, nr, reg;
        int want; // 0: answered normally
    } requests[] = {
        {1, 2, 7, 20}, // the first fault counts it and lets it on to the second
        {1, 2, 7, 10}, {1, 2, 0, 10}, {1, 2, 7, 0}, // the first two are spent; the third counts it
        {3, 4, 0, 0},                               // and this one
        {3, 4, 0, 30}, {1, 2, 7, 30},
    };
    for (const auto &r : requests) {
        const int *action = faults.take(r.unit, r.nr, r.reg);
        EXPECT_EQ(action ? *action : 0, r.want) << r.unit << "," << r.nr << "," << r.reg;
    }
}

} // namespace
} // namespace ostrum::test
