/* SPDX-License-Identifier: MIT */
/* Shows the three counters of the ENCX encoder counter in slot 1, rewriting
 * one line in place until interrupted. */
#include <ostrum/encx.h>
#include <ostrum/slot.h>

#include <stdint.h>
#include <stdio.h>

int main(void) {
    const int slot = 1;
    if (Open_Slot(slot) > 0) {
        printf("open Slot %d failed!\n", slot);
        return -1;
    }
    if (ENCX_REGISTRATION(slot, 0) != 1) {
        printf("ENCX not found on Slot %d !\n", slot);
        Close_Slot(slot);
        return 0;
    }
    ENCX_INIT_CARD(slot, 0, 0, 0);
    for (uint8_t axis = 1; axis <= 3; ++axis)
        ENCX_RESET_ENCODER(slot, axis);
    for (;;) {
        const int16_t x = (int16_t)ENCX_GET_ENCODER(slot, 1);
        const int16_t y = (int16_t)ENCX_GET_ENCODER(slot, 2);
        const int16_t z = (int16_t)ENCX_GET_ENCODER(slot, 3);
        printf("\rX= %d Y=%d Z=%d\t\t", x, y, z);
        /* The line has no newline: push it out so that it shows as it
         * changes. */
        fflush(stdout);
    }
}
