// SPDX-License-Identifier: MIT
// ostrum-sim options of the STPX pulse module (--slot N=stpx): its queue,
// its rate, its faults and its report at the end of the run.
#include "core/fault_list.h"
#include "launcher/launcher.h"
#include "slot/stpx_module.h"

#include <cstdio>
#include <memory>
#include <optional>

namespace ostrum::sim {

namespace {

// Registers the STPX model, its option family and its command-line options with the launcher.
// While the command line is read, the option callbacks only store depth, rate and faults in the
// family's plan. The slot plan later builds the modules through the factory given here, runs
// set_up on each and then arms the faults. A report callback, run after the program, looks the
// modules up again in the slot driver and prints only if its option was given.
constexpr unsigned long kMaxDepth = 65536;

// What the options set for one slot. An empty field means that no option gave it, so the module
// keeps its own default.
struct StpxScenario {
    std::optional<size_t> depth;
    std::optional<uint32_t> rate;
};

// The action code is the StpxFault value as an int; the arm callback in add_stpx_options casts it
// back, so both must use the same enum.
const FaultGrammar kStpxFaults{
    "--stpx-fault",
    {"slot", 1, 8},
    {"command", 0, 255},
    std::nullopt,
    {{"stall", static_cast<int>(StpxFault::Stall), {}}},
    "",
};

// SLOT,N for the queue depth or the rate.
std::string stpx_number(const std::string &option, unsigned long hi, const std::string &value,
                        int &slot, unsigned long &n) {
    const auto f = split_fields(value, ',');
    // The field count is tested first, so f[0] and f[1] exist when they are parsed. "3,256" gives
    // slot 3 and n 256; "3", "3,0" and "9,256" all end in the error text. slot and n count only
    // when the returned text is empty.
    if (f.size() != 2 || !parse_slot(f[0], slot) || !parse_number(f[1], 1, hi, n))
        return option + " needs SLOT,N with SLOT 1 to 8 and N 1 to " + std::to_string(hi) + ": '" +
               value + "'";
    return "";
}

// Each byte is written with a leading space, so bytes 0x10 and 0xFF give " 10 FF", ready to follow
// the colon of the bad frame line.
std::string hex_bytes(const StpxBadFrame &bad) {
    std::string out;
    // Room for exactly a space, two hex digits and the closing null.
    char b[4];
    for (uint8_t v : bad.bytes) {
        snprintf(b, sizeof b, " %02X", v);
        out += b;
    }
    return out;
}

void report(int slot, StpxModule &m) {
    fprintf(stderr,
            "ostrum-sim: STPX in slot %d: X %lld Y %lld, %llu commands, %llu bad frames, "
            "%llu lost bytes\n",
            slot, static_cast<long long>(m.position(0)), static_cast<long long>(m.position(1)),
            static_cast<unsigned long long>(m.commands_total()),
            static_cast<unsigned long long>(m.bad_frame_count()),
            static_cast<unsigned long long>(m.lost_bytes()));
}

// Runs for every placed STPX, also one that no option names; that one gets an empty scenario and
// is left as built.
void set_up(StpxModule &m, int, const StpxScenario &s) {
    if (s.depth)
        m.set_depth(*s.depth);
    if (s.rate)
        m.set_rate(*s.rate);
}

} // namespace

void add_stpx_options(Launcher &l) {
    Clock &clock = l.controller.clock;
    // The plan owns the family through a pointer, so this reference stays valid for the callbacks
    // below while further families register.
    auto &family = l.slots.add_family<StpxModule, StpxScenario>(
        {set_up, [](int slot) { return no_model_line("stpx", slot); }, "--stpx-fault",
         "STPX module",
         [](StpxModule &m, const ParsedFault &f) {
             m.add_fault(f.scope, static_cast<StpxFault>(f.action.code), f.count);
         }});
    // Shared by the option callback that sets it and the report callback that reads it, both of
    // which outlive this function.
    auto report_wanted = std::make_shared<bool>(false);
    // With no levels limit, "stpx:5" does not match this model and ends as an unknown module.
    l.slots.add_model(
        {"stpx", std::nullopt, [&clock](int slot, uint32_t) -> std::unique_ptr<SlotModule> {
             auto m = std::make_unique<StpxModule>(clock);
             // slot is captured by value, as the handler runs long after the factory has returned.
             m->on_bad_frame([slot](const StpxBadFrame &bad) {
                 fprintf(stderr, "ostrum-sim: STPX in slot %d: bad frame (%s):%s\n", slot,
                         bad.fault, hex_bytes(bad).c_str());
             });
             return m;
         }});
    l.options.push_back(
        {"--stpx-queue", "SLOT,DEPTH",
         "the STPX in SLOT queues DEPTH bytes (default 512, 18 frames of 28 bytes);\n"
         "status byte 1 bit 6 shows room, bytes written to a full queue are lost",
         [&family](const std::string &v) {
             int slot = 0;
             unsigned long n = 0;
             auto e = stpx_number("--stpx-queue", kMaxDepth, v, slot, n);
             // setup() creates the slot's entry, so it is called only for a valid value. The entry
             // also makes the plan refuse a slot that holds no STPX. Given twice for a slot, the
             // last depth wins.
             if (e.empty())
                 family.setup(slot).depth = n;
             return e;
         }});
    l.options.push_back(
        {"--stpx-rate", "SLOT,RATE",
         "the STPX runs RATE periods per second (default 100): a segment of command\n"
         "0x10 takes one period, speeds are pulses per period. Bad frames are\n"
         "counted, not executed, and reported on stderr",
         [&family](const std::string &v) {
             int slot = 0;
             unsigned long n = 0;
             auto e = stpx_number("--stpx-rate", StpxModule::kMaxRate, v, slot, n);
             if (e.empty())
                 family.setup(slot).rate = static_cast<uint32_t>(n);
             return e;
         }});
    l.options.push_back(
        {"--stpx-fault", "SLOT,COMMAND,stall[,after=N][,times=N]",
         "the STPX in SLOT (* for every one) stalls at a command with code COMMAND\n"
         "(0-255, * for any; counted over the frames whose copies agree): it executes\n"
         "neither it nor anything after it, ignores queue resets, and its queue never\n"
         "frees",
         [&family](const std::string &v) {
             ParsedFault parsed;
             auto e = parse_fault(kStpxFaults, v, parsed);
             // Faults add up, unlike depth and rate: each use of the option appends one more.
             if (e.empty())
                 family.add_fault(parsed);
             return e;
         }});
    l.options.push_back(
        {"--stpx-report", "",
         "when the program has ended, print one line on stderr for each STPX: where\n"
         "its axes stand, how many commands it executed, its bad frames and lost bytes",
         [report_wanted](const std::string &) {
             *report_wanted = true;
             return std::string();
         }});
    SlotDriver &driver = l.controller.slots;
    // The models do not exist yet when this is registered, so the callback keeps the driver and
    // looks them up when it runs.
    l.reports.push_back([report_wanted, &driver] {
        if (!*report_wanted)
            return;
        for (const auto &[slot, m] : named_models<StpxModule>(driver, kAnyField))
            report(slot, *m);
    });
}

} // namespace ostrum::sim
