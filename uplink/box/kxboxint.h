/* Helpers private to the box container sources. */
#ifndef UPLINK_KXBOXINT_H
#define UPLINK_KXBOXINT_H

#include <stdlib.h>
#include <string.h>

#include "box/kxbox.h"
#include "common/kxerror.h"
#include "common/kxutil.h"
#include "pki/kxpki.h"

#define BOX_ERR(e) KX_ERR(e)

/* Fixed masks of the obfuscation envelope; writer and reader share them. */
#define KXBOX_KEY_MASK 0x5A3C96E1u
#define KXBOX_LEN_MASK 0xC3A5E18Bu

/* Reference kinds a brand entry holds on its key. */
#define KXBOX_REF_NONE 0u
#define KXBOX_REF_CORE 1u
#define KXBOX_REF_RECORD 2u

static inline int kxbox_zero_bytes(const uint8_t *p, int n)
{
    uint8_t acc = 0;
    for (int i = 0; i < n; ++i)
        acc |= p[i];
    return acc == 0;
}

static inline int kxbox_zero32(const uint8_t *p)
{
    return kxbox_zero_bytes(p, 32);
}
static inline int kxbox_zero16(const uint8_t *p)
{
    return kxbox_zero_bytes(p, 16);
}

/* Comparison whose time does not depend on where the bytes differ. */
static inline int kxbox_equal(const uint8_t *a, const uint8_t *b, size_t n)
{
    uint8_t acc = 0;
    for (size_t i = 0; i < n; ++i)
        acc |= (uint8_t)(a[i] ^ b[i]);
    return acc == 0;
}

void kxbox_release_sigobjs(kxbox *box);

#endif
