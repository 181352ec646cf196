// libFuzzer target for the script net buffers (kx.net_buf): what a script reads out of a buffer filled
// from the network (text, hex, integers of any width and order), with its positions and sizes set by
// the script to anything at all, as a script may. No reader goes past the storage or the data.
//
// Input: records of an operation byte, two 16-bit little-endian numbers and a length-prefixed text
// (one byte of length). Seeds: tests/data/fuzz/uplink/netbuf (generate.py).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include "fuzzinput.h"
#include "net/kxnet.h"

namespace {

// Each operation as a script would call it; arguments beyond the two numbers and the text pick the
// variants (a count or none, byte order, signedness). Errors a method raises are the script's.
const char *const Dispatcher = R"(
local path = ...
local function count(n) if n % 3 == 0 then return nil end return n - 0x40 end
local orders = {"le", "be", "LE", "sign", "signed", "x"}
local ops = {
    function(b, n, m, s) return b:alloc(n % 7 == 0 and m or n % 600) end,
    function(b, n, m, s) return b:reset() end,
    function(b, n, m, s) return b:add_string(s, count(n)) end,
    function(b, n, m, s) return b:add_hex(s, count(n)) end,
    function(b, n, m, s) return b:add_integer(m * 65536 + n - 0x8000, n % 11 - 1, orders[m % #orders + 1]) end,
    function(b, n, m, s) return b:tostring(count(n)) end,
    function(b, n, m, s) return b:tohex(count(n)) end,
    function(b, n, m, s) return b:tointeger(count(n), orders[m % #orders + 1], orders[n % #orders + 1]) end,
    function(b, n, m, s) return b:read(n - 0x100) end,
    function(b, n, m, s) b.data_size = n * (m % 5) end,
    function(b, n, m, s) b.write_idx = n * (m % 5) end,
    function(b, n, m, s) b.read_idx = n * (m % 5) end,
    function(b, n, m, s) b.left = n * (m % 5) end,
    function(b, n, m, s) b.buffer = s end,
    function(b, n, m, s) return b.buffer, b[n - 8], b.buf_size, b.data_size, b.left end,
    function(b, n, m, s) local r = b:write_file(path) if r == nil then return b:read_file(path) end end,
}
return function(b, op, n, m, s) return ops[op % #ops + 1](b, n, m, s) end
)";

struct State
{
    lua_State *L = nullptr;
    int dispatcher = LUA_NOREF;
};

State &state()
{
    static State s = [] {
        static const FuzzInput file(QStringLiteral("netbuf.bin"));
        State made;
        made.L = luaL_newstate();
        luaL_openlibs(made.L);
        kx_open_net_buf(made.L);
        const QByteArray path = file.path(QStringLiteral("netbuf.bin")).toUtf8();
        if (luaL_loadstring(made.L, Dispatcher) != LUA_OK)
            std::abort();
        lua_pushstring(made.L, path.constData());
        if (lua_pcall(made.L, 1, 1, 0) != LUA_OK)
            std::abort();
        made.dispatcher = luaL_ref(made.L, LUA_REGISTRYINDEX);
        return made;
    }();
    return s;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    State &s = state();
    lua_State *L = s.L;
    const int top = lua_gettop(L);
    lua_getglobal(L, "kxnetbuf");
    lua_getfield(L, -1, "new");
    if (lua_pcall(L, 0, 1, 0) != LUA_OK)
        std::abort();
    const int buffer = lua_gettop(L);

    size_t at = 0;
    for (int ops = 0; at + 6 <= size && ops < 256; ++ops) {
        const int op = data[at];
        const int n = data[at + 1] | data[at + 2] << 8;
        const int m = data[at + 3] | data[at + 4] << 8;
        const size_t length = data[at + 5] < size - at - 6 ? data[at + 5] : size - at - 6;
        at += 6;
        lua_rawgeti(L, LUA_REGISTRYINDEX, s.dispatcher);
        lua_pushvalue(L, buffer);
        lua_pushinteger(L, op);
        lua_pushinteger(L, n);
        lua_pushinteger(L, m);
        lua_pushlstring(L, reinterpret_cast<const char *>(data + at), length);
        at += length;
        lua_pcall(L, 5, 0, 0);
        lua_settop(L, buffer);
    }
    lua_settop(L, top);
    lua_gc(L, LUA_GCCOLLECT);
    return 0;
}
