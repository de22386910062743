/* SPDX-License-Identifier: MIT */
/*
 * Synchronous action on card 0: a prepared T-curve move of axis Y starts when
 * the T-curve move of axis X starts. Both are polled until done; then the
 * latched position of X is shown and the action is switched off again.
 */
#include <ostrum/axon_dll.h>

#include <stdio.h>
#include <unistd.h>

/* Done queries that fail this many passes in a row end the poll loop. */
#define MAX_FAILED_POLLS 20

static void set_up(uint16_t axis, const char *name) {
    printf(" [%s] axon_set_pls_cfg returns = %d\n", name, axon_set_pls_cfg(0, axis, 0, 0, 0xFF));
    printf(" [%s] axon_set_enc_cfg returns = %d\n", name, axon_set_enc_cfg(0, axis, 0x200, 0));
    printf(" [%s] axon_set_limit returns = %d\n", name, axon_set_limit(0, axis, 0, 0));
    printf(" [%s] axon_set_position returns = %d\n", name, axon_set_cmdcounter(0, axis, 0));
}

int main(void) {
    /* Start at 0: a query that fails leaves its variable as it was. */
    uint8_t bDoneX = 0, bDoneY = 0;
    uint16_t wStopStatusX = 0, wStopStatusY = 0;
    uint32_t speed_x = 0, speed_y = 0;
    int32_t cmd_x = 0, cmd_y = 0, latched = 0;
    int failed_polls = 0;

    int16_t r = axon_open(0);
    if (r != 0) {
        printf(" axon_open() return %d !\n", r);
        return 0;
    }
    set_up(AXIS_X, "AXIS_X");
    set_up(AXIS_Y, "AXIS_Y");

    /* X's start starts the prepared move of Y. */
    r = axon_set_synch(0, AXIS_X, 1, AXIS_Y, 1, 0x40, 1, 0, 2500000, -2500000);
    printf(" axon_set_synch returns = %d\n", r);
    if (r != 0) {
        axon_close(0);
        return 0;
    }
    r = axon_synch_t_move_cfg(0, AXIS_Y, 10000, 50000, 100000, 100000, 300000);
    printf(" axon_synch_t_move_cfg returns = %d\n", r);
    if (r == 0) {
        r = axon_t_move(0, AXIS_X, 50000, 500000, 1000000, 1000000, 5000000, 8);
        printf(" axon_t_move returns = %d\n", r);
    }
    if (r == 0) {
        do {
            const int16_t rx = axon_motion_done(0, AXIS_X, &bDoneX, &wStopStatusX);
            const int16_t ry = axon_motion_done(0, AXIS_Y, &bDoneY, &wStopStatusY);
            failed_polls = rx != 0 || ry != 0 ? failed_polls + 1 : 0;
            usleep(500000);
            axon_get_cmdcounter(0, AXIS_X, &cmd_x);
            axon_get_cmdcounter(0, AXIS_Y, &cmd_y);
            axon_get_speed(0, AXIS_X, &speed_x);
            axon_get_speed(0, AXIS_Y, &speed_y);
            printf(
                " [Speed-X = %ld]  [CmdCounter-X = %ld]   [Speed-Y = %ld]  [CmdCounter-Y = %ld]\n",
                (long)speed_x, (long)cmd_x, (long)speed_y, (long)cmd_y);
        } while ((bDoneX == 0 || bDoneY == 0) && failed_polls < MAX_FAILED_POLLS);
        axon_get_latch(0, AXIS_X, &latched);
        printf(" Motion Done!! wStopStatus = 0x%X Latched Data = %ld\n", wStopStatusX,
               (long)latched);
    }

    axon_set_synch(0, AXIS_X, 0, AXIS_Y, 0, 0, 0, 0, 0, 0);
    axon_close(0);
    return 0;
}
