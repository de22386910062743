/* SPDX-License-Identifier: MIT */
/*
 * Sends an rmx module command through two wired port pairs, ttyS2 to ttyS3
 * and ttyS4 to ttyS5, and prints what arrives, polling the receiving ports.
 */
#include <ostrum/sio.h>

#include <stdio.h>
#include <unistd.h>

/* Reads one character, retrying until the read returns something. */
static void receive_char(int fd) {
    char c = '?'; /* shown when the read fails */
    int n;
    do {
        n = (int)read(fd, &c, 1);
    } while (n == 0);
    printf("read %d byte --> ", n);
    printf("%c\n", c);
}

int main(void) {
    int fd[4]; /* ttyS2, ttyS3, ttyS4, ttyS5 */
    int i, k;

    fd[0] = sio_open("/dev/ttyS2", B9600, CS8, 0, 0);
    fd[2] = sio_open("/dev/ttyS4", B9600, CS8, 0, 0);
    if (fd[0] == 0 || fd[2] == 0) {
        printf("open port_m failed!\n");
        return -1;
    }
    fd[1] = sio_open("/dev/ttyS3", B9600, CS8, 0, 0);
    fd[3] = sio_open("/dev/ttyS5", B9600, CS8, 0, 0);
    if (fd[1] == 0 || fd[3] == 0) {
        printf("open port_s failed!\n");
        return -1;
    }
    for (i = 0; i < 4; ++i)
        printf("fd[%d]=%d\n", i, fd[i]);

    for (i = 0; i < 4; ++i) {
        sio_set_noncan(fd[i]);
        sio_set_timer(fd[i], 0, 0);
    }

    /* An rmx module command, without checksum or CR. */
    for (i = 0; i < 4; i += 2) {
        if (write(fd[i], "$01M", 4) < 0) {
            printf("Write error!\n");
            return -1;
        }
    }
    for (i = 1; i < 4; i += 2)
        for (k = 0; k < 4; ++k)
            receive_char(fd[i]);

    printf("\n");
    for (i = 0; i < 4; ++i)
        sio_close(fd[i]);
    return 0;
}
