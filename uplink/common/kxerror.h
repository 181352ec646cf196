/* Result codes shared by all modules.
 *
 * A failing check returns a packed code: (error << 16) | (file << 12) | line, with file 0 in
 * every module. Anything at or above -0x10000 is a plain, unpacked code. */
#ifndef UPLINK_KXERROR_H
#define UPLINK_KXERROR_H

#include <stdint.h>

#include "uplink_global.h"

UPLINK_BEGIN_DECLS

static inline int32_t kx_pack_error(int error, int file, int line)
{
    return (int32_t)(((uint32_t)error << 16) | (((uint32_t)file & 0xFu) << 12) | ((uint32_t)line & 0xFFFu));
}

/* Packs error with the line of the failing check. */
#define KX_ERR(error) kx_pack_error((error), 0, __LINE__)

static inline int kx_is_packed(int32_t code) { return code < -0x10000; }

/* The error number of a packed or plain code. */
static inline int kx_error_number(int32_t code)
{
    if (!kx_is_packed(code))
        return code;
    return (int)(code >> 16); /* arithmetic shift on every supported compiler */
}

static inline int kx_error_file(int32_t code) { return kx_is_packed(code) ? (int)((code >> 12) & 0xF) : 0; }
static inline int kx_error_line(int32_t code) { return kx_is_packed(code) ? (int)(code & 0xFFF) : 0; }

/* Zip layer */
#define ZIP_ERR_NO_DATA (-501)
#define ZIP_ERR_ARG (-502)
#define ZIP_ERR_MEMORY (-503)
#define ZIP_ERR_CRC (-504)
#define ZIP_ERR_METHOD (-505)
#define ZIP_ERR_FILE (-506)
#define ZIP_ERR_ROOM (-507)
#define ZIP_ERR_SIGNATURE (-508)
#define ZIP_ERR_INCONSISTENT (-509)
#define ZIP_NO_FILE (-510)
#define ZIP_ERR_UNSAFE_NAME (-511)
/* A box payload's records lie outside it, overlap, or leave bytes of it unaccounted for. */
#define ZIP_ERR_LAYOUT (-512)
/* A box payload uses what the box writer never writes: extra fields, comments, data descriptors,
 * encryption, several disks. */
#define ZIP_ERR_FEATURE (-513)
/* A member states a size above the limit the archive's reader was given (zip_set_member_limit). */
#define ZIP_ERR_TOO_LARGE (-514)
/* Two members of a box payload have the same name (the box writer refuses a second one). */
#define ZIP_ERR_DUPLICATE (-515)

/* A short English text for the error number of code (packed or plain) of the zip, box, key and
 * device protocol modules (numbers -501 and below, which name one module each), or null. Small
 * plain numbers depend on who returned them; their callers name them. */
const char *kx_error_text(int32_t code);

/* Reference counts: this value marks an object that is not counted. */
#define KX_REF_UNCOUNTED (-64)

UPLINK_END_DECLS

#endif
