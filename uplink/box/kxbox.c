/* The box record: life cycle, reference counts, key and chain lists, getters and setters. */
#include "kxboxint.h"

/* For a fresh record only: pointers already held would be overwritten without being released. */
void kxbox_init(kxbox *box)
{
    if (!box)
        return;
    memset(box, 0, sizeof(*box));
    zip_init(&box->archive);
    /* Holds this record's own address, so a box copied by assignment would still name the old one
       as owner. */
    box->archive.owner = box;
    /* embedded in caller memory until a heap owner sets a count */
    box->refs = KX_REF_UNCOUNTED;
    box->policy = KXBOX_POLICY_DEFAULT;
}

/* Gives back the same count that kxbox_add_brand_key took. An entry with neither kind holds a key
   it never counted, so the pointer is just dropped. */
static void release_brand(kxbox_brand *e)
{
    if (e->key) {
        if (e->ref_kind == KXBOX_REF_CORE)
            kxkey_core_del_ref(&e->key);
        else if (e->ref_kind == KXBOX_REF_RECORD)
            kxkey_del_ref(&e->key);
        e->key = NULL;
    }
    free(e);
}

void kxbox_release_sigobjs(kxbox *box)
{
    while (box->sigs) {
        kxbox_sigobj *o = box->sigs;
        box->sigs = o->next;
        if (o->sig)
            kxsign_del_ref(&o->sig);
        free(o);
    }
}

int kxbox_free(kxbox *box)
{
    if (!box)
        return BOX_ERR(KXBOX_ERR_ARG);
    while (box->brands) {
        kxbox_brand *e = box->brands;
        box->brands = e->next;
        release_brand(e);
    }
    while (box->signers) {
        kxbox_signer *s = box->signers;
        box->signers = s->next;
        if (s->chain)
            kxchain_del_ref(&s->chain);
        if (s->sig)
            kxsign_del_ref(&s->sig);
        free(s);
    }
    kxbox_release_sigobjs(box);
    if (box->vctx) {
        /* An uncounted context belongs to the caller, so only the pointer is cleared. */
        if (box->vctx->refs != KX_REF_UNCOUNTED)
            kxvctx_del_ref(&box->vctx);
        box->vctx = NULL;
    }
    int r = zip_free(&box->archive);
    /* Without this flag the buffer is the caller's and is left alone. Clearing the state below
       also keeps a second call from freeing it again. */
    if (box->state & KXBOX_STATE_OWNS_DATA)
        kx_free_secret(box->data, box->capacity); /* may hold decrypted bytes */
    box->data = NULL;
    box->capacity = 0;
    box->nonce = NULL;
    box->state = 0;
    /* records read pointed into the data just released */
    memset(box->tts, 0, sizeof(box->tts));
    box->tts_count = 0;
    /* A failure in zip_free is reported only here, after the rest has been released. */
    return r;
}

int kxbox_add_ref(kxbox **pbox)
{
    if (!pbox || !*pbox)
        return BOX_ERR(KXBOX_ERR_ARG);
    kx_ref_inc(&(*pbox)->refs);
    return 0;
}

int kxbox_del_ref(kxbox **pbox)
{
    /* An uncounted box may lie inside the caller's memory, where free would be wrong. */
    if (!pbox || !*pbox || (*pbox)->refs == KX_REF_UNCOUNTED)
        return BOX_ERR(KXBOX_ERR_ARG);
    kxbox *box = *pbox;
    *pbox = NULL;
    /* The caller's pointer is already cleared at this point, whether or not other holders remain. */
    if (--box->refs <= 0) {
        kxbox_free(box);
        /* kxbox_free leaves the box key in the record, so it is wiped before the memory goes back
           to the heap. */
        kx_wipe(box, sizeof(*box));
        free(box);
    }
    return 0;
}

int kxbox_add_brand_key(kxbox *box, kxkey *key)
{
    if (!box || !key || key->alg != KXSIGN_ALG_ED25519)
        return BOX_ERR(KXBOX_ERR_ARG);
    /* Allocated before a reference is taken, so running out of memory leaves the key's counts
       unchanged. */
    kxbox_brand *e = (kxbox_brand *)calloc(1, sizeof(*e));
    if (!e)
        return BOX_ERR(KXBOX_ERR_MEMORY);
    /* a key whose core is not counted may still be a counted key record: hold that instead */
    if (key->core_refs != KX_REF_UNCOUNTED) {
        kxkey_core_add_ref(key);
        e->ref_kind = KXBOX_REF_CORE;
    } else if (key->refs != KX_REF_UNCOUNTED) {
        kxkey_add_ref(key);
        e->ref_kind = KXBOX_REF_RECORD;
    }
    /* If neither count was in use, the key is only borrowed and must outlive this entry. */
    e->key = key;
    /* Appended at the end because the position counts: kxbox_get_brand_mask numbers its bits by
       it. Walking the link pointers makes an empty list no special case. Adding a key twice gives
       two entries, and kxbox_get_sign_key finds the first. */
    kxbox_brand **tail = &box->brands;
    while (*tail)
        tail = &(*tail)->next;
    *tail = e;
    return 0;
}

kxbox_brand *kxbox_get_sign_key(kxbox *box, const kxkeyid *id)
{
    if (!box || !id)
        return NULL;
    for (kxbox_brand *e = box->brands; e; e = e->next)
        if (e->key && kxpki_id_equal(&e->key->id, id))
            return e;
    return NULL;
}

int kxbox_get_brand_mask(const kxbox *box)
{
    if (!box)
        return BOX_ERR(KXBOX_ERR_ARG);
    /* With three entries, the first and third verified, the mask is 1 | 4 = 5. An entry whose id
       was merely met sets no bit. Stopping at 16 bits keeps the mask positive, apart from the
       negative error codes. */
    int mask = 0, i = 0;
    for (const kxbox_brand *e = box->brands; e && i < 16; e = e->next, ++i)
        if (e->flags & (KXBOX_BRAND_VERIFIED | KXBOX_BRAND_SIGNED))
            mask |= 1 << i;
    return mask;
}

int kxbox_add_sign_key(kxbox *box, kxchain *chain)
{
    if (!box || !chain)
        return BOX_ERR(KXBOX_ERR_ARG);
    kxbox_signer *s = (kxbox_signer *)calloc(1, sizeof(*s));
    if (!s)
        return BOX_ERR(KXBOX_ERR_MEMORY);
    kxchain_add_ref(chain);
    s->chain = chain;
    kxbox_signer **tail = &box->signers;
    while (*tail)
        tail = &(*tail)->next;
    *tail = s;
    return 0;
}

int kxbox_add_tts(kxbox *box, const kxbox_tts *tts)
{
    if (!box || !tts)
        return BOX_ERR(KXBOX_ERR_ARG);
    /* Checked before the slot is used: the array has three places, and a refused fourth record
       leaves the count at 3. */
    if (box->tts_count >= 3)
        return BOX_ERR(KXBOX_ERR_TTS_COUNT);
    box->tts[box->tts_count++] = *tts;
    return 0;
}

int kxbox_set_enc_key(kxbox *box, const uint8_t *key, size_t len)
{
    if (!box || !key || len != 32)
        return BOX_ERR(KXBOX_ERR_ARG);
    memcpy(box->key, key, 32);
    box->meta |= KXBOX_META_FLAG_ENCRYPTED;
    return 0;
}

int kxbox_set_kdf_params(kxbox *box, uint32_t time_cost, uint32_t memory_kib, uint32_t lanes, const uint8_t *salt)
{
    if (!box || !salt)
        return BOX_ERR(KXBOX_ERR_ARG);
    box->kdf_time = time_cost;
    box->kdf_memory = memory_kib;
    box->kdf_lanes = lanes;
    memcpy(box->kdf_salt, salt, 16);
    return 0;
}

int kxbox_derive_key(kxbox *box, const char *password, size_t password_len)
{
    /* A null password with length 0 passes as the empty password; null with a length is an error. */
    if (!box || (!password && password_len))
        return BOX_ERR(KXBOX_ERR_ARG);
    kxkdf kdf;
    kdf.t = box->kdf_time;
    kdf.m = box->kdf_memory;
    kdf.p = box->kdf_lanes;
    memcpy(kdf.salt, box->kdf_salt, 16);
    uint8_t key[32];
    /* the costs come from the file: kxkdf_derive refuses costs above its caps before working */
    int r = kxkdf_derive(&kdf, password ? password : "", password_len, key);
    /* If the derivation fails, the earlier key and meta flags stay as they were. */
    if (r >= 0)
        r = kxbox_set_enc_key(box, key, 32);
    /* Reached on success and failure alike, so no copy of the key stays on the stack. */
    kx_wipe(key, sizeof(key));
    return r;
}

void kxbox_set_policy(kxbox *box, uint32_t policy)
{
    if (box)
        box->policy = policy;
}

/* The other flags are replaced, not added: with meta at 0x11, setting 0x40 gives 0x41. */
void kxbox_set_meta(kxbox *box, uint32_t meta)
{
    /* the cipher bit is the encryption choice made with the key: other flags never clear it */
    if (box)
        box->meta = meta | (box->meta & KXBOX_META_FLAG_ENCRYPTED);
}

int kxbox_require_firmware(kxbox *box)
{
    if (!box)
        return BOX_ERR(KXBOX_ERR_ARG);
    /* Adds to the bits already there. kxbox_set_policy replaces them all, so calling it afterwards
       drops this demand. */
    box->policy |= KXBOX_POLICY_FIRMWARE;
    return 0;
}

uint32_t kxbox_get_policy(const kxbox *box)
{
    return box ? box->policy : 0;
}

uint32_t kxbox_get_meta(const kxbox *box)
{
    return box ? box->meta : 0;
}

int kxbox_get_kdf_params(const kxbox *box, uint8_t *out)
{
    if (!box || !out)
        return BOX_ERR(KXBOX_ERR_ARG);
    memcpy(out, &box->kdf_time, 4);
    memcpy(out + 4, &box->kdf_memory, 4);
    memcpy(out + 8, &box->kdf_lanes, 4);
    memcpy(out + 12, box->kdf_salt, 16);
    return 0;
}

/* The pointer handed out leads into the box itself, so it must not be used once the box is freed. */
int kxbox_get_tts(const kxbox *box, int index, const kxbox_tts **tts)
{
    if (!box || !tts || index < 0)
        return BOX_ERR(KXBOX_ERR_ARG);
    *tts = (uint32_t)index < box->tts_count && index < 3 ? &box->tts[index] : NULL;
    return 0;
}

void kxbox_apply_policy(kxbox *box)
{
    /* firmware authority cannot be waived by switching security off */
    if (box->policy & KXBOX_POLICY_REQ_FW_META)
        box->policy = (box->policy | KXBOX_POLICY_FW) & ~KXBOX_FLAG_NO_SECURITY;
    /* Comes second because the step above may have just set this bit. A policy of 0x2000002
       becomes 0x3000000 there and 0x3000018 here. Running it again changes nothing. */
    if (box->policy & KXBOX_POLICY_FW) {
        box->policy |= KXBOX_FLAG_REQ_SIGN | KXBOX_FLAG_REQ_BRAND;
        box->required_flags |= KXKEY_FLAG_FW;
    }
}
