/* SPDX-License-Identifier: MIT */
/*
 * Test program: ADCQ operations on one slot, in the order given.
 *   adcqprobe SLOT STEP...
 * STEPs: read ADDR | write ADDR WORD (between write enable and disable) |
 * write-unenabled ADDR WORD | erase ADDR | convert CHANNEL GAIN | kill
 * (the program kills itself, its output flushed).
 */
#include <ostrum/adcq.h>

#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Opens one slot, prints the result of its basic check, then takes the remaining arguments from
   left to right, each step consuming its own operands. A step that fails has its result printed,
   but the run goes on and the exit status stays 0. Status 1 means the slot did not open and 2
   means bad usage. Operands go through number(), whose base 0 makes 16, 0x10 and 020 the same
   value; text that is not a number gives 0. */
static int number(const char *text) { return (int)strtol(text, NULL, 0); }

int main(int argc, char **argv) {
    int slot, i;
    if (argc < 3) {
        fprintf(stderr, "usage: adcqprobe SLOT STEP...\n");
        return 2;
    }
    slot = number(argv[1]);
    if (Open_Slot(slot) != 0) {
        printf("cannot open slot %d\n", slot);
        return 1;
    }
    printf("check %d\n", BasicErrorCheck_ADCQ(slot, 0, 0, 0));
    for (i = 2; i < argc; ++i) {
        const char *step = argv[i];
        /* The operand count is part of each match, so a step short of operands falls through to
           the last branch and is reported as bad. */
        if (strcmp(step, "read") == 0 && i + 1 < argc) {
            const int a = number(argv[++i]);
            printf("read %d: 0x%04X\n", a, ADCQ_EE_Read(slot, (uint8_t)a));
        } else if (strcmp(step, "write") == 0 && i + 2 < argc) {
            const int a = number(argv[i + 1]), w = number(argv[i + 2]);
            int done;
            i += 2;
            ADCQ_EE_WriteEnable(slot);
            /* The result is kept so that writing is disabled again before it is printed, whether
               or not the write worked. */
            done = ADCQ_EE_Write(slot, (uint8_t)a, w);
            ADCQ_EE_WriteDisable(slot, 0);
            printf("write %d 0x%04X: %d\n", a, w, done);
        } else if (strcmp(step, "write-unenabled") == 0 && i + 2 < argc) {
            const int a = number(argv[i + 1]), w = number(argv[i + 2]);
            i += 2;
            printf("write %d 0x%04X without enable: %d\n", a, w,
                   ADCQ_EE_Write(slot, (uint8_t)a, w));
        } else if (strcmp(step, "erase") == 0 && i + 1 < argc) {
            const int a = number(argv[++i]);
            int done;
            ADCQ_EE_WriteEnable(slot);
            done = ADCQ_EE_Erease(slot, 0, (uint8_t)a);
            ADCQ_EE_WriteDisable(slot, 0);
            printf("erase %d: %d\n", a, done);
        } else if (strcmp(step, "convert") == 0 && i + 2 < argc) {
            const int ch = number(argv[i + 1]), gain = number(argv[i + 2]);
            i += 2;
            ADCQ_SetChannelGainMode(slot, ch, gain, 0);
            printf("channel %d gain %d: %d\n", ch, gain, ADCQ_GetCurAdChannel_Hex(slot));
        } else if (strcmp(step, "kill") == 0) {
            /* SIGKILL cannot be caught and ends the process without flushing stdio, so results
               still buffered, as on a pipe, would be lost. */
            fflush(stdout);
            raise(SIGKILL);
        } else {
            fprintf(stderr, "adcqprobe: bad step '%s'\n", step);
            return 2;
        }
    }
    Close_Slot(slot);
    return 0;
}
