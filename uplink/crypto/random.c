/*
 * Fills a buffer from getrandom, looping because a call may return fewer bytes than asked.
 */
#include "random.h"

#include <errno.h>
#include <string.h>
#include <sys/random.h>

int random_bytes(void *buf, size_t len)
{
    unsigned char *p = (unsigned char *)buf;
    size_t done = 0;
    if (!buf && len)
        return -3;
    while (done < len) {
        ssize_t n = getrandom(p + done, len - done, 0);
        if (n < 0) {
            /* Interrupted before delivering anything, so done still holds. */
            if (errno == EINTR)
                continue;
            memset(buf, 0, len);
            return -3;
        }
        done += (size_t)n;
    }
    return 0;
}
