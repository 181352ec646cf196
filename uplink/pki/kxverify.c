/*
 * Signs and checks keys, chains and signature records with Ed25519, and manages the contexts that
 * supply trusted roots and key states. Certifying and signing both build the encoded record first,
 * then write signatures into its reserved space and hand the buffer to the object. Checking runs
 * from kxsign_verify, which picks a sub-chain, through kxchain_verify_sub, which climbs from the
 * signing key to a root, to kxkey_verify_record for each link; the record and data signatures come
 * last. Contexts are filled beforehand and only read during checks. Status functions return 0 or a
 * negative packed code.
 */
#include <time.h>

#include "../crypto/curve25519.h"
#include "../crypto/sha512.h"
#include "kxcommon.h"

int kxpki_now(uint32_t *now)
{
    time_t t = time(NULL);
    /* Validity bounds and timestamps are 32-bit, so a clock before 1970 or past early 2106 is an
       error rather than a wrapped value. */
    if (t == (time_t)-1 || t < 0 || (uint64_t)t > UINT32_MAX)
        return PKI_ERR(KXPKI_ERR_CLOCK);
    *now = (uint32_t)t;
    return 0;
}

int kxpki_check_validity(uint32_t not_before, uint32_t not_after)
{
    /* Returns before reading the clock, so a key without bounds still works when the clock is
       unusable. */
    if (!not_before && !not_after)
        return 0;
    uint32_t now;
    int r = kxpki_now(&now);
    if (r < 0)
        return r;
    if (not_before && not_before > now)
        return PKI_ERR(KXPKI_ERR_NOTYET);
    /* The end second itself still counts: with not_after 200, a clock of 200 passes and 201 is
       expired. */
    if (not_after && not_after < now)
        return PKI_ERR(KXPKI_ERR_EXPIRED);
    return 0;
}

/* ---- bytes ---- */

int kxkey_sign_bytes(const kxkey *key, uint8_t *sig, size_t sig_size, const uint8_t *msg, size_t msg_len)
{
    if (!key || !sig || (!msg && msg_len))
        return PKI_ERR(KXPKI_ERR_ARG);
    if (!kxkey_has_private(key))
        return PKI_ERR(KXPKI_ERR_PRIVATE);
    if (key->alg != KXSIGN_ALG_ED25519 && key->alg != KXSIGN_ALG_ED25519PH)
        return PKI_ERR(KXPKI_ERR_ALG);
    /* Ed25519 hashes the public key into every signature, so the private half alone is not enough. */
    if (!key->pub || key->pub_len != 32)
        return PKI_ERR(KXPKI_ERR_PUBLIC);
    if (key->priv_len != 32)
        return PKI_ERR(KXPKI_ERR_PRIVATE);
    if (sig_size != 64)
        return PKI_ERR(KXPKI_ERR_SIGROOM);
    /* The length is narrowed to 32 bits below; a longer message would otherwise be signed only in
       part. */
    if (msg_len > UINT32_MAX)
        return PKI_ERR(KXPKI_ERR_ARG);
    /* A null message is accepted when its length is 0, and this gives the signing call a real
       pointer. */
    static const uint8_t empty[1] = {0};
    if (!msg)
        msg = empty;
    if (key->alg == KXSIGN_ALG_ED25519) {
        ed25519_sign(sig, key->priv, key->pub, msg, (uint32_t)msg_len);
    } else {
        /* The digest replaces the message, so the verifying side must hash in the same way before
           it checks. */
        uint8_t d[64];
        sha512_hash(msg, msg_len, d);
        ed25519_sign(sig, key->priv, key->pub, d, 64);
        kx_wipe(d, sizeof(d));
    }
    return 0;
}

int kxkey_verify_bytes(const kxkey *key, const uint8_t *sig, size_t sig_len, const uint8_t *msg, size_t msg_len)
{
    /* Unlike signing, a null message is refused even at length 0; pass any valid pointer for an
       empty message. */
    if (!key || !sig || !msg || !kxkey_has_public(key))
        return 0;
    if (sig_len != 64 || key->pub_len != 32 || msg_len > UINT32_MAX)
        return 0;
    if (key->alg == KXSIGN_ALG_ED25519)
        return ed25519_verify(sig, key->pub, msg, (uint32_t)msg_len) == 1;
    if (key->alg == KXSIGN_ALG_ED25519PH) {
        uint8_t d[64];
        sha512_hash(msg, msg_len, d);
        int ok = ed25519_verify(sig, key->pub, d, 64) == 1;
        kx_wipe(d, sizeof(d));
        return ok;
    }
    return 0;
}

/* ---- certification ---- */

int kxkey_certify(kxkey *key, const kxkey *ca)
{
    if (!key || !ca)
        return PKI_ERR(KXPKI_ERR_ARG);
    /* Certifying uses the CA's private key, so its private window applies, not the public one. */
    int r = kxpki_check_validity(ca->priv_not_before, ca->priv_not_after);
    if (r < 0)
        return r;
    uint32_t S = kxkey_signature_size(ca->alg);
    if (!S)
        return PKI_ERR(KXPKI_ERR_ALG);
    /* The CA fields are set before sizing and serializing because the last S of the rs bytes are
       reserved for this signature. */
    key->ca_id = ca->id;
    key->ca_sig_len = S;
    key->ca_sig = NULL;
    if (key->alg == KXSIGN_ALG_ED25519PH)
        key->flags |= KXKEY_FLAG_PREHASH;
    int rs = kxkey_record_size(key);
    if (rs < 0)
        return rs;
    /* The spare bytes leave room for the 64-byte small signature after the record. With rs = 200
       and S = 64, the buffer has 284 bytes, the CA signature fills 136 to 199 and a small one can
       follow from 200. */
    size_t bufsize = (size_t)rs + 84;
    uint8_t *buf = (uint8_t *)calloc(bufsize, 1);
    if (!buf)
        return PKI_ERR(KXPKI_ERR_MEMORY);
    key->raw = NULL;
    r = kxkey_serialize(key, buf, bufsize);
    if (r >= 0)
        r = kxkey_parse(key, buf, (size_t)rs);
    /* Signing comes last, once the record is complete, and covers everything before the
       signature's own space. */
    if (r >= 0)
        r = kxkey_sign_bytes(ca, buf + rs - S, S, buf, (size_t)rs - S);
    if (r < 0) {
        /* Pointers into the new buffer must be dropped before it is freed. */
        kxkey_detach(key, buf, bufsize);
        kx_free_secret(buf, bufsize);
        return r;
    }
    /* a small certificate signature of the old storage would dangle */
    if (key->small_sig && kx_ptr_inside(key->small_sig, 64, key->record, key->record_len))
        key->small_sig = NULL;
    /* The old record stays alive until the new one is complete, since serializing may still read
       fields stored in it. */
    kx_free_secret(key->record, key->record_len);
    key->record = buf;
    key->record_len = (uint32_t)bufsize;
    return 0;
}

int kxkey_certify_checked(kxkey *key, const kxkey *ca)
{
    if (!key || !ca)
        return PKI_ERR(KXPKI_ERR_ARG);
    if (!kxpki_id_same_forest(&key->id, &ca->id))
        return PKI_ERR(KXPKI_ERR_FOREST);
    /* A key counts as its own CA by object, by id or by public key, so the same key under another
       id still falls under the root rule. */
    int self = ca == key || kxpki_id_equal(&ca->id, &key->id) || kxkey_same_public(ca, key);
    if (self ? !(ca->flags & KXKEY_FLAG_ROOT) : !(ca->flags & KXKEY_FLAG_CA))
        return PKI_ERR(KXPKI_ERR_SIGNER);
    return kxkey_certify(key, ca);
}

/* Fixed layout of 4 + 16 + 4 + 32 = 56 bytes: magic, id, flags, public key. Signer and verifier
   must build it identically, and a later change to the id or flags makes the signature invalid. */
void kxkey_small_statement(uint8_t out[56], const kxkeyid *id, uint32_t flags, const uint8_t pub[32])
{
    kx_put_le32(out, KXSMALLCERT_MAGIC);
    kxpki_put_id(id, out + 4, 16);
    kx_put_le32(out + 20, flags);
    memcpy(out + 24, pub, 32);
}

int kxkey_small_certify(kxkey *key, const kxkey *ca)
{
    if (!key || !ca)
        return PKI_ERR(KXPKI_ERR_ARG);
    if (ca->alg != KXSIGN_ALG_ED25519 && ca->alg != KXSIGN_ALG_ED25519PH)
        return PKI_ERR(KXPKI_ERR_ALG);
    int r = kxpki_check_validity(ca->priv_not_before, ca->priv_not_after);
    if (r < 0)
        return r;
    /* The signature is written in place, so 64 free bytes must follow raw within the record
       buffer. kxkey_certify provides them; call it first, because it also drops a small signature
       kept in the old buffer. */
    if (!key->record || !key->raw || !kx_ptr_inside(key->raw, (uint64_t)key->raw_len + 64, key->record, key->record_len))
        return PKI_ERR(KXPKI_ERR_SHORT);
    if (!key->pub || key->pub_len < 32)
        return PKI_ERR(KXPKI_ERR_PUBLIC);
    uint8_t st[56];
    kxkey_small_statement(st, &key->id, key->flags, key->pub);
    uint8_t *dst = key->raw + key->raw_len;
    r = kxkey_sign_bytes(ca, dst, 64, st, sizeof(st));
    if (r < 0)
        return r;
    /* Set only after signing succeeds, so a failure never leaves the key naming a signature that
       was not made. */
    key->small_signer = ca->id;
    key->small_sig = dst;
    return 0;
}

int kxkey_small_certify_checked(kxkey *key, const kxkey *ca)
{
    if (!key || !ca)
        return PKI_ERR(KXPKI_ERR_ARG);
    if (!(key->flags & KXKEY_FLAG_SMALL_CERT))
        return PKI_ERR(KXPKI_ERR_NOSMALLFLAG);
    if (!kxpki_id_same_forest(&key->id, &ca->id))
        return PKI_ERR(KXPKI_ERR_FOREST);
    /* Small certificates are limited to CAs whose id passes the dev test, on top of the
       shared-forest rule. */
    if (!kxpki_id_is_dev(&ca->id))
        return PKI_ERR(KXPKI_ERR_ID);
    if (!(ca->flags & KXKEY_FLAG_CA))
        return PKI_ERR(KXPKI_ERR_SIGNER);
    return kxkey_small_certify(key, ca);
}

/* ---- validation ---- */

static int check_builtin(const kxkey *key)
{
    /* A claim to be built in is not believed by itself: both flags must be set and the whole key
       must equal the library's copy with that id. */
    if (!(key->flags & KXKEY_FLAG_HC) || !(key->flags & KXKEY_FLAG_ROOT))
        return PKI_ERR(KXPKI_ERR_BUILTIN);
    const kxkey *b = kxpki_builtin_root(&key->id);
    if (!b || kxkey_compare(key, b) != 0)
        return PKI_ERR(KXPKI_ERR_BUILTIN);
    return 0;
}

/* Checks one link: the key's own fields, its state, then its signer and the signature. Without a
   signer, one is looked up by CA id in the context's roots and then among the built-in ones. It
   does not check that a given signer is itself valid beyond its flags, forest and dates;
   kxchain_verify_sub does that by climbing. */
int kxkey_verify_record(const kxkey *key, const kxkey *signer, const kxvctx *ctx)
{
    if (!key)
        return PKI_ERR(KXPKI_ERR_ARG);
    if (kxpki_id_forest(&key->id) == 0)
        return PKI_ERR(KXPKI_ERR_ID);
    if ((key->flags & KXKEY_FLAG_HC) && kxpki_id_is_test(&key->id))
        return PKI_ERR(KXPKI_ERR_BUILTIN);
    int r = kxpki_check_validity(key->pub_not_before, key->pub_not_after);
    if (r < 0)
        return r;
    const int self = kxpki_id_equal(&key->ca_id, &key->id);
    const int is_root = (key->flags & KXKEY_FLAG_ROOT) != 0;
    if (self != is_root)
        return PKI_ERR(KXPKI_ERR_ROOTFLAG);
    /* Without raw bytes there is no signature to check, so equality with a built-in root is the
       only proof. A built-in key that does have raw bytes goes on to the signature check as well. */
    if ((key->flags & KXKEY_FLAG_HC) || !key->raw) {
        r = check_builtin(key);
        if (r < 0)
            return r;
        if (!key->raw)
            return 0;
    }
    if (key->raw_len < 64)
        return PKI_ERR(KXPKI_ERR_SHORT);
    if (!kxkey_has_public(key))
        return PKI_ERR(KXPKI_ERR_PUBLIC);
    /* The signature covers raw; a public key stored elsewhere could differ from the one that was
       certified. */
    if (!kx_ptr_inside(key->pub, key->pub_len, key->raw, key->raw_len))
        return PKI_ERR(KXPKI_ERR_OUTSIDE);
    if (ctx && !(key->flags & KXKEY_FLAG_HC)) {
        uint32_t s = 0;
        kxvctx_key_state(ctx, key, &s);
        /* Zero means unknown and passes here; the next test rejects it only if the context demands
           listed keys. */
        if (s && s != KXKEY_STATE_ACTIVE)
            return PKI_ERR(KXPKI_ERR_STATE);
        if (!s && (ctx->flags & KXVCTX_FLAG_REQ_LISTED))
            return PKI_ERR(KXPKI_ERR_UNLISTED);
    }
    if (signer && !kxpki_id_equal(&signer->id, &key->ca_id))
        return PKI_ERR(KXPKI_ERR_SIGNER);
    if (!signer && ctx) {
        kxkey *root = NULL;
        kxvctx_find_root(ctx, &key->ca_id, &root);
        if (root) {
            /* Roots from a context are accepted for test ids only, so other forests can be
               anchored only by built-in roots. */
            if (!kxpki_id_is_test(&root->id))
                return PKI_ERR(KXPKI_ERR_ID);
            if (!(root->flags & KXKEY_FLAG_ROOT))
                return PKI_ERR(KXPKI_ERR_ROOTFLAG);
            signer = root;
        }
    }
    /* A signer that claims to be built in is replaced by the library's own copy, so the caller's
       version of its public key is never used. */
    if (signer && (signer->flags & KXKEY_FLAG_HC))
        signer = NULL;
    if (!signer)
        signer = kxpki_builtin_root(&key->ca_id);
    if (!signer)
        return PKI_ERR(KXPKI_ERR_SIGNER);
    /* Repeated because the signer may have been replaced since the first comparison. */
    if (!kxpki_id_equal(&signer->id, &key->ca_id) || !kxkey_has_public(signer))
        return PKI_ERR(KXPKI_ERR_SIGNER);
    if (!is_root) {
        if (!(signer->flags & KXKEY_FLAG_CA))
            return PKI_ERR(KXPKI_ERR_SIGNER);
        if (!kxpki_id_same_forest(&key->id, &signer->id))
            return PKI_ERR(KXPKI_ERR_FOREST);
        /* A root is its own signer, so its dates were already checked above; for other keys the
           signer's dates are checked here. */
        r = kxpki_check_validity(signer->pub_not_before, signer->pub_not_after);
        if (r < 0)
            return r;
    } else if (kxkey_compare(signer, key) != 0) {
        /* A root must be signed by itself, not by another key that shares its id. */
        return PKI_ERR(KXPKI_ERR_SIGNER);
    }
    uint32_t S = kxkey_signature_size(signer->alg);
    /* The signature must be the exact tail: with raw_len 200 and S 64 it has to start at raw +
       136. Anything else would leave record bytes unsigned. */
    if (!S || key->ca_sig_len != S || key->raw_len < S || key->ca_sig != key->raw + key->raw_len - S)
        return PKI_ERR(KXPKI_ERR_SIGPOS);
    if (!kxkey_verify_bytes(signer, key->ca_sig, S, key->raw, key->raw_len - S))
        return PKI_ERR(KXPKI_ERR_KEYSIG);
    return 0;
}

/* Every key on the path, the root included, must have all bits of required, so a permission
   missing higher up cannot be gained lower down. */
int kxchain_verify_sub(const kxchain *chain, int start, uint32_t required, const kxvctx *ctx)
{
    if (!chain || start < 0 || (uint32_t)start >= kxchain_entries(chain))
        return PKI_ERR(KXPKI_ERR_ARG);
    const kxkey *cur = chain->entries[start];
    if (!cur)
        return PKI_ERR(KXPKI_ERR_ARG);
    if ((cur->flags & required) != required)
        return PKI_ERR(KXPKI_ERR_FLAGS);
    uint32_t n = kxchain_entries(chain);
    /* A null entry ends the sub-chain. For A, B, null, A is checked against B here, and B against
       its root after the loop. */
    for (uint32_t i = (uint32_t)start + 1; i < n && chain->entries[i]; ++i) {
        const kxkey *next = chain->entries[i];
        if ((next->flags & required) != required)
            return PKI_ERR(KXPKI_ERR_FLAGS);
        int r = kxkey_verify_record(cur, next, ctx);
        if (r < 0)
            return r;
        cur = next;
    }
    const kxkey *root = NULL;
    if (ctx) {
        kxkey *cr = NULL;
        kxvctx_find_root(ctx, &cur->ca_id, &cr);
        if (cr) {
            if (!kxpki_id_is_test(&cr->id))
                return PKI_ERR(KXPKI_ERR_ID);
            if (!(cr->flags & KXKEY_FLAG_ROOT))
                return PKI_ERR(KXPKI_ERR_ROOTFLAG);
            /* A context root flagged as built in is skipped here, and the library's copy is looked
               up below instead. */
            if (!(cr->flags & KXKEY_FLAG_HC)) {
                /* A root from the context must first validate against itself, including its dates
                   and state, before it may anchor the chain. */
                int r = kxkey_verify_record(cr, cr, ctx);
                if (r < 0)
                    return r;
                root = cr;
            }
        }
    }
    if (!root)
        root = kxpki_builtin_root(&cur->ca_id);
    if (!root)
        return PKI_ERR(KXPKI_ERR_SIGNER);
    if (!(root->flags & KXKEY_FLAG_ROOT))
        return PKI_ERR(KXPKI_ERR_ROOTFLAG);
    if ((root->flags & required) != required)
        return PKI_ERR(KXPKI_ERR_FLAGS);
    /* a root that is its own sub-chain's last key validates against itself */
    return kxkey_verify_record(cur, root, ctx);
}

/* ---- signature records ---- */

int kxsign_sign(kxsign *sig, kxchain *chain, const uint8_t *data, size_t len)
{
    if (!sig || !chain || (!data && len) || !chain->key_count || !chain->entries[0])
        return PKI_ERR(KXPKI_ERR_ARG);
    /* The first key of the chain signs, so it needs its private part; the remaining entries are
       there for the verifier to climb. */
    const kxkey *signer = chain->entries[0];
    uint32_t S = kxkey_signature_size(signer->alg);
    if (!S)
        return PKI_ERR(KXPKI_ERR_ALG);
    /* These pointed into the old storage, which is freed once the new record is in place. */
    sig->data_sig = sig->rec_sig = NULL;
    sig->data_sig_len = sig->rec_sig_len = 0;
    int r = kxpki_now(&sig->timestamp);
    if (r < 0)
        return r;
    if (sig->chain != chain) {
        /* The new chain gains its reference before the old one is released. */
        kxchain_add_ref(chain);
        if (sig->chain)
            kxchain_del_ref(&sig->chain);
        sig->chain = chain;
    }
    int size = kxsign_size(chain);
    if (size < 0)
        return size;
    /* Each attribute needs 8 bytes plus its data padded to 4: lengths 5 and 8 add 16 + 16 = 32
       bytes to the chain's size. */
    uint64_t attr_room = 0;
    for (uint32_t i = 0; i < sig->attr_count && i < 3; ++i)
        attr_room += 8 + (((uint64_t)sig->attrs[i].len + 3) & ~(uint64_t)3);
    if ((uint64_t)size + attr_room > 0x7FFFFFFF)
        return PKI_ERR(KXPKI_ERR_SHORT);
    size += (int)attr_room;
    uint8_t *buf = (uint8_t *)calloc((size_t)size, 1);
    if (!buf)
        return PKI_ERR(KXPKI_ERR_MEMORY);
    uint8_t *old_raw = sig->raw;
    uint32_t old_raw_len = sig->raw_len;
    sig->raw = NULL;
    sig->raw_len = 0;
    static const uint8_t empty[1] = {0};
    r = kxsign_serialize(sig, buf, (size_t)size);
    /* The record signature is placed by counting back from size, so a serialized length that
       differs would put it in the wrong place. */
    if (r >= 0 && r != size)
        r = PKI_ERR(KXPKI_ERR_SIZE);
    /* The data signature goes in first because the record signature is taken over the buffer up to
       its last S bytes. */
    if (r >= 0)
        r = kxkey_sign_bytes(signer, sig->data_sig, S, data ? data : empty, len);
    if (r >= 0)
        r = kxkey_sign_bytes(signer, sig->rec_sig, S, buf, (size_t)size - S);
    if (r < 0) {
        /* Detach before restoring and freeing, so the object keeps its earlier raw bytes and
           nothing refers to the discarded buffer. */
        kxsign_detach(sig, buf, (size_t)size);
        sig->raw = old_raw;
        sig->raw_len = old_raw_len;
        kx_free_secret(buf, (size_t)size);
        return r;
    }
    /* attributes pointing into the old storage now live in the new record */
    size_t off = 24;
    /* Walks the same layout that was sized above: the first data starts at 24 + 8 = 32, and after
       a 5-byte attribute the next starts at 40 + 8 = 48. */
    for (uint32_t i = 0; i < sig->attr_count; ++i) {
        sig->attrs[i].data = buf + off + 8;
        off += 8 + ((sig->attrs[i].len + 3u) & ~3u);
    }
    kx_free_secret(sig->storage, sig->storage_len);
    kxblob_del_ref(&sig->backing);
    sig->storage = buf;
    sig->storage_len = (uint32_t)size;
    sig->raw = buf;
    sig->raw_len = (uint32_t)size;
    return 0;
}

/* Tells structural failures from ordinary ones such as expiry or a missing root. In a search, the
   former end it at once and the latter let the next sub-chain be tried. */
static int malformed(int code)
{
    int e = kx_error_number(code);
    return e == KXPKI_ERR_OUTSIDE || e == KXPKI_ERR_PUBLIC || e == KXPKI_ERR_SHORT || e == KXPKI_ERR_ARG;
}

int kxsign_verify(const kxsign *sig, uint32_t required, int sub_index, const kxvctx *ctx, const uint8_t *data,
    size_t len)
{
    if (!sig || !sig->raw || !data)
        return PKI_ERR(KXPKI_ERR_ARG);
    const kxchain *c = sig->chain;
    if (!c || !c->key_count)
        return PKI_ERR(KXPKI_ERR_ARG);
    const kxkey *signer = NULL;
    int last = kxchain_last_start(c);
    /* An explicit index must be the start of a sub-chain, because checking begins at that entry. */
    int pos = sub_index < 0 ? 0 : sub_index;
    int result = 0;
    while (pos <= last) {
        if ((uint32_t)pos >= kxchain_entries(c) || !c->entries[pos])
            return PKI_ERR(KXPKI_ERR_INTERNAL);
        int length = kxchain_sub_length(c, pos);
        if (length <= 0)
            break;
        const kxkey *first = c->entries[pos];
        /* Sub-chains whose first key lacks the required flags are passed over without any
           signature work. */
        if ((first->flags & required) == required) {
            int r = kxchain_verify_sub(c, pos, required, ctx);
            if (r == 0) {
                signer = first;
                break;
            }
            result = r;
            if (sub_index >= 0 || malformed(r))
                return r;
        } else if (sub_index >= 0) {
            return PKI_ERR(KXPKI_ERR_FLAGS);
        }
        /* One extra step skips the null separator. */
        pos += length + 1;
    }
    (void)result;
    if (!signer)
        return PKI_ERR(KXPKI_ERR_NOSUB);
    uint32_t S = kxkey_signature_size(signer->alg);
    if (!S || sig->data_sig_len != S || sig->rec_sig_len != S)
        return PKI_ERR(KXPKI_ERR_SIGPOS);
    if (!sig->rec_sig || !kx_ptr_inside(sig->rec_sig, S, sig->raw, sig->raw_len))
        return PKI_ERR(KXPKI_ERR_OUTSIDE);
    /* Being inside raw is not enough: the record signature must end it, so that no unsigned bytes
       can follow. */
    if (sig->rec_sig != sig->raw + sig->raw_len - S || !sig->data_sig)
        return PKI_ERR(KXPKI_ERR_SIGPOS);
    /* The record is checked before the data, so a changed record is reported as KXPKI_ERR_RECSIG
       even if the data is wrong too. */
    if (!kxkey_verify_bytes(signer, sig->rec_sig, S, sig->raw, sig->raw_len - S))
        return PKI_ERR(KXPKI_ERR_RECSIG);
    if (!kxkey_verify_bytes(signer, sig->data_sig, S, data, len))
        return PKI_ERR(KXPKI_ERR_DATASIG);
    return 0;
}

/* ---- verification contexts ---- */

int kxvctx_init(kxvctx *ctx)
{
    if (!ctx)
        return PKI_ERR(KXPKI_ERR_ARG);
    memset(ctx, 0, sizeof(*ctx));
    /* Marks a context in storage the caller owns. kxvctx_del_ref refuses it, so release its
       contents with kxvctx_clear. */
    ctx->refs = KX_REF_UNCOUNTED;
    return 0;
}

kxvctx *kxvctx_new(void)
{
    kxvctx *c = (kxvctx *)calloc(1, sizeof(*c));
    if (c)
        c->refs = 1;
    return c;
}

int kxvctx_add_ref(kxvctx *ctx)
{
    if (!ctx)
        return PKI_ERR(KXPKI_ERR_ARG);
    kx_ref_inc(&ctx->refs);
    return 0;
}

int kxvctx_clear(kxvctx *ctx)
{
    if (!ctx)
        return PKI_ERR(KXPKI_ERR_ARG);
    if (ctx->roots)
        kxchain_del_ref(&ctx->roots);
    while (ctx->keylists) {
        kxvctx_node *n = ctx->keylists;
        /* The node is unlinked before its item is released, so the context never refers to a freed
           node. */
        ctx->keylists = n->next;
        kxkeylist *l = (kxkeylist *)n->item;
        kxkeylist_del_ref(&l);
        free(n);
    }
    while (ctx->keyrings) {
        kxvctx_node *n = ctx->keyrings;
        ctx->keyrings = n->next;
        kxkeyring *r = (kxkeyring *)n->item;
        kxkeyring_del_ref(&r);
        free(n);
    }
    /* The count survives the wipe, so a shared context can be emptied and filled again while
       others hold it. */
    int32_t refs = ctx->refs;
    memset(ctx, 0, sizeof(*ctx));
    ctx->refs = refs;
    return 0;
}

int kxvctx_del_ref(kxvctx **pctx)
{
    if (!pctx || !*pctx || (*pctx)->refs == KX_REF_UNCOUNTED)
        return PKI_ERR(KXPKI_ERR_ARG);
    kxvctx *c = *pctx;
    *pctx = NULL;
    /* The caller's pointer is already null here, whether or not this was the last reference. */
    if (--c->refs <= 0) {
        kxvctx_clear(c);
        free(c);
    }
    return 0;
}

int kxvctx_set_roots(kxvctx *ctx, kxchain *chain)
{
    if (!ctx)
        return PKI_ERR(KXPKI_ERR_ARG);
    /* Setting the same chain again changes nothing, including its reference count. */
    if (ctx->roots == chain)
        return 0;
    if (chain)
        kxchain_add_ref(chain);
    if (ctx->roots)
        kxchain_del_ref(&ctx->roots);
    ctx->roots = chain;
    return 0;
}

static int append_node(kxvctx_node **head, void *item)
{
    kxvctx_node *n = (kxvctx_node *)calloc(1, sizeof(*n));
    if (!n)
        return PKI_ERR(KXPKI_ERR_MEMORY);
    n->item = item;
    /* Follows the links to the final null one, which is the head itself for an empty list, so
       items keep the order in which they were added. */
    while (*head)
        head = &(*head)->next;
    *head = n;
    return 0;
}

int kxvctx_add_keylist(kxvctx *ctx, kxkeylist *list)
{
    if (!ctx || !list)
        return PKI_ERR(KXPKI_ERR_ARG);
    int r = append_node(&ctx->keylists, list);
    /* The reference is taken only once the node exists; a failed allocation leaves the list's
       count as it was. Adding a list twice gives two nodes and two references. */
    if (r == 0)
        kxkeylist_add_ref(list);
    return r;
}

int kxvctx_add_keyring(kxvctx *ctx, kxkeyring *ring)
{
    if (!ctx || !ring)
        return PKI_ERR(KXPKI_ERR_ARG);
    int r = append_node(&ctx->keyrings, ring);
    if (r == 0)
        kxkeyring_add_ref(ring);
    return r;
}

/* A missing root is not an error: the call returns 0 with *key null, so callers test the pointer.
   They use the result without releasing it, while the context holds its roots. */
int kxvctx_find_root(const kxvctx *ctx, const kxkeyid *id, kxkey **key)
{
    if (!key)
        return PKI_ERR(KXPKI_ERR_ARG);
    *key = NULL;
    if (!ctx || !ctx->roots)
        return 0;
    return kxchain_find(ctx->roots, id, key);
}

int kxvctx_key_state(const kxvctx *ctx, const kxkey *key, uint32_t *state)
{
    if (!ctx || !key || !state)
        return PKI_ERR(KXPKI_ERR_ARG);
    uint32_t best = 0;
    for (const kxvctx_node *n = ctx->keylists; n; n = n->next) {
        const kxkeylist *l = (const kxkeylist *)n->item;
        kxkeylist_entry *e = NULL;
        kxkeylist_find_key(l, key, &e);
        /* The lookup gives the first match; the walk goes on from there because a list may name
           the same key more than once. */
        for (; e; e = e->next) {
            /* every entry with the key's id and digest counts */
            kxkeylist_entry *m = e;
            /* Hashing is left until an entry has the right id and a higher state than the best so
               far, as lower ones could not change the result. */
            if (kxpki_id_equal(&m->id, &key->id) && m->state > best) {
                uint8_t d[64];
                sha512_hash(key->raw, key->raw_len, d);
                if (memcmp(d, m->digest, 64) == 0)
                    best = m->state;
            }
        }
    }
    /* Key lists take precedence: the root's own state counts only when they gave none, and it is
       matched by id alone. */
    if (!best && ctx->roots) {
        kxkey *r = NULL;
        kxchain_find(ctx->roots, &key->id, &r);
        if (r)
            best = r->state;
    }
    *state = best;
    return 0;
}
