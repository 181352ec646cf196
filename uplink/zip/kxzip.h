/* Zip archive layer: one archive image in memory, members stored, deflated (raw, level 9) or
 * bzip2-compressed (block size 9), each with a CRC-32. The image is little-endian.
 *
 * Only single-disk archives without comments, data descriptors, encryption or 64-bit
 * extensions are written; zip_read steps over extra fields and comments of other writers, while a
 * box payload (zip_read_payload) is held to exactly what the writer writes.
 *
 * A box record begins with a zip_archive, so a box pointer may be passed as the archive.
 * Errors are packed codes (kxerror.h) except ZIP_NO_FILE, which is always plain. */
#ifndef UPLINK_KXZIP_H
#define UPLINK_KXZIP_H

#include <stdint.h>
#include <stdio.h>

#include "kxerror.h"
#include "uplink_global.h"

UPLINK_BEGIN_DECLS

/* Member compression methods (numbers of the zip format). */
#define ZIP_METHOD_STORE 0
#define ZIP_METHOD_DEFLATE 8
#define ZIP_METHOD_BZIP2 12

/* zip_archive.flags */
#define ZIP_FLAG_OWN_IMAGE 0x08u      /* the image was allocated here; zip_free frees it */
#define ZIP_FLAG_NO_NAME_CHECK 0x80u  /* member names are not checked (never set by the library) */

/* zip_entry.flags */
#define ZIP_ENTRY_OWN_DATA 0x01u       /* data is owned */
#define ZIP_ENTRY_OWN_COMPRESSED 0x02u /* compressed data is owned */
#define ZIP_ENTRY_OWN_DECODED 0x04u    /* decoded data is owned (box layer) */
#define ZIP_ENTRY_LINES_DECODED 0x10u  /* the line reader goes over the decoded data (scripts) */
#define ZIP_ENTRY_STORE_IF_LARGER 0x20u /* store when compression does not make it smaller */

/* zip_get_contents flags: hand the buffer over to the caller, who frees it with free(). */
#define ZIP_GET_TAKE 0x40u

/* Longest member name that is written. */
#define ZIP_NAME_MAX 256

/* Compression wrapper framings (deflate_buffer, inflate_buffer, deflate_file, inflate_file). */
#define ZIP_FRAMING_RAW 1
#define ZIP_FRAMING_ZLIB 2
#define ZIP_FRAMING_GZIP 3

/* Wrapper status codes of their own (zlib and bzip2 statuses are passed through). */
#define ZIP_WRAP_ERR_ARG (-10)        /* null pointer or unknown framing */
#define ZIP_WRAP_ERR_IO (-12)         /* file read or write error */
#define ZIP_WRAP_ERR_UNCONSUMED (-13) /* deflate_file: a chunk was not consumed */
#define ZIP_WRAP_ERR_NO_END (-14)     /* deflate_file: the stream did not end */

/* Base of bzip2 statuses s reported by the compression path: ZIP_BZIP2_STATUS_BASE + s. */
#define ZIP_BZIP2_STATUS_BASE (-520)

typedef struct zip_entry zip_entry;
typedef struct zip_archive zip_archive;

/* Archive state, in caller memory (the first part of every box record). */
struct zip_archive {
    void *owner;             /* copied into the owner of every member zip_add_file creates */
    int32_t refs;            /* reference count; KX_REF_UNCOUNTED (-64) after zip_init */
    uint8_t *image;          /* archive bytes being read or written */
    uint32_t image_capacity; /* bytes available at image (the whole image when reading) */
    uint32_t image_length;   /* bytes used; the position while records are processed */
    uint32_t flags;          /* ZIP_FLAG_ */
    zip_entry *first;        /* members in directory order */
    uint32_t count;          /* members in the list */
    uint32_t dir_size;       /* bytes of central directory written */
    uint32_t dir_offset;     /* offset of the central directory in the image */
    uint32_t member_limit;   /* largest member size a read hands out; 0: the stated size alone */
};

/* One member, on the heap, owned by its archive. */
struct zip_entry {
    zip_archive *archive;    /* archive that holds it */
    zip_entry *next;         /* next member */
    void *owner;             /* box that holds it (set by the box layer) */
    char *name;              /* zero-terminated, owned */
    uint32_t local_offset;   /* start of its local header in the image */
    uint32_t flags;          /* ZIP_ENTRY_ */
    uint16_t gp_flags;       /* general-purpose flags of the central record; 0 for new members */
    uint32_t time;           /* seconds since 1970 when added; 0 for members read */
    int32_t method;          /* ZIP_METHOD_ */
    uint8_t *data;           /* uncompressed data (owned per ZIP_ENTRY_OWN_DATA, or lent) */
    uint32_t size;           /* uncompressed size */
    uint32_t read_pos;       /* line reader position; reset by zip_get_contents */
    uint8_t *compressed;     /* compressed bytes: owned, in the image, or data when stored */
    uint32_t compressed_size;
    uint32_t crc;            /* CRC-32 of the uncompressed data */
    uint8_t *decoded;        /* opened obfuscation envelope (box layer) */
    uint32_t decoded_size;
    char *source_path;       /* owned: file read at writing for members added without data */
};

/* Clears the archive state (not counted: refs = -64). A null archive is ignored. */
UPLINK_API void zip_init(zip_archive *archive);

/* Appends a member. With data, the buffer is lent: it must stay alive until the archive has
 * been written or freed. With null data, name is also the path of the source file, read when
 * the archive is written. A leading "/" is stored as "_". Duplicate names are not refused.
 * 0, or -502 (null argument), -511 (unsafe name), -505 (method), -503 (memory), -506 (file). */
UPLINK_API int zip_add_file(zip_archive *archive, int method, const char *name, const void *data,
                            uint32_t size);

/* Upper estimate of the image size zip_write needs for the members added; 0 for a null archive
 * or when the estimate does not fit in 32 bits. */
UPLINK_API uint32_t zip_est_outsize(const zip_archive *archive);

/* Builds the image (allocating one of zip_est_outsize bytes when the archive has none, else
 * continuing at image_length) and, with a path, writes it to that file (through a temporary
 * file renamed into place). Members' buffers are freed as they are written. 0 or an error. */
UPLINK_API int zip_write(zip_archive *archive, const char *path);

/* With a path, reads that file as the image (owned); without one, uses image and
 * image_capacity as set by the caller. Then reads the central directory. 0 or an error. */
UPLINK_API int zip_read(zip_archive *archive, const char *path);

/* Exact name lookup; a name beginning with "/" also matches the stored "_" form.
 * 0 and *entry set (entry may be null); ZIP_NO_FILE when absent; -502 for null arguments. */
UPLINK_API int zip_find_file(zip_archive *archive, const char *name, zip_entry **entry);

/* The member at index (from 0). 0; ZIP_NO_FILE past the end or for a negative index; -502. */
UPLINK_API int zip_get_file(zip_archive *archive, int index, zip_entry **entry);

/* Loads or decompresses the member, checks its CRC-32, resets its read position and returns its
 * data and size (lent unless ZIP_GET_TAKE). Decompressed data has one zero byte after its end.
 * An empty member gives a null pointer and size 0. With ZIP_GET_TAKE both result pointers are
 * required; the member forgets its data and the caller frees the buffer (a copy when the member
 * did not own it). 0 or an error. */
UPLINK_API int zip_get_contents(zip_archive *archive, zip_entry *entry, uint32_t flags, uint8_t **data,
                                uint32_t *size);

/* The largest member zip_get_contents decodes or hands out; a member that states a larger size is
 * refused with ZIP_ERR_TOO_LARGE before anything is allocated for it. 0 (zip_init's) sets no limit
 * beyond each member's stated size. -502 for a null archive. */
UPLINK_API int zip_set_member_limit(zip_archive *archive, uint32_t limit);

/* Frees every buffer the member owns and clears the ownership flags; sizes stay. 0 or -502. */
UPLINK_API int zip_unload_file(zip_archive *archive, zip_entry *entry);

/* Releases all members and their buffers and the image when owned. Counters stay; prepare the
 * record with zip_init before reuse. 0 (also for a null archive). */
UPLINK_API int zip_free(zip_archive *archive);

/* Reference steps on a heap-allocated archive. zip_del_ref frees contents and record at 0 and
 * clears *archive; both give -502 for a null pointer or archive, del_ref also when uncounted. */
UPLINK_API int zip_add_ref(zip_archive **archive);
UPLINK_API int zip_del_ref(zip_archive **archive);

/* 1 when every byte is printable ASCII and the name is a plain relative path: not absolute
 * (no leading "/", no drive letter), no backslash, no ".." component. 0 otherwise. */
UPLINK_API int zip_name_is_safe(const char *name);

/* MS-DOS time and date of a member time (local time); times before 1980 give 1980-01-01. */
UPLINK_API void zip_dos_time(uint32_t time, uint16_t *dos_time, uint16_t *dos_date);

/* Reads the directory of a box payload: the zip whose records fill the image from start (the payload's
 * first data byte) to its end, image and image_capacity set by the caller. Offsets still count from the
 * start of the image, but none may lead before start: the members, in the order of their offsets, follow
 * one another from start, the directory follows the last of them and ends where the end record, the
 * image's last 22 bytes, begins. Anything else is refused with ZIP_ERR_LAYOUT, extra fields, comments,
 * data descriptors, encryption and several disks with ZIP_ERR_FEATURE, before any member is listed.
 * 0 or an error. */
int zip_read_payload(zip_archive *archive, uint32_t start);

/* Steps of writing and reading, for the box layer. */
int zip_compress_entry(zip_entry *entry);
int zip_decompress_entry(zip_entry *entry);
int zip_check_local(zip_archive *archive, zip_entry *entry, const uint8_t *central_name,
                    uint32_t name_len);

/* Compression wrappers. *out_len holds the room at out on entry and the produced length on
 * return. Results: 0, the wrappers' own codes above, or the dependency's status. */
int deflate_buffer(int framing, const void *in, uint32_t in_len, void *out, uint32_t *out_len);
int inflate_buffer(int framing, const void *in, uint32_t in_len, void *out, uint32_t *out_len);
int bzip2_compress_buffer(const void *in, uint32_t in_len, void *out, uint32_t *out_len);
int bzip2_decompress_buffer(const void *in, uint32_t in_len, void *out, uint32_t *out_len);
int deflate_file(int framing, FILE *in, FILE *out);
int inflate_file(int framing, FILE *in, FILE *out);

UPLINK_END_DECLS

#endif
