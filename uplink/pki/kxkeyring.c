/*
 * Manages a reference-counted ring of keys and chains and converts it to and from a file image, in
 * clear or encrypted with GCM under a 256-bit key. Reading a password file takes the Argon2id
 * costs and salt from its first 28 bytes, derives the key, decrypts, and parses keys before
 * chains, because chains refer to keys by position. Writing computes the size first, fills a
 * buffer of that size and encrypts it in place. Keys and chains are linked through their own next
 * fields, and parsed keys point into the shared file bytes, which they keep alive by reference.
 */
#include <argon2.h>
#include <stdio.h>

#include "../crypto/gcm.h"
#include "../crypto/random.h"
#include "kxcommon.h"

kxkeyring *kxkeyring_new(void)
{
    kxkeyring *r = (kxkeyring *)calloc(1, sizeof(*r));
    if (r)
        r->refs = 1;
    return r;
}

int kxkeyring_add_ref(kxkeyring *ring)
{
    if (!ring)
        return PKI_ERR(KXPKI_ERR_ARG);
    kx_ref_inc(&ring->refs);
    return 0;
}

/* Empties the ring, including its id and header, but keeps the reference count so that existing
   holders stay valid. */
int kxkeyring_clear(kxkeyring *ring)
{
    if (!ring)
        return PKI_ERR(KXPKI_ERR_ARG);
    while (ring->keys) {
        kxkey *k = ring->keys;
        ring->keys = k->next;
        /* Unlinked before release, since a key held elsewhere survives and must not keep pointing
           at its old neighbour. */
        k->next = NULL;
        kxkey_del_ref(&k);
    }
    while (ring->chains) {
        kxchain *c = ring->chains;
        ring->chains = c->next;
        c->next = NULL;
        kxchain_del_ref(&c);
    }
    /* keys still held elsewhere keep the bytes alive through their own reference */
    kxblob_del_ref(&ring->file);
    int32_t refs = ring->refs;
    memset(ring, 0, sizeof(*ring));
    ring->refs = refs;
    return 0;
}

int kxkeyring_del_ref(kxkeyring **pring)
{
    if (!pring || !*pring || (*pring)->refs == KX_REF_UNCOUNTED)
        return PKI_ERR(KXPKI_ERR_ARG);
    kxkeyring *r = *pring;
    *pring = NULL;
    if (--r->refs <= 0) {
        kxkeyring_clear(r);
        free(r);
    }
    return 0;
}

/* An index past the end is not an error: it returns 0 with *key set to NULL. Only a negative n is
   refused. */
int kxkeyring_key_at(const kxkeyring *ring, int n, kxkey **key)
{
    if (!ring || !key || n < 0)
        return PKI_ERR(KXPKI_ERR_ARG);
    kxkey *k = ring->keys;
    while (k && n--)
        k = k->next;
    *key = k;
    return 0;
}

/* Compares pointers, not ids, so a chain must refer to the very key objects that the ring holds. */
static int position_of(const kxkeyring *ring, const kxkey *key)
{
    int i = 0;
    for (const kxkey *k = ring->keys; k; k = k->next, ++i)
        if (k == key)
            return i;
    return -1;
}

/* Returns the position of the match in *found. Without a match *found is NULL and the result is
   the number of keys, which is where kxkeyring_add would append. A negative result means that the
   key conflicts with one in the ring. */
int kxkeyring_locate(const kxkeyring *ring, const kxkey *key, kxkey **found)
{
    if (!ring || !key || !found)
        return PKI_ERR(KXPKI_ERR_ARG);
    *found = NULL;
    int pos = 0;
    /* Without a usable public part on the key being sought, the id alone decides. */
    const int has_pub = key->alg && key->pub && key->pub_len;
    for (kxkey *k = ring->keys; k; k = k->next, ++pos) {
        if (k == key) {
            *found = k;
            return pos;
        }
        const int same_id = kxpki_id_equal(&k->id, &key->id);
        if (has_pub) {
            /* One id under two algorithms is a conflict; different ids with different algorithms
               are simply unrelated. */
            if (k->alg != key->alg) {
                if (same_id)
                    return PKI_ERR(KXPKI_ERR_DUPALG);
                continue;
            }
            if (k->pub && k->pub_len) {
                if (kxkey_same_public(k, key)) {
                    /* The same public key under another id matches only if the ring's serial is
                       below 100 and the sought one above 100. Ring serial 5 and sought serial 105
                       match, while 5 and 50 give KXPKI_ERR_DUPPUB. */
                    if (same_id || (kxpki_id_serial(&k->id) < 100 && kxpki_id_serial(&key->id) > 100)) {
                        *found = k;
                        return pos;
                    }
                    return PKI_ERR(KXPKI_ERR_DUPPUB);
                }
            } else if (same_id) {
                *found = k;
                return pos;
            }
        } else if (same_id) {
            *found = k;
            return pos;
        }
    }
    return pos;
}

/* Refuses a key that kxkeyring_locate already finds, and passes on its conflict errors. The ring
   takes its own reference, so the caller keeps the one it had. */
int kxkeyring_add(kxkeyring *ring, kxkey *key)
{
    kxkey *found = NULL;
    int r = kxkeyring_locate(ring, key, &found);
    if (r < 0)
        return r;
    if (found)
        return PKI_ERR(KXPKI_ERR_INTERNAL);
    if (key->next)
        return PKI_ERR(KXPKI_ERR_ARG); /* already linked into another ring */
    kxkey **tail = &ring->keys;
    while (*tail)
        tail = &(*tail)->next;
    kxkey_add_ref(key);
    *tail = key;
    key->next = NULL;
    return 0;
}

/* Removes the key that kxkeyring_locate matches, which may be a different object from the one
   passed in. A key that is absent gives 0. Chains are not updated: one that still names the
   removed key makes kxkeyring_serialize fail with KXPKI_ERR_MALFORMED. */
int kxkeyring_remove(kxkeyring *ring, kxkey *key)
{
    kxkey *found = NULL;
    int r = kxkeyring_locate(ring, key, &found);
    if (r < 0)
        return r;
    if (!found)
        return 0;
    for (kxkey **p = &ring->keys; *p; p = &(*p)->next)
        if (*p == found) {
            *p = found->next;
            /* Cleared so that a key still held elsewhere can be added to a ring again, as
               kxkeyring_add refuses a key whose next is set. */
            found->next = NULL;
            kxkey_del_ref(&found);
            break;
        }
    return 0;
}

int kxkeyring_add_chain(kxkeyring *ring, kxchain *chain)
{
    if (!ring || !chain || chain->next)
        return PKI_ERR(KXPKI_ERR_ARG);
    kxchain **tail = &ring->chains;
    while (*tail)
        tail = &(*tail)->next;
    kxchain_add_ref(chain);
    *tail = chain;
    return 0;
}

/* entries of a chain up to its last key (a trailing separator is not written) */
static uint32_t written_entries(const kxchain *c)
{
    uint32_t n = kxchain_entries(c);
    while (n && !c->entries[n - 1])
        --n;
    return n;
}

/* Gives the size for the encrypted form, so it is an upper bound for a clear image, which is 56
   bytes shorter. The rules for skipping chains and trimming entries must stay the same as in
   kxkeyring_serialize. */
int kxkeyring_size(const kxkeyring *ring, uint32_t *key_count, uint32_t *chain_count)
{
    if (!ring)
        return PKI_ERR(KXPKI_ERR_ARG);
    /* 56 bytes of encryption prefix, 28 of ring header and 4 for the chain count. */
    uint64_t size = 88;
    uint32_t nk = 0, nc = 0;
    for (const kxkey *k = ring->keys; k; k = k->next) {
        int rs = k->raw ? (int)k->raw_len : kxkey_record_size(k);
        if (rs < 0)
            return rs;
        /* The fixed 124 bytes are 32 of entry header, three 4-byte lengths, a 16-byte signer id
           and a 64-byte signature. A 200-byte record with a 5-byte name, no keygrip and 32 private
           bytes adds 361. */
        size += (uint64_t)rs + k->name_len + k->keygrip_len + k->priv_len + 124;
        ++nk;
    }
    for (const kxchain *c = ring->chains; c; c = c->next) {
        if (!c->key_count)
            continue;
        /* For entries A, NULL, B, NULL the last one is trimmed and three words are written, giving
           28 + 12 = 40 bytes. */
        size += 28 + 4 * (uint64_t)written_entries(c);
        ++nc;
    }
    if (size > 0x7FFFFFFF)
        return PKI_ERR(KXPKI_ERR_SHORT);
    if (key_count)
        *key_count = nk;
    if (chain_count)
        *chain_count = nc;
    return (int)size;
}

/* Writes the image into the caller's buffer and returns the bytes used. With a key, a 56-byte
   prefix comes first: costs at 0, salt at 12, tag at 28 and nonce at 44, followed by the
   ciphertext. Without a key the image starts at 0 and kdf is ignored. */
int kxkeyring_serialize(kxkeyring *ring, uint8_t *buf, size_t size, const uint8_t *key, const kxkdf *kdf)
{
    if (!ring || !buf)
        return PKI_ERR(KXPKI_ERR_ARG);
    if (!ring->keys)
        return PKI_ERR(KXPKI_ERR_EMPTY);
    uint32_t nk = 0, nc = 0;
    int need = kxkeyring_size(ring, &nk, &nc);
    if (need < 0)
        return need;
    if (size < (size_t)need)
        return PKI_ERR(KXPKI_ERR_SHORT);
    /* Fields skipped below rely on this zero fill. A missing small_sig, for example, becomes 64
       zero bytes, which kxkeyring_parse turns back into NULL. */
    memset(buf, 0, (size_t)need);
    size_t base = 0;
    if (key) {
        if (kdf) {
            kx_put_be32(buf, kdf->t);
            kx_put_be32(buf + 4, kdf->m);
            kx_put_be32(buf + 8, kdf->p);
            memcpy(buf + 12, kdf->salt, 16);
        }
        base = 56;
    }
    uint8_t *p = buf + base;
    const size_t room = (size_t)need - base;
    size_t off = 0;
    kx_put_be32(p, KXKEYRING_MAGIC);
    kx_put_be32(p + 4, ring->header);
    kxpki_put_id(&ring->id, p + 8, 16);
    kx_put_be32(p + 24, nk);
    off = 28;
    for (kxkey *k = ring->keys; k; k = k->next) {
        size_t start = off;
        uint8_t *e = p + off;
        kxpki_put_id(&k->id, e + 4, 16);
        kx_put_be32(e + 20, k->state);
        kx_put_be32(e + 24, k->carried[0]);
        kx_put_be32(e + 28, k->carried[1]);
        off += 32;
        kx_put_be32(p + off, k->name_len);
        off += 4;
        if (k->name_len)
            memcpy(p + off, k->name, k->name_len);
        off += k->name_len;
        kx_put_be32(p + off, k->keygrip_len);
        off += 4;
        if (k->keygrip_len)
            memcpy(p + off, k->keygrip, k->keygrip_len);
        off += k->keygrip_len;
        kx_put_be32(p + off, k->priv_len);
        off += 4;
        if (k->priv_len)
            memcpy(p + off, k->priv, k->priv_len);
        off += k->priv_len;
        kxpki_put_id(&k->small_signer, p + off, 16);
        off += 16;
        if (k->small_sig)
            memcpy(p + off, k->small_sig, 64);
        off += 64;
        if (k->raw) {
            memcpy(p + off, k->raw, k->raw_len);
            off += k->raw_len;
        } else {
            /* Works on a copy of the struct, so fields that kxkey_serialize may set in it do not
               change the ring's key. */
            kxkey tmp = *k;
            int r = kxkey_serialize(&tmp, p + off, room - off);
            if (r < 0)
                return r;
            off += (size_t)r;
        }
        /* The entry length is known only now. It counts its own 4 bytes, and the parser steps from
           entry to entry by it. */
        kx_put_be32(p + start, (uint32_t)(off - start));
    }
    kx_put_be32(p + off, nc);
    off += 4;
    for (kxchain *c = ring->chains; c; c = c->next) {
        /* Chains without keys are left out here and were not counted in nc either. */
        if (!c->key_count)
            continue;
        uint32_t n = written_entries(c);
        if (!kx_fits(off, 28 + 4 * (uint64_t)n, room))
            return PKI_ERR(KXPKI_ERR_SHORT);
        size_t start = off;
        kxpki_put_id(&c->id, p + off + 4, 16);
        kx_put_be32(p + off + 20, c->key_count);
        kx_put_be32(p + off + 24, (uint32_t)kxchain_sub_count(c));
        off += 28;
        for (uint32_t i = 0; i < n; ++i) {
            /* All ones marks a separator; any other word is a key's position in the ring. */
            uint32_t w = 0xFFFFFFFFu;
            if (c->entries[i]) {
                int pos = position_of(ring, c->entries[i]);
                if (pos < 0)
                    return PKI_ERR(KXPKI_ERR_MALFORMED); /* a chain key that the ring no longer holds */
                w = (uint32_t)pos;
            }
            kx_put_be32(p + off, w);
            off += 4;
        }
        kx_put_be32(p + start, (uint32_t)(off - start));
    }
    if (key) {
        gcm_context g;
        /* A fresh nonce for every write, because GCM loses its protection when a nonce repeats
           under the same key. */
        if (random_bytes(buf + 44, 12) != 0)
            return PKI_ERR(KXPKI_ERR_RANDOM);
        int r = gcm_setkey(&g, key, 256);
        if (r == 0)
            r = gcm_crypt_and_tag(&g, GCM_ENCRYPT, buf + 44, 12, NULL, 0, p, p, off, buf + 28, 16);
        gcm_free(&g);
        if (r != 0)
            return PKI_ERR(KXPKI_ERR_ENCRYPT);
    }
    return (int)(base + off);
}

/* Fills a ring that holds no keys yet. Errors found before the new bytes are attached leave the
   ring as it was; later ones go through fail and empty it. Names, keygrips and private parts are
   not copied but point into the file blob, so they are not terminated strings and live as long as
   k->backing. */
int kxkeyring_parse(kxkeyring *ring, const uint8_t *bytes, size_t len, const uint8_t *key)
{
    if (!ring || !bytes)
        return PKI_ERR(KXPKI_ERR_ARG);
    if (ring->keys)
        return PKI_ERR(KXPKI_ERR_ARG);
    int r = 0;
    if (len < 32)
        return PKI_ERR(KXPKI_ERR_SHORT);
    kxblob *file = NULL;
    if (key) {
        /* 56 bytes of prefix plus the same 32-byte minimum as a clear image. */
        if (len < 88)
            return PKI_ERR(KXPKI_ERR_SHORT);
        file = kxblob_new(NULL, len - 56);
        if (!file)
            return PKI_ERR(KXPKI_ERR_MEMORY);
        gcm_context g;
        uint8_t tag[16];
        int c = gcm_setkey(&g, key, 256);
        if (c == 0)
            c = gcm_crypt_and_tag(&g, GCM_DECRYPT, bytes + 44, 12, NULL, 0, bytes + 56, file->data, len - 56, tag, 16);
        gcm_free(&g);
        if (c != 0) {
            kxblob_del_ref(&file);
            return PKI_ERR(KXPKI_ERR_DECRYPT);
        }
        /* Collects the differences over all 16 bytes, so the time taken does not show where the
           tags part. A wrong key and altered ciphertext both end as KXPKI_ERR_PASSWORD, before any
           plaintext is parsed. */
        uint8_t diff = 0;
        for (int i = 0; i < 16; ++i)
            diff |= tag[i] ^ bytes[28 + i];
        if (diff) {
            kxblob_del_ref(&file);
            return PKI_ERR(KXPKI_ERR_PASSWORD);
        }
    } else if (ring->file && ring->file->data == bytes) {
        file = ring->file;
        kxblob_add_ref(file);
    } else {
        file = kxblob_new(bytes, len);
        if (!file)
            return PKI_ERR(KXPKI_ERR_MEMORY);
    }
    kxblob_del_ref(&ring->file);
    ring->file = file;
    const uint8_t *b = file->data;
    const size_t n = file->len;
    size_t off;
    uint32_t nk;
    kxkey **tail = &ring->keys;
    if (n < 28 || kx_get_be32(b) != KXKEYRING_MAGIC) {
        r = PKI_ERR(n < 28 ? KXPKI_ERR_SHORT : KXPKI_ERR_MAGIC);
        goto fail;
    }
    ring->header = kx_get_be32(b + 4);
    kxpki_get_id(&ring->id, b + 8, 16);
    nk = kx_get_be32(b + 24);
    if (!nk) {
        r = PKI_ERR(KXPKI_ERR_MALFORMED);
        goto fail;
    }
    if (n - 28 < 188) {
        r = PKI_ERR(KXPKI_ERR_SHORT);
        goto fail;
    }
    off = 28;
    for (uint32_t i = 0; i < nk; ++i) {
        /* Cannot wrap, since each entry length is checked against left before off moves on. */
        size_t left = n - off;
        if (left < 188) {
            r = PKI_ERR(KXPKI_ERR_SHORT);
            goto fail;
        }
        uint32_t L = kx_get_be32(b + off);
        /* 188 is the 124 fixed bytes plus at least 64 for the key record, so the header fields can
           be read without further checks. */
        if (L < 188 || L > left) {
            r = PKI_ERR(KXPKI_ERR_SHORT);
            goto fail;
        }
        kxkey *k = kxkey_new();
        if (!k) {
            r = PKI_ERR(KXPKI_ERR_MEMORY);
            goto fail;
        }
        *tail = k;
        /* The key is on the ring before its fields are filled, so the clean-up at fail releases it
           too. */
        tail = &k->next;
        k->position = i;
        kxblob_add_ref(file);
        k->backing = file;
        const uint8_t *e = b + off;
        const size_t end = L;
        size_t q = 4;
        kxkeyid entry_id;
        kxpki_get_id(&entry_id, e + q, 16);
        k->state = kx_get_be32(e + 20);
        k->carried[0] = kx_get_be32(e + 24);
        k->carried[1] = kx_get_be32(e + 28);
        q = 32;
        uint32_t N = kx_get_be32(e + q);
        q += 4;
        /* The extra 4 covers the next length word, read right after the name. The sum is 64-bit,
           so an N near the 32-bit limit cannot wrap past the check. With N = 5 the entry must
           reach at least 36 + 5 + 4 = 45 bytes. */
        if (!kx_fits(q, (uint64_t)N + 4, end)) {
            r = PKI_ERR(KXPKI_ERR_SHORT);
            goto fail;
        }
        k->name = N ? (char *)e + q : NULL;
        k->name_len = N;
        q += N;
        uint32_t G = kx_get_be32(e + q);
        q += 4;
        if (G != 0 && G != 20) {
            r = PKI_ERR(KXPKI_ERR_MALFORMED);
            goto fail;
        }
        if (!kx_fits(q, (uint64_t)G + 64, end)) {
            r = PKI_ERR(KXPKI_ERR_SHORT);
            goto fail;
        }
        k->keygrip = G ? (uint8_t *)e + q : NULL;
        k->keygrip_len = G;
        q += G;
        if (!kx_fits(q, 4, end)) {
            r = PKI_ERR(KXPKI_ERR_SHORT);
            goto fail;
        }
        uint32_t V = kx_get_be32(e + q);
        q += 4;
        /* Covers the private part, the 64-byte signature and the 16-byte signer id in one check. */
        if (!kx_fits(q, (uint64_t)V + 64 + 16, end)) {
            r = PKI_ERR(KXPKI_ERR_SHORT);
            goto fail;
        }
        k->priv = V ? (uint8_t *)e + q : NULL;
        k->priv_len = V;
        q += V;
        kxpki_get_id(&k->small_signer, e + q, 16);
        q += 16;
        k->small_sig = kx_all_zero(e + q, 64) ? NULL : (uint8_t *)e + q;
        q += 64;
        int rl = kxkey_parse(k, e + q, end - q);
        if (rl < 0) {
            r = rl;
            goto fail;
        }
        /* The id in the entry header must agree with the one in the key record, and the record
           must end exactly where the entry does. */
        if (!kxpki_id_equal(&k->id, &entry_id) || q + (size_t)rl != end) {
            r = PKI_ERR(KXPKI_ERR_MALFORMED);
            goto fail;
        }
        off += L;
    }
    if (n - off < 4) {
        r = PKI_ERR(KXPKI_ERR_MALFORMED);
        goto fail;
    }
    uint32_t nc = kx_get_be32(b + off);
    off += 4;
    kxchain **ctail = &ring->chains;
    for (uint32_t i = 0; i < nc; ++i) {
        size_t left = n - off;
        uint32_t L = left >= 28 ? kx_get_be32(b + off) : 0;
        if (left < 28 || L < 28 || L > left) {
            r = PKI_ERR(KXPKI_ERR_SHORT);
            goto fail;
        }
        kxchain *c = kxchain_new();
        if (!c) {
            r = PKI_ERR(KXPKI_ERR_MEMORY);
            goto fail;
        }
        *ctail = c;
        ctail = &c->next;
        const uint8_t *e = b + off;
        kxpki_get_id(&c->id, e + 4, 16);
        uint32_t keys = kx_get_be32(e + 20), subs = kx_get_be32(e + 24);
        /* A cheap bound on the claimed key count before the loop; separators may need more words,
           so each read is checked again. */
        if ((uint64_t)keys * 4 > L - 28) {
            r = PKI_ERR(KXPKI_ERR_SHORT);
            goto fail;
        }
        size_t q = 28;
        /* Runs until key_count reaches keys, not for a stored number of words. A trailing
           separator would be left unread and fail the q != L check, which is why written_entries
           trims it. */
        while (c->key_count < keys) {
            if (q + 4 > L) {
                r = PKI_ERR(KXPKI_ERR_SHORT);
                goto fail;
            }
            uint32_t w = kx_get_be32(e + q);
            q += 4;
            kxkey *k = NULL;
            if (w != 0xFFFFFFFFu) {
                /* Clamped so that the int argument stays non-negative. A position beyond the last
                   key leaves k NULL and is refused. */
                kxkeyring_key_at(ring, (int)(w > 0x7FFFFFFF ? 0x7FFFFFFF : w), &k);
                if (!k) {
                    r = PKI_ERR(KXPKI_ERR_MALFORMED);
                    goto fail;
                }
            }
            int a = kxchain_add(c, k);
            if (a < 0) {
                r = a;
                goto fail;
            }
        }
        /* The stored count must match what the rebuilt chain reports, so misplaced separators are
           noticed. */
        if ((uint32_t)kxchain_sub_count(c) != subs) {
            r = PKI_ERR(KXPKI_ERR_SIZE);
            goto fail;
        }
        if (q != L) {
            r = PKI_ERR(KXPKI_ERR_MALFORMED);
            goto fail;
        }
        off += L;
    }
    return 0;
fail:
    /* Releases the keys and chains built so far along with the file blob, so a failed parse leaves
       an empty ring. */
    kxkeyring_clear(ring);
    return r;
}

/* The old contents are dropped before the file is read, so the ring is empty after any failure
   past the argument check. */
int kxkeyring_read_file(kxkeyring *ring, const char *path, const uint8_t *key)
{
    if (!ring || !path)
        return PKI_ERR(KXPKI_ERR_ARG);
    kxkeyring_clear(ring);
    uint8_t *data = NULL;
    size_t len = 0;
    int r = kxpki_read_file(path, &data, &len);
    if (r < 0)
        return r;
    if (len <= 32) {
        kx_free_secret(data, len);
        return PKI_ERR(KXPKI_ERR_SHORT);
    }
    if (!key) {
        kxblob *b = kxblob_take(data, len);
        if (!b) {
            kx_free_secret(data, len);
            return PKI_ERR(KXPKI_ERR_MEMORY);
        }
        /* The blob now owns data, so this path must not free it. Having it in ring->file first
           lets kxkeyring_parse share the bytes. */
        ring->file = b;
        return kxkeyring_parse(ring, data, len, NULL);
    }
    r = kxkeyring_parse(ring, data, len, key);
    /* With a key, the parser decrypted into a blob of its own, so the raw file buffer is no longer
       needed. */
    kx_free_secret(data, len);
    return r;
}

int kxkeyring_has_private(const kxkeyring *ring)
{
    if (!ring)
        return 0;
    for (const kxkey *k = ring->keys; k; k = k->next)
        if (k->priv && k->priv_len)
            return 1;
    return 0;
}

int kxkeyring_write_file(kxkeyring *ring, const char *path, const uint8_t *key, const kxkdf *kdf, int allow_clear)
{
    if (!ring || !path)
        return PKI_ERR(KXPKI_ERR_ARG);
    if (!ring->keys)
        return PKI_ERR(KXPKI_ERR_EMPTY);
    const int secret = kxkeyring_has_private(ring);
    /* private keys are not written in clear unless the caller says so */
    if (!key && secret && !allow_clear)
        return PKI_ERR(KXPKI_ERR_ARG);
    int size = kxkeyring_size(ring, NULL, NULL);
    if (size < 0)
        return size;
    uint8_t *buf = (uint8_t *)calloc((size_t)size, 1);
    if (!buf)
        return PKI_ERR(KXPKI_ERR_MEMORY);
    int n = kxkeyring_serialize(ring, buf, (size_t)size, key, kdf);
    /* Writes n bytes, not size, since a clear image is shorter than the buffer. The last argument
       is set when the ring holds private keys or the image is encrypted. */
    int r = n < 0 ? n : kxpki_write_file(path, buf, (size_t)n, secret || key);
    /* If serializing stopped before encryption, the buffer can still hold private key bytes in
       clear. */
    kx_free_secret(buf, (size_t)size);
    return r;
}

/* Turns a password into a 32-byte key with Argon2id. The same costs, salt and password must be
   given again to get the same key. A NULL password is accepted only with length 0. */
int kxkdf_derive(const kxkdf *kdf, const char *password, size_t password_len, uint8_t key[32])
{
    if (!kdf || (!password && password_len) || !key)
        return PKI_ERR(KXPKI_ERR_ARG);
    /* costs come from files: cap them before doing any work */
    if (kdf->t < 1 || kdf->t > KXKDF_MAX_TIME || kdf->m > KXKDF_MAX_MEMORY_KIB || kdf->p < 1
        || kdf->p > KXKDF_MAX_LANES || kdf->m < 8 * kdf->p)
        return PKI_ERR(KXPKI_ERR_KDF);
    int r = argon2id_hash_raw(kdf->t, kdf->m, kdf->p, password ? password : "", password_len, kdf->salt, 16, key,
        32);
    return r == ARGON2_OK ? 0 : PKI_ERR(KXPKI_ERR_KDF);
}

/* The first 28 bytes are stored unencrypted because they are needed to derive the key;
   kxkeyring_read_file then reads the whole file again. If the derivation fails, the ring keeps its
   contents. */
int kxkeyring_read_file_password(kxkeyring *ring, const char *path, const char *password)
{
    if (!ring || !path || !password)
        return PKI_ERR(KXPKI_ERR_ARG);
    uint8_t head[28];
    FILE *f = fopen(path, "rb");
    if (!f)
        return PKI_ERR(KXPKI_ERR_FILE);
    size_t got = fread(head, 1, sizeof(head), f);
    fclose(f);
    if (got != sizeof(head))
        return PKI_ERR(KXPKI_ERR_FILE);
    kxkdf kdf;
    kdf.t = kx_get_be32(head);
    kdf.m = kx_get_be32(head + 4);
    kdf.p = kx_get_be32(head + 8);
    memcpy(kdf.salt, head + 12, 16);
    uint8_t key[32];
    int r = kxkdf_derive(&kdf, password, strlen(password), key);
    if (r == 0)
        r = kxkeyring_read_file(ring, path, key);
    /* Reached on success and failure alike, so the derived key does not stay on the stack. */
    kx_wipe(key, sizeof(key));
    return r;
}

int kxkeyring_write_file_password(kxkeyring *ring, const char *path, const char *password)
{
    if (!ring || !path || !password)
        return PKI_ERR(KXPKI_ERR_ARG);
    /* Ten passes over 65536 KiB (64 MiB) with one lane. The values go into the file prefix, so
       changing them here does not affect reading files written earlier. */
    kxkdf kdf = {10, 65536, 1, {0}};
    /* A new salt for each write gives a different key even when the password stays the same. */
    if (random_bytes(kdf.salt, 16) != 0)
        return PKI_ERR(KXPKI_ERR_RANDOM);
    uint8_t key[32];
    int r = kxkdf_derive(&kdf, password, strlen(password), key);
    if (r == 0)
        r = kxkeyring_write_file(ring, path, key, &kdf, 0);
    kx_wipe(key, sizeof(key));
    return r;
}
