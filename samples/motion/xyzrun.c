/* SPDX-License-Identifier: MIT */
/*
 * Moves axes X, Y and Z together along a straight line and prints their
 * counters until the module reports X done. One source for four programs,
 * chosen when it is compiled:
 *   xyzrun          constant speed, card 0
 *   xyzrun_dyn      the same against libaxon.so, card 1 (SAMPLE_CARD=1)
 *   xyzrun_tcurve   T-curve profile (XYZRUN_TCURVE)
 *   xyzrun_scurve   S-curve profile (XYZRUN_SCURVE)
 */
#include <ostrum/axon_dll.h>

#include <stdio.h>
#include <unistd.h>

#ifdef SAMPLE_CARD
uint8_t bCardID = SAMPLE_CARD;
#define CARD bCardID
#else
#define CARD 0
#endif

static void set_up(uint16_t axis, const char *name) {
    printf(" [%s] axon_set_pls_cfg returns = %d\n", name, axon_set_pls_cfg(CARD, axis, 0, 0, 0xFF));
    printf(" [%s] axon_set_enc_cfg returns = %d\n", name, axon_set_enc_cfg(CARD, axis, 0x200, 0));
    printf(" [%s] axon_set_limit returns = %d\n", name, axon_set_limit(CARD, axis, 0, 0));
    printf(" [%s] axon_set_position returns = %d\n", name, axon_set_cmdcounter(CARD, axis, 0));
}

static int16_t start_move(void) {
    int16_t r;
#if defined(XYZRUN_TCURVE)
    r = axon_t_line3_move(CARD, AXIS_X, AXIS_Y, AXIS_Z, 1000, 500000, 800000, 600000, 5000000,
                          8000000, 3000000, 8, 0);
    printf(" axon_t_line2_move returns = %d\n", r); /* this build prints the two-axis text */
#elif defined(XYZRUN_SCURVE)
    r = axon_s_line3_move(CARD, AXIS_X, AXIS_Y, AXIS_Z, 10000, 500000, 800000, 600000, 5000000,
                          8000000, 3000000, 8, 0);
    printf(" axno_s_line3_move returns = %d\n", r);
#else
    /* Start speed = drive speed: the whole line at constant speed. */
    r = axon_t_line3_move(CARD, AXIS_X, AXIS_Y, AXIS_Z, 500000, 500000, 800000, 600000, 5000000,
                          8000000, 3000000, 8, 0);
    printf(" axon_t_line3_move returns = %d\n", r);
#endif
    return r;
}

int main(void) {
    /* Start at 0: a query that fails leaves its variable as it was. */
    int16_t nRet = 0;
    uint8_t bDone = 0;
    uint16_t wStopStatus = 0;
    uint32_t speed = 0;
    int32_t cmd_x = 0, cmd_y = 0, cmd_z = 0;

    int16_t r = axon_open(CARD);
    if (r != 0) {
        printf(" axon_open() return %d !\n", r);
        return 0;
    }
    set_up(AXIS_X, "AXIS_X");
    set_up(AXIS_Y, "AXIS_Y");
    set_up(AXIS_Z, "AXIS_Z");

    if (start_move() != 0) {
        axon_close(CARD);
        return 0;
    }
    /* The done flag of X alone ends the loop: the axes finish together. */
    do {
        nRet = axon_motion_done(CARD, AXIS_X, &bDone, &wStopStatus);
        usleep(500000);
        axon_get_cmdcounter(CARD, AXIS_X, &cmd_x);
        axon_get_cmdcounter(CARD, AXIS_Y, &cmd_y);
        axon_get_cmdcounter(CARD, AXIS_Z, &cmd_z);
        axon_get_speed(CARD, AXIS_X, &speed);
        printf(
            " [Speed-X = %ld]  [CmdCounter-X = %ld]  [CmdCounter-Y = %ld]  [CmdCounter-Z = %ld]\n",
            (long)speed, (long)cmd_x, (long)cmd_y, (long)cmd_z);
    } while (nRet == 0 && bDone == 0);

    printf(" nRet = %d  bDone = %d  wStopStatus = 0x%X\n", nRet, bDone, wStopStatus);
    axon_close(CARD);
    return 0;
}
