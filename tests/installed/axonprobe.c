/* SPDX-License-Identifier: MIT */
/* The motion library as an installed program uses it: a scan, an open, the
 * range limits of an axis and an S-curve move, which needs the maths library
 * (sqrtf) when the library is linked statically. */
#include <ostrum/axon_dll.h>
#include <stdio.h>

int main(void) {
    uint16_t count = 0;
    AxonRangeSettings s;
    int16_t moved;
    if (axon_scan(&count, NULL) != 0 || axon_open(1) != 0 ||
        axon_get_range_settings(1, AXIS_X, &s) != 0)
        return 1;
    moved = axon_s_move(1, AXIS_X, 1000, 10000, 1000000, 2000000, 5000, 0);
    if (axon_close(1) != 0)
        return 1;
    printf("%d modules, max speed %u, S-curve %d\n", count, (unsigned)s.max_speed, moved);
    return 0;
}
