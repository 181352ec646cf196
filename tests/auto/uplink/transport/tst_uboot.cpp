// The U-Boot network console against a small console peer on 127.0.0.1 that answers as a boot
// loader does: boot text, the autoboot banner, a prompt once interrupted.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include "net/kxnet.h"
#include "transport/kxuboot.h"

namespace {

using Clock = std::chrono::steady_clock;

// Binds to a port chosen by the kernel and stores the resulting address in *bound. The caller owns
// the descriptor and has to close it.
int udpSocket(sockaddr_in *bound)
{
    int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof(a));
    socklen_t len = sizeof(a);
    getsockname(fd, reinterpret_cast<sockaddr *>(&a), &len);
    *bound = a;
    return fd;
}

// The socket is closed again at once, so the console under test can bind the port.
int freeUdpPort()
{
    sockaddr_in a;
    close(udpSocket(&a));
    return ntohs(a.sin_port);
}

// The device's end: a UDP socket on 127.0.0.1 that sends console text to the console's port.
class Peer
{
public:
    explicit Peer(int consolePort)
    {
        fd = udpSocket(&self);
        // Same loopback address as the peer's own, with the console's port in place of its own.
        console = self;
        console.sin_port = htons(static_cast<uint16_t>(consolePort));
    }
    ~Peer() { close(fd); }
    int port() const { return ntohs(self.sin_port); }

    void send(const std::string &s) const
    {
        sendto(fd, s.data(), s.size(), 0, reinterpret_cast<const sockaddr *>(&console), sizeof(console));
    }

    // One datagram within ms, or "" when none came.
    std::string receive(int ms) const
    {
        pollfd p {fd, POLLIN, 0};
        // A timeout and a poll error both end as an empty string, as does an empty datagram.
        if (poll(&p, 1, ms) != 1)
            return {};
        char buf[2048];
        ssize_t n = recv(fd, buf, sizeof(buf), 0);
        return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
    }

    int fd;
    sockaddr_in self;
    sockaddr_in console;
};

// Copies out the buffered text without consuming it. The string is sized by the reported length
// and then cut to what was really copied.
std::string text(const uboot_console &c)
{
    std::string s(uboot_text_length(&c), '\0');
    s.resize(uboot_copy_text(&c, &s[0], static_cast<uint32_t>(s.size())));
    return s;
}

// Opens a console and a peer that know each other's ports. The peer needs the console's port to be
// created, and the console can be given its remote address just after that.
class UBoot : public ::testing::Test
{
protected:
    void SetUp() override
    {
        net_init();
        ASSERT_EQ(uboot_init(&c), 0);
        consolePort = freeUdpPort();
        ASSERT_EQ(uboot_open(&c, consolePort), 0);
        peer = std::make_unique<Peer>(consolePort);
        ASSERT_EQ(uboot_set_remote(&c, INADDR_LOOPBACK, static_cast<uint16_t>(peer->port())), 0);
    }
    void TearDown() override { uboot_free(&c); }

    uboot_console c;
    int consolePort = 0;
    std::unique_ptr<Peer> peer;
};

TEST_F(UBoot, PromptSplitOverTwoDatagramsIsRecognised)
{
    peer->send("U-Boot 2024.01\nub");
    peer->send("oot> ");
    // The prompt starts in one datagram and ends in the next, so matching has to carry over
    // between them. 22 is the whole text: 15 bytes up to and including the newline, 7 for the
    // prompt.
    EXPECT_EQ(uboot_wait_prompt(&c, 2, 0), 22);
    EXPECT_EQ(text(c), "U-Boot 2024.01\nuboot> ");
    EXPECT_EQ(uboot_take_prompt_flag(&c), 1);
    // Taking the flag also clears it, so one prompt is reported once.
    EXPECT_EQ(uboot_take_prompt_flag(&c), 0);
}

TEST_F(UBoot, PromptPatterns)
{
    struct
    {
        const char *text;
        bool prompt;
    } cases[] = {
        {"\nuboot> ", true},
        {"\nU-Boot# ", true},
        {"done\r\nuboot> ", true},
        // The second newline breaks the first partial match without starting a new one.
        {"\n\nuboot> ", false},
        {"\n\nU-Boot# ", false},
        {"\nuboot>", false},
        {"uboot> ", false},
    };
    for (const auto &tc : cases) {
        uboot_clear(&c);
        // Matching progress outlives a single receive, so it is reset by hand. Otherwise the end
        // of one case could count towards the next.
        c.match[0] = c.match[1] = 0;
        uboot_take_prompt_flag(&c);
        peer->send(tc.text);
        // Waits for the datagram to arrive, as the receive below is expected to return its full
        // length.
        ASSERT_GT(net_wait(c.sock, NET_RD, 1000), 0);
        EXPECT_EQ(uboot_receive(&c, 0), static_cast<int>(strlen(tc.text)));
        EXPECT_EQ(uboot_take_prompt_flag(&c), tc.prompt ? 1 : 0) << tc.text;
    }
}

// Letters in a fixed pattern that shifts by one every 26 characters, so bytes out of place show
// up: index 0 gives 'a', index 26 gives 'b'. There are no newlines, so it can't complete a prompt.
std::string sample(size_t n)
{
    std::string s;
    for (size_t i = 0; i < n; ++i)
        s += static_cast<char>('a' + (i * 7 + i / 26) % 26);
    return s;
}

// The last piece may be shorter: 3000 bytes in pieces of 70 are 42 full datagrams and one of 60.
void sendInPieces(const Peer &p, const std::string &s, size_t piece)
{
    for (size_t i = 0; i < s.size(); i += piece)
        p.send(s.substr(i, piece));
}

TEST_F(UBoot, RingModeKeepsTheLastBytesInOrder)
{
    const std::string all = sample(3000);
    sendInPieces(*peer, all, 70); // pieces that do not divide the buffer size
    ASSERT_GT(net_wait(c.sock, NET_RD, 1000), 0);
    // The return value counts what was received, not what was kept. The 30th piece covers bytes
    // 2030 to 2099 and so crosses the end of the 2048-byte buffer.
    EXPECT_EQ(uboot_receive(&c, UBOOT_FLAG_DROP), 3000);
    EXPECT_EQ(text(c), all.substr(3000 - 2048));
}

TEST_F(UBoot, FullBufferLosesNothing)
{
    const std::string all = sample(3000);
    sendInPieces(*peer, all, 70);
    ASSERT_GT(net_wait(c.sock, NET_RD, 1000), 0);
    // Just 18 bytes of the 30th datagram still fit. The other 52 have been sent in the same
    // datagram and must turn up after the clear.
    EXPECT_EQ(uboot_receive(&c, 0), 2048);
    std::string got = text(c);
    EXPECT_EQ(uboot_receive(&c, 0), 0); // full: the rest waits
    ASSERT_EQ(uboot_clear(&c), 0);
    EXPECT_EQ(uboot_receive(&c, 0), 3000 - 2048);
    got += text(c);
    EXPECT_EQ(got, all);
}

TEST_F(UBoot, TextFromOtherSendersIsDropped)
{
    // The stranger has the same address as the device and differs just in its port, so the port
    // has to be compared too.
    Peer stranger(consolePort);
    stranger.send("not the device\nuboot> ");
    peer->send("device");
    ASSERT_GT(net_wait(c.sock, NET_RD, 1000), 0);
    // The wait above may have ended with the stranger's datagram, so the device's gets a little
    // time to arrive.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(uboot_receive(&c, 0), 6);
    EXPECT_EQ(text(c), "device");
    // The dropped text contained a full prompt, which must not have been matched either.
    EXPECT_EQ(uboot_take_prompt_flag(&c), 0);
}

TEST_F(UBoot, CommandsAndWrites)
{
    // A command gets a newline appended unless it already ends in one, while uboot_send passes its
    // bytes on unchanged.
    EXPECT_EQ(uboot_command(&c, "version"), 0);
    EXPECT_EQ(peer->receive(1000), "version\n");
    EXPECT_EQ(uboot_command(&c, "printenv\n"), 0);
    EXPECT_EQ(peer->receive(1000), "printenv\n");
    EXPECT_EQ(uboot_send(&c, "raw", 3), 0);
    EXPECT_EQ(peer->receive(1000), "raw");
    EXPECT_EQ(uboot_command(&c, ""), UBOOT_ERR_ARG);

    uboot_console bare;
    ASSERT_EQ(uboot_init(&bare), 0);
    EXPECT_EQ(uboot_command(&bare, "version"), UBOOT_ERR_STATE); // no remote address
    EXPECT_EQ(uboot_receive(&bare, 0), UBOOT_ERR_STATE);
    EXPECT_EQ(uboot_send(&bare, "x", 1), UBOOT_ERR_STATE); // no socket
    uboot_free(&bare);
}

// A boot loader: boot text, the banner, and a prompt once interrupted. With answerPoke it
// ignores the plain newline and answers only the console's poke.
void bootLoader(const Peer &p, bool answerPoke, std::vector<std::string> *seen, std::atomic<bool> *stop)
{
    p.send("U-Boot 2024.01 (Jan 01 2024)\nDRAM:  512 MiB\n");
    p.send("Hit any key to stop autoboot:  3 ");
    // Longer than the five seconds the tests give the console, so the device does not leave first.
    // It also ends the thread if stop is not set.
    auto deadline = Clock::now() + std::chrono::seconds(15);
    while (!*stop && Clock::now() < deadline) {
        // A short wait, so that the stop flag is noticed soon.
        std::string d = p.receive(50);
        if (d.empty())
            continue;
        seen->push_back(d);
        if ((d == "\n" && !answerPoke) || (d == "XYZ\n" && answerPoke))
            p.send("\nuboot> ");
    }
}

TEST_F(UBoot, StopAutobootInterruptsAndFindsThePrompt)
{
    std::vector<std::string> seen;
    std::atomic<bool> stop {false};
    // The peer is passed by reference because a copy's destructor would close the socket they
    // share.
    std::thread device(bootLoader, std::cref(*peer), false, &seen, &stop);
    int r = uboot_stop_autoboot(&c, 5);
    stop = true;
    // The thread writes to seen without a lock, so the list may be read just after the join.
    device.join();
    EXPECT_EQ(r, 0);
    ASSERT_GE(seen.size(), 4u);
    // The interrupt arrives as three separate one-byte datagrams, followed by the newline that
    // makes the boot loader print its prompt.
    EXPECT_EQ(seen[0], "X");
    EXPECT_EQ(seen[1], "X");
    EXPECT_EQ(seen[2], "X");
    EXPECT_EQ(seen[3], "\n");
    EXPECT_EQ(uboot_take_prompt_flag(&c), 1);
}

TEST_F(UBoot, StopAutobootPokesASilentBootLoader)
{
    std::vector<std::string> seen;
    std::atomic<bool> stop {false};
    std::thread device(bootLoader, std::cref(*peer), true, &seen, &stop);
    int r = uboot_stop_autoboot(&c, 5);
    stop = true;
    device.join();
    EXPECT_EQ(r, 0);
    // This device ignores the newline, so success depends on the console going on to send its
    // poke.
    EXPECT_NE(std::find(seen.begin(), seen.end(), "XYZ\n"), seen.end());
}

TEST_F(UBoot, StopAutobootWithoutBanner)
{
    auto start = Clock::now();
    EXPECT_EQ(uboot_stop_autoboot(&c, 1), UBOOT_ERR_NO_BANNER);
    // The console must have waited the full second for the banner before giving up.
    EXPECT_GE(Clock::now() - start, std::chrono::seconds(1));

    // Text that fills the buffer before the banner comes.
    ASSERT_EQ(uboot_set_buffer(&c, 256), 0);
    sendInPieces(*peer, sample(300), 100);
    // 300 bytes without a banner don't fit into 256, which has to be reported as a full buffer
    // rather than as a missing banner.
    EXPECT_EQ(uboot_stop_autoboot(&c, 5), UBOOT_ERR_FULL);
}

class Script : public UBoot
{
protected:
    void SetUp() override
    {
        UBoot::SetUp();
        // Frees the port so that the script's console can open it. The peer keeps sending to that
        // same port.
        uboot_close(&c);
        L = luaL_newstate();
        luaL_openlibs(L);
        kx_open_uboot(L);
    }
    void TearDown() override
    {
        lua_close(L);
        UBoot::TearDown();
    }
    // Globals such as con last from one call to the next, locals do not. A failed assertion leaves
    // just this helper, and the test goes on.
    void run(const std::string &code)
    {
        ASSERT_EQ(luaL_dostring(L, code.c_str()), LUA_OK) << lua_tostring(L, -1);
    }
    lua_State *L = nullptr;
};

TEST_F(Script, ConsoleModule)
{
    run("assert(UBOOT_FLAG_DROP == 2 and UBOOT_FLAG_POKE == 4)\n"
        "con = uboot.new()\n"
        "local t, e = con:read()\n"
        "assert(t == nil and e == -26)\n"
        "assert(con:open(" + std::to_string(consolePort) + ") == nil)\n"
        "local ok, msg = pcall(con.set_remote, con, 'localhost')\n"
        "assert(not ok and msg:find('uboot.remote: invalid address', 1, true))\n"
        "con:set_remote('127.0.0.1', " + std::to_string(peer->port()) + ")\n"
        "ok, msg = pcall(con.set_prompt_flag, con, 1)\n"
        "assert(not ok and msg:find('set_prompt_flag: needs bool arg', 1, true))\n"
        "con:set_prompt_flag(true)\n"
        "assert(con:prompt_flag() == true and con:prompt_flag() == false)\n"
        "assert(con:cmd('version') == nil)\n"
        "assert(con:cmd('') == -23)\n");
    EXPECT_EQ(peer->receive(1000), "version\n");

    peer->send("U-Boot 2024.01\n");
    peer->send("uboot> ");
    run("local seen, t = con:prompt(2)\n"
        "assert(seen == true)\n"
        "assert(t == 'U-Boot 2024.01\\nuboot> ', t)\n");
    // Without a prompt the call gives up after its time limit but still hands over the text
    // collected so far.
    peer->send("booting\n");
    run("local seen, t = con:prompt(1)\n"
        "assert(seen == false)\n"
        "assert(t == 'booting\\n', t)\n");

    // Text longer than the buffer is collected whole while waiting for the prompt.
    run("con:set_bufsize(16)");
    // The sample consists of plain letters, so it can be pasted into a Lua string without
    // escaping.
    const std::string boot = sample(100);
    // 109 bytes pass through a buffer of 16, so prompt() has to empty it repeatedly and join the
    // parts. The read afterwards shows that nothing was left behind.
    sendInPieces(*peer, boot + "\nU-Boot# ", 10);
    run("local seen, t = con:prompt(2)\n"
        "assert(seen == true)\n"
        "assert(t == '" + boot + "\\nU-Boot# ', t)\n"
        "assert(con:read() == '')\n");

    peer->send("abc");
    run("local t = con:read()\n"
        "assert(t == 'abc', t)\n"
        "assert(con:clear() == nil)\n"
        "assert(con:close() == nil)\n");
}

} // namespace
