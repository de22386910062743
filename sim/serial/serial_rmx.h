// SPDX-License-Identifier: MIT
// Model of an rmx serial I/O module on the far end of a port: it answers the
// ASCII module commands addressed to it, with or without checksums, and can
// be scripted to stay silent, answer late, send a wrong checksum or cut its
// answer short.
#pragma once

#include "serial/serial_ports.h"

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

struct RmxFaults {
    bool silent = false;               // no answer at all
    std::chrono::milliseconds delay{}; // the answer comes this much later
    bool bad_checksum = false;         // the answer's checksum digits are wrong
    int cut = -1;                      // only the first cut characters are sent
};

class RmxModule : public PortResponder {
  public:
    explicit RmxModule(RmxConfig config, RmxFaults faults = {});
    std::vector<PortOutput> receive(const std::string &bytes) override;

    // The answer to one command line (its CR removed), framed as sent before
    // any fault; empty when the module does not answer it.
    std::string answer(const std::string &command);
    // The command lines received, in order.
    std::vector<std::string> commands() const;
    // The two checksum digits of a text: its byte sum modulo 256 in hexadecimal.
    static std::string checksum_of(const std::string &text);

  private:
    std::string reply_to(const std::string &command);

    RmxConfig config_;
    RmxFaults faults_;
    mutable std::mutex mutex_;
    std::string line_;
    std::vector<std::string> commands_;
    uint8_t outputs_ = 0;
};

} // namespace ostrum::sim
