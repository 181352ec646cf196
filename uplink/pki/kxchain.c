/*
 * Keeps ordered lists of keys and converts signature objects to and from the records that carry
 * such lists. A chain is one flat array with a reference on each key, where a NULL entry separates
 * sub-chains. Parsing builds a new chain and leaves signature, attribute and raw pointers aimed
 * into the caller's bytes, so these must outlive the object unless a backing blob that owns them
 * is passed. Serializing walks the chain in the same order to write the same layout. A copied
 * signature object shares the chain but duplicates its own storage.
 */
#include "kxcommon.h"

/* ---- chains ---- */

kxchain *kxchain_new(void)
{
    kxchain *c = (kxchain *)calloc(1, sizeof(*c));
    if (c)
        c->refs = 1;
    return c;
}

int kxchain_add_ref(kxchain *chain)
{
    if (!chain)
        return PKI_ERR(KXPKI_ERR_ARG);
    kx_ref_inc(&chain->refs);
    return 0;
}

/* Releases the keys and the array but keeps the object and its reference count, so other holders
   are left with a valid, empty chain. */
int kxchain_clear(kxchain *chain)
{
    if (!chain)
        return PKI_ERR(KXPKI_ERR_ARG);
    int32_t refs = chain->refs;
    /* Goes up to the capacity rather than the entry count; kxchain_add zeroes new slots, so unused
       ones are NULL and skipped like separators. */
    for (uint32_t i = 0; i < chain->capacity; ++i)
        if (chain->entries[i])
            kxkey_del_ref(&chain->entries[i]);
    free(chain->entries);
    memset(chain, 0, sizeof(*chain));
    chain->refs = refs;
    return 0;
}

int kxchain_del_ref(kxchain **pchain)
{
    if (!pchain || !*pchain || (*pchain)->refs == KX_REF_UNCOUNTED)
        return PKI_ERR(KXPKI_ERR_ARG);
    kxchain *c = *pchain;
    *pchain = NULL;
    if (--c->refs <= 0) {
        kxchain_clear(c);
        free(c);
    }
    return 0;
}

uint32_t kxchain_entries(const kxchain *chain) { return chain ? chain->key_count + chain->sep_count : 0; }

/* Appends a key with a reference of its own, or a separator when key is NULL. A separator cannot
   come first or follow another, but may be last: [A, B, NULL, C] is accepted, [A, NULL, NULL]
   fails at the second NULL. */
int kxchain_add(kxchain *chain, kxkey *key)
{
    if (!chain)
        return PKI_ERR(KXPKI_ERR_ARG);
    uint32_t n = kxchain_entries(chain);
    if (!key) {
        if (n == 0)
            return PKI_ERR(KXPKI_ERR_EMPTY);
        if (!chain->entries[n - 1])
            return PKI_ERR(KXPKI_ERR_MALFORMED);
    }
    /* The fields change only after realloc succeeds, so a failure leaves the old array in place.
       The limit of 0x100000 is 1048576 slots. */
    if (n >= chain->capacity) {
        uint32_t cap = chain->capacity + 16;
        if (cap > 0x100000)
            return PKI_ERR(KXPKI_ERR_MEMORY);
        kxkey **e = (kxkey **)realloc(chain->entries, cap * sizeof(kxkey *));
        if (!e)
            return PKI_ERR(KXPKI_ERR_MEMORY);
        memset(e + chain->capacity, 0, 16 * sizeof(kxkey *));
        chain->entries = e;
        chain->capacity = cap;
    }
    chain->entries[n] = key;
    if (key) {
        kxkey_add_ref(key);
        chain->key_count++;
    } else {
        chain->sep_count++;
    }
    return 0;
}

/* The result is 0 with *key NULL both for a separator and for an index past the end; compare with
   kxchain_entries to tell them apart. The key is lent without a new reference. */
int kxchain_get(const kxchain *chain, int n, kxkey **key)
{
    if (!chain || !key || n < 0)
        return PKI_ERR(KXPKI_ERR_ARG);
    *key = (uint32_t)n < kxchain_entries(chain) ? chain->entries[n] : NULL;
    return 0;
}

int kxchain_set(kxchain *chain, int n, kxkey *key)
{
    if (!chain || n < 0 || (uint32_t)n >= kxchain_entries(chain))
        return PKI_ERR(KXPKI_ERR_ARG);
    /* The new key is referenced first: if it is the same object as the old one, releasing first
       could free it. */
    if (key)
        kxkey_add_ref(key);
    if (chain->entries[n])
        kxkey_del_ref(&chain->entries[n]);
    chain->entries[n] = key;
    return 0;
}

/* The first match wins. Finding nothing is also a success, with *key NULL, so callers must test
   the pointer. No reference is added. */
int kxchain_find(const kxchain *chain, const kxkeyid *id, kxkey **key)
{
    if (!chain || !id || !key)
        return PKI_ERR(KXPKI_ERR_ARG);
    *key = NULL;
    for (uint32_t i = 0; i < kxchain_entries(chain); ++i) {
        kxkey *k = chain->entries[i];
        if (k && kxpki_id_equal(&k->id, id)) {
            *key = k;
            break;
        }
    }
    return 0;
}

int kxchain_sub_count(const kxchain *chain)
{
    if (!chain)
        return PKI_ERR(KXPKI_ERR_ARG);
    if (!chain->key_count)
        return 0;
    if (!chain->sep_count)
        return 1;
    uint32_t n = kxchain_entries(chain);
    /* A trailing separator closes the last sub-chain instead of opening another: [A, NULL, B]
       gives 1 + 1 = 2 and [A, NULL, B, NULL] gives 2. */
    return (int)(chain->entries[n - 1] ? chain->sep_count + 1 : chain->sep_count);
}

/* Here i is an index into the entries, not the number of a sub-chain. In [A, B, NULL, C], 0 gives
   2, 1 gives 1, and 2 or anything past the end gives 0. */
int kxchain_sub_length(const kxchain *chain, int i)
{
    if (!chain || i < 0)
        return PKI_ERR(KXPKI_ERR_ARG);
    uint32_t n = kxchain_entries(chain), len = 0;
    for (uint32_t k = (uint32_t)i; k < n && chain->entries[k]; ++k)
        ++len;
    return (int)len;
}

int kxchain_last_start(const kxchain *chain)
{
    if (!chain)
        return PKI_ERR(KXPKI_ERR_ARG);
    if (!chain->sep_count)
        return 0;
    return (int)kxchain_entries(chain) - 1;
}

/* ---- signature objects ---- */

int kxsign_init(kxsign *sig)
{
    if (!sig)
        return PKI_ERR(KXPKI_ERR_ARG);
    memset(sig, 0, sizeof(*sig));
    sig->refs = KX_REF_UNCOUNTED;
    return 0;
}

kxsign *kxsign_new(void)
{
    kxsign *s = (kxsign *)calloc(1, sizeof(*s));
    if (s)
        s->refs = 1;
    return s;
}

int kxsign_add_ref(kxsign *sig)
{
    if (!sig)
        return PKI_ERR(KXPKI_ERR_ARG);
    kx_ref_inc(&sig->refs);
    return 0;
}

int kxsign_clear(kxsign *sig)
{
    if (!sig)
        return PKI_ERR(KXPKI_ERR_ARG);
    int32_t refs = sig->refs;
    if (sig->chain)
        kxchain_del_ref(&sig->chain);
    kx_free_secret(sig->storage, sig->storage_len);
    kxblob_del_ref(&sig->backing);
    memset(sig, 0, sizeof(*sig));
    sig->refs = refs;
    return 0;
}

int kxsign_del_ref(kxsign **psig)
{
    if (!psig || !*psig || (*psig)->refs == KX_REF_UNCOUNTED)
        return PKI_ERR(KXPKI_ERR_ARG);
    kxsign *s = *psig;
    *psig = NULL;
    if (--s->refs <= 0) {
        kxsign_clear(s);
        free(s);
    }
    return 0;
}

int kxsign_alloc_buffer(kxsign *sig, size_t size, uint8_t **ptr)
{
    if (!sig || !ptr)
        return PKI_ERR(KXPKI_ERR_ARG);
    if (size <= 91 || size > UINT32_MAX)
        return PKI_ERR(KXPKI_ERR_SHORT);
    uint8_t *b = (uint8_t *)calloc(size, 1);
    if (!b)
        return PKI_ERR(KXPKI_ERR_MEMORY);
    kx_free_secret(sig->storage, sig->storage_len);
    sig->storage = b;
    sig->storage_len = (uint32_t)size;
    *ptr = b;
    return 0;
}

/* Forgets those of the three pointers that lie wholly inside buf, or all of them when buf is NULL.
   The signature lengths stay, so a later kxsign_serialize still reserves that room and fills it
   with zeros. */
int kxsign_detach(kxsign *sig, const uint8_t *buf, size_t size)
{
    if (!sig)
        return PKI_ERR(KXPKI_ERR_ARG);
    if (sig->data_sig && (!buf || kx_ptr_inside(sig->data_sig, sig->data_sig_len, buf, size)))
        sig->data_sig = NULL;
    if (sig->rec_sig && (!buf || kx_ptr_inside(sig->rec_sig, sig->rec_sig_len, buf, size)))
        sig->rec_sig = NULL;
    if (sig->raw && (!buf || kx_ptr_inside(sig->raw, sig->raw_len, buf, size))) {
        sig->raw = NULL;
        sig->raw_len = 0;
    }
    return 0;
}

/* Returns the record's own length, which may be less than len. Fields are stored as they are read,
   so after an error sig can hold a mix of old and new values. */
int kxsign_parse_backed(kxsign *sig, const uint8_t *bytes, size_t len, kxblob *backing)
{
    if (!sig || !bytes)
        return PKI_ERR(KXPKI_ERR_ARG);
    if (len < 92)
        return PKI_ERR(KXPKI_ERR_SHORT);
    if (kx_get_be32(bytes) != KXSIGN_RECORD_MAGIC)
        return PKI_ERR(KXPKI_ERR_MAGIC);
    uint32_t total = kx_get_be32(bytes + 4);
    if (total > len || total < 92)
        return PKI_ERR(KXPKI_ERR_SHORT);
    sig->flags = kx_get_be32(bytes + 8);
    sig->data_size = kx_get_be32(bytes + 12);
    sig->timestamp = kx_get_be32(bytes + 16);
    uint32_t alg = bytes[20];
    uint32_t attrs = bytes[23];
    uint32_t S = kxkey_signature_size(alg);
    if (!S)
        return PKI_ERR(KXPKI_ERR_ALG);
    if (attrs > 3)
        return PKI_ERR(KXPKI_ERR_ATTRS);
    /* everything below stays within the record's own total */
    uint64_t budget = total - 92;
    size_t off = 24;
    sig->attr_count = attrs;
    for (uint32_t i = 0; i < attrs; ++i) {
        if (budget < 8)
            return PKI_ERR(KXPKI_ERR_MALFORMED);
        uint32_t L = kx_get_be32(bytes + off + 4);
        /* The 64-bit sum keeps the rounding to a multiple of 4 from wrapping: L = 0xFFFFFFFE
           becomes 0x100000000 and is refused, L = 5 takes 8 bytes. */
        uint64_t padded = ((uint64_t)L + 3) & ~(uint64_t)3;
        if (budget - 8 < padded)
            return PKI_ERR(KXPKI_ERR_MALFORMED);
        sig->attrs[i].word1 = kx_get_be16(bytes + off);
        sig->attrs[i].word2 = kx_get_be16(bytes + off + 2);
        sig->attrs[i].data = bytes + off + 8;
        sig->attrs[i].len = L;
        off += 8 + (size_t)padded;
        budget -= 8 + padded;
    }
    /* No length check is needed here: the attributes used at most total - 92 bytes after the first
       24, so off + 4 is at most total - 64. */
    uint32_t nkeys = bytes[off + 2], nsubs = bytes[off + 3];
    off += 4;
    if (!nkeys || !nsubs)
        return PKI_ERR(KXPKI_ERR_MALFORMED);
    /* kxsign_copy shares chains between objects, so a reused object gets a new chain instead of
       emptying the old one under another holder. */
    if (sig->chain)
        kxchain_del_ref(&sig->chain);
    sig->chain = kxchain_new();
    if (!sig->chain)
        return PKI_ERR(KXPKI_ERR_MEMORY);
    /* keys may run up to the signatures at the end */
    if ((uint64_t)off + 2 * (uint64_t)S > total)
        return PKI_ERR(KXPKI_ERR_SHORT);
    /* Setting the signatures aside first keeps a key record from claiming their bytes. One 96-byte
       key with S = 64 makes total 28 + 96 + 128 = 252 and key_end 124. */
    const size_t key_end = total - 2 * (size_t)S;
    uint32_t got = 0;
    while (got < nkeys) {
        if (off + 4 > key_end)
            return PKI_ERR(KXPKI_ERR_SHORT);
        /* A zero word in place of a record magic is a separator and is not counted in got. The
           loop still ends, because each separator uses up 4 bytes below key_end. */
        if (kx_get_be32(bytes + off) == 0) {
            int r = kxchain_add(sig->chain, NULL);
            if (r < 0)
                return r;
            off += 4;
            continue;
        }
        kxkey *k = kxkey_new();
        if (!k)
            return PKI_ERR(KXPKI_ERR_MEMORY);
        int r = kxkey_parse(k, bytes + off, key_end - off);
        if (r < 0) {
            kxkey_del_ref(&k);
            return r;
        }
        /* The key points into the record bytes, so it holds the blob itself and can outlive the
           signature object. */
        if (backing) {
            kxblob_add_ref(backing);
            k->backing = backing;
        }
        off += (size_t)r;
        r = kxchain_add(sig->chain, k);
        kxkey_del_ref(&k);
        if (r < 0)
            return r;
        ++got;
    }
    if ((uint64_t)off + 2 * (uint64_t)S > total)
        return PKI_ERR(KXPKI_ERR_SHORT);
    sig->data_sig = (uint8_t *)bytes + off;
    sig->data_sig_len = S;
    sig->rec_sig = (uint8_t *)bytes + off + S;
    sig->rec_sig_len = S;
    if (off + 2 * (size_t)S != total)
        return PKI_ERR(KXPKI_ERR_INTERNAL);
    sig->raw = (uint8_t *)bytes;
    sig->raw_len = total;
    if (backing && sig->backing != backing) {
        kxblob_del_ref(&sig->backing);
        kxblob_add_ref(backing);
        sig->backing = backing;
    }
    return (int)total;
}

int kxsign_parse(kxsign *sig, const uint8_t *bytes, size_t len) { return kxsign_parse_backed(sig, bytes, len, NULL); }

/* Adds 28 fixed bytes, two signatures, the raw record of each key and 4 bytes per inner separator;
   one 160-byte Ed25519 key gives 28 + 128 + 160 = 316. Attributes are unknown here and take a
   further 8 bytes plus padded data each. */
int kxsign_size(const kxchain *chain)
{
    if (!chain || !chain->key_count || !chain->entries[0])
        return PKI_ERR(KXPKI_ERR_ARG);
    uint32_t S = kxkey_signature_size(chain->entries[0]->alg);
    if (!S)
        return PKI_ERR(KXPKI_ERR_ALG);
    uint64_t size = 28 + 2 * (uint64_t)S;
    uint32_t n = kxchain_entries(chain);
    for (uint32_t i = 0; i < n; ++i) {
        const kxkey *k = chain->entries[i];
        if (!k) {
            if (i + 1 < n)
                size += 4;
            continue;
        }
        if (!k->raw)
            return PKI_ERR(KXPKI_ERR_ARG);
        size += k->raw_len;
    }
    if (size > 0x7FFFFFFF)
        return PKI_ERR(KXPKI_ERR_SHORT);
    return (int)size;
}

/* The first key decides the algorithm byte and the size of both signatures. On success data_sig
   and rec_sig point into buf, where they can be filled in place, so buf must stay alive while sig
   uses them. */
int kxsign_serialize(kxsign *sig, uint8_t *buf, size_t size)
{
    if (!sig || !buf)
        return PKI_ERR(KXPKI_ERR_ARG);
    if (size <= 91)
        return PKI_ERR(KXPKI_ERR_SHORT);
    kxchain *c = sig->chain;
    if (!c || !c->key_count || !c->entries[0])
        return PKI_ERR(KXPKI_ERR_ARG);
    uint32_t S = kxkey_signature_size(c->entries[0]->alg);
    if (!S)
        return PKI_ERR(KXPKI_ERR_ALG);
    if (sig->data_sig_len == 0) {
        sig->data_sig_len = S;
        sig->data_sig = NULL;
    }
    if (sig->rec_sig_len == 0) {
        sig->rec_sig_len = S;
        sig->rec_sig = NULL;
    }
    if (sig->data_sig_len != S || sig->rec_sig_len != S)
        return PKI_ERR(KXPKI_ERR_SIGPOS);
    if (size < 28 + 2 * (size_t)S + 64)
        return PKI_ERR(KXPKI_ERR_SHORT);
    if (sig->attr_count > 3)
        return PKI_ERR(KXPKI_ERR_ATTRS);
    size_t off = 0;
    kx_put_be32(buf, KXSIGN_RECORD_MAGIC);
    kx_put_be32(buf + 8, sig->flags);
    kx_put_be32(buf + 12, sig->data_size);
    kx_put_be32(buf + 16, sig->timestamp);
    buf[20] = (uint8_t)c->entries[0]->alg;
    buf[21] = buf[22] = 0;
    buf[23] = (uint8_t)sig->attr_count;
    off = 24;
    for (uint32_t i = 0; i < sig->attr_count; ++i) {
        const kxsign_attr *a = &sig->attrs[i];
        if (!a->data && a->len)
            return PKI_ERR(KXPKI_ERR_ARG);
        uint64_t padded = ((uint64_t)a->len + 3) & ~(uint64_t)3;
        if (!kx_fits(off, 8 + padded, size))
            return PKI_ERR(KXPKI_ERR_SHORT);
        kx_put_be16(buf + off, a->word1);
        kx_put_be16(buf + off + 2, a->word2);
        kx_put_be32(buf + off + 4, a->len);
        if (a->len)
            memmove(buf + off + 8, a->data, a->len);
        memset(buf + off + 8 + a->len, 0, (size_t)(padded - a->len));
        off += 8 + (size_t)padded;
    }
    if (!kx_fits(off, 4, size))
        return PKI_ERR(KXPKI_ERR_SHORT);
    int subs = kxchain_sub_count(c);
    buf[off] = buf[off + 1] = 0;
    buf[off + 2] = (uint8_t)c->key_count;
    buf[off + 3] = (uint8_t)subs;
    off += 4;
    uint32_t n = kxchain_entries(c);
    for (uint32_t i = 0; i < n; ++i) {
        kxkey *k = c->entries[i];
        if (!k) {
            if (i + 1 < n) {
                if (!kx_fits(off, 4, size))
                    return PKI_ERR(KXPKI_ERR_SHORT);
                kx_put_be32(buf + off, 0);
                off += 4;
            }
            continue;
        }
        /* An existing raw record is copied byte for byte, so changed key fields show up only after
           kxkey_encode has rebuilt it. A key without one is serialized here and then gets a raw
           pointer into buf. */
        if (k->raw) {
            if (!kx_fits(off, k->raw_len, size))
                return PKI_ERR(KXPKI_ERR_SHORT);
            memmove(buf + off, k->raw, k->raw_len);
            off += k->raw_len;
        } else {
            int r = kxkey_serialize(k, buf + off, size - off);
            if (r < 0)
                return r;
            off += (size_t)r;
        }
    }
    if (!kx_fits(off, 2 * (uint64_t)S, size))
        return PKI_ERR(KXPKI_ERR_SHORT);
    if (sig->data_sig)
        memmove(buf + off, sig->data_sig, S);
    else
        memset(buf + off, 0, S);
    sig->data_sig = buf + off;
    off += S;
    if (sig->rec_sig)
        memmove(buf + off, sig->rec_sig, S);
    else
        memset(buf + off, 0, S);
    sig->rec_sig = buf + off;
    off += S;
    kx_put_be32(buf + 4, (uint32_t)off);
    if (!sig->raw) {
        sig->raw = buf;
        sig->raw_len = (uint32_t)off;
    }
    return (int)off;
}

int kxsign_copy(kxsign *dst, const kxsign *src)
{
    if (!dst || !src)
        return PKI_ERR(KXPKI_ERR_ARG);
    if (dst == src)
        return 0;
    int32_t refs = dst->refs;
    kxsign_clear(dst);
    *dst = *src;
    dst->refs = refs;
    /* Cleared before the allocation below, because on failure kxsign_clear would otherwise free
       the buffer that src still owns. */
    dst->storage = NULL;
    dst->storage_len = 0;
    if (dst->chain)
        kxchain_add_ref(dst->chain);
    if (dst->backing)
        kxblob_add_ref(dst->backing);
    if (src->storage) {
        uint8_t *s = (uint8_t *)malloc(src->storage_len);
        if (!s) {
            kxsign_clear(dst);
            return PKI_ERR(KXPKI_ERR_MEMORY);
        }
        memcpy(s, src->storage, src->storage_len);
        dst->storage = s;
        dst->storage_len = src->storage_len;
#define KX_MOVE(field, len)                                                                                            \
    do {                                                                                                               \
        if (src->field && kx_ptr_inside(src->field, (len), src->storage, src->storage_len))                          \
            dst->field = s + ((const uint8_t *)src->field - src->storage);                                             \
        else if (!src->backing)                                                                                        \
            dst->field = NULL;                                                                                         \
    } while (0)
        /* A pointer 40 bytes into src's storage ends up 40 bytes into the copy. One that lies
           elsewhere is kept only if a blob stands behind it; otherwise it becomes NULL. */
        KX_MOVE(data_sig, src->data_sig_len);
        KX_MOVE(rec_sig, src->rec_sig_len);
        KX_MOVE(raw, src->raw_len);
        for (uint32_t i = 0; i < src->attr_count; ++i)
            KX_MOVE(attrs[i].data, src->attrs[i].len);
#undef KX_MOVE
    }
    if (!dst->raw)
        dst->raw_len = 0;
    return 0;
}
