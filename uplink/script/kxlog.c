/* The log module: in-memory text with time-stamped entries, saved to a file on request or
 * when the log object is collected. One default log lives in each host state. */
#include "kxlog.h"

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "kxlua.h"
#include "kxscript.h"

/* Text is kept in a chain of zero-filled chunks whose first one belongs to the record itself and
   survives a reset. log_stamp and log_append add at the tail, log_save writes the chain out and
   resets it, and log_free leaves the record uninitialised, with a null tail. The script methods
   wrap these for the log object in argument 1, while the module's own write, add and save work on
   g_default_log, which exists from opening the module until its finalizer runs. */
#define LOG_TYPE "log"

/* The default log of the open host state; its finalizer clears this again. */
static kxlog *g_default_log;

kxlog *log_default(void)
{
    return g_default_log;
}

/* A failed allocation leaves a zeroed record with a null tail, which log_append and log_save
   refuse with KXLOG_ERR_NOT_INIT. An earlier buffer is overwritten, not freed, so the record must
   be fresh or already freed. */
int log_init(kxlog *log, uint32_t append)
{
    if (!log)
        return KXLOG_ERR_NULL;
    memset(log, 0, sizeof *log);
    log->first.data = calloc(1, KXLOG_CHUNK_SIZE);
    if (!log->first.data)
        return KXLOG_ERR_MEMORY;
    log->first.capacity = KXLOG_CHUNK_SIZE;
    log->append = append;
    log->dst = '?';
    log->sign = '+';
    log->tail = &log->first;
    return 0;
}

int log_append(kxlog *log, const char *text, size_t len)
{
    if (!log || !text)
        return KXLOG_ERR_NULL;
    if (!log->tail)
        return KXLOG_ERR_NOT_INIT;
    kxlog_chunk *tail = log->tail;
    if (tail->used > tail->capacity)
        return KXLOG_ERR_CHUNK;
    /* One byte of each chunk stays unused. With 4000 of 4096 bytes used, a 200-byte text gives
       part = 95, which fills the chunk to 4095, and the other 105 bytes go to a new chunk; a text
       of exactly 96 bytes also spills one. */
    while (len >= (size_t)(tail->capacity - tail->used)) {
        size_t part = tail->capacity - tail->used - 1;
        memcpy(tail->data + tail->used, text, part);
        tail->used += (uint32_t)part;
        text += part;
        len -= part;
        kxlog_chunk *chunk = calloc(1, sizeof *chunk);
        char *data = chunk ? calloc(1, KXLOG_CHUNK_SIZE) : NULL;
        if (!data) {
            free(chunk);
            return KXLOG_ERR_MEMORY;
        }
        chunk->data = data;
        chunk->capacity = KXLOG_CHUNK_SIZE;
        tail->next = chunk;
        log->tail = tail = chunk;
    }
    memcpy(tail->data + tail->used, text, len);
    tail->used += (uint32_t)len;
    return 0;
}

/* Works out the zone's offset and daylight-saving marker as of 11:00 local time today. */
static void refresh_zone(kxlog *log, time_t now)
{
    struct tm local;
    if (!localtime_r(&now, &local))
        return;
    log->dst = local.tm_isdst > 0 ? 'D' : (local.tm_isdst < 0 ? '?' : 'N');

    struct tm noon = local;
    noon.tm_hour = 11;
    noon.tm_min = 0;
    noon.tm_sec = 0;
    time_t t = mktime(&noon);
    struct tm utc;
    long diff = 0;
    /* timegm reads both broken-down times as UTC, so their difference is the zone's offset in
       minutes: 11:00 local against 09:00 UTC gives 120, stored as '+', 2 and 0, while -210 becomes
       '-', 3 and 30. */
    if (t != (time_t)-1 && gmtime_r(&t, &utc))
        diff = (long)(timegm(&noon) - timegm(&utc)) / 60;
    log->sign = diff < 0 ? '-' : '+';
    if (diff < 0)
        diff = -diff;
    log->off_hours = (int)(diff / 60);
    log->off_minutes = (int)(diff % 60);

    struct tm midnight = local;
    midnight.tm_hour = 0;
    midnight.tm_min = 0;
    midnight.tm_sec = 0;
    /* -1 lets mktime decide whether daylight saving holds at midnight, which can differ from now. */
    midnight.tm_isdst = -1;
    time_t start = mktime(&midnight);
    log->next_refresh = (start == (time_t)-1 ? now : start) + 86400;
}

int log_stamp(kxlog *log)
{
    if (!log)
        return KXLOG_ERR_NULL;
    if (!log->tail)
        return KXLOG_ERR_NOT_INIT;
    time_t now = time(NULL);
    /* log_init leaves next_refresh at zero, so the first stamp works out the zone; later ones
       reuse it until the deadline. */
    if (log->next_refresh == 0 || now >= log->next_refresh)
        refresh_zone(log, now);
    struct tm utc;
    memset(&utc, 0, sizeof utc);
    gmtime_r(&now, &utc);
    char head[128];
    int n = snprintf(head, sizeof head, "\n%04d-%02d-%02d %02d:%02d:%02d %c%02d:%02d %c> ", utc.tm_year + 1900,
                     utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, log->sign, log->off_hours,
                     log->off_minutes, log->dst);
    if (n < 0 || n >= (int)sizeof head)
        return KXLOG_ERR_CHUNK;
    return log_append(log, head, (size_t)n);
}

int log_reset(kxlog *log)
{
    if (!log)
        return KXLOG_ERR_NULL;
    if (!log->tail)
        return KXLOG_ERR_NOT_INIT;
    kxlog_chunk *c = log->first.next;
    while (c) {
        kxlog_chunk *next = c->next;
        free(c->data);
        free(c);
        c = next;
    }
    log->first.next = NULL;
    memset(log->first.data, 0, log->first.capacity);
    log->first.used = 0;
    log->tail = &log->first;
    return 0;
}

int log_save(kxlog *log, const char *path)
{
    if (!log)
        return KXLOG_ERR_NULL;
    if (!log->tail)
        return KXLOG_ERR_NOT_INIT;
    if (!path)
        path = log->path;
    if (!path)
        return KXLOG_ERR_NO_PATH;
    FILE *f = fopen(path, (log->append & 1u) ? "ab" : "wb");
    if (!f)
        return KXLOG_ERR_FILE;
    for (const kxlog_chunk *c = &log->first; c; c = c->next) {
        if (c->used && fwrite(c->data, 1, c->used, f) != c->used) {
            fclose(f);
            return KXLOG_ERR_FILE;
        }
    }
    /* Buffered bytes may reach the file only at fclose, so its result counts too, and the text is
       dropped only after it succeeds. */
    if (fclose(f) != 0)
        return KXLOG_ERR_FILE;
    return log_reset(log);
}

/* Also works on a zeroed or already freed record, since free accepts null and first.next is then
   null; new_log and m_gc rely on that. */
int log_free(kxlog *log)
{
    if (!log)
        return KXLOG_ERR_NULL;
    free(log->path);
    log->path = NULL;
    kxlog_chunk *c = log->first.next;
    while (c) {
        kxlog_chunk *next = c->next;
        free(c->data);
        free(c);
        c = next;
    }
    free(log->first.data);
    memset(&log->first, 0, sizeof log->first);
    log->tail = NULL;
    return 0;
}

int log_is_empty(const kxlog *log)
{
    if (!log)
        return KXLOG_ERR_NULL;
    if (!log->tail)
        return KXLOG_ERR_NOT_INIT;
    for (const kxlog_chunk *c = &log->first; c; c = c->next)
        if (c->used)
            return 0;
    return 1;
}

int log_write_default(const char *text, size_t len)
{
    if (!g_default_log)
        return KXLOG_ERR_NOT_INIT;
    int r = log_stamp(g_default_log);
    return r ? r : log_append(g_default_log, text, len);
}

/* ---- script side ---- */

static kxlog *check_log(lua_State *L)
{
    return kx_lua_check_udata(L, 1, LOG_TYPE);
}

static int result(lua_State *L, int r)
{
    return r ? kx_lua_fail(L, r) : 0;
}

/* The length comes from Lua, so embedded zero bytes are kept, and numbers are accepted as text.
   With a stamp, a missing text is rejected first so that no bare heading is left behind; without
   one, log_append rejects it. */
static int do_write(lua_State *L, kxlog *log, int arg, int stamp)
{
    size_t len = 0;
    const char *text = lua_tolstring(L, arg, &len);
    if (stamp) {
        if (!text)
            return kx_lua_fail(L, KXLOG_ERR_NULL);
        int r = log_stamp(log);
        if (r)
            return kx_lua_fail(L, r);
    }
    return result(L, log_append(log, text, len));
}

static int do_save(lua_State *L, kxlog *log, int arg)
{
    const char *path = lua_type(L, arg) == LUA_TSTRING ? lua_tostring(L, arg) : NULL;
    return result(L, log_save(log, path));
}

static int m_write(lua_State *L) { return do_write(L, check_log(L), 2, 1); }
static int m_add(lua_State *L) { return do_write(L, check_log(L), 2, 0); }
static int m_save(lua_State *L) { return do_save(L, check_log(L), 2); }

/* Gives 1 or 0 as an integer, and Lua treats 0 as true, so a script must compare the result with
   1. */
static int m_empty(lua_State *L)
{
    int r = log_is_empty(check_log(L));
    lua_pushinteger(L, r < 0 ? r : (r ? 1 : 0));
    return 1;
}

static int m_reset(lua_State *L) { return result(L, log_reset(check_log(L))); }

static int m_file_size(lua_State *L)
{
    kxlog *log = check_log(L);
    if (!log->path)
        return kx_lua_fail(L, KXLOG_ERR_NO_PATH);
    errno = 0;
    FILE *f = fopen(log->path, "rb");
    if (!f)
        return kx_lua_fail_errno(L, KXLOG_ERR_FILE, errno);
    long size = -1;
    if (fseek(f, 0, SEEK_END) == 0)
        size = ftell(f);
    /* fclose may change errno, so the value left by fseek or ftell is kept first. */
    int err = errno;
    fclose(f);
    if (size < 0)
        return kx_lua_fail_errno(L, KXLOG_ERR_FILE, err);
    lua_pushinteger(L, (lua_Integer)size);
    return 1;
}

/* Empties the file at the log's path by opening it for writing; text still in memory stays. */
static int m_clear(lua_State *L)
{
    kxlog *log = check_log(L);
    if (!log->path)
        return kx_lua_fail(L, KXLOG_ERR_NO_PATH);
    errno = 0;
    FILE *f = fopen(log->path, "wb");
    if (!f || fclose(f) != 0)
        return kx_lua_fail_errno(L, KXLOG_ERR_FILE, errno);
    return 0;
}

static int m_gc(lua_State *L)
{
    kxlog *log = check_log(L);
    /* Only a log with a path and unsaved text is written; the result is not looked at, as the
       record is freed either way. */
    if (log->tail && log->path && log_is_empty(log) == 0)
        log_save(log, NULL);
    /* The pointer must be cleared before the userdata's memory goes, so that log_default and
       log_write_default find null. */
    if (log == g_default_log)
        g_default_log = NULL;
    log_free(log);
    return 0;
}

/* A new log object on the stack; raises the given message when memory runs out. */
static kxlog *new_log(lua_State *L, const char *path, uint32_t append, const char *nomem)
{
    kxlog *log = kx_lua_new_udata(L, sizeof(kxlog), LOG_TYPE);
    /* The userdata already has its finalizer here, so after a failure log_free must leave path and
       tail null for m_gc to find later. The path is duplicated because Lua may collect the string. */
    if (log_init(log, append) != 0 || (path && !(log->path = strdup(path)))) {
        log_free(log);
        luaL_error(L, "%s", nomem);
    }
    return log;
}

/* Only the mode "clear" makes saves replace the file; another mode, or none, appends. */
static int f_new(lua_State *L)
{
    const char *path = lua_type(L, 1) == LUA_TSTRING ? lua_tostring(L, 1) : NULL;
    const char *mode = lua_type(L, 2) == LUA_TSTRING ? lua_tostring(L, 2) : NULL;
    new_log(L, path, (mode && strcmp(mode, "clear") == 0) ? 0u : 1u, "log.new: no mem");
    return 1;
}

static int no_default(lua_State *L)
{
    return kx_lua_fail(L, KXLOG_ERR_NOT_INIT);
}

static int f_write(lua_State *L) { return g_default_log ? do_write(L, g_default_log, 1, 1) : no_default(L); }
static int f_add(lua_State *L) { return g_default_log ? do_write(L, g_default_log, 1, 0) : no_default(L); }
static int f_save(lua_State *L) { return g_default_log ? do_save(L, g_default_log, 1) : no_default(L); }

static int f_default(lua_State *L)
{
    lua_getfield(L, LUA_REGISTRYINDEX, "default_log");
    return 1;
}

KX_LUA_OPEN(log)
{
    static const luaL_Reg methods[] = {
        {"write", m_write}, {"add", m_add}, {"save", m_save}, {"empty", m_empty}, {"reset", m_reset},
        {"file_size", m_file_size}, {"clear", m_clear}, {NULL, NULL}};
    static const luaL_Reg funcs[] = {{"new", f_new}, {"write", f_write}, {"add", f_add},
                                     {"save", f_save}, {"default", f_default}, {NULL, NULL}};
    kx_lua_new_type(L, LOG_TYPE, methods, m_gc);
    kx_lua_check_version(L);
    kx_lua_set_global_table(L, "log", funcs);

    kxlog *log = new_log(L, NULL, 1u, "log.open: no mem");
    /* The registry reference keeps the object from being collected, so it is set before the C
       pointer is published. */
    lua_setfield(L, LUA_REGISTRYINDEX, "default_log");
    g_default_log = log;
}
