/* SPDX-License-Identifier: MIT */
/* The end-of-move interrupt factor (0x2000) of a constant-speed move on axis X. */
#include <ostrum/axon_dll.h>

#include <stdio.h>
#include <unistd.h>

static void report(const char *text, int16_t r) {
    if (r != 0)
        printf(text, r);
}

int main(void) {
    /* Start at 0: a query that fails leaves its variable as it was. */
    int16_t nRet = 0;
    uint8_t bDone = 0;
    uint16_t wStopStatus = 0;
    uint16_t wIntStatus = 0xFFFF;
    uint32_t speed = 0, acc = 0;
    int32_t cmd = 0, enc = 0;

    int16_t r = axon_open(0);
    if (r != 0) {
        printf(" axon_open() return %d !\n", r);
        return 0;
    }
    report(" axon_set_pls_cfg returns = %d\n", axon_set_pls_cfg(0, AXIS_X, 0, 0, 0xFF));
    report(" axon_set_enc_cfg returns = %d\n", axon_set_enc_cfg(0, AXIS_X, 0, 0));
    report(" axon_set_limit returns = %d\n", axon_set_limit(0, AXIS_X, 0, 0));
    report(" axon_set_cmdcounter returns = %d\n", axon_set_cmdcounter(0, AXIS_X, 0));
    report(" axon_set_enccounter returns = %d\n", axon_set_enccounter(0, AXIS_X, 0));
    report(" axon_set_int_factor returns = %d\n", axon_set_int_factor(0, AXIS_X, 0x2000));
    report(" axon_const_move returns = %d\n", axon_const_move(0, AXIS_X, 40000, 1000000));

    do {
        nRet = axon_motion_done(0, AXIS_X, &bDone, &wStopStatus);
        axon_get_cmdcounter(0, AXIS_X, &cmd);
        axon_get_enccounter(0, AXIS_X, &enc);
        axon_get_speed(0, AXIS_X, &speed);
        axon_get_acc(0, AXIS_X, &acc);
        printf("[Speed = %ld]  [Accel = %ld]  [CmdCounter = %ld]  [EncCounter = %ld]\n",
               (long)speed, (long)acc, (long)cmd, (long)enc);
        usleep(100000);
    } while (nRet == 0 && bDone == 0);

    r = axon_get_int_status(0, AXIS_X, &wIntStatus);
    if (r != 0) {
        printf(" axon_get_int_status = %d\n", r);
    } else {
        printf(" wIntStatus = 0x%4X\n", wIntStatus);
        printf(" nRet = %d  bDone = %d  wStopStatus = 0x%X\n", r, bDone, wStopStatus);
    }
    report(" axon_set_int_factor returns = %d\n", axon_set_int_factor(0, AXIS_X, 0));
    axon_close(0);
    return 0;
}
