// SPDX-License-Identifier: MIT
// ostrum-sim options of the ENCX encoder counter (--slot N=encx): how its
// counters move and what its index inputs read.
#include "launcher/launcher.h"
#include "slot/encx_module.h"

#include <memory>
#include <optional>

namespace ostrum::sim {

namespace {

// Counts per second of X, Y and Z when no scenario moves an ENCX: enough to
// see them move in a read loop.
constexpr std::array<long, EncxModule::kCounters> kDefaultRates{1000, -500, 100};
constexpr unsigned long kMaxRate = 10000000;

struct EncxScenario {
    std::optional<std::array<long, EncxModule::kCounters>> rates;
    std::array<std::optional<std::vector<uint16_t>>, EncxModule::kCounters> values;
    std::optional<uint8_t> index;
};

using EncxFamily = ModelFamily<EncxModule, EncxScenario>;

// A decimal or hexadecimal number with an optional minus sign.
bool parse_signed(const std::string &text, unsigned long max, long &out) {
    const bool negative = !text.empty() && text[0] == '-';
    unsigned long n = 0;
    if (!parse_number(negative ? text.substr(1) : text, 0, max, n))
        return false;
    out = negative ? -static_cast<long>(n) : static_cast<long>(n);
    return true;
}

// SLOT,R[,R[,R]]: counts per second of X, Y, Z (those left out stand still).
std::string encx_rates(EncxFamily &family, const std::string &value) {
    const auto f = split_fields(value, ',');
    int slot = 0;
    std::array<long, EncxModule::kCounters> rates{};
    bool ok = f.size() >= 2 && f.size() <= 4 && parse_slot(f[0], slot);
    for (size_t i = 1; ok && i < f.size(); ++i)
        ok = parse_signed(f[i], kMaxRate, rates[i - 1]);
    if (!ok)
        return "--encx-rate needs SLOT,X[,Y[,Z]] with SLOT 1 to 8 and counts per second: '" +
               value + "'";
    family.setup(slot).rates = rates;
    return "";
}

// SLOT,COUNTER,V[,V...]
std::string encx_values(EncxFamily &family, const std::string &value) {
    const auto f = split_fields(value, ',');
    int slot = 0;
    const std::string axes = "xyz";
    const size_t counter = f.size() >= 2 && f[1].size() == 1 ? axes.find(f[1]) : std::string::npos;
    std::vector<uint16_t> values;
    bool ok = f.size() >= 3 && parse_slot(f[0], slot) && counter != std::string::npos;
    for (size_t i = 2; ok && i < f.size(); ++i) {
        unsigned long v = 0;
        ok = parse_number(f[i], 0, 0xFFFF, v);
        values.push_back(static_cast<uint16_t>(v));
    }
    if (!ok)
        return "--encx-values needs SLOT,x|y|z,V[,V...] with values 0 to 65535: '" + value + "'";
    family.setup(slot).values[counter] = values;
    return "";
}

std::string encx_index(EncxFamily &family, const std::string &value) {
    const auto f = split_fields(value, ',');
    int slot = 0;
    unsigned long bits = 0;
    if (f.size() != 2 || !parse_slot(f[0], slot) || !parse_number(f[1], 0, 0xFF, bits))
        return "--encx-index needs SLOT,BITS with BITS 0 to 255: '" + value + "'";
    family.setup(slot).index = static_cast<uint8_t>(bits);
    return "";
}

// An ENCX that no option names counts at the default rates.
void set_up(EncxModule &m, int, const EncxScenario &s) {
    for (int c = 0; c < EncxModule::kCounters; ++c)
        m.set_rate(c, static_cast<double>((s.rates ? *s.rates : kDefaultRates)[c]));
    for (int c = 0; c < EncxModule::kCounters; ++c) {
        if (s.values[c])
            m.set_values(c, *s.values[c]);
    }
    if (s.index)
        m.set_index(*s.index);
}

} // namespace

void add_encx_options(Launcher &l) {
    Clock &clock = l.controller.clock;
    auto &family = l.slots.add_family<EncxModule, EncxScenario>(
        // The ENCX takes no faults.
        {set_up, [](int slot) { return no_model_line("encx", slot); }, "", "", {}});
    l.slots.add_model(
        {"encx", std::nullopt, [&clock](int, uint32_t) -> std::unique_ptr<SlotModule> {
             return std::make_unique<EncxModule>(clock);
         }});
    l.options.push_back(
        {"--encx-rate", "SLOT,X[,Y[,Z]]",
         "the ENCX in SLOT counts X, Y and Z at these rates (counts per second, negative\n"
         "counts down, wrapping at 16 bits) on the virtual clock; without it an ENCX\n"
         "counts 1000, -500 and 100 per second",
         [&family](const std::string &v) { return encx_rates(family, v); }});
    l.options.push_back(
        {"--encx-values", "SLOT,x|y|z,V[,V...]",
         "the counter reads these values one after another, one per 16-bit read, and\n"
         "then stays at the last (it does not count at a rate)",
         [&family](const std::string &v) { return encx_values(family, v); }});
    l.options.push_back({"--encx-index", "SLOT,BITS",
                         "what register 4 (the index inputs in bits 0-2) of the ENCX reads",
                         [&family](const std::string &v) { return encx_index(family, v); }});
}

} // namespace ostrum::sim
