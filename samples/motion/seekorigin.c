/* SPDX-License-Identifier: MIT */
/* Home search on axis X, stopped after 40 polls (20 s) if it has not ended. */
#include <ostrum/axon_dll.h>

#include <stdio.h>
#include <unistd.h>

int main(void) {
    /* Start at 0: a query that fails leaves its variable as it was. */
    int16_t nRet = 0;
    uint8_t bDone = 0;
    uint16_t wStopStatus = 0;
    uint32_t speed = 0, acc = 0;
    int32_t cmd = 0, enc = 0;
    int passes = 0;

    int16_t r = axon_open(0);
    if (r != 0) {
        printf(" axon_open() return %d !\n", r);
        return 0;
    }
    printf(" axon_set_pls_cfg returns = %d\n", axon_set_pls_cfg(0, AXIS_X, 0, 0, 0xFF));
    printf(" axon_set_enc_cfg returns = %d\n", axon_set_enc_cfg(0, AXIS_X, 0, 0));
    printf(" axon_set_limit returns = %d\n", axon_set_limit(0, AXIS_X, 0, 0));

    r = axon_set_home_cfg(0, AXIS_X, 0, 0, 0, 13, 0);
    printf(" axon_set_home_cfg returns = %d\n", r);
    if (r != 0) {
        axon_close(0);
        return 0;
    }
    r = axon_home_start(0, AXIS_X, 5000, 200000, 200000, 500000, 2500, 0);
    printf(" axon_home_start returns = %d\n", r);
    if (r != 0) {
        axon_close(0);
        return 0;
    }

    do {
        nRet = axon_motion_done(0, AXIS_X, &bDone, &wStopStatus);
        usleep(500000);
        axon_get_cmdcounter(0, AXIS_X, &cmd);
        axon_get_enccounter(0, AXIS_X, &enc);
        axon_get_speed(0, AXIS_X, &speed);
        axon_get_acc(0, AXIS_X, &acc);
        printf("[Speed = %ld]  [Accel = %ld]  [CmdCounter = %ld]  [PosCounter = %ld]\n",
               (long)speed, (long)acc, (long)cmd, (long)enc);
        ++passes;
    } while (nRet == 0 && passes < 40 && bDone == 0);

    printf(" nRet = %d  bDone = %d  wStopStatus = 0x%X\n", nRet, bDone, wStopStatus);
    if (passes == 40 && bDone == 0) {
        printf(" axon_home_start TimeOut, stop moving\n");
        axon_stop_move(0, AXIS_X, 0x27);
    }
    printf(" axon_set_cmdcounter returns = %d\n", axon_set_cmdcounter(0, AXIS_X, 0));
    printf(" axon_set_position returns = %d\n", axon_set_enccounter(0, AXIS_X, 0));
    axon_close(0);
    return 0;
}
