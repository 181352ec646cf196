/* Writing a box: members, layout, sections filled from the back to the front so that every
 * signature and hash covers what follows it, encryption, envelope hash, file. */
#include "kxboxint.h"

#include "crypto/blake3hash.h"
#include "crypto/random.h"

/* Walks to the tail of the member list, or gives null for an empty archive. kxbox_add_file calls
   it straight after zip_add_file and takes the tail as the member just added. */
static zip_entry *last_member(kxbox *box)
{
    zip_entry *e = box->archive.first;
    while (e && e->next)
        e = e->next;
    return e;
}

/* Moves a member on to what a packing step made of it: the copy the step read is wiped either
 * way, and only a step that worked (r >= 0) hands its result over. */
static int adopt_step(int r, uint8_t **own, const void **data, uint32_t *size, uint8_t *next, uint32_t next_len)
{
    /* Must run while *size still holds the old length, since that is how much gets wiped. A buffer
       the caller kept has a null *own and is left untouched. */
    kx_free_secret(*own, *own ? *size : 0);
    *own = NULL;
    if (r < 0)
        return r;
    *own = next;
    *data = next;
    *size = next_len;
    return 0;
}

int kxbox_add_file(
    kxbox *box, const char *path, const char *name, int method, uint32_t options, const void *data, uint32_t size)
{
    /* a buffer handed over is released on every path */
    uint8_t *own = (options & KXBOX_FILE_GIVE) ? (uint8_t *)data : NULL;
    int r;
    if (!box) {
        free(own);
        return BOX_ERR(KXBOX_ERR_ARG);
    }
    if (!name)
        name = path;
    if (!name) {
        free(own);
        return BOX_ERR(KXBOX_ERR_ARG);
    }
    if (zip_find_file(&box->archive, name, NULL) == 0) {
        free(own);
        return BOX_ERR(KXBOX_ERR_EXISTS);
    }
    /* Here own is null as well, because a given buffer is the data itself, so taking over the file
       buffer loses nothing. */
    if (!data && path) {
        uint8_t *buf = NULL;
        size_t len = 0;
        if (read_whole_file(path, &buf, &len) < 0)
            return BOX_ERR(KXBOX_ERR_FILE);
        /* Keeps size plus KXBOX_ENVELOPE_OVERHEAD below UINT32_MAX, so the 32-bit lengths used
           from here on cannot wrap. */
        if (len >= UINT32_MAX - KXBOX_ENVELOPE_OVERHEAD) {
            free(buf);
            return BOX_ERR(KXBOX_ERR_FILE);
        }
        own = buf;
        data = buf;
        size = (uint32_t)len;
    }
    if (!data)
        return BOX_ERR(KXBOX_ERR_ARG);
    if (options & KXBOX_FILE_OBFUSCATE) {
        const uint32_t plain_len = size;
        uint8_t *next = NULL;
        uint32_t next_len = 0;
        if (options & KXBOX_FILE_BZIP2) {
            r = kxbox_bzip2_pack((const uint8_t *)data, size, &next, &next_len);
            r = adopt_step(r, &own, &data, &size, next, next_len);
            if (r < 0)
                return r;
        }
        r = kxbox_obfuscate((const uint8_t *)data, size, plain_len, &next, &next_len);
        r = adopt_step(r, &own, &data, &size, next, next_len);
        if (r < 0)
            return r;
        method = ZIP_METHOD_STORE;
    }
    r = zip_add_file(&box->archive, method, name, data, size);
    if (r < 0) {
        free(own);
        return r;
    }
    zip_entry *e = last_member(box);
    if (e) {
        e->owner = box;
        /* From here the entry carries the ownership mark, so this function no longer frees the
           buffer. It is set for a buffer handed over, read from path or made by a packing step. */
        if (own)
            e->flags |= ZIP_ENTRY_OWN_DATA;
        if (options & KXBOX_FILE_STORE_IF_LARGER)
            e->flags |= ZIP_ENTRY_STORE_IF_LARGER;
    }
    return 0;
}

/* Only computes offsets and signer sizes; it writes no box bytes. The order is brand, sign, tts,
   hash, meta, payload, and the writers below take a section's length as the distance to the next
   offset. Sums are kept in 64 bits until the range check near the end. */
int kxbox_layout(kxbox *box)
{
    box->section[KXBOX_SEC_IDX_BRAND] = KXBOX_HEADER_SIZE;
    uint64_t n = 0;
    for (kxbox_brand *e = box->brands; e; e = e->next) {
        if (!e->key)
            return BOX_ERR(KXBOX_ERR_MALFORMED);
        if (kxkey_can_sign(e->key))
            ++n;
    }
    /* A brand record is 84 bytes: 16 of id, 4 of length, 64 of signature. Two signing keys thus
       take 8 + 168 = 176 bytes. With none, the sign offset equals the header size, which
       kxbox_write reads as "no brand section". */
    uint64_t off = n ? KXBOX_HEADER_SIZE + 8 + 84 * n : KXBOX_HEADER_SIZE;
    box->section[KXBOX_SEC_IDX_SIGN] = (uint32_t)off;
    uint64_t records = 0;
    for (kxbox_signer *s = box->signers; s; s = s->next) {
        if (!s->chain)
            return BOX_ERR(KXBOX_ERR_MALFORMED);
        int size = kxsign_size(s->chain);
        if (size < 0)
            return BOX_ERR(KXBOX_ERR_SIGN_SIZE);
        s->size = (uint32_t)size;
        records += (uint64_t)size;
    }
    /* Without signers the sign and tts offsets coincide and the section takes no bytes, not even a
       head. */
    if (box->signers)
        off += 8 + records;
    if (box->tts_count > 3)
        return BOX_ERR(KXBOX_ERR_TTS_COUNT);
    box->section[KXBOX_SEC_IDX_TTS] = (uint32_t)off;
    /* 8 bytes of head and 4 of count; each record then adds 8 bytes before its data. Records of 5
       and 10 bytes give 12 + 13 + 18 = 43. */
    off += 12;
    for (uint32_t i = 0; i < box->tts_count; ++i)
        off += 8 + (uint64_t)box->tts[i].len;
    /* 52 is the hash section (40) plus the meta section (12), and 8 is the payload head. Passing
       this makes the casts below lossless and lets kxbox_write add 8 to the payload offset without
       wrapping. */
    if (off + 52 + 8 > UINT32_MAX)
        return BOX_ERR(KXBOX_ERR_MEMORY);
    box->section[KXBOX_SEC_IDX_HASH] = (uint32_t)off;
    box->section[KXBOX_SEC_IDX_META] = (uint32_t)off + 40;
    box->section[KXBOX_SEC_IDX_PAYLOAD] = (uint32_t)off + 52;
    return 0;
}

/* Writes the 8-byte section head. len counts the head itself, so the meta section with its 4 bytes
   of content is passed as 12. */
static void put_head(uint8_t *p, uint32_t len, uint8_t type)
{
    kx_put_be32(p, len);
    p[4] = type;
    p[5] = KXBOX_SECTION_FLAG_MANDATORY;
    p[6] = p[7] = 0;
}

/* Every signer signs the same bytes, from the tts section to the end of the box, so those must be
   final before this runs. The records do not cover one another. */
static int write_sign_section(kxbox *box)
{
    const uint32_t off = box->section[KXBOX_SEC_IDX_SIGN], end = box->section[KXBOX_SEC_IDX_TTS];
    put_head(box->data + off, end - off, KXBOX_SECTION_SIGN);
    const uint8_t *msg = box->data + end;
    const size_t msg_len = box->length - end;
    uint32_t pos = off + 8;
    for (kxbox_signer *s = box->signers; s; s = s->next) {
        kxsign *sig = kxsign_new();
        if (!sig)
            return BOX_ERR(KXBOX_ERR_MEMORY);
        int r = kxsign_sign(sig, s->chain, msg, msg_len);
        if (r < 0) {
            kxsign_del_ref(&sig);
            return r;
        }
        /* The room was reserved from kxsign_size before signing. A record of another length would
           shift those after it or leave the section's stated length wrong. */
        if (sig->raw_len != s->size || s->size > end - pos) {
            kxsign_del_ref(&sig);
            return BOX_ERR(KXBOX_ERR_MALFORMED);
        }
        memcpy(box->data + pos, sig->raw, s->size);
        if (s->sig)
            kxsign_del_ref(&s->sig);
        s->sig = sig;
        s->position = pos;
        s->flags |= KXBOX_SIGNER_WRITTEN;
        pos += s->size;
    }
    return 0;
}

/* Works in two passes: the first lays out ids, lengths and signature positions, the second signs
   everything from the sign section on. The second record starts at off + 92 and its signature at
   off + 112. */
static int write_brand_section(kxbox *box)
{
    const uint32_t off = box->section[KXBOX_SEC_IDX_BRAND], end = box->section[KXBOX_SEC_IDX_SIGN];
    put_head(box->data + off, end - off, KXBOX_SECTION_BRAND);
    uint32_t pos = off + 8;
    for (kxbox_brand *e = box->brands; e; e = e->next) {
        /* Must be the same test as in kxbox_layout, which reserved room only for keys that can
           sign. */
        if (!kxkey_can_sign(e->key))
            continue;
        kxpki_put_id(&e->key->id, box->data + pos, 16);
        kx_put_be32(box->data + pos + 16, 64);
        e->position = pos + 20;
        pos += 84;
    }
    const uint8_t *msg = box->data + end;
    const size_t msg_len = box->length - end;
    for (kxbox_brand *e = box->brands; e; e = e->next) {
        if (!kxkey_can_sign(e->key))
            continue;
        int r = kxkey_sign_bytes(e->key, box->data + e->position, 64, msg, msg_len);
        if (r < 0)
            return r;
        e->flags |= KXBOX_BRAND_SIGNED;
    }
    return 0;
}

int kxbox_write(kxbox *box, const char *path)
{
    if (!box || !path)
        return BOX_ERR(KXBOX_ERR_ARG);
    kxbox_apply_policy(box);
    /* A box with a key, or whose header would carry key-derivation fields, is only ever written
     * encrypted: without its key it is not written at all. */
    const int has_key = !kxbox_zero32(box->key);
    const int has_kdf = box->kdf_time || box->kdf_memory || box->kdf_lanes || !kxbox_zero16(box->kdf_salt);
    if (has_key)
        box->meta |= KXBOX_META_FLAG_ENCRYPTED;
    else if (has_kdf || (box->meta & KXBOX_META_FLAG_ENCRYPTED))
        return BOX_ERR(KXBOX_ERR_NO_KEY);
    int r = kxbox_layout(box);
    if (r < 0)
        return r;
    const uint32_t zip_start = box->section[KXBOX_SEC_IDX_PAYLOAD] + 8;
    const uint32_t estimate = zip_est_outsize(&box->archive);
    /* An estimate of 0 counts as failure, and comparing by subtraction keeps the sum below from
       wrapping. */
    if (!estimate || estimate > UINT32_MAX - zip_start)
        return BOX_ERR(KXBOX_ERR_MEMORY);
    const uint32_t capacity = estimate + zip_start;
    uint8_t *buf = (uint8_t *)calloc(capacity, 1);
    if (!buf)
        return BOX_ERR(KXBOX_ERR_MEMORY);
    /* The old buffer goes only once the new one exists, so a failed allocation leaves box->data as
       it was. */
    if (box->state & KXBOX_STATE_OWNS_DATA)
        kx_free_secret(box->data, box->capacity);
    box->data = buf;
    box->capacity = capacity;
    box->length = 0;
    box->nonce = NULL;
    box->state |= KXBOX_STATE_OWNS_DATA;

    /* the zip image continues after the sections; its offsets count from the box start */
    box->archive.image = buf;
    box->archive.image_capacity = capacity;
    box->archive.image_length = zip_start;
    /* The box owns this buffer through KXBOX_STATE_OWNS_DATA, so the archive must not count it as
       its own too. */
    box->archive.flags &= ~ZIP_FLAG_OWN_IMAGE;
    r = zip_write(&box->archive, NULL);
    if (r < 0)
        return r;
    box->length = box->archive.image_length;
    if (box->length < zip_start || box->length > capacity)
        return BOX_ERR(KXBOX_ERR_SHORT);
    uint8_t *d = box->data;

    const uint32_t payload = box->section[KXBOX_SEC_IDX_PAYLOAD];
    put_head(d + payload, box->length - payload, KXBOX_SECTION_PAYLOAD);

    const uint32_t meta = box->section[KXBOX_SEC_IDX_META];
    if (box->length - meta < 12)
        return BOX_ERR(KXBOX_ERR_SHORT);
    put_head(d + meta, 12, KXBOX_SECTION_META);
    kx_put_be32(d + meta + 8, box->meta);

    const uint32_t hash = box->section[KXBOX_SEC_IDX_HASH];
    if (box->length - hash < 40)
        return BOX_ERR(KXBOX_ERR_SHORT);
    put_head(d + hash, 40, KXBOX_SECTION_HASH);
    /* Covers the meta section and the payload, so both have to be complete by now. The 40 bytes
       skipped are the section's own head and the 32-byte digest. */
    blake3_hash(d + hash + 40, box->length - hash - 40, d + hash + 8, 32);

    const uint32_t tts = box->section[KXBOX_SEC_IDX_TTS];
    put_head(d + tts, hash - tts, KXBOX_SECTION_TTS);
    d[tts + 8] = d[tts + 9] = d[tts + 10] = 0;
    d[tts + 11] = (uint8_t)box->tts_count;
    uint32_t pos = tts + 12;
    for (uint32_t i = 0; i < box->tts_count; ++i) {
        const kxbox_tts *t = &box->tts[i];
        if (!t->data && t->len)
            return BOX_ERR(KXBOX_ERR_ARG);
        /* The first test guards the second: with fewer than 8 bytes left, the unsigned subtraction
           would wrap and let any length through. */
        if (hash - pos < 8 || hash - pos - 8 < t->len)
            return BOX_ERR(KXBOX_ERR_SHORT);
        kx_put_be16(d + pos, t->field1);
        kx_put_be16(d + pos + 2, t->field2);
        kx_put_be32(d + pos + 4, t->len);
        if (t->len)
            memcpy(d + pos + 8, t->data, t->len);
        pos += 8 + t->len;
    }

    if (box->signers) {
        r = write_sign_section(box);
        if (r < 0)
            return r;
    } else if (box->policy & KXBOX_FLAG_REQ_SIGN) {
        return BOX_ERR(KXBOX_ERR_NO_SIGNATURE);
    }

    if (box->section[KXBOX_SEC_IDX_SIGN] > KXBOX_HEADER_SIZE) {
        r = write_brand_section(box);
        if (r < 0)
            return r;
    } else if (box->policy & KXBOX_FLAG_REQ_BRAND) {
        return BOX_ERR(KXBOX_ERR_NO_BRAND);
    }

    /* Signatures start behind the header, so it can be filled after them; only the envelope hash
       covers it. It also stays unencrypted, key-derivation fields included. */
    kx_put_be32(d + 32, box->length);
    d[36] = KXBOX_VERSION;
    d[37] = d[38] = d[39] = 0;
    kx_put_be32(d + 40, box->meta);
    kx_put_be32(d + 44, box->kdf_time);
    kx_put_be32(d + 48, box->kdf_memory);
    kx_put_be32(d + 52, box->kdf_lanes);
    memcpy(d + 56, box->kdf_salt, 16);
    box->nonce = d + 72;
    if (box->meta & KXBOX_META_FLAG_ENCRYPTED) {
        if (random_bytes(d + 72, 16) != 0)
            return BOX_ERR(KXBOX_ERR_RANDOM);
        /* Encrypting after signing means the signatures and payload hash are over plain bytes,
           while the envelope hash below is over the encrypted ones. */
        r = kxbox_crypt(box->key, d + 72, d + KXBOX_HEADER_SIZE, box->length - KXBOX_HEADER_SIZE);
        if (r < 0)
            return r;
    } else {
        memset(d + 72, 0, 16);
    }
    blake3_hash(d + 32, box->length - 32, d, 32);

    /* through a temporary file: a failed write never leaves a partial box behind */
    if (kxpki_write_file(path, d, box->length, 0) < 0)
        return BOX_ERR(KXBOX_ERR_FILE);
    return 0;
}
