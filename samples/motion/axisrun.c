/* SPDX-License-Identifier: MIT */
/*
 * Moves axis X and prints its counters until the module reports the move done.
 * One source for five programs, chosen when it is compiled:
 *   axisrun          constant-speed move of 100000 pulses, card 0
 *   axisrun_dyn      the same against libaxon.so, card 1 (SAMPLE_CARD=1)
 *   axisrun_vel      velocity move stopped after 110000 pulses (AXISRUN_VELOCITY)
 *   axisrun_scurve   S-curve move (AXISRUN_SCURVE)
 *   axisrun_tcurve   T-curve move (AXISRUN_TCURVE)
 */
#include <ostrum/axon_dll.h>

#include <stdio.h>
#include <unistd.h>

#ifndef SAMPLE_CARD
#define SAMPLE_CARD 0
#endif

uint8_t bCardID = SAMPLE_CARD;

void Display_Runtime_Error(void) {
    uint16_t word = 0;
    axon_get_error_status(bCardID, AXIS_X, &word);
    printf(" error status of mova_const_move() = 0x%X\n", word);
    if (word & DRIVE_ERROR_STATUS_SLMTP)
        printf(" DRIVE_ERROR_STATUS_SLMTP");
    if (word & DRIVE_ERROR_STATUS_SLMTM)
        printf(" DRIVE_ERROR_STATUS_SLMTM");
    if (word & DRIVE_ERROR_STATUS_LMTP)
        printf(" DRIVE_ERROR_STATUS_LMTP");
    if (word & DRIVE_ERROR_STATUS_LMTM)
        printf(" DRIVE_ERROR_STATUS_LMTM");
    if (word & DRIVE_ERROR_STATUS_ALARM)
        printf(" DRIVE_ERROR_STATUS_ALARM");
    if (word & DRIVE_ERROR_STATUS_EMG)
        printf(" DRIVE_ERROR_STATUS_EMG");
    printf("\n");
}

static int16_t start_move(void) {
#if defined(AXISRUN_VELOCITY)
    return axon_velocity_move(bCardID, AXIS_X, 5000, 40000, 200000, 1);
#elif defined(AXISRUN_SCURVE)
    return axon_s_move(bCardID, AXIS_X, 1000, 80000, 500000, 800000, 200000, 8);
#elif defined(AXISRUN_TCURVE)
    return axon_t_move(bCardID, AXIS_X, 1000, 40000, 100000, 80000, 200000, 8);
#else
    return axon_const_move(bCardID, AXIS_X, 40000, 100000);
#endif
}

static void report(const char *text, int16_t r) {
    if (r != 0)
        printf(text, r);
}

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
    report(" axon_set_pls_cfg returns = %d\n", axon_set_pls_cfg(bCardID, AXIS_X, 0, 0, 0xFF));
    report(" axon_set_enc_cfg returns = %d\n", axon_set_enc_cfg(bCardID, AXIS_X, 0x200, 0));
    report(" axon_set_limit returns = %d\n", axon_set_limit(bCardID, AXIS_X, 0, 0));
    report(" axon_set_cmdcounter returns = %d\n", axon_set_cmdcounter(bCardID, AXIS_X, 0));
    report(" axon_set_enccounter returns = %d\n", axon_set_enccounter(bCardID, AXIS_X, 0));

    r = start_move();
    if (r != 0) {
        if (r == -301)
            Display_Runtime_Error();
        else
            printf(" axon_xxx_move returns = %d\n", r);
        axon_close(bCardID);
        return 0;
    }
    axon_get_cmdcounter(bCardID, AXIS_X, &cmd);
#if defined(AXISRUN_VELOCITY)
    int32_t target = cmd + 110000;
#endif

    do {
        nRet = axon_motion_done(bCardID, AXIS_X, &bDone, &wStopStatus);
        axon_get_cmdcounter(bCardID, AXIS_X, &cmd);
        axon_get_enccounter(bCardID, AXIS_X, &enc);
        axon_get_speed(bCardID, AXIS_X, &speed);
        axon_get_acc(bCardID, AXIS_X, &acc);
        printf("[Speed = %ld]  [Accel = %ld]  [CmdCounter = %ld]  [EncCounter = %ld]\n",
               (long)speed, (long)acc, (long)cmd, (long)enc);
        usleep(100000);
    }
#if defined(AXISRUN_VELOCITY)
    while (nRet == 0 && bDone == 0 && cmd < target);
    if (cmd >= target) {
        printf(" mova_stop_move returns = %d\n", axon_stop_move(bCardID, AXIS_X, 0x27));
        nRet = axon_motion_done(bCardID, AXIS_X, &bDone, &wStopStatus);
    }
#else
    while (nRet == 0 && bDone == 0);
#endif

    printf(" nRet = %d  bDone = %d  wStopStatus = 0x%X\n", nRet, bDone, wStopStatus);
    axon_close(bCardID);
    return 0;
}
