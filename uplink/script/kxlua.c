/* Helpers shared by the script modules: metatables, global tables, constants, failure results. */
#include "kxlua.h"

#include <stdio.h>
#include <string.h>

/* Small wrappers over the Lua C API that give script modules their types, functions and results.
   type_name puts "kx." before a module's name, and creating, checking and testing an object go
   through it, so they find the same metatable. It cuts the result to KX_LUA_TYPE_MAX - 1
   characters, so names must differ within their first 60. */
static const char *type_name(char *buf, const char *name)
{
    snprintf(buf, KX_LUA_TYPE_MAX, "kx.%s", name);
    return buf;
}

void kx_lua_check_version(lua_State *L)
{
    luaL_checkversion(L);
}

void kx_lua_new_type(lua_State *L, const char *name, const luaL_Reg *methods, lua_CFunction gc)
{
    char buf[KX_LUA_TYPE_MAX];
    luaL_newmetatable(L, type_name(buf, name));
    lua_pushvalue(L, -1);
    lua_setfield(L, -2, "__index");
    /* Setting the methods after the default lets an __index entry in the list replace it. */
    if (methods)
        luaL_setfuncs(L, methods, 0);
    if (gc) {
        lua_pushcfunction(L, gc);
        lua_setfield(L, -2, "__gc");
    }
    lua_pop(L, 1);
}

void kx_lua_set_global_table(lua_State *L, const char *name, const luaL_Reg *funcs)
{
    lua_newtable(L);
    if (funcs)
        luaL_setfuncs(L, funcs, 0);
    lua_setglobal(L, name);
}

void kx_lua_set_constants(lua_State *L, const kx_lua_const *consts)
{
    for (; consts && consts->name; ++consts) {
        lua_pushinteger(L, consts->value);
        lua_setglobal(L, consts->name);
    }
}

void *kx_lua_new_udata(lua_State *L, size_t size, const char *name)
{
    char buf[KX_LUA_TYPE_MAX];
    void *p = lua_newuserdatauv(L, size, 1);
    /* Lua does not clear new userdata; zeroing it before the metatable is attached means a
       finalizer never sees stray bytes. */
    memset(p, 0, size);
    luaL_setmetatable(L, type_name(buf, name));
    return p;
}

void *kx_lua_check_udata(lua_State *L, int arg, const char *name)
{
    char buf[KX_LUA_TYPE_MAX];
    return luaL_checkudata(L, arg, type_name(buf, name));
}

void *kx_lua_test_udata(lua_State *L, int arg, const char *name)
{
    char buf[KX_LUA_TYPE_MAX];
    return luaL_testudata(L, arg, type_name(buf, name));
}

int kx_lua_fail(lua_State *L, int code)
{
    lua_pushinteger(L, code);
    return 1;
}

int kx_lua_fail_nil(lua_State *L, int code)
{
    lua_pushnil(L);
    lua_pushinteger(L, code);
    return 2;
}

int kx_lua_fail_errno(lua_State *L, int code, int err)
{
    lua_pushinteger(L, code);
    lua_pushinteger(L, err);
    return 2;
}
