/* SPDX-License-Identifier: MIT */
/* Registers the STPX in slot 1 and runs a full circle and then a half circle
 * to (200, 0), each to its end, waiting for both axes after each; prints
 * each job's length and top segment length from the library's globals. */
#include <ostrum/slot.h>
#include <ostrum/stpx.h>

#include <stdio.h>

static void started(const char *what) {
    printf("%s: %u pulses, top %u\n", what, (unsigned)total_pulse, (unsigned)High_Speed);
    fflush(stdout);
}

static void finish(const char *what) {
    while (STPX_INTP_STOP() != 0) {
    }
    STPX_WAIT_X(1);
    STPX_WAIT_Y(1);
    printf("%s done\n", what);
    fflush(stdout);
}

int main(void) {
    if (Open_Slot(1) != 0 || STPX_REGISTRATION(1, 0) != 1) {
        printf("no STPX in slot 1\n");
        return 1;
    }
    STPX_INTP_CIRCLE02(1, 100, 0, 0, 50, 0);
    started("circle");
    finish("circle");
    STPX_INTP_ARC02(1, 200, 0, 100, 1, 50, 0);
    started("arc");
    finish("arc");
    Close_Slot(1);
    return 0;
}
