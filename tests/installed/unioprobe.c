/* SPDX-License-Identifier: MIT */
/* The UNIO library: channel directions, outputs and inputs of slot 4. */
#include <ostrum/slot.h>
#include <ostrum/unio.h>
#include <stdio.h>

int main(void) {
    if (Open_Slot(4) != 0 || UDIO_WriteConfig_16(4, 0x00FF) != 0 || UDIO_DO16(4, 0xAB) != 0)
        return 1;
    printf("config 0x%04x DI 0x%04x\n", UDIO_ReadConfig_16(4), UDIO_DI16(4));
    Close_Slot(4);
    return 0;
}
