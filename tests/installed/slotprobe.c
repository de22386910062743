/* SPDX-License-Identifier: MIT */
/* The slot library: the inputs of the module in slot 3. */
#include <ostrum/slot.h>
#include <stdio.h>

int main(void) {
    if (Open_Slot(3) != 0)
        return 1;
    printf("DI %d\n", ReadDI(3));
    Close_Slot(3);
    return 0;
}
