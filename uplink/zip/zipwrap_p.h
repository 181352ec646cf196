/* Internal to the zip layer. */
#ifndef UPLINK_ZIPWRAP_P_H
#define UPLINK_ZIPWRAP_P_H

#include <stdint.h>

/* inflate_buffer that also tells whether the stream reached its end (*ended may be null). */
int kxzip_inflate(int framing, const void *in, uint32_t in_len, void *out, uint32_t *out_len, int *ended);

/* Decompresses a bzip2 stream into a buffer that grows as the stream decodes, never past room bytes, so
 * that a short stream claiming a large size costs what it decodes to. On success *out (to be freed)
 * holds *out_len bytes and has room for at least one byte more. Statuses as bzip2_decompress_buffer:
 * BZ_UNEXPECTED_EOF when the input ends before the stream, BZ_OUTBUFF_FULL when the stream runs past
 * room, bzip2's negative status, or BZ_MEM_ERROR. */
int kxzip_bunzip2(const void *in, uint32_t in_len, uint32_t room, uint8_t **out, uint32_t *out_len);

#endif
