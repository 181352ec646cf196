/* Millisecond clock on the monotonic clock, which no change of the wall clock moves. */
#include <errno.h>
#include <time.h>

#include "kxnet.h"

int timer_now(timer_value *t)
{
    struct timespec ts;
    if (!t) {
        errno = EINVAL;
        return 0;
    }
    if (clock_gettime(CLOCK_MONOTONIC, &ts) != 0)
        return 0;
    t->sec = (int)ts.tv_sec;
    t->nsec = (int)ts.tv_nsec;
    return 1;
}

int64_t timer_elapsed_ms(const timer_value *t)
{
    timer_value now;
    if (!t || !timer_now(&now))
        return 0;
    return ((int64_t)now.sec - t->sec) * 1000 + ((int64_t)now.nsec - t->nsec) / 1000000;
}

uint32_t timer_ms(void)
{
    struct timespec ts;
    if (clock_gettime(CLOCK_MONOTONIC, &ts) != 0)
        return 0;
    return (uint32_t)((uint64_t)ts.tv_sec * 1000u + (uint64_t)ts.tv_nsec / 1000000u);
}

uint32_t timer_ms_since(uint32_t then)
{
    uint32_t now = timer_ms();
    if (now == 0)
        return 0;
    /* Signed difference so that the count wrapping after 49 days does not matter. */
    int32_t d = (int32_t)(now - then);
    return d < 0 ? (uint32_t)(-(int64_t)d) : (uint32_t)d;
}
