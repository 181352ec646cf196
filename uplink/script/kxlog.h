/* In-memory log: text collected in 4 KiB chunks, entries optionally headed by a UTC time stamp
 * with the local zone's offset, written to a file on request.
 *
 * Codes (plain): -1 inconsistent chunk, -2 null argument, -3 out of memory, -4 file cannot be
 * opened or written, -5 no path, -6 log not initialised. */
#ifndef UPLINK_KXLOG_H
#define UPLINK_KXLOG_H

#include <stddef.h>
#include <stdint.h>
#include <time.h>

#include "uplink_global.h"

UPLINK_BEGIN_DECLS

#define KXLOG_CHUNK_SIZE 4096u

#define KXLOG_ERR_CHUNK (-1)
#define KXLOG_ERR_NULL (-2)
#define KXLOG_ERR_MEMORY (-3)
#define KXLOG_ERR_FILE (-4)
#define KXLOG_ERR_NO_PATH (-5)
#define KXLOG_ERR_NOT_INIT (-6)

typedef struct kxlog_chunk {
    struct kxlog_chunk *next;
    char *data;
    uint32_t capacity;
    uint32_t used; /* never more than capacity - 1 */
} kxlog_chunk;

typedef struct kxlog {
    char *path;           /* owned, or null */
    uint32_t append;      /* bit 0: saving appends; clear: saving replaces the file */
    time_t next_refresh;  /* zone information is worked out again from here on; 0 = never */
    char dst;             /* 'N' standard time, 'D' daylight-saving time, '?' not known */
    char sign;            /* '+' or '-' */
    int off_hours;
    int off_minutes;
    kxlog_chunk first;
    kxlog_chunk *tail;    /* null until initialised */
} kxlog;

int log_init(kxlog *log, uint32_t append);
/* Appends len bytes; what was copied before a failure stays. */
int log_append(kxlog *log, const char *text, size_t len);
/* Appends "\nYYYY-MM-DD hh:mm:ss +hh:mm M> " (UTC time, local offset and marker). */
int log_stamp(kxlog *log);
/* Writes every chunk to path (null: the log's own path), then resets; a failure keeps the text. */
int log_save(kxlog *log, const char *path);
/* Drops the text; the first chunk stays, empty. */
int log_reset(kxlog *log);
/* Releases the path and every chunk; the record is then uninitialised. */
int log_free(kxlog *log);
/* 1 when the log holds no text, 0 otherwise; -2 or -6 on a bad record. */
int log_is_empty(const kxlog *log);

/* The default log of the open host state, or null. */
kxlog *log_default(void);

UPLINK_END_DECLS

#endif
