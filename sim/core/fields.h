// SPDX-License-Identifier: MIT
// The text of option values: fields between separators and numbers, shared by
// the launcher's options and the fault lists.
#pragma once

#include <string>
#include <vector>

namespace ostrum::sim {

// Number parsing shared by the option handlers: decimal or 0x-hexadecimal,
// the whole text of digits (no blanks, no sign), within [lo, hi].
bool parse_number(const std::string &text, unsigned long lo, unsigned long hi, unsigned long &out);
// The fields of an option value between separators ("a,,b" gives three; "" one).
std::vector<std::string> split_fields(const std::string &text, char sep);

} // namespace ostrum::sim
