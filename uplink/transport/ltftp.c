/* Script module "kx.tftp": the in-memory TFTP server for scripts. */
#include <lauxlib.h>
#include <lua.h>

#include "kxtftp.h"
#include "script/kxlua.h"

/* Gives Lua scripts a TFTP server held in a full userdata. A script makes one with new, opens a
   port, adds files as strings and calls run, whose code it can compare with the TFTP_ constants.
   The server works on the bytes of the Lua strings themselves, so the userdata's user value must
   hold those strings for as long as it exists. */
#define TFTP_TYPE "kx.tftp"

static tftp_server *check_server(lua_State *L)
{
    return (tftp_server *)kx_lua_check_udata(L, 1, "tftp");
}

static int l_new(lua_State *L)
{
    /* The user value keeps the strings whose bytes the registered files lend. */
    tftp_server *s = (tftp_server *)lua_newuserdatauv(L, sizeof(tftp_server), 1);
    if (!s || tftp_init(s) != 0)
        return luaL_error(L, "tftp.new: no mem");
    /* The metatable goes on after tftp_init has succeeded, so the collector cannot run l_gc on a
       server that was never set up. */
    luaL_setmetatable(L, TFTP_TYPE);
    lua_newtable(L);
    lua_setiuservalue(L, -2, 1);
    return 1;
}

static int l_open(lua_State *L)
{
    tftp_server *s = check_server(L);
    /* A missing or non-integer port, or one outside 1 to 65535, becomes the default instead of an
       error. */
    lua_Integer port = lua_isinteger(L, 2) ? lua_tointeger(L, 2) : TFTP_DEFAULT_PORT;
    int r = tftp_open(s, (port <= 0 || port > 65535) ? TFTP_DEFAULT_PORT : (int)port);
    return r ? kx_lua_fail(L, r) : 0;
}

static int l_close(lua_State *L)
{
    int r = tftp_close(check_server(L));
    return r ? kx_lua_fail(L, r) : 0;
}

static int l_add_file(lua_State *L)
{
    tftp_server *s = check_server(L);
    const char *name = luaL_checkstring(L, 2);
    size_t len = 0;
    const char *data = luaL_checklstring(L, 3, &len);
    if (len > 0xFFFFFFFFu)
        return kx_lua_fail(L, TFTP_ERR_ARG);
    int r = tftp_add_file(s, name, data, (uint32_t)len);
    if (r)
        return kx_lua_fail(L, r);
    /* Anchors the string at the end of the user value table. A number passed as data was turned
       into a string in place by luaL_checklstring, so slot 3 holds the very bytes that were lent. */
    lua_getiuservalue(L, 1, 1);
    lua_pushvalue(L, 3);
    lua_rawseti(L, -2, (lua_Integer)lua_rawlen(L, -2) + 1);
    return 0;
}

static int l_run(lua_State *L)
{
    lua_pushinteger(L, tftp_run(check_server(L)));
    return 1;
}

static int l_status(lua_State *L)
{
    tftp_server *s = check_server(L);
    /* With no transfer under way the script gets no values at all, so its first result reads as
       nil. */
    if (s->state == TFTP_STATE_IDLE || !s->current)
        return 0;
    lua_pushstring(L, s->current->name);
    lua_pushinteger(L, s->current->position);
    lua_pushinteger(L, s->current->size);
    return 3;
}

static int l_get_progress(lua_State *L)
{
    int r = tftp_progress(check_server(L));
    if (r < 0)
        return 0;
    lua_pushinteger(L, r);
    return 1;
}

static int l_gc(lua_State *L)
{
    tftp_free(check_server(L));
    return 0;
}

static const luaL_Reg methods[] = {
    {"open", l_open},
    {"close", l_close},
    {"add_file", l_add_file},
    {"run", l_run},
    {"status", l_status},
    {"get_progress", l_get_progress},
    {NULL, NULL},
};

static const luaL_Reg functions[] = {
    {"new", l_new},
    {NULL, NULL},
};

static const kx_lua_const constants[] = {
    {"TFTP_OK", TFTP_OK},
    {"TFTP_AGAIN", TFTP_AGAIN},
    {"TFTP_START", TFTP_START},
    {"TFTP_CANCEL", TFTP_CANCEL},
    {"TFTP_FINISH", TFTP_FINISH},
    {NULL, 0},
};

KX_LUA_OPEN(tftp)
{
    kx_lua_new_type(L, "tftp", methods, l_gc);
    kx_lua_check_version(L);
    kx_lua_set_global_table(L, "tftp", functions);
    kx_lua_set_constants(L, constants);
}
