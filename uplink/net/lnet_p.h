/* Internal to the net layer's script modules: argument helpers they share. */
#ifndef UPLINK_LNET_P_H
#define UPLINK_LNET_P_H

#include <lua.h>

/* Optional integers count only when they are Lua integers; anything else gives the default. */
static inline lua_Integer opt_integer(lua_State *L, int idx, lua_Integer def)
{
    return lua_isinteger(L, idx) ? lua_tointeger(L, idx) : def;
}

/* A script's integer for a C int argument, saturated at the int range. */
static inline int clamp_int(lua_Integer v)
{
    if (v > 0x7fffffff)
        return 0x7fffffff;
    if (v < -0x7fffffff)
        return -0x7fffffff;
    return (int)v;
}

#endif
