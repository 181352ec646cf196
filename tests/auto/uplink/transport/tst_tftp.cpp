// The in-memory TFTP server: fetched from and written to by Debian's tftp client (tftp-hpa), and
// driven packet by packet by a raw client for what tftp-hpa does not send (options, refusals).
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include "uplinktest.h"
#include "net/kxnet.h"
#include "script/kxscript.h"
#include "transport/kxtftp.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Clock = std::chrono::steady_clock;

// Binding to port 0 lets the kernel pick a free port, and getsockname reads back which one it was.
// The socket is closed before returning so that the caller can bind the same number itself. The
// result is in host byte order.
int freeUdpPort()
{
    int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof(a));
    socklen_t len = sizeof(a);
    getsockname(fd, reinterpret_cast<sockaddr *>(&a), &len);
    close(fd);
    return ntohs(a.sin_port);
}

std::string tempDir()
{
    // mkdtemp overwrites the six X characters in place, so the template has to be a writable
    // array. On failure the result is an empty string, which SetUp checks for.
    char tmpl[] = "/tmp/tst_tftp_XXXXXX";
    const char *d = mkdtemp(tmpl);
    return d ? d : "";
}

// A file that cannot be opened gives an empty result, the same as an empty file. A caller that has
// to tell the two apart must check for existence first.
Bytes readFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const std::string &path, const Bytes &b)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char *>(b.data()), static_cast<std::streamsize>(b.size()));
}

// Starts a program with an argument list in dir, its output kept in dir/out.txt.
pid_t spawn(const std::vector<std::string> &args, const std::string &dir)
{
    pid_t pid = fork();
    if (pid == 0) {
        // The child leaves through _exit so that it doesn't run the test program's own exit
        // handlers. The codes 126 and 127 come back through serveClient as the exit status, so a
        // client that could not start does not look like a success.
        if (chdir(dir.c_str()) != 0)
            _exit(126);
        int in = open("/dev/null", O_RDONLY);
        // Opened for appending because one test may run the client several times in the same
        // directory.
        int out = open("out.txt", O_WRONLY | O_CREAT | O_APPEND, 0600);
        dup2(in, 0);
        dup2(out, 1);
        dup2(out, 2);
        // The pointers borrow the strings in args, which stay alive until execv replaces the
        // process image.
        std::vector<char *> argv;
        for (const auto &a : args)
            argv.push_back(const_cast<char *>(a.c_str()));
        // execv finds the end of the list by this null pointer.
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    return pid;
}

// Splits a value into network byte order, high byte first: 513 becomes {2, 1}.
Bytes u16(uint16_t v)
{
    return {static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
}

// Builds a read (1) or write (2) request: the opcode, then name, mode and options as
// zero-terminated strings. The options are a flat list in which names and values alternate.
// request(1, "k") gives 2 + 2 + 6 = 10 bytes.
Bytes request(uint16_t op, const std::string &name, const std::vector<std::string> &options = {})
{
    Bytes p = u16(op);
    auto add = [&p](const std::string &s) {
        p.insert(p.end(), s.begin(), s.end());
        p.push_back(0);
    };
    add(name);
    add("octet");
    for (const auto &o : options)
        add(o);
    return p;
}

// An acknowledgement is four bytes: opcode 4 and the block number. Block 0 accepts an option reply
// or, coming from the server, a write request.
Bytes ack(uint16_t block)
{
    Bytes p = u16(4);
    Bytes b = u16(block);
    p.insert(p.end(), b.begin(), b.end());
    return p;
}

// The payload follows a four-byte header of opcode 3 and block number, so a full default block of
// 512 bytes makes a packet of 516.
Bytes dataPacket(uint16_t block, const Bytes &payload)
{
    Bytes p = u16(3);
    Bytes b = u16(block);
    p.insert(p.end(), b.begin(), b.end());
    p.insert(p.end(), payload.begin(), payload.end());
    return p;
}

// The inverse of u16. There is no bounds check: at + 1 must lie inside the packet, so callers
// check the size or rule out an empty packet first.
uint16_t be16(const Bytes &p, size_t at)
{
    return static_cast<uint16_t>(p[at] << 8 | p[at + 1]);
}

// Walks the server's linked list and compares names exactly. The record still belongs to the
// server, so look it up again after an upload that may have replaced it.
const tftp_file *findFile(const tftp_server &s, const std::string &name)
{
    for (const tftp_file *f = s.files; f; f = f->next)
        if (name == f->name)
            return f;
    return nullptr;
}

// Owns one open server, its port and a scratch directory for each test. No thread runs the server
// in the background: it makes progress just when a test calls step(), directly or through
// serveClient or a RawClient's receive.
class Tftp : public ::testing::Test
{
public:
    void SetUp() override
    {
        net_init();
        ASSERT_EQ(tftp_init(&server), 0);
        port = freeUdpPort();
        ASSERT_EQ(tftp_open(&server, port), 0);
        dir = tempDir();
        ASSERT_FALSE(dir.empty());
    }

    void TearDown() override
    {
        tftp_free(&server);
        std::string cmd = "rm -rf '" + dir + "'";
        (void)std::system(cmd.c_str());
    }

    // One step of the server; results other than "nothing to do" are kept.
    int step()
    {
        int r = tftp_run(&server);
        if (r != TFTP_OK && r != TFTP_AGAIN)
            results.push_back(r);
        return r;
    }

    // Runs the server while tftp-hpa runs; the client's exit status, or -1 when it hung.
    int serveClient(const std::vector<std::string> &args)
    {
        // The program needs its full path because execv does not search PATH. Binary mode keeps
        // the client from converting line ends, which would change the random test data. The words
        // after -c are the client's command.
        std::vector<std::string> argv = {"/usr/bin/tftp", "-m", "binary", "127.0.0.1", std::to_string(port), "-c"};
        argv.insert(argv.end(), args.begin(), args.end());
        pid_t pid = spawn(argv, dir);
        auto deadline = Clock::now() + std::chrono::seconds(20);
        int status = 0;
        while (Clock::now() < deadline) {
            // WNOHANG keeps this from blocking: the client waits for packets that the loop below
            // has to produce.
            if (waitpid(pid, &status, WNOHANG) == pid) {
                // The client may leave as soon as its last ACK is sent: take that in too.
                for (int i = 0; i < 500 && server.state != TFTP_STATE_IDLE; ++i) {
                    // Sleeps just when there was nothing to do. After any other result the next
                    // step follows at once.
                    if (step() == TFTP_OK)
                        std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
                // A client ended by a signal has no exit status and is reported as -1, like one
                // that hung.
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            if (step() == TFTP_OK)
                std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
        // The hung client is killed and then reaped, so it neither keeps talking to the server nor
        // stays behind as a zombie.
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        return -1;
    }

    // Looks through the results gathered since the last clear, not just the latest one. A test
    // that checks a second transfer has to empty the list before it, or an old result would
    // satisfy the check.
    bool sawResult(int r) const { return std::find(results.begin(), results.end(), r) != results.end(); }

    tftp_server server;
    int port = 0;
    std::string dir;
    std::vector<int> results;
};

// A client of our own on 127.0.0.1 that sends packets and waits for the answers while the server
// runs.
class RawClient
{
public:
    // Binds to a port chosen by the kernel, so two clients in one test are told apart by their
    // source port. Until a first answer arrives, xfer is the same address as server.
    explicit RawClient(Tftp &t, int serverPort) : t(t)
    {
        fd = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in a {};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof(a));
        server = a;
        server.sin_port = htons(static_cast<uint16_t>(serverPort));
        xfer = server;
    }
    ~RawClient() { close(fd); }

    // Goes to the listening port, where requests are taken.
    void toServer(const Bytes &p) { sendto(fd, p.data(), p.size(), 0, reinterpret_cast<sockaddr *>(&server), sizeof(server)); }
    // Goes to wherever the last packet came from. A TFTP server answers a request from a port of
    // its own for that transfer, and the rest of the exchange must be sent there.
    void toTransfer(const Bytes &p) { sendto(fd, p.data(), p.size(), 0, reinterpret_cast<sockaddr *>(&xfer), sizeof(xfer)); }

    // The next packet within ms while the server runs; empty when none came.
    Bytes receive(int ms = 2000)
    {
        auto deadline = Clock::now() + std::chrono::milliseconds(ms);
        while (Clock::now() < deadline) {
            // The server has to run in the same loop that waits for its answer, or nothing would
            // ever arrive. When a test expects silence, the server is therefore stepped during the
            // whole wait.
            last = t.step();
            pollfd p {fd, POLLIN, 0};
            // The wait of one millisecond also paces the loop.
            if (poll(&p, 1, 1) == 1) {
                // Larger than the biggest packet these tests get, 2012 bytes of data plus the
                // 4-byte header.
                Bytes b(4096);
                sockaddr_in from {};
                socklen_t len = sizeof(from);
                ssize_t n = recvfrom(fd, b.data(), b.size(), 0, reinterpret_cast<sockaddr *>(&from), &len);
                if (n < 0)
                    return {};
                b.resize(static_cast<size_t>(n));
                // Remembers the sender for toTransfer, so the following ACK or DATA reaches the
                // transfer's own port.
                xfer = from;
                return b;
            }
        }
        return {};
    }

    Tftp &t;
    int fd;
    int last = 0;
    sockaddr_in server;
    sockaddr_in xfer;
};

struct SizeCase
{
    uint32_t size;
};

// Combines the server fixture with a file size as parameter, so the same download test runs once
// for each size listed below.
class TftpHpaGet : public Tftp, public ::testing::WithParamInterface<SizeCase>
{
};

TEST_P(TftpHpaGet, ClientReceivesTheRegisteredFile)
{
    const Bytes data = uplinktest::random_bytes_of(GetParam().size);
    // A second registered file makes sure that the server selects by name and does not just serve
    // whatever is there.
    ASSERT_EQ(tftp_add_file(&server, "other.bin", "x", 1), 0);
    ASSERT_EQ(tftp_add_file(&server, "boot.img", data.data(), static_cast<uint32_t>(data.size())), 0);

    ASSERT_EQ(serveClient({"get", "boot.img", dir + "/got.img"}), 0) << dir;
    struct stat st;
    // Checked separately because readFile gives an empty result for a missing file, which would
    // match the expected data in the case of size 0.
    ASSERT_EQ(stat((dir + "/got.img").c_str(), &st), 0);
    EXPECT_EQ(readFile(dir + "/got.img"), data);
    EXPECT_TRUE(sawResult(TFTP_START));
    EXPECT_TRUE(sawResult(TFTP_FINISH));
    // Finished: no current file, so there is no progress to tell.
    EXPECT_EQ(tftp_progress(&server), TFTP_ERR_STATE);

    // A second request for the same file transfers the whole file again.
    results.clear();
    ASSERT_EQ(serveClient({"get", "boot.img", dir + "/again.img"}), 0);
    EXPECT_EQ(readFile(dir + "/again.img"), data);
    EXPECT_TRUE(sawResult(TFTP_FINISH));
}

// Empty, short, exactly one and two blocks (an empty last block follows), and many blocks.
INSTANTIATE_TEST_SUITE_P(Sizes, TftpHpaGet,
                         ::testing::Values(SizeCase {0}, SizeCase {1}, SizeCase {512}, SizeCase {1024},
                                           SizeCase {1300}, SizeCase {70001}));

TEST_F(Tftp, ClientWritesFilesThatKeepTheirRealSize)
{
    const Bytes first = uplinktest::random_bytes_of(3000);
    writeFile(dir + "/first.bin", first);
    ASSERT_EQ(serveClient({"put", dir + "/first.bin", "up.bin"}), 0);
    EXPECT_TRUE(sawResult(TFTP_FINISH));
    const tftp_file *f = findFile(server, "up.bin");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->size, 3000u);
    // A file created by an upload is marked replaceable, which the second upload to the same name
    // relies on.
    EXPECT_TRUE(f->flags & TFTP_FILE_REPLACEABLE);
    EXPECT_EQ(Bytes(f->data, f->data + f->size), first);

    // A shorter upload replaces it; reading it back gives exactly the bytes sent.
    const Bytes second = uplinktest::random_bytes_of(1024);
    writeFile(dir + "/second.bin", second);
    ASSERT_EQ(serveClient({"put", dir + "/second.bin", "up.bin"}), 0);
    // The upload may have put a new record in the list, so the earlier pointer is not used again.
    f = findFile(server, "up.bin");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->size, 1024u);
    ASSERT_EQ(serveClient({"get", "up.bin", dir + "/back.bin"}), 0);
    EXPECT_EQ(readFile(dir + "/back.bin"), second);
}

TEST_F(Tftp, BlockSizeAndTimeoutAreNegotiated)
{
    const Bytes data = uplinktest::random_bytes_of(5000);
    ASSERT_EQ(tftp_add_file(&server, "big", data.data(), 5000), 0);
    RawClient c(*this, port);
    // The client asks for blocks of 4096 bytes and is granted 2012. The timeout is accepted as
    // asked.
    c.toServer(request(1, "big", {"blksize", "4096", "timeout", "3"}));
    Bytes p = c.receive();
    // The literal is split before each digit that follows a zero byte: written in one piece,
    // "\02012" would begin with the octal escape \020. The terminating zero that the compiler
    // adds, counted by sizeof, ends the last value.
    const char oack[] = "\0\6blksize\0" "2012\0timeout\0" "3";
    EXPECT_EQ(p, Bytes(oack, oack + sizeof(oack)));
    EXPECT_TRUE(sawResult(TFTP_START));

    Bytes got;
    uint16_t block = 0;
    // Acknowledging block 0 accepts the options and brings DATA 1. The 5000 bytes arrive as 2012,
    // 2012 and 976, and the short third block ends the loop.
    for (;;) {
        c.toTransfer(ack(block));
        p = c.receive();
        if (p.empty())
            break;
        ASSERT_EQ(be16(p, 0), 3);
        ASSERT_EQ(be16(p, 2), block + 1);
        got.insert(got.end(), p.begin() + 4, p.end());
        ++block;
        if (p.size() - 4 < 2012)
            break;
        EXPECT_EQ(p.size(), 4u + 2012u);
    }
    // Inside the loop an ACK is sent before each receive, so the last block is still
    // unacknowledged here.
    c.toTransfer(ack(block));
    for (int i = 0; i < 100 && !sawResult(TFTP_FINISH); ++i)
        step();
    EXPECT_EQ(block, 3);
    EXPECT_EQ(got, data);
    EXPECT_TRUE(sawResult(TFTP_FINISH));
}

TEST_F(Tftp, OptionsOutOfRangeOrUnknownAreIgnored)
{
    const Bytes data = uplinktest::random_bytes_of(600);
    ASSERT_EQ(tftp_add_file(&server, "f", data.data(), 600), 0);
    RawClient c(*this, port);
    // A block size of 7 is below the protocol's minimum of 8 and a timeout of 300 is above its
    // maximum of 255. With no option left to confirm, the server must answer as if none had been
    // sent.
    c.toServer(request(1, "f", {"blksize", "7", "tsize", "0", "timeout", "300"}));
    Bytes p = c.receive();
    ASSERT_EQ(p.size(), 4u + 512u); // no OACK: straight to DATA 1 of the default size
    EXPECT_EQ(be16(p, 0), 3);
    EXPECT_EQ(be16(p, 2), 1);
}

TEST_F(Tftp, ReadWithDefaultBlocksAndDuplicateAck)
{
    const Bytes data = uplinktest::random_bytes_of(1024);
    ASSERT_EQ(tftp_add_file(&server, "k", data.data(), 1024), 0);
    RawClient c(*this, port);
    c.toServer(request(1, "k"));
    Bytes p = c.receive();
    ASSERT_EQ(p.size(), 516u);
    EXPECT_EQ(be16(p, 2), 1);
    // Just started: all of the file is still to come.
    EXPECT_EQ(tftp_progress(&server), 100);

    c.toTransfer(ack(1));
    p = c.receive();
    ASSERT_EQ(p.size(), 516u);
    EXPECT_EQ(be16(p, 2), 2);
    // Progress is the percentage still to come, and it moves when a block is acknowledged, not
    // when it is sent. With block 1 confirmed and block 2 on its way, 512 of 1024 bytes remain.
    EXPECT_EQ(tftp_progress(&server), 50);

    // The previous block's ACK again changes nothing and is not answered.
    c.toTransfer(ack(1));
    EXPECT_TRUE(c.receive(300).empty());
    // Had the repeated ACK been taken for block 2, the position would now be 1024.
    EXPECT_EQ(server.current->position, 512u);

    c.toTransfer(ack(2));
    // The file fills two blocks exactly, so a third one without data tells the client that it is
    // complete.
    p = c.receive();
    ASSERT_EQ(p.size(), 4u); // the empty last block
    EXPECT_EQ(be16(p, 2), 3);
    c.toTransfer(ack(3));
    for (int i = 0; i < 100 && !sawResult(TFTP_FINISH); ++i)
        step();
    EXPECT_TRUE(sawResult(TFTP_FINISH));
    EXPECT_EQ(server.state, TFTP_STATE_IDLE);
}

TEST_F(Tftp, ProgressOfAnEmptyFileIsZero)
{
    ASSERT_EQ(tftp_add_file(&server, "empty", "", 0), 0);
    // Adding a file is enough to get a progress value, even before a request. A size of zero must
    // give 0 here and during the transfer, although there is nothing to divide by.
    EXPECT_EQ(tftp_progress(&server), 0);
    RawClient c(*this, port);
    c.toServer(request(1, "empty"));
    Bytes p = c.receive();
    ASSERT_EQ(p.size(), 4u);
    EXPECT_EQ(tftp_progress(&server), 0);
}

TEST_F(Tftp, WriteWithoutOptionsIsAcknowledgedBlockByBlock)
{
    RawClient c(*this, port);
    c.toServer(request(2, "w.bin"));
    Bytes p = c.receive();
    // A write request without options is accepted with ACK 0, after which the client sends block
    // 1.
    EXPECT_EQ(p, ack(0));
    const Bytes a = uplinktest::random_bytes_of(512), b = uplinktest::random_bytes_of(10);
    c.toTransfer(dataPacket(1, a));
    EXPECT_EQ(c.receive(), ack(1));
    // A repeated DATA 1 is not taken twice.
    c.toTransfer(dataPacket(1, a));
    // A second ACK here would make the client send the next block twice, and so on for the rest of
    // the transfer.
    EXPECT_TRUE(c.receive(300).empty());
    // Ten bytes are less than a full block, which ends the upload.
    c.toTransfer(dataPacket(2, b));
    EXPECT_EQ(c.receive(), ack(2));
    for (int i = 0; i < 100 && !sawResult(TFTP_FINISH); ++i)
        step();
    EXPECT_TRUE(sawResult(TFTP_FINISH));
    const tftp_file *f = findFile(server, "w.bin");
    ASSERT_NE(f, nullptr);
    // The expected content is 512 + 10 = 522 bytes. Storing the repeated block as well would give
    // 1034.
    Bytes want = a;
    want.insert(want.end(), b.begin(), b.end());
    EXPECT_EQ(Bytes(f->data, f->data + f->size), want);
}

TEST_F(Tftp, TooLargeWriteEndsWithDiskFullAndKeepsNothing)
{
    RawClient c(*this, port);
    c.toServer(request(2, "huge.bin", {"blksize", "1024"}));
    Bytes p = c.receive();
    const char oack[] = "\0\6blksize\0" "1024";
    ASSERT_EQ(p, Bytes(oack, oack + sizeof(oack)));
    const Bytes block = uplinktest::random_bytes_of(1024);
    uint16_t n = 1;
    // The bound lies well beyond the expected end, so a server that doesn't stop fails the check
    // on n below instead of looping on.
    for (; n <= 2048 + 10; ++n) {
        c.toTransfer(dataPacket(n, block));
        p = c.receive();
        ASSERT_FALSE(p.empty()) << n;
        // The first answer that is not an ACK ends the loop, with n still the number of the
        // refused block.
        if (be16(p, 0) != 4)
            break;
        ASSERT_EQ(p, ack(n));
    }
    // The 1 MiB room is full after 1024 blocks: the next one is answered with "disk full".
    EXPECT_EQ(n, 1025);
    // An error packet: opcode 5, code 3 and an empty message, of which just the terminating zero
    // is left.
    EXPECT_EQ(p, Bytes({0, 5, 0, 3, 0}));
    for (int i = 0; i < 100 && !sawResult(TFTP_CANCEL); ++i)
        step();
    EXPECT_TRUE(sawResult(TFTP_CANCEL));
    EXPECT_EQ(findFile(server, "huge.bin"), nullptr);
    // The partly filled upload must be gone as well, not just missing from the file list.
    EXPECT_EQ(server.incoming, nullptr);
}

TEST_F(Tftp, CancelledUploadLeavesTheOldFile)
{
    ASSERT_EQ(tftp_add_file(&server, "slot", nullptr, 2000), 0); // replaceable, server-owned
    RawClient c(*this, port);
    c.toServer(request(2, "slot"));
    EXPECT_EQ(c.receive(), ack(0));
    // The bytes differ from the zeros the old file holds, so the check of data[0] at the end
    // notices if the upload was written straight into it.
    c.toTransfer(dataPacket(1, Bytes(512, 0xAB)));
    EXPECT_EQ(c.receive(), ack(1));
    c.toTransfer(Bytes({0, 5, 0, 0, 'x', 0})); // the client gives up
    for (int i = 0; i < 100 && !sawResult(TFTP_CANCEL); ++i)
        step();
    EXPECT_TRUE(sawResult(TFTP_CANCEL));
    const tftp_file *f = findFile(server, "slot");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->size, 2000u);
    EXPECT_EQ(f->data[0], 0);
}

TEST_F(Tftp, WriteToAReadOnlyFileIsRefused)
{
    // Registered with data of the caller's, unlike the null pointer in the test above, and
    // therefore not open to being replaced.
    ASSERT_EQ(tftp_add_file(&server, "ro", "abc", 3), 0);
    RawClient c(*this, port);
    c.toServer(request(2, "ro"));
    EXPECT_TRUE(c.receive(300).empty());
    EXPECT_TRUE(sawResult(TFTP_ERR_READ_ONLY));
}

TEST_F(Tftp, NamesOutsideTheRootAreRefused)
{
    ASSERT_EQ(tftp_add_file(&server, "ok.txt", "fine", 4), 0);
    // A ".." component is refused wherever it stands, even in "x/..", which would not leave the
    // root. Backslashes and drive letters are refused on this platform too.
    const char *names[] = {"../etc/passwd", "/etc/passwd", "a/../../b", "..", "x/..", "..\\boot.ini",
                           "\\windows\\x", "C:\\boot.ini", "c:x", ""};
    RawClient c(*this, port);
    for (const char *name : names) {
        // Both directions are tried, 1 for reading and 2 for writing, since either could reach
        // outside.
        for (uint16_t op : {1, 2}) {
            results.clear();
            c.toServer(request(op, name));
            EXPECT_TRUE(c.receive(100).empty()) << name;
            // Silence alone would not do: a name that is merely not found goes unanswered too, but
            // with a different result.
            EXPECT_TRUE(sawResult(TFTP_ERR_NAME)) << name << " op " << op;
        }
    }
    EXPECT_EQ(findFile(server, "../etc/passwd"), nullptr);
    // Two dots are harmless as part of a longer component. Just a component that consists of them
    // is refused.
    EXPECT_EQ(tftp_name_ok("a/b..c/..d"), 1);
    EXPECT_EQ(tftp_name_ok("dir/file.bin"), 1);

    // Refusals leave the server ready for the next client.
    c.toServer(request(1, "ok.txt"));
    Bytes p = c.receive();
    ASSERT_EQ(p.size(), 8u);
    EXPECT_EQ(std::string(p.begin() + 4, p.end()), "fine");
}

TEST_F(Tftp, BadRequestsAreRefusedWithoutAnswer)
{
    RawClient c(*this, port);
    // Each packet goes to the listening port. The last two are not requests at all, and an ACK
    // there belongs to no transfer.
    struct
    {
        Bytes packet;
        int code;
    } cases[] = {
        {request(1, "missing"), TFTP_ERR_NOT_FOUND},
        {Bytes({0, 1, 'a', 'b'}), TFTP_ERR_REQUEST}, // name not terminated
        {Bytes({0, 1, 'a', 0, 'o', 'c'}), TFTP_ERR_REQUEST}, // mode not terminated
        {Bytes({0, 1, 'a', 0, 'o', 0, 'b', 'l', 'k', 0}), TFTP_ERR_REQUEST}, // option without value
        {ack(1), TFTP_ERR_OPCODE},
        {Bytes({0, 9, 0, 0}), TFTP_ERR_OPCODE},
    };
    for (const auto &tc : cases) {
        results.clear();
        c.toServer(tc.packet);
        EXPECT_TRUE(c.receive(150).empty());
        EXPECT_TRUE(sawResult(tc.code)) << tc.code;
        // A refused request must not leave a transfer half started, or the next case would not be
        // looked at.
        EXPECT_EQ(server.state, TFTP_STATE_IDLE);
    }
}

TEST_F(Tftp, RequestDuringATransferIsRefused)
{
    ASSERT_EQ(tftp_add_file(&server, "a", "0123456789", 10), 0);
    const std::string b(600, 'b'); // lent to the server: must outlive it
    ASSERT_EQ(tftp_add_file(&server, "b", b.data(), 600), 0);
    RawClient c(*this, port);
    c.toServer(request(1, "b"));
    // 600 bytes need two blocks. The first is deliberately not acknowledged, which keeps this
    // transfer running while the other client asks.
    ASSERT_EQ(c.receive().size(), 516u);
    RawClient other(*this, port);
    other.toServer(request(1, "a"));
    // The second client's request waits in the socket until the running transfer is done.
    EXPECT_TRUE(other.receive(200).empty());
    EXPECT_EQ(std::string(server.current->name), "b");
}

TEST_F(Tftp, ScriptModuleServesAFile)
{
    lua_State *L = luaL_newstate();
    luaL_openlibs(L);
    kx_open_tftp(L);
    std::string setup = "srv = tftp.new()\n"
                        "assert(srv:add_file('hello.txt', string.rep('abc', 200)) == nil)\n"
                        "assert(srv:open(" + std::to_string(freeUdpPort()) + ") == nil)\n"
                        "assert(srv:status() == nil)\n"
                        "assert(srv:get_progress() == 100)\n"
                        "assert(TFTP_OK == 0 and TFTP_AGAIN == 1 and TFTP_START == 2 and TFTP_CANCEL == 3"
                        " and TFTP_FINISH == 4)\n"
                        "function step() return srv:run() end\n";
    ASSERT_EQ(luaL_dostring(L, setup.c_str()), LUA_OK) << lua_tostring(L, -1);
    // The port the script opened: read it back from the server record.
    lua_getglobal(L, "srv");
    // The pointer stays valid after the pop because the global srv keeps the userdata alive.
    auto *s = static_cast<tftp_server *>(luaL_checkudata(L, -1, "kx.tftp"));
    lua_pop(L, 1);
    int scriptPort = net_local_port(s->listen_sock);

    // Runs the server for one step through the script's own step function and returns the code
    // that srv:run() gave.
    auto run = [L]() {
        lua_getglobal(L, "step");
        lua_call(L, 0, 1);
        int r = static_cast<int>(lua_tointeger(L, -1));
        lua_pop(L, 1);
        return r;
    };
    int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in to {};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    to.sin_port = htons(static_cast<uint16_t>(scriptPort));
    Bytes rrq = request(1, "hello.txt");
    sendto(fd, rrq.data(), rrq.size(), 0, reinterpret_cast<sockaddr *>(&to), sizeof(to));
    int r = 0;
    for (int i = 0; i < 2000 && r != TFTP_START; ++i) {
        r = run();
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    ASSERT_EQ(r, TFTP_START);
    ASSERT_EQ(luaL_dostring(L, "local n, pos, size = srv:status()\n"
                               "assert(n == 'hello.txt' and pos == 0 and size == 600)\n"
                               "assert(srv:get_progress() == 100)"),
              LUA_OK)
        << lua_tostring(L, -1);

    Bytes got;
    sockaddr_in from {};
    // Two packets are expected, 512 and 88 bytes of data. The guard ends the loop if the server
    // keeps sending full blocks.
    for (int guard = 0; guard < 10; ++guard) {
        Bytes b(1024);
        pollfd p {fd, POLLIN, 0};
        // The server is stepped between polls of one millisecond until a packet is there.
        for (int i = 0; i < 2000 && poll(&p, 1, 1) == 0; ++i)
            run();
        socklen_t len = sizeof(from);
        ssize_t n = recvfrom(fd, b.data(), b.size(), 0, reinterpret_cast<sockaddr *>(&from), &len);
        ASSERT_GE(n, 4);
        got.insert(got.end(), b.begin() + 4, b.begin() + n);
        Bytes a = ack(be16(b, 2));
        // Answers the sender of the packet, which is the transfer's port and not the one the
        // request went to.
        sendto(fd, a.data(), a.size(), 0, reinterpret_cast<sockaddr *>(&from), sizeof(from));
        if (n < 516)
            break;
    }
    // The last ACK went out just before the loop above ended, so the finish could not have been
    // reported to the run() calls there, whose results are dropped.
    for (int i = 0; i < 2000 && r != TFTP_FINISH; ++i)
        r = run();
    EXPECT_EQ(r, TFTP_FINISH);
    std::string want;
    for (int i = 0; i < 200; ++i)
        want += "abc";
    EXPECT_EQ(std::string(got.begin(), got.end()), want);
    ASSERT_EQ(luaL_dostring(L, "assert(srv:get_progress() == nil)\nassert(srv:close() == nil)"), LUA_OK)
        << lua_tostring(L, -1);
    close(fd);
    lua_close(L); // the finalizer releases the server
}

TEST(TftpHost, HostOpensTheTransportModules)
{
    ASSERT_EQ(app_open_lua("tst_tftp"), 0);
    // A failing assert makes the script fail and the return value below differ from 0. The last
    // line passes a console object where the xmodem module expects something else, which must
    // raise an error.
    const char *script = "assert(type(tftp.new) == 'function' and TFTP_FINISH == 4)\n"
                         "assert(type(uboot.new) == 'function' and UBOOT_FLAG_DROP == 2)\n"
                         "assert(type(xmodem.new) == 'function')\n"
                         "local s = tftp.new()\n"
                         "assert(s:add_file('a', 'b') == nil and s:get_progress() == 100)\n"
                         "local c = uboot.new()\n"
                         "local t, e = c:read()\n"
                         "assert(t == nil and e == -26)\n"
                         "assert(not pcall(xmodem.new, c))\n";
    EXPECT_EQ(app_run_lua("transports", script, strlen(script)), 0);
    app_close_lua();
}

} // namespace
