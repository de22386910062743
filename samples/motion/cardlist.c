/* SPDX-License-Identifier: MIT */
/* Lists the motion modules that the slot scan finds. */
#include <ostrum/axon_dll.h>

#include <stdio.h>

int main(void) {
    uint16_t count = 0;
    uint8_t flags[8] = {0};
    int16_t r = axon_scan(&count, flags);
    if (r != 0) {
        printf(" axon_scan() return %d !\n", r);
        return 0;
    }
    printf(" There is/are %d axon/F modules available on Ostrum\n", count);
    printf(" Available-Module = { ");
    for (int i = 0; i < 7; ++i)
        printf("%d, ", flags[i]);
    printf("%d }\n", flags[7]);

    for (int i = 0; i < count; ++i) {
        uint8_t slot = 0;
        uint16_t type = 0;
        if (axon_get_cardinfo(i, &slot, &type) != 0)
            continue;
        if (type == TYPE_AXON)
            printf(" AXON on Slot#%d\n", slot + 1);
        else if (type == TYPE_AXONF)
            printf(" AXON-F on Slot#%d\n", slot + 1);
        else /* the slot number itself here, as the module tools print it */
            printf(" Unknown device [0x%02X] on Slot#%d\n", type, slot);
    }
    return 0;
}
