/* Script module "kx.uboot": the U-Boot network console for scripts. */
#include <lauxlib.h>
#include <lua.h>

#include "kxuboot.h"
#include "net/kxnet.h"
#include "script/kxlua.h"

/* Gives Lua scripts a network console to U-Boot, held in a userdata that l_gc releases. A script
   sets the remote address, opens a port, then sends text or commands and collects output with read
   or prompt. Received text gathers in the console's buffer; take_text moves it into a Lua string
   and empties the buffer, so each piece is handed out once. Negative codes from the console
   functions go back through the kx_lua_fail helpers, while bad arguments of some methods raise Lua
   errors. */
static uboot_console *check_console(lua_State *L)
{
    return (uboot_console *)kx_lua_check_udata(L, 1, "uboot");
}

/* An optional integer argument; anything else gives the default. */
static int result(lua_State *L, int r)
{
    /* Zero and positive codes both count as success and give the script no values. */
    return r < 0 ? kx_lua_fail(L, r) : 0;
}

static int l_new(lua_State *L)
{
    uboot_console *c = (uboot_console *)lua_newuserdatauv(L, sizeof(uboot_console), 0);
    if (uboot_init(c) != 0)
        return luaL_error(L, "uboot.new: no mem");
    /* Set after uboot_init succeeded, so that l_gc never meets a console that was not initialized. */
    luaL_setmetatable(L, "kx.uboot");
    return 1;
}

static int l_open(lua_State *L)
{
    uboot_console *c = check_console(L);
    lua_Integer port = kx_lua_opt_integer(L, 2, UBOOT_PORT);
    return result(L, uboot_open(c, (port <= 0 || port > 65535) ? UBOOT_PORT : (int)port));
}

static int l_close(lua_State *L)
{
    return result(L, uboot_close(check_console(L)));
}

static int l_set_remote(lua_State *L)
{
    uboot_console *c = check_console(L);
    const char *host = luaL_checkstring(L, 2);
    lua_Integer port = kx_lua_opt_integer(L, 3, UBOOT_PORT);
    uint32_t addr = 0;
    /* A host that does not parse raises a Lua error, unlike a bad port, which falls back to
       UBOOT_PORT. */
    if (!net_parse_ip(4, &addr, host))
        return luaL_error(L, "uboot.remote: invalid address");
    uboot_set_remote(c, addr, (port <= 0 || port > 65535) ? UBOOT_PORT : (uint16_t)port);
    return 0;
}

static int l_set_bufsize(lua_State *L)
{
    uboot_console *c = check_console(L);
    lua_Integer size = luaL_checkinteger(L, 2);
    /* The upper bound keeps the size within a positive 32-bit signed integer before it is cast. */
    if (size < 1 || size > 0x7FFFFFFF)
        return kx_lua_fail(L, UBOOT_ERR_ARG);
    if (uboot_set_buffer(c, (uint32_t)size) != 0)
        return luaL_error(L, "uboot.bufsize: no mem");
    return 0;
}

static int l_clear(lua_State *L)
{
    return result(L, uboot_clear(check_console(L)));
}

/* Appends the buffer's text in order to b and empties the buffer. */
static void take_text(uboot_console *c, luaL_Buffer *b)
{
    uint32_t n = uboot_text_length(c);
    if (n) {
        char *dst = luaL_prepbuffsize(b, n);
        luaL_addsize(b, uboot_copy_text(c, dst, n));
    }
    /* Without this the same text would be delivered again by the next read or prompt. */
    uboot_clear(c);
}

static int l_read(lua_State *L)
{
    uboot_console *c = check_console(L);
    int r = uboot_receive(c, (uint32_t)kx_lua_opt_integer(L, 2, 0));
    if (r < 0)
        return kx_lua_fail_nil(L, r);
    luaL_Buffer b;
    luaL_buffinit(L, &b);
    take_text(c, &b);
    luaL_pushresult(&b);
    return 1;
}

static int l_write(lua_State *L)
{
    uboot_console *c = check_console(L);
    size_t len = 0;
    const char *data = luaL_checklstring(L, 2, &len);
    return result(L, uboot_send(c, data, len));
}

static int l_cmd(lua_State *L)
{
    uboot_console *c = check_console(L);
    return result(L, uboot_command(c, luaL_checkstring(L, 2)));
}

/* Waits up to timeout seconds for a prompt. Returns true or false for the prompt and the text
   gathered, or nil, the text so far and the code when the console fails. */
static int l_prompt(lua_State *L)
{
    uboot_console *c = check_console(L);
    lua_Integer timeout = kx_lua_opt_integer(L, 2, 5);
    uint32_t flags = (uint32_t)kx_lua_opt_integer(L, 3, 0);
    if (timeout <= 0)
        timeout = 5;
    /* A prompt already noted answers at once with an empty string; text still in the buffer stays
       there for a later read. */
    if (uboot_take_prompt_flag(c)) {
        lua_pushboolean(L, 1);
        lua_pushliteral(L, "");
        return 2;
    }
    timer_value start;
    timer_now(&start);
    int64_t budget = (int64_t)timeout * 1000;
    /* Lua may keep the growing buffer on the stack, so the loop must leave nothing of its own
       there until luaL_pushresult. */
    luaL_Buffer b;
    luaL_buffinit(L, &b);
    for (;;) {
        /* Each round gets what remains of the whole budget: with 5 seconds and 1200 ms gone, 3800
           ms. Once the time is spent the wait is called with 0, never a negative number. */
        int64_t left = budget - timer_elapsed_ms(&start);
        int r = uboot_wait_prompt_part(c, left > 0 ? left : 0, flags);
        if (r < 0) {
            take_text(c, &b);
            luaL_pushresult(&b);
            lua_pushnil(L);
            lua_insert(L, -2);
            lua_pushinteger(L, r);
            return 3;
        }
        int seen = (c->flags & UBOOT_FLAG_PROMPT) != 0;
        int timeup = timer_elapsed_ms(&start) >= budget;
        /* A full buffer is not an end: its text is moved to b and the loop goes on with room
           again, so output longer than the buffer is still returned in one string. */
        int full = c->write_pos >= c->buf_size;
        if (seen || timeup || full)
            take_text(c, &b);
        if (seen || timeup)
            break;
    }
    luaL_pushresult(&b);
    lua_pushboolean(L, uboot_take_prompt_flag(c));
    /* Puts the flag below the text, so the script receives the flag first. */
    lua_insert(L, -2);
    return 2;
}

static int l_prompt_flag(lua_State *L)
{
    lua_pushboolean(L, uboot_take_prompt_flag(check_console(L)));
    return 1;
}

static int l_set_prompt_flag(lua_State *L)
{
    uboot_console *c = check_console(L);
    /* Strict on purpose of the type: nil or a number would otherwise pass through Lua's truth
       rules and change the flag. */
    if (!lua_isboolean(L, 2))
        return luaL_error(L, "set_prompt_flag: needs bool arg");
    if (lua_toboolean(L, 2))
        c->flags |= UBOOT_FLAG_PROMPT;
    else
        c->flags &= ~(uint32_t)UBOOT_FLAG_PROMPT;
    return 0;
}

static int l_stop_autoboot(lua_State *L)
{
    uboot_console *c = check_console(L);
    return result(L, uboot_stop_autoboot(c, (int)kx_lua_opt_integer(L, 2, 300)));
}

static int l_gc(lua_State *L)
{
    uboot_free(check_console(L));
    return 0;
}

static const luaL_Reg methods[] = {
    {"open", l_open},
    {"close", l_close},
    {"set_remote", l_set_remote},
    {"set_bufsize", l_set_bufsize},
    {"clear", l_clear},
    {"read", l_read},
    {"write", l_write},
    {"cmd", l_cmd},
    {"prompt", l_prompt},
    {"prompt_flag", l_prompt_flag},
    {"set_prompt_flag", l_set_prompt_flag},
    {"stop_autoboot", l_stop_autoboot},
    {NULL, NULL},
};

static const luaL_Reg functions[] = {
    {"new", l_new},
    {NULL, NULL},
};

static const kx_lua_const constants[] = {
    {"UBOOT_FLAG_DROP", UBOOT_FLAG_DROP},
    {"UBOOT_FLAG_POKE", UBOOT_FLAG_POKE},
    {NULL, 0},
};

KX_LUA_OPEN(uboot)
{
    kx_lua_new_type(L, "uboot", methods, l_gc);
    kx_lua_check_version(L);
    kx_lua_set_global_table(L, "uboot", functions);
    kx_lua_set_constants(L, constants);
}
