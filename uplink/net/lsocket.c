/* Script module kx.socket: TCP sockets for scripts. */
#include <errno.h>
#include <lauxlib.h>
#include <lua.h>
#include <stdlib.h>
#include <string.h>

#include "kxerror.h"
#include "kxnet.h"
#include "kxutil.h"
#include "lnet_p.h"

#define SOCKET_TYPE "kx.socket"
#define RECV_SIZE 1024

/* The userdata holds a pointer to a separately allocated handle. */
static int *check_handle_ptr(lua_State *L, int idx)
{
    /* luaL_checkudata raises for anything but a kx.socket object. A null handle pointer means the
       object was already collected or never got its memory; a closed object still has its handle,
       holding -1, and passes. */
    int **pp = luaL_checkudata(L, idx, SOCKET_TYPE);
    if (!*pp)
        luaL_argerror(L, idx, "released socket");
    return *pp;
}

int kx_check_socket(lua_State *L, int idx)
{
    /* Returns a copy of the number, which is -1 for an object without a socket. The object still
       closes the socket when it is collected. */
    return *check_handle_ptr(L, idx);
}

/* Pushes a socket object holding no socket yet; raises when there is no memory. */
static int *new_socket_object(lua_State *L)
{
    /* The new object stays on top of the stack, so a caller hands it to the script with return 1. */
    int **pp = lua_newuserdatauv(L, sizeof(int *), 0);
    *pp = NULL;
    /* The pointer is null before the metatable brings in the collector hook, so when malloc fails
       and the error is raised, sk_gc finds nothing to free instead of an undefined pointer. */
    luaL_setmetatable(L, SOCKET_TYPE);
    *pp = malloc(sizeof(int));
    if (!*pp)
        luaL_error(L, "kxsocket.new: no mem");
    **pp = -1;
    return *pp;
}

static int family_arg(lua_State *L, int idx)
{
    return clamp_int(kx_lua_opt_integer(L, idx, 4));
}

/* Leaves nil, the code and the errno value above the unused socket object; returning 3 hands over
   just these, and the object goes to the collector. Callers pass errno as an argument, so it is
   read before a Lua call here can change it. */
static int push_failure(lua_State *L, int code, int err)
{
    lua_pushnil(L);
    lua_pushinteger(L, code);
    lua_pushinteger(L, err);
    return 3;
}

static int sk_new_server(lua_State *L)
{
    int port = clamp_int(kx_lua_opt_integer(L, 1, 0));
    int family = family_arg(L, 2);
    int backlog = clamp_int(kx_lua_opt_integer(L, 3, 5));
    int *h = new_socket_object(L);
    *h = net_tcp_server(family, port, backlog);
    if (*h < 0)
        return push_failure(L, KX_ERR(NET_RESULT_ERROR), errno);
    return 1;
}

static int sk_new_client(lua_State *L)
{
    const char *host = luaL_checkstring(L, 1);
    int port = clamp_int(luaL_checkinteger(L, 2));
    int family = family_arg(L, 3);
    uint8_t addr[16];
    int *h = new_socket_object(L);
    if (!net_parse_ip(family, addr, host))
        return push_failure(L, KX_ERR(NET_RESULT_ADDRESS), errno);
    *h = net_tcp_connect(family, addr, port);
    if (*h < 0)
        return push_failure(L, KX_ERR(NET_RESULT_ERROR), errno);
    return 1;
}

static int sk_name_to_ip(lua_State *L)
{
    const char *host = luaL_checkstring(L, 1);
    int family = family_arg(L, 2);
    uint8_t addr[16];
    char text[64];
    /* A failure of either call gives the script no value and no code. The order matters, since
       addr is filled by the first call and read by the second. */
    if (!net_resolve(family, addr, host) || !net_format_ip(family, addr, text, sizeof(text)))
        return 0;
    lua_pushstring(L, text);
    return 1;
}

static int sk_connect(lua_State *L)
{
    int *h = check_handle_ptr(L, 1);
    /* Cleared so that a failed check that sets no errno reports 0 and not a value left by an
       earlier call. */
    errno = 0;
    int r = net_connect_check(*h, clamp_int(kx_lua_opt_integer(L, 2, 3000)));
    lua_pushinteger(L, r);
    lua_pushinteger(L, r < 0 ? errno : 0);
    return 2;
}

static int sk_accept(lua_State *L)
{
    int *h = check_handle_ptr(L, 1);
    int ms = clamp_int(kx_lua_opt_integer(L, 2, 100));
    net_addr addr;
    char text[64];
    /* The object exists before the caller is taken, so a raised memory error cannot leak it. */
    int *nh = new_socket_object(L);
    *nh = net_accept(*h, ms, &addr);
    /* A negative result gives the script no value; the object made above is left to the collector. */
    if (*nh < 0)
        return 0;
    /* An address that cannot be formatted does not cost the connection: the object is then
       returned alone, otherwise the address text and port follow it. */
    if (!net_format_ip(addr.family, addr.addr, text, sizeof(text)))
        return 1;
    lua_pushstring(L, text);
    lua_pushinteger(L, addr.port);
    return 3;
}

static int sk_is_open(lua_State *L)
{
    /* A number, not a boolean: 0 counts as true in Lua, so a script has to compare the result with
       0 or 1. */
    lua_pushinteger(L, net_is_open(*check_handle_ptr(L, 1)) ? 1 : 0);
    return 1;
}

static int sk_send(lua_State *L)
{
    int *h = check_handle_ptr(L, 1);
    net_buf *b = kx_test_net_buf(L, 2);
    int ms = clamp_int(kx_lua_opt_integer(L, 3, 0));
    int r;
    if (b) {
        r = net_send_buf(*h, b, ms);
    } else {
        size_t len;
        const char *s = luaL_checklstring(L, 2, &len);
        /* The call takes an int, so the length is capped to keep a huge string from turning into a
           negative count. */
        r = net_send_wait(*h, s, len > 0x7fffffff ? 0x7fffffff : (int)len, ms);
    }
    lua_pushinteger(L, r);
    return 1;
}

static int sk_recv(lua_State *L)
{
    int *h = check_handle_ptr(L, 1);
    net_buf *b = kx_test_net_buf(L, 2);
    /* With a buffer the wait time is argument 3 and the data stays in the buffer, so just the
       result is returned. Without one the wait time is argument 2. */
    if (b) {
        lua_pushinteger(L, net_recv_buf(*h, b, clamp_int(kx_lua_opt_integer(L, 3, 0))));
        return 1;
    }
    uint8_t data[RECV_SIZE];
    char hex[RECV_SIZE * 2];
    int r = net_recv_wait(*h, data, RECV_SIZE, clamp_int(kx_lua_opt_integer(L, 2, 0)));
    lua_pushinteger(L, r);
    if (r <= 0)
        return 1;
    /* The text ends before the first zero byte, and the hex form of all the bytes is added when
       there is such a byte. Receiving 41 42 00 43 gives 4, "AB" and "41420043"; receiving 41 42
       gives 2 and "AB". */
    const uint8_t *nul = memchr(data, 0, (size_t)r);
    size_t text = nul ? (size_t)(nul - data) : (size_t)r;
    lua_pushlstring(L, (const char *)data, text);
    if (text == (size_t)r)
        return 2;
    hex_encode(data, (size_t)r, hex, sizeof(hex));
    lua_pushlstring(L, hex, (size_t)r * 2);
    return 3;
}

static int sk_shutdown(lua_State *L)
{
    int *h = check_handle_ptr(L, 1);
    int r = net_shutdown(*h, clamp_int(kx_lua_opt_integer(L, 2, NET_RD | NET_WR)));
    /* Success returns no value, so a script reads nil; a failure returns the code. */
    if (r == 0)
        return 0;
    lua_pushinteger(L, r);
    return 1;
}

static int sk_close(lua_State *L)
{
    int *h = check_handle_ptr(L, 1);
    /* The handle allocation is kept and set to -1, so the object stays valid and its port fields
       read 0. Without the -1, sk_gc would close the old number again, which by then might belong
       to another socket. */
    net_close(*h);
    *h = -1;
    return 0;
}

static const luaL_Reg sk_methods[] = {
    {"connect", sk_connect},
    {"accept", sk_accept},
    {"is_open", sk_is_open},
    {"send", sk_send},
    {"recv", sk_recv},
    {"shutdown", sk_shutdown},
    {"close", sk_close},
    {NULL, NULL},
};

static int sk_index(lua_State *L)
{
    int *h = check_handle_ptr(L, 1);
    /* lua_tostring would turn a number key into a string in place, hence the type test. Keys that
       are not strings fall through to the error. */
    const char *key = lua_type(L, 2) == LUA_TSTRING ? lua_tostring(L, 2) : NULL;
    if (key) {
        for (const luaL_Reg *m = sk_methods; m->name; ++m)
            if (strcmp(m->name, key) == 0) {
                lua_pushcfunction(L, m->func);
                return 1;
            }
        if (strcmp(key, "socket") == 0) {
            lua_pushinteger(L, *h);
            return 1;
        }
        if (strcmp(key, "local_port") == 0) {
            lua_pushinteger(L, *h == -1 ? 0 : net_local_port(*h));
            return 1;
        }
        if (strcmp(key, "remote_port") == 0) {
            lua_pushinteger(L, *h == -1 ? 0 : net_peer_port(*h));
            return 1;
        }
    }
    return luaL_error(L, "unknown field %s", luaL_tolstring(L, 2, NULL));
}

static int sk_newindex(lua_State *L)
{
    int *h = check_handle_ptr(L, 1);
    const char *key = lua_type(L, 2) == LUA_TSTRING ? lua_tostring(L, 2) : NULL;
    if (key && strcmp(key, "socket") == 0) {
        lua_Integer v = luaL_checkinteger(L, 3);
        /* The number stored here becomes the object's own, and sk_close or sk_gc will close it.
           The one it replaces is not closed, so storing -1 leaves the old socket to whoever read
           it from this field. */
        if (v < -1 || v > 0x7fffffff)
            return luaL_argerror(L, 3, "not a socket handle");
        *h = (int)v;
        return 0;
    }
    return luaL_error(L, "unknown field %s", luaL_tolstring(L, 2, NULL));
}

static int sk_gc(lua_State *L)
{
    /* Looks at the userdata directly, because check_handle_ptr would raise for an object whose
       malloc failed. Nulling the pointer makes a second call do nothing and lets later uses be
       reported as a released socket. */
    int **pp = luaL_checkudata(L, 1, SOCKET_TYPE);
    if (*pp) {
        net_close(**pp);
        free(*pp);
        *pp = NULL;
    }
    return 0;
}

static void set_int_global(lua_State *L, const char *name, lua_Integer v)
{
    lua_pushinteger(L, v);
    lua_setglobal(L, name);
}

void kx_open_socket(lua_State *L)
{
    net_init();
    luaL_checkversion(L);
    /* Reads go through a function and not a method table, because local_port and remote_port are
       asked of the socket at each read. */
    new_field_type(L, SOCKET_TYPE, sk_index, sk_newindex, sk_gc);

    static const luaL_Reg funcs[] = {
        {"new_server", sk_new_server},
        {"new_client", sk_new_client},
        {"name_to_ip", sk_name_to_ip},
        {NULL, NULL},
    };
    luaL_newlib(L, funcs);
    lua_setglobal(L, "kxsocket");

    static const struct
    {
        const char *name;
        int value;
    } constants[] = {
        {"NET_RESULT_OK", NET_RESULT_OK},
        {"NET_RESULT_MSG_RECV", NET_RESULT_MSG_RECV},
        {"NET_RESULT_WOULD_BLOCK", NET_RESULT_WOULD_BLOCK},
        {"NET_RESULT_BUFFER_FULL", NET_RESULT_BUFFER_FULL},
        {"NET_RESULT_AGAIN", NET_RESULT_AGAIN},
        {"NET_RESULT_ERROR", NET_RESULT_ERROR},
        {"NET_RESULT_PARAM", NET_RESULT_PARAM},
        {"NET_RESULT_SOCKET_ERROR", NET_RESULT_SOCKET_ERROR},
        {"NET_RESULT_TOO_LARGE_MSG", NET_RESULT_TOO_LARGE_MSG},
        {"NET_RESULT_CLOSED", NET_RESULT_CLOSED},
        {"NET_RESULT_IO_ERROR", NET_RESULT_IO_ERROR},
        {"NET_RESULT_SUPPORT", NET_RESULT_SUPPORT},
        {"NET_RESULT_ADDRESS", NET_RESULT_ADDRESS},
        {"NET_RESULT_REFUSED", NET_RESULT_REFUSED},
        {"NET_RESULT_IN_USE", NET_RESULT_IN_USE},
        {"NET_RESULT_TIMEOUT", NET_RESULT_TIMEOUT},
        {"NET_RD", NET_RD},
        {"NET_WR", NET_WR},
    };
    /* These become plain globals, outside the kxsocket table. A new constant needs just a row
       above, as the count comes from sizeof. */
    for (size_t i = 0; i < sizeof(constants) / sizeof(constants[0]); ++i)
        set_int_global(L, constants[i].name, constants[i].value);
}
