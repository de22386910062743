// SPDX-License-Identifier: MIT
// The installed header's list of return codes says what the library does: its
// failed-call codes and driver status codes are those the library returns,
// and every code the library names is listed.
#include "axon_internal.h"

#include <ostrum/axon_dll.h>

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace ostrum::test {
namespace {

std::string read_file(const std::string &path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The text of the header's return code section from one marker to the next.
std::string section(const std::string &from, const std::string &to) {
    const std::string header = read_file(OSTRUM_SOURCE_DIR "/include/ostrum/axon_dll.h");
    const size_t start = header.find("---- Return codes");
    const size_t begin = header.find(from, start);
    const size_t end = header.find(to, begin);
    if (start == std::string::npos || begin == std::string::npos || end == std::string::npos) {
        ADD_FAILURE() << "no section from '" << from << "' to '" << to << "'";
        return "";
    }
    return header.substr(begin, end - begin);
}

// The words of a text, with the comment's stars and a trailing comma or
// colon dropped.
std::vector<std::string> words(const std::string &text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string w; in >> w;) {
        while (!w.empty() && (w.back() == ',' || w.back() == ':'))
            w.pop_back();
        if (!w.empty() && w != "*")
            out.push_back(w);
    }
    return out;
}

bool is_number(const std::string &w, size_t digits_min, size_t digits_max) {
    const size_t from = !w.empty() && w[0] == '-' ? 1 : 0;
    const size_t n = w.size() - from;
    return n >= digits_min && n <= digits_max &&
           w.find_first_not_of("0123456789", from) == std::string::npos;
}

bool is_code(const std::string &w) { return w.size() == 4 && w[0] == '-' && is_number(w, 3, 3); }

// A driver status as the table writes it: 0x80 and two hexadecimal digits.
bool is_status(const std::string &w) {
    return w.size() == 6 && w.compare(0, 4, "0x80") == 0 &&
           w.find_first_not_of("0123456789ABCDEF", 4) == std::string::npos;
}

TEST(ReturnCodes, FailedCallTableGivesEachRequestsCode) {
    const auto w = words(section("Failed-call codes:", "Request 2 "));
    std::set<int> listed;
    for (size_t i = 0; i + 2 < w.size(); ++i) {
        if (!is_code(w[i]) || !is_number(w[i + 1], 1, 2) ||
            !(w[i + 2].compare(0, 5, "axon_") == 0 || w[i + 2] == "the"))
            continue;
        const int code = std::stoi(w[i]), nr = std::stoi(w[i + 1]);
        SCOPED_TRACE(nr);
        EXPECT_EQ(axon::failed_call_code(static_cast<uint8_t>(nr)), code);
        listed.insert(nr);
    }
    // Every request with a failed-call code is in the table.
    for (int nr = 0; nr < 256; ++nr) {
        if (axon::failed_call_code(static_cast<uint8_t>(nr)) != 0) {
            EXPECT_TRUE(listed.count(nr)) << "request " << nr << " is not listed";
        }
    }
}

TEST(ReturnCodes, DriverStatusTableIsTheTranslation) {
    std::set<int> listed;
    std::vector<int> pending;
    for (const auto &w : words(section("(axon_kernel_error_transfer)", "Every other status"))) {
        if (is_status(w)) {
            pending.push_back(std::stoi(w, nullptr, 16));
        } else if (is_code(w)) {
            EXPECT_FALSE(pending.empty()) << w << " has no status";
            for (const int status : pending) {
                SCOPED_TRACE(status);
                // With the detail 0, 0x800C, whose code depends on it, gives -300.
                EXPECT_EQ(axon_kernel_error_transfer(static_cast<uint16_t>(status), 0),
                          std::stoi(w));
                listed.insert(status);
            }
            pending.clear();
        }
    }
    for (const auto &w : words(section("Every other status", "those outside"))) {
        if (!is_status(w))
            continue;
        const int status = std::stoi(w, nullptr, 16);
        SCOPED_TRACE(w);
        EXPECT_EQ(axon_kernel_error_transfer(static_cast<uint16_t>(status), 0),
                  static_cast<int16_t>(status));
        listed.insert(status);
    }
    for (int status = 0x8001; status <= 0x8023; ++status)
        EXPECT_TRUE(listed.count(status)) << std::hex << status << " is not listed";
}

TEST(ReturnCodes, EveryNamedCodeIsListed) {
    std::set<int> listed;
    std::vector<std::pair<int, int>> ranges;
    std::istringstream lines(section("Status codes:", "Driver statuses."));
    for (std::string line; std::getline(lines, line);) {
        const auto w = words(line);
        if (!w.empty() && (is_number(w[0], 1, 3) && (w[0][0] == '-' || w[0] == "0")))
            listed.insert(std::stoi(w[0]));
        for (size_t i = 1; i + 1 < w.size(); ++i) {
            if (w[i] == "to" && is_code(w[i - 1]) && is_code(w[i + 1]))
                ranges.emplace_back(std::stoi(w[i + 1]), std::stoi(w[i - 1]));
        }
    }
    // The enumerators of the library's status names: "kName = -NNN,".
    const auto w = words(read_file(OSTRUM_SOURCE_DIR "/motion/axon_internal.h"));
    int seen = 0;
    for (size_t i = 1; i + 1 < w.size(); ++i) {
        if (w[i] != "=" || w[i - 1][0] != 'k' || !is_number(w[i + 1], 1, 3) || w[i + 1][0] != '-')
            continue;
        const int code = std::stoi(w[i + 1]);
        ++seen;
        bool found = listed.count(code) != 0;
        for (const auto &[low, high] : ranges)
            found = found || (code >= low && code <= high);
        EXPECT_TRUE(found) << w[i - 1] << " " << code << " is not listed";
    }
    EXPECT_GT(seen, 50) << "the status names of axon_internal.h were not read";
}

} // namespace
} // namespace ostrum::test
