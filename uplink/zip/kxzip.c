/* Zip archive reader and writer over one image in memory. */
#include "kxzip.h"
#include "zipwrap_p.h"

#include "kxutil.h"

#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <zlib.h>
#ifndef _WIN32
#include <unistd.h>
#endif

/* Builds and reads zip archives in one memory image. For writing, zip_add_file queues members and
   zip_write compresses them, lays out local headers and data, then adds the central directory and
   end record. For reading, read_directory turns the central records into entries whose compressed
   pointers lead into the image, and zip_get_contents unpacks a member on request. Flags on each
   entry tell which buffers it owns; zip_unload_file frees just those, so a lent image or lent data
   must outlive the entries that use it. */
#define SIG_LOCAL 0x04034B50u
#define SIG_CENTRAL 0x02014B50u
#define SIG_END 0x06054B50u
/* The three lengths cover the fixed part of each record; the name follows the local and central
   ones. */
#define LOCAL_LEN 30u
#define CENTRAL_LEN 46u
#define END_LEN 22u
#define VERSION_NEEDED 46u
/* The high byte 3 names Unix as the host system, which makes readers take the mode from the upper
   half of the external attributes; the low byte 0x2E is 46, the same version as VERSION_NEEDED. */
#define VERSION_MADE_BY 0x032Eu
/* Regular file, rw-r--r--: with no mode at all, unzip on Unix extracts members unreadable. */
#define UNIX_FILE_ATTRIBUTES (0100644u << 16)
/* bzip2 needs 1 % plus 600 bytes over its input when the input does not compress. */
#define BZIP2_EXTRA_ROOM 600u
#define END_SEARCH_SPAN 65535u

/* Raw deflate never expands more than 1032:1; a larger recorded size cannot be honest and
 * would only make us allocate for it. */
#define DEFLATE_MAX_RATIO 1032u
#define DEFLATE_SLACK 1024u

/* The standard CRC-32 (the same as crc32_compute); zlib's version of it runs several bytes per
 * step, which matters for archives of many megabytes. */
static uint32_t member_crc(const void *p, uint32_t n)
{
    return (uint32_t)crc32(0L, (const Bytef *)p, n);
}

/* ---- names ---------------------------------------------------------------------------- */

static int name_bytes_safe(const uint8_t *p, size_t n)
{
    /* An empty name is refused. The length is explicit because names in an image have no
       terminating zero, and a zero byte inside one fails the range check below. */
    if (n == 0)
        return 0;
    for (size_t i = 0; i < n; ++i) {
        if (p[i] < 0x20 || p[i] > 0x7E || p[i] == '\\')
            return 0;
    }
    /* Absolute: a leading slash, or a drive letter. */
    if (p[0] == '/')
        return 0;
    /* Setting bit 0x20 folds upper case to lower, so "C:x" and "c:x" are both refused. */
    if (n >= 2 && p[1] == ':' && ((p[0] | 0x20) >= 'a' && (p[0] | 0x20) <= 'z'))
        return 0;
    /* No ".." component and no "../" anywhere. */
    size_t start = 0;
    /* Runs one step past the last byte so that the final component is checked as well: "a/.." is
       refused at i == n, while "a..b" passes. */
    for (size_t i = 0; i <= n; ++i) {
        if (i == n || p[i] == '/') {
            if (i - start == 2 && p[start] == '.' && p[start + 1] == '.')
                return 0;
            start = i + 1;
        }
    }
    /* Stricter than the component test: "a../b" has no ".." component but still contains "../" and
       is refused. */
    for (size_t i = 0; i + 2 < n; ++i) {
        if (p[i] == '.' && p[i + 1] == '.' && p[i + 2] == '/')
            return 0;
    }
    return 1;
}

int zip_name_is_safe(const char *name)
{
    if (!name)
        return 0;
    return name_bytes_safe((const uint8_t *)name, strlen(name));
}

/* Packs local time into the two DOS words, clamped to what they can hold: a time before 1980 or
   one that cannot be converted gives 1980-01-01 00:00:00, and a year after 2107 gives the last
   moment of 2107. Either output may be null. */
void zip_dos_time(uint32_t t, uint16_t *dos_time, uint16_t *dos_date)
{
    struct tm tm;
    time_t tt = (time_t)t;
    uint16_t dt = 0, dd = (1u << 5) | 1u; /* 1980-01-01 00:00:00 */
#ifdef _WIN32
    int ok = localtime_s(&tm, &tt) == 0;
#else
    int ok = localtime_r(&tt, &tm) != NULL;
#endif
    if (ok && tm.tm_year + 1900 >= 1980) {
        if (tm.tm_year + 1900 > 2107) {
            dt = (uint16_t)((58 / 2) | (59 << 5) | (23 << 11));
            dd = (uint16_t)(31 | (12 << 5) | (127 << 9));
        } else {
            /* Seconds are stored halved, so odd ones round down: 13:45:31 becomes 13, 45 and 15,
               which reads back as 13:45:30. */
            dt = (uint16_t)((tm.tm_sec / 2) | (tm.tm_min << 5) | (tm.tm_hour << 11));
            /* Seven bits hold the years since 1980, hence the limit of 1980 + 127 = 2107. */
            dd = (uint16_t)(tm.tm_mday | ((tm.tm_mon + 1) << 5) | ((tm.tm_year + 1900 - 1980) << 9));
        }
    }
    if (dos_time)
        *dos_time = dt;
    if (dos_date)
        *dos_date = dd;
}

/* ---- records -------------------------------------------------------------------------- */

void zip_init(zip_archive *a)
{
    if (!a)
        return;
    /* Forgets whatever the structure held without freeing it, so an archive in use has to go
       through zip_free first. */
    memset(a, 0, sizeof *a);
    /* An uncounted archive is released with zip_free by whoever holds it; zip_del_ref refuses it. */
    a->refs = KX_REF_UNCOUNTED;
}

static void free_entry(zip_entry *e)
{
    /* Must come first, since it reads the entry's flags and pointers. It also needs e->archive
       set, or it returns an error and frees nothing. */
    zip_unload_file(e->archive, e);
    free(e->name);
    free(e->source_path);
    free(e);
}

/* Adds at the tail, so list order is the order of adding or reading. zip_get_file's indexes and
   the order of the written records depend on it. Each call walks the whole list. */
static void append_entry(zip_archive *a, zip_entry *e)
{
    zip_entry **pp = &a->first;
    while (*pp)
        pp = &(*pp)->next;
    *pp = e;
    a->count++;
}

/* Queues a member without compressing it. With data given, the bytes are lent and must stay
   unchanged until the archive is written; with null data, name is the path of a file that
   zip_write loads later. The name is copied in both cases, and a failure leaves the archive as it
   was. */
int zip_add_file(zip_archive *a, int method, const char *name, const void *data, uint32_t size)
{
    if (!a || !name)
        return KX_ERR(ZIP_ERR_ARG);
    size_t n = strlen(name);
    zip_entry *e = calloc(1, sizeof *e);
    char *copy = malloc(n + 1);
    if (!e || !copy) {
        free(e);
        free(copy);
        return KX_ERR(ZIP_ERR_MEMORY);
    }
    /* A leading "/" is stored as "_"; the stored form is what must be safe. */
    memcpy(copy, name, n + 1);
    if (copy[0] == '/')
        copy[0] = '_';
    int rc = 0;
    if (!(a->flags & ZIP_FLAG_NO_NAME_CHECK) && !name_bytes_safe((const uint8_t *)copy, n))
        rc = KX_ERR(ZIP_ERR_UNSAFE_NAME);
    else if (method != ZIP_METHOD_STORE && method != ZIP_METHOD_DEFLATE && method != ZIP_METHOD_BZIP2)
        rc = KX_ERR(ZIP_ERR_METHOD);
    if (rc) {
        free(e);
        free(copy);
        return rc;
    }
    e->archive = a;
    e->owner = a->owner;
    e->name = copy;
    e->method = method;
    if (data) {
        /* The const is cast away because the field also serves for buffers the entry owns.
           ZIP_ENTRY_OWN_DATA stays unset, so these bytes are never freed here. */
        e->data = (uint8_t *)(uintptr_t)data;
        e->size = size;
        e->crc = member_crc(data, size);
    } else {
        /* The name is the source file's path; only its size is taken now. */
        FILE *f = fopen(name, "rb");
        long long len = -1;
        if (f) {
            if (fseeko(f, 0, SEEK_END) == 0)
                len = (long long)ftello(f);
            fclose(f);
        }
        /* Zip's 32-bit size fields set the limit; UINT32_MAX itself is refused too. */
        if (len < 0 || (unsigned long long)len >= UINT32_MAX) {
            free(copy);
            free(e);
            return KX_ERR(ZIP_ERR_FILE);
        }
        /* Keeps the path as given, since the stored name may differ: "/tmp/a" is stored as
           "_tmp/a" but must be opened as "/tmp/a". */
        e->source_path = malloc(n + 1);
        if (!e->source_path) {
            free(copy);
            free(e);
            return KX_ERR(ZIP_ERR_MEMORY);
        }
        memcpy(e->source_path, name, n + 1);
        e->size = (uint32_t)len;
    }
    e->time = (uint32_t)time(NULL);
    append_entry(a, e);
    return 0;
}

/* Upper estimate of a member's compressed bytes, exact once it is compressed or when it is stored.
   For 1000 bytes, deflate gets 1000 + 250 + 61 = 1311 and bzip2 600 more, 1911. The sum is 64-bit
   because it can pass UINT32_MAX. */
static uint64_t data_room(const zip_entry *e)
{
    if (e->compressed)
        return e->compressed_size;
    if (e->method == ZIP_METHOD_STORE)
        return e->size;
    return (uint64_t)e->size + e->size / 4 + 61 + (e->method == ZIP_METHOD_BZIP2 ? BZIP2_EXTRA_ROOM : 0);
}

uint32_t zip_est_outsize(const zip_archive *a)
{
    if (!a)
        return 0;
    uint64_t total = END_LEN;
    for (const zip_entry *e = a->first; e; e = e->next)
        total += data_room(e) + 2 * (uint64_t)strlen(e->name) + 76;
    total += total / 20;
    /* Zero means that no 32-bit image can hold the result, and zip_write reports it as
       ZIP_ERR_ROOM. */
    return total > UINT32_MAX ? 0 : (uint32_t)total;
}

/* ---- writing -------------------------------------------------------------------------- */

int zip_compress_entry(zip_entry *e)
{
    if (!e)
        return KX_ERR(ZIP_ERR_ARG);
    /* Doing nothing for a member that already has compressed bytes makes repeated calls harmless. */
    if (e->compressed)
        return 0;
    if (!e->data)
        return KX_ERR(ZIP_ERR_ARG);
    if (e->method == ZIP_METHOD_STORE) {
        /* Both pointers now name the same bytes. ZIP_ENTRY_OWN_COMPRESSED stays unset, or the
           buffer could be freed twice. */
        e->compressed = e->data;
        e->compressed_size = e->size;
        return 0;
    }
    if (e->method != ZIP_METHOD_DEFLATE && e->method != ZIP_METHOD_BZIP2)
        return KX_ERR(ZIP_ERR_METHOD);
    uint64_t room64 = data_room(e);
    if (room64 > UINT32_MAX)
        return KX_ERR(ZIP_ERR_ROOM);
    /* Goes in as the buffer's capacity and comes back as the number of bytes produced. */
    uint32_t room = (uint32_t)room64;
    uint8_t *buf = malloc(room);
    if (!buf)
        return KX_ERR(ZIP_ERR_MEMORY);
    int rc;
    if (e->method == ZIP_METHOD_DEFLATE) {
        rc = deflate_buffer(ZIP_FRAMING_RAW, e->data, e->size, buf, &room);
    } else {
        rc = bzip2_compress_buffer(e->data, e->size, buf, &room);
        /* Moves bzip2's negative codes into a range of their own, so that they cannot be taken for
           codes of the deflate side. */
        if (rc < 0)
            rc = ZIP_BZIP2_STATUS_BASE + rc;
    }
    if (rc) {
        free(buf);
        return rc;
    }
    e->compressed = buf;
    e->compressed_size = room;
    e->flags |= ZIP_ENTRY_OWN_COMPRESSED;
    /* An equal size also falls back to storing, as compression then gains nothing. The method must
       change along with the pointer, because the headers are written from it afterwards. */
    if ((e->flags & ZIP_ENTRY_STORE_IF_LARGER) && e->compressed_size >= e->size) {
        free(buf);
        e->flags &= ~ZIP_ENTRY_OWN_COMPRESSED;
        e->compressed = e->data;
        e->compressed_size = e->size;
        e->method = ZIP_METHOD_STORE;
    }
    return 0;
}

static int load_source(zip_entry *e)
{
    if (!e->source_path)
        return KX_ERR(ZIP_ERR_ARG);
    /* The extra byte gives an empty file a real buffer and puts a zero after the contents. */
    uint8_t *buf = calloc((size_t)e->size + 1, 1);
    if (!buf)
        return KX_ERR(ZIP_ERR_MEMORY);
    FILE *f = fopen(e->source_path, "rb");
    if (!f) {
        free(buf);
        return KX_ERR(ZIP_ERR_FILE);
    }
    size_t got = fread(buf, 1, e->size, f);
    int err = ferror(f);
    fclose(f);
    /* The size was fixed in zip_add_file, so a file that has shrunk since then fails here; bytes
       added to it later are not read. */
    if (err || got != e->size) {
        free(buf);
        return KX_ERR(ZIP_ERR_FILE);
    }
    e->data = buf;
    e->flags |= ZIP_ENTRY_OWN_DATA;
    /* The checksum could not be taken when the member was queued, and put_local needs it, so it is
       computed before any header is written. */
    e->crc = member_crc(buf, e->size);
    return 0;
}

/* The fields both headers carry in the same order, from the flags to the name length. */
static void put_shared_fields(uint8_t *p, const zip_entry *e, uint16_t dt, uint16_t dd, uint16_t nlen)
{
    kx_put_le16(p, e->gp_flags);
    kx_put_le16(p + 2, (uint16_t)e->method);
    kx_put_le16(p + 4, dt);
    kx_put_le16(p + 6, dd);
    kx_put_le32(p + 8, e->crc);
    kx_put_le32(p + 12, e->compressed_size);
    kx_put_le32(p + 16, e->size);
    kx_put_le16(p + 20, nlen);
}

static void put_local(uint8_t *p, const zip_entry *e, uint16_t dt, uint16_t dd, uint16_t nlen)
{
    kx_put_le32(p, SIG_LOCAL);
    kx_put_le16(p + 4, VERSION_NEEDED);
    /* The shared block is 22 bytes long: it fills offsets 6 to 27 here and 8 to 29 in the central
       record, right up to the extra-field length. */
    put_shared_fields(p + 6, e, dt, dd, nlen);
    kx_put_le16(p + 28, 0);
    memcpy(p + LOCAL_LEN, e->name, nlen);
}

static void put_central(uint8_t *p, const zip_entry *e, uint16_t nlen)
{
    uint16_t dt, dd;
    zip_dos_time(e->time, &dt, &dd);
    /* Leaves the extra and comment lengths, the disk number and the internal attributes zero. */
    memset(p, 0, CENTRAL_LEN);
    kx_put_le32(p, SIG_CENTRAL);
    kx_put_le16(p + 4, VERSION_MADE_BY);
    kx_put_le16(p + 6, VERSION_NEEDED);
    put_shared_fields(p + 8, e, dt, dd, nlen);
    kx_put_le32(p + 38, UNIX_FILE_ATTRIBUTES);
    kx_put_le32(p + 42, e->local_offset);
    memcpy(p + CENTRAL_LEN, e->name, nlen);
}

/* Writes the image next to path and renames it into place, so that a failure never leaves a
 * half-written archive under the final name. */
static int write_image_file(const char *path, const uint8_t *p, uint32_t len)
{
    size_t plen = strlen(path);
    /* Eight bytes take ".XXXXXX" with its terminating zero. */
    char *tmp = malloc(plen + 8);
    if (!tmp)
        return KX_ERR(ZIP_ERR_MEMORY);
    memcpy(tmp, path, plen);
    memcpy(tmp + plen, ".XXXXXX", 8);
#ifdef _WIN32
    FILE *f = NULL;
    memcpy(tmp + plen, ".tmp", 5);
    f = fopen(tmp, "wb");
#else
    int fd = mkstemp(tmp);
    FILE *f = NULL;
    if (fd >= 0) {
        struct stat st;
        mode_t mode = 0644;
        /* mkstemp creates the file readable by its owner alone. The mode of the file being
           replaced is carried over, or 0644 is used when there is none. */
        if (stat(path, &st) == 0)
            mode = st.st_mode & 07777;
        (void)fchmod(fd, mode);
        f = fdopen(fd, "wb");
        if (!f)
            close(fd);
    }
#endif
    if (!f) {
        free(tmp);
        return KX_ERR(ZIP_ERR_FILE);
    }
    int ok = fwrite(p, 1, len, f) == len;
    /* The call stands before "&& ok" here and at fclose, so both run even after a failed write and
       the handle is always closed. */
    ok = fflush(f) == 0 && ok;
#ifndef _WIN32
    /* The data must reach the disk before the rename, or a crash could leave the final name on an
       incomplete file. */
    ok = ok && fsync(fileno(f)) == 0;
#endif
    ok = fclose(f) == 0 && ok;
#ifdef _WIN32
    /* rename on Windows does not replace an existing file, so the old one goes first, and only
       once the new one is fully written. */
    if (ok)
        remove(path);
#endif
    if (ok)
        ok = rename(tmp, path) == 0;
    if (!ok)
        remove(tmp);
    free(tmp);
    return ok ? 0 : KX_ERR(ZIP_ERR_FILE);
}

/* Writes all queued members into the image and, if path is given, into a file. An image supplied
   by the caller is continued from image_length, so bytes already in it stay in front and the
   recorded offsets count from the start of the image. */
int zip_write(zip_archive *a, const char *path)
{
    if (!a)
        return KX_ERR(ZIP_ERR_ARG);
    /* The end record holds the member count in 16 bits. */
    if (a->count > 0xFFFFu)
        return KX_ERR(ZIP_ERR_ARG);
    if (!a->image) {
        uint32_t est = zip_est_outsize(a);
        if (!est)
            return KX_ERR(ZIP_ERR_ROOM);
        a->image = calloc(est, 1);
        if (!a->image)
            return KX_ERR(ZIP_ERR_MEMORY);
        a->image_capacity = est;
        a->image_length = 0;
        a->flags |= ZIP_FLAG_OWN_IMAGE;
    }
    /* From here on image_length never exceeds image_capacity, which keeps the unsigned
       subtractions below from wrapping. */
    if (a->image_length > a->image_capacity)
        return KX_ERR(ZIP_ERR_ROOM);
    for (zip_entry *e = a->first; e; e = e->next) {
        int rc;
        if (!e->data && !e->compressed) {
            rc = load_source(e);
            if (rc)
                return rc;
        }
        /* Has to precede put_local: it settles the method and the compressed size that the header
           records. */
        rc = zip_compress_entry(e);
        if (rc)
            return rc;
        size_t nlen = strlen(e->name);
        if (nlen > ZIP_NAME_MAX)
            return KX_ERR(ZIP_ERR_ARG);
        uint32_t left = a->image_capacity - a->image_length;
        if (left < LOCAL_LEN + nlen)
            return KX_ERR(ZIP_ERR_ROOM);
        uint16_t dt, dd;
        zip_dos_time(e->time, &dt, &dd);
        /* The central record written in the second pass points back to this position. */
        e->local_offset = a->image_length;
        put_local(a->image + a->image_length, e, dt, dd, (uint16_t)nlen);
        a->image_length += LOCAL_LEN + (uint32_t)nlen;
        if (!e->compressed)
            return KX_ERR(ZIP_ERR_ARG);
        if (a->image_capacity - a->image_length < e->compressed_size)
            return KX_ERR(ZIP_ERR_ROOM);
        memcpy(a->image + a->image_length, e->compressed, e->compressed_size);
        a->image_length += e->compressed_size;
        /* The bytes are now in the image, so the member's own buffers can go before the next one
           is loaded. Name, sizes, checksum and offset remain for the directory. */
        zip_unload_file(a, e);
    }
    a->dir_offset = a->image_length;
    a->dir_size = 0;
    /* The directory needs a second pass, because it has to follow the data of the last member in
       one piece. */
    for (zip_entry *e = a->first; e; e = e->next) {
        size_t nlen = strlen(e->name);
        if (nlen > ZIP_NAME_MAX)
            return KX_ERR(ZIP_ERR_ARG);
        if (a->image_capacity - a->image_length < CENTRAL_LEN + nlen)
            return KX_ERR(ZIP_ERR_ROOM);
        put_central(a->image + a->image_length, e, (uint16_t)nlen);
        a->image_length += CENTRAL_LEN + (uint32_t)nlen;
        a->dir_size += CENTRAL_LEN + (uint32_t)nlen;
    }
    if (a->image_capacity - a->image_length < END_LEN)
        return KX_ERR(ZIP_ERR_ROOM);
    uint8_t *p = a->image + a->image_length;
    memset(p, 0, END_LEN);
    kx_put_le32(p, SIG_END);
    /* The count appears twice, for this disk and for the whole archive. The disk numbers and the
       comment length stay zero from the memset. */
    kx_put_le16(p + 8, (uint16_t)a->count);
    kx_put_le16(p + 10, (uint16_t)a->count);
    kx_put_le32(p + 12, a->dir_size);
    kx_put_le32(p + 16, a->dir_offset);
    a->image_length += END_LEN;
    if (path)
        return write_image_file(path, a->image, a->image_length);
    return 0;
}

/* ---- reading -------------------------------------------------------------------------- */

/* The records a box payload may hold: the payload is [lo, hi) of the image. A plain archive is the whole
 * image and steps over what other writers add; a payload holds only what the box writer writes. */
typedef struct zip_bounds
{
    uint32_t lo;
    uint32_t hi;
    int payload;
} zip_bounds;

/* Member flags a payload never carries: encryption (bits 0, 6 and 13) and a data descriptor (bit 3). */
#define PAYLOAD_REFUSED_GP_FLAGS 0x2049u

/* Checks a member's local header against its central record and points e->compressed at the data
   in the image. The offset, the header with its name and the data must each fit within the bounds,
   and the fields e already holds must match. */
static int check_local(
    zip_archive *a, zip_entry *e, const uint8_t *central_name, uint32_t name_len, const zip_bounds *b)
{
    const uint8_t *img = a->image;
    /* In a payload a member lies before the directory (b->hi); in a plain archive, inside the image. */
    const uint64_t lo = e->local_offset, hi = b->hi;
    if (lo < b->lo || lo > hi || hi - lo < LOCAL_LEN)
        return b->payload ? KX_ERR(ZIP_ERR_LAYOUT) : KX_ERR(ZIP_ERR_ROOM);
    const uint8_t *p = img + lo;
    if (kx_get_le32(p) != SIG_LOCAL)
        return KX_ERR(ZIP_ERR_SIGNATURE);
    /* A local header that leaves checksum and sizes zero, as writers using a data descriptor do,
       does not match nonzero central values and is refused. */
    if (kx_get_le16(p + 6) != e->gp_flags || kx_get_le16(p + 8) != (uint16_t)e->method ||
        kx_get_le32(p + 14) != e->crc || kx_get_le32(p + 18) != e->compressed_size ||
        kx_get_le32(p + 22) != e->size)
        return KX_ERR(ZIP_ERR_INCONSISTENT);
    uint32_t ln = kx_get_le16(p + 26), lx = kx_get_le16(p + 28);
    if ((uint64_t)LOCAL_LEN + ln + lx > hi - lo)
        return b->payload ? KX_ERR(ZIP_ERR_LAYOUT) : KX_ERR(ZIP_ERR_ROOM);
    if (b->payload && lx != 0)
        return KX_ERR(ZIP_ERR_FEATURE);
    /* The local name must be the central one, not merely a prefix of it. */
    if (ln != name_len || (central_name && memcmp(p + LOCAL_LEN, central_name, ln) != 0))
        return KX_ERR(ZIP_ERR_INCONSISTENT);
    uint64_t start = lo + LOCAL_LEN + ln + lx;
    /* The header check above ensured start <= hi, so the subtraction cannot wrap. An empty member
       may start exactly at hi. */
    if ((uint64_t)e->compressed_size > hi - start)
        return b->payload ? KX_ERR(ZIP_ERR_LAYOUT) : KX_ERR(ZIP_ERR_ROOM);
    /* The pointer leads into the image and no ownership flag is set, so the image must stay in
       place while the entry is used. */
    e->compressed = a->image + start;
    return 0;
}

int zip_check_local(zip_archive *a, zip_entry *e, const uint8_t *central_name, uint32_t name_len)
{
    if (!a || !e || !a->image)
        return KX_ERR(ZIP_ERR_ARG);
    /* Any offset in the image is accepted here, since a plain archive need not keep its members in
       front of the directory. */
    const zip_bounds whole = {0, a->image_capacity, 0};
    return check_local(a, e, central_name, name_len, &whole);
}

static int load_image(zip_archive *a, const char *path)
{
    uint8_t *buf = NULL;
    size_t len = 0;
    int rc = read_whole_file(path, &buf, &len);
    if (rc == -5)
        return KX_ERR(ZIP_ERR_MEMORY);
    if (rc)
        return KX_ERR(ZIP_ERR_FILE);
    /* Lengths and offsets of the image are kept in 32 bits. */
    if (len > UINT32_MAX) {
        free(buf);
        return KX_ERR(ZIP_ERR_FILE);
    }
    a->image = buf;
    a->image_capacity = (uint32_t)len;
    a->image_length = (uint32_t)len;
    a->flags |= ZIP_FLAG_OWN_IMAGE;
    return 0;
}

/* Where a member's records lie in a payload: its local header up to the end of its data. */
typedef struct zip_span
{
    uint32_t start;
    uint32_t end;
} zip_span;

static int compare_spans(const void *x, const void *y)
{
    const zip_span *a = x, *b = y;
    /* Compares instead of subtracting: the difference of two 32-bit unsigned offsets need not fit
       the int that qsort expects. */
    return a->start < b->start ? -1 : a->start > b->start;
}

/* In a payload the members, the directory and the end record fill [start, end of image) exactly: the
 * members' spans, in the order of their offsets, follow one another from start to the directory. */
static int check_tiling(zip_span *spans, uint32_t n, uint32_t start, uint32_t dir_offset)
{
    /* With fewer than two spans there is nothing to sort, and spans may be null when n is 0. */
    if (n > 1)
        qsort(spans, n, sizeof *spans, compare_spans);
    uint32_t at = start;
    for (uint32_t i = 0; i < n; ++i) {
        /* A gap and an overlap both fail. From start 100, spans 100-140 and 140-200 with the
           directory at 200 pass; a second span starting at 139 or 141 does not. */
        if (spans[i].start != at)
            return KX_ERR(ZIP_ERR_LAYOUT);
        at = spans[i].end;
    }
    /* Without members this requires the directory to begin right at start. */
    return at == dir_offset ? 0 : KX_ERR(ZIP_ERR_LAYOUT);
}

static int compare_names(const void *x, const void *y)
{
    return strcmp(*(const char *const *)x, *(const char *const *)y);
}

/* In a payload no two members share a name: a reader looking one up would get the first, another
 * program perhaps the last. */
static int check_unique_names(const zip_archive *a, uint32_t n)
{
    if (n < 2)
        return 0;
    /* The array borrows the entries' names, so only the array itself is freed. Sorting puts equal
       names side by side, and one pass over neighbours finds them. */
    const char **names = malloc((size_t)n * sizeof *names);
    if (!names)
        return KX_ERR(ZIP_ERR_MEMORY);
    uint32_t count = 0;
    for (const zip_entry *e = a->first; e && count < n; e = e->next)
        names[count++] = e->name;
    qsort(names, count, sizeof *names, compare_names);
    int rc = 0;
    for (uint32_t i = 1; i < count && rc == 0; ++i) {
        if (strcmp(names[i - 1], names[i]) == 0)
            rc = KX_ERR(ZIP_ERR_DUPLICATE);
    }
    free(names);
    return rc;
}

/* Reads the central directory of the image. A payload (start > 0 or not) is held to the box writer's
 * layout: the end record is the image's last 22 bytes, the directory ends where it begins, and every
 * offset the records hold lies at or after start, so that no byte before the payload is ever read. */
static int read_directory(zip_archive *a, uint32_t start, int payload)
{
    const uint8_t *img = a->image;
    const uint32_t cap = a->image_capacity;

    /* The end record: searched backwards over the room a trailing comment may take, never at 0 and,
     * in a payload, never before its start. */
    uint32_t end = 0;
    const uint32_t lowest = payload && start > 0 ? start : 1;
    if (cap >= END_LEN && cap - END_LEN >= lowest) {
        uint32_t pos = cap - END_LEN;
        /* Starts where the record lies when there is no comment, and takes the match nearest the
           end of the image. */
        for (uint32_t tries = 0; tries < END_SEARCH_SPAN; ++tries, --pos) {
            if (kx_get_le32(img + pos) == SIG_END) {
                end = pos;
                break;
            }
            if (pos == lowest)
                break;
        }
    }
    if (!end)
        return KX_ERR(ZIP_ERR_SIGNATURE);
    uint32_t total = kx_get_le16(img + end + 10);
    uint32_t dsize = kx_get_le32(img + end + 12);
    uint32_t doff = kx_get_le32(img + end + 16);
    if (payload) {
        /* A match further forward means that bytes follow the end record, which a payload may not
           have. */
        if (end != cap - END_LEN)
            return KX_ERR(ZIP_ERR_LAYOUT);
        if (kx_get_le16(img + end + 20) != 0 || kx_get_le16(img + end + 4) != 0 || kx_get_le16(img + end + 6) != 0
            || kx_get_le16(img + end + 8) != total)
            return KX_ERR(ZIP_ERR_FEATURE);
        if (doff < start || (uint64_t)doff + dsize != end)
            return KX_ERR(ZIP_ERR_LAYOUT);
    } else if (doff > cap) {
        return KX_ERR(ZIP_ERR_ROOM);
    }
    /* A payload's members must end before the directory; a plain archive's may lie anywhere in the
       image. */
    const zip_bounds bounds = {payload ? start : 0, payload ? doff : cap, payload};

    /* Every central record takes at least CENTRAL_LEN bytes: no more spans than that can be named. */
    zip_span *spans = NULL;
    /* The loop cannot store more spans than this, because each record moves pos on by at least 46
       bytes: a directory of 100 bytes has room for two. */
    if (payload && dsize >= CENTRAL_LEN) {
        spans = malloc((size_t)(dsize / CENTRAL_LEN) * sizeof *spans);
        if (!spans)
            return KX_ERR(ZIP_ERR_MEMORY);
    }
    uint64_t pos = doff, dir_end = (uint64_t)doff + dsize;
    uint32_t read = 0;
    int rc = 0;
    while (pos < dir_end) {
        /* When a record is refused, image_length is left at its position; after a full pass it is
           set to the whole image. */
        a->image_length = (uint32_t)pos;
        /* In a payload a record never runs on into the end record. */
        const uint64_t room = payload ? dir_end - pos : cap - pos;
        if (room <= CENTRAL_LEN - 1) {
            rc = payload ? KX_ERR(ZIP_ERR_LAYOUT) : KX_ERR(ZIP_ERR_ROOM);
            break;
        }
        const uint8_t *p = img + pos;
        if (kx_get_le32(p) != SIG_CENTRAL) {
            rc = KX_ERR(ZIP_ERR_SIGNATURE);
            break;
        }
        uint32_t nlen = kx_get_le16(p + 28), xlen = kx_get_le16(p + 30), clen = kx_get_le16(p + 32);
        uint64_t rec = (uint64_t)CENTRAL_LEN + nlen + xlen + clen;
        /* The fixed part was checked before the three lengths were read; this covers the variable
           parts they announce. */
        if (rec > room) {
            rc = payload ? KX_ERR(ZIP_ERR_LAYOUT) : KX_ERR(ZIP_ERR_ROOM);
            break;
        }
        const uint16_t gp_flags = kx_get_le16(p + 8);
        if (payload && (xlen != 0 || clen != 0 || kx_get_le16(p + 34) != 0 || (gp_flags & PAYLOAD_REFUSED_GP_FLAGS))) {
            rc = KX_ERR(ZIP_ERR_FEATURE);
            break;
        }
        const uint8_t *name = p + CENTRAL_LEN;
        /* Checks the raw bytes over their recorded length, before a copy is made, so that a zero
           byte cannot hide the rest of a name. */
        if (!(a->flags & ZIP_FLAG_NO_NAME_CHECK) && !name_bytes_safe(name, nlen)) {
            rc = KX_ERR(ZIP_ERR_UNSAFE_NAME);
            break;
        }
        zip_entry *e = calloc(1, sizeof *e);
        char *copy = malloc((size_t)nlen + 1);
        if (!e || !copy) {
            free(e);
            free(copy);
            rc = KX_ERR(ZIP_ERR_MEMORY);
            break;
        }
        memcpy(copy, name, nlen);
        copy[nlen] = 0;
        e->archive = a;
        e->name = copy;
        e->gp_flags = gp_flags;
        e->method = kx_get_le16(p + 10);
        e->crc = kx_get_le32(p + 16);
        e->compressed_size = kx_get_le32(p + 20);
        e->size = kx_get_le32(p + 24);
        e->local_offset = kx_get_le32(p + 42);
        rc = check_local(a, e, name, nlen, &bounds);
        if (rc) {
            /* The entry is not in the list yet, so zip_free would not reach it. Entries appended
               earlier stay in the list and are released there. */
            free_entry(e);
            break;
        }
        if (spans) {
            spans[read].start = e->local_offset;
            /* check_local kept the data within the bounds, so the end fits 32 bits. */
            spans[read].end = (uint32_t)(e->compressed - img) + e->compressed_size;
        }
        append_entry(a, e);
        ++read;
        pos += rec;
    }
    if (rc == 0) {
        a->image_length = cap;
        /* The count in the end record must match the records actually found, which also catches a
           directory size that is too short or too long. */
        if (total != read)
            rc = KX_ERR(ZIP_ERR_INCONSISTENT);
        else if (payload)
            rc = check_tiling(spans, read, start, doff);
        if (rc == 0 && payload)
            rc = check_unique_names(a, read);
    }
    free(spans);
    if (rc)
        return rc;
    a->dir_offset = doff;
    a->dir_size = dsize;
    return 0;
}

/* Reads a plain archive, either from path or, with a null path, from an image already attached.
   Giving both is refused, because loading would overwrite the attached image pointer. */
int zip_read(zip_archive *a, const char *path)
{
    if (!a)
        return KX_ERR(ZIP_ERR_ARG);
    if (path) {
        if (a->image)
            return KX_ERR(ZIP_ERR_ARG);
        int rc = load_image(a, path);
        if (rc)
            return rc;
    } else if (!a->image) {
        return KX_ERR(ZIP_ERR_ARG);
    }
    return read_directory(a, 0, 0);
}

int zip_read_payload(zip_archive *a, uint32_t start)
{
    /* start may equal the capacity here; the search for the end record then fails. */
    if (!a || !a->image || start > a->image_capacity)
        return KX_ERR(ZIP_ERR_ARG);
    return read_directory(a, start, 1);
}

int zip_find_file(zip_archive *a, const char *name, zip_entry **entry)
{
    if (!a || !name)
        return KX_ERR(ZIP_ERR_ARG);
    for (zip_entry *e = a->first; e; e = e->next) {
        /* Mirrors the renaming in zip_add_file: looking up "/tmp/a" also finds the member stored
           as "_tmp/a". The first match in list order wins, and entry may be null to test for
           presence alone. */
        if (strcmp(e->name, name) == 0 || (name[0] == '/' && e->name[0] == '_' && strcmp(e->name + 1, name + 1) == 0)) {
            if (entry)
                *entry = e;
            return 0;
        }
    }
    return ZIP_NO_FILE;
}

int zip_get_file(zip_archive *a, int index, zip_entry **entry)
{
    if (!a)
        return KX_ERR(ZIP_ERR_ARG);
    if (index < 0)
        return ZIP_NO_FILE;
    zip_entry *e = a->first;
    /* Indexes count from 0 in list order. Each call walks from the start, so following next is
       cheaper for visiting every member. */
    for (int i = 0; e && i < index; ++i)
        e = e->next;
    if (!e)
        return ZIP_NO_FILE;
    if (entry)
        *entry = e;
    return 0;
}

/* ---- contents ------------------------------------------------------------------------- */

int zip_decompress_entry(zip_entry *e)
{
    if (!e)
        return KX_ERR(ZIP_ERR_ARG);
    /* An empty member succeeds with data still null, so callers must go by the size and not by the
       pointer. */
    if (e->data || e->size == 0)
        return 0;
    /* Tested before any buffer is allocated; a limit of 0 means no limit. */
    if (e->archive && e->archive->member_limit && e->size > e->archive->member_limit)
        return KX_ERR(ZIP_ERR_TOO_LARGE);
    if (e->method == ZIP_METHOD_STORE) {
        if (e->compressed_size != e->size)
            return KX_ERR(ZIP_ERR_INCONSISTENT);
        /* Stored bytes are lent straight from the compressed side, without a copy or an ownership
           flag. */
        e->data = e->compressed;
    } else if (e->method == ZIP_METHOD_DEFLATE) {
        if (!e->compressed)
            return KX_ERR(ZIP_ERR_NO_DATA);
        /* Ten compressed bytes may claim at most 10 * 1032 + 1024 = 11344. The product is taken in
           64 bits so that large members do not wrap. */
        if (e->size > (uint64_t)e->compressed_size * DEFLATE_MAX_RATIO + DEFLATE_SLACK)
            return KX_ERR(ZIP_ERR_INCONSISTENT);
        /* One byte more than recorded: it stays zero, and a stream that runs longer than the
         * recorded size shows up as a size mismatch. */
        uint8_t *buf = calloc((size_t)e->size + 1, 1);
        if (!buf)
            return KX_ERR(ZIP_ERR_MEMORY);
        uint32_t room = e->size + 1u;
        /* Adding one to UINT32_MAX would wrap the room to 0. */
        if (e->size == UINT32_MAX)
            room = e->size;
        int ended = 1;
        int rc = kxzip_inflate(ZIP_FRAMING_RAW, e->compressed, e->compressed_size, buf, &room, &ended);
        if (rc) {
            free(buf);
            return rc;
        }
        /* With 100 bytes recorded the room is 101, so a stream that gives more leaves room at 101
           and fails, as does one that stops short. */
        if (!ended || room != e->size) {
            free(buf);
            return KX_ERR(ZIP_ERR_INCONSISTENT);
        }
        buf[e->size] = 0;
        e->data = buf;
        e->flags |= ZIP_ENTRY_OWN_DATA;
    } else if (e->method == ZIP_METHOD_BZIP2) {
        if (!e->compressed)
            return KX_ERR(ZIP_ERR_NO_DATA);
        /* bzip2 packs runs of one byte a million to one, so no ratio bounds the stated size: the
         * buffer grows with what the stream gives, up to one byte past the stated size, and a
         * stream that ends short of it or runs past it is refused. */
        uint32_t room = e->size == UINT32_MAX ? e->size : e->size + 1u;
        uint8_t *buf = NULL;
        uint32_t produced = 0;
        int rc = kxzip_bunzip2(e->compressed, e->compressed_size, room, &buf, &produced);
        if (rc)
            return rc;
        if (produced != e->size) {
            free(buf);
            return KX_ERR(ZIP_ERR_INCONSISTENT);
        }
        buf[e->size] = 0;
        e->data = buf;
        e->flags |= ZIP_ENTRY_OWN_DATA;
    } else {
        return KX_ERR(ZIP_ERR_METHOD);
    }
    if (!e->data)
        return KX_ERR(ZIP_ERR_NO_DATA);
    if (member_crc(e->data, e->size) != e->crc) {
        /* Damaged data is not kept, or a second request would hand it out as good. */
        if (e->flags & ZIP_ENTRY_OWN_DATA)
            free(e->data);
        e->flags &= ~ZIP_ENTRY_OWN_DATA;
        e->data = NULL;
        return KX_ERR(ZIP_ERR_CRC);
    }
    return 0;
}

/* Unpacks the member if needed and hands out its bytes. Without ZIP_GET_TAKE the pointer is lent
   and lasts until the member is unloaded or the archive freed; with it the caller owns the buffer
   and frees it. */
int zip_get_contents(zip_archive *a, zip_entry *e, uint32_t flags, uint8_t **data, uint32_t *size)
{
    if (!a || !e)
        return KX_ERR(ZIP_ERR_ARG);
    if ((flags & ZIP_GET_TAKE) && (!data || !size))
        return KX_ERR(ZIP_ERR_ARG);
    int rc = zip_decompress_entry(e);
    if (rc)
        return rc;
    e->read_pos = 0;
    if (flags & ZIP_GET_TAKE) {
        uint8_t *out = NULL;
        /* A buffer the entry owns changes hands without copying; lent bytes are copied, with a
           zero after them, since the caller could not free them. */
        if (e->data && (e->flags & ZIP_ENTRY_OWN_DATA)) {
            out = e->data;
        } else if (e->data) {
            out = calloc((size_t)e->size + 1, 1);
            /* Nothing in the entry but read_pos has changed yet, so a failed allocation leaves its
               contents available. */
            if (!out)
                return KX_ERR(ZIP_ERR_MEMORY);
            memcpy(out, e->data, e->size);
        }
        *data = out;
        *size = e->size;
        /* A stored member may use one buffer for both pointers; the compressed one must not
           survive once the caller can free it. */
        if (e->compressed == e->data && (e->flags & ZIP_ENTRY_OWN_DATA))
            e->compressed = NULL;
        e->data = NULL;
        /* With size 0, a second request succeeds with a null pointer and no bytes instead of
           unpacking again. */
        e->size = 0;
        e->flags &= ~ZIP_ENTRY_OWN_DATA;
        return 0;
    }
    if (data)
        *data = e->data;
    if (size)
        *size = e->size;
    return 0;
}

int zip_set_member_limit(zip_archive *a, uint32_t limit)
{
    if (!a)
        return KX_ERR(ZIP_ERR_ARG);
    /* Applies to members unpacked from now on; data already unpacked is still handed out. */
    a->member_limit = limit;
    return 0;
}

/* Frees the buffers the entry owns and leaves lent pointers alone. A member read from an image
   therefore keeps its compressed bytes there and can be unpacked again. */
int zip_unload_file(zip_archive *a, zip_entry *e)
{
    if (!a || !e)
        return KX_ERR(ZIP_ERR_ARG);
    if (e->flags & ZIP_ENTRY_OWN_COMPRESSED) {
        /* When both pointers name one buffer, it is left for the data branch, so that it is freed
           once. */
        if (e->compressed != e->data)
            free(e->compressed);
        e->compressed = NULL;
    }
    if (e->flags & ZIP_ENTRY_OWN_DATA) {
        /* Without this, compressed would be left pointing into the freed buffer. */
        if (e->compressed == e->data)
            e->compressed = NULL;
        free(e->data);
        e->data = NULL;
    }
    if (e->flags & ZIP_ENTRY_OWN_DECODED) {
        free(e->decoded);
        e->decoded = NULL;
    }
    /* Clearing the flags together with the pointers lets the function run twice on one entry, as
       happens when zip_free follows zip_write. */
    e->flags &= ~(ZIP_ENTRY_OWN_DATA | ZIP_ENTRY_OWN_COMPRESSED | ZIP_ENTRY_OWN_DECODED);
    return 0;
}

/* Frees the entries and an owned image, but not the structure itself, which may be embedded in
   another object. A lent image stays attached. */
int zip_free(zip_archive *a)
{
    if (!a)
        return 0;
    zip_entry *e = a->first;
    while (e) {
        /* Taken before free_entry releases the memory that holds it. */
        zip_entry *next = e->next;
        free_entry(e);
        e = next;
    }
    a->first = NULL;
    if (a->flags & ZIP_FLAG_OWN_IMAGE) {
        free(a->image);
        a->image = NULL;
        a->flags &= ~ZIP_FLAG_OWN_IMAGE;
    }
    return 0;
}

int zip_add_ref(zip_archive **pa)
{
    if (!pa || !*pa)
        return KX_ERR(ZIP_ERR_ARG);
    kx_ref_inc(&(*pa)->refs);
    return 0;
}

/* Gives up one reference and clears the caller's pointer, even while others still hold the
   archive. The last one also frees the structure, so a counted archive must come from malloc or
   calloc. */
int zip_del_ref(zip_archive **pa)
{
    if (!pa || !*pa || (*pa)->refs == KX_REF_UNCOUNTED)
        return KX_ERR(ZIP_ERR_ARG);
    zip_archive *a = *pa;
    if (--a->refs <= 0) {
        zip_free(a);
        free(a);
    }
    *pa = NULL;
    return 0;
}
