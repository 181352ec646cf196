// The device protocol client (kxcp_) and its script module against the simulated relay on
// 127.0.0.1 (plain TCP).
#include "testpaths.h"
#include <gtest/gtest.h>

#include "simrelay.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include "kxerror.h"
#include "net/kxnet.h"
#include "script/kxscript.h"
#include "transport/kxcp.h"

#include <QtEndian>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>

namespace {

// Tests the kxcp client from the inside out. The Kxcp tests need no connection: they build
// requests and read the bytes straight from the client's buffer. The KxcpRelay tests connect to a
// SimRelay, where a request call prepares the message and pump runs kxcp_run until the reply is
// in, and the relay's record shows what was really received. The last tests go through the Lua
// module and the script host. Errors come either as plain codes or packed, and kx_error_number
// gets the client's number out of a packed one.
constexpr uint32_t kLoopback = 0x7F000001u;

// The protocol's numbers are little-endian; these helpers read them the same way on any host and
// without needing an aligned address.
uint32_t u16At(const uint8_t *p) { return qFromLittleEndian<quint16>(p); }
int32_t i32At(const uint8_t *p) { return qFromLittleEndian<qint32>(p); }
// Stops at the first zero byte or at the field's width, so a field without a terminator is not
// read past its end.
std::string textAt(const uint8_t *p, size_t width) { return std::string(reinterpret_cast<const char *>(p), strnlen(reinterpret_cast<const char *>(p), width)); }

// Pumps until the client is no longer busy, for at most a few seconds.
int pump(kxcp *c, int ms = 5000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    int r;
    while ((r = kxcp_run(c)) == 1 && std::chrono::steady_clock::now() < end) {
        // Only a client waiting for its reply waits for input. A connected socket is nearly always
        // writable, so waiting for output there would return at once and turn the loop into a busy
        // one.
        if (c->socket != -1)
            net_wait(c->socket, c->state == KXCP_STATE_RECV_REPLY ? NET_RD : NET_WR, -5);
    }
    // Still 1 if the time ran out, which the tests tell apart from 0 for done and from the error
    // codes.
    return r;
}

TEST(Kxcp, InitialisedClientHasItsOwnBuffer)
{
    kxcp a, b;
    ASSERT_EQ(kxcp_init(&a, nullptr, 0), 0);
    ASSERT_EQ(kxcp_init(&b, nullptr, 0), 0);
    EXPECT_EQ(a.socket, -1);
    EXPECT_EQ(a.flags, KXCP_FLAG_FRAMED);
    EXPECT_EQ(a.state, KXCP_STATE_INIT);
    EXPECT_EQ(a.buffer_size, KXCP_OWN_BUFFER_SIZE);
    // Two clients must not share storage, or the reply to one would overwrite the other's.
    EXPECT_NE(a.buffer, b.buffer);

    uint8_t mine[64];
    kxcp c;
    kxcp_init(&c, mine, sizeof mine);
    EXPECT_EQ(c.buffer, mine);
    EXPECT_EQ(c.buffer_size, 64);
}

TEST(Kxcp, RefusalsBeforeAnyConnection)
{
    kxcp c;
    kxcp_init(&c, nullptr, 0);
    EXPECT_EQ(kx_error_number(kxcp_run(&c)), KXCP_ERR_STATE);
    EXPECT_EQ(kx_error_number(kxcp_run(nullptr)), KXCP_ERR_ARG);
    EXPECT_EQ(kx_error_number(kxcp_connect_ipv4(&c, 0, 0)), KXCP_ERR_ARG);
    EXPECT_EQ(kx_error_number(kxcp_server(&c, -1)), KXCP_ERR_ARG);
    EXPECT_EQ(kxcp_clear_buf(nullptr), KXCP_ERR_ARG); // plain
    // Connection state and framing: a ping without a connection fails in the send.
    ASSERT_EQ(kxcp_ping(&c), 0);
    EXPECT_EQ(c.state, KXCP_STATE_SEND_REQ);
    const int r = kxcp_run(&c);
    EXPECT_LT(r, 0);
    EXPECT_EQ(r, NET_RESULT_ERROR);

    // Takes the buffer away. From here the refusals come back packed, unlike the plain code for a
    // null client above.
    kxcp_set_buffer(&c, nullptr, 0);
    const int nb = kxcp_clear_buf(&c);
    EXPECT_TRUE(kx_is_packed(nb));
    EXPECT_EQ(kx_error_number(nb), KXCP_ERR_NO_BUFFER);
    EXPECT_EQ(kx_error_number(kxcp_ping(&c)), KXCP_ERR_NO_BUFFER);

    uint8_t small[16];
    kxcp_set_buffer(&c, small, sizeof small);
    // One 32-byte name after the 12 bytes in front of it already needs 44 bytes, so it cannot fit
    // into 16. The 12 bytes of a ping do.
    EXPECT_EQ(kx_error_number(kxcp_read_param_str(&c, "CT_PRI")), KXCP_ERR_BUFFER);
    EXPECT_EQ(kxcp_ping(&c), 0);

    // Without the framed flag nothing is built, but the sequence still advances.
    kxcp u;
    kxcp_init(&u, nullptr, 0);
    u.flags = 0;
    EXPECT_EQ(kx_error_number(kxcp_ping(&u)), KXCP_ERR_STATE);
    EXPECT_EQ(u.sequence, 1);
    EXPECT_EQ(u.state, KXCP_STATE_IDLE);
}

TEST(Kxcp, ReadAndWriteRequestLayout)
{
    kxcp c;
    kxcp_init(&c, nullptr, 0);
    std::string names[17];
    const char *ptrs[17];
    for (int i = 0; i < 17; ++i) {
        // 31 characters are the longest name that leaves room for the terminating zero in a
        // 32-byte slot. The last letter differs from the rest, so a name cut short by one would be
        // noticed.
        names[i] = std::string(30, char('A' + i)) + char('a' + i); // 31 characters
        ptrs[i] = names[i].c_str();
    }
    // Too many names are refused before a sequence number is used and before anything is built,
    // unlike the overlong name further down.
    EXPECT_EQ(kx_error_number(kxcp_read_params_str(&c, 17, ptrs)), KXCP_ERR_ARG);
    EXPECT_EQ(c.sequence, 0);
    EXPECT_EQ(c.length, 0u);

    ASSERT_EQ(kxcp_read_params_str(&c, 16, ptrs), 0);
    // 8 bytes of header, 4 for the count and 16 slots of 32 bytes: 12 + 512 = 524. The header
    // holds the request at offset 0, the sequence at 4 and the total length at 6.
    EXPECT_EQ(c.length, 524u);
    EXPECT_EQ(i32At(c.buffer), KXCP_REQ_READ_BY_NAME);
    EXPECT_EQ(u16At(c.buffer + 4), 1u);
    EXPECT_EQ(u16At(c.buffer + 6), 524u);
    EXPECT_EQ(i32At(c.buffer + 8), 16);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(textAt(c.buffer + 12 + 32 * i, 32), names[i]);

    // 32 characters would fill the slot and leave no room for the terminating zero.
    const std::string longName(32, 'X');
    EXPECT_EQ(kx_error_number(kxcp_read_param_str(&c, longName.c_str())), KXCP_ERR_ARG);
    EXPECT_EQ(c.sequence, 2); // the sequence stays advanced
    EXPECT_EQ(c.state, KXCP_STATE_IDLE);
    EXPECT_EQ(kx_error_number(kxcp_read_param_str(&c, nullptr)), KXCP_ERR_ARG);

    ASSERT_EQ(kxcp_write_param_str(&c, "CT_PRI", "500"), 0);
    // Each of the 16 slots holds a 32-byte value followed by a 32-byte name, so 12 + 16 * 64 =
    // 1036. The full length is used even for a single parameter.
    EXPECT_EQ(c.length, 1036u);
    EXPECT_EQ(u16At(c.buffer + 6), 1036u);
    EXPECT_EQ(i32At(c.buffer + 8), 1);
    EXPECT_EQ(textAt(c.buffer + 12, 32), "500");
    EXPECT_EQ(textAt(c.buffer + 44, 32), "CT_PRI");
    // Slot 1 starts at 12 + 64 = 76.
    EXPECT_EQ(c.buffer[76], 0); // slot 1 stays empty
    EXPECT_EQ(kx_error_number(kxcp_write_param_str(&c, "CT_PRI", longName.c_str())), KXCP_ERR_ARG);

    ASSERT_EQ(kxcp_read_events(&c, 100, 0x1234, 0), 0);
    EXPECT_EQ(c.length, 16u);
    // 100 events were asked for; the count is lowered to 64 instead of being refused.
    EXPECT_EQ(i32At(c.buffer + 8), 64);
    EXPECT_EQ(u16At(c.buffer + 12), 0x1234u);
    EXPECT_EQ(c.buffer[14], 0);
    EXPECT_EQ(c.buffer[15], 0);
}

// Requests by name are accepted whatever the client is doing, as the layout test shows. Requests
// that carry a text are accepted only in the idle state.
TEST(Kxcp, TextRequestsNeedAnIdleClient)
{
    kxcp c;
    kxcp_init(&c, nullptr, 0);
    // Not connected yet: not idle.
    EXPECT_EQ(kx_error_number(kxcp_kxs(&c, nullptr)), KXCP_ERR_STATE);
    // Set by hand in place of a connection, since only the building of the request is under test.
    c.state = KXCP_STATE_IDLE;
    ASSERT_EQ(kxcp_kxs(&c, nullptr), 0);
    // 8 bytes of header and a text field of 128. A null name selects the default "settings.kxs".
    EXPECT_EQ(c.length, 136u);
    EXPECT_EQ(i32At(c.buffer), KXCP_REQ_GET_KXS);
    EXPECT_EQ(textAt(c.buffer + 8, 128), "settings.kxs");
    // In flight: refused, sequence unchanged.
    const int seq = c.sequence;
    EXPECT_EQ(kx_error_number(kxcp_kxs(&c, "other.kxs")), KXCP_ERR_STATE);
    EXPECT_EQ(kx_error_number(kxcp_linux_cmd(&c, "ls")), KXCP_ERR_STATE);
    EXPECT_EQ(c.sequence, seq);

    c.state = KXCP_STATE_IDLE;
    // 127 characters are the most that fit with their terminating zero, which then lies in the
    // field's last byte at 8 + 127 = 135.
    const std::string cmd127(127, 'c'), cmd128(128, 'c');
    ASSERT_EQ(kxcp_linux_cmd(&c, cmd127.c_str()), 0);
    EXPECT_EQ(i32At(c.buffer), KXCP_REQ_LINUX_COMMAND);
    EXPECT_EQ(textAt(c.buffer + 8, 128), cmd127);
    EXPECT_EQ(c.buffer[135], 0);
    // Back to idle, so that the refusal below is due to the length and not to the request still
    // pending.
    c.state = KXCP_STATE_IDLE;
    EXPECT_EQ(kx_error_number(kxcp_linux_cmd(&c, cmd128.c_str())), KXCP_ERR_ARG);
    c.state = KXCP_STATE_IDLE;
    EXPECT_EQ(kx_error_number(kxcp_kxs(&c, cmd128.c_str())), KXCP_ERR_ARG);
}

class KxcpRelay : public ::testing::Test
{
protected:
    // If an assertion fails here, gtest skips the test body, so the tests can rely on a running
    // relay with its parameters loaded.
    void SetUp() override
    {
        ASSERT_TRUE(relay.loadParameters(kxTestData("/relay/parameters.txt")))
            << relay.errorString().toStdString();
        ASSERT_TRUE(relay.startPlain()) << relay.errorString().toStdString();
    }

    // Initialises the client anew each time, so a test may call it again after kxcp_free. A failed
    // assertion leaves only this helper, not the test that called it.
    void connect(kxcp *c)
    {
        ASSERT_EQ(kxcp_init(c, nullptr, 0), 0);
        ASSERT_EQ(kxcp_connect_ipv4(c, kLoopback, relay.port()), 0);
        // The connect call only starts the connection; pump completes it and brings the client to
        // idle.
        ASSERT_EQ(c->state, KXCP_STATE_CONNECTING);
        ASSERT_EQ(pump(c), 0);
        ASSERT_EQ(c->state, KXCP_STATE_IDLE);
    }

    // A Lua state with the kxcp module and the relay's port as PORT; the caller closes it.
    lua_State *scriptState()
    {
        lua_State *L = luaL_newstate();
        if (!L)
            return nullptr;
        luaL_openlibs(L);
        kx_open_kxcp(L);
        lua_pushinteger(L, relay.port());
        lua_setglobal(L, "PORT");
        return L;
    }

    SimRelay relay;
};

TEST_F(KxcpRelay, PingReadWriteByName)
{
    kxcp c;
    connect(&c);
    ASSERT_EQ(kxcp_ping(&c), 0);
    EXPECT_EQ(pump(&c), 0);
    ASSERT_EQ(relay.requests(0).size(), 1);
    EXPECT_EQ(relay.requests(0).first().size(), 12);

    // The expected value comes from the relay itself, so the test does not depend on the content
    // of the parameter file. An empty value is ruled out because an empty reply would match it.
    const std::string ct = relay.valueText(QStringLiteral("CT_PRI")).toStdString();
    ASSERT_FALSE(ct.empty());
    ASSERT_EQ(kxcp_read_param_str(&c, "CT_PRI"), 0);
    ASSERT_EQ(pump(&c), 0);
    EXPECT_EQ(kxcp_reply_value(&c), ct);

    ASSERT_EQ(kxcp_write_param_str(&c, "CT_PRI", "750"), 0);
    ASSERT_EQ(pump(&c), 0);
    EXPECT_EQ(relay.valueText(QStringLiteral("CT_PRI")), QStringLiteral("750"));
    ASSERT_EQ(kxcp_read_param_str(&c, "CT_PRI"), 0);
    ASSERT_EQ(pump(&c), 0);
    EXPECT_STREQ(kxcp_reply_value(&c), "750");

    // Every request carried its own sequence number.
    const QList<QByteArray> all = relay.requests();
    // Ping, read, write and read again, numbered 1 to 4 in the order they arrived.
    ASSERT_EQ(all.size(), 4);
    for (int i = 0; i < all.size(); ++i)
        EXPECT_EQ(SimRelay::sequence(all[i]), quint16(i + 1));
    kxcp_free(&c);
    EXPECT_EQ(c.socket, -1);
}

TEST_F(KxcpRelay, EventsSettingsFileAndCommandLine)
{
    relay.setEvents({{10, 1, 0x12345, 7}, {11, 2, 20, 8}, {12, 3, 30, 9}});
    kxcp c;
    connect(&c);
    // Starts at index 2, so the event with index 1 is left out and two of the three come back,
    // although 10 were allowed.
    ASSERT_EQ(kxcp_read_events(&c, 10, 2, 0), 0);
    ASSERT_EQ(pump(&c), 0);
    kxcp_event ev[KXCP_MAX_EVENTS];
    ASSERT_EQ(kxcp_reply_events(&c, ev, KXCP_MAX_EVENTS), 2);
    EXPECT_EQ(ev[0].code, 11);
    EXPECT_EQ(ev[0].idx, 2);
    EXPECT_EQ(ev[0].time, 20);
    EXPECT_EQ(ev[1].code, 12);

    ASSERT_EQ(kxcp_kxs(&c, "backup.kxs"), 0);
    ASSERT_EQ(pump(&c), 0);
    ASSERT_EQ(relay.requests(KXCP_REQ_GET_KXS).size(), 1);
    const QByteArray kxs = relay.requests(KXCP_REQ_GET_KXS).first();
    EXPECT_EQ(kxs.size(), 136);
    // "backup.kxs" has 10 characters, so 11 bytes from offset 8 include the terminating zero.
    EXPECT_EQ(kxs.mid(8, 11), QByteArray("backup.kxs") + '\0');

    ASSERT_EQ(kxcp_linux_cmd(&c, "uptime"), 0);
    ASSERT_EQ(pump(&c), 0);
    ASSERT_EQ(relay.requests(KXCP_REQ_LINUX_COMMAND).size(), 1);
    EXPECT_EQ(relay.requests(KXCP_REQ_LINUX_COMMAND).first().mid(8, 7), QByteArray("uptime") + '\0');
    kxcp_free(&c);
}

TEST_F(KxcpRelay, DeviceStatusAndSequenceChecks)
{
    // Statuses 1 to 6 and another value map to the client's own numbers, plain.
    const struct {
        qint32 status;
        int expected;
    } table[] = {{1, KXCP_ERR_STATUS_1}, {2, KXCP_ERR_STATUS_2}, {3, KXCP_ERR_STATUS_3}, {4, KXCP_ERR_STATUS_4},
        {5, KXCP_ERR_STATUS_5}, {6, KXCP_ERR_STATUS_6}, {7, KXCP_ERR_STATUS}, {-1, KXCP_ERR_STATUS}};
    kxcp c;
    connect(&c);
    for (const auto &row : table) {
        SimRelay::Reply reply;
        reply.status = row.status;
        // The scripted reply is used up by one ping, so each row sets its own, and the ping after
        // the loop gets a normal answer.
        relay.scriptReply(KXCP_REQ_PING, reply);
        ASSERT_EQ(kxcp_ping(&c), 0);
        EXPECT_EQ(pump(&c), row.expected) << "status " << row.status;
        EXPECT_EQ(c.state, KXCP_STATE_IDLE);
    }
    // The client stays usable.
    ASSERT_EQ(kxcp_ping(&c), 0);
    EXPECT_EQ(pump(&c), 0);

    // Answers with status 0 but with the request's sequence number plus one, so only the number
    // can be the reason for the refusal. Unlike the device statuses above, this error is packed.
    relay.setHandler(KXCP_REQ_PING, [](const QByteArray &req) {
        return QList<QByteArray>{SimRelay::frame(0, quint16(SimRelay::sequence(req) + 1), QByteArray(4, '\0'))};
    });
    ASSERT_EQ(kxcp_ping(&c), 0);
    const int r = pump(&c);
    EXPECT_TRUE(kx_is_packed(r));
    EXPECT_EQ(kx_error_number(r), KXCP_ERR_SEQUENCE);
    kxcp_free(&c);
}

TEST_F(KxcpRelay, HostileAndDroppedReplies)
{
    kxcp c;
    connect(&c);
    // A header announcing more than the buffer holds is refused instead of waited for.
    QByteArray head = SimRelay::frame(0, 1, QByteArray());
    // Overwrites the length field at offset 6. The sequence 1 matches the client's first request,
    // so the length alone makes the reply unacceptable.
    qToLittleEndian<quint16>(60000, head.data() + 6);
    SimRelay::Reply big;
    big.raw = head;
    relay.scriptReply(KXCP_REQ_PING, big);
    ASSERT_EQ(kxcp_ping(&c), 0);
    EXPECT_EQ(kx_error_number(pump(&c)), KXCP_ERR_BUFFER);
    kxcp_free(&c);

    // The relay hangs up instead of answering.
    connect(&c);
    SimRelay::Reply drop;
    drop.noAnswer = true;
    drop.closeAfter = true;
    relay.scriptReply(KXCP_REQ_PING, drop);
    ASSERT_EQ(kxcp_ping(&c), 0);
    // The network layer's code comes through unpacked, so it is compared directly.
    EXPECT_EQ(pump(&c), NET_RESULT_CLOSED);
    kxcp_free(&c);
}

TEST_F(KxcpRelay, RepliesStayInTheirOwnClient)
{
    kxcp a, b;
    connect(&a);
    ASSERT_EQ(kxcp_read_param_str(&a, "CT_PRI"), 0);
    ASSERT_EQ(pump(&a), 0);
    const std::string first = kxcp_reply_value(&a);
    kxcp_free(&a); // the relay serves one connection at a time

    connect(&b);
    ASSERT_EQ(kxcp_read_param_str(&b, "VT_SEC"), 0);
    ASSERT_EQ(pump(&b), 0);
    EXPECT_EQ(kxcp_reply_value(&b), relay.valueText(QStringLiteral("VT_SEC")).toStdString());
    // The two values must differ, otherwise the comparison after it could not show whether b's
    // reply had replaced a's.
    EXPECT_NE(std::string(kxcp_reply_value(&b)), first);
    // b's reply did not overwrite a's.
    EXPECT_EQ(kxcp_reply_value(&a), first);
    kxcp_free(&b);
}

TEST_F(KxcpRelay, ScriptModule)
{
    relay.setEvents({{21, 5, 77, 1}, {22, 6, 78, 1}});
    lua_State *L = scriptState();
    ASSERT_NE(L, nullptr);
    // connect, ping and write_param return nil on success, while shell and make_kxs return 0. The
    // script returns "ok" or names the step that failed. The first client is dropped and collected
    // before the second connects, because the relay serves one connection at a time and the
    // collection is what closes the first.
    const char *script = R"(
        local c = kxcp.new()
        local r = c:connect("127.0.0.1", PORT, 5)
        if r ~= nil then return "connect " .. tostring(r) end
        r = c:ping()
        if r ~= nil then return "ping " .. tostring(r) end
        local v, code = c:read_param("CT_PRI", 5)
        if v ~= "400" then return "read " .. tostring(v) .. " " .. tostring(code) end
        r = c:write_param("CT_PRI", "450")
        if r ~= nil then return "write " .. tostring(r) end
        v = c:read_param("CT_PRI")
        if v ~= "450" then return "read back " .. tostring(v) end
        local ev = c:read_events(10, 0)
        if type(ev) ~= "table" or #ev ~= 2 then return "events " .. tostring(ev) end
        if ev[1].code ~= 21 or ev[1].idx ~= 5 or ev[1].time ~= 77 or ev[2].code ~= 22 then
            return "event fields"
        end
        if c:shell("echo hello") ~= 0 then return "shell" end
        if c:make_kxs(5) ~= 0 then return "make_kxs" end
        if c:make_kxs(5, "named.kxs") ~= 0 then return "make_kxs named" end
        if c:run() ~= nil then return "run when idle" end
        local ok, err = pcall(c.connect, c, "relay.example", PORT)
        if ok or not tostring(err):find("kxcp.connect: invalid address", 1, true) then
            return "address " .. tostring(err)
        end
        c = nil
        collectgarbage()
        collectgarbage()
        -- A second client after the first was collected (which closed its connection).
        local d = kxcp.new()
        r = d:connect("127.0.0.1", PORT)
        if r ~= nil then return "second connect " .. tostring(r) end
        v = d:read_param("VT_SEC")
        if v == nil then return "second read" end
        return "ok"
    )";
    ASSERT_EQ(luaL_dostring(L, script), LUA_OK) << lua_tostring(L, -1);
    EXPECT_STREQ(lua_tostring(L, -1), "ok");
    lua_close(L);
    EXPECT_EQ(relay.valueText(QStringLiteral("CT_PRI")), QStringLiteral("450"));
    // One request was made without a name and one with "named.kxs"; the first must arrive with the
    // default name.
    ASSERT_EQ(relay.requests(KXCP_REQ_GET_KXS).size(), 2);
    EXPECT_EQ(relay.requests(KXCP_REQ_GET_KXS).at(0).mid(8, 13), QByteArray("settings.kxs") + '\0');
    EXPECT_EQ(relay.requests(KXCP_REQ_GET_KXS).at(1).mid(8, 10), QByteArray("named.kxs") + '\0');
    EXPECT_GE(relay.connectionCount(), 2);
}

TEST_F(KxcpRelay, ScriptTimeOutAndRefusal)
{
    SimRelay::Reply silent;
    // The relay takes the ping but stays silent, so with a time-out of 0 the script gets 1, the
    // value for a client that is still busy.
    silent.noAnswer = true;
    relay.scriptReply(KXCP_REQ_PING, silent);
    lua_State *L = scriptState();
    ASSERT_NE(L, nullptr);
    const char *script = R"(
        local c = kxcp.new()
        assert(c:connect("127.0.0.1", PORT) == nil)
        local r = c:ping(0)              -- no reply within the time-out
        if r ~= 1 then return "timeout " .. tostring(r) end
        return "ok"
    )";
    ASSERT_EQ(luaL_dostring(L, script), LUA_OK) << lua_tostring(L, -1);
    EXPECT_STREQ(lua_tostring(L, -1), "ok");
    lua_close(L);

    // A connect to a port nobody listens on reports the refusal.
    relay.stop();
    // A new state, as the first one was closed above. The relay no longer listens, so the attempt
    // ends with the refusal and not with a time-out.
    L = scriptState();
    ASSERT_NE(L, nullptr);
    ASSERT_EQ(luaL_dostring(L, "return kxcp.new():connect('127.0.0.1', PORT, 2)"), LUA_OK) << lua_tostring(L, -1);
    EXPECT_EQ(lua_tointeger(L, -1), NET_RESULT_REFUSED);
    lua_close(L);
}

TEST_F(KxcpRelay, ScriptHostOpensBothModules)
{
    // Opens the script host's shared Lua state instead of a private one, to show that the host
    // itself registers both the kxcp and the ftp module.
    app_open_lua("kxcptest");
    lua_State *L = app_lua_state();
    ASSERT_NE(L, nullptr);
    lua_pushinteger(L, relay.port());
    lua_setglobal(L, "PORT");
    // The script returns nothing; a failed assert raises an error, which would make app_run_lua
    // return something other than 0. The name of 200 characters is over the limit of 127, so
    // make_kxs refuses it with a packed code, from which kxerror takes the number.
    const std::string script = R"(
        local c = kxcp.new()
        assert(c:connect("127.0.0.1", PORT) == nil)
        assert(c:read_param("CT_PRI") == "400")
        -- a packed refusal reads as the client's error number
        local code = c:make_kxs(5, string.rep("n", 200))
        local err = kxerror(code)
        assert(err == -1502, "make_kxs " .. tostring(code))
        assert(ftp.new():close() == -26)
    )";
    EXPECT_EQ(app_run_lua("host", script.data(), script.size()), 0);
    app_close_lua();
}

} // namespace
