/* SPDX-License-Identifier: MIT */
/* UNIO sample: sets the channel directions of the UNIO module in a slot
 * typed by the user, then writes its outputs or reads its inputs, once. */
#include <ostrum/slot.h>
#include <ostrum/unio.h>

#include <stdio.h>

#include "prompt.h"

static void menu(void) {
    printf("\n\r");
    printf("                   UNIO Demo Testing            \n\r");
    printf("=========================================================\n\r");
    printf(" Please choose one of the following :                    \n\r");
    printf("        1.) All for DO mode (Ch0~Ch15).                  \n\r");
    printf("        2.) All for DI mode (Ch0~Ch15).                  \n\r");
    printf("        3.) Ch0~Ch7 is DO mode and Ch8~Ch15 is DI mode.  \n\r");
    printf("=========================================================\n\r");
    printf("\n");
    printf("Choose your answer :");
}

static void configure(int slot, unsigned short config) {
    UDIO_WriteConfig_16(slot, config);
    printf("Read the I/O Type is : 0x%04lx  \n\r", (long)UDIO_ReadConfig_16(slot));
}

/* Reads the output value and writes it; 0 at the end of input. */
static int write_outputs(int slot, const char *done) {
    int value = 0;
    printf("Input DO value: ");
    if (prompt_number(&value, 10, ':') == PROMPT_END)
        return 0;
    /* 16 outputs: a wider number would be printed as typed but written cut. */
    if ((unsigned)value > 0xFFFF) {
        printf("Out of range!\n\r");
        return 1;
    }
    if (UDIO_DO16(slot, (unsigned short)value) == 0)
        printf(done, slot, (unsigned)value);
    else
        printf("Digital Output error!\n\r");
    return 1;
}

int main(void) {
    int choice = 0, slot = 0;

    menu();
    /* At the end of input nothing has been opened yet: end as a choice
     * outside the menu does. */
    if (prompt_number(&choice, 10, 0) == PROMPT_END)
        return 0;
    printf("Slot number(1~8) :");
    if (prompt_number(&slot, 10, 0) == PROMPT_END)
        return 0;
    /* Slot 0 is the controller's own device, not a module. */
    if (slot < 1 || slot > 8) {
        printf("Slot %d is not an I/O slot (1~8)!\n", slot);
        return -1;
    }
    if (Open_Slot(slot) != 0) {
        printf("open Slot %d failed!\n", slot);
        return -1;
    }
    switch (choice) {
    case 1:
        configure(slot, 0xFFFF);
        write_outputs(slot, "DO of UNIO in Slot %d = 0x%x\n\r");
        break;
    case 2:
        configure(slot, 0x0000);
        printf("DI of UNIO in Slot %d = 0x%x\n", slot, (unsigned)UDIO_DI16(slot));
        break;
    case 3:
        configure(slot, 0x00FF);
        printf("DI(Ch8~Ch15) of UNIO in Slot %d = 0x%x\n\r", slot, (unsigned)UDIO_DI16(slot));
        write_outputs(slot, "DO(Ch0~Ch7) of UNIO in Slot %d = 0x%x\n\r");
        break;
    default:
        break;
    }
    Close_Slot(slot);
    return 0;
}
