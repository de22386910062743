// SPDX-License-Identifier: MIT
#include "core/fields.h"

#include <cerrno>
#include <cstdlib>

namespace ostrum::sim {

bool parse_number(const std::string &text, unsigned long lo, unsigned long hi, unsigned long &out) {
    if (text.empty() || text[0] == '-' || text[0] == '+')
        return false;
    // Decimal unless written 0x: a leading zero is not octal ("010" is ten).
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    if (hex && (text[2] == '-' || text[2] == '+'))
        return false;
    errno = 0;
    char *end = nullptr;
    const unsigned long v = strtoul(text.c_str(), &end, hex ? 16 : 10);
    if (errno != 0 || *end != '\0' || v < lo || v > hi)
        return false;
    out = v;
    return true;
}

std::vector<std::string> split_fields(const std::string &text, char sep) {
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t end; (end = text.find(sep, start)) != std::string::npos; start = end + 1)
        out.push_back(text.substr(start, end - start));
    out.push_back(text.substr(start));
    return out;
}

} // namespace ostrum::sim
