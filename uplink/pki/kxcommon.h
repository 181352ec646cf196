/* Helpers private to the key infrastructure sources. */
#ifndef UPLINK_KXCOMMON_H
#define UPLINK_KXCOMMON_H

#include <stdlib.h>
#include <string.h>

#include "../common/kxerror.h"
#include "../common/kxutil.h"
#include "kxpki.h"

#define PKI_ERR(e) KX_ERR(e)

/* a + b <= limit without overflow */
static inline int kx_fits(uint64_t offset, uint64_t len, uint64_t limit) { return offset <= limit && len <= limit - offset; }

/* True when all len bytes from p lie within the size bytes from base. NULL on either side counts
   as outside; a zero-length range right at the end counts as inside. */
static inline int kx_ptr_inside(const void *p, uint64_t len, const void *base, uint64_t size)
{
    const uint8_t *q = (const uint8_t *)p, *b = (const uint8_t *)base;
    if (!p || !base)
        return 0;
    if (q < b)
        return 0;
    uint64_t off = (uint64_t)(q - b);
    return kx_fits(off, len, size);
}

/* Looks at every byte without stopping early; an empty range counts as all zero. */
static inline int kx_all_zero(const uint8_t *p, size_t n)
{
    uint8_t acc = 0;
    for (size_t i = 0; i < n; ++i)
        acc |= p[i];
    return acc == 0;
}

#endif
