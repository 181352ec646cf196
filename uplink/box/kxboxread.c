/* Reading a box: envelope hash, decryption, sections in order, brand signatures, signature
 * records, payload hash, meta copy, the policy decision and the zip directory. */
#include "kxboxint.h"

#include "crypto/aes.h"
#include "crypto/blake3hash.h"

/* ---- decisions ---- */

int kxbox_brand_needed(const kxbox *box)
{
    /* The brand check may be skipped only when box and policy both allow it and neither demands
       it. If the box sets the skippable flag but the policy does not, the check stays needed. */
    if (box->policy & KXBOX_FLAG_NO_SECURITY)
        return 0;
    int skippable = (box->meta & KXBOX_META_FLAG_SKIPPABLE_BRAND) && (box->policy & KXBOX_FLAG_SKIPPABLE_BRAND)
        && !(box->policy & KXBOX_FLAG_REQ_BRAND) && !(box->meta & KXBOX_META_FLAG_REQ_BRAND);
    return !skippable;
}

int kxbox_chains_needed(const kxbox *box)
{
    /* Governs verification only: kxbox_read_chains still parses and lists the records when this
       returns 0. */
    return !(box->policy & KXBOX_FLAG_NO_SECURITY);
}

int kxbox_chain_sign_required(const kxbox *box)
{
    if (box->policy & KXBOX_FLAG_NO_SECURITY)
        return 0;
    /* The last condition makes a valid signature record mandatory when no brand section has been
       read, so one of the two kinds of signature has to be there. */
    return (box->meta & KXBOX_META_FLAG_REQ_SIGN) || (box->policy & KXBOX_FLAG_REQ_SIGN)
        || !(box->state & KXBOX_STATE_SEEN_BRAND);
}

/* ---- header and cipher ---- */

int kxbox_crypt(const uint8_t key[32], const uint8_t nonce[16], uint8_t *data, size_t len)
{
    /* Transforms data in place. The nonce is copied because box->nonce points into the header and
       the cipher call gets a counter it can change. */
    if (!key || !nonce || (!data && len))
        return BOX_ERR(KXBOX_ERR_ARG);
    if (kxbox_zero32(key))
        return BOX_ERR(KXBOX_ERR_NO_KEY);
    uint32_t schedule[AES_SCHEDULE_WORDS];
    uint8_t counter[16];
    memcpy(counter, nonce, 16);
    int r = 0;
    if (!aes_key_expand(key, schedule, 256) || !aes_ctr_box(data, data, len, schedule, 256, counter))
        r = BOX_ERR(KXBOX_ERR_AES);
    kx_wipe(schedule, sizeof(schedule));
    kx_wipe(counter, sizeof(counter));
    return r;
}

/* Header layout: hash at 0, total length at 32, version at 36, meta flags at 40, KDF parameters
   from 44, salt at 56, nonce at 72. The hash covers everything from byte 32 to the end, and on an
   encrypted box it covers the ciphertext, so this has to run before kxbox_crypt. */
int kxbox_parse_header(kxbox *box)
{
    const uint8_t *d = box->data;
    if (!d || box->length < KXBOX_HEADER_SIZE)
        return BOX_ERR(KXBOX_ERR_LENGTH);
    uint8_t hash[32];
    blake3_hash(d + 32, box->length - 32, hash, sizeof(hash));
    if (!kxbox_equal(hash, d, 32))
        return BOX_ERR(KXBOX_ERR_ENVELOPE_HASH);
    if (kx_get_be32(d + 32) != box->length)
        return BOX_ERR(KXBOX_ERR_LENGTH);
    if (d[36] != KXBOX_VERSION)
        return BOX_ERR(KXBOX_ERR_VERSION);
    /* Drops every mark of an earlier read and keeps only the note of who owns the buffer. */
    box->state &= KXBOX_STATE_OWNS_DATA;
    box->meta = kx_get_be32(d + 40);
    box->kdf_time = kx_get_be32(d + 44);
    box->kdf_memory = kx_get_be32(d + 48);
    box->kdf_lanes = kx_get_be32(d + 52);
    memcpy(box->kdf_salt, d + 56, 16);
    /* A pointer into box->data, not a copy, so it lives only as long as that buffer. */
    box->nonce = d + 72;
    box->cursor = KXBOX_HEADER_SIZE;
    if ((box->meta & KXBOX_META_FLAG_ENCRYPTED) && kxbox_zero32(box->key))
        return BOX_ERR(KXBOX_ERR_NO_KEY);
    return 0;
}

/* ---- sections; each starts at the cursor, whose head the loop has checked ---- */

/* A step checks its head again: read once, within the box (else past_end) and of its own type. */
static int section_head(const kxbox *box, uint32_t seen, uint32_t type, int past_end, uint32_t *len)
{
    /* Relies on the caller for two things it does not test: 8 readable bytes at the cursor and a
       length of at least 8. read_sections checks both before it calls a section reader. */
    if (box->state & seen)
        return BOX_ERR(KXBOX_ERR_DUPLICATE);
    const uint8_t *p = box->data + box->cursor;
    *len = kx_get_be32(p);
    /* Compares with the bytes left instead of adding len to the cursor, a sum that could wrap in
       32 bits. */
    if (*len > box->length - box->cursor)
        return BOX_ERR(past_end);
    if (p[4] != type)
        return BOX_ERR(KXBOX_ERR_MALFORMED);
    return 0;
}

/* After the 8-byte head come entries of 84 bytes: a 16-byte key id, the length 64 and the
   signature, so two entries make a section of 8 + 168 = 176 bytes. Each signature covers
   everything behind this section up to the end of the box. Ids without a registered key are passed
   over, but when the check is wanted, one bad signature from a known key fails the whole read. */
int kxbox_read_signatures(kxbox *box)
{
    uint32_t len;
    int r = section_head(box, KXBOX_STATE_SEEN_BRAND, KXBOX_SECTION_BRAND, KXBOX_ERR_SHORT, &len);
    if (r < 0)
        return r;
    const uint32_t off = box->cursor;
    box->section[KXBOX_SEC_IDX_BRAND] = off;
    const uint32_t end = off + len;
    const uint8_t *msg = box->data + end;
    const size_t msg_len = box->length - end;
    const int wanted = kxbox_brand_needed(box);
    uint32_t verified = 0;
    uint32_t pos = off + 8;
    while (pos < end) {
        if (end - pos < 20)
            return BOX_ERR(KXBOX_ERR_FRAMING);
        kxkeyid id;
        kxpki_get_id(&id, box->data + pos, 16);
        if (kx_get_be32(box->data + pos + 16) != 64)
            return BOX_ERR(KXBOX_ERR_BRAND_SIG_LEN);
        if (end - pos < 84)
            return BOX_ERR(KXBOX_ERR_FRAMING);
        kxbox_brand *e = kxbox_get_sign_key(box, &id);
        if (e) {
            /* Being met only says that the id was listed. The verified flag follows after the
               signature check, which does not run when the brand is not wanted. */
            e->flags |= KXBOX_BRAND_MET;
            if (wanted) {
                if (!kxkey_has_public(e->key) || e->key->pub_len != 32)
                    return BOX_ERR(KXBOX_ERR_MALFORMED);
                if (!kxkey_verify_bytes(e->key, box->data + pos + 20, 64, msg, msg_len))
                    return BOX_ERR(KXBOX_ERR_BRAND_SIG);
                ++verified;
                e->flags |= KXBOX_BRAND_VERIFIED;
            }
        }
        pos += 84;
    }
    /* Every round has made sure that 84 bytes fit, so pos can miss end only if the section were
       shorter than its own head. */
    if (pos != end)
        return BOX_ERR(KXBOX_ERR_LEFTOVER);
    box->state |= KXBOX_STATE_SEEN_BRAND;
    /* One verified signature is enough. A section that names only unknown keys ends here. */
    if (wanted && !verified)
        return BOX_ERR(KXBOX_ERR_NO_BRAND);
    box->cursor = end;
    return 0;
}

/* Checks the already parsed records against the bytes behind their section. It finds that section
   again through its stored offset, so kxbox_verify can repeat the check later with another
   context, as long as box->data is still there. Returning 0 means that the check ran, not that a
   signature was good: callers must look at sign_valid. */
int kxbox_verify_chains(kxbox *box)
{
    /* kxbox_read_chains sets this mark only when chains are needed. After a read without security
       this call therefore reports a missing section. */
    if (!(box->state & KXBOX_STATE_SEEN_SIGN) || !box->data)
        return BOX_ERR(KXBOX_ERR_MISSING);
    const uint32_t off = box->section[KXBOX_SEC_IDX_SIGN];
    if (off > box->length || box->length - off < 8)
        return BOX_ERR(KXBOX_ERR_FRAMING);
    const uint8_t *p = box->data + off;
    const uint32_t len = kx_get_be32(p);
    if (len > box->length - off)
        return BOX_ERR(KXBOX_ERR_FRAMING);
    if (p[4] != KXBOX_SECTION_SIGN)
        return BOX_ERR(KXBOX_ERR_MALFORMED);
    /* The kind of box decides what its signers must be allowed to sign. Bits are only added here,
       so the flags set by the policy stay in force. */
    if (box->meta & KXBOX_META_FLAG_SETTINGS)
        box->required_flags |= KXKEY_FLAG_DATA;
    if (box->meta & KXBOX_META_FLAG_FW)
        box->required_flags |= KXKEY_FLAG_FW;
    const uint32_t end = off + len;
    box->sign_valid = 0;
    for (kxbox_sigobj *o = box->sigs; o; o = o->next) {
        /* Cleared first, so that a second run with another context cannot keep an old result. */
        o->flags &= ~KXBOX_SIG_VALID;
        if (kxsign_verify(o->sig, box->required_flags, -1, box->vctx, box->data + end, box->length - end) == 0) {
            o->flags |= KXBOX_SIG_VALID;
            ++box->sign_valid;
        }
    }
    return 0;
}

/* Splits the section body into signature records, lists them in file order and then verifies them
   if the policy asks for it. Records already linked when an error occurs stay in box->sigs;
   kxbox_read releases them through kxbox_reset_read. */
int kxbox_read_chains(kxbox *box)
{
    uint32_t len;
    int r = section_head(box, KXBOX_STATE_SEEN_SIGN, KXBOX_SECTION_SIGN, KXBOX_ERR_FRAMING, &len);
    if (r < 0)
        return r;
    const uint32_t off = box->cursor;
    const uint8_t *p = box->data + off;
    box->section[KXBOX_SEC_IDX_SIGN] = off;
    box->sign_read = box->sign_valid = 0;
    kxbox_release_sigobjs(box);
    /* the objects get their own copy of the records, so that they outlive the box data */
    const uint32_t body = len - 8;
    kxblob *copy = kxblob_new(p + 8, body);
    if (!copy)
        return BOX_ERR(KXBOX_ERR_MEMORY);
    /* Points at the link to fill next, so appending needs no walk and no special case for the
       first record. */
    kxbox_sigobj **tail = &box->sigs;
    uint32_t pos = 0;
    while (pos < body) {
        const uint32_t left = body - pos;
        /* The size test comes first, because the record's length sits in its bytes 4 to 7. That
           length may not reach past the body. */
        if (left < 8 || kx_get_be32(copy->data + pos + 4) > left) {
            r = BOX_ERR(KXBOX_ERR_FRAMING);
            break;
        }
        kxbox_sigobj *o = (kxbox_sigobj *)calloc(1, sizeof(*o));
        kxsign *s = o ? kxsign_new() : NULL;
        if (!s) {
            free(o);
            r = BOX_ERR(KXBOX_ERR_MEMORY);
            break;
        }
        int n = kxsign_parse_backed(s, copy->data + pos, left, copy);
        if (n < 0) {
            kxsign_del_ref(&s);
            free(o);
            r = n;
            break;
        }
        if (n == 0 || (uint32_t)n > left) { /* cannot happen with the checks above; never loop */
            kxsign_del_ref(&s);
            free(o);
            r = BOX_ERR(KXBOX_ERR_FRAMING);
            break;
        }
        /* From here the list owns the object, and with it the signature. Before this point each
           error path has to free both itself. */
        o->sig = s;
        *tail = o;
        tail = &o->next;
        ++box->sign_read;
        pos += (uint32_t)n;
    }
    /* Gives up only this function's reference. It runs after success and failure alike, since
       errors leave the loop by break. */
    kxblob_del_ref(&copy);
    if (r < 0)
        return r;
    const uint32_t end = off + len;
    if (kxbox_chains_needed(box)) {
        /* Must be set before the call, because kxbox_verify_chains refuses to run without it. */
        box->state |= KXBOX_STATE_SEEN_SIGN;
        r = kxbox_verify_chains(box);
        if (r < 0)
            return r;
        if (kxbox_chain_sign_required(box) && !box->sign_valid)
            return BOX_ERR(KXBOX_ERR_NO_SIGNATURE);
    }
    box->cursor = end;
    return 0;
}

/* Reads a count at byte 11 and then up to three records, each with two 16-bit fields, a 32-bit
   length and its data. One record with 4 data bytes needs a section of 12 + 8 + 4 = 24 bytes. The
   data pointers lead into box->data and end with that buffer. */
int kxbox_read_tts(kxbox *box)
{
    uint32_t len;
    int r = section_head(box, KXBOX_STATE_SEEN_TTS, KXBOX_SECTION_TTS, KXBOX_ERR_SHORT, &len);
    if (r < 0)
        return r;
    /* Makes sure that the count byte belongs to this section and is not the start of the next one. */
    if (len <= 11)
        return BOX_ERR(KXBOX_ERR_MALFORMED);
    const uint32_t off = box->cursor;
    const uint8_t *p = box->data + off;
    const uint32_t count = p[11];
    if (count > 3)
        return BOX_ERR(KXBOX_ERR_TTS_COUNT);
    const uint32_t end = off + len;
    uint32_t pos = off + 12;
    /* Records are collected here and copied to the box only once the whole section has proved well
       formed. The limit of 3 above matches this array. */
    kxbox_tts read[3];
    for (uint32_t i = 0; i < count; ++i) {
        if (end - pos < 8)
            return BOX_ERR(KXBOX_ERR_SHORT);
        read[i].field1 = kx_get_be16(box->data + pos);
        read[i].field2 = kx_get_be16(box->data + pos + 2);
        read[i].len = kx_get_be32(box->data + pos + 4);
        pos += 8;
        /* pos never passes end, so the subtraction cannot wrap, and a huge length fails here
           instead of overflowing pos. */
        if (read[i].len > end - pos)
            return BOX_ERR(KXBOX_ERR_SHORT);
        read[i].data = box->data + pos;
        pos += read[i].len;
    }
    if (pos != end)
        return BOX_ERR(KXBOX_ERR_LEFTOVER);
    memcpy(box->tts, read, count * sizeof(read[0]));
    box->tts_count = count;
    box->section[KXBOX_SEC_IDX_TTS] = off;
    box->state |= KXBOX_STATE_SEEN_TTS;
    box->cursor = end;
    return 0;
}

/* The section is an 8-byte head and a 32-byte hash over everything behind it, up to the end of the
   box. Sections before it are not covered. */
int kxbox_read_hash(kxbox *box)
{
    uint32_t len;
    int r = section_head(box, KXBOX_STATE_SEEN_HASH, KXBOX_SECTION_HASH, KXBOX_ERR_SHORT, &len);
    if (r < 0)
        return r;
    if (len != 40)
        return BOX_ERR(KXBOX_ERR_MALFORMED);
    const uint32_t off = box->cursor;
    const uint8_t *p = box->data + off;
    const uint32_t end = off + 40;
    uint8_t hash[32];
    blake3_hash(box->data + end, box->length - end, hash, sizeof(hash));
    if (!kxbox_equal(hash, p + 8, 32))
        return BOX_ERR(KXBOX_ERR_PAYLOAD_HASH);
    box->section[KXBOX_SEC_IDX_HASH] = off;
    box->state |= KXBOX_STATE_SEEN_HASH;
    box->cursor = end;
    return 0;
}

/* The section is an 8-byte head and one 32-bit copy of the flags. The copy is only compared:
   box->meta keeps the header's value, and without security even the comparison is left out. */
int kxbox_read_meta(kxbox *box)
{
    uint32_t len;
    int r = section_head(box, KXBOX_STATE_SEEN_META, KXBOX_SECTION_META, KXBOX_ERR_SHORT, &len);
    if (r < 0)
        return r;
    if (len != 12)
        return BOX_ERR(KXBOX_ERR_MALFORMED);
    const uint32_t off = box->cursor;
    const uint8_t *p = box->data + off;
    if (!(box->policy & KXBOX_FLAG_NO_SECURITY)) {
        /* the header is unsigned: the signed copy must agree with it (the cipher bit aside) */
        if ((kx_get_be32(p + 8) ^ box->meta) & ~KXBOX_META_FLAG_ENCRYPTED)
            return BOX_ERR(KXBOX_ERR_FRAMING);
        /* Uses the count that kxbox_read_chains left behind, so the signature section has to come
           before this one. */
        if ((box->meta & KXBOX_META_FLAG_REQ_SIGN) && !box->sign_valid)
            return BOX_ERR(KXBOX_ERR_META_SIGN);
    }
    box->section[KXBOX_SEC_IDX_META] = off;
    box->state |= KXBOX_STATE_SEEN_META;
    box->cursor = off + 12;
    return 0;
}

/* Judges the marks and counts that the section readers left in the box, so it has to run after
   them. read_payload calls it before any zip data is parsed, and read_sections calls it for a box
   that ended without a payload. */
int kxbox_check_policy(kxbox *box)
{
    const uint32_t s = box->state;
    /* This holds even without security: a box whose brand or signature section was marked as seen
       must also carry the payload hash. */
    if ((s & (KXBOX_STATE_SEEN_BRAND | KXBOX_STATE_SEEN_SIGN)) && !(s & KXBOX_STATE_SEEN_HASH))
        return BOX_ERR(KXBOX_ERR_MISSING);
    if (box->policy & KXBOX_FLAG_NO_SECURITY)
        return 0;
    /* Any header flag except the cipher bit has an effect that needs the signed copy behind it.
       Only a box with no such flag may leave the meta section out. */
    if ((box->meta & ~KXBOX_META_FLAG_ENCRYPTED) && !(s & KXBOX_STATE_SEEN_META))
        return BOX_ERR(KXBOX_ERR_MISSING);
    if (!kxbox_brand_needed(box))
        box->policy |= KXBOX_FLAG_REQ_SIGN; /* a box that skips the brand check must be signed instead */
    else if (!(s & KXBOX_STATE_SEEN_BRAND))
        return BOX_ERR(KXBOX_ERR_NO_BRAND);
    /* The requirement can come from the box, from the policy or from the skipped brand check just
       above, which is why that step has to run first. */
    if ((box->meta & KXBOX_META_FLAG_REQ_SIGN) || (box->policy & KXBOX_FLAG_REQ_SIGN)) {
        if (!(s & KXBOX_STATE_SEEN_SIGN) || !box->sign_valid)
            return BOX_ERR(KXBOX_ERR_NO_SIGNATURE);
    }
    /* firmware authority: the signed meta copy must say firmware (signers then carry the FW flag) */
    if ((box->policy & KXBOX_POLICY_REQ_FW_META) && (!(box->meta & KXBOX_META_FLAG_FW) || !(s & KXBOX_STATE_SEEN_META)))
        return BOX_ERR(KXBOX_ERR_META_FLAG);
    return 0;
}

static int read_payload(kxbox *box)
{
    /* The decision comes before the directory is parsed, so a refused box never reaches the zip
       reader. */
    int r = kxbox_check_policy(box);
    if (r < 0)
        return r;
    const uint32_t off = box->cursor;
    /* the payload runs to the end of the file: bytes after it would lie outside the zip */
    if (kx_get_be32(box->data + off) != box->length - off)
        return BOX_ERR(KXBOX_ERR_FRAMING);
    box->section[KXBOX_SEC_IDX_PAYLOAD] = off;
    /* The archive works directly on the box's buffer. The ownership flag is cleared below because
       that memory belongs to the box or its caller, not to the zip layer. */
    box->archive.image = box->data;
    box->archive.image_length = off + 8;
    /* only the box's own bytes: a larger reused buffer may hold stale bytes past the end */
    box->archive.image_capacity = box->length;
    box->archive.flags &= ~ZIP_FLAG_OWN_IMAGE;
    /* The zip's offsets count from the start of the file, but no signature covers the bytes before the
     * payload (the header, the brand section, and the signature records when there is no brand
     * section): an offset that led there would read what anyone may write. */
    r = zip_read_payload(&box->archive, off + 8);
    if (r < 0)
        return r;
    /* Set only once the directory has been read; read_sections takes this mark as the proof of a
       complete box. Moving the cursor to the end then stops its loop. */
    box->state |= KXBOX_STATE_SEEN_PAYLOAD;
    box->cursor = box->length;
    return 0;
}

/* Takes the box back to the state before a read. The data buffer, its capacity and its owner mark
   stay, so the same bytes can be read again, and the registered brand keys stay too, losing only
   their results. */
void kxbox_reset_read(kxbox *box)
{
    kxbox_release_sigobjs(box);
    /* The member limit is the caller's, set before the read. */
    const uint32_t member_limit = box->archive.member_limit;
    zip_free(&box->archive);
    zip_init(&box->archive);
    box->archive.owner = box;
    box->archive.member_limit = member_limit;
    for (kxbox_brand *e = box->brands; e; e = e->next)
        e->flags &= ~(KXBOX_BRAND_MET | KXBOX_BRAND_VERIFIED);
    memset(box->tts, 0, sizeof(box->tts));
    memset(box->section, 0, sizeof(box->section));
    box->tts_count = box->sign_read = box->sign_valid = 0;
    box->state &= KXBOX_STATE_OWNS_DATA;
    /* Pointed into the data of the read that is being forgotten. */
    box->nonce = NULL;
}

/* Walks the sections from the header to the end of the data. Each reader moves the cursor past its
   own section when it succeeds, while this loop moves it only for unknown types. */
static int read_sections(kxbox *box)
{
    int r = kxbox_parse_header(box);
    if (r < 0)
        return r;
    if (box->meta & KXBOX_META_FLAG_ENCRYPTED) {
        /* Changes the buffer in place, after kxbox_parse_header has checked the hash over the
           encrypted bytes. From here on the buffer holds plaintext and no longer matches that
           hash. */
        r = kxbox_crypt(box->key, box->nonce, box->data + KXBOX_HEADER_SIZE, box->length - KXBOX_HEADER_SIZE);
        if (r < 0)
            return r;
    }
    uint32_t previous = 0;
    while (box->cursor < box->length) {
        const uint32_t left = box->length - box->cursor;
        const uint8_t *p = box->data + box->cursor;
        if (left < 8)
            return BOX_ERR(KXBOX_ERR_FRAMING);
        const uint32_t len = kx_get_be32(p), type = p[4];
        if (len > left)
            return BOX_ERR(KXBOX_ERR_SHORT);
        /* Types must strictly rise, which rules out repeats and wrong order: 3 after 1 passes, 3
           after 3 or 2 after 3 does not. The least length of 8 also makes sure that skipping a
           section moves the cursor on. */
        if (len < 8 || type <= previous)
            return BOX_ERR(KXBOX_ERR_FRAMING);
        previous = type;
        switch (type) {
        case KXBOX_SECTION_BRAND:
            r = kxbox_read_signatures(box);
            break;
        case KXBOX_SECTION_SIGN:
            r = kxbox_read_chains(box);
            break;
        case KXBOX_SECTION_TTS:
            r = kxbox_read_tts(box);
            break;
        case KXBOX_SECTION_HASH:
            r = kxbox_read_hash(box);
            break;
        case KXBOX_SECTION_META:
            r = kxbox_read_meta(box);
            break;
        case KXBOX_SECTION_PAYLOAD:
            r = read_payload(box);
            break;
        default:
            /* An unknown section is stepped over by its length unless it is marked mandatory, so
               newer optional sections do not stop this reader. */
            if (p[5] & KXBOX_SECTION_FLAG_MANDATORY)
                return BOX_ERR(KXBOX_ERR_MANDATORY);
            box->cursor += len;
            break;
        }
        if (r < 0)
            return r;
    }
    /* A policy error is reported ahead of the missing payload, as it says more about what is
       wrong. */
    if (!(box->state & KXBOX_STATE_SEEN_PAYLOAD)) {
        /* every box ends in its payload; one without is never reported as verified */
        r = kxbox_check_policy(box);
        return r < 0 ? r : BOX_ERR(KXBOX_ERR_MISSING);
    }
    for (zip_entry *e = box->archive.first; e; e = e->next)
        e->owner = box;
    return 0;
}

/* With new data the box borrows the caller's buffer, which must then outlive its use by the box.
   With NULL it reads the buffer it already has, and size may be less than the capacity but not
   more. */
static int read_box(kxbox *box, uint8_t *data, size_t size, kxvctx *ctx)
{
    if (data && data == box->data) {
        /* the record's own buffer handed back: read it in place, never release it first */
        data = NULL;
    }
    if (data) {
        /* Only a buffer the box owns is wiped and freed; a borrowed one is just let go. */
        if (box->state & KXBOX_STATE_OWNS_DATA)
            kx_free_secret(box->data, box->capacity);
        box->state &= ~KXBOX_STATE_OWNS_DATA;
        box->data = NULL;
        box->capacity = 0;
        if (size > UINT32_MAX)
            return BOX_ERR(KXBOX_ERR_LENGTH);
        box->data = data;
        box->capacity = (uint32_t)size;
    } else {
        if (!box->data)
            return BOX_ERR(KXBOX_ERR_ARG);
        if (size > box->capacity)
            return BOX_ERR(KXBOX_ERR_LENGTH);
    }
    kxbox_reset_read(box);
    kxbox_apply_policy(box);
    box->length = (uint32_t)size;
    box->cursor = 0;
    /* The given context counts for this read only. The old one is put back on success and on
       failure. */
    kxvctx *previous = box->vctx;
    if (ctx)
        box->vctx = ctx;
    int r = read_sections(box);
    box->vctx = previous;
    return r;
}

/* The entry point for every read, including those from kxbox_read_file. A failed read loses its
   parsed results but keeps the buffer, which is released later by its owner. */
int kxbox_read(kxbox *box, uint8_t *data, size_t size, kxvctx *ctx)
{
    if (!box)
        return BOX_ERR(KXBOX_ERR_ARG);
    int r = read_box(box, data, size, ctx);
    /* whatever failed, nothing of this or an earlier read stays listed, runnable or extractable */
    if (r < 0)
        kxbox_reset_read(box);
    return r;
}

int kxbox_read_file(kxbox *box, const char *path, kxvctx *ctx)
{
    if (!box || !path)
        return BOX_ERR(KXBOX_ERR_ARG);
    /* Has to come before the buffer is overwritten or freed, since the archive, the nonce and the
       TTS records point into it. */
    kxbox_reset_read(box);
    uint8_t *buf = NULL;
    size_t len = 0;
    int r = -1;
    /* Tries to load the file into the buffer the box already owns, passing its capacity as the
       limit. A borrowed buffer is never written to. */
    if ((box->state & KXBOX_STATE_OWNS_DATA) && box->data && box->capacity) {
        buf = box->data;
        len = box->capacity;
        r = read_whole_file(path, &buf, &len);
    }
    if (r < 0) {
        /* no own buffer, or one too small: start again with a new one */
        if (box->state & KXBOX_STATE_OWNS_DATA)
            kx_free_secret(box->data, box->capacity);
        box->state &= ~KXBOX_STATE_OWNS_DATA;
        box->data = NULL;
        box->capacity = 0;
        buf = NULL;
        len = 0;
        r = read_whole_file(path, &buf, &len);
        if (r < 0)
            return BOX_ERR(KXBOX_ERR_FILE);
        /* The capacity is stored as len + 1 in 32 bits, so a length of 0xFFFFFFFF would turn into
           0 and is refused as well. */
        if (len >= UINT32_MAX) {
            kx_free_secret(buf, len + 1);
            return BOX_ERR(KXBOX_ERR_LENGTH);
        }
        box->data = buf;
        box->capacity = (uint32_t)len + 1;
        box->state |= KXBOX_STATE_OWNS_DATA;
    }
    /* NULL makes the read use the buffer just filled. len is the size of the file, which may be
       smaller than the capacity of a reused buffer. */
    return kxbox_read(box, NULL, len, ctx);
}

/* Repeats the signature check on a box that has been read, without parsing it again or checking
   the hashes and the policy. A result of 0 can come with sign_valid at 0, so the caller must test
   that count. */
int kxbox_verify(kxbox *box, kxvctx *ctx)
{
    if (!box)
        return BOX_ERR(KXBOX_ERR_ARG);
    kxvctx *previous = box->vctx;
    if (ctx)
        box->vctx = ctx;
    int r = kxbox_verify_chains(box);
    box->vctx = previous;
    return r;
}

/* Searches the directory that the last read built. After a failed read the archive has been set up
   afresh, so no member of that box can be found. */
int kxbox_find_file(kxbox *box, const char *name, zip_entry **entry)
{
    if (!box || !entry)
        return BOX_ERR(KXBOX_ERR_ARG);
    return zip_find_file(&box->archive, name, entry);
}
