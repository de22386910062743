/* SPDX-License-Identifier: MIT */
/* Command-line numbers of the Modbus tools: decimal, and within the range of
 * what each is sent as. A number outside it would be cut to its low bits and
 * name another port, slave, address or value (COM 258 would be COM 2), so it
 * is refused like text that is not a number. */
#ifndef OSTRUM_SERIAL_TOOL_NUMBER_H
#define OSTRUM_SERIAL_TOOL_NUMBER_H

#include <errno.h>
#include <stdlib.h>

/* 1 with the number in *value when text is a decimal number from lo to hi
 * (leading blanks and a sign allowed), else 0. */
static inline int tool_number_in_range(const char *text, long long lo, long long hi,
                                       long long *value) {
    char *end;
    errno = 0;
    long long v = strtoll(text, &end, 10);
    if (end == text || *end != '\0' || errno == ERANGE || v < lo || v > hi)
        return 0;
    *value = v;
    return 1;
}

#endif
