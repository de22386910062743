/* SPDX-License-Identifier: MIT */
/* Names the expansion board on slot 1. Arguments are ignored. */
#include <ostrum/slot.h>

#include <stdio.h>

int main(void) {
    if (Open_Slot(1) > 0) {
        printf("open Slot failed!\n");
        return -1;
    }
    if (GetNameOfModule_qx() == QX_NOT_INSTALLED)
        printf("slot 1 ... not installed\n");
    else
        printf("slot 1 ... QX%d\n", GetNameOfModule_qx());
    Close_Slot(1);
    return 0;
}
