/* SPDX-License-Identifier: MIT */
/* Software limits at +80000 and -80000 end a constant-speed move of 100000 pulses. */
#include <ostrum/axon_dll.h>

#include <stdio.h>
#include <unistd.h>

uint8_t bCardID = 0;

int main(void) {
    /* Start at 0: a query that fails leaves its variable as it was. */
    int16_t nRet = 0;
    uint8_t bDone = 0;
    uint16_t wStopStatus = 0;
    uint32_t speed = 0, acc = 0;
    int32_t cmd = 0, enc = 0;

    int16_t r = axon_open(bCardID);
    if (r != 0) {
        printf(" axon_open() return %d !\n", r);
        return 0;
    }
    printf(" axon_set_pls_cfg returns = %d\n", axon_set_pls_cfg(bCardID, AXIS_X, 0, 0, 0xFF));
    printf(" axon_set_enc_cfg returns = %d\n", axon_set_enc_cfg(bCardID, AXIS_X, 0x200, 0));
    printf(" axon_set_cmdcounter returns = %d\n", axon_set_cmdcounter(bCardID, AXIS_X, 0));
    printf(" axon_set_enccounter returns = %d\n", axon_set_enccounter(bCardID, AXIS_X, 0));
    printf(" axon_set_limit returns = %d\n", axon_set_limit(bCardID, AXIS_X, 0, 0));
    printf(" axon_set_limit returns = %d\n",
           axon_set_softlimit(bCardID, AXIS_X, 3, 0, 80000, -80000));
    printf(" axon_const_move returns = %d\n", axon_const_move(bCardID, AXIS_X, 40000, 100000));

    do {
        nRet = axon_motion_done(bCardID, AXIS_X, &bDone, &wStopStatus);
        usleep(500000);
        axon_get_cmdcounter(bCardID, AXIS_X, &cmd);
        axon_get_enccounter(bCardID, AXIS_X, &enc);
        axon_get_speed(bCardID, AXIS_X, &speed);
        axon_get_acc(bCardID, AXIS_X, &acc);
        printf("[Speed = %ld]  [Accel = %ld]  [CmdCounter = %ld]  [PosCounter = %ld]\n",
               (long)speed, (long)acc, (long)cmd, (long)enc);
    } while (nRet == 0 && bDone == 0);

    printf(" nRet = %d  bDone = %d  wStopStatus = 0x%X\n", nRet, bDone, wStopStatus);
    if (wStopStatus == DRIVE_ERROR_STATUS_SLMTP)
        printf(" Motion is terminated by Software-Limit\n");
    axon_close(bCardID);
    return 0;
}
