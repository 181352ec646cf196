// A Lua state for the tests of the net layer's script modules.
#pragma once

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include <initializer_list>
#include <string>

namespace uplinktest {

// The standard libraries and the script modules given, opened in that order.
struct LuaState
{
    lua_State *L;
    explicit LuaState(std::initializer_list<void (*)(lua_State *)> modules)
    {
        L = luaL_newstate();
        luaL_openlibs(L);
        for (auto open : modules)
            open(L);
    }
    ~LuaState() { lua_close(L); }
    LuaState(const LuaState &) = delete;
    LuaState &operator=(const LuaState &) = delete;
    // Runs a chunk; an empty string on success, else the error text.
    std::string run(const std::string &code)
    {
        if (luaL_dostring(L, code.c_str()) == LUA_OK)
            return std::string();
        std::string e = lua_tostring(L, -1) ? lua_tostring(L, -1) : "?";
        lua_pop(L, 1);
        return e.empty() ? "error" : e;
    }
};

} // namespace uplinktest
