/* SPDX-License-Identifier: MIT */
/* Prints the active motion input signals and IN3 of axis X, 100 times, 500 ms apart. */
#include <ostrum/axon_dll.h>

#include <stdio.h>
#include <unistd.h>

uint8_t bCardID = 0;
uint16_t wActiveSts;
uint8_t bIN3Sts;

void Display_Motion_DI(void) {
    if (wActiveSts & DI_STATUS_ACTIVE_LMTP)
        printf(" DI_STATUS_ACTIVE_LMTP");
    if (wActiveSts & DI_STATUS_ACTIVE_LMTM)
        printf(" DI_STATUS_ACTIVE_LMTM");
    if (wActiveSts & DI_STATUS_ACTIVE_EMG)
        printf(" DI_STATUS_ACTIVE_EMG");
    if (wActiveSts & DI_STATUS_ACTIVE_ALARM)
        printf(" DI_STATUS_ACTIVE_ALARM");
    if (wActiveSts & DI_STATUS_ACTIVE_HOME)
        printf(" DI_STATUS_ACTIVE_HOME");
    if (wActiveSts & DI_STATUS_ACTIVE_NEARHOME)
        printf(" DI_STATUS_ACTIVE_NEARHOME");
    if (wActiveSts & DI_STATUS_ACTIVE_INP)
        printf(" DI_STATUS_ACTIVE_INP");
    if (wActiveSts & DI_STATUS_ACTIVE_INDEX)
        printf(" DI_STATUS_ACTIVE_INDEX");
    if (bIN3Sts == 1)
        printf(" DI_STATUS_IN3_HIGH");
    printf("\n");
}

int main(void) {
    int16_t r = axon_open(bCardID);
    if (r != 0) {
        printf(" axon_open() return %d !\n", r);
        return 0;
    }
    printf(" axon_set_limit returns = %d\n", axon_set_limit(bCardID, AXIS_X, 0, 0));
    printf(" axon_set_inp returns = %d\n", axon_set_inp(bCardID, AXIS_X, 0x8000, 0x4000));
    printf(" axon_set_alarm returns = %d\n", axon_set_alarm(bCardID, AXIS_X, 0x2000, 0));
    printf(" The DI monitor will be ternimated in 20 sec.\n");
    for (int i = 0; i < 100; ++i) {
        axon_get_mdi_status(bCardID, AXIS_X, &wActiveSts);
        axon_get_in3(bCardID, AXIS_X, &bIN3Sts);
        Display_Motion_DI();
        usleep(500000);
    }
    axon_close(bCardID);
    return 0;
}
