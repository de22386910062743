/* SPDX-License-Identifier: MIT */
/* Walks one set bit through Zbus output group 0 and reads input group 8 back (AXONF). */
#include <ostrum/axon_dll.h>

#include <stdio.h>
#include <unistd.h>

int main(void) {
    uint16_t pattern = 0x0001;
    uint16_t input = 0; /* a failed read leaves it as it was */

    int16_t r = axon_open(0);
    if (r != 0) {
        printf(" axon_open() return %d !\n", r);
        return 0;
    }
    printf(" This sample needs both DI & DO Zbus-modules,\n please configure the Group-Address "
           "of DO module with RA0, DI module with SA8\n");
    printf(" And please connect each DI channel to DO channel\n");
    for (int pass = 0; pass < 32; ++pass) {
        r = axon_set_Zbus_DO(0, 0, pattern);
        if (r == -380) {
            printf(" only AXONF support Zbus feature\n");
            break;
        }
        pattern = (pattern & 0x8000) ? 0x0001 : (uint16_t)(pattern << 1);
        usleep(200000);
        axon_get_Zbus_DI(0, 8, &input, 1);
        printf(" DI Status : 0x%04X\n", input);
    }
    axon_close(0);
    return 0;
}
