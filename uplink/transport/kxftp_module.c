/* Script module kx.ftp: FTP clients with blocking, time-limited calls. */
#include <stdlib.h>
#include <string.h>

#include "net/kxnet.h"
#include "script/kxlua.h"
#include "transport/kxftp.h"

#define FTP_TYPE "ftp"
#define LIST_BUFFER 4096
#define GET_BUFFER 4194304

static ftp_client *check_client(lua_State *L)
{
    return (ftp_client *)kx_lua_check_udata(L, 1, FTP_TYPE);
}

/* A text argument; null when it is missing or holds a NUL (which would cut it short), a CR or
 * a LF (which would start a command of its own). Checked before anything is sent, so that a bad
 * password does not leave a half-done login behind. */
static const char *text_arg(lua_State *L, int idx)
{
    size_t len = 0;
    const char *s = lua_type(L, idx) == LUA_TSTRING ? lua_tolstring(L, idx, &len) : NULL;
    if (!s || strlen(s) != len || strpbrk(s, "\r\n"))
        return NULL;
    return s;
}

static int now_sec(void)
{
    timer_value t;
    return timer_now(&t) ? t.sec : 0;
}

/* Waits briefly for the socket that the current phase depends on, so that the pump does not
 * spin; readiness ends the wait at once. */
static void await_socket(const ftp_client *c)
{
    int s = c->ctrl_socket, dir = NET_RD;
    if (c->state == FTP_STATE_CONNECTING) {
        dir = NET_WR;
    } else {
        switch (c->phase) {
        case FTP_PHASE_SEND_PASV:
        case FTP_PHASE_SEND_CMD:
            dir = NET_WR;
            break;
        case FTP_PHASE_DATA_CONNECT:
        case FTP_PHASE_SEND_DATA:
            s = c->data_socket;
            dir = NET_WR;
            break;
        case FTP_PHASE_RECV_DATA:
            s = c->data_socket;
            break;
        default:
            break;
        }
    }
    if (s != -1)
        net_wait(s, dir, -5);
}

static int pump(ftp_client *c, lua_Integer timeout, int start)
{
    for (;;) {
        const int r = ftp_run(c);
        if (r != 1)
            return r;
        if ((lua_Integer)(now_sec() - start) > timeout)
            return 1;
        await_socket(c);
    }
}

/* Nothing on success or time-out, else the code. */
static int done_or_code(lua_State *L, int r)
{
    if (r == 0 || r == 1)
        return 0;
    lua_pushinteger(L, r);
    return 1;
}

static int l_new(lua_State *L)
{
    ftp_client *c = (ftp_client *)kx_lua_new_udata(L, sizeof(ftp_client), FTP_TYPE);
    if (!c)
        return luaL_error(L, "ftp.new: no mem");
    /* Zero is a valid descriptor here (standard input): "no socket" must be -1. */
    c->ctrl_socket = -1;
    c->data_socket = -1;
    return 1;
}

static int l_connect(lua_State *L)
{
    ftp_client *c = check_client(L);
    const char *host = luaL_checkstring(L, 2);
    uint32_t addr = 0;
    if (!net_parse_ip(4, &addr, host))
        return luaL_error(L, "ftp.connect: invalid address");
    const lua_Integer port = kx_lua_opt_integer(L, 3, FTP_DEFAULT_PORT);
    const lua_Integer timeout = kx_lua_opt_integer(L, 4, 5);
    const int start = now_sec();
    /* Drop the data kept for an earlier transfer. */
    lua_pushnil(L);
    lua_setiuservalue(L, 1, 1);
    int r = ftp_connect(c, addr, (int)port);
    if (r == 0)
        r = pump(c, timeout, start);
    return done_or_code(L, r);
}

static int l_login(lua_State *L)
{
    ftp_client *c = check_client(L);
    const char *user = text_arg(L, 2);
    const char *password = text_arg(L, 3);
    const lua_Integer timeout = kx_lua_opt_integer(L, 4, 5);
    if (!user || !password)
        return done_or_code(L, FTP_ERR_ARG);
    int start = now_sec();
    int r = ftp_user(c, user);
    if (r == 0)
        r = pump(c, timeout, start);
    if (r != 0 && r != 1)
        return done_or_code(L, r);
    start = now_sec();
    r = ftp_pass(c, password);
    if (r == 0)
        r = pump(c, timeout, start);
    if (r != 0)
        return done_or_code(L, r);
    /* Transfers are byte for byte: without this a server in its default ASCII type rewrites the
     * line ends of every file fetched or stored. */
    start = now_sec();
    r = ftp_type(c, "I");
    if (r == 0)
        r = pump(c, timeout, start);
    return done_or_code(L, r);
}

/* LIST and RETR: the text received, nil when empty; when it did not fit, the full size and
 * then the part that did; else the code. After a time-out, what arrived so far. */
static int receive(lua_State *L, int list)
{
    ftp_client *c = check_client(L);
    /* list's path may be left out: list(size, time-out) */
    const int shifted = list && lua_type(L, 2) == LUA_TNUMBER;
    const int has_path = !list || lua_type(L, 2) == LUA_TSTRING;
    const char *path = has_path ? text_arg(L, 2) : NULL;
    const int size_idx = shifted ? 2 : 3;
    lua_Integer size = kx_lua_opt_integer(L, size_idx, list ? LIST_BUFFER : GET_BUFFER);
    const lua_Integer timeout = kx_lua_opt_integer(L, size_idx + 1, 5);
    if (has_path && !path)
        return done_or_code(L, FTP_ERR_ARG);
    if (size < 1 || size > 0x7FFFFFFF)
        size = list ? LIST_BUFFER : GET_BUFFER;
    const int start = now_sec();
    char *buf = calloc(1, (size_t)size);
    if (!buf)
        return luaL_error(L, list ? "ftp.list: low mem" : "ftp.get: low mem");
    int r = list ? ftp_list(c, path, buf, (uint32_t)size) : ftp_retr(c, path, buf, (uint32_t)size);
    if (r == 0)
        r = pump(c, timeout, start);
    /* The buffer goes away below; a transfer still in progress drops whatever comes later. */
    ftp_detach_buffer(c);
    const uint32_t got = ftp_transferred(c);
    int results;
    if (r == 0 || r == 1) {
        const uint32_t n = got < (uint32_t)size ? got : (uint32_t)size;
        if (n)
            lua_pushlstring(L, buf, n);
        else
            lua_pushnil(L);
        results = 1;
    } else if (r == FTP_ERR_OVERFLOW) {
        lua_pushinteger(L, (lua_Integer)got);
        lua_pushlstring(L, buf, (size_t)size);
        results = 2;
    } else {
        lua_pushinteger(L, r);
        results = 1;
    }
    free(buf);
    return results;
}

static int l_list(lua_State *L)
{
    return receive(L, 1);
}

static int l_get(lua_State *L)
{
    return receive(L, 0);
}

static int l_put(lua_State *L)
{
    ftp_client *c = check_client(L);
    const char *path = text_arg(L, 2);
    size_t len = 0;
    const char *data = luaL_checklstring(L, 3, &len);
    const lua_Integer timeout = kx_lua_opt_integer(L, 4, 5);
    if (!path || len > 0xFFFFFFFFu)
        return done_or_code(L, FTP_ERR_ARG);
    const int start = now_sec();
    int r = ftp_stor(c, path, data, (uint32_t)len);
    if (r == 0) {
        /* The client sends straight from the string: keep it alive while the transfer may
         * still be continued by run after a time-out. */
        lua_pushvalue(L, 3);
        lua_setiuservalue(L, 1, 1);
        r = pump(c, timeout, start);
    }
    return done_or_code(L, r);
}

typedef int (*path_command)(ftp_client *, const char *);

static int simple(lua_State *L, path_command command)
{
    ftp_client *c = check_client(L);
    const char *path = text_arg(L, 2);
    const lua_Integer timeout = kx_lua_opt_integer(L, 3, 5);
    if (!path)
        return done_or_code(L, FTP_ERR_ARG);
    const int start = now_sec();
    int r = command(c, path);
    if (r == 0)
        r = pump(c, timeout, start);
    return done_or_code(L, r);
}

static int l_remove(lua_State *L)
{
    return simple(L, ftp_dele);
}

static int l_chdir(lua_State *L)
{
    return simple(L, ftp_cwd);
}

static int l_mkdir(lua_State *L)
{
    return simple(L, ftp_mkd);
}

static int l_rmdir(lua_State *L)
{
    return simple(L, ftp_rmd);
}

static int l_close(lua_State *L)
{
    ftp_client *c = check_client(L);
    const lua_Integer timeout = kx_lua_opt_integer(L, 2, 5);
    const int start = now_sec();
    int r = ftp_quit(c);
    if (r == 0)
        r = pump(c, timeout, start);
    ftp_close_sockets(c);
    lua_pushnil(L);
    lua_setiuservalue(L, 1, 1);
    if (r == 0)
        return 0;
    lua_pushinteger(L, r);
    return 1;
}

/* Sockets of a client that a script dropped without close are not left open. */
static int l_gc(lua_State *L)
{
    ftp_client *c = (ftp_client *)kx_lua_test_udata(L, 1, FTP_TYPE);
    if (c)
        ftp_close_sockets(c);
    return 0;
}

static int l_run(lua_State *L)
{
    ftp_client *c = check_client(L);
    const lua_Integer timeout = kx_lua_opt_integer(L, 2, 5);
    lua_pushinteger(L, pump(c, timeout, now_sec()));
    return 1;
}

static const luaL_Reg methods[] = {
    {"connect", l_connect},
    {"login", l_login},
    {"list", l_list},
    {"get", l_get},
    {"put", l_put},
    {"remove", l_remove},
    {"chdir", l_chdir},
    {"mkdir", l_mkdir},
    {"rmdir", l_rmdir},
    {"close", l_close},
    {"run", l_run},
    {NULL, NULL},
};

static const luaL_Reg functions[] = {
    {"new", l_new},
    {NULL, NULL},
};

void kx_open_ftp(lua_State *L)
{
    kx_lua_new_type(L, FTP_TYPE, methods, l_gc);
    kx_lua_check_version(L);
    kx_lua_set_global_table(L, "ftp", functions);
}
