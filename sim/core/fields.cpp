// SPDX-License-Identifier: MIT
#include "core/fields.h"

#include <cerrno>
#include <cstdlib>

namespace ostrum::sim {

bool parse_number(const std::string &text, unsigned long lo, unsigned long hi, unsigned long &out) {
    // Decimal unless written 0x: a leading zero is not octal ("010" is ten).
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const std::string digits = hex ? text.substr(2) : text;
    // Digits only: strtoul alone would also take leading blanks and a sign.
    if (digits.empty() || digits.find_first_not_of(hex ? "0123456789abcdefABCDEF" : "0123456789") !=
                              std::string::npos)
        return false;
    errno = 0;
    const unsigned long v = strtoul(digits.c_str(), nullptr, hex ? 16 : 10);
    if (errno != 0 || v < lo || v > hi)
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
