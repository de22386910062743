/* SPDX-License-Identifier: MIT */
/*
 * Continuous interpolation on axes X and Y of card 0: a closed rounded
 * rectangle of four lines and four counter-clockwise quarter arcs, travelled
 * at one vector speed. The first segment goes with the beginning of the path;
 * each further one as soon as the driver is ready for it.
 */
#include <ostrum/axon_dll.h>

#include <stdio.h>
#include <unistd.h>

uint8_t bCardID = 0;

/* End x, end y, centre x, centre y of each segment, relative to its start;
 * lines (centre 0, 0) at even positions, arcs of radius 15000 at odd ones. */
int32_t ContiInterpSeg[8][4] = {
    {45000, 0, 0, 0},  {15000, 15000, 0, 15000},    {0, 15000, 0, 0},  {-15000, 15000, -15000, 0},
    {-45000, 0, 0, 0}, {-15000, -15000, 0, -15000}, {0, -15000, 0, 0}, {15000, -15000, 15000, 0},
};

/* Done queries that fail this many times in a row end the poll loop. */
#define MAX_FAILED_POLLS 20

static void set_up(uint16_t axis, const char *name) {
    printf(" [%s] axon_set_pls_cfg returns = %d\n", name,
           axon_set_pls_cfg(bCardID, axis, 0, 0, 0xFF));
    printf(" [%s] axon_set_enc_cfg returns = %d\n", name,
           axon_set_enc_cfg(bCardID, axis, 0x200, 0));
    printf(" [%s] axon_set_limit returns = %d\n", name, axon_set_limit(bCardID, axis, 0, 0));
    printf(" [%s] axon_set_cmdcounter returns = %d\n", name, axon_set_cmdcounter(bCardID, axis, 0));
}

static int16_t send_segment(int n) {
    const int32_t *s = ContiInterpSeg[n];
    int16_t r;
    if (n % 2 == 1) {
        r = axon_conti_arc2_move(bCardID, ARC_CCW, s[2], s[3], s[0], s[1], 1);
        printf(" axon_conti_arc2_move returns = %d\n", r);
    } else {
        r = axon_conti_line2_move(bCardID, s[0], s[1], 1);
        printf(" axon_conti_line2_move returns = %d\n", r);
    }
    return r;
}

int main(void) {
    /* Start at 0: a query that fails leaves its variable as it was. */
    int16_t nRet = 0;
    uint8_t bDone = 0, ready = 0;
    uint16_t wStopStatus = 0;
    uint32_t speed = 0;
    int32_t cmd_x = 0, cmd_y = 0;
    int next = 1, pass = 0, failed_polls = 0;

    int16_t r = axon_open(bCardID);
    if (r != 0) {
        printf(" axon_open() return %d !\n", r);
        return 0;
    }
    set_up(AXIS_X, "AXIS-X");
    set_up(AXIS_Y, "AXIS-Y");

    r = axon_conti_interp_begin(bCardID, AXIS_X, AXIS_Y, 0, 5000);
    printf(" axon_conti_interp_begin returns = %d\n", r);
    if (r == 0) {
        r = axon_conti_line2_move(bCardID, ContiInterpSeg[0][0], ContiInterpSeg[0][1], 0);
        printf(" axon_conti_line2_move returns = %d\n", r);
    }
    if (r == 0) {
        do {
            /* At most one segment per pass, once the driver takes it. */
            if (next <= 7) {
                r = axon_conti_interp_next_ready(bCardID, &ready);
                if (r == 0 && ready == 1 && (r = send_segment(next)) == 0)
                    ++next;
                if (r != 0) {
                    nRet = r;
                    break;
                }
            }
            nRet = axon_motion_done(bCardID, AXIS_X, &bDone, &wStopStatus);
            failed_polls = nRet != 0 ? failed_polls + 1 : 0;
            if (pass % 20 == 0) {
                axon_get_cmdcounter(bCardID, AXIS_X, &cmd_x);
                axon_get_cmdcounter(bCardID, AXIS_Y, &cmd_y);
                axon_get_speed(bCardID, AXIS_X, &speed);
                printf(" [Speed-X = %ld]  [CmdCounter-X = %ld]  [CmdCounter-Y = %ld]\n",
                       (long)speed, (long)cmd_x, (long)cmd_y);
            }
            usleep(50000);
            ++pass;
        } while (bDone == 0 && failed_polls < MAX_FAILED_POLLS);
        printf(" nRet = %d  bDone = %d  wStopStatus = 0x%X\n", nRet, bDone, wStopStatus);
    }

    /* Always end the path: it also sets back the range of axis Y. */
    axon_conti_interp_end(bCardID);
    axon_close(bCardID);
    return 0;
}
