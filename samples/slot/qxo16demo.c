/* SPDX-License-Identifier: MIT */
/* Menu sample of the QXO16 output board on slot 1: writes all or one of its
 * 16 outputs and reads them back. */
#include <ostrum/qxo16.h>
#include <ostrum/slot.h>

#include <stdio.h>

#include "prompt.h"

static void menu(void) {
    printf("\n\r");
    printf("        Demo program for OR-3300 + QXO16        \n\r");
    printf("=================================================\n\r");
    printf(" Please choose one of the following :            \n\r");
    printf("        0.) Exit.                                 \n\r");
    printf("        1.) Write All DO channels.               \n\r");
    printf("        2.) Write One DO channel.                \n\r");
    printf("        3.) DO Readback All channels.            \n\r");
    printf("        4.) DO Readback One channel.             \n\r");
    printf(" Note:DO(Ch0~Ch15)                               \n\r");
    printf("=================================================\n\r");
    printf("Choose an option and press [Enter]:");
}

int main(void) {
    int option = -1, channel = 0, status = 0, value = 0;

    if (Open_Slot(1) != 0) {
        printf("open Slot 1 failed!\n");
        return -1;
    }
    int r = QXO16_Init();
    if (r != 0) {
        printf("Cannot find QXO16!  ret=%d \n", r);
        return -1;
    }
    for (;;) {
        menu();
        /* The end of input ends the sample as option 0 does. */
        if (prompt_number(&option, 10, 0) == PROMPT_END)
            break;
        if (option == 0)
            break;
        switch (option) {
        case 1:
            printf("Please input Output value(0x0000~0xffff): ");
            if (prompt_number(&value, 16, ':') == PROMPT_END)
                goto end;
            if ((unsigned)value > 0xffff) {
                printf("Out of range!");
                return -1;
            }
            QXO16_Write_All_DO(value);
            printf("Output value=> 0x%02x\r\n\n", (unsigned)value);
            break;
        case 2:
            printf("Please select output channel(0~15): ");
            if (prompt_number(&channel, 10, ':') == PROMPT_END)
                goto end;
            printf("Please input channel status(0:OFF, 1:ON): ");
            if (prompt_number(&status, 10, ':') == PROMPT_END)
                goto end;
            if ((unsigned)channel > 15 || (unsigned)status > 1) {
                printf("Out of range!\n");
                return -1;
            }
            QXO16_Write_One_DO(channel, status);
            printf("Channel %d ==> %s\r\n\n", channel, status ? "ON" : "OFF");
            break;
        case 3:
            printf("Digital Output ReadBack=> 0x%02x\r\n", QXO16_Read_All_DO());
            break;
        case 4:
            printf("Please select outport channel(0~15): ");
            if (prompt_number(&channel, 10, 0) == PROMPT_END)
                goto end;
            if ((unsigned)channel > 15) {
                printf("Out of range!\n\n");
                break;
            }
            if (QXO16_Read_One_DO(channel))
                printf("Channel %d ==> ON\n\n", channel);
            else
                printf("Channel %d ==> OFF\n\n", channel);
            break;
        default:
            break;
        }
    }
end:
    Close_Slot(1);
    return 0;
}
