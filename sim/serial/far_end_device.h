// SPDX-License-Identifier: MIT
// A device on the far end of a serial line (an rmx module, a Modbus slave).
// The port server hands it what the program writes on the port and sends
// back what it answers: one thread, the port server's, serves every port
// and every far-end device, started and stopped with SerialPorts. A device
// therefore keeps no thread of its own, and receive() must not block.
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace ostrum::sim {

// Bytes a device sends back, delay after the bytes that it answers came in.
struct PortOutput {
    std::chrono::milliseconds delay{0};
    std::string bytes;
};

class FarEndDevice {
  public:
    virtual ~FarEndDevice() = default;
    // The bytes the program wrote on the port (however the line splits them);
    // runs on the port server's thread.
    virtual std::vector<PortOutput> receive(const std::string &bytes) = 0;
};

} // namespace ostrum::sim
