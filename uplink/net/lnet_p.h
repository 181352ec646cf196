/* Internal to the net layer's script modules: argument helpers they share. */
#ifndef UPLINK_LNET_P_H
#define UPLINK_LNET_P_H

#include "script/kxlua.h"

/* A script's integer for a C int argument, saturated at the int range. */
static inline int clamp_int(lua_Integer v)
{
    if (v > 0x7fffffff)
        return 0x7fffffff;
    if (v < -0x7fffffff)
        return -0x7fffffff;
    return (int)v;
}

/* Registers the metatable of an object type whose fields go through index and newindex. */
static inline void new_field_type(lua_State *L, const char *name, lua_CFunction index, lua_CFunction newindex,
    lua_CFunction gc)
{
    luaL_newmetatable(L, name);
    lua_pushcfunction(L, index);
    lua_setfield(L, -2, "__index");
    lua_pushcfunction(L, newindex);
    lua_setfield(L, -2, "__newindex");
    lua_pushcfunction(L, gc);
    lua_setfield(L, -2, "__gc");
    lua_pop(L, 1);
}

#endif
