/* SPDX-License-Identifier: MIT */
/* Numbers typed at the menu samples' prompts, read as scanf's "%d" (base 10)
 * or "%x" (base 16) reads them. Text that is not a number is discarded up to
 * the end of its line and leaves the variable as it was, so a menu never
 * reads the same text twice; the end of standard input is reported so that
 * the sample can end as its exit option does. A number past the range of int
 * reads as its nearest end, so it is out of every range a sample checks
 * instead of wrapping onto a number that fits (4294967299 is not 3). */
#ifndef OSTRUM_SLOT_PROMPT_H
#define OSTRUM_SLOT_PROMPT_H

#include <ctype.h>
#include <limits.h>
#include <stdio.h>

enum { PROMPT_NUMBER = 1, PROMPT_NOT_A_NUMBER = 0, PROMPT_END = EOF };

static inline int prompt_digit(int c, int base) {
    int d = isdigit(c) ? c - '0' : isxdigit(c) ? tolower(c) - 'a' + 10 : base;
    return d < base ? d : -1;
}

/* Reads a number into *value: white space first, then a sign, then the digits (in
 * base 16 after an optional 0x), then the character after if it follows
 * (0: none), as the ':' of "%d:" does. PROMPT_NUMBER when a number was read,
 * PROMPT_NOT_A_NUMBER after discarding the rest of the line, PROMPT_END at
 * the end of standard input. */
static inline int prompt_number(int *value, int base, int after) {
    int c, digits = 0, negative = 0;
    long long n = 0;

    while (isspace(c = getchar()))
        ;
    if (c == EOF)
        return PROMPT_END;
    if (c == '-' || c == '+') {
        negative = c == '-';
        c = getchar();
    }
    if (base == 16 && c == '0') {
        digits = 1;
        c = getchar();
        if (c == 'x' || c == 'X')
            c = getchar();
    }
    for (; prompt_digit(c, base) >= 0; c = getchar(), ++digits) {
        if (n <= INT_MAX) /* beyond it, only "too large" matters */
            n = n * base + prompt_digit(c, base);
    }
    ungetc(c, stdin);
    if (digits == 0) {
        while ((c = getchar()) != '\n' && c != EOF)
            ;
        return PROMPT_NOT_A_NUMBER;
    }
    if (negative)
        n = -n;
    *value = n > INT_MAX ? INT_MAX : n < INT_MIN ? INT_MIN : (int)n;
    if (after && (c = getchar()) != after)
        ungetc(c, stdin);
    return PROMPT_NUMBER;
}

#endif
