/* SPDX-License-Identifier: MIT */
/* Command-line numbers of the slot tools: decimal, text that is not a number
 * reads as 0, and a number past the range of int reads as its nearest end
 * (so it names no slot instead of wrapping onto one). */
#ifndef OSTRUM_SLOT_TOOL_ARGS_H
#define OSTRUM_SLOT_TOOL_ARGS_H

#include <limits.h>
#include <stdlib.h>

static inline int tool_number(const char *text) {
    long value = strtol(text, NULL, 10);
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return (int)value;
}

#define TOOL_VERSION 15

#endif
