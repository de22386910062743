/* SPDX-License-Identifier: MIT */
/* Prints the digital inputs of a slot module, with the width and polarity
 * that its identification calls for: levelread slot. */
#include <ostrum/slot.h>

#include <stdio.h>

#include "tool_args.h"

static void usage(void) {
    printf("KESTON nTool utility v%d\n", TOOL_VERSION);
    printf("function : levelread\n");
    printf("Get digital input value from a module\n");
    printf("Usage: levelread slot \n");
    printf("Example :levelread 1 \n");
    printf("Get the dec digital input value from slot 1\n");
}

int main(int argc, char **argv) {
    if (argc != 2) {
        usage();
        return -1;
    }
    int slot = tool_lenient_number(argv[1]);
    if (Open_Slot(slot) > 0) {
        printf("open Slot %d failed!\n", slot);
        return -1;
    }
    printf("ReadDI: %d\n", ReadDI(slot));
    Close_Slot(slot);
    return 0;
}
