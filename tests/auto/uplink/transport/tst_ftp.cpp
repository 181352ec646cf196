// The FTP client and its script module against python3-pyftpdlib, and against a small scripted
// peer for replies that server never gives; everything on 127.0.0.1.
#include "testpaths.h"
#include <gtest/gtest.h>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include "net/kxnet.h"
#include "transport/kxftp.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

namespace {

// Tests the FTP client at two levels: Lua scripts that call the ftp module, and direct ftp_ calls
// that pump drives until ftp_run stops returning 1. The Ftp fixture starts a fresh server process
// with its own temporary root for each test, so a test can check the effect of a command on the
// server's disk and not only the reply. The FtpPeer tests use a thread that plays a fixed server
// dialogue instead. In both settings a call such as ftp_dele only prepares a command; the exchange
// itself happens in the ftp_run calls that follow.
constexpr uint32_t kLoopback = 0x7F000001u;
const char kUser[] = "kxuser";
const char kPassword[] = "s3cret-Pw";

// Binary mode keeps CR and LF as stored, which the byte comparison in ScriptSession relies on. A
// file that cannot be opened gives an empty string, so a missing upload shows up as a difference.
std::string readFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// True for directories as well as files; ScriptSession uses it for both.
bool exists(const std::string &path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

// tests/support/ftpserver.py on port 0 with a temporary root; it ends when its standard input
// closes.
class FtpServer
{
public:
    // Also cleans up after a start that failed half way, because gtest destroys the fixture even
    // when SetUp fails.
    ~FtpServer() { stop(); }

    // Returns true only once the child has reported a usable port. On failure the directory or
    // process already created stays recorded in the members, and stop clears it up.
    bool start()
    {
        // A writable array, because mkdtemp replaces the X characters in place.
        char tmpl[] = "/tmp/kxftptest.XXXXXX";
        if (!mkdtemp(tmpl))
            return false;
        m_root = tmpl;
        int in[2], out[2];
        // Close-on-exec matters most for in[1]: if the child kept its own copy of that write end,
        // its standard input would never reach the end and stop could not end it by closing
        // m_stdin. The copies made with dup2 below do not inherit the flag and so survive the
        // exec.
        if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0)
            return false;
        m_pid = fork();
        if (m_pid == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            const std::string script = kxTestDataPath("/../support/ftpserver.py");
            execl("/usr/bin/python3", "python3", script.c_str(), "--root", m_root.c_str(), "--user", kUser,
                "--password", kPassword, static_cast<char *>(nullptr));
            // Reached only if execl failed. _exit skips the exit handlers and the stdio buffers
            // copied from the test process. The parent then reads the end of the pipe and start
            // returns false.
            _exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        m_stdin = in[1];
        std::string line;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        // The line may arrive in pieces, so it is collected up to the line feed. Polling in slices
        // of 200 ms lets the 15 s limit be checked even if the child stays silent.
        while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < end) {
            pollfd p{out[0], POLLIN, 0};
            if (::poll(&p, 1, 200) <= 0)
                continue;
            char buf[256];
            const ssize_t n = ::read(out[0], buf, sizeof buf);
            if (n <= 0)
                break;
            line.append(buf, size_t(n));
        }
        ::close(out[0]);
        if (line.compare(0, 5, "PORT ") != 0)
            return false;
        // For "PORT 40213\n" the number starts at offset 5 and atoi stops at the line feed, giving
        // 40213. Text without a number gives 0, which counts as a failed start.
        m_port = std::atoi(line.c_str() + 5);
        return m_port > 0;
    }

    // Can be called repeatedly: m_pid and m_root are reset once handled, so a second call does
    // nothing. The process is ended before its directory is removed, so that it cannot write there
    // during the removal.
    void stop()
    {
        if (m_pid > 0) {
            ::close(m_stdin);
            int status = 0;
            bool done = false;
            for (int i = 0; i < 100 && !done; ++i) {
                // With WNOHANG waitpid returns 0 while the child still runs and its pid once it
                // has been reaped. 100 rounds of 20 ms give it about 2 s to leave by itself before
                // it is killed.
                done = waitpid(m_pid, &status, WNOHANG) == m_pid;
                if (!done)
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            if (!done) {
                kill(m_pid, SIGKILL);
                waitpid(m_pid, &status, 0);
            }
            m_pid = -1;
        }
        if (!m_root.empty()) {
            const std::string cmd = "rm -rf '" + m_root + "'";
            // A non-fatal failure, since this also runs from the destructor, where the test can
            // only be marked as failed.
            if (std::system(cmd.c_str()) != 0)
                ADD_FAILURE() << "could not remove " << m_root;
            m_root.clear();
        }
    }

    int port() const { return m_port; }
    std::string path(const std::string &rel) const { return m_root + "/" + rel; }

private:
    pid_t m_pid = -1;
    // Write end of the child's standard input. It has to stay open as long as the server is
    // needed.
    int m_stdin = -1;
    int m_port = 0;
    std::string m_root;
};

// Runs the client until it completes, for at most a few seconds.
int pump(ftp_client *c, int ms = 5000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    int r;
    while ((r = ftp_run(c)) == 1 && std::chrono::steady_clock::now() < end) {
        // While data moves or its connection is being made, progress depends on the data socket;
        // in the other phases it depends on the control socket. Waiting on the wrong one could
        // miss the event that lets the client go on.
        const int s = (c->phase == FTP_PHASE_RECV_DATA || c->phase == FTP_PHASE_SEND_DATA
                          || c->phase == FTP_PHASE_DATA_CONNECT)
            ? c->data_socket
            : c->ctrl_socket;
        if (s != -1)
            net_wait(s, NET_RD | NET_WR, -2);
    }
    return r;
}

// The caller closes the state. The scripts find the server through the globals PORT, USER and
// PASS.
lua_State *newState(int port)
{
    lua_State *L = luaL_newstate();
    luaL_openlibs(L);
    kx_open_ftp(L);
    lua_pushinteger(L, port);
    lua_setglobal(L, "PORT");
    lua_pushstring(L, kUser);
    lua_setglobal(L, "USER");
    lua_pushstring(L, kPassword);
    lua_setglobal(L, "PASS");
    return L;
}

// Runs a chunk that returns "ok" or a description of what went wrong.
std::string runScript(lua_State *L, const char *script)
{
    // A script that does not compile or that raises an error also comes back as text, so the
    // comparison with "ok" in the test prints the reason.
    if (luaL_dostring(L, script) != LUA_OK)
        return std::string("error: ") + lua_tostring(L, -1);
    const char *s = lua_tostring(L, -1);
    // Copied before the stack is cleared, because Lua may free the string once it is off the
    // stack. A nil result gives a null pointer here.
    std::string out = s ? s : "(no result)";
    lua_settop(L, 0);
    return out;
}

class Ftp : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(server.start()) << "the FTP test server did not start"; }
    FtpServer server;
};

TEST_F(Ftp, ScriptSession)
{
    // Binary content with bare line feeds and CR LF pairs must come back byte for byte.
    std::string data;
    // Line feeds fall on multiples of 7 and carriage returns on the other multiples of 11. Index 7
    // is a bare line feed, while 55 and 56 form a CR LF pair, so a transfer that converts line
    // ends would change the content.
    for (int i = 0; i < 5000; ++i)
        data += char(i % 7 == 0 ? '\n' : i % 11 == 0 ? '\r' : 'a' + i % 26);
    lua_State *L = newState(server.port());
    lua_pushlstring(L, data.data(), data.size());
    lua_setglobal(L, "DATA");
    // The module returns nil for success without data, a string for received data and a number for
    // an error. When the room is too small, get and list return the full size and the part that
    // fitted: 5000 and the first 4096 bytes for the blob. An empty file and an empty listing both
    // read as nil, so the script checks "empty.txt" by its nil result.
    const std::string result = runScript(L, R"(
        local f = ftp.new()
        local r = f:connect("127.0.0.1", PORT)
        if r ~= nil then return "connect " .. tostring(r) end
        r = f:login(USER, PASS)
        if r ~= nil then return "login " .. tostring(r) end
        if f:mkdir("sub") ~= nil then return "mkdir" end
        if f:chdir("sub") ~= nil then return "chdir" end
        if f:list() ~= nil then return "empty listing" end
        if f:put("blob.bin", DATA) ~= nil then return "put" end
        if f:put("empty.txt", "") ~= nil then return "put empty" end
        local l = f:list()
        if type(l) ~= "string" or not l:find("blob.bin", 1, true) then return "list " .. tostring(l) end
        local g = f:get("blob.bin")
        if g ~= DATA then return "get differs: " .. tostring(g and #g) end
        local n, part = f:get("blob.bin", 4096)
        if n ~= 5000 or part ~= DATA:sub(1, 4096) then return "short buffer " .. tostring(n) end
        if f:get("empty.txt") ~= nil then return "empty get" end
        local ln, lpart = f:list(".", 10)
        if type(ln) ~= "number" or #lpart ~= 10 then return "short listing " .. tostring(ln) end
        if f:remove("empty.txt") ~= nil then return "remove" end
        if f:chdir("..") ~= nil then return "chdir up" end
        if f:mkdir("gone") ~= nil then return "mkdir gone" end
        if f:rmdir("gone") ~= nil then return "rmdir" end
        if f:close() ~= nil then return "close" end
        if f:close() ~= -26 then return "second close" end
        if f:list() ~= -26 then return "list after close" end
        return "ok"
    )");
    EXPECT_EQ(result, "ok");
    lua_close(L);
    // Compares with the file on the server's disk, so that an error made the same way in put and
    // get cannot cancel itself out.
    EXPECT_EQ(readFile(server.path("sub/blob.bin")), data);
    EXPECT_FALSE(exists(server.path("sub/empty.txt")));
    EXPECT_FALSE(exists(server.path("gone")));
}

TEST_F(Ftp, ErrorRepliesAndBadLogin)
{
    lua_State *L = newState(server.port());
    // Each -24 is an error reply from the server, after which the script must connect and log in
    // again before the next command is accepted. A host name instead of a numeric address is
    // different: it raises a Lua error, hence the pcall.
    const std::string result = runScript(L, R"(
        local f = ftp.new()
        if f:list() ~= -26 then return "new client must refuse" end
        if f:close() ~= -26 then return "close unconnected" end
        if f:connect("127.0.0.1", PORT) ~= nil then return "connect" end
        local r = f:login(USER, "wrong")
        if r ~= -24 then return "bad login " .. tostring(r) end
        -- an error reply leaves the client busy until it connects again
        if f:chdir("x") ~= -26 then return "busy after error" end
        if f:connect("127.0.0.1", PORT) ~= nil then return "reconnect" end
        if f:login(USER, PASS) ~= nil then return "login" end
        r = f:get("missing.bin")
        if r ~= -24 then return "missing " .. tostring(r) end
        if f:chdir("x") ~= -26 then return "busy after 550" end
        if f:connect("127.0.0.1", PORT) ~= nil then return "reconnect 2" end
        if f:login(USER, PASS) ~= nil then return "login 2" end
        if f:remove("missing.bin") ~= -24 then return "remove missing" end
        f:close()
        local ok, err = pcall(f.connect, f, "ftp.example", PORT)
        if ok or not tostring(err):find("ftp.connect: invalid address", 1, true) then return "address" end
        return "ok"
    )");
    EXPECT_EQ(result, "ok");
    lua_close(L);
}

// An FTP command ends at its line break, so an argument containing one would carry a second
// command to the server. The client must refuse it before anything is sent.
TEST_F(Ftp, LineBreaksInArgumentsAreRefused)
{
    {
        // Each temporary stream is destroyed at the end of its statement, which writes and closes
        // the file before the client asks for it.
        std::ofstream(server.path("keep.txt")) << "keep";
        std::ofstream(server.path("victim.txt")) << "victim";
    }
    lua_State *L = newState(server.port());
    // The raw literal leaves the escapes to Lua, so the module really receives CR, LF and NUL
    // bytes. The NUL case matters because a C string would end there: "victim.txt\0.bak" would
    // turn into a request to delete victim.txt.
    const std::string result = runScript(L, R"(
        local f = ftp.new()
        if f:connect("127.0.0.1", PORT) ~= nil then return "connect" end
        if f:login(USER .. "\r\nNOOP", PASS) ~= -22 then return "user" end
        if f:login(USER, PASS .. "\n") ~= -22 then return "password" end
        if f:login(USER, PASS) ~= nil then return "login" end
        if f:remove("keep.txt\r\nDELE victim.txt") ~= -22 then return "remove CRLF" end
        if f:remove("keep.txt\nDELE victim.txt") ~= -22 then return "remove LF" end
        if f:remove("victim.txt\0.bak") ~= -22 then return "remove NUL" end
        if f:put("x.txt\rDELE victim.txt", "data") ~= -22 then return "put" end
        if f:get("victim.txt\r\nDELE keep.txt") ~= -22 then return "get" end
        if f:list("\nDELE keep.txt") ~= -22 then return "list" end
        if f:mkdir("d\r\nRMD x") ~= -22 then return "mkdir" end
        -- the client is still idle and usable
        if f:get("keep.txt") ~= "keep" then return "still usable" end
        f:close()
        return "ok"
    )");
    EXPECT_EQ(result, "ok");
    lua_close(L);
    EXPECT_TRUE(exists(server.path("keep.txt")));
    EXPECT_TRUE(exists(server.path("victim.txt")));

    ftp_client c;
    std::memset(&c, 0, sizeof c);
    // Zero is a valid descriptor, so the cleared struct needs -1 to mean no socket. No connection
    // is required here, as these calls are only checked for what they accept.
    c.ctrl_socket = c.data_socket = -1;
    c.state = FTP_STATE_IDLE;
    EXPECT_EQ(ftp_dele(&c, "a\r\nDELE b"), FTP_ERR_ARG);
    EXPECT_EQ(ftp_cwd(&c, "a\n"), FTP_ERR_ARG);
    EXPECT_EQ(ftp_pass(&c, "p\rw"), FTP_ERR_ARG);
    EXPECT_EQ(ftp_dele(&c, nullptr), FTP_ERR_ARG);
    // A refused argument must leave the client idle, otherwise one bad name would block the
    // commands after it.
    EXPECT_EQ(c.state, FTP_STATE_IDLE);
    const std::string longPath(1100, 'p');
    // This refusal too must keep the client idle, or the ftp_dele with the same 1100 characters
    // would be turned down for its state.
    EXPECT_EQ(ftp_retr(&c, longPath.c_str(), nullptr, 0), FTP_ERR_TOO_LONG);
    EXPECT_EQ(ftp_dele(&c, longPath.c_str()), 0); // the other commands have 2044 bytes
}

TEST_F(Ftp, PasswordIsNeverPrinted)
{
    ftp_client c;
    std::memset(&c, 0, sizeof c);
    testing::internal::CaptureStdout();
    ASSERT_EQ(ftp_connect(&c, kLoopback, server.port()), 0);
    // Each step runs only if the one before returned 0 and otherwise passes its code on. passDone
    // is therefore 0 only if the greeting and both login commands succeeded.
    const int greet = pump(&c);
    const int user = greet == 0 ? ftp_user(&c, kUser) : greet;
    const int userDone = user == 0 ? pump(&c) : user;
    const int pass = userDone == 0 ? ftp_pass(&c, kPassword) : userDone;
    const int passDone = pass == 0 ? pump(&c) : pass;
    fflush(stdout);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(passDone, 0) << out;
    EXPECT_EQ(c.last_reply, 230);
    EXPECT_EQ(out.find(kPassword), std::string::npos) << out;
    // The search for the password would also succeed on empty output. The masked PASS line and the
    // plain USER line prove that the dialogue was printed and captured.
    EXPECT_NE(out.find("PASS ****"), std::string::npos) << out;
    EXPECT_NE(out.find("S: USER kxuser"), std::string::npos) << out;
    // Nor does it stay in the command buffer.
    EXPECT_EQ(std::string(c.cmd, sizeof c.cmd).find(kPassword), std::string::npos);
    ftp_close_sockets(&c);
    EXPECT_EQ(c.ctrl_socket, -1);
}

// A peer that answers from a script, for replies pyftpdlib never gives.
class ScriptedPeer
{
public:
    using Session = std::function<void(int ctrl, ScriptedPeer &)>;

    ScriptedPeer()
    {
        // Listening starts here, before run, so a client can connect even if the thread has not
        // reached its accept yet.
        m_listen = listenOn(&m_port);
    }
    ~ScriptedPeer()
    {
        // The thread uses the listening socket and this object, so it has to end before either
        // goes away.
        if (m_thread.joinable())
            m_thread.join();
        ::close(m_listen);
    }

    // The port in the address is left at 0, so the system picks a free one, and getsockname reads
    // it back for the caller. Returns -1 on failure.
    static int listenOn(int *port)
    {
        const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (::bind(s, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 || ::listen(s, 2) != 0
            || ::getsockname(s, reinterpret_cast<sockaddr *>(&a), &len) != 0) {
            ::close(s);
            return -1;
        }
        *port = ntohs(a.sin_port);
        return s;
    }

    static int acceptOne(int listen)
    {
        // The time limit lets the thread finish if no client comes; without it the join in the
        // destructor could wait for ever.
        pollfd p{listen, POLLIN, 0};
        if (::poll(&p, 1, 3000) <= 0)
            return -1;
        return ::accept(listen, nullptr, nullptr);
    }

    // One command line, or empty after 3 s or a close.
    static std::string readLine(int s)
    {
        std::string line;
        char ch;
        // Reads a single byte at a time, so nothing of a following command is taken. The size test
        // comes first because size() - 2 would wrap around on a shorter line.
        while (line.size() < 2 || line.compare(line.size() - 2, 2, "\r\n") != 0) {
            pollfd p{s, POLLIN, 0};
            if (::poll(&p, 1, 3000) <= 0 || ::recv(s, &ch, 1, 0) != 1)
                return std::string();
            line += ch;
        }
        return line.substr(0, line.size() - 2);
    }

    // MSG_NOSIGNAL turns a write to a client that has already hung up into an ignored error
    // instead of a SIGPIPE that would end the test program.
    static void say(int s, const std::string &text) { (void)::send(s, text.data(), text.size(), MSG_NOSIGNAL); }

    void run(Session session)
    {
        // The session is captured by value because the thread outlives the call to run. Call run
        // once per peer: assigning to a thread that is still joinable terminates the program.
        m_thread = std::thread([this, session] {
            const int s = acceptOne(m_listen);
            if (s < 0)
                return;
            session(s, *this);
            ::close(s);
        });
    }

    int port() const { return m_port; }
    std::string lines;

private:
    int m_listen = -1;
    int m_port = 0;
    std::thread m_thread;
};

TEST(FtpPeer, MultiLineGreetingIsRefused)
{
    ScriptedPeer peer;
    peer.run([](int s, ScriptedPeer &) {
        ScriptedPeer::say(s, "220-Welcome\r\n220 ready\r\n");
        // Keeps the connection open until the client hangs up, or for 3 s, so that the refusal
        // comes from the greeting and not from a lost connection.
        ScriptedPeer::readLine(s);
    });
    ftp_client c;
    std::memset(&c, 0, sizeof c);
    ASSERT_EQ(ftp_connect(&c, kLoopback, peer.port()), 0);
    EXPECT_EQ(pump(&c), FTP_ERR_SYNTAX);
    ftp_close_sockets(&c);
}

TEST(FtpPeer, PassiveReplyAndCombinedFinalReply)
{
    // The passive reply names another host: the data connection still goes to the server of the
    // control connection. The preliminary and the final reply arrive in one piece, after the
    // data connection was closed.
    ScriptedPeer peer;
    peer.run([](int s, ScriptedPeer &p) {
        ScriptedPeer::say(s, "220 ready\r\n");
        p.lines += ScriptedPeer::readLine(s) + "|";
        int dataPort = 0;
        const int dl = ScriptedPeer::listenOn(&dataPort);
        // The port travels as two numbers, high byte first: 40213 would be sent as 157,21, since
        // 157 * 256 + 21 = 40213. The listener already exists, so the client can connect as soon
        // as it has read the reply.
        ScriptedPeer::say(s, "227 Entering Passive Mode (192,168,0,10," + std::to_string(dataPort / 256) + ","
            + std::to_string(dataPort % 256) + ").\r\n");
        const int d = ScriptedPeer::acceptOne(dl);
        p.lines += ScriptedPeer::readLine(s) + "|";
        if (d >= 0) {
            ScriptedPeer::say(d, "-rw-r--r-- 1 u g 5 Jan 1 00:00 a.txt\r\n");
            ::close(d);
        }
        ::close(dl);
        // Gives the client time to see the end of the data before any reply to LIST arrives.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // Both replies go out in one send, so the client has to keep the second one while it
        // handles the first.
        ScriptedPeer::say(s, "150 Here it comes\r\n226 Done\r\n");
        p.lines += ScriptedPeer::readLine(s) + "|"; // DELE
        ScriptedPeer::say(s, "250 Deleted\r\n");
        p.lines += ScriptedPeer::readLine(s) + "|";
    });
    ftp_client c;
    std::memset(&c, 0, sizeof c);
    ASSERT_EQ(ftp_connect(&c, kLoopback, peer.port()), 0);
    ASSERT_EQ(pump(&c), 0);
    char buf[256] = {};
    ASSERT_EQ(ftp_list(&c, nullptr, buf, sizeof buf), 0);
    EXPECT_EQ(pump(&c), 0);
    EXPECT_STREQ(buf, "-rw-r--r-- 1 u g 5 Jan 1 00:00 a.txt\r\n");
    EXPECT_EQ(c.last_reply, 226);
    EXPECT_EQ(ftp_transferred(&c), strlen(buf));
    // DELE goes out directly, without a passive-mode exchange.
    ASSERT_EQ(ftp_dele(&c, "a.txt"), 0);
    EXPECT_EQ(pump(&c), 0);
    EXPECT_EQ(c.last_reply, 250);
    ftp_close_sockets(&c);
    EXPECT_EQ(peer.lines.substr(0, 21), "PASV|LIST|DELE a.txt|");
}

TEST(FtpPeer, PassiveReplyPortArithmetic)
{
    // 19 * 256 + 137 = 5001; the reply's own address is never used.
    ScriptedPeer peer;
    peer.run([](int s, ScriptedPeer &) {
        ScriptedPeer::say(s, "220 ready\r\n");
        ScriptedPeer::readLine(s);
        ScriptedPeer::say(s, "227 Entering Passive Mode (192,168,0,10,19,137).\r\n");
        ScriptedPeer::readLine(s);
    });
    ftp_client c;
    std::memset(&c, 0, sizeof c);
    ASSERT_EQ(ftp_connect(&c, kLoopback, peer.port()), 0);
    ASSERT_EQ(pump(&c), 0);
    char buf[16];
    ASSERT_EQ(ftp_retr(&c, "x", buf, sizeof buf), 0);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // The comparison relies on the phases being numbered in the order they are passed through. The
    // loop stops as soon as the port has been taken from the reply, so nobody needs to listen on
    // 5001.
    while (c.phase < FTP_PHASE_DATA_CONNECT && ftp_run(&c) == 1 && std::chrono::steady_clock::now() < end)
        net_wait(c.ctrl_socket, NET_RD, -5);
    EXPECT_EQ(c.data_port, 5001);
    ftp_close_sockets(&c);
}

} // namespace
