/* Script module kx.net_buf: net buffers for scripts. */
#include <errno.h>
#include <fcntl.h>
#include <lauxlib.h>
#include <lua.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "kxerror.h"
#include "kxnet.h"
#include "kxutil.h"
#include "lnet_p.h"

/* Gives Lua scripts a net buffer object: a userdata holding one pointer to a heap net_buf, whose
   fields and methods are reached through nb_index and nb_newindex. The add methods append at
   write_idx and push data_size outward; tostring, tohex and tointeger take bytes at read_idx and
   advance it. Scripts may assign these positions freely, so the code compares them with buf_size
   before it touches storage. Methods that change the buffer return nothing on success and a result
   code on failure, while wrong argument types raise a Lua error. */
#define NETBUF_TYPE "kx.net_buf"

/* Null stands for two cases here: the value is no net buffer, or its record has already been
   released. Never raises. */
net_buf *kx_test_net_buf(lua_State *L, int idx)
{
    net_buf **pp = luaL_testudata(L, idx, NETBUF_TYPE);
    return pp ? *pp : NULL;
}

/* The record stays owned by the userdata, so the pointer holds only while the script object is
   alive. */
net_buf *kx_check_net_buf(lua_State *L, int idx)
{
    net_buf **pp = luaL_checkudata(L, idx, NETBUF_TYPE);
    if (!*pp)
        luaL_argerror(L, idx, "released net buffer");
    return *pp;
}

/* Leaves the new userdata on top of the stack; the returned record belongs to it and is freed by
   nb_gc. The record starts zeroed, thus without storage: appends are refused until alloc or
   read_file supplies some. */
net_buf *kx_new_net_buf(lua_State *L)
{
    net_buf **pp = lua_newuserdatauv(L, sizeof(net_buf *), 0);
    *pp = NULL;
    /* From here on the collector may call nb_gc, so the slot must already be null; if calloc
       fails, the error leaves an object that nb_gc skips. */
    luaL_setmetatable(L, NETBUF_TYPE);
    *pp = calloc(1, sizeof(net_buf));
    if (!*pp)
        luaL_error(L, "kxnetbuf.new: no mem");
    return *pp;
}

/* Fields assigned by scripts may disagree; no reader may go past the storage or the data. */
static void clamp_data(net_buf *b)
{
    if (b->data_size > b->buf_size)
        b->data_size = b->buf_size;
}

/* Counts unread bytes without changing the record, whatever the fields say. With buf_size 8,
   data_size 10 and read_idx 3 the end is 8 and the result 5; with read_idx 9 it is 0 instead of a
   wrapped difference. */
static uint32_t unread_of(const net_buf *b)
{
    if (!b->buffer)
        return 0;
    uint32_t end = b->data_size < b->buf_size ? b->data_size : b->buf_size;
    return end > b->read_idx ? end - b->read_idx : 0;
}

static int nb_new(lua_State *L)
{
    kx_new_net_buf(L);
    return 1;
}

static int nb_alloc(lua_State *L)
{
    net_buf *b = kx_check_net_buf(L, 1);
    lua_Integer size = kx_lua_opt_integer(L, 2, 4096);
    /* Tested before the cast to 32 bits, which would turn 4294967296 into 0. A size out of range
       also gives up the present storage, but the script object remains usable. */
    if (size < 0 || size > (lua_Integer)UINT32_MAX) {
        net_buf_free(b);
        lua_pushinteger(L, KX_ERR(NET_RESULT_ERROR));
        return 1;
    }
    int r = net_buf_alloc(b, (uint32_t)size);
    if (r != 0) {
        lua_pushinteger(L, r);
        return 1;
    }
    return 0;
}

static int nb_reset(lua_State *L)
{
    net_buf_reset(kx_check_net_buf(L, 1));
    return 0;
}

/* Appends exactly n bytes: data first, zero bytes after its end. */
static int append_padded(lua_State *L, net_buf *b, const uint8_t *data, size_t len, lua_Integer n)
{
    if (n < 0) {
        lua_pushinteger(L, NET_RESULT_PARAM);
        return 1;
    }
    /* write_idx is compared first because a script can set it past buf_size; the subtraction would
       then go below zero and let nearly any n through. Without storage even n = 0 is refused. */
    if (!b->buffer || b->write_idx > b->buf_size || (uint64_t)n > b->buf_size - b->write_idx) {
        lua_pushinteger(L, NET_RESULT_TOO_LARGE_MSG);
        return 1;
    }
    /* For "abc", n = 5 stores the three letters and two zero bytes, while n = 2 stores just "ab". */
    size_t copy = len < (size_t)n ? len : (size_t)n;
    if (copy)
        memcpy(b->buffer + b->write_idx, data, copy);
    memset(b->buffer + b->write_idx + copy, 0, (size_t)n - copy);
    b->write_idx += (uint32_t)n;
    /* data_size only grows: after a script moves write_idx back from 10 to 2, appending 4 bytes
       overwrites in place and leaves data_size at 10. */
    if (b->write_idx > b->data_size)
        b->data_size = b->write_idx;
    return 0;
}

/* The optional third argument is a field width: shorter text is padded with zero bytes, longer
   text is cut. The length comes from Lua, so zero bytes inside the string are kept. */
static int nb_add_string(lua_State *L)
{
    net_buf *b = kx_check_net_buf(L, 1);
    size_t len;
    const char *s = luaL_checklstring(L, 2, &len);
    return append_padded(L, b, (const uint8_t *)s, len, kx_lua_opt_integer(L, 3, (lua_Integer)len));
}

static int nb_add_hex(lua_State *L)
{
    net_buf *b = kx_check_net_buf(L, 1);
    size_t len;
    const char *s = luaL_checklstring(L, 2, &len);
    size_t cap = len / 2;
    /* At least one byte is requested, so that a null result means lack of memory even for an empty
       string. */
    uint8_t *tmp = malloc(cap ? cap : 1);
    if (!tmp) {
        lua_pushinteger(L, NET_RESULT_NO_MEMORY);
        return 1;
    }
    int got = cap ? hex_decode(s, len, tmp, cap) : 0;
    /* Anything that does not decode to exactly half the text length is refused before the buffer
       is touched. */
    if ((size_t)got != cap) {
        free(tmp);
        lua_pushinteger(L, NET_RESULT_PARAM);
        return 1;
    }
    /* The bytes are copied before anything can raise, so tmp never leaks. */
    lua_Integer n = kx_lua_opt_integer(L, 3, got);
    int r = 0;
    if (n < 0)
        r = NET_RESULT_PARAM;
    else if (!b->buffer || b->write_idx > b->buf_size || (uint64_t)n > b->buf_size - b->write_idx)
        r = NET_RESULT_TOO_LARGE_MSG;
    if (r) {
        free(tmp);
        lua_pushinteger(L, r);
        return 1;
    }
    /* The limits were checked just above, so this call pushes no code and its result can be
       ignored. */
    append_padded(L, b, tmp, (size_t)got, n);
    free(tmp);
    return 0;
}

static int is_le(const char *s)
{
    return s && (strcmp(s, "le") == 0 || strcmp(s, "LE") == 0);
}

/* Stores the low count bytes of the value, high byte first unless argument 4 says "le". 0x1234
   with count 2 gives 12 34, or 34 12 with "le"; higher bits are dropped, so 0x12345 gives 23 45. A
   negative value keeps its two's complement bytes. */
static int nb_add_integer(lua_State *L)
{
    net_buf *b = kx_check_net_buf(L, 1);
    uint64_t v = (uint64_t)luaL_checkinteger(L, 2);
    lua_Integer count = luaL_checkinteger(L, 3);
    int le = lua_type(L, 4) == LUA_TSTRING && is_le(lua_tostring(L, 4));
    uint8_t bytes[8];

    if (count < 0 || count > 8) {
        lua_pushinteger(L, NET_RESULT_PARAM);
        return 1;
    }
    for (int i = 0; i < count; ++i) {
        int shift = le ? 8 * i : 8 * ((int)count - 1 - i);
        bytes[i] = (uint8_t)(v >> shift);
    }
    return append_padded(L, b, bytes, (size_t)count, count);
}

/* nil and the parameter code: a reading method's answer to a negative count. */
static int push_bad_count(lua_State *L)
{
    lua_pushnil(L);
    lua_pushinteger(L, NET_RESULT_PARAM);
    return 2;
}

/* The optional count (argument 2) of a reading method: *take is how many of the unread bytes it
 * reads, all of them without a count. False for a negative count. */
static int read_extent(lua_State *L, net_buf *b, int *has_n, uint32_t *take)
{
    *has_n = lua_isinteger(L, 2);
    /* Only a true Lua integer is a count; 3.0 or "3" is treated as if no count were given. */
    lua_Integer n = *has_n ? lua_tointeger(L, 2) : 0;

    clamp_data(b);
    if (*has_n && n < 0)
        return 0;
    *take = unread_of(b);
    /* A count beyond the unread data is cut down, not refused, so callers may get fewer bytes than
       they asked for. */
    if (*has_n && (uint64_t)n < *take)
        *take = (uint32_t)n;
    return 1;
}

/* Returns text up to the first zero byte. With a count the whole field is consumed, without one
   only the text: for 41 42 00 43 both return "AB", but count 4 advances read_idx by 4 and no count
   by 2. It then rests on the zero byte, and further calls without a count return "" and do not
   move. */
static int nb_tostring(lua_State *L)
{
    net_buf *b = kx_check_net_buf(L, 1);
    int has_n;
    uint32_t take;

    if (!read_extent(L, b, &has_n, &take))
        return push_bad_count(L);
    if (take == 0) {
        lua_pushliteral(L, "");
        return 1;
    }
    const uint8_t *p = b->buffer + b->read_idx;
    const uint8_t *nul = memchr(p, 0, take);
    size_t text = nul ? (size_t)(nul - p) : take;
    lua_pushlstring(L, (const char *)p, text);
    b->read_idx += has_n ? take : (uint32_t)text;
    return 1;
}

/* Unlike nb_tostring, zero bytes do not end the result, so the bytes returned and the bytes
   consumed are the same. */
static int nb_tohex(lua_State *L)
{
    net_buf *b = kx_check_net_buf(L, 1);
    int has_n;
    uint32_t take;

    if (!read_extent(L, b, &has_n, &take))
        return push_bad_count(L);
    if (take == 0) {
        lua_pushliteral(L, "");
        return 1;
    }
    luaL_Buffer lb;
    char *out = luaL_buffinitsize(L, &lb, (size_t)take * 2);
    hex_encode(b->buffer + b->read_idx, take, out, (size_t)take * 2);
    luaL_pushresultsize(&lb, (size_t)take * 2);
    b->read_idx += take;
    return 1;
}

/* Without a count all unread bytes form the number. The strings after it may come in any order,
   the last byte order given wins, and unknown ones are ignored; the default is big-endian and
   unsigned. */
static int nb_tointeger(lua_State *L)
{
    net_buf *b = kx_check_net_buf(L, 1);
    int top = lua_gettop(L), le = 0, sign = 0;
    uint32_t unread = unread_of(b);
    lua_Integer count = unread;
    int first_opt = 2;

    if (lua_isinteger(L, 2)) {
        count = lua_tointeger(L, 2);
        first_opt = 3;
    }
    for (int i = first_opt; i <= top; ++i) {
        if (lua_type(L, i) != LUA_TSTRING)
            continue;
        const char *o = lua_tostring(L, i);
        if (strcmp(o, "le") == 0 || strcmp(o, "LE") == 0)
            le = 1;
        else if (strcmp(o, "be") == 0 || strcmp(o, "BE") == 0)
            le = 0;
        else if (strcmp(o, "sign") == 0 || strcmp(o, "signed") == 0)
            sign = 1;
    }
    if (count < 0)
        return push_bad_count(L);
    if ((uint64_t)count > unread)
        count = unread;
    uint64_t v = 0;
    /* Without storage unread is 0, which forces count to 0, so the null pointer is never read. */
    const uint8_t *p = b->buffer ? b->buffer + b->read_idx : NULL;
    /* Beyond 8 bytes only the low 64 bits survive: little-endian ignores the later bytes,
       big-endian shifts the earlier ones out. All count bytes are consumed either way. */
    for (lua_Integer i = 0; i < count; ++i) {
        if (le) {
            if (i < 8)
                v |= (uint64_t)p[i] << (8 * i);
        } else {
            v = (v << 8) | p[i];
        }
    }
    /* Copies the top bit upward: FF FE read as 2 signed bytes has bit 15 set and becomes -2.
       Counts 0 and 8 are left out because their shifts would be out of range, and 8 bytes fill the
       value anyway. */
    if (sign && count > 0 && count < 8) {
        unsigned bits = (unsigned)count * 8;
        if (v & ((uint64_t)1 << (bits - 1)))
            v |= ~(uint64_t)0 << bits;
    }
    b->read_idx += (uint32_t)count;
    lua_pushinteger(L, (lua_Integer)v);
    return 1;
}

static int nb_read(lua_State *L)
{
    net_buf *b = kx_check_net_buf(L, 1);
    lua_Integer n = luaL_checkinteger(L, 2);
    /* The rest of a message moves to the front of the storage: only what the storage holds. */
    clamp_data(b);
    /* The range test comes before the narrowing cast, which would turn 4294967296 into a
       harmless-looking 0. */
    int r = (n < 0 || n > (lua_Integer)UINT32_MAX) ? KX_ERR(NET_RESULT_PARAM) : net_buf_consume(b, (uint32_t)n);
    if (r != 0) {
        lua_pushinteger(L, r);
        return 1;
    }
    return 0;
}

static int nb_read_file(lua_State *L)
{
    net_buf *b = kx_check_net_buf(L, 1);
    const char *path = luaL_checkstring(L, 2);
    uint8_t *data = NULL;
    size_t size = 0;

    /* The file is loaded completely before the buffer is reset, so a failed read leaves the old
       contents in place. */
    if (read_whole_file(path, &data, &size) != 0 || size > UINT32_MAX) {
        int err = errno;
        free(data);
        errno = err;
        lua_pushinteger(L, KX_ERR(NET_RESULT_ERROR));
        return 1;
    }
    net_buf_reset(b);
    /* A file larger than the storage hands over its own block, leaving buf_size equal to the file
       size with no spare room; a smaller one is copied and the capacity stays. */
    if (size > b->buf_size) {
        free(b->buffer);
        b->buffer = data;
        b->buf_size = (uint32_t)size;
    } else {
        if (size)
            memcpy(b->buffer, data, size);
        free(data);
    }
    b->data_size = (uint32_t)size;
    return 0;
}

/* Written beside the target and renamed over it, so a failed write leaves the old file. */
static int write_whole_file(const char *path, const uint8_t *data, size_t len)
{
    size_t plen = strlen(path);
    char *tmp = malloc(plen + 16);
    int fd, err;
    mode_t mask;

    if (!tmp) {
        errno = ENOMEM;
        return -1;
    }
    memcpy(tmp, path, plen);
    /* The 12 bytes are the 11-character suffix and its terminating zero. Keeping the target's
       directory keeps the temporary on the same file system, which rename requires. */
    memcpy(tmp + plen, ".tmp.XXXXXX", 12);
    fd = mkstemp(tmp);
    if (fd < 0) {
        err = errno;
        free(tmp);
        errno = err;
        return -1;
    }
    /* mkstemp creates the file with mode 0600. The umask can only be read by setting it, hence the
       two calls; a mask of 022 then gives the usual 0644. */
    mask = umask(0);
    umask(mask);
    (void)fchmod(fd, 0666 & ~mask);
    size_t done = 0;
    while (done < len) {
        ssize_t w = write(fd, data + done, len - done);
        if (w < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        done += (size_t)w;
    }
    /* close can report a late write error, so it counts as part of the write. It runs here only
       after a full write; the branch below closes the descriptor just when this test did not. */
    if (done != len || close(fd) != 0) {
        err = errno;
        if (done != len)
            close(fd);
        unlink(tmp);
        free(tmp);
        errno = err ? err : EIO;
        return -1;
    }
    if (rename(tmp, path) != 0) {
        err = errno;
        unlink(tmp);
        free(tmp);
        errno = err;
        return -1;
    }
    free(tmp);
    return 0;
}

static int nb_write_file(lua_State *L)
{
    net_buf *b = kx_check_net_buf(L, 1);
    const char *path = luaL_checkstring(L, 2);
    /* Saves the data from the start of the storage, regardless of read_idx, and consumes nothing.
       A buffer without storage produces an empty file. */
    uint32_t n = b->buffer ? (b->data_size < b->buf_size ? b->data_size : b->buf_size) : 0;
    if (write_whole_file(path, b->buffer, n) != 0) {
        lua_pushinteger(L, KX_ERR(NET_RESULT_ERROR));
        return 1;
    }
    return 0;
}

/* nb_index searches this table before the fields, so a method name would hide a field of the same
   name. The null entry ends the search. */
static const luaL_Reg nb_methods[] = {
    {"alloc", nb_alloc},
    {"reset", nb_reset},
    {"add_string", nb_add_string},
    {"add_hex", nb_add_hex},
    {"add_integer", nb_add_integer},
    {"tostring", nb_tostring},
    {"tohex", nb_tohex},
    {"tointeger", nb_tointeger},
    {"read", nb_read},
    {"read_file", nb_read_file},
    {"write_file", nb_write_file},
    {NULL, NULL},
};

static int push_method(lua_State *L, const luaL_Reg *methods, const char *name)
{
    for (const luaL_Reg *m = methods; m->name; ++m)
        if (strcmp(m->name, name) == 0) {
            lua_pushcfunction(L, m->func);
            return 1;
        }
    return 0;
}

static int nb_index(lua_State *L)
{
    net_buf *b = kx_check_net_buf(L, 1);
    if (lua_type(L, 2) == LUA_TNUMBER) {
        lua_Integer i;
        int isnum = 0;
        i = lua_tointegerx(L, 2, &isnum);
        /* Indexes are zero-based and limited by buf_size, not data_size, so storage past the data
           can be inspected too. Other numbers, such as 1.5, yield nil. */
        if (isnum && b->buffer && i >= 0 && i < (lua_Integer)b->buf_size) {
            lua_pushinteger(L, b->buffer[i]);
            return 1;
        }
        return 0;
    }
    const char *key = lua_type(L, 2) == LUA_TSTRING ? lua_tostring(L, 2) : NULL;
    if (key) {
        if (push_method(L, nb_methods, key))
            return 1;
        if (strcmp(key, "buf_size") == 0)
            lua_pushinteger(L, b->buf_size);
        else if (strcmp(key, "data_size") == 0)
            lua_pushinteger(L, b->data_size);
        else if (strcmp(key, "write_idx") == 0)
            lua_pushinteger(L, b->write_idx);
        else if (strcmp(key, "read_idx") == 0)
            lua_pushinteger(L, b->read_idx);
        else if (strcmp(key, "left") == 0)
            lua_pushinteger(L, b->left);
        else if (strcmp(key, "buffer") == 0) {
            /* Shows all the data as hex, including bytes already read, and moves no position; an
               empty buffer gives nil. */
            uint32_t n = b->data_size < b->buf_size ? b->data_size : b->buf_size;
            if (!b->buffer || n == 0)
                return 0;
            luaL_Buffer lb;
            char *out = luaL_buffinitsize(L, &lb, (size_t)n * 2);
            hex_encode(b->buffer, n, out, (size_t)n * 2);
            luaL_pushresultsize(&lb, (size_t)n * 2);
        } else
            key = NULL;
        /* A cleared key marks an unknown name, which falls through to the error below. */
        if (key)
            return 1;
    }
    return luaL_error(L, "unknown field %s", luaL_tolstring(L, 2, NULL));
}

/* Raises instead of truncating: -1 would otherwise become 4294967295. */
static uint32_t check_u32(lua_State *L, int idx)
{
    lua_Integer v = luaL_checkinteger(L, idx);
    if (v < 0 || v > (lua_Integer)UINT32_MAX)
        luaL_argerror(L, idx, "out of range");
    return (uint32_t)v;
}

/* buf_size cannot be assigned, since it describes the real storage. The other positions are not
   checked against it or each other here; the methods do that when they use them. */
static int nb_newindex(lua_State *L)
{
    net_buf *b = kx_check_net_buf(L, 1);
    const char *key = lua_type(L, 2) == LUA_TSTRING ? lua_tostring(L, 2) : NULL;
    if (key && strcmp(key, "data_size") == 0)
        b->data_size = check_u32(L, 3);
    else if (key && strcmp(key, "write_idx") == 0)
        b->write_idx = check_u32(L, 3);
    else if (key && strcmp(key, "read_idx") == 0)
        b->read_idx = check_u32(L, 3);
    else if (key && strcmp(key, "left") == 0)
        b->left = check_u32(L, 3);
    else if (key && strcmp(key, "buffer") == 0) {
        size_t len;
        const char *s = luaL_checklstring(L, 3, &len);
        /* Two digits make one byte, so buf_size 4 accepts up to 8 characters. Longer text raises
           before anything has changed. */
        if (len > (size_t)b->buf_size * 2)
            return luaL_error(L, "too much data to netbuf");
        int got = (b->buffer && len) ? hex_decode(s, len, b->buffer, b->buf_size) : 0;
        /* The decoded bytes replace the message: after 3 bytes, reading starts at 0 and the next
           append lands at 3. */
        b->data_size = (uint32_t)got;
        b->write_idx = (uint32_t)got;
        b->read_idx = 0;
    } else
        return luaL_error(L, "unknown field %s", luaL_tolstring(L, 2, NULL));
    return 0;
}

/* net_buf_free is followed by a free of the record itself. Clearing the slot makes a repeated call
   harmless and lets kx_check_net_buf reject the object. */
static int nb_gc(lua_State *L)
{
    net_buf **pp = luaL_checkudata(L, 1, NETBUF_TYPE);
    if (*pp) {
        net_buf_free(*pp);
        free(*pp);
        *pp = NULL;
    }
    return 0;
}

void kx_open_net_buf(lua_State *L)
{
    luaL_checkversion(L);
    /* The metatable must be registered before a script can call new, because kx_new_net_buf looks
       it up by name. */
    new_field_type(L, NETBUF_TYPE, nb_index, nb_newindex, nb_gc);

    lua_newtable(L);
    lua_pushcfunction(L, nb_new);
    lua_setfield(L, -2, "new");
    lua_setglobal(L, "kxnetbuf");
    /* Equals the largest byte count that nb_add_integer accepts. */
    lua_pushinteger(L, 8);
    lua_setglobal(L, "NETBUF_INT_SIZE");
}
