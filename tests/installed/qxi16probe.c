/* SPDX-License-Identifier: MIT */
/* The QXI16 board library: all inputs. */
#include <ostrum/qxi16.h>
#include <ostrum/slot.h>
#include <stdio.h>

int main(void) {
    if (Open_Slot(1) != 0 || QXI16_Init() != 0)
        return 1;
    printf("DI 0x%04x\n", QXI16_Read_All_DI());
    Close_Slot(1);
    return 0;
}
