// SPDX-License-Identifier: MIT
// Model of an rmx serial I/O module on the far end of a port: it answers the
// ASCII module commands addressed to it, with or without checksums, and can
// be scripted to stay silent, answer late, send a wrong checksum or cut its
// answer short.
#pragma once

#include "core/bounded_log.h"
#include "core/fault_list.h"
#include "serial/far_end_device.h"

#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace ostrum::sim {

struct RmxConfig {
    std::string address = "01"; // two hexadecimal digits
    bool checksum = false;      // commands and answers carry two checksum digits
    std::string name = "4050";  // answered to "$AAM"
    std::string firmware = "A1.06";
};

// The commands of the module, as a fault list's REQUEST names them; any
// other command (answered "?AA") is kOther.
namespace rmxcmd {
constexpr int kOther = 0;
constexpr int kName = 1;       // "$AAM"
constexpr int kFirmware = 2;   // "$AAF"
constexpr int kConfig = 3;     // "$AA2"
constexpr int kOutputs = 4;    // "$AA6"
constexpr int kSetOutputs = 5; // "#AA00DD"
} // namespace rmxcmd

// What a scripted fault does to an answer.
struct RmxFault {
    enum class Kind {
        Silent,      // no answer at all
        Delay,       // the answer comes `value` milliseconds later
        BadChecksum, // the answer's checksum digits are wrong
        Cut,         // only the first `value` characters are sent
    };
    Kind kind = Kind::Silent;
    uint32_t value = 0;
};

class RmxModule : public FarEndDevice {
  public:
    explicit RmxModule(RmxConfig config);
    // A fault for the commands in scope (its unit is not looked at: the
    // faults of a module are its own).
    void add_fault(const RmxFault &fault, const FaultScope &scope = {},
                   const FaultCount &count = {});
    std::vector<PortOutput> receive(const std::string &bytes) override;

    // The answer to one command line (its CR removed), framed as sent before
    // any fault; empty when the module does not answer it.
    std::string answer(const std::string &command);
    // The command lines received, in order.
    // The most recent commands received (4096 at the most), oldest first.
    std::vector<std::string> commands() const;
    // Longest line kept while its carriage return has not come.
    static constexpr size_t kLineMax = 1024;
    // The two checksum digits of a text: its byte sum modulo 256 in hexadecimal.
    static std::string checksum_of(const std::string &text);

  private:
    // As answer(), and which command it was (rmxcmd).
    std::string answer(const std::string &line, int &request);
    std::string reply_to(const std::string &command, int &request);

    RmxConfig config_;
    FaultList<RmxFault> faults_;
    mutable std::mutex mutex_;
    std::string line_;
    BoundedLog<std::string, 4096> commands_;
    uint8_t outputs_ = 0;
};

} // namespace ostrum::sim
