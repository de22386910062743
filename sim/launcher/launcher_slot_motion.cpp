// SPDX-License-Identifier: MIT
// ostrum-sim options of the slot modules that count and make motion: the
// ENCX encoder counter and the STPX pulse module (--slot N=encx, N=stpx).
#include "core/fault_list.h"
#include "launcher/launcher.h"
#include "slot/encx_module.h"
#include "slot/stpx_module.h"

#include <cstdio>
#include <map>
#include <memory>
#include <optional>

namespace ostrum::sim {

namespace {

// Counts per second of X, Y and Z when no scenario moves an ENCX: enough to
// see them move in a read loop.
constexpr std::array<long, EncxModule::kCounters> kDefaultRates{1000, -500, 100};
// Bounds the size of a rate in both directions. It also fits a 32-bit long, so the casts and the
// negation in parse_signed cannot overflow.
constexpr unsigned long kMaxRate = 10000000;
// Upper limit in bytes for --stpx-queue.
constexpr unsigned long kMaxDepth = 65536;

// Settings for one ENCX. An empty optional means the option was not given, which differs from a
// given zero: unset rates fall back to kDefaultRates, while rates of 0 make the counters stand
// still.
struct EncxScenario {
    std::optional<std::array<long, EncxModule::kCounters>> rates;
    std::array<std::optional<std::vector<uint16_t>>, EncxModule::kCounters> values;
    std::optional<uint8_t> index;
};

// Settings for one STPX. Unset fields are not applied, so the module keeps its own defaults.
struct StpxScenario {
    std::optional<size_t> depth;
    std::optional<uint32_t> rate;
};

// Everything the options below collect, with the maps keyed by slot number. An entry in a map is a
// claim that the slot holds that kind of module, and the finisher throws if it does not. Entries
// must therefore be created only for options that parsed.
struct SlotMotionScenario {
    std::map<int, EncxScenario> encx;
    std::map<int, StpxScenario> stpx;
    std::vector<ParsedFault> stpx_faults;
    bool report = false;
};

// Slots start at 1 here, since modules do not sit in slot 0. The single action carries the
// StpxFault value, which the finisher casts back.
const FaultGrammar kStpxFaults{
    "--stpx-fault",
    {"slot", 1, 8},
    {"command", 0, 255},
    std::nullopt,
    {{"stall", static_cast<int>(StpxFault::Stall), {}}},
    "",
};

// A decimal or hexadecimal number with an optional minus sign.
bool parse_signed(const std::string &text, unsigned long max, long &out) {
    // The sign is taken off first and the size checked on its own: "-500" parses 500 and stores
    // -500. The limit applies to the size, so it must fit in a long. On failure out is left
    // unchanged.
    const bool negative = !text.empty() && text[0] == '-';
    unsigned long n = 0;
    if (!parse_number(negative ? text.substr(1) : text, 0, max, n))
        return false;
    out = negative ? -static_cast<long>(n) : static_cast<long>(n);
    return true;
}

// SLOT,R[,R[,R]]: counts per second of X, Y, Z (those left out stand still).
std::string encx_rates(SlotMotionScenario &s, const std::string &value) {
    const auto f = split_fields(value, ',');
    int slot = 0;
    // Zero-filled, so counters without a field stand still: "2,1000,-500" gives slot 2 the rates
    // 1000, -500 and 0.
    std::array<long, EncxModule::kCounters> rates{};
    // The upper limit of four fields keeps rates[i - 1] inside the array in the loop below, and
    // the loop ends at the first bad field.
    bool ok = f.size() >= 2 && f.size() <= 4 && parse_slot(f[0], slot);
    for (size_t i = 1; ok && i < f.size(); ++i)
        ok = parse_signed(f[i], kMaxRate, rates[i - 1]);
    if (!ok)
        return "--encx-rate needs SLOT,X[,Y[,Z]] with SLOT 1 to 8 and counts per second: '" +
               value + "'";
    // Replaces the whole set, so a second --encx-rate for a slot does not merge with the first.
    s.encx[slot].rates = rates;
    return "";
}

// SLOT,COUNTER,V[,V...]
std::string encx_values(SlotMotionScenario &s, const std::string &value) {
    const auto f = split_fields(value, ',');
    int slot = 0;
    const std::string axes = "xyz";
    // Turns x, y or z into 0, 1 or 2. The field must be exactly one character, because find()
    // would return 0 for an empty string and also for "xy". The count is tested first, as f[1] may
    // not exist.
    const size_t counter = f.size() >= 2 && f[1].size() == 1 ? axes.find(f[1]) : std::string::npos;
    std::vector<uint16_t> values;
    bool ok = f.size() >= 3 && parse_slot(f[0], slot) && counter != std::string::npos;
    for (size_t i = 2; ok && i < f.size(); ++i) {
        unsigned long v = 0;
        ok = parse_number(f[i], 0, 0xFFFF, v);
        // Also runs for a value that failed to parse, but then ok is false and the list is dropped
        // below.
        values.push_back(static_cast<uint16_t>(v));
    }
    if (!ok)
        return "--encx-values needs SLOT,x|y|z,V[,V...] with values 0 to 65535: '" + value + "'";
    // Reached only when ok holds, so counter is a valid index and not npos. A later list for the
    // same counter replaces this one.
    s.encx[slot].values[counter] = values;
    return "";
}

// Stores the byte register 4 will read. The limit of 0xFF makes the cast exact, and 0 is a valid
// setting distinct from not giving the option.
std::string encx_index(SlotMotionScenario &s, const std::string &value) {
    const auto f = split_fields(value, ',');
    int slot = 0;
    unsigned long bits = 0;
    if (f.size() != 2 || !parse_slot(f[0], slot) || !parse_number(f[1], 0, 0xFF, bits))
        return "--encx-index needs SLOT,BITS with BITS 0 to 255: '" + value + "'";
    s.encx[slot].index = static_cast<uint8_t>(bits);
    return "";
}

// SLOT,N for the queue depth or the rate.
std::string stpx_number(const std::string &option, unsigned long hi, const std::string &value,
                        int &slot, unsigned long &n) {
    // Shared by --stpx-queue and --stpx-rate, which pass their own name and upper limit. Zero is
    // refused for both. Callers may use slot and n only when the returned text is empty, because
    // slot can already be set when n fails.
    const auto f = split_fields(value, ',');
    if (f.size() != 2 || !parse_slot(f[0], slot) || !parse_number(f[1], 1, hi, n))
        return option + " needs SLOT,N with SLOT 1 to 8 and N 1 to " + std::to_string(hi) + ": '" +
               value + "'";
    return "";
}

std::string hex_bytes(const StpxBadFrame &bad) {
    std::string out;
    // Room for a space, two hex digits and the terminating zero; a uint8_t never needs more. The
    // bytes 0A and FF come out as " 0A FF", with the leading space separating them from the colon
    // in the message.
    char b[4];
    for (uint8_t v : bad.bytes) {
        snprintf(b, sizeof b, " %02X", v);
        out += b;
    }
    return out;
}

void report(int slot, StpxModule &m) {
    // The casts make each argument match its %lld or %llu whatever integer type the module
    // returns. Writing to stderr keeps the line out of the simulated program's normal output.
    fprintf(stderr,
            "ostrum-sim: STPX in slot %d: X %lld Y %lld, %llu commands, %llu bad frames, "
            "%llu lost bytes\n",
            slot, static_cast<long long>(m.position(0)), static_cast<long long>(m.position(1)),
            static_cast<unsigned long long>(m.commands_total()),
            static_cast<unsigned long long>(m.bad_frame_count()),
            static_cast<unsigned long long>(m.lost_bytes()));
}

// Looks up the module of type M in a slot and throws OptionConflict when there is none, so callers
// can use the reference without a null check. The name serves as option prefix and as module type:
// for "encx" and slot 3 the message speaks of --encx-* options and suggests --slot 3=encx.
template <class M> M &placed(SlotDriver &driver, int slot, const char *name) {
    M *m = driver.module<M>(slot);
    if (!m)
        throw OptionConflict("--" + std::string(name) + "-* options name slot " +
                             std::to_string(slot) + ", which holds no " + name + " (--slot " +
                             std::to_string(slot) + "=" + name + ")");
    return *m;
}

void apply(SlotDriver &driver, int slot, const EncxScenario &s) {
    auto &m = placed<EncxModule>(driver, slot, "encx");
    // Sets a rate on each counter, either the given ones or all the defaults; the two are not
    // mixed.
    for (int c = 0; c < EncxModule::kCounters; ++c)
        m.set_rate(c, static_cast<double>((s.rates ? *s.rates : kDefaultRates)[c]));
    // Comes after the rates, so a counter that has both a rate and a value list is given its list
    // last.
    for (int c = 0; c < EncxModule::kCounters; ++c) {
        if (s.values[c])
            m.set_values(c, *s.values[c]);
    }
    if (s.index)
        m.set_index(*s.index);
}

// Throws through placed() even if only one of the two options named this slot, since either
// creates the map entry.
void apply(SlotDriver &driver, int slot, const StpxScenario &s) {
    auto &m = placed<StpxModule>(driver, slot, "stpx");
    if (s.depth)
        m.set_depth(*s.depth);
    if (s.rate)
        m.set_rate(*s.rate);
}

} // namespace

// Registers the two module models, their options, the closing report and a finisher. Options fill
// the shared scenario only. The modules do not exist until the slot plan has been applied, so the
// finisher transfers the settings to them.
void add_slot_motion_options(Launcher &l) {
    auto scenario = std::make_shared<SlotMotionScenario>();
    Clock &clock = l.controller.clock;
    // The factory gets the controller's clock by reference, so the modules it builds run on that
    // one clock, which must outlive them.
    l.slot_models.push_back(
        {"encx", [&clock](int) { return std::make_unique<EncxModule>(clock); }});
    l.slot_models.push_back({"stpx", [&clock](int slot) {
                                 auto m = std::make_unique<StpxModule>(clock);
                                 // The slot number is captured by value because this callback is
                                 // used long after the factory call has returned. It is what tells
                                 // several STPX modules apart in the messages.
                                 m->on_bad_frame([slot](const StpxBadFrame &bad) {
                                     fprintf(stderr,
                                             "ostrum-sim: STPX in slot %d: bad frame (%s):%s\n",
                                             slot, bad.fault, hex_bytes(bad).c_str());
                                 });
                                 return m;
                             }});
    l.options.push_back(
        {"--encx-rate", "SLOT,X[,Y[,Z]]",
         "the ENCX in SLOT counts X, Y and Z at these rates (counts per second, negative\n"
         "counts down, wrapping at 16 bits) on the virtual clock; without it an ENCX\n"
         "counts 1000, -500 and 100 per second",
         [scenario](const std::string &v) { return encx_rates(*scenario, v); }});
    l.options.push_back(
        {"--encx-values", "SLOT,x|y|z,V[,V...]",
         "the counter reads these values one after another, one per 16-bit read, and\n"
         "then stays at the last (it does not count at a rate)",
         [scenario](const std::string &v) { return encx_values(*scenario, v); }});
    l.options.push_back({"--encx-index", "SLOT,BITS",
                         "what register 4 (the index inputs in bits 0-2) of the ENCX reads",
                         [scenario](const std::string &v) { return encx_index(*scenario, v); }});
    l.options.push_back(
        {"--stpx-queue", "SLOT,DEPTH",
         "the STPX in SLOT queues DEPTH bytes (default 512, 18 frames of 28 bytes);\n"
         "status byte 1 bit 6 shows room, bytes written to a full queue are lost",
         [scenario](const std::string &v) {
             int slot = 0;
             unsigned long n = 0;
             auto e = stpx_number("--stpx-queue", kMaxDepth, v, slot, n);
             // Done only on success. Indexing the map creates an entry, and one left by a failed
             // parse would make the finisher look for an STPX in a slot nobody named.
             if (e.empty())
                 scenario->stpx[slot].depth = n;
             return e;
         }});
    l.options.push_back(
        {"--stpx-rate", "SLOT,RATE",
         "the STPX runs RATE periods per second (default 100): a segment of command\n"
         "0x10 takes one period, speeds are pulses per period. Bad frames are\n"
         "counted, not executed, and reported on stderr",
         [scenario](const std::string &v) {
             int slot = 0;
             unsigned long n = 0;
             // The limit comes from the module class, not from the kMaxRate of this file, which
             // applies to the ENCX.
             auto e = stpx_number("--stpx-rate", StpxModule::kMaxRate, v, slot, n);
             if (e.empty())
                 scenario->stpx[slot].rate = static_cast<uint32_t>(n);
             return e;
         }});
    l.options.push_back(
        {"--stpx-fault", "SLOT,COMMAND,stall[,after=N][,times=N]",
         "the STPX in SLOT (* for every one) stalls at a command with code COMMAND\n"
         "(0-255, * for any; counted over the frames whose copies agree): it executes\n"
         "neither it nor anything after it, ignores queue resets, and its queue never\n"
         "frees",
         [scenario](const std::string &v) {
             ParsedFault parsed;
             // Only recorded here: a fault for * can be spread over the STPX modules only once it
             // is known which slots hold one.
             auto e = parse_fault(kStpxFaults, v, parsed);
             if (e.empty())
                 scenario->stpx_faults.push_back(parsed);
             return e;
         }});
    l.options.push_back(
        {"--stpx-report", "",
         "when the program has ended, print one line on stderr for each STPX: where\n"
         "its axes stand, how many commands it executed, its bad frames and lost bytes",
         [scenario](const std::string &) {
             scenario->report = true;
             return std::string();
         }});
    SlotDriver &driver = l.controller.slots;
    // The flag is part of the loop condition, so without --stpx-report nothing is looked up or
    // printed. Slots holding something else give a null pointer and are skipped.
    l.reports.push_back([scenario, &driver] {
        for (int slot = 1; scenario->report && slot < kSlotCount; ++slot) {
            if (auto *m = driver.module<StpxModule>(slot))
                report(slot, *m);
        }
    });
    l.finishers.push_back([scenario, &driver] {
        // Every ENCX gets the default scenario where none is given.
        for (int slot = 1; slot < kSlotCount; ++slot) {
            // Indexing alone creates an empty entry, whose unset rates later select kDefaultRates,
            // and leaves an existing entry untouched. This has to happen before the loop that
            // applies the entries.
            if (driver.module<EncxModule>(slot))
                scenario->encx[slot];
        }
        // An entry made by an option for a slot without an ENCX ends in a throw from placed().
        for (const auto &[slot, s] : scenario->encx)
            apply(driver, slot, s);
        for (const auto &[slot, s] : scenario->stpx)
            apply(driver, slot, s);
        for (const auto &f : scenario->stpx_faults) {
            for (int slot = 1; slot < kSlotCount; ++slot) {
                // A fault naming a slot goes to placed() even if no STPX is there, which raises
                // the conflict error. For * only slots that hold an STPX pass the test, so other
                // modules cause no error. With STPX modules in slots 2 and 5, * adds the fault to
                // both.
                if (f.scope.unit == slot ||
                    (f.scope.unit == kAnyField && driver.module<StpxModule>(slot)))
                    placed<StpxModule>(driver, slot, "stpx")
                        .add_fault(f.scope, static_cast<StpxFault>(f.action.code), f.count);
            }
        }
    });
}

} // namespace ostrum::sim
