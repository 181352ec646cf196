/* Script module kx.kxcp: device protocol clients with blocking, time-limited calls. */
#include "net/kxnet.h"
#include "script/kxlua.h"
#include "transport/kxcp.h"

/* Passed bare to the kx_lua helpers, while l_new adds the "kx." prefix itself to name the
   metatable. */
#define KXCP_TYPE "kxcp"

static kxcp *check_client(lua_State *L)
{
    return (kxcp *)kx_lua_check_udata(L, 1, KXCP_TYPE);
}

static int now_sec(void)
{
    timer_value t;
    return timer_now(&t) ? t.sec : 0;
}

/* Waits briefly for the socket to get ready for what the client waits on, so that the pump does
 * not spin while a reply is on its way; readiness ends the wait at once. */
static void await_socket(const kxcp *c)
{
    /* A pending connect is waited on as writable, because that is how a socket signals that the
       connect has finished. */
    int dir = 0;
    switch (c->state) {
    case KXCP_STATE_CONNECTING:
    case KXCP_STATE_SEND_MSG:
    case KXCP_STATE_SEND_REQ:
        dir = NET_WR;
        break;
    case KXCP_STATE_RECV_MSG:
    case KXCP_STATE_RECV_REPLY:
        dir = NET_RD;
        break;
    default:
        return;
    }
    if (c->socket != -1)
        net_wait(c->socket, dir, -5);
}

/* Pumps the client while it is busy and the time-out (whole seconds) has not passed. */
static int pump(kxcp *c, lua_Integer timeout, int start)
{
    /* The step comes before the clock, so even a time-out of 0 gets one step and a reply completed
       in the last step still counts. With start 100 and a time-out of 5 the loop gives up at
       second 106. Returning 1 leaves the request in progress, and a later run call can carry on
       with it. */
    for (;;) {
        const int r = kxcp_run(c);
        if (r != 1)
            return r;
        if ((lua_Integer)(now_sec() - start) > timeout)
            return 1;
        await_socket(c);
    }
}

/* A request prepared without fault (r is 0) is pumped; else the preparation's code stands. */
static int pump_request(kxcp *c, int r, lua_Integer timeout, int start)
{
    /* The caller takes start before preparing, so time spent in the preparation counts against the
       time-out. */
    return r == 0 ? pump(c, timeout, start) : r;
}

static int l_new(lua_State *L)
{
    kxcp *c = (kxcp *)lua_newuserdatauv(L, sizeof(kxcp), 0);
    if (!c)
        return luaL_error(L, "kxcp.new: no mem");
    /* The client's buffer lies inside the userdata itself. That works because Lua does not move a
       userdata block while it is alive. */
    const int r = kxcp_init(c, NULL, 0);
    if (r != 0)
        return luaL_error(L, "kxcp.new: %d", r);
    /* Attached last, so l_gc never sees a record whose socket field has not been set. */
    luaL_setmetatable(L, "kx." KXCP_TYPE);
    return 1;
}

static int l_gc(lua_State *L)
{
    /* Tests rather than checks, so a foreign value is skipped instead of raising an error during
       collection. */
    kxcp *c = (kxcp *)kx_lua_test_udata(L, 1, KXCP_TYPE);
    if (c)
        kxcp_free(c);
    return 0;
}

/* Nothing on 0, else the code. */
static int result_or_code(lua_State *L, int r)
{
    /* Success gives the script no return value at all. A time-out arrives here as 1 and is
       reported like any other code. */
    if (r == 0)
        return 0;
    return kx_lua_fail(L, r);
}

static int l_connect(lua_State *L)
{
    kxcp *c = check_client(L);
    const char *host = luaL_checkstring(L, 2);
    uint32_t addr = 0;
    /* A malformed address raises a Lua error, whereas connection failures and time-outs are
       returned to the script. */
    if (!net_parse_ip(4, &addr, host))
        return luaL_error(L, "kxcp.connect: invalid address");
    const lua_Integer port = kx_lua_opt_integer(L, 3, KXCP_DEFAULT_PORT);
    const lua_Integer timeout = kx_lua_opt_integer(L, 4, 5);
    const int start = now_sec();
    const int r = pump_request(c, kxcp_connect_ipv4(c, addr, (int)port), timeout, start);
    return result_or_code(L, r);
}

/* Continues whatever is in progress, such as a request whose own call timed out. On an idle client
   it returns at once. */
static int l_run(lua_State *L)
{
    kxcp *c = check_client(L);
    const lua_Integer timeout = kx_lua_opt_integer(L, 2, 5);
    return result_or_code(L, pump(c, timeout, now_sec()));
}

static int l_ping(lua_State *L)
{
    kxcp *c = check_client(L);
    const lua_Integer timeout = kx_lua_opt_integer(L, 2, 5);
    const int start = now_sec();
    const int r = pump_request(c, kxcp_ping(c), timeout, start);
    return result_or_code(L, r);
}

static int l_read_param(lua_State *L)
{
    kxcp *c = check_client(L);
    const char *name = luaL_checkstring(L, 2);
    const lua_Integer timeout = kx_lua_opt_integer(L, 3, 15);
    const int start = now_sec();
    int r = kxcp_read_param_str(c, name);
    if (r != 0)
        return kx_lua_fail(L, r);
    /* Preparation and exchange are split here, unlike in the other calls, because their failures
       go through different helpers. */
    r = pump(c, timeout, start);
    if (r != 0)
        return kx_lua_fail_nil(L, r);
    /* Lua copies the string, so the script's value survives the next request overwriting the
       client's buffer. */
    lua_pushstring(L, kxcp_reply_value(c));
    return 1;
}

static int l_write_param(lua_State *L)
{
    kxcp *c = check_client(L);
    const char *name = luaL_checkstring(L, 2);
    const char *value = luaL_checkstring(L, 3);
    const lua_Integer timeout = kx_lua_opt_integer(L, 4, 5);
    const int start = now_sec();
    const int r = pump_request(c, kxcp_write_param_str(c, name, value), timeout, start);
    return result_or_code(L, r);
}

static int l_read_events(lua_State *L)
{
    kxcp *c = check_client(L);
    const lua_Integer count = luaL_checkinteger(L, 2);
    const lua_Integer first = luaL_checkinteger(L, 3);
    const lua_Integer timeout = kx_lua_opt_integer(L, 4, 5);
    const int start = now_sec();
    /* Clamped while still a lua_Integer, since narrowing first could turn a huge count into a
       small or negative one. The range also matches the events array below. */
    const int n = count < 0 ? 0 : count > KXCP_MAX_EVENTS ? KXCP_MAX_EVENTS : (int)count;
    /* Only the low 16 bits of first are kept: 65536 becomes 0 and -1 becomes 65535. */
    const int r = pump_request(c, kxcp_read_events(c, n, (int)(first & 0xFFFF), 0), timeout, start);
    if (r != 0)
        return kx_lua_fail(L, r);
    kxcp_event events[KXCP_MAX_EVENTS];
    const int got = kxcp_reply_events(c, events, KXCP_MAX_EVENTS);
    lua_createtable(L, got, 0);
    for (int i = 0; i < got; ++i) {
        lua_createtable(L, 0, 3);
        lua_pushinteger(L, events[i].code);
        lua_setfield(L, -2, "code");
        lua_pushinteger(L, events[i].idx);
        lua_setfield(L, -2, "idx");
        lua_pushinteger(L, events[i].time);
        lua_setfield(L, -2, "time");
        /* Stores event i at Lua index i + 1 and pops its table. A reply without events yields an
           empty table. */
        lua_rawseti(L, -2, i + 1);
    }
    return 1;
}

/* The time-out comes before the name. The result is always an integer: 0 when done, 1 on time-out,
   negative on failure. */
static int l_make_kxs(lua_State *L)
{
    kxcp *c = check_client(L);
    const lua_Integer timeout = kx_lua_opt_integer(L, 2, 300);
    const char *name = luaL_optstring(L, 3, NULL);
    const int start = now_sec();
    const int r = pump_request(c, kxcp_kxs(c, name), timeout, start);
    lua_pushinteger(L, r);
    return 1;
}

/* Returns only the code of the exchange, as make_kxs does, and no command output. After a
   timed-out call the client is still busy, so this gives KXCP_ERR_STATE until the earlier request
   has ended. */
static int l_shell(lua_State *L)
{
    kxcp *c = check_client(L);
    const char *command = luaL_checkstring(L, 2);
    const lua_Integer timeout = kx_lua_opt_integer(L, 3, 5);
    const int start = now_sec();
    const int r = pump_request(c, kxcp_linux_cmd(c, command), timeout, start);
    lua_pushinteger(L, r);
    return 1;
}

static const luaL_Reg methods[] = {
    {"connect", l_connect},
    {"run", l_run},
    {"ping", l_ping},
    {"read_param", l_read_param},
    {"write_param", l_write_param},
    {"read_events", l_read_events},
    {"make_kxs", l_make_kxs},
    {"shell", l_shell},
    {NULL, NULL},
};

static const luaL_Reg functions[] = {
    {"new", l_new},
    {NULL, NULL},
};

void kx_open_kxcp(lua_State *L)
{
    /* Registered before the global table, because clients made by new need the metatable. */
    kx_lua_new_type(L, KXCP_TYPE, methods, l_gc);
    kx_lua_check_version(L);
    kx_lua_set_global_table(L, "kxcp", functions);
}
