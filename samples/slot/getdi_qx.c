/* SPDX-License-Identifier: MIT */
/* Prints the digital inputs of an expansion board: getdi_qx slot type. */
#include <ostrum/slot.h>

#include <stdio.h>

#include "tool_args.h"

static void usage(void) {
    printf("KESTON nTool utility v%d\n", TOOL_VERSION);
    printf("function : getdi_qx\n");
    printf("Get digital input value from a QX-board\n");
    printf("Usage: getdi_qx slot type\n");
    printf("Note: if channel < 8, please set the type=8 \n");
    printf("Example :getd_qx 1 16\n");
    printf("Get the 16bit dec digital input value from slot 1, if QXIO8\n");
}

int main(int argc, char **argv) {
    if (argc != 3) {
        usage();
        return -1;
    }
    int slot = tool_lenient_number(argv[1]);
    unsigned int type = (unsigned int)tool_lenient_number(argv[2]);
    if (Open_Slot(slot) > 0) {
        printf("open Slot %d failed!\n", slot);
        return -1;
    }
    printf("%d \n", getdi_qx(slot, type));
    Close_Slot(slot);
    return 0;
}
