/* Member contents: loading through the zip layer, opening obfuscation envelopes, bzip2 inside
 * them, and handing buffers over to the caller. */
#include "kxboxint.h"

#include "crypto/gcm.h"
#include "crypto/random.h"

static void unmask_key(const uint8_t *in, uint8_t out[32])
{
    for (int i = 0; i < 8; ++i)
        kx_put_le32(out + 4 * i, kx_get_le32(in + 4 * i) ^ KXBOX_KEY_MASK);
}

/* Envelope layout: masked key at 0, 12-byte nonce at 32, 16-byte tag at 44, masked big-endian
   length at 60, ciphertext from 64. On success the caller owns *plain, a buffer of *plain_len + 1
   bytes. *orig_len is only unmasked here; kxbox_get_contents is the one that bounds it or passes
   it to bzip2. */
int kxbox_deobfuscate(const uint8_t *data, uint32_t len, uint8_t **plain, uint32_t *plain_len, uint32_t *orig_len)
{
    if (!plain || !plain_len || !orig_len)
        return BOX_ERR(KXBOX_ERR_ARG);
    if (!data || len < KXBOX_ENVELOPE_OVERHEAD)
        return BOX_ERR(KXBOX_ERR_OBFUSCATION);
    /* Cannot wrap, because shorter input was turned away above. An envelope that is all overhead
       gives n = 0 and an empty, still terminated plaintext. */
    const uint32_t n = len - KXBOX_ENVELOPE_OVERHEAD;
    /* one spare zero byte keeps text members terminated */
    uint8_t *out = (uint8_t *)calloc((size_t)n + 1, 1);
    if (!out)
        return BOX_ERR(KXBOX_ERR_MEMORY);
    uint8_t key[32], tag[16];
    unmask_key(data, key);
    gcm_context gcm;
    int r = gcm_setkey(&gcm, key, 256);
    if (r == 0)
        r = gcm_starts(&gcm, GCM_DECRYPT, data + 32, 12, NULL, 0);
    if (r == 0)
        r = gcm_update(&gcm, n, data + 64, out);
    if (r == 0)
        r = gcm_finish(&gcm, tag, sizeof(tag));
    /* A failed step only skips the later ones, so every outcome passes through here and neither
       the cipher state nor the clear key stays on the stack. */
    gcm_free(&gcm);
    kx_wipe(&gcm, sizeof(gcm));
    kx_wipe(key, sizeof(key));
    /* Decryption fills out before the tag is known. The comparison must therefore come before the
       buffer is handed over, and a mismatch wipes it. */
    if (r == 0 && !kxbox_equal(tag, data + 44, 16))
        r = BOX_ERR(KXBOX_ERR_OBFUSCATION);
    if (r != 0) {
        kx_free_secret(out, (size_t)n + 1);
        return r;
    }
    *plain = out;
    *plain_len = n;
    *orig_len = kx_get_be32(data + 60) ^ KXBOX_LEN_MASK;
    return 0;
}

/* orig_len is the room given to bzip2, while *out_len is what it really produced. With orig_len 0
   the stream is not looked at and the result is an empty terminated buffer. */
int kxbox_bzip2_unpack(const uint8_t *data, uint32_t len, uint32_t orig_len, uint8_t **out, uint32_t *out_len)
{
    if (!out || !out_len || (!data && len))
        return BOX_ERR(KXBOX_ERR_ARG);
    uint8_t *buf = (uint8_t *)calloc((size_t)orig_len + 1, 1);
    if (!buf)
        return BOX_ERR(KXBOX_ERR_MEMORY);
    uint32_t room = orig_len;
    if (orig_len) {
        int r = bzip2_decompress_buffer(data, len, buf, &room);
        if (r != 0) {
            kx_free_secret(buf, (size_t)orig_len + 1);
            /* a positive status would read as success: report it as bzip2's data error */
            return r < 0 ? ZIP_BZIP2_STATUS_BASE + r : ZIP_BZIP2_STATUS_BASE - 4;
        }
    }
    *out = buf;
    *out_len = room;
    return 0;
}

/* The caller owns *out and releases it with free. Empty input is packed as a single zero byte, so
   bzip2 gets at least one byte to work on. */
int kxbox_bzip2_pack(const uint8_t *data, uint32_t len, uint8_t **out, uint32_t *out_len)
{
    if (!out || !out_len || (!data && len))
        return BOX_ERR(KXBOX_ERR_ARG);
    static const uint8_t zero[1] = {0};
    if (!len) {
        data = zero;
        len = 1;
    }
    /* bzip2 may grow data that does not compress by up to 1 % plus 600 bytes of block overhead */
    const uint64_t room64 = (uint64_t)len + len / 4 + 61 + 600;
    /* The sum is made in 64 bits so that it cannot wrap before this test. For 1000 input bytes the
       room is 1000 + 250 + 61 + 600 = 1911. */
    if (room64 > UINT32_MAX)
        return BOX_ERR(KXBOX_ERR_MEMORY);
    uint32_t room = (uint32_t)room64;
    uint8_t *buf = (uint8_t *)malloc(room);
    if (!buf)
        return BOX_ERR(KXBOX_ERR_MEMORY);
    int r = bzip2_compress_buffer(data, len, buf, &room);
    if (r != 0) {
        free(buf);
        return r < 0 ? ZIP_BZIP2_STATUS_BASE + r : ZIP_BZIP2_STATUS_BASE - 1;
    }
    *out = buf;
    *out_len = room;
    return 0;
}

int kxbox_obfuscate(const uint8_t *data, uint32_t len, uint32_t orig_len, uint8_t **out, uint32_t *out_len)
{
    if (!out || !out_len || (!data && len))
        return BOX_ERR(KXBOX_ERR_ARG);
    if (len > UINT32_MAX - KXBOX_ENVELOPE_OVERHEAD)
        return BOX_ERR(KXBOX_ERR_MEMORY);
    const uint32_t total = len + KXBOX_ENVELOPE_OVERHEAD;
    uint8_t *buf = (uint8_t *)calloc(total, 1);
    if (!buf)
        return BOX_ERR(KXBOX_ERR_MEMORY);
    /* One draw fills the 32-byte key and the 12-byte nonce behind it, so each envelope gets a
       fresh pair. */
    if (random_bytes(buf, 44) != 0) {
        kx_free_secret(buf, total);
        return BOX_ERR(KXBOX_ERR_RANDOM);
    }
    kx_put_be32(buf + 60, orig_len ^ KXBOX_LEN_MASK);
    gcm_context gcm;
    int r = gcm_setkey(&gcm, buf, 256);
    if (r == 0)
        r = gcm_starts(&gcm, GCM_ENCRYPT, buf + 32, 12, NULL, 0);
    if (r == 0)
        r = gcm_update(&gcm, len, data, buf + 64);
    if (r == 0)
        r = gcm_finish(&gcm, buf + 44, 16);
    gcm_free(&gcm);
    kx_wipe(&gcm, sizeof(gcm));
    if (r != 0) {
        kx_free_secret(buf, total);
        return r;
    }
    /* The mask goes on last, because gcm_setkey above needs the clear key from the same bytes. */
    for (int i = 0; i < 8; ++i)
        kx_put_le32(buf + 4 * i, kx_get_le32(buf + 4 * i) ^ KXBOX_KEY_MASK);
    *out = buf;
    *out_len = total;
    return 0;
}

/* Forgets data that this call loaded, keeping the size so that the envelope can be opened again. */
static void drop_loaded(zip_entry *entry)
{
    if (entry->flags & ZIP_ENTRY_OWN_DATA)
        free(entry->data);
    entry->data = NULL;
    entry->flags &= ~ZIP_ENTRY_OWN_DATA;
}

/* Opens the envelope once and keeps the plaintext in entry->decoded; later calls return that
   buffer whatever their bzip2 flag says. Without KXBOX_FILE_TAKE the pointer still belongs to the
   entry, with it the caller becomes the owner. */
int kxbox_get_contents(kxbox *box, zip_entry *entry, uint32_t flags, uint8_t **data, uint32_t *size)
{
    if (!box || !entry)
        return BOX_ERR(KXBOX_ERR_ARG);
    if (!(flags & KXBOX_FILE_OBFUSCATE))
        return zip_get_contents(&box->archive, entry, (flags & KXBOX_FILE_TAKE) ? ZIP_GET_TAKE : 0, data, size);
    /* Taking clears the entry's pointer, so without both outputs the buffer would be lost. */
    if ((flags & KXBOX_FILE_TAKE) && (!data || !size))
        return BOX_ERR(KXBOX_ERR_ARG);
    if (!entry->decoded) {
        /* Must be noted before the zip call, which may load entry->data. Only data that was absent
           before is dropped afterwards. */
        const int had_data = entry->data != NULL;
        uint8_t *d = NULL;
        uint32_t n = 0;
        int r = zip_get_contents(&box->archive, entry, 0, &d, &n);
        if (r < 0)
            return r;
        uint8_t *plain = NULL;
        uint32_t plain_len = 0, orig_len = 0;
        r = kxbox_deobfuscate(d, n, &plain, &plain_len, &orig_len);
        if (r == 0 && (flags & KXBOX_FILE_BZIP2)) {
            uint8_t *unpacked = NULL;
            uint32_t unpacked_len = 0;
            r = kxbox_bzip2_unpack(plain, plain_len, orig_len, &unpacked, &unpacked_len);
            kx_free_secret(plain, (size_t)plain_len + 1);
            plain = unpacked;
            plain_len = unpacked_len;
        } else if (r == 0) {
            /* Without bzip2 the stored length may only shorten the plaintext: 16 bytes with a
               length of 10 give 10, a length of 20 is an error. */
            if (orig_len > plain_len) {
                kx_free_secret(plain, (size_t)plain_len + 1);
                plain = NULL;
                r = BOX_ERR(KXBOX_ERR_OBFUSCATION);
            } else {
                plain_len = orig_len;
            }
        }
        if (!had_data)
            drop_loaded(entry);
        if (r < 0)
            return r;
        entry->decoded = plain;
        entry->decoded_size = plain_len;
        entry->flags |= ZIP_ENTRY_OWN_DECODED;
    }
    if (data)
        *data = entry->decoded;
    if (size)
        *size = entry->decoded_size;
    if (flags & KXBOX_FILE_TAKE) {
        entry->decoded = NULL;
        entry->decoded_size = 0;
        entry->flags &= ~ZIP_ENTRY_OWN_DECODED;
    }
    return 0;
}
