/* SPDX-License-Identifier: MIT */
/* Shows the limits of axis X, changes its range at a prompt, then restores range 16000. */
#include <ostrum/axon_dll.h>

#include <stdio.h>

int main(void) {
    AxonRangeSettings settings;
    int16_t r = axon_open(0);
    if (r != 0) {
        printf(" axon_open() return %d !\n", r);
        return 0;
    }
    r = axon_get_range_settings(0, AXIS_X, &settings);
    if (r != 0) {
        printf(" axon_get_range_settings() failed, error code = %d\n", r);
        return r;
    }
    printf(
        " AXIS_X: [Max. Speed = %ld]  [Min. Speed = %ld]  [Max. Acce = %ld]  [Min. Acce = %ld]\n",
        (long)settings.max_speed, (long)settings.min_speed, (long)settings.max_acc,
        (long)settings.min_acc);
    printf(" Press ENTER to change the Range ");
    getchar();

    r = axon_set_range(0, AXIS_X, 25600);
    if (r != 0) {
        printf(" axon_set_range() failed, error code = %d\n", r);
        return r;
    }
    r = axon_get_range_settings(0, AXIS_X, &settings);
    if (r != 0) {
        printf(" axon_get_range_settings() failed, error code = %d\n", r);
        return r;
    }
    printf(" AXIS_X: [Max. Speed = %ld]  [Min. Speed = %ld]\n", (long)settings.max_speed,
           (long)settings.min_speed);
    printf(" [Max. Acce = %ld]  [Min. Acce = %ld]  [Max. Jerk = %ld]  [Min. Jerk = %ld]\n",
           (long)settings.max_acc, (long)settings.min_acc, (long)settings.max_jerk,
           (long)settings.min_jerk);
    printf(" Press ENTER again to restore the Range ");
    getchar();

    axon_set_range(0, AXIS_X, 16000);
    axon_close(0);
    return 0;
}
