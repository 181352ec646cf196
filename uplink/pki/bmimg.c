/*
 * Builds, signs, stores, reads and verifies an image laid out as a header, the image bytes and an
 * outer signature block. To build one, bmimg_set_image or bmimg_load_image takes the raw bytes,
 * bmimg_small_sign fits them to their memory and signs a header holding their digests, bmimg_sign
 * signs header and image together, and bmimg_write stores the result. bmimg_read takes such a file
 * apart again for bmimg_verify. The image pointer is either its own allocation, as when building,
 * or a view into the file buffer, as after reading, and the release functions tell the two apart
 * by address.
 */
#include "bmimg.h"

#include <stdio.h>

#include "../crypto/blake3hash.h"
#include "../crypto/crc32.h"
#include "../crypto/curve25519.h"
#include "../crypto/sha3.h"
#include "../crypto/sha512.h"
#include "kxcommon.h"

#define BL1_RAM_START 0x402F0400u
#define BL1_RAM_END 0x4030B800u
#define BL1_MAX 0x1B400u

/* Releases nothing, so a struct that already holds buffers has to go through bmimg_free first. */
void bmimg_init(bmimg *img)
{
    memset(img, 0, sizeof(*img));
    kxsign_init(&img->sig);
}

/* True when the image is a view into the file buffer, which must not be freed by itself. */
static int image_in_file(const bmimg *img)
{
    return img->image && img->file && kx_ptr_inside(img->image, img->image_len, img->file, img->file_len);
}

void bmimg_release_image(bmimg *img)
{
    if (!image_in_file(img))
        kx_free_secret(img->image, img->image_len);
    img->image = NULL;
    img->image_len = 0;
}

/* A view into the file would dangle, so it is dropped first. A separately allocated image
   survives, which lets bmimg_small_sign discard a failed file and keep the image. */
static void release_file(bmimg *img)
{
    if (image_in_file(img)) {
        img->image = NULL;
        img->image_len = 0;
    }
    kxsign_clear(&img->sig);
    kx_free_secret(img->file, img->file_len);
    img->file = NULL;
    img->file_len = 0;
}

void bmimg_free(bmimg *img)
{
    /* The image goes first, while the file pointer is still there to tell a view from an
       allocation. */
    bmimg_release_image(img);
    release_file(img);
    memset(img, 0, sizeof(*img));
}

static void detect_kind(bmimg *img)
{
    /* The word at offset 208 needs 212 bytes. A match sets type, memory type and a default storage
       place; if nothing matches here or below, all three keep the values they had. */
    if (img->image_len >= 212) {
        uint32_t w = kx_get_le32(img->image + 208);
        if (w == KXIMG_MAGIC_PCPU_FIRST || w == KXIMG_MAGIC_PCPU_FIRST_UPGRADE) {
            img->h.type = w;
            img->mem_type = KXIMG_MEM_PCPU_SPI;
            img->h.storage = 0;
            return;
        }
        if (w == KXIMG_MAGIC_PCPU_SECOND || w == KXIMG_MAGIC_PCPU_SECOND_UPGRADE) {
            img->h.type = w;
            img->mem_type = KXIMG_MEM_PCPU_SPI;
            img->h.storage = 0x20000;
            return;
        }
        if (w == KXIMG_MAGIC_PCPU_FW) {
            img->h.type = w;
            img->mem_type = KXIMG_MEM_PCPU_MMC;
            img->h.storage = 0x20000;
            return;
        }
    }
    if (img->image_len >= 580 && kx_get_le32(img->image + 576) == KXIMG_MAGIC_MCPU) {
        img->h.type = KXIMG_MAGIC_MCPU;
        img->mem_type = KXIMG_MEM_MCPU_FLASH;
        img->h.storage = 0x8000000;
    }
}

int bmimg_set_image(bmimg *img, const uint8_t *data, size_t len)
{
    if (!img || (!data && len) || len > 0x7FFFFFFF)
        return KXPKI_ERR_ARG;
    /* Copied before the old buffers are released, so data may point into the image or file being
       replaced. At least 1 byte is requested, since malloc may return null for size 0 and that
       would look like a lack of memory. */
    uint8_t *copy = (uint8_t *)malloc(len ? len : 1);
    if (!copy)
        return KXPKI_ERR_MEMORY;
    if (len)
        memcpy(copy, data, len);
    bmimg_release_image(img);
    release_file(img);
    img->image = copy;
    img->image_len = (uint32_t)len;
    img->h.magic = BMIMG_HEADER_MAGIC;
    img->h.img_size = (uint32_t)len;
    detect_kind(img);
    return 0;
}

int bmimg_load_image(bmimg *img, const char *path)
{
    if (!img || !path)
        return KXPKI_ERR_ARG;
    uint8_t *data = NULL;
    size_t len = 0;
    int r = kxpki_read_file(path, &data, &len);
    if (r < 0)
        return kx_error_number(r) == KXPKI_ERR_MEMORY ? KXPKI_ERR_MEMORY : KXPKI_ERR_FILE;
    r = bmimg_set_image(img, data, len);
    /* bmimg_set_image keeps its own copy, so this buffer is given up whether or not it succeeded. */
    kx_free_secret(data, len);
    return r;
}

/* The digests cover the image bytes alone. The header signature covers the digests, and that ties
   the image to the header. */
static void digests_of(const uint8_t *data, size_t len, bmimg_header *h)
{
    sha512_hash(data, len, h->sha512);
    blake3_hash(data, len, h->blake3, 64);
    sha3_hash(512, 0, data, len, h->sha3, 64);
    h->crc = crc32_compute(data, len);
}

void bmimg_digest(bmimg *img) { digests_of(img->image, img->image_len, &img->h); }

/* Returns 0 when all match, otherwise 1 to 4 for the first that differs, in the order SHA-512,
   BLAKE3, SHA-3, CRC. With a file present the bytes after its header are checked, not img->image. */
int bmimg_check_digests(const bmimg *img)
{
    bmimg_header c;
    const uint8_t *data = img->file ? img->file + BMIMG_HEADER_SIZE : img->image;
    size_t len = img->file ? img->file_len - BMIMG_HEADER_SIZE : img->image_len;
    digests_of(data, len, &c);
    if (memcmp(c.sha512, img->h.sha512, 64))
        return 1;
    if (memcmp(c.blake3, img->h.blake3, 64))
        return 2;
    if (memcmp(c.sha3, img->h.sha3, 64))
        return 3;
    if (c.crc != img->h.crc)
        return 4;
    return 0;
}

/* Has to match bmimg_parse_header offset for offset. The signature sits last, at 344, so the 344
   bytes before it are exactly what it covers. */
void bmimg_header_bytes(const bmimg_header *h, uint8_t out[BMIMG_HEADER_SIZE])
{
    kx_put_le32(out, h->magic);
    kx_put_le32(out + 4, h->type);
    kx_put_le32(out + 8, h->storage);
    kx_put_le32(out + 12, h->img_size);
    memcpy(out + 16, h->sha512, 64);
    memcpy(out + 80, h->blake3, 64);
    memcpy(out + 144, h->sha3, 64);
    kx_put_le32(out + 208, h->crc);
    kx_put_le32(out + 212, h->small_flags);
    kxpki_put_id(&h->small_id, out + 216, 16);
    memcpy(out + 232, h->small_pub, 32);
    kxpki_put_id(&h->small_ca, out + 264, 16);
    memcpy(out + 280, h->small_cert_sig, 64);
    memcpy(out + 344, h->header_sig, 64);
}

int bmimg_parse_header(bmimg_header *h, const uint8_t *b, size_t len)
{
    if (!h || !b || len < BMIMG_HEADER_SIZE)
        return KXPKI_ERR_SHORT;
    if (kx_get_le32(b) != BMIMG_HEADER_MAGIC)
        return KXPKI_ERR_MALFORMED;
    h->magic = BMIMG_HEADER_MAGIC;
    h->type = kx_get_le32(b + 4);
    h->storage = kx_get_le32(b + 8);
    h->img_size = kx_get_le32(b + 12);
    memcpy(h->sha512, b + 16, 64);
    memcpy(h->blake3, b + 80, 64);
    memcpy(h->sha3, b + 144, 64);
    h->crc = kx_get_le32(b + 208);
    h->small_flags = kx_get_le32(b + 212);
    kxpki_get_id(&h->small_id, b + 216, 16);
    memcpy(h->small_pub, b + 232, 32);
    kxpki_get_id(&h->small_ca, b + 264, 16);
    memcpy(h->small_cert_sig, b + 280, 64);
    memcpy(h->header_sig, b + 344, 64);
    /* Success is a positive size, so callers test for a negative result and not for nonzero. */
    return BMIMG_HEADER_SIZE;
}

int bmimg_write_header(bmimg *img, const kxkey *key)
{
    if (!img || !key || !img->file || img->file_len < BMIMG_HEADER_SIZE)
        return PKI_ERR(KXPKI_ERR_ARG);
    img->h.magic = BMIMG_HEADER_MAGIC;
    /* The header goes into the file first, then the 344 bytes before the signature are signed in
       place and the result is copied back, so that struct and file agree. The digests in the
       struct must be final by now. */
    bmimg_header_bytes(&img->h, img->file);
    int r = kxkey_sign_bytes(key, img->file + 344, 64, img->file, 344);
    if (r < 0)
        return r;
    memcpy(img->h.header_sig, img->file + 344, 64);
    return 0;
}

/* message of the small checks: the bytes, or their SHA-512 for a pre-hash key */
static int ed_check(const uint8_t sig[64], const uint8_t pub[32], const uint8_t *msg, size_t len, int prehash)
{
    if (prehash) {
        uint8_t d[64];
        sha512_hash(msg, len, d);
        return ed25519_verify(sig, pub, d, 64) == 1;
    }
    return ed25519_verify(sig, pub, msg, (uint32_t)len) == 1;
}

int bmimg_check_small_cert(const bmimg_header *h, const uint8_t ca_public[32])
{
    if (!h || !ca_public || h->magic != BMIMG_HEADER_MAGIC)
        return 0;
    if (!kxpki_id_is_dev(&h->small_id) || !kxpki_id_is_dev(&h->small_ca))
        return 0;
    uint8_t st[56];
    /* The statement is rebuilt from the header's own id, flags and public key, so the header needs
       to carry just the signature over it. */
    kxkey_small_statement(st, &h->small_id, h->small_flags, h->small_pub);
    /* the statement is signed by the CA: pre-hashed when the small key is flagged so */
    return ed_check(h->small_cert_sig, ca_public, st, sizeof(st), (h->small_flags & KXKEY_FLAG_PREHASH) != 0);
}

int bmimg_check_small_sign(const bmimg_header *h, const uint8_t *ca_public)
{
    if (!h)
        return 0;
    /* With a null ca_public the certificate is not looked at, and success means merely that the
       header was signed with the key it carries. */
    if (ca_public && !bmimg_check_small_cert(h, ca_public))
        return 0;
    uint8_t bytes[BMIMG_HEADER_SIZE];
    bmimg_header_bytes(h, bytes);
    return ed_check(h->header_sig, h->small_pub, bytes, 344, (h->small_flags & KXKEY_FLAG_PREHASH) != 0);
}

int bmimg_wrap_bl1(bmimg *img)
{
    /* Room for two leading words and at least 8 bytes after the image, rounded down to a multiple
       of 4 after adding 3. An image of 1001 bytes gives 1020, and the first word, which leaves out
       the two leading words, is 1012. */
    uint64_t n = ((uint64_t)img->image_len + 16 + 3) & ~(uint64_t)3;
    if (n > 0x7FFFFFFF)
        return KXPKI_ERR_ARG;
    uint8_t *b = (uint8_t *)calloc((size_t)n, 1);
    if (!b)
        return KXPKI_ERR_MEMORY;
    kx_put_le32(b, (uint32_t)n - 8);
    kx_put_le32(b + 4, BL1_RAM_START);
    if (img->image_len)
        memcpy(b + 8, img->image, img->image_len);
    bmimg_release_image(img);
    img->image = b;
    img->image_len = (uint32_t)n;
    return 0;
}

int bmimg_swap_words(bmimg *img)
{
    uint64_t n = ((uint64_t)img->image_len + 3) & ~(uint64_t)3;
    uint8_t *b = (uint8_t *)calloc(n ? (size_t)n : 1, 1);
    if (!b)
        return KXPKI_ERR_MEMORY;
    for (uint64_t i = 0; i < n; ++i) {
        /* Reverses the bytes within each 4-byte word, so output byte 5 comes from input byte 6. A
           short last word is filled with zeros before the swap: with 5 input bytes, output bytes 4
           to 6 are 0 and byte 7 is input byte 4. */
        uint64_t src = (i & ~(uint64_t)3) + (3 - (i & 3));
        b[i] = src < img->image_len ? img->image[src] : 0;
    }
    bmimg_release_image(img);
    img->image = b;
    img->image_len = (uint32_t)n;
    return 0;
}

/* Checks type, memory type and address against each other, then changes image and storage in
   place. It must not run twice on one image, as a second pass would wrap the wrapped image again. */
static int placement(bmimg *img)
{
    const uint32_t t = img->h.type;
    const uint64_t len = img->image_len;
    uint32_t mt = img->mem_type;
    if (t == KXIMG_MAGIC_PCPU_FIRST || t == KXIMG_MAGIC_PCPU_FIRST_UPGRADE) {
        if (mt > 2)
            return KXPKI_ERR_ARG;
        if (mt == KXIMG_MEM_PCPU_RAM) {
            /* An image for RAM is not wrapped and keeps its full address in storage; its start and
               end both have to lie in the window. */
            if (img->h.storage < BL1_RAM_START || (uint64_t)img->h.storage + len > BL1_RAM_END)
                return KXPKI_ERR_ARG;
        } else {
            int r = bmimg_wrap_bl1(img);
            if (r)
                return r;
            /* The top four bits of storage carry the memory type: type 2 with storage 0x20000
               becomes 0x20020000. Swapping comes after wrapping, so the two leading words are
               swapped along with the image. */
            img->h.storage = (img->h.storage & 0x0FFFFFFFu) | (mt << 28);
            if (mt == KXIMG_MEM_PCPU_SPI && (r = bmimg_swap_words(img)) != 0)
                return r;
        }
        /* Measured after wrapping, so the added words and padding count towards the limit. */
        if (img->image_len > BL1_MAX)
            return KXPKI_ERR_ARG;
        return 0;
    }
    if (t == KXIMG_MAGIC_MCPU) {
        uint32_t s = img->h.storage;
        if (mt == KXIMG_MEM_MCPU_RAM) {
            if (s < 0x20003000u || s > 0x20030000u || (uint64_t)s + len > 0x20030000u)
                return KXPKI_ERR_ARG;
            /* Leaves the offset within RAM, so 0x20004000 becomes 0x4000 and the top four bits are
               free for the memory type. */
            s -= 0x20000000u;
        } else if (mt == KXIMG_MEM_MCPU_FLASH) {
            if (s < 0x08000000u || s > 0x08080000u || (uint64_t)s + len > 0x08080000u)
                return KXPKI_ERR_ARG;
        } else {
            return KXPKI_ERR_ARG;
        }
        img->h.storage = (s & 0x0FFFFFFFu) | (mt << 28);
        return 0;
    }
    if (mt > 2)
        return KXPKI_ERR_ARG;
    if (mt == KXIMG_MEM_PCPU_RAM) {
        /* Here a RAM address is recognised by bit 31, which is then cleared: 0x80008000 becomes
           0x8000 before the memory type goes into the top bits. */
        if (!(img->h.storage & 0x80000000u))
            return KXPKI_ERR_ARG;
        img->h.storage &= 0x7FFFFFFFu;
    }
    img->h.storage = (img->h.storage & 0x0FFFFFFFu) | (mt << 28);
    return 0;
}

int bmimg_small_sign(bmimg *img, const kxkey *key)
{
    if (!img || !key)
        return KXPKI_ERR_ARG;
    if (!key->pub || key->pub_len != 32)
        return KXPKI_ERR_PUBLIC;
    if (!img->image)
        return KXPKI_ERR_STATE;
    if (!key->small_sig)
        return KXPKI_ERR_NOSMALLSIG;
    if (key->alg != KXSIGN_ALG_ED25519 && key->alg != KXSIGN_ALG_ED25519PH)
        return KXPKI_ERR_ALG;
    /* An existing file means the image was already signed or read, and placement must not be
       applied to it again. */
    if (img->file)
        return KXPKI_ERR_STATE;
    /* The type may have been switched between the normal and upgrade magic of the same stage, and
       the word inside the image is then made to agree. This comes before placement, which can
       shift the image by 8 bytes and swap its words, and before the digests are taken. */
    if (img->image_len > 212) {
        uint32_t w = kx_get_le32(img->image + 208);
        const uint32_t t = img->h.type;
        int first = (w == KXIMG_MAGIC_PCPU_FIRST || w == KXIMG_MAGIC_PCPU_FIRST_UPGRADE)
            && (t == KXIMG_MAGIC_PCPU_FIRST || t == KXIMG_MAGIC_PCPU_FIRST_UPGRADE);
        int second = (w == KXIMG_MAGIC_PCPU_SECOND || w == KXIMG_MAGIC_PCPU_SECOND_UPGRADE)
            && (t == KXIMG_MAGIC_PCPU_SECOND || t == KXIMG_MAGIC_PCPU_SECOND_UPGRADE);
        if (first || second)
            kx_put_le32(img->image + 208, t);
    }
    int r = placement(img);
    if (r)
        return r;
    /* Taken after placement, which may have lengthened the image. */
    img->h.img_size = img->image_len;
    img->h.small_flags = key->flags;
    img->h.small_id = key->id;
    img->h.small_ca = key->small_signer;
    memcpy(img->h.small_pub, key->pub, 32);
    memcpy(img->h.small_cert_sig, key->small_sig, 64);
    bmimg_digest(img);
    uint64_t total = (uint64_t)BMIMG_HEADER_SIZE + img->image_len;
    if (total > 0x7FFFFFFF)
        return KXPKI_ERR_ARG;
    img->file = (uint8_t *)calloc((size_t)total, 1);
    if (!img->file)
        return KXPKI_ERR_MEMORY;
    img->file_len = (uint32_t)total;
    r = bmimg_write_header(img, key);
    if (r < 0) {
        /* Dropping the unfinished file keeps bmimg_sign and bmimg_write from using it, and allows
           the next call past the check for an existing file. */
        release_file(img);
        return kx_error_number(r);
    }
    /* The image can follow the header signature, which reaches it through the digests. bmimg_sign
       covers the whole file and needs it in place. */
    memcpy(img->file + BMIMG_HEADER_SIZE, img->image, img->image_len);
    return 0;
}

int bmimg_sign(bmimg *img, kxchain *chain)
{
    if (!img || !chain || !img->file)
        return PKI_ERR(KXPKI_ERR_STATE);
    return kxsign_sign(&img->sig, chain, img->file, img->file_len);
}

int bmimg_write(const bmimg *img, const char *path)
{
    if (!img || !path)
        return KXPKI_ERR_ARG;
    if (!img->file || !img->sig.raw)
        return KXPKI_ERR_STATE;
    uint64_t total = (uint64_t)img->file_len + img->sig.raw_len;
    uint8_t *buf = (uint8_t *)malloc((size_t)total);
    if (!buf)
        return KXPKI_ERR_MEMORY;
    memcpy(buf, img->file, img->file_len);
    /* No separate length is written for the signature block; bmimg_read finds its start from
       img_size in the header. */
    memcpy(buf + img->file_len, img->sig.raw, img->sig.raw_len);
    int r = kxpki_write_file(path, buf, (size_t)total, 0);
    free(buf);
    return r < 0 ? KXPKI_ERR_FILE : 0;
}

int bmimg_read(bmimg *img, const char *path)
{
    if (!img || !path)
        return KXPKI_ERR_ARG;
    uint8_t *data = NULL;
    size_t len = 0;
    int r = kxpki_read_file(path, &data, &len);
    if (r < 0)
        return kx_error_number(r) == KXPKI_ERR_MEMORY ? KXPKI_ERR_MEMORY : KXPKI_ERR_FILE;
    bmimg_release_image(img);
    release_file(img);
    /* The struct owns data from here on, so the error returns below do not free it; bmimg_free or
       the next load does. */
    img->file = data;
    img->file_len = (uint32_t)len;
    r = bmimg_parse_header(&img->h, data, len);
    if (r < 0)
        return r;
    /* img_size comes from the file and can be close to the 32-bit limit, so the sum is made in 64
       bits. */
    if ((uint64_t)BMIMG_HEADER_SIZE + img->h.img_size > len)
        return KXPKI_ERR_SHORT;
    img->image = data + BMIMG_HEADER_SIZE;
    img->image_len = img->h.img_size;
    /* The file is cut to header and image, the part the outer signature covers, and the rest is
       the signature block. With a 408-byte header, img_size 1000 and 1908 bytes read, file_len
       becomes 1408 and rest 500. */
    img->file_len = BMIMG_HEADER_SIZE + img->h.img_size;
    size_t rest = len - img->file_len;
    r = kxsign_parse(&img->sig, data + img->file_len, rest);
    return r < 0 ? r : 0;
}

int bmimg_verify(bmimg *img, const kxvctx *ctx, const kxkey *ca_key, int *stage)
{
    if (stage)
        *stage = 0;
    if (!img || !img->file)
        return PKI_ERR(KXPKI_ERR_ARG);
    if (!(img->h.small_flags & KXKEY_FLAG_SMALL_CERT))
        return PKI_ERR(KXPKI_ERR_FLAGS);
    int r = kxsign_verify(&img->sig, KXKEY_FLAG_SMALL_CERT, -1, ctx, img->file, img->file_len);
    if (r < 0)
        return r;
    /* The CA key is the one passed in, else a root found in ctx, else a built-in root. k starts as
       null so that a search without a result falls through to the built-in ones. */
    const kxkey *ca = ca_key;
    if (!ca && ctx) {
        kxkey *k = NULL;
        kxvctx_find_root(ctx, &img->h.small_ca, &k);
        ca = k;
    }
    if (!ca)
        ca = kxpki_builtin_root(&img->h.small_ca);
    if (!ca || !ca->pub || ca->pub_len != 32)
        return PKI_ERR(KXPKI_ERR_SIGNER);
    if (!bmimg_check_small_sign(&img->h, ca->pub))
        return PKI_ERR(KXPKI_ERR_DATASIG);
    /* Left until the header signature has held, because the digests to compare with come from that
       header. If SHA-512 matches and BLAKE3 differs, stage becomes 2; for the earlier failures it
       stays 0. */
    int s = bmimg_check_digests(img);
    if (s) {
        if (stage)
            *stage = s;
        return KXPKI_ERR_DIGEST;
    }
    return 0;
}
