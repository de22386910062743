/* SPDX-License-Identifier: MIT */
/* Numbers typed at the menu samples' prompts. Text that is not a number is
 * discarded up to the end of its line and leaves the variable as it was, so
 * a menu never reads the same text twice; the end of standard input is
 * reported so that the sample can end as its exit option does. */
#ifndef OSTRUM_SLOT_PROMPT_H
#define OSTRUM_SLOT_PROMPT_H

#include <stdio.h>

enum { PROMPT_NUMBER = 1, PROMPT_NOT_A_NUMBER = 0, PROMPT_END = EOF };

/* Takes the result of a scanf of one number: PROMPT_NUMBER when it was read,
 * PROMPT_NOT_A_NUMBER after discarding the rest of the line, PROMPT_END at
 * the end of standard input. */
static inline int prompt_result(int scanned) {
    if (scanned == 1)
        return PROMPT_NUMBER;
    if (scanned == EOF)
        return PROMPT_END;
    int c;
    while ((c = getchar()) != '\n' && c != EOF)
        ;
    return PROMPT_NOT_A_NUMBER;
}

#endif
