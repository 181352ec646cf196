/* Boot image files: a 408-byte header with a small signature, the image, a signature record. */
#ifndef UPLINK_BMIMG_H
#define UPLINK_BMIMG_H

#include "kxpki.h"

#ifdef __cplusplus
extern "C" {
#endif

#define BMIMG_HEADER_MAGIC 0xC0DEB10Cu
#define BMIMG_HEADER_SIZE 408

#define KXIMG_MAGIC_PCPU_FIRST 0xB10C0101u
#define KXIMG_MAGIC_PCPU_FIRST_UPGRADE 0xB10C0102u
#define KXIMG_MAGIC_PCPU_SECOND 0xB10C0103u
#define KXIMG_MAGIC_PCPU_SECOND_UPGRADE 0xB10C0104u
#define KXIMG_MAGIC_PCPU_FW 0xB10C0105u
#define KXIMG_MAGIC_MCPU 0xB10C0200u

#define KXIMG_MEM_PCPU_RAM 0
#define KXIMG_MEM_PCPU_SPI 1
#define KXIMG_MEM_PCPU_MMC 2
#define KXIMG_MEM_MCPU_RAM 3
#define KXIMG_MEM_MCPU_FLASH 4

typedef struct bmimg_header {
    uint32_t magic, type, storage, img_size;
    uint8_t sha512[64];
    uint8_t blake3[64];
    uint8_t sha3[64];
    uint32_t crc;
    uint32_t small_flags;
    kxkeyid small_id;
    uint8_t small_pub[32];
    kxkeyid small_ca;
    uint8_t small_cert_sig[64];
    uint8_t header_sig[64];
} bmimg_header;

typedef struct bmimg {
    bmimg_header h;
    uint32_t mem_type;
    uint8_t *image; /* own allocation, or inside file */
    uint32_t image_len;
    kxsign sig;
    uint8_t *file; /* header followed by image */
    uint32_t file_len;
} bmimg;

void bmimg_init(bmimg *img);
void bmimg_free(bmimg *img);
void bmimg_release_image(bmimg *img);
/* Takes a copy of data as the image, as loading a file does. Bare error numbers. */
int bmimg_set_image(bmimg *img, const uint8_t *data, size_t len);
int bmimg_load_image(bmimg *img, const char *path);
void bmimg_digest(bmimg *img);
int bmimg_check_digests(const bmimg *img);
int bmimg_write_header(bmimg *img, const kxkey *key);
int bmimg_parse_header(bmimg_header *h, const uint8_t *bytes, size_t len);
void bmimg_header_bytes(const bmimg_header *h, uint8_t out[BMIMG_HEADER_SIZE]);
int bmimg_check_small_cert(const bmimg_header *h, const uint8_t ca_public[32]);
int bmimg_check_small_sign(const bmimg_header *h, const uint8_t *ca_public);
int bmimg_wrap_bl1(bmimg *img);
int bmimg_swap_words(bmimg *img);
int bmimg_small_sign(bmimg *img, const kxkey *key);
int bmimg_sign(bmimg *img, kxchain *chain);
int bmimg_write(const bmimg *img, const char *path);
int bmimg_read(bmimg *img, const char *path);
/* 0; or an error; a digest difference gives -720 with the stage in *stage. */
int bmimg_verify(bmimg *img, const kxvctx *ctx, const kxkey *ca_key, int *stage);

#ifdef __cplusplus
}
#endif

#endif
