/* Script module "kx.xmodem": XMODEM uploads over a serial port object of the serial module. */
#include <stdlib.h>

#include <lauxlib.h>
#include <lua.h>

#include "kxutil.h"
#include "kxxmodem.h"
#include "net/kxserial.h"
#include "script/kxlua.h"

static xmodem_sender *check_sender(lua_State *L)
{
    return (xmodem_sender *)kx_lua_check_udata(L, 1, "xmodem");
}

/* The port of the serial object the sender was made for. The sender keeps that object alive
 * and asks it again before each upload: a port closed in the meantime must not be used. */
static int bind_port(lua_State *L, xmodem_sender *x)
{
    lua_getiuservalue(L, 1, 1);
    serial_port *port = lua_isnil(L, -1) ? NULL : kx_check_serial(L, -1);
    lua_pop(L, 1);
    x->port = port;
    return port ? 0 : XMODEM_ERR_PORT;
}

static int l_new(lua_State *L)
{
    serial_port *port = kx_check_serial(L, 1);
    xmodem_sender *x = (xmodem_sender *)lua_newuserdatauv(L, sizeof(xmodem_sender), 1);
    if (xmodem_init(x, port) != 0)
        return luaL_error(L, "xmodem.new: no mem");
    luaL_setmetatable(L, "kx.xmodem");
    lua_pushvalue(L, 1);
    lua_setiuservalue(L, -2, 1);
    return 1;
}

static int l_upload(lua_State *L)
{
    xmodem_sender *x = check_sender(L);
    size_t len = 0;
    const char *data = luaL_checklstring(L, 2, &len);
    int r = bind_port(L, x);
    if (r == 0)
        r = xmodem_send(x, data, len);
    return r < 0 ? kx_lua_fail(L, r) : 0;
}

static int l_upload_file(lua_State *L)
{
    xmodem_sender *x = check_sender(L);
    const char *path = luaL_checkstring(L, 2);
    int r = bind_port(L, x);
    if (r < 0)
        return kx_lua_fail(L, r);
    uint8_t *buf = NULL;
    size_t len = 0;
    r = read_whole_file(path, &buf, &len);
    if (r < 0)
        return kx_lua_fail(L, r);
    r = xmodem_send(x, buf, len);
    free(buf);
    return r < 0 ? kx_lua_fail(L, r) : 0;
}

static const luaL_Reg methods[] = {
    {"upload", l_upload},
    {"upload_file", l_upload_file},
    {NULL, NULL},
};

static const luaL_Reg functions[] = {
    {"new", l_new},
    {NULL, NULL},
};

KX_LUA_OPEN(xmodem)
{
    kx_lua_new_type(L, "xmodem", methods, NULL);
    kx_lua_check_version(L);
    kx_lua_set_global_table(L, "xmodem", functions);
}
