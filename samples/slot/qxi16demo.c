/* SPDX-License-Identifier: MIT */
/* Menu sample of the QXI16 or QXI16B input board on slot 1: reads all or one
 * of its 16 inputs. */
#include <ostrum/qxi16.h>
#include <ostrum/slot.h>

#include <stdio.h>

#include "prompt.h"

static void menu(void) {
    printf("\n\n");
    printf("    Demo program for Ostrum-3300 + QXI16/QXI16B   \n\r");
    printf("==================================================\n\r");
    printf(" Please choose one of the following :             \n\r");
    printf("        0.) Exit.                                 \n\r");
    printf("        1.) Read All DI channels.                 \n\r");
    printf("        2.) Read One DI channel.                  \n\r");
    printf("==================================================\n\r");
    printf("Choose an option and press [Enter]:");
}

int main(void) {
    int option = 3, channel = 0;

    if (Open_Slot(1) > 0) {
        printf("open Slot failed!\n");
        return -1;
    }
    if (QXI16_Init() != 0) {
        printf("Cannot find QXI16 or QXI16B!\n");
        return -1;
    }
    for (;;) {
        menu();
        /* The end of input ends the sample as option 0 does. */
        if (prompt_number(&option, 10, 0) == PROMPT_END || option == 0)
            break;
        if (option == 1) {
            printf("Input value=> 0x%04x\n\n", QXI16_Read_All_DI());
        } else if (option == 2) {
            printf("Please select DI channel(0~15): ");
            if (prompt_number(&channel, 10, ':') == PROMPT_END)
                break;
            if ((unsigned)channel > 15) {
                printf("Out of range!\n");
                return -1;
            }
            if (QXI16_Read_One_DI(channel) == 1)
                printf("Channel %d ==> OFF\r\n", channel);
            else
                printf("Channel %d ==> ON\r\n", channel);
        } else if ((unsigned)option > 3) {
            printf("Please type again !");
        }
    }
    Close_Slot(1);
    return 0;
}
