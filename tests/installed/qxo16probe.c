/* SPDX-License-Identifier: MIT */
/* The QXO16 board library: all outputs written, read back whole and one by one. */
#include <ostrum/qxo16.h>
#include <ostrum/slot.h>
#include <stdio.h>

int main(void) {
    if (Open_Slot(1) != 0 || QXO16_Init() != 0 || QXO16_Write_All_DO(0x0028) != 0)
        return 1;
    printf("DO 0x%04x %d\n", QXO16_Read_All_DO(), QXO16_Read_One_DO(5));
    Close_Slot(1);
    return 0;
}
