/* SPDX-License-Identifier: MIT */
/*
 * Passes a test string through each of four wired port pairs: ttyS2 to ttyS3,
 * ttyS4 to ttyS5, ttyS6 to ttyS7 and ttyS8 to ttyS9. The first two receiving
 * ports are polled (read timer 0); the other two block in read.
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
    static const char *const path[8] = {"/dev/ttyS2", "/dev/ttyS3", "/dev/ttyS4", "/dev/ttyS5",
                                        "/dev/ttyS6", "/dev/ttyS7", "/dev/ttyS8", "/dev/ttyS9"};
    static const char *const text[4] = {"send1", "send2", "send3", "send4"};
    static const char *const write_error[4] = {"Write COM4 error!\n", "Write COM6 error!\n",
                                               "Write COM8 error!\n", "Write COM10 error!\n"};
    int fd[8];
    int i, k;

    /* Sending ports are 0, 2, 4, 6; receiving ports 1, 3, 5, 7. They open
     * two at a time: ttyS2 and ttyS4, ttyS3 and ttyS5, ttyS6 and ttyS8,
     * ttyS7 and ttyS9. */
    static const struct {
        int first, second;
        const char *failed;
    } opening[4] = {{0, 2, "open port_m failed!\n"},
                    {1, 3, "open port_s failed!\n"},
                    {4, 6, "open port_m failed!\n"},
                    {5, 7, "open port_s failed!\n"}};
    for (i = 0; i < 4; ++i) {
        fd[opening[i].first] = sio_open(path[opening[i].first], B9600, CS8, 0, 0);
        fd[opening[i].second] = sio_open(path[opening[i].second], B9600, CS8, 0, 0);
        if (fd[opening[i].first] == 0 || fd[opening[i].second] == 0) {
            printf("%s", opening[i].failed);
            return -1;
        }
    }

    for (i = 0; i < 8; ++i)
        sio_set_noncan(fd[i]);
    for (i = 0; i < 4; ++i)
        sio_set_timer(fd[i], 0, 0);

    for (i = 0; i < 4; ++i) {
        if (write(fd[2 * i], text[i], 5) < 0) {
            printf("%s", write_error[i]);
            return -1;
        }
    }
    for (i = 0; i < 4; ++i)
        for (k = 0; k < 5; ++k)
            receive_char(fd[2 * i + 1]);

    printf("\n");
    for (i = 0; i < 8; ++i)
        sio_close(fd[i]);
    return 0;
}
