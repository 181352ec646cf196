/* Random bytes from the operating system. */
#ifndef UPLINK_RANDOM_H
#define UPLINK_RANDOM_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* 0 on success, -3 when the system generator fails (the buffer is then zeroed). */
int random_bytes(void *buf, size_t len);

#ifdef __cplusplus
}
#endif

#endif
