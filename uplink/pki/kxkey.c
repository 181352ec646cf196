/*
 * Implements key objects: creating and copying them, generating key pairs, and turning them into
 * binary records and files. A key's fields are largely pointers into memory held as material
 * (generated keys), as a record the key owns, or as a counted backing blob. Parsing copies the
 * numbers but aims pub, ca_sig and raw into the given bytes, so copying and re-encoding have to
 * move those pointers to new memory. A new pair needs its algorithm set, then kxkey_create, then
 * kxkey_encode before it has a record of its own. Errors are negative; kxkey_parse and
 * kxkey_serialize return the record length.
 */
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include "../crypto/curve25519.h"
#include "../crypto/random.h"
#include "../crypto/sha3.h"
#include "kxcommon.h"

/* ---- blobs ---- */

kxblob *kxblob_take(uint8_t *data, size_t len)
{
    /* On success the blob owns data; on failure the caller still does, which is why kxblob_new
       frees its copy. len is cut to 32 bits here, so larger sizes must be refused before the call. */
    kxblob *b = (kxblob *)calloc(1, sizeof(*b));
    if (!b)
        return NULL;
    b->refs = 1;
    b->data = data;
    b->len = (uint32_t)len;
    return b;
}

kxblob *kxblob_new(const void *data, size_t len)
{
    if (len > UINT32_MAX)
        return NULL;
    uint8_t *copy = (uint8_t *)calloc(len ? len : 1, 1);
    if (!copy)
        return NULL;
    if (data && len)
        memcpy(copy, data, len);
    kxblob *b = kxblob_take(copy, len);
    if (!b)
        free(copy);
    return b;
}

void kxblob_add_ref(kxblob *b)
{
    if (b)
        b->refs++;
}

void kxblob_del_ref(kxblob **pb)
{
    if (!pb || !*pb)
        return;
    kxblob *b = *pb;
    *pb = NULL;
    if (--b->refs > 0)
        return;
    kx_free_secret(b->data, b->len);
    free(b);
}

/* ---- ids ---- */

int kxpki_get_id(kxkeyid *id, const uint8_t *buf, size_t len)
{
    if (!id || !buf || len < 16)
        return PKI_ERR(KXPKI_ERR_ARG);
    for (int i = 0; i < 4; ++i)
        id->w[i] = kx_get_be32(buf + 4 * i);
    return 16;
}

int kxpki_put_id(const kxkeyid *id, uint8_t *buf, size_t len)
{
    if (!id || !buf || len < 16)
        return PKI_ERR(KXPKI_ERR_ARG);
    for (int i = 0; i < 4; ++i)
        kx_put_be32(buf + 4 * i, id->w[i]);
    return 16;
}

int kxpki_id_make(kxkeyid *id, unsigned forest, uint32_t serial)
{
    if (!id || forest == 0 || forest > 255)
        return PKI_ERR(KXPKI_ERR_ARG);
    if (serial == 0)
        serial = (uint32_t)rand();
    memset(id, 0, sizeof(*id));
    /* The forest takes the top byte and the serial the low 24 bits: forest 6 with serial 0x123
       gives 0x06000123. Higher serial bits are dropped. */
    id->w[3] = ((uint32_t)forest << 24) | (serial & 0xFFFFFFu);
    return 0;
}

int kxpki_id_equal(const kxkeyid *a, const kxkeyid *b)
{
    return a && b && memcmp(a->w, b->w, sizeof(a->w)) == 0;
}

void kxpki_id_copy(kxkeyid *dst, const kxkeyid *src)
{
    if (dst && src)
        *dst = *src;
}

/* An id with anything in the first three words does not have the form kxpki_id_make builds and
   yields 0, a value that function refuses as a forest. */
unsigned kxpki_id_forest(const kxkeyid *id)
{
    if (!id || id->w[0] || id->w[1] || id->w[2])
        return 0;
    return id->w[3] >> 24;
}

uint32_t kxpki_id_serial(const kxkeyid *id) { return id ? id->w[3] & 0xFFFFFFu : 0; }

int kxpki_id_is_test(const kxkeyid *id)
{
    unsigned f = kxpki_id_forest(id);
    return f == 2 || f == 5 || f == 7 || f == 9;
}

int kxpki_id_is_dev(const kxkeyid *id)
{
    unsigned f = kxpki_id_forest(id);
    return f == 1 || f == 2;
}

int kxpki_id_is_release(const kxkeyid *id)
{
    (void)id;
    return 0;
}

int kxpki_id_same_forest(const kxkeyid *a, const kxkeyid *b) { return kxpki_id_forest(a) == kxpki_id_forest(b); }

/* ---- algorithm table ---- */

static const struct {
    /* Indexed by algorithm number. Rows with a name but zero sizes are recognized yet unusable,
       since kxkey_alloc_material, kxkey_parse and kxkey_serialize refuse them. x25519 has
       signature size 0, which makes kxkey_can_sign false for it. */
    const char *name;
    uint32_t pub, priv, sig;
} alg_table[7] = {
    {NULL, 0, 0, 0},
    {"ed25519", 32, 32, 64},
    {"ed25519ph", 32, 32, 64},
    {"ed448", 0, 0, 0},
    {"ed448ph", 0, 0, 0},
    {"x25519", 32, 32, 0},
    {"x448", 0, 0, 0},
};

const char *kxkey_alg_name(uint32_t alg) { return alg < 7 ? alg_table[alg].name : NULL; }
uint32_t kxkey_public_size(uint32_t alg) { return alg < 7 ? alg_table[alg].pub : 0; }
uint32_t kxkey_private_size(uint32_t alg) { return alg < 7 ? alg_table[alg].priv : 0; }
uint32_t kxkey_signature_size(uint32_t alg) { return alg < 7 ? alg_table[alg].sig : 0; }

const char *kxkey_state_name(uint32_t state)
{
    static const char *names[6] = {"None", "Created", "Active", "Suspended", "Revoked", "Destroyed"};
    return state < 6 ? names[state] : NULL;
}

/* ---- object life ---- */

int kxkey_init(kxkey *key)
{
    /* Marks both counts as uncounted, for a key embedded in another object or on the stack;
       kxkey_del_ref refuses such a key. kxkey_new sets refs to 1 afterwards. */
    if (!key)
        return PKI_ERR(KXPKI_ERR_ARG);
    memset(key, 0, sizeof(*key));
    key->core_refs = KX_REF_UNCOUNTED;
    key->refs = KX_REF_UNCOUNTED;
    return 0;
}

kxkey *kxkey_new(void)
{
    kxkey *key = (kxkey *)malloc(sizeof(*key));
    if (!key)
        return NULL;
    kxkey_init(key);
    key->refs = 1;
    return key;
}

/* Each bit says that the matching text has an allocation of its own: 1 for name, 2 for rpid, 4 for
   credid. Without the bit the text may lie inside another buffer, as the name does after
   kxkey_merge, and must not be freed. */
static void free_owned_text(kxkey *key)
{
    if (key->owned_text & 1)
        kx_free_secret(key->name, key->name_len);
    if (key->owned_text & 2)
        kx_free_secret(key->rpid, key->rpid_len);
    if (key->owned_text & 4)
        kx_free_secret(key->credid, key->credid_len);
    key->owned_text = 0;
}

/* Clears only the members placed before refs in the struct, so moving a member across that line
   changes what is cleared here and what kxkey_core_copy copies. */
int kxkey_core_clear(kxkey *key)
{
    if (!key)
        return PKI_ERR(KXPKI_ERR_ARG);
    kx_free_secret(key->material, key->material_len);
    free_owned_text(key);
    int32_t refs = key->core_refs;
    /* zero the core fields only */
    size_t core_end = offsetof(kxkey, refs);
    kx_wipe(key, core_end);
    key->core_refs = refs;
    return 0;
}

int kxkey_clear(kxkey *key)
{
    if (!key)
        return PKI_ERR(KXPKI_ERR_ARG);
    int32_t refs = key->refs;
    kx_free_secret(key->material, key->material_len);
    kx_free_secret(key->record, key->record_len);
    free_owned_text(key);
    kxblob_del_ref(&key->backing);
    kx_wipe(key, sizeof(*key));
    key->core_refs = KX_REF_UNCOUNTED;
    key->refs = refs;
    return 0;
}

int kxkey_add_ref(kxkey *key)
{
    if (!key)
        return PKI_ERR(KXPKI_ERR_ARG);
    kx_ref_inc(&key->refs);
    return 0;
}

int kxkey_del_ref(kxkey **pkey)
{
    if (!pkey || !*pkey || (*pkey)->refs == KX_REF_UNCOUNTED)
        return PKI_ERR(KXPKI_ERR_ARG);
    kxkey *key = *pkey;
    *pkey = NULL;
    if (--key->refs <= 0) {
        kxkey_clear(key);
        free(key);
    }
    return 0;
}

int kxkey_core_add_ref(kxkey *key)
{
    if (!key)
        return PKI_ERR(KXPKI_ERR_ARG);
    kx_ref_inc(&key->core_refs);
    return 0;
}

int kxkey_core_del_ref(kxkey **pkey)
{
    if (!pkey || !*pkey || (*pkey)->core_refs == KX_REF_UNCOUNTED)
        return PKI_ERR(KXPKI_ERR_ARG);
    kxkey *key = *pkey;
    *pkey = NULL;
    if (--key->core_refs <= 0) {
        kxkey_core_clear(key);
        free(key);
    }
    return 0;
}

/* Makes one block laid out as public key, private key and 20 bytes for the keygrip; for Ed25519
   that is 32 + 32 + 20 = 84, with priv at 32 and keygrip at 64. Old material is released only
   after the new block exists. keygrip_len stays 0 until something fills it in. */
int kxkey_alloc_material(kxkey *key)
{
    if (!key)
        return PKI_ERR(KXPKI_ERR_ARG);
    uint32_t ps = kxkey_public_size(key->alg), vs = kxkey_private_size(key->alg);
    if (!ps && !vs)
        return PKI_ERR(KXPKI_ERR_ALG);
    uint32_t total = ps + vs + 20;
    uint8_t *m = (uint8_t *)calloc(total, 1);
    if (!m)
        return PKI_ERR(KXPKI_ERR_MEMORY);
    kx_free_secret(key->material, key->material_len);
    key->material = m;
    key->material_len = total;
    key->pub = ps ? m : NULL;
    key->pub_len = ps;
    key->priv = vs ? m + ps : NULL;
    key->priv_len = vs;
    key->keygrip = m + ps + vs;
    key->keygrip_len = 0;
    return 0;
}

/* Stores a copy of at most 65535 bytes, with a NUL after it that name_len does not count. The copy
   is made before the old name is freed, so name may point at the key's current one. NULL with len
   0 removes the name. */
int kxkey_set_name(kxkey *key, const char *name, size_t len)
{
    if (!key || (!name && len) || len > 0xFFFF)
        return PKI_ERR(KXPKI_ERR_ARG);
    char *copy = NULL;
    if (name) {
        copy = (char *)calloc(len + 1, 1);
        if (!copy)
            return PKI_ERR(KXPKI_ERR_MEMORY);
        memcpy(copy, name, len);
    }
    if (key->owned_text & 1)
        kx_free_secret(key->name, key->name_len);
    key->name = copy;
    key->name_len = (uint32_t)len;
    key->owned_text = copy ? (key->owned_text | 1) : (key->owned_text & ~1u);
    return 0;
}

/* ---- randomness for keys ---- */

static uint64_t precise_time_1601(void)
{
    struct timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    /* 100-ns units since 1601-01-01 */
    return ((uint64_t)ts.tv_sec + 11644473600ULL) * 10000000ULL + (uint64_t)ts.tv_nsec / 100;
}

/* XORs n bytes derived from tmp into out, so out must hold defined bytes; kxkey_random zeroes it
   first. n may be at most 64, the size of the digest. tmp is changed: tag and time are mixed into
   bytes 0 to 8, and its start ends up holding the digest. */
static int mix_entropy(uint8_t *tmp, size_t tmp_len, uint8_t tag, uint8_t *out, size_t n)
{
    if (tmp_len < 32 || tmp_len < n)
        return PKI_ERR(KXPKI_ERR_ARG);
    tmp[0] ^= tag;
    uint64_t t = precise_time_1601();
    for (int i = 0; i < 8; ++i)
        tmp[1 + i] ^= (uint8_t)(t >> (8 * i));
    /* Picks the smallest SHA-3 size that covers n: 20 gives 256 bits, 40 gives 384, 64 gives 512. */
    unsigned bits = n <= 32 ? 256 : n <= 48 ? 384 : 512;
    uint8_t digest[64];
    if (sha3_hash(bits, 0, tmp, tmp_len, digest, sizeof(digest)) != 0)
        return PKI_ERR(KXPKI_ERR_INTERNAL);
    memcpy(tmp, digest, bits / 8);
    for (size_t i = 0; i < n; ++i)
        out[i] ^= digest[i];
    kx_wipe(digest, sizeof(digest));
    return 0;
}

/* Fills out in pieces of up to 64 bytes, each hashed from fresh random input four times as long
   and never under 32 bytes: 100 bytes are made as 64 from 256 and 36 from 144. If a later piece
   fails, earlier ones are already in out, so the buffer must not be used after an error. */
int kxkey_random(uint8_t *out, size_t len)
{
    if (!out && len)
        return PKI_ERR(KXPKI_ERR_ARG);
    while (len) {
        size_t n = len > 64 ? 64 : len;
        size_t tl = 4 * n < 29 ? 32 : 4 * n;
        uint8_t tmp[256];
        memset(out, 0, n);
        if (random_bytes(tmp, tl) != 0) {
            kx_wipe(tmp, sizeof(tmp));
            return PKI_ERR(KXPKI_ERR_RANDOM);
        }
        int r = mix_entropy(tmp, tl, 1, out, n);
        memset(tmp, 0xAA, tl);
        kx_wipe(tmp, sizeof(tmp));
        if (r < 0)
            return r;
        out += n;
        len -= n;
    }
    return 0;
}

/* key->alg must be set by the caller and selects the kind of pair. The private key is drawn first
   and the public key computed from it. The result lies in material and has no record until
   kxkey_encode. */
int kxkey_create(kxkey *key)
{
    if (!key)
        return PKI_ERR(KXPKI_ERR_ARG);
    if (key->alg != KXSIGN_ALG_ED25519 && key->alg != KXSIGN_ALG_ED25519PH && key->alg != KXSIGN_ALG_X25519)
        return PKI_ERR(KXPKI_ERR_ALG);
    int r = kxkey_alloc_material(key);
    if (r < 0)
        return r;
    r = kxkey_random(key->priv, 32);
    if (r < 0)
        return r;
    /* An X25519 pair is derived through Ed25519: the random bytes serve as an Ed25519 seed, and
       both halves are then converted. The seed is copied out first because the conversion writes
       its result over key->priv. */
    if (key->alg == KXSIGN_ALG_X25519) {
        uint8_t seed[32], edpub[32];
        memcpy(seed, key->priv, 32);
        ed25519_public_key(edpub, seed);
        ed25519_pk_to_x25519(key->pub, edpub);
        ed25519_sk_to_x25519(key->priv, seed);
        memset(seed, 0xAA, sizeof(seed));
        kx_wipe(seed, sizeof(seed));
    } else {
        ed25519_public_key(key->pub, key->priv);
    }
    if (key->alg == KXSIGN_ALG_ED25519PH)
        key->flags |= KXKEY_FLAG_PREHASH;
    return 0;
}

int kxkey_kex(const kxkey *key, uint8_t *out, size_t out_len, const uint8_t *peer, size_t peer_len)
{
    if (!key || !out || !peer || key->alg != KXSIGN_ALG_X25519 || out_len < 32 || peer_len != 32)
        return PKI_ERR(KXPKI_ERR_ARG);
    if (!key->priv || key->priv_len != 32 || kx_all_zero(key->priv, 32))
        return PKI_ERR(KXPKI_ERR_PRIVATE);
    /* a peer of small order would give an all-zero secret: refused */
    if (x25519_shared(out, key->priv, peer) != 0)
        return PKI_ERR(KXPKI_ERR_PUBLIC);
    return 0;
}

/* ---- predicates ---- */

int kxkey_has_public(const kxkey *key)
{
    if (!key || !key->pub || !key->pub_len)
        return 0;
    /* The length must match the algorithm exactly. An all-zero key counts as absent, since
       kxkey_serialize writes zeros when there is no public key. */
    uint32_t ps = kxkey_public_size(key->alg);
    return key->pub_len == ps && !kx_all_zero(key->pub, key->pub_len);
}

int kxkey_has_private(const kxkey *key)
{
    return key && key->priv && key->priv_len && !kx_all_zero(key->priv, key->priv_len);
}

int kxkey_can_sign(const kxkey *key)
{
    if (!key || !kxkey_signature_size(key->alg))
        return 0;
    /* With the HSM flag and a handle, no private bytes are needed in memory. */
    if ((key->flags & KXKEY_FLAG_HSM) && key->hsm_handle)
        return 1;
    return kxkey_has_private(key);
}

int kxkey_same_public(const kxkey *a, const kxkey *b)
{
    return a && b && a->pub && b->pub && a->pub_len == b->pub_len && memcmp(a->pub, b->pub, a->pub_len) == 0;
}

/* ---- key records ---- */

int kxkey_parse(kxkey *key, const uint8_t *bytes, size_t len)
{
    /* A record is 32 bytes of header, the id, P bytes of public key, the CA id and, in what
       remains, the CA signature. For Ed25519 with a 64-byte signature that is 32 + 16 + 32 + 16 +
       64 = 160. pub, ca_sig and raw point into bytes, which must stay alive as long as the key
       uses them; priv is not touched. */
    if (!key || !bytes)
        return PKI_ERR(KXPKI_ERR_ARG);
    if (len < 64)
        return PKI_ERR(KXPKI_ERR_SHORT);
    if (kx_get_be32(bytes) != KXKEY_RECORD_MAGIC)
        return PKI_ERR(KXPKI_ERR_MAGIC);
    uint32_t total = kx_get_be32(bytes + 4);
    if (total > len || total < 64)
        return PKI_ERR(KXPKI_ERR_SHORT);
    key->pub_not_before = kx_get_be32(bytes + 8);
    key->pub_not_after = kx_get_be32(bytes + 12);
    key->priv_not_before = kx_get_be32(bytes + 16);
    key->priv_not_after = kx_get_be32(bytes + 20);
    key->alg = bytes[24];
    key->flags = kx_get_be32(bytes + 28);
    uint32_t P = kxkey_public_size(key->alg);
    if (!P)
        return PKI_ERR(KXPKI_ERR_ALG);
    if (total < (uint64_t)P + 64)
        return PKI_ERR(KXPKI_ERR_SHORT);
    kxpki_get_id(&key->id, bytes + 32, 16);
    key->pub = (uint8_t *)bytes + 48;
    key->pub_len = P;
    kxpki_get_id(&key->ca_id, bytes + 48 + P, 16);
    uint32_t S = total - P - 64;
    key->ca_sig = S ? (uint8_t *)bytes + 64 + P : NULL;
    key->ca_sig_len = S;
    key->raw = (uint8_t *)bytes;
    key->raw_len = total;
    return (int)total;
}

int kxkey_record_size(const kxkey *key)
{
    if (!key)
        return PKI_ERR(KXPKI_ERR_ARG);
    uint32_t P = kxkey_public_size(key->alg);
    if (!P)
        return PKI_ERR(KXPKI_ERR_ALG);
    if (key->ca_sig_len > 4096)
        return PKI_ERR(KXPKI_ERR_SHORT);
    return (int)(P + key->ca_sig_len + 64);
}

/* Writes the layout kxkey_parse reads. Pointers in key that are already set stay as they are;
   those that are NULL are aimed into buf, over zeroed space for pub and ca_sig, so key then
   depends on buf staying alive. */
int kxkey_serialize(kxkey *key, uint8_t *buf, size_t size)
{
    if (!key || !buf)
        return PKI_ERR(KXPKI_ERR_ARG);
    if (size < 64)
        return PKI_ERR(KXPKI_ERR_SHORT);
    uint32_t P = kxkey_public_size(key->alg);
    if (!P)
        return PKI_ERR(KXPKI_ERR_ALG);
    if (key->pub_len == 0)
        key->pub_len = P;
    if (key->pub_len != P)
        return PKI_ERR(KXPKI_ERR_PUBLIC);
    if (key->ca_sig_len == 0)
        key->ca_sig = NULL;
    int rs = kxkey_record_size(key);
    if (rs < 0)
        return rs;
    if (size < (size_t)rs)
        return PKI_ERR(KXPKI_ERR_SHORT);
    uint8_t *p = buf;
    kx_put_be32(p, KXKEY_RECORD_MAGIC);
    kx_put_be32(p + 4, (uint32_t)rs);
    kx_put_be32(p + 8, key->pub_not_before);
    kx_put_be32(p + 12, key->pub_not_after);
    kx_put_be32(p + 16, key->priv_not_before);
    kx_put_be32(p + 20, key->priv_not_after);
    p[24] = (uint8_t)key->alg;
    p[25] = p[26] = p[27] = 0;
    kx_put_be32(p + 28, key->flags);
    kxpki_put_id(&key->id, p + 32, 16);
    if (key->pub && key->pub != p + 48)
        memmove(p + 48, key->pub, P);
    else if (!key->pub)
        memset(p + 48, 0, P);
    if (!key->pub)
        key->pub = p + 48;
    kxpki_put_id(&key->ca_id, p + 48 + P, 16);
    uint8_t *sig = p + 64 + P;
    if (key->ca_sig_len) {
        if (key->ca_sig && key->ca_sig != sig)
            memmove(sig, key->ca_sig, key->ca_sig_len);
        else if (!key->ca_sig)
            memset(sig, 0, key->ca_sig_len);
        if (!key->ca_sig)
            key->ca_sig = sig;
    }
    size_t end = 64 + P + key->ca_sig_len;
    if (end != (size_t)rs)
        return PKI_ERR(KXPKI_ERR_INTERNAL);
    if (!key->raw) {
        key->raw = buf;
        key->raw_len = (uint32_t)rs;
    }
    return rs;
}

int kxkey_alloc_record(kxkey *key, size_t size, uint8_t **ptr)
{
    if (!key || !ptr)
        return PKI_ERR(KXPKI_ERR_ARG);
    if (size < 64 || size > UINT32_MAX)
        return PKI_ERR(KXPKI_ERR_SHORT);
    uint8_t *b = (uint8_t *)calloc(size, 1);
    if (!b)
        return PKI_ERR(KXPKI_ERR_MEMORY);
    kx_free_secret(key->record, key->record_len);
    key->record = b;
    key->record_len = (uint32_t)size;
    *ptr = b;
    return 0;
}

/* Drops pointers to data lying wholly inside buf, or all four when buf is NULL; priv and keygrip
   are left alone. ca_sig_len is kept, so a later serialize reserves zeroed space for a signature
   of that size, while pub_len falls back to 0 and is set again from the algorithm. */
int kxkey_detach(kxkey *key, const uint8_t *buf, size_t size)
{
    if (!key)
        return PKI_ERR(KXPKI_ERR_ARG);
#define KX_DROP(p, n)                                                                                                  \
    do {                                                                                                               \
        if ((p) && (!buf || kx_ptr_inside((p), (n), buf, size)))                                                       \
            (p) = NULL;                                                                                                \
    } while (0)
    KX_DROP(key->pub, key->pub_len);
    KX_DROP(key->ca_sig, key->ca_sig_len);
    KX_DROP(key->small_sig, 64);
    if (key->raw && (!buf || kx_ptr_inside(key->raw, key->raw_len, buf, size))) {
        key->raw = NULL;
        key->raw_len = 0;
    }
#undef KX_DROP
    if (!key->pub)
        key->pub_len = 0;
    return 0;
}

/* Moves a record into the key's own record storage and parses it there. */
static int adopt_record(kxkey *key, uint8_t *buf, size_t size, size_t record_len)
{
    /* From here on key owns buf, even if parsing fails, so a caller must not free it. */
    kx_free_secret(key->record, key->record_len);
    key->record = buf;
    key->record_len = (uint32_t)size;
    int r = kxkey_parse(key, buf, record_len);
    return r;
}

/* Rebuilds the key's record from its current fields and parses it back, so that pub, ca_sig and
   raw lead into the new record. Call it after changing a field, since kxsign_serialize copies raw
   as it is. */
int kxkey_encode(kxkey *key)
{
    if (!key)
        return PKI_ERR(KXPKI_ERR_ARG);
    int rs = kxkey_record_size(key);
    if (rs < 0)
        return rs;
    uint8_t *buf = (uint8_t *)calloc((size_t)rs, 1);
    if (!buf)
        return PKI_ERR(KXPKI_ERR_MEMORY);
    uint8_t *old_raw = key->raw;
    key->raw = NULL;
    int r = kxkey_serialize(key, buf, (size_t)rs);
    if (r < 0) {
        key->raw = old_raw;
        free(buf);
        return r;
    }
    /* the public key must now live in the new storage */
    uint8_t *old = key->record;
    uint32_t old_len = key->record_len;
    key->record = NULL;
    r = adopt_record(key, buf, (size_t)rs, (size_t)rs);
    kx_free_secret(old, old_len);
    return r < 0 ? r : 0;
}

/* ---- files ---- */

int kxpki_read_file(const char *path, uint8_t **data, size_t *len)
{
    /* Reads a whole regular file into a malloc buffer that the caller must free. *data and *len
       are set only on success. An empty file and one above UINT32_MAX bytes both give
       KXPKI_ERR_SHORT. */
    if (!path || !data || !len)
        return PKI_ERR(KXPKI_ERR_ARG);
    FILE *f = fopen(path, "rb");
    if (!f)
        return PKI_ERR(KXPKI_ERR_FILE);
    struct stat st;
    if (fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode)) {
        fclose(f);
        return PKI_ERR(KXPKI_ERR_FILE);
    }
    if (fseek(f, 0, SEEK_END) != 0) {
        fclose(f);
        return PKI_ERR(KXPKI_ERR_FILE);
    }
    long size = ftell(f);
    if (size <= 0 || (unsigned long)size > UINT32_MAX) {
        fclose(f);
        return PKI_ERR(size < 0 ? KXPKI_ERR_FILE : KXPKI_ERR_SHORT);
    }
    if (fseek(f, 0, SEEK_SET) != 0) {
        fclose(f);
        return PKI_ERR(KXPKI_ERR_FILE);
    }
    uint8_t *buf = (uint8_t *)malloc((size_t)size);
    if (!buf) {
        fclose(f);
        return PKI_ERR(KXPKI_ERR_MEMORY);
    }
    size_t got = fread(buf, 1, (size_t)size, f);
    fclose(f);
    if (got != (size_t)size) {
        kx_free_secret(buf, (size_t)size);
        return PKI_ERR(KXPKI_ERR_FILE);
    }
    *data = buf;
    *len = (size_t)size;
    return 0;
}

/* Writes to a temporary file next to the target, syncs it and renames it over path, so readers see
   either the old or the complete new file. If a step fails, the temporary file is removed and the
   old target stays. private_mode keeps mode 0600. */
int kxpki_write_file(const char *path, const uint8_t *data, size_t len, int private_mode)
{
    if (!path || (!data && len))
        return PKI_ERR(KXPKI_ERR_ARG);
    size_t pl = strlen(path);
    char *tmp = (char *)malloc(pl + 16);
    if (!tmp)
        return PKI_ERR(KXPKI_ERR_MEMORY);
    memcpy(tmp, path, pl);
    memcpy(tmp + pl, ".tmpXXXXXX", 11);
    int fd = mkstemp(tmp);
    if (fd < 0) {
        int e = errno;
        free(tmp);
        errno = e;
        return PKI_ERR(KXPKI_ERR_FILE);
    }
    /* mkstemp creates 0600; widen only files without secrets */
    if (!private_mode)
        fchmod(fd, 0644);
    size_t done = 0;
    while (done < len) {
        ssize_t n = write(fd, data + done, len - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += (size_t)n;
    }
    int ok = done == len && fsync(fd) == 0;
    int e = errno;
    if (close(fd) != 0)
        ok = 0;
    if (!ok || rename(tmp, path) != 0) {
        e = errno;
        unlink(tmp);
        free(tmp);
        errno = e;
        return PKI_ERR(KXPKI_ERR_FILE);
    }
    free(tmp);
    return 0;
}

/* The key is cleared before the file is read, so after a read error it is empty, not unchanged.
   The file buffer becomes the key's record without another copy; bytes after the record are
   tolerated. */
int kxkey_read_file(kxkey *key, const char *path)
{
    if (!key || !path)
        return PKI_ERR(KXPKI_ERR_ARG);
    uint8_t *data = NULL;
    size_t len = 0;
    kxkey_clear(key);
    int r = kxpki_read_file(path, &data, &len);
    if (r < 0)
        return r;
    if (len < 64) {
        kx_free_secret(data, len);
        return PKI_ERR(KXPKI_ERR_SHORT);
    }
    r = adopt_record(key, data, len, len);
    if (r < 0) {
        kxkey_clear(key);
        return r;
    }
    return 0;
}

/* The record holds public fields and the CA signature but no private key, so the file is written
   with mode 0644. */
int kxkey_write_file(kxkey *key, const char *path)
{
    if (!key || !path)
        return PKI_ERR(KXPKI_ERR_ARG);
    int rs = kxkey_record_size(key);
    if (rs < 0)
        return rs;
    uint8_t *buf = (uint8_t *)calloc((size_t)rs, 1);
    if (!buf)
        return PKI_ERR(KXPKI_ERR_MEMORY);
    /* serialize a copy of the pointers so the key is left as it was */
    kxkey tmp = *key;
    tmp.raw = NULL;
    int r = kxkey_serialize(&tmp, buf, (size_t)rs);
    if (r >= 0)
        r = kxpki_write_file(path, buf, (size_t)rs, 0);
    kx_free_secret(buf, (size_t)rs);
    return r < 0 ? r : 0;
}

/* Writes the bare public key, followed by the private key if asked for: 32 + 32 = 64 bytes for
   Ed25519. Private bytes need allow_clear as well, and the file then keeps mode 0600. If
   with_private is set but the key has none, only the public part is written. */
int kxkey_write_raw_file(const kxkey *key, const char *path, int with_private, int allow_clear)
{
    if (!key || !path || !key->pub || !key->pub_len)
        return PKI_ERR(KXPKI_ERR_ARG);
    int add_private = with_private && key->priv && key->priv_len;
    if (add_private && !allow_clear)
        return PKI_ERR(KXPKI_ERR_ARG);
    size_t n = key->pub_len + (add_private ? key->priv_len : 0);
    uint8_t *buf = (uint8_t *)malloc(n);
    if (!buf)
        return PKI_ERR(KXPKI_ERR_MEMORY);
    memcpy(buf, key->pub, key->pub_len);
    if (add_private)
        memcpy(buf + key->pub_len, key->priv, key->priv_len);
    int r = kxpki_write_file(path, buf, n, add_private);
    kx_free_secret(buf, n);
    return r;
}

/* ---- copies, merges, comparisons ---- */

static uint8_t *relocate(const uint8_t *p, uint32_t len, const uint8_t *from, uint32_t from_len, uint8_t *to)
{
    /* Carries a pointer over to a copied buffer at the same offset: from + 32 becomes to + 32. The
       result is NULL if p does not lie wholly inside from, which lets a caller try another buffer. */
    if (p && from && kx_ptr_inside(p, len, from, from_len))
        return to + (p - from);
    return NULL;
}

/* Copies the part of the struct before refs and gives it its own material. A public key that lies
   in the record or a blob instead of material is not carried over and ends up NULL with length 0,
   and the text fields are dropped. */
int kxkey_core_copy(kxkey *dst, const kxkey *src)
{
    if (!dst || !src)
        return PKI_ERR(KXPKI_ERR_ARG);
    kxkey_core_clear(dst);
    int32_t refs = dst->core_refs;
    memcpy(dst, src, offsetof(kxkey, refs));
    dst->core_refs = refs;
    /* memcpy left src's pointer here; it is removed before malloc can fail, so dst does not end up
       owning memory of src. */
    dst->material = NULL;
    dst->material_len = 0;
    uint8_t *m = NULL;
    if (src->material) {
        m = (uint8_t *)malloc(src->material_len);
        if (!m) {
            memset(dst, 0, offsetof(kxkey, refs));
            dst->core_refs = refs;
            return PKI_ERR(KXPKI_ERR_MEMORY);
        }
        memcpy(m, src->material, src->material_len);
        dst->material = m;
        dst->material_len = src->material_len;
    }
    dst->pub = relocate(src->pub, src->pub_len, src->material, src->material_len, m);
    dst->priv = relocate(src->priv, src->priv_len, src->material, src->material_len, m);
    dst->keygrip = relocate(src->keygrip, src->keygrip_len, src->material, src->material_len, m);
    if (!dst->pub)
        dst->pub_len = 0;
    if (!dst->priv)
        dst->priv_len = 0;
    if (!dst->keygrip)
        dst->keygrip_len = 0;
    dst->name = NULL;
    dst->name_len = 0;
    dst->rpid = NULL;
    dst->rpid_len = 0;
    dst->credid = NULL;
    dst->credid_len = 0;
    return 0;
}

/* Duplicates material and record and moves the pointers into them. A pointer that led anywhere
   else, such as into a backing blob, becomes NULL, and the blob itself is not referenced. */
int kxkey_copy(kxkey *dst, const kxkey *src)
{
    if (!dst || !src)
        return PKI_ERR(KXPKI_ERR_ARG);
    if (dst == src)
        return 0;
    kxkey_clear(dst);
    memcpy(dst, src, sizeof(*dst));
    /* These owners are cleared before the first allocation, because the oom path runs kxkey_clear,
       which would otherwise free buffers of src and release its blob. */
    dst->material = dst->record = NULL;
    dst->material_len = dst->record_len = 0;
    dst->next = NULL;
    dst->owned_text = 0;
    dst->backing = NULL;
    uint8_t *m = NULL, *rec = NULL;
    if (src->material) {
        m = (uint8_t *)malloc(src->material_len);
        if (!m)
            goto oom;
        memcpy(m, src->material, src->material_len);
        dst->material = m;
        dst->material_len = src->material_len;
    }
    if (src->record) {
        rec = (uint8_t *)malloc(src->record_len);
        if (!rec)
            goto oom;
        memcpy(rec, src->record, src->record_len);
        dst->record = rec;
        dst->record_len = src->record_len;
    }
#define KX_MOVE(field, len)                                                                                            \
    do {                                                                                                               \
        uint8_t *p_ = relocate((const uint8_t *)src->field, (len), src->material, src->material_len, m);               \
        if (!p_)                                                                                                       \
            p_ = relocate((const uint8_t *)src->field, (len), src->record, src->record_len, rec);                      \
        dst->field = (void *)p_;                                                                                       \
    } while (0)
    /* Material is tried first, then the record, so a generated key that was later encoded gets
       priv from one and pub from the other. */
    KX_MOVE(pub, src->pub_len);
    KX_MOVE(priv, src->priv_len);
    KX_MOVE(keygrip, src->keygrip_len);
    KX_MOVE(ca_sig, src->ca_sig_len);
    KX_MOVE(small_sig, 64);
    KX_MOVE(raw, src->raw_len);
#undef KX_MOVE
    if (!dst->pub)
        dst->pub_len = 0;
    if (!dst->priv)
        dst->priv_len = 0;
    if (!dst->keygrip)
        dst->keygrip_len = 0;
    if (!dst->ca_sig)
        dst->ca_sig_len = 0;
    if (!dst->raw)
        dst->raw_len = 0;
    /* text fields get their own copies so the two keys share nothing */
    dst->name = dst->rpid = dst->credid = NULL;
    dst->name_len = dst->rpid_len = dst->credid_len = 0;
    if (src->name && kxkey_set_name(dst, src->name, src->name_len) < 0)
        goto oom;
    dst->refs = 1;
    dst->core_refs = KX_REF_UNCOUNTED;
    return 0;
oom:
    kxkey_clear(dst);
    return PKI_ERR(KXPKI_ERR_MEMORY);
}

/* Builds a new key with one buffer, its record, holding everything in a row: raw record, small
   signature, private key, keygrip, name. With sizes 160, 64, 32, 20 and 5 the parts start at 0,
   160, 224, 256 and 276, and 281 + 1 bytes are allocated, so the name is followed by a NUL. */
int kxkey_merge(const kxkey *a, const kxkey *b, kxkey **out)
{
    if (!a || !b || !out)
        return PKI_ERR(KXPKI_ERR_ARG);
    /* The raw record and small signature are taken from b if it has them, else from a; the private
       key, keygrip and name the other way round. */
    const kxkey *rs = b->raw ? b : a;
    const kxkey *ss = b->small_sig ? b : (a->small_sig ? a : NULL);
    const kxkey *ps = (a->priv && a->priv_len) ? a : ((b->priv && b->priv_len) ? b : NULL);
    const kxkey *gs = (a->keygrip && a->keygrip_len) ? a : ((b->keygrip && b->keygrip_len) ? b : NULL);
    const kxkey *ns = (a->name && a->name_len) ? a : ((b->name && b->name_len) ? b : NULL);
    uint64_t total = (uint64_t)rs->raw_len + (ss ? 64 : 0) + (ps ? ps->priv_len : 0) + (gs ? gs->keygrip_len : 0)
        + (ns ? ns->name_len : 0);
    if (!rs->raw || total > UINT32_MAX)
        return PKI_ERR(KXPKI_ERR_ARG);
    kxkey *k = kxkey_new();
    uint8_t *buf = (uint8_t *)calloc((size_t)total + 1, 1);
    if (!k || !buf) {
        free(k);
        free(buf);
        return PKI_ERR(KXPKI_ERR_MEMORY);
    }
    size_t off = 0;
    memcpy(buf, rs->raw, rs->raw_len);
    off += rs->raw_len;
    /* Handed to k before parsing, so that kxkey_del_ref frees the buffer if parsing fails. */
    k->record = buf;
    k->record_len = (uint32_t)total + 1;
    int r = kxkey_parse(k, buf, rs->raw_len);
    if (r < 0) {
        kxkey_del_ref(&k);
        return r;
    }
    if (ss) {
        memcpy(buf + off, ss->small_sig, 64);
        k->small_sig = buf + off;
        k->small_signer = ss->small_signer;
        off += 64;
    }
    if (ps) {
        memcpy(buf + off, ps->priv, ps->priv_len);
        k->priv = buf + off;
        k->priv_len = ps->priv_len;
        off += ps->priv_len;
    }
    if (gs) {
        memcpy(buf + off, gs->keygrip, gs->keygrip_len);
        k->keygrip = buf + off;
        k->keygrip_len = gs->keygrip_len;
        off += gs->keygrip_len;
    }
    if (ns) {
        memcpy(buf + off, ns->name, ns->name_len);
        k->name = (char *)buf + off;
        k->name_len = ns->name_len;
    }
    *out = k;
    return 0;
}

/* The error code tells the first difference found, in the order id, algorithm, flags, public key,
   private key, dates; both date pairs give KXPKI_ERR_CLOCK. */
int kxkey_compare(const kxkey *a, const kxkey *b)
{
    if (!a || !b)
        return PKI_ERR(KXPKI_ERR_ARG);
    if (a == b)
        return 0;
    if (!kxpki_id_equal(&a->id, &b->id))
        return PKI_ERR(KXPKI_ERR_ID);
    if (a->alg != b->alg)
        return PKI_ERR(KXPKI_ERR_ALG);
    if (a->flags != b->flags)
        return PKI_ERR(KXPKI_ERR_FLAGS);
    int ha = a->pub && a->pub_len, hb = b->pub && b->pub_len;
    if (ha != hb || (ha && !kxkey_same_public(a, b)))
        return PKI_ERR(KXPKI_ERR_PUBLIC);
    /* Private keys are compared only if both sides have one, so a public-only copy still matches
       the full key. */
    if (a->priv && a->priv_len && b->priv && b->priv_len
        && (a->priv_len != b->priv_len || memcmp(a->priv, b->priv, a->priv_len) != 0))
        return PKI_ERR(KXPKI_ERR_PRIVATE);
    if (a->pub_not_before != b->pub_not_before || a->pub_not_after != b->pub_not_after)
        return PKI_ERR(KXPKI_ERR_CLOCK);
    if (a->priv_not_before != b->priv_not_before || a->priv_not_after != b->priv_not_after)
        return PKI_ERR(KXPKI_ERR_CLOCK);
    return 0;
}

/* Adds the CA id and the state to kxkey_compare; the CA signature itself is not compared. */
int kxkey_compare_record(const kxkey *a, const kxkey *b)
{
    int r = kxkey_compare(a, b);
    if (r < 0)
        return r;
    if (!kxpki_id_equal(&a->ca_id, &b->ca_id))
        return PKI_ERR(KXPKI_ERR_ID);
    if (a->state != b->state || a->state_flags != b->state_flags)
        return PKI_ERR(KXPKI_ERR_INTERNAL);
    return 0;
}
