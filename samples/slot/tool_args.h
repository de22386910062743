/* SPDX-License-Identifier: MIT */
/* Command-line numbers of the slot tools: decimal, text that is not a number
 * reads as 0, and a number past the range of int reads as its nearest end
 * (so it names no slot instead of wrapping onto one). zlink, which would
 * otherwise reach the controller's own device, takes numbers only. */
#ifndef OSTRUM_SLOT_TOOL_ARGS_H
#define OSTRUM_SLOT_TOOL_ARGS_H

#include <errno.h>
#include <limits.h>
#include <stdlib.h>

/* An argument read leniently, by the rule above. */
static inline int tool_lenient_number(const char *text) {
    long value = strtol(text, NULL, 10);
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return (int)value;
}

/* An argument that must be a number: 1 with it in *value when text is a
 * whole decimal number within the range of int (leading blanks and a sign
 * allowed), else 0. */
static inline int tool_decimal(const char *text, int *value) {
    char *end;
    errno = 0;
    long v = strtol(text, &end, 10);
    if (end == text || *end != '\0' || errno == ERANGE || v < INT_MIN || v > INT_MAX)
        return 0;
    *value = (int)v;
    return 1;
}

#define TOOL_VERSION 15

#endif
