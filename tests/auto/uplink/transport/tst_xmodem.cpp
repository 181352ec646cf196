// The XMODEM sender: to lrzsz's rx over a socat pseudo-terminal pair, to our own receiver, and to
// a scripted receiver on a pseudo-terminal for the protocol's corner cases.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <regex>
#include <string>
#include <thread>
#include <vector>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include "uplinktest.h"
#include "net/kxserial.h"
#include "transport/kxxmodem.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Clock = std::chrono::steady_clock;

// Reads raw bytes through stream-buffer iterators, so whitespace is kept. A file that cannot be
// opened comes back empty, which the size checks in the tests then report.
Bytes readFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string tempDir()
{
    // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/tst_xmodem_XXXXXX";
    const char *d = mkdtemp(tmpl);
    return d ? d : "";
}

// socat joining two pseudo-terminals; their names come from its diagnostics.
class PtyPair
{
public:
    // Forks socat with its standard error on a pipe and collects that log until the transfer loop
    // is announced, by which time both terminals exist. After a failure or five seconds without
    // that line, names holds whatever was found and ok() tells the caller.
    PtyPair()
    {
        int err[2];
        if (pipe(err) != 0)
            return;
        pid = fork();
        if (pid == 0) {
            int in = open("/dev/null", O_RDWR);
            dup2(in, 0);
            dup2(in, 1);
            dup2(err[1], 2);
            close(err[0]);
            // Raw mode without echo keeps the terminals from translating line ends, acting on
            // control bytes or sending data back, any of which would spoil a binary transfer. Two
            // -d options make socat print the notices that carry the terminal names.
            execl("/usr/bin/socat", "socat", "-d", "-d", "pty,raw,echo=0", "pty,raw,echo=0", static_cast<char *>(nullptr));
            // Reached only when execl fails. _exit leaves the stdio buffers and exit handlers
            // inherited from the test process alone.
            _exit(127);
        }
        // With the parent's write end closed, read returns 0 as soon as socat dies, and the loop
        // ends without waiting out the deadline.
        close(err[1]);
        std::string log;
        std::regex ptyLine("PTY is (/dev/pts/[0-9]+)");
        auto deadline = Clock::now() + std::chrono::seconds(5);
        while (Clock::now() < deadline && log.find("starting data transfer loop") == std::string::npos) {
            pollfd p {err[0], POLLIN, 0};
            if (poll(&p, 1, 100) != 1)
                continue;
            char buf[512];
            ssize_t n = read(err[0], buf, sizeof(buf));
            if (n <= 0)
                break;
            log.append(buf, static_cast<size_t>(n));
        }
        // The read end stays open for socat's whole life, so that later diagnostics do not run
        // into a broken pipe.
        errFd = err[0];
        for (std::sregex_iterator it(log.begin(), log.end(), ptyLine), end; it != end; ++it)
            names.push_back((*it)[1]);
    }
    ~PtyPair()
    {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
        if (errFd >= 0)
            close(errFd);
    }
    bool ok() const { return names.size() == 2; }

    pid_t pid = -1;
    int errFd = -1;
    std::vector<std::string> names;
};

// rx in dir, its standard input and output relayed to and from the terminal tty. rx flushes its
// terminal as it exits, which on a pseudo-terminal can drop its final ACK before socat has read
// it; with pipes in between, rx never touches the terminal itself.
class Rx
{
public:
    // Wires rx to two pipes and starts the relay thread. If a pipe or the fork fails, pid stays
    // -1, which the test checks before it sends.
    Rx(const std::string &tty, const std::string &dir, bool crc)
    {
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0)
            return;
        pid = fork();
        if (pid == 0) {
            // Only the child changes directory, so rx.log and received.bin land in dir while the
            // test process keeps its own working directory.
            if (chdir(dir.c_str()) != 0)
                _exit(126);
            int log = open("rx.log", O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(in[0], 0);
            dup2(out[1], 1);
            // Standard output carries the protocol bytes, so messages must go elsewhere; the test
            // prints this log when a check fails.
            dup2(log, 2);
            // If rx kept the write end of its own input, it could never see end of file there.
            close(in[1]);
            close(out[0]);
            if (crc)
                execl("/usr/bin/rx", "rx", "-b", "-c", "received.bin", static_cast<char *>(nullptr));
            else
                execl("/usr/bin/rx", "rx", "-b", "received.bin", static_cast<char *>(nullptr));
            _exit(127);
        }
        close(in[0]);
        // Once the parent's copy is closed, rx holds the only write end, and its exit shows up as
        // a hang-up on fromRx, which ends run().
        close(out[1]);
        toRx = in[1];
        fromRx = out[0];
        term = open(tty.c_str(), O_RDWR | O_NOCTTY);
        // Started last, because run() uses the three descriptors set above.
        relay = std::thread([this] { run(); });
    }
    ~Rx()
    {
        // run() looks at stop at least every 50 ms while idle. The join comes before the closes so
        // that the thread never touches a closed descriptor.
        stop = true;
        if (relay.joinable())
            relay.join();
        for (int fd : {toRx, fromRx, term})
            if (fd >= 0)
                close(fd);
    }

    pid_t pid = -1;

private:
    // Copies bytes both ways until rx closes its output, a write falls short, stop is set or 60
    // seconds have passed.
    void run()
    {
        auto deadline = Clock::now() + std::chrono::seconds(60);
        while (!stop && Clock::now() < deadline) {
            pollfd p[2] = {{term, POLLIN, 0}, {fromRx, POLLIN, 0}};
            if (poll(p, 2, 50) <= 0)
                continue;
            char buf[2048];
            if (p[0].revents & POLLIN) {
                ssize_t n = read(term, buf, sizeof(buf));
                if (n > 0 && ::write(toRx, buf, static_cast<size_t>(n)) != n)
                    return;
            }
            // POLLHUP counts too: bytes rx wrote just before exiting, its final ACK among them,
            // may still be in the pipe. Reading goes on until read returns 0.
            if (p[1].revents & (POLLIN | POLLHUP)) {
                ssize_t n = read(fromRx, buf, sizeof(buf));
                if (n <= 0)
                    return; // rx has gone
                if (::write(term, buf, static_cast<size_t>(n)) != n)
                    return;
            }
        }
    }

    int toRx = -1, fromRx = -1, term = -1;
    std::atomic<bool> stop {false};
    std::thread relay;
};

// The exit status of pid within ms, or -1 (then the process is killed).
int waitExit(pid_t pid, int ms)
{
    // Polls every 20 ms instead of blocking, so a stuck process cannot hang the test. A process
    // ended by a signal also gives -1.
    int status = 0;
    auto deadline = Clock::now() + std::chrono::milliseconds(ms);
    while (Clock::now() < deadline) {
        if (waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(pid, SIGKILL);
    // The blocking wait after SIGKILL reaps the child, so no zombie is left.
    waitpid(pid, &status, 0);
    return -1;
}

struct RxCase
{
    size_t size;
    bool crc;
};

class XmodemToRx : public ::testing::TestWithParam<RxCase>
{
};

TEST_P(XmodemToRx, RxReceivesTheUpload)
{
    const RxCase tc = GetParam();
    PtyPair pair;
    ASSERT_TRUE(pair.ok()) << "socat did not report two terminals";
    const std::string dir = tempDir();
    // Our end first: configuring flushes the line, which must not eat rx's first request.
    serial_port *port = serial_open_name(pair.names[0].c_str());
    ASSERT_NE(port, nullptr) << pair.names[0];
    ASSERT_EQ(serial_configure(port, 115200, -1, -1), 0);
    Rx rx(pair.names[1], dir, tc.crc);
    ASSERT_GT(rx.pid, 0);

    const Bytes data = uplinktest::random_bytes_of(tc.size);
    xmodem_sender x;
    ASSERT_EQ(xmodem_init(&x, port), 0);
    // Seconds to wait for the receiver's first request, which covers the time rx needs to start.
    x.start_limit = 15;
    int r = xmodem_send(&x, data.data(), data.size());
    // rx must have exited before its log and output file are read, or either could be incomplete.
    // The port stays open until then.
    int status = waitExit(rx.pid, 10000);
    serial_close(port);
    const Bytes log = readFile(dir + "/rx.log");
    const std::string rxLog(log.begin(), log.end());
    EXPECT_GT(r, static_cast<int>(data.size())) << rxLog;
    EXPECT_EQ(status, 0) << rxLog;

    // XMODEM sends whole blocks: the file is the upload followed by the padding.
    Bytes got = readFile(dir + "/received.bin");
    ASSERT_GE(got.size(), data.size());
    // For example, 1300 bytes with CRC go out as 1024 + 3 * 128 = 1408, leaving 108 bytes of
    // padding; a 1-byte upload leaves 127, and 128 bytes leave none.
    EXPECT_EQ(got.size() % 128, 0u);
    EXPECT_LT(got.size() - data.size(), 128u);
    EXPECT_TRUE(std::equal(data.begin(), data.end(), got.begin()));
    for (size_t i = data.size(); i < got.size(); ++i)
        ASSERT_EQ(got[i], 0) << "padding at " << i;
    std::string cmd = "rm -rf '" + dir + "'";
    (void)std::system(cmd.c_str());
}

// CRC with 1024-byte blocks and 128-byte ones at the end, and classic checksum mode.
INSTANTIATE_TEST_SUITE_P(Uploads, XmodemToRx,
                         ::testing::Values(RxCase {1300, true}, RxCase {5000, true}, RxCase {1300, false},
                                           RxCase {128, false}, RxCase {1, true}));

TEST(Xmodem, CrcMatchesTheCheckValue)
{
    const char *check = "123456789";
    // This value pins the variant: polynomial 0x1021 with a starting value of 0. Starting from
    // 0xFFFF would give 0x29B1 for the same digits.
    EXPECT_EQ(xmodem_crc16(reinterpret_cast<const uint8_t *>(check), 9), 0x31C3);
    EXPECT_EQ(xmodem_crc16(nullptr, 0), 0);
}

TEST(Xmodem, SenderAndReceiverAgree)
{
    PtyPair pair;
    ASSERT_TRUE(pair.ok());
    serial_port *a = serial_open_name(pair.names[0].c_str());
    serial_port *b = serial_open_name(pair.names[1].c_str());
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    const Bytes data = uplinktest::random_bytes_of(3000);
    Bytes out(4096);
    int got = 0;
    // The two ends wait for each other, so the receiver needs its own thread. got is read only
    // after the join, which makes the plain int enough.
    std::thread receiver([&] {
        xmodem_sender rx;
        xmodem_init(&rx, b);
        got = xmodem_receive(&rx, out.data(), out.size());
    });
    xmodem_sender tx;
    xmodem_init(&tx, a);
    int r = xmodem_send(&tx, data.data(), data.size());
    receiver.join();
    EXPECT_GT(r, 0);
    // Two 1024-byte blocks, then 128-byte ones: 3072 bytes with the padding.
    ASSERT_EQ(got, 3072);
    EXPECT_TRUE(std::equal(data.begin(), data.end(), out.begin()));

    // Room for less than the upload: the receiver cancels.
    std::thread small([&] {
        xmodem_sender rx;
        xmodem_init(&rx, b);
        // A room of 1000 bytes is too small even for the first 1024-byte block.
        got = xmodem_receive(&rx, out.data(), 1000);
    });
    // Runs on the same tx and the same ports as the first transfer, without another xmodem_init on
    // the sending side.
    r = xmodem_send(&tx, data.data(), data.size());
    small.join();
    EXPECT_EQ(got, XMODEM_ERR_ROOM);
    EXPECT_EQ(r, XMODEM_ERR_CANCELLED); // the receiver's CAN bytes
    serial_close(a);
    serial_close(b);
}

// A receiver written out byte by byte on the master side of a pseudo-terminal; the sender opens
// the slave side as its port.
class Scripted : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char name[64];
        int slave = -1;
        ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
        termios t;
        // On Linux, settings made through the master apply to the terminal the sender opens. Raw
        // mode has to be in place before any protocol byte passes.
        tcgetattr(master, &t);
        cfmakeraw(&t);
        tcsetattr(master, TCSANOW, &t);
        port = serial_open_name(name);
        // Closed only after the port has opened the terminal: with no slave descriptor open, reads
        // on the master fail.
        close(slave);
        ASSERT_NE(port, nullptr);
        ASSERT_EQ(xmodem_init(&x, port), 0);
    }
    void TearDown() override
    {
        serial_close(port);
        close(master);
    }

    // Returns 0 to 255, or -1 on silence or a failed read; the int result keeps a 0xFF byte apart
    // from -1.
    int readByte(int ms)
    {
        pollfd p {master, POLLIN, 0};
        if (poll(&p, 1, ms) != 1)
            return -1;
        uint8_t b;
        return read(master, &b, 1) == 1 ? b : -1;
    }
    void write(const Bytes &b) { ASSERT_EQ(::write(master, b.data(), b.size()), static_cast<ssize_t>(b.size())); }

    // Plays the receiver: sends start (when not 0), then answers each packet through answer
    // (packet, its number counting retransmissions). Stops after EOT, three CAN or silence.
    void receive(uint8_t start, const std::function<Bytes(const Bytes &, int)> &answer)
    {
        if (start)
            write({start});
        // The start byte picks the trailer: 'C' asks for a two-byte CRC, NAK for a one-byte
        // checksum.
        bool crc = start == 'C';
        int cans = 0;
        for (;;) {
            int b = readByte(3000);
            if (b < 0)
                return;
            if (b == XMODEM_SOH || b == XMODEM_STX) {
                // Bytes after the first one: block number, its complement, data and trailer. A
                // large CRC block has 2 + 1024 + 2 = 1028, a small checksum block 2 + 128 + 1 =
                // 131.
                size_t rest = 2 + (b == XMODEM_STX ? 1024 : 128) + (crc ? 2 : 1);
                Bytes p {static_cast<uint8_t>(b)};
                for (size_t i = 0; i < rest; ++i) {
                    int c = readByte(1000);
                    // A packet that breaks off is not recorded and gets no answer.
                    if (c < 0)
                        return;
                    p.push_back(static_cast<uint8_t>(c));
                }
                // Stored before the answer is made, so the first packet is number 1 and a repeated
                // block gets a number of its own.
                packets.push_back(p);
                write(answer(p, static_cast<int>(packets.size())));
            } else if (b == XMODEM_EOT) {
                ++eots;
                write({XMODEM_ACK});
                return;
            } else {
                // Whatever is neither a packet nor EOT is kept for the tests to compare. An ACK
                // ends the script only after the answer callback has cancelled.
                other.push_back(static_cast<uint8_t>(b));
                if (b == XMODEM_CAN && ++cans == 3)
                    return;
                if (b == XMODEM_ACK && answeredCancel)
                    return;
            }
        }
    }

    int master = -1;
    serial_port *port = nullptr;
    xmodem_sender x;
    // The receiver thread fills this and the fields below; tests read them after joining it, so
    // they need no lock.
    std::vector<Bytes> packets;
    Bytes other;
    int eots = 0;
    bool answeredCancel = false;
};

Bytes ackAll(const Bytes &, int)
{
    return {XMODEM_ACK};
}

TEST_F(Scripted, CrcModeSendsLargeBlocksThenSmallOnes)
{
    const Bytes data = uplinktest::random_bytes_of(1300);
    std::thread rx([this] { receive('C', ackAll); });
    int r = xmodem_send(&x, data.data(), data.size());
    rx.join();
    ASSERT_GT(r, 0);
    // 1300 - 1024 leaves 276 bytes: two full small blocks and one with 20 data bytes and 108 of
    // padding.
    ASSERT_EQ(packets.size(), 4u);
    const size_t sizes[] = {1024, 128, 128, 128};
    Bytes joined;
    for (size_t i = 0; i < 4; ++i) {
        const Bytes &p = packets[i];
        ASSERT_EQ(p.size(), 3 + sizes[i] + 2);
        EXPECT_EQ(p[0], sizes[i] == 1024 ? XMODEM_STX : XMODEM_SOH);
        EXPECT_EQ(p[1], i + 1);
        // Number and complement add up to 255: block 1 carries 0x01 and 0xFE. The cast cuts the
        // promoted result back to one byte.
        EXPECT_EQ(p[2], static_cast<uint8_t>(~(i + 1)));
        // The CRC covers the data alone, without the three header bytes, and is sent high byte
        // first.
        uint16_t crc = xmodem_crc16(p.data() + 3, sizes[i]);
        EXPECT_EQ(p[3 + sizes[i]], crc >> 8);
        EXPECT_EQ(p[4 + sizes[i]], crc & 0xFF);
        joined.insert(joined.end(), p.begin() + 3, p.end() - 2);
    }
    EXPECT_TRUE(std::equal(data.begin(), data.end(), joined.begin()));
    EXPECT_EQ(Bytes(joined.begin() + 1300, joined.end()), Bytes(108, 0)); // padded with zero bytes
    EXPECT_EQ(eots, 1);
}

TEST_F(Scripted, ChecksumModeSendsSmallBlocks)
{
    const Bytes data = uplinktest::random_bytes_of(1100);
    std::thread rx([this] { receive(XMODEM_NAK, ackAll); });
    int r = xmodem_send(&x, data.data(), data.size());
    rx.join();
    ASSERT_GT(r, 0);
    // 1100 bytes need 9 blocks of 128 (1152 with padding); in checksum mode not even the first
    // 1024 bytes go out as a large block.
    ASSERT_EQ(packets.size(), 9u);
    for (const Bytes &p : packets) {
        ASSERT_EQ(p.size(), 3u + 128u + 1u);
        EXPECT_EQ(p[0], XMODEM_SOH);
        // The checksum is the sum of the 128 data bytes modulo 256, at offsets 3 to 130, and sits
        // right behind them.
        uint8_t sum = 0;
        for (size_t i = 3; i < 131; ++i)
            sum = static_cast<uint8_t>(sum + p[i]);
        EXPECT_EQ(p[131], sum);
    }
}

TEST_F(Scripted, NakRepeatsTheSameBlock)
{
    const Bytes data = uplinktest::random_bytes_of(400);
    std::thread rx([this] {
        // n counts packets, not blocks: the third packet is refused, and its repeat arrives as
        // number 4 and is accepted.
        receive('C', [](const Bytes &, int n) { return n == 3 ? Bytes {XMODEM_NAK} : Bytes {XMODEM_ACK}; });
    });
    int r = xmodem_send(&x, data.data(), data.size());
    rx.join();
    ASSERT_GT(r, 0);
    ASSERT_EQ(packets.size(), 5u); // blocks 1, 2, 3, 3 again, 4
    EXPECT_EQ(packets[2], packets[3]);
    EXPECT_EQ(packets[4][1], 4);
}

TEST_F(Scripted, EndlessNaksGiveUpAfterTheTries)
{
    const Bytes data(200, 0x55);
    std::thread rx([this] { receive('C', [](const Bytes &, int) { return Bytes {XMODEM_NAK}; }); });
    int r = xmodem_send(&x, data.data(), data.size());
    rx.join();
    EXPECT_EQ(r, XMODEM_ERR_BLOCK);
    // 200 bytes would fill two blocks, but no packet is ever accepted, so all 25 are spent on the
    // first.
    EXPECT_EQ(packets.size(), 25u);
    // The three CAN bytes also end receive(), so the join does not have to wait for its silence
    // limit.
    EXPECT_EQ(other, Bytes(3, XMODEM_CAN));
}

TEST_F(Scripted, TwoCansCancelTheUpload)
{
    const Bytes data(600, 0x11);
    std::thread rx([this] {
        receive('C', [this](const Bytes &, int n) {
            if (n < 2)
                return Bytes {XMODEM_ACK};
            // Set before the CAN bytes are written, so the ACK that follows them is taken as the
            // end of the script.
            answeredCancel = true;
            return Bytes {XMODEM_CAN, XMODEM_CAN};
        });
    });
    int r = xmodem_send(&x, data.data(), data.size());
    rx.join();
    EXPECT_EQ(r, XMODEM_ERR_CANCELLED);
    EXPECT_EQ(other, Bytes {XMODEM_ACK}); // the sender acknowledges the cancel
}

TEST_F(Scripted, SilentReceiverEndsTheWait)
{
    x.start_limit = 1;
    // With a start of 0 nothing is sent. receive() listens for 3 seconds, longer than the sender's
    // 1-second limit, so it is still there for the CAN bytes.
    std::thread rx([this] { receive(0, ackAll); });
    auto start = Clock::now();
    int r = xmodem_send(&x, "abc", 3);
    rx.join();
    EXPECT_EQ(r, XMODEM_ERR_NO_START);
    // Only a lower bound is checked, so a slow machine cannot fail the test.
    EXPECT_GE(Clock::now() - start, std::chrono::seconds(1));
    EXPECT_EQ(other, Bytes(3, XMODEM_CAN));
}

TEST_F(Scripted, EmptyUploadReportsFullProgress)
{
    std::thread rx([this] { receive('C', ackAll); });
    testing::internal::CaptureStdout();
    int r = xmodem_send(&x, nullptr, 0);
    std::string out = testing::internal::GetCapturedStdout();
    rx.join();
    EXPECT_EQ(r, 1); // just the EOT
    EXPECT_TRUE(packets.empty());
    EXPECT_EQ(eots, 1);
    // The middle figure is the upload's size and the last one the percentage, which must read
    // 100.00 although the total is zero.
    EXPECT_NE(out.find("3 \t 0 \t 100.00\n"), std::string::npos) << out;
}

TEST_F(Scripted, ReceiverConsoleTextIsShownByLine)
{
    const Bytes data(100, 0x22);
    std::thread rx([this] {
        // The text contains neither a 'C' nor a NAK byte, so the first start request the sender
        // sees is the one from receive().
        const char *hello = "U-Boot SPL\r\nLoading over XMODEM\r\n";
        write(Bytes(hello, hello + strlen(hello)));
        receive('C', ackAll);
    });
    testing::internal::CaptureStdout();
    int r = xmodem_send(&x, data.data(), data.size());
    std::string out = testing::internal::GetCapturedStdout();
    rx.join();
    EXPECT_GT(r, 0);
    EXPECT_NE(out.find("U-Boot SPL\n"), std::string::npos) << out;
    EXPECT_NE(out.find("Loading over XMODEM\n"), std::string::npos) << out;
    // Progress counts the 100 bytes of the upload, not the 128 of the padded block.
    EXPECT_NE(out.find("2 \t 100 \t 100.00\n"), std::string::npos) << out;
}

TEST_F(Scripted, ScriptModuleUploads)
{
    lua_State *L = luaL_newstate();
    luaL_openlibs(L);
    kx_open_serial(L);
    kx_open_xmodem(L);
    // The script opens its own port on the same terminal: close ours first.
    char name[64];
    ASSERT_EQ(ptsname_r(master, name, sizeof(name)), 0);
    serial_close(port);
    // Cleared so that TearDown does not close the same port a second time.
    port = nullptr;
    const std::string dir = tempDir();
    const Bytes file = uplinktest::random_bytes_of(300);
    {
        // The inner scope closes the stream, which flushes the file before the script uploads it.
        std::ofstream out(dir + "/fw.bin", std::ios::binary);
        out.write(reinterpret_cast<const char *>(file.data()), static_cast<std::streamsize>(file.size()));
    }
    std::string setup = std::string("p = serial.open('") + name + "')\n"
                        "assert(p, 'no port')\n"
                        "x = xmodem.new(p)\n"
                        "assert(not pcall(xmodem.new, 42))\n";
    ASSERT_EQ(luaL_dostring(L, setup.c_str()), LUA_OK) << lua_tostring(L, -1);

    // Started after the setup script has opened the terminal again; until then no slave side is
    // open and the thread's reads would fail.
    std::thread rx([this] { receive('C', ackAll); });
    int rc = luaL_dostring(L, "assert(x:upload('hello') == nil)");
    rx.join();
    EXPECT_EQ(rc, LUA_OK) << lua_tostring(L, -1);
    ASSERT_EQ(packets.size(), 1u);
    // The text follows the three header bytes; the rest of the 128-byte block is padding.
    EXPECT_EQ(std::string(packets[0].begin() + 3, packets[0].begin() + 8), "hello");

    // receive() numbers packets by the size of this list, and the count below is for the second
    // upload alone.
    packets.clear();
    std::thread rx2([this] { receive('C', ackAll); });
    std::string up = "assert(x:upload_file('" + dir + "/fw.bin') == nil)";
    rc = luaL_dostring(L, up.c_str());
    rx2.join();
    EXPECT_EQ(rc, LUA_OK) << lua_tostring(L, -1);
    // 300 bytes make two full blocks and one with 44 data bytes.
    ASSERT_EQ(packets.size(), 3u);
    EXPECT_TRUE(std::equal(file.begin(), file.begin() + 128, packets[0].begin() + 3));

    // A missing file gives the file reader's code; a closed port is not used any more.
    rc = luaL_dostring(L, "assert(x:upload_file('/nonexistent/fw.bin') == -2)\n"
                          "p:close()\n"
                          "assert(x:upload('abc') == -2)");
    EXPECT_EQ(rc, LUA_OK) << lua_tostring(L, -1);
    lua_close(L);
    std::string cmd = "rm -rf '" + dir + "'";
    (void)std::system(cmd.c_str());
}

} // namespace
