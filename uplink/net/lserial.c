/* Script module kx.serial: serial ports for scripts. */
#include <lauxlib.h>
#include <lua.h>
#include <string.h>

#include "kxserial.h"
#include "lnet_p.h"

#define SERIAL_TYPE "kx.serial"
#define SERIAL_READ_MAX 1024
#define SERIAL_LIST_MAX 128

serial_port *kx_check_serial(lua_State *L, int idx)
{
    serial_port **pp = luaL_checkudata(L, idx, SERIAL_TYPE);
    return *pp;
}

static int sp_list_ports(lua_State *L)
{
    int ports[SERIAL_LIST_MAX];
    /* An integer (any value) asks for every port, anything else for the virtual ones only. */
    int n = serial_list_ports(ports, SERIAL_LIST_MAX, lua_isinteger(L, 1) ? 0 : 1);
    if (n <= 0)
        return 0;
    lua_createtable(L, n, 0);
    for (int i = 0; i < n; ++i) {
        lua_pushinteger(L, ports[i]);
        lua_rawseti(L, -2, i + 1);
    }
    return 1;
}

static int sp_open(lua_State *L)
{
    int baud = clamp_int(kx_lua_opt_integer(L, 2, 115200));
    int parity = clamp_int(kx_lua_opt_integer(L, 3, -1));
    int stop = clamp_int(kx_lua_opt_integer(L, 4, -1));
    const char *name = NULL;
    lua_Integer number = -1;

    /* A port is named by its number, or by a device name ("COM3", "ttyUSB0", "/dev/ttyS1"). */
    if (lua_isinteger(L, 1))
        number = lua_tointeger(L, 1);
    else
        name = luaL_checkstring(L, 1);

    serial_port **pp = lua_newuserdatauv(L, sizeof(serial_port *), 0);
    if (!pp)
        return luaL_error(L, "serial.new: no mem");
    *pp = NULL;
    luaL_setmetatable(L, SERIAL_TYPE);
    serial_port *port = name ? serial_open_name(name) : serial_open(clamp_int(number));
    if (!port)
        return 0;
    if (serial_configure(port, baud, parity, stop) != 0) {
        serial_close(port);
        return 0;
    }
    *pp = port;
    return 1;
}

static int sp_close(lua_State *L)
{
    serial_port **pp = luaL_checkudata(L, 1, SERIAL_TYPE);
    serial_close(*pp);
    *pp = NULL;
    return 0;
}

static int sp_write(lua_State *L)
{
    serial_port *port = kx_check_serial(L, 1);
    size_t len;
    const char *s = luaL_checklstring(L, 2, &len);
    lua_pushinteger(L, port ? serial_write(port, s, len > 0x7fffffff ? 0x7fffffff : (int)len) : -1);
    return 1;
}

static int sp_read(lua_State *L)
{
    serial_port *port = kx_check_serial(L, 1);
    lua_Integer n = kx_lua_opt_integer(L, 2, SERIAL_READ_MAX);
    char buf[SERIAL_READ_MAX];

    if (!port) {
        lua_pushinteger(L, -1);
        return 1;
    }
    /* Asking for nothing reads nothing. */
    if (n <= 0)
        return 0;
    if (n > SERIAL_READ_MAX)
        n = SERIAL_READ_MAX;
    int r = serial_read(port, buf, (int)n);
    if (r < 0) {
        lua_pushinteger(L, -1);
        return 1;
    }
    if (r == 0)
        return 0;
    lua_pushlstring(L, buf, (size_t)r);
    return 1;
}

/* A port that a script forgets to close is released with its object, not held (and locked)
 * until the process ends. */
static int sp_gc(lua_State *L)
{
    return sp_close(L);
}

void kx_open_serial(lua_State *L)
{
    static const luaL_Reg methods[] = {
        {"close", sp_close},
        {"write", sp_write},
        {"read", sp_read},
        {NULL, NULL},
    };
    static const luaL_Reg funcs[] = {
        {"list_ports", sp_list_ports},
        {"open", sp_open},
        {NULL, NULL},
    };
    luaL_checkversion(L);
    luaL_newmetatable(L, SERIAL_TYPE);
    luaL_newlib(L, methods);
    lua_setfield(L, -2, "__index");
    lua_pushcfunction(L, sp_gc);
    lua_setfield(L, -2, "__gc");
    lua_pop(L, 1);

    luaL_newlib(L, funcs);
    lua_setglobal(L, "serial");
}
