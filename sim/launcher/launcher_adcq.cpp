// SPDX-License-Identifier: MIT
// ostrum-sim options of the ADCQ analog input modules: their inputs, their
// conversion time, and their EEPROM's programming time and image file.
#include "launcher/launcher.h"
#include "slot/adcq_module.h"

#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <utility>

namespace ostrum::sim {

namespace {

struct AdcqScenario {
    std::map<int, double> volts;
    std::optional<int> polls, busy;
    std::string image;
};

// One action: the operation never ends.
const FaultGrammar kAdcqFaults{
    "--adcq-fault",
    {"slot", 1, 8},
    {"op",
     0,
     2,
     {{"convert", AdcqModule::kConversion},
      {"read", AdcqModule::kEepromRead},
      {"program", AdcqModule::kEepromProgram}}},
    std::nullopt,
    {{"never", 0, {}}},
    "never",
};

using AdcqFamily = ModelFamily<AdcqModule, AdcqScenario>;

constexpr unsigned long kMaxPolls = 1000000;

// The widest input range of the module: the full scale of gain code 0.
constexpr double kMaxVolts = 10.0;

// A plain decimal: an optional minus sign, digits, an optional fraction.
bool parse_volts(const std::string &text, double &out) {
    const size_t start = !text.empty() && text[0] == '-' ? 1 : 0;
    const size_t point = text.find('.', start);
    const std::string whole = text.substr(start, point - start),
                      fraction = point == std::string::npos ? "" : text.substr(point + 1);
    const auto digits = [](const std::string &s) {
        return s.find_first_not_of("0123456789") == std::string::npos;
    };
    if ((whole.empty() && fraction.empty()) || !digits(whole) || !digits(fraction) ||
        (point != std::string::npos && fraction.empty()))
        return false;
    out = std::strtod(text.c_str(), nullptr);
    return true;
}

bool parse_count(const std::string &text, unsigned long lo, int &out) {
    unsigned long n = 0;
    if (!parse_number(text, lo, kMaxPolls, n))
        return false;
    out = static_cast<int>(n);
    return true;
}

std::string add_adcq(AdcqFamily &family, const std::string &value) {
    const auto fields = split_fields(value, ',');
    int slot = 0;
    if (fields.size() < 2 || !parse_slot(fields[0], slot))
        return "--adcq needs SLOT,FIELD[,FIELD...] with SLOT 1 to 8: '" + value + "'";
    AdcqScenario &s = family.setup(slot);
    for (size_t k = 1; k < fields.size(); ++k) {
        const std::string &f = fields[k];
        const auto eq = f.find('=');
        const std::string key = f.substr(0, eq),
                          arg = eq == std::string::npos ? "" : f.substr(eq + 1);
        unsigned long channel = 0;
        double volts = 0;
        int count = 0;
        if (eq == std::string::npos) {
            return "--adcq: a field needs KEY=VALUE: '" + f + "'";
        } else if (key.rfind("in", 0) == 0 && parse_number(key.substr(2), 0, 15, channel)) {
            if (!parse_volts(arg, volts))
                return "--adcq: bad volts '" + arg + "' for " + key;
            if (std::fabs(volts) > kMaxVolts)
                return "--adcq: volts for " + key + " must be -10 to 10: '" + arg + "'";
            s.volts[static_cast<int>(channel)] = volts;
        } else if (key == "polls") {
            if (!parse_count(arg, 1, count))
                return "--adcq: polls must be 1 to 1000000: '" + arg + "'";
            s.polls = count;
        } else if (key == "busy") {
            if (!parse_count(arg, 0, count))
                return "--adcq: busy must be 0 to 1000000: '" + arg + "'";
            s.busy = count;
        } else if (key == "image") {
            if (arg.empty())
                return "--adcq: image needs a file name";
            s.image = arg;
        } else {
            return "--adcq: unknown field '" + f + "' (in0 to in15, polls, busy, image)";
        }
    }
    return "";
}

// The file of each slot's image, by device and inode: two spellings of one
// file are one image.
using ImageFiles = std::map<std::pair<dev_t, ino_t>, int>;

void set_up(AdcqModule &module, int slot, const AdcqScenario &s, ImageFiles &images) {
    for (const auto &[channel, volts] : s.volts)
        module.volts[static_cast<size_t>(channel)] = volts;
    if (s.polls)
        module.polls = *s.polls;
    if (s.busy)
        module.eeprom.set_busy_samples(*s.busy);
    if (s.image.empty())
        return;
    struct stat st {};
    if (stat(s.image.c_str(), &st) == 0) {
        if (auto it = images.find({st.st_dev, st.st_ino}); it != images.end())
            throw OptionConflict("--adcq: slots " + std::to_string(it->second) + " and " +
                                 std::to_string(slot) + " name one EEPROM image: " + s.image);
    }
    try {
        module.eeprom.use_image(s.image);
    } catch (const std::runtime_error &e) {
        throw OptionConflict(std::string("--adcq: ") + e.what());
    }
    if (stat(s.image.c_str(), &st) == 0)
        images[{st.st_dev, st.st_ino}] = slot;
}

} // namespace

void add_adcq_options(Launcher &l) {
    auto images = std::make_shared<ImageFiles>();
    auto &family = l.slots.add_family<AdcqModule, AdcqScenario>(
        {[images](AdcqModule &m, int slot, const AdcqScenario &s) { set_up(m, slot, s, *images); },
         [](int slot) {
             return "--adcq: slot " + std::to_string(slot) + " has no ADCQ module (--slot " +
                    std::to_string(slot) + "=adcq)";
         },
         "--adcq-fault", "ADCQ module",
         [](AdcqModule &m, const ParsedFault &f) { m.add_fault(f.scope, f.count); }});
    l.options.push_back(
        {"--adcq", "SLOT,FIELD[,FIELD...]",
         "set up the ADCQ module placed in SLOT with --slot SLOT=adcq; FIELDs:\n"
         "inCH=VOLTS  the input of channel CH (0-15): a decimal from -10 to 10, default\n"
         "    0; a conversion reads VOLTS x 8192 / full scale of the gain code written\n"
         "    (0: 10 V, 1: 5 V, 2: 2.5 V, 3: 1.25 V), rounded, within -8192..8191\n"
         "polls=N     the status poll that first sees a conversion done (default 1)\n"
         "busy=N      data-out samples that read busy after an EEPROM write or erase\n"
         "    starts (default 8)\n"
         "image=FILE  keep the EEPROM's 64 words in FILE (128 bytes, word N of the\n"
         "    chip's own address at byte 2N, low byte first); created erased (0xFFFF)\n"
         "    when missing. The library sends address and data bits in the reverse\n"
         "    order of the chip, so the file holds both reversed: word 0 = 0x1234 in the\n"
         "    file reads 0x2C48 at address 0, and address 1 is word 32 (bytes 64-65).\n"
         "    Every programmed word is written through at once. The file is locked\n"
         "    while ostrum-sim runs: one file serves one slot of one emulator",
         [&family](const std::string &v) { return add_adcq(family, v); }});
    l.options.push_back(
        {"--adcq-fault", "SLOT,OP[,never][,after=N][,times=N]",
         "make operations of the ADCQ in SLOT (1-8, * for any) never end: OP convert\n"
         "(the conversion is never done), read (the EEPROM does not answer a read:\n"
         "data out stays 1) or program (an EEPROM write or erase never signals ready;\n"
         "the word is programmed all the same), * for any. A programming cycle that\n"
         "never ends keeps the chip busy, taking no command, for the rest of the run;\n"
         "with times=N each of the N cycles stays busy only until chip select falls\n"
         "(the program's wait for it has timed out), and the chip works again after",
         [&family](const std::string &v) {
             ParsedFault parsed;
             if (auto e = parse_fault(kAdcqFaults, v, parsed); !e.empty())
                 return e;
             family.add_fault(parsed);
             return std::string();
         }});
    l.slots.add_model({"adcq", std::nullopt, [](int, uint32_t) -> std::unique_ptr<SlotModule> {
                           return std::make_unique<AdcqModule>();
                       }});
}

} // namespace ostrum::sim
