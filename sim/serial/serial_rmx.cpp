// SPDX-License-Identifier: MIT
#include "serial/serial_rmx.h"

#include <cstdio>

namespace ostrum::sim {

namespace {

// Turns the bytes a program writes into timed answers. receive gathers characters up to a carriage
// return, logs the line and hands it to answer, which checks and strips checksum digits if
// configured, asks reply_to for the text and frames it. Only a line that gets an answer reaches
// the fault list, where a fault may withhold, delay or alter it. receive holds the mutex through
// this whole chain, since a partial line and the output state carry over from one call to the
// next.
std::string hex2(unsigned value) {
    char text[3];
    snprintf(text, sizeof text, "%02X", value & 0xFF);
    return text;
}

bool is_hex_pair(const std::string &text) {
    return text.size() == 2 &&
           text.find_first_not_of("0123456789ABCDEFabcdef") == std::string::npos;
}

} // namespace

RmxModule::RmxModule(RmxConfig config) : config_(std::move(config)) {}

void RmxModule::add_fault(const RmxFault &fault, const FaultScope &scope, const FaultCount &count) {
    std::lock_guard lock(mutex_);
    faults_.add({kAnyField, scope.request, scope.reg}, fault, count);
}

std::string RmxModule::checksum_of(const std::string &text) {
    // "$01M" adds up to 0x24 + 0x30 + 0x31 + 0x4D = 0xD2, so its digits are "D2".
    unsigned sum = 0;
    for (unsigned char c : text)
        sum += c;
    return hex2(sum);
}

// The commands of the module: "$AAM" name, "$AAF" firmware, "$AA2"
// configuration, "$AA6" digital output state, "#AA00DD" set the outputs.
std::string RmxModule::reply_to(const std::string &command, int &request) {
    request = rmxcmd::kOther;
    // The length test comes first because compare throws when its start lies past the end, as on
    // an empty line.
    if (command.size() < 3 || command.compare(1, 2, config_.address) != 0)
        return ""; // for another module
    const std::string body = command.substr(3);
    const std::string aa = config_.address;
    if (command[0] == '$') {
        if (body == "M") {
            request = rmxcmd::kName;
            return "!" + aa + config_.name;
        }
        if (body == "F") {
            request = rmxcmd::kFirmware;
            return "!" + aa + config_.firmware;
        }
        if (body == "2") {
            request = rmxcmd::kConfig;
            return "!" + aa + "40" + "06" + (config_.checksum ? "40" : "00");
        }
        if (body == "6") {
            request = rmxcmd::kOutputs;
            // This answer carries no address: with outputs_ at 0x05 it reads "!050000".
            return "!" + hex2(outputs_) + "0000";
        }
    } else if (command[0] == '#' && body.size() == 4 && body.compare(0, 2, "00") == 0 &&
               is_hex_pair(body.substr(2))) {
        request = rmxcmd::kSetOutputs;
        // stoul cannot throw here, as is_hex_pair has accepted both characters; "#0100A5" stores
        // 0xA5.
        outputs_ = static_cast<uint8_t>(std::stoul(body.substr(2), nullptr, 16));
        return ">";
    }
    return "?" + aa;
}

std::string RmxModule::answer(const std::string &line) {
    int request = rmxcmd::kOther;
    return answer(line, request);
}

std::string RmxModule::answer(const std::string &line, int &request) {
    request = rmxcmd::kOther;
    std::string command = line;
    if (config_.checksum) {
        // A command whose checksum is wrong is not for this module.
        if (command.size() < 2)
            return "";
        // The digits must be upper case, as hex2 writes them: "$01MD2" passes and leaves "$01M",
        // while "$01Md2" gets no answer.
        const std::string digits = command.substr(command.size() - 2);
        command.erase(command.size() - 2);
        if (digits != checksum_of(command))
            return "";
    }
    const std::string reply = reply_to(command, request);
    if (reply.empty())
        return "";
    if (!config_.checksum)
        return reply + "\r";
    return reply + checksum_of(reply) + "\r";
}

std::vector<PortOutput> RmxModule::receive(const std::string &bytes) {
    std::lock_guard lock(mutex_);
    std::vector<PortOutput> out;
    for (char c : bytes) {
        if (c != '\r') {
            // A module's line buffer is short: a line that never ends is
            // dropped rather than kept without end.
            if (line_.size() >= kLineMax)
                line_.clear();
            line_ += c;
            continue;
        }
        commands_.push(line_);
        int request = rmxcmd::kOther;
        std::string framed = answer(line_, request);
        // Cleared before any continue, so the next command starts empty even when this one gets no
        // answer.
        line_.clear();
        if (framed.empty())
            continue;
        const RmxFault *fault = faults_.take(kAnyField, request);
        if (!fault) {
            out.push_back({std::chrono::milliseconds(0), framed});
            continue;
        }
        switch (fault->kind) {
        case RmxFault::Kind::Silent:
            continue;
        case RmxFault::Kind::Delay:
            out.push_back({std::chrono::milliseconds(fault->value), framed});
            continue;
        case RmxFault::Kind::BadChecksum: {
            // Two digits that cannot be the right ones: one more than the sum.
            const std::string body =
                framed.substr(0, framed.size() - 1 - (config_.checksum ? 2 : 0));
            unsigned sum = 0;
            for (unsigned char b : body)
                sum += b;
            // "!014050" sums to 0x14B, so "4C" goes out in place of "4B"; with checksums off the
            // two digits are simply added.
            framed = body + hex2(sum + 1) + "\r";
            break;
        }
        case RmxFault::Kind::Cut:
            // The length counts the carriage return, so any real cut loses it, and a value at or
            // past the end sends the answer whole.
            if (fault->value < framed.size())
                framed.resize(fault->value);
            break;
        }
        out.push_back({std::chrono::milliseconds(0), framed});
    }
    return out;
}

std::vector<std::string> RmxModule::commands() const {
    std::lock_guard lock(mutex_);
    return commands_.entries();
}

} // namespace ostrum::sim
