/* Internal to the zip layer. */
#ifndef UPLINK_ZIPWRAP_P_H
#define UPLINK_ZIPWRAP_P_H

#include <stdint.h>

/* inflate_buffer that also tells whether the stream reached its end (*ended may be null). */
int kxzip_inflate(int framing, const void *in, uint32_t in_len, void *out, uint32_t *out_len, int *ended);

#endif
