// SPDX-License-Identifier: MIT
// The fault grammar of the emulator's options: whatever text an option
// gives, parse_fault either refuses it with a message that starts with the
// option's name or yields a fault that a list can take requests with.
//
// Input: byte 0 picks the grammar (with registers and a named unit, without
// registers, or with a unit parser of its own) and the units and requests
// that are tried after a fault is parsed; the rest is the option's text.
#include "core/fault_list.h"

#include <cstdlib>
#include <string>

namespace {

using namespace ostrum::sim;

bool two_letter_unit(const std::string &text, int64_t &unit) {
    if (text.size() != 2 || text[0] != 'U' || text[1] < '0' || text[1] > '9')
        return false;
    unit = text[1] - '0';
    return true;
}

const FaultGrammar kGrammars[] = {
    {"--a-fault",
     {"slot", 0, 8, {{"sys", 9}}},
     {"nr", 0, 40},
     FaultField{"reg", 0, 0xFFFFFFFF},
     {{"fail", 1, {}}, {"status", 2, {{0, 0xFFFF}, {0, 0xFFFFFFFF}}, 1}},
     "fail"},
    {"--b-fault",
     {"card", 0, 7, {}, false},
     {"command", 0, 255, {{"$M", 300}, {"#", 301}}},
     std::nullopt,
     {{"stall", 1, {}}, {"delay", 2, {{0, 60000}}}, {"cut", 3, {{0, 255}}}},
     ""},
    {"--c-fault",
     {"port", two_letter_unit},
     {"fc", 0, 255},
     FaultField{"addr", 0, 0xFFFF},
     {{"exception", 1, {{1, 255}}}, {"silent", 2, {}}},
     ""},
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1)
        return 0;
    const FaultGrammar &g = kGrammars[data[0] % 3];
    const std::string text(reinterpret_cast<const char *>(data + 1), size - 1);
    ParsedFault f;
    const std::string error = parse_fault(g, text, f);
    if (!error.empty()) {
        if (error.rfind(g.option, 0) != 0)
            abort();
        return 0;
    }
    if (f.count.after < 0 || f.count.times == 0 || f.count.times < kEveryTime)
        abort();
    FaultList<int> list;
    list.add(f.scope, f.action.code, f.count);
    // A request the scope names is taken at most times=N times after the
    // first after=N of them; one it does not name is never taken.
    int64_t taken = 0;
    const int64_t unit = f.scope.unit == kAnyField ? data[0] >> 2 : f.scope.unit;
    const int64_t request = f.scope.request == kAnyField ? 7 : f.scope.request;
    for (int i = 0; i < 64; ++i) {
        if (const int *code = list.take(unit, request, f.scope.reg)) {
            if (*code != f.action.code || i < f.count.after)
                abort();
            ++taken;
        }
    }
    if (f.count.times != kEveryTime && taken > f.count.times)
        abort();
    if (f.scope.unit != kAnyField && list.take(f.scope.unit + 1, request, f.scope.reg))
        abort();
    return 0;
}
