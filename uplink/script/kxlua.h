/* Helpers shared by the script modules of the uplink library.
 *
 * Every module follows one pattern: a metatable registered as "kx." + its name (its own __index,
 * with the methods and __gc), a global table of constructors (usually just `new`), and its
 * constants as integer globals. Success returns nothing or a result, failure the error code. */
#ifndef UPLINK_KXLUA_H
#define UPLINK_KXLUA_H

#ifdef __cplusplus
#include <lua.hpp>
#else
#include <lauxlib.h>
#include <lua.h>
#endif

#include "uplink_global.h"

UPLINK_BEGIN_DECLS

/* Declares (or defines) a module's open function, called by the host from its module table. */
#define KX_LUA_OPEN(name) void kx_open_##name(lua_State *L)

/* Longest registry type name the helpers build ("kx." + module name). */
#define KX_LUA_TYPE_MAX 64

/* An integer constant set as a global; a list ends with a null name. */
typedef struct kx_lua_const {
    const char *name;
    lua_Integer value;
} kx_lua_const;

/* An optional numeric argument: it counts only when it is an integer, else the default. */
static inline lua_Integer kx_lua_opt_integer(lua_State *L, int idx, lua_Integer def)
{
    return lua_isinteger(L, idx) ? lua_tointeger(L, idx) : def;
}

/* Raises a Lua error unless the state is Lua 5.4 with this build's integer and number sizes. */
void kx_lua_check_version(lua_State *L);
/* Creates metatable "kx."+name, its own __index, with methods (may be null; an "__index" or
 * "__newindex" entry replaces the default) and gc (may be null); leaves the stack unchanged. */
void kx_lua_new_type(lua_State *L, const char *name, const luaL_Reg *methods, lua_CFunction gc);
/* Sets the global table `name` holding funcs (null-terminated list). */
void kx_lua_set_global_table(lua_State *L, const char *name, const luaL_Reg *funcs);
/* Sets each constant of the list as an integer global. */
void kx_lua_set_constants(lua_State *L, const kx_lua_const *consts);
/* Pushes a new zeroed userdata of size bytes (one user value) with metatable "kx."+name. */
void *kx_lua_new_udata(lua_State *L, size_t size, const char *name);
/* The userdata at arg when its metatable is "kx."+name, else raises a type error. */
void *kx_lua_check_udata(lua_State *L, int arg, const char *name);
/* The userdata at arg when its metatable is "kx."+name, else null. */
void *kx_lua_test_udata(lua_State *L, int arg, const char *name);
/* Pushes code as an integer and returns 1: `return kx_lua_fail(L, err);`. */
int kx_lua_fail(lua_State *L, int code);
/* Pushes nil and code and returns 2. */
int kx_lua_fail_nil(lua_State *L, int code);
/* Pushes code and the C error number err and returns 2. */
int kx_lua_fail_errno(lua_State *L, int code, int err);

UPLINK_END_DECLS

#endif
