// Socket layer on 127.0.0.1, net buffers, the millisecond clock and the socket and net buffer
// script modules.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "kxerror.h"
#include "net/kxnet.h"
#include "netlua.h"

namespace {

// The address as a number in host byte order, first octet on top: 0x7f is 127 and the low byte is
// 1. The tests pass a pointer to it wherever an IPv4 address is wanted and compare returned
// addresses with it directly, with no htonl or ntohl in between.
const uint32_t kLoopback = 0x7f000001u;

// Every wait in these tests is bounded by a count of short waits.
int connectBounded(int h)
{
    // Starting from NET_RESULT_AGAIN makes the loop check at least once. It then runs at most 50
    // checks with a time-out of 100 each, 5000 in all.
    int r = NET_RESULT_AGAIN;
    for (int i = 0; i < 50 && r == NET_RESULT_AGAIN; ++i)
        r = net_connect_check(h, 100);
    // If the attempt is still pending after the last check, NET_RESULT_AGAIN itself comes back, so
    // a caller expecting 0 or a refusal fails instead of hanging.
    return r;
}

// One loopback connection: the listener, the connecting end and the accepted end. The destructor
// closes all three, so a test that leaves early through a failed ASSERT needs no clean-up of its
// own.
struct Pair
{
    // -1 marks an end that was not opened. net_close takes it and returns 0, so a pair that was
    // only partly filled can be destroyed like a full one.
    int server = -1, client = -1, peer = -1;
    ~Pair()
    {
        net_close(peer);
        net_close(client);
        net_close(server);
    }
};

// Fills the caller's pair instead of returning one: the ASSERT macros need a void function, and
// whatever was opened before a failure still belongs to the caller's object. A failed ASSERT
// leaves only this helper, which is why the tests wrap the call in ASSERT_NO_FATAL_FAILURE.
void makePair(Pair &p)
{
    p.server = net_tcp_server(4, 0, 0);
    ASSERT_GE(p.server, 0);
    // No fixed port is asked for, so runs in parallel don't collide; the number the system picked
    // has to be read back before anyone can connect.
    int port = net_local_port(p.server);
    ASSERT_GT(port, 0);
    // A handle of 0 or more does not yet mean connected. The outcome is asked for at the end, once
    // the server side has accepted.
    p.client = net_tcp_connect(4, &kLoopback, port);
    ASSERT_GE(p.client, 0);
    net_addr from;
    p.peer = net_accept(p.server, 2000, &from);
    ASSERT_GE(p.peer, 0);
    EXPECT_EQ(from.family, 4);
    // Copying the four bytes out avoids reading the address field through a cast pointer, so its
    // alignment doesn't matter.
    uint32_t a;
    memcpy(&a, from.addr, 4);
    EXPECT_EQ(a, kLoopback);
    // The port the server sees must be the client's own local port. This shows that the accepted
    // connection is the one started above and not some other caller's.
    EXPECT_EQ(from.port, net_local_port(p.client));
    ASSERT_EQ(connectBounded(p.client), 0);
}

// A port on which nothing listens: bound once, then released.
// A loopback port with a socket bound to it that never listens: a connect there is refused. A port
// merely freed again is no such thing: another program may listen on it by the time of the connect,
// or the kernel may give the connecting socket that very port, which TCP then connects to itself.
struct RefusingPort
{
    int fd = -1;
    // Stays 0 unless socket, bind and getsockname all succeed. A constructor can't report failure
    // through ASSERT, so users check for a port above 0 first.
    int port = 0;
    RefusingPort()
    {
        fd = socket(AF_INET, SOCK_STREAM, 0);
        // The braces zero the structure, so sin_port is 0 and bind lets the kernel choose a free
        // port.
        sockaddr_in a {};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        // The conditions run left to right, and each needs the one before it. getsockname
        // overwrites the structure with the chosen port, which is in network byte order and is
        // turned round with ntohs.
        if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0
            && getsockname(fd, reinterpret_cast<sockaddr *>(&a), &len) == 0)
            port = ntohs(a.sin_port);
    }
    // The descriptor is held until here on purpose: while it is bound, the port stays taken. The
    // test is for 0 or more because 0 is a valid descriptor.
    ~RefusingPort()
    {
        if (fd >= 0)
            close(fd);
    }
    // A copy would close the same descriptor a second time, when its number may already belong to
    // another socket.
    RefusingPort(const RefusingPort &) = delete;
    RefusingPort &operator=(const RefusingPort &) = delete;
};

} // namespace

// Takes addresses from text to bytes and back, with 1 for success and 0 for failure. The two
// families store differently: IPv4 is a 32-bit number in host order, IPv6 is sixteen bytes in
// network order.
TEST(NetAddress, ParseFormatAndResolve)
{
    uint8_t a[16] = {};
    char text[64];
    ASSERT_EQ(net_parse_ip(4, a, "127.0.0.1"), 1);
    uint32_t v;
    memcpy(&v, a, 4);
    EXPECT_EQ(v, kLoopback); // host byte order
    ASSERT_EQ(net_format_ip(4, a, text, sizeof(text)), 1);
    EXPECT_STREQ(text, "127.0.0.1");
    // The text has 9 characters and needs 10 bytes with its terminator. Five bytes give failure,
    // not a shortened address.
    EXPECT_EQ(net_format_ip(4, a, text, 5), 0); // too small

    ASSERT_EQ(net_parse_ip(6, a, "::1"), 1);
    // The address is fifteen zero bytes followed by a 1, so the last byte is set and the first is
    // not.
    EXPECT_EQ(a[15], 1);
    EXPECT_EQ(a[0], 0);
    ASSERT_EQ(net_format_ip(6, a, text, sizeof(text)), 1);
    EXPECT_STREQ(text, "::1");

    // The family must fit the text, and 4 and 6 are the families accepted here. Parsing takes
    // numeric addresses and no host names; those are left to net_resolve.
    EXPECT_EQ(net_parse_ip(4, a, "::1"), 0);
    EXPECT_EQ(net_parse_ip(6, a, "127.0.0.1"), 0);
    EXPECT_EQ(net_parse_ip(4, a, "localhost"), 0);
    EXPECT_EQ(net_parse_ip(5, a, "127.0.0.1"), 0);
    EXPECT_EQ(net_format_ip(5, a, text, sizeof(text)), 0);

    // Clears the bytes left by the parsing above, so that a look-up that wrote nothing could not
    // pass on old data.
    memset(a, 0, sizeof(a));
    ASSERT_EQ(net_resolve(4, a, "localhost"), 1);
    memcpy(&v, a, 4);
    // Checks just the top octet, since the machine's host table decides which 127.x.x.x address
    // the name has.
    EXPECT_EQ(v >> 24, 127u);
    ASSERT_EQ(net_resolve(4, a, "127.0.0.1"), 1);
    memcpy(&v, a, 4);
    EXPECT_EQ(v, kLoopback);
    // The ending is reserved for names that must not exist, so no real host can turn this into a
    // success.
    EXPECT_EQ(net_resolve(4, a, "no-such-host.invalid"), 0);
    EXPECT_EQ(net_resolve(7, a, "localhost"), 0);
    EXPECT_EQ(net_resolve(4, a, nullptr), 0);
}

// Bad arguments must come back as codes. Some calls return a plain code, others a packed one that
// has to go through kx_error_number before it can be compared.
TEST(NetSocket, RefusedArguments)
{
    EXPECT_EQ(net_socket(5, NET_TCP, 0), -1);
    EXPECT_EQ(net_socket(4, 3, 0), -1);
    // A port has 16 bits, so 65535 is the highest and 70000 is refused.
    EXPECT_EQ(net_socket(4, NET_UDP, 70000), -1);
    EXPECT_EQ(net_tcp_connect(4, nullptr, 80), -1);
    // NET_RESULT_SOCKET_ERROR and NET_RESULT_PARAM are both -102, as the constants script below
    // asserts, so this check can't tell the two apart.
    EXPECT_EQ(net_set_blocking(-1, 1), NET_RESULT_SOCKET_ERROR);
    EXPECT_EQ(net_close(-1), 0);
    EXPECT_EQ(net_is_open(-1), 0);
    // Handle 0 counts as a descriptor like any other. The check relies on the test process having
    // its standard input open.
    EXPECT_EQ(net_is_open(0), 1);
    EXPECT_EQ(net_wait(-1, NET_RD, 10), NET_RESULT_POLL_FAILED);
    EXPECT_EQ(net_local_port(-1), 0);
    EXPECT_EQ(net_peer_port(-1), 0);
    net_addr a;
    EXPECT_EQ(kx_error_number(net_peer_addr(-1, &a)), NET_RESULT_ERROR);
    EXPECT_EQ(kx_error_number(net_peer_addr(0, nullptr)), NET_RESULT_PARAM);
    // The raw value of the failure checked just above. A packed code lies below -0x10000, which
    // keeps it apart from plain codes such as -102.
    EXPECT_LT(net_peer_addr(0, nullptr), -0x10000);
    net_buf b = {};
    EXPECT_EQ(net_send_buf_secure(-1, nullptr, &b, 0), NET_RESULT_PARAM);
    // Serves only as a non-null pointer. With null in that place the send gives NET_RESULT_PARAM;
    // with a pointer both calls give NET_RESULT_SUPPORT.
    int dummy = 0;
    EXPECT_EQ(net_send_buf_secure(3, &dummy, &b, 0), NET_RESULT_SUPPORT);
    EXPECT_EQ(net_recv_buf_secure(3, &dummy, &b, 0), NET_RESULT_SUPPORT);
    EXPECT_EQ(net_init(), 0);
    EXPECT_EQ(net_deinit(), -1);

    // A pipe is no socket.
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    EXPECT_EQ(net_drain(fds[1]), NET_RESULT_SOCKET_ERROR);
    close(fds[0]);
    close(fds[1]);
}

// Follows one connection from quiet to closed. The steps depend on each other: every receive must
// take all the bytes sent before it, or the next count comes out wrong.
TEST(NetTcp, ConnectSendReceiveClose)
{
    Pair p;
    ASSERT_NO_FATAL_FAILURE(makePair(p));
    EXPECT_EQ(net_peer_port(p.client), net_local_port(p.server));
    net_addr peer;
    ASSERT_EQ(net_peer_addr(p.client, &peer), 0);
    EXPECT_EQ(peer.port, net_local_port(p.server));

    char buf[64];
    // A quiet connection reads as nothing, not as closed.
    EXPECT_EQ(net_recv(p.peer, buf, sizeof(buf)), 0);
    EXPECT_EQ(net_recv_wait(p.peer, buf, sizeof(buf), 30), 0);

    ASSERT_EQ(net_send(p.client, "hello", 5), 5);
    // Asks for exactly 5 bytes rather than the size of the buffer. With a positive time-out the
    // call would otherwise go on waiting for 64 bytes until the 2000 ran out.
    ASSERT_EQ(net_recv_wait(p.peer, buf, 5, 2000), 5);
    EXPECT_EQ(std::string(buf, 5), "hello");

    // A positive time-out keeps receiving until the buffer is full.
    ASSERT_EQ(net_send_wait(p.peer, "abc", 3, 1000), 3);
    ASSERT_EQ(net_send_wait(p.peer, "defg", 4, 1000), 4);
    // The two sends, 3 and 4 bytes, arrive as one run of 7, because TCP keeps no message
    // boundaries.
    ASSERT_EQ(net_recv_wait(p.client, buf, 7, 2000), 7);
    EXPECT_EQ(std::string(buf, 7), "abcdefg");

    // A negative time-out ends after the first progress.
    ASSERT_EQ(net_send(p.client, "xy", 2), 2);
    EXPECT_EQ(net_recv_wait(p.peer, buf, sizeof(buf), -2000), 2);

    // After the time-out the bytes received so far are the result.
    ASSERT_EQ(net_send(p.client, "zz", 2), 2);
    EXPECT_EQ(net_recv_wait(p.peer, buf, sizeof(buf), 100), 2);

    EXPECT_EQ(net_shutdown(p.client, 0), 0);
    // Ends only the client's sending direction. The peer then reads NET_RESULT_CLOSED, which
    // differs from the 0 that a quiet connection gives.
    EXPECT_EQ(net_shutdown(p.client, NET_WR), 0);
    EXPECT_EQ(net_recv_wait(p.peer, buf, sizeof(buf), 2000), NET_RESULT_CLOSED);
    EXPECT_EQ(net_drain(p.peer), 0);
    EXPECT_EQ(net_shutdown(-1, NET_RD), NET_RESULT_ERROR);
}

TEST(NetTcp, SendWaitStopsAtTimeout)
{
    Pair p;
    ASSERT_NO_FATAL_FAILURE(makePair(p));
    // The peer reads nothing, so the socket buffers fill up and the send ends at its time-out.
    std::vector<char> big(64 << 20, 'x');
    // 64 << 20 is 67108864 bytes, meant to be far more than the socket buffers hold yet still
    // within an int. At the time-out the result is the count sent so far, hence more than 0 and
    // less than the whole.
    int r = net_send_wait(p.client, big.data(), static_cast<int>(big.size()), 200);
    EXPECT_GT(r, 0);
    EXPECT_LT(r, static_cast<int>(big.size()));
    // A full socket is no error: it takes what room there is, perhaps nothing.
    EXPECT_GE(net_send(p.client, big.data(), 1 << 20), 0);
    EXPECT_GE(net_send_wait(p.client, big.data(), 1 << 20, 50), 0);
}

TEST(NetTcp, ConnectRefused)
{
    RefusingPort port;
    ASSERT_GT(port.port, 0);
    // The refusal doesn't show here: the call still returns a valid handle, and NET_RESULT_REFUSED
    // appears only when the connect is checked.
    int h = net_tcp_connect(4, &kLoopback, port.port);
    ASSERT_GE(h, 0);
    int r = connectBounded(h);
    EXPECT_EQ(r, NET_RESULT_REFUSED);
    net_close(h);
}

TEST(NetTcp, Ipv6Loopback)
{
    int s = net_tcp_server(6, 0, 0);
    // A machine without IPv6 skips the test instead of failing it. There is nothing to close yet.
    if (s < 0)
        GTEST_SKIP() << "no IPv6 on this machine";
    uint8_t one[16] = {};
    ASSERT_EQ(net_parse_ip(6, one, "::1"), 1);
    int c = net_tcp_connect(6, one, net_local_port(s));
    ASSERT_GE(c, 0);
    net_addr from;
    int p = net_accept(s, 2000, &from);
    // GTEST_SKIP returns from the test, and these handles are plain ints with no owner, so both
    // are closed first.
    if (p < 0) {
        net_close(c);
        net_close(s);
        GTEST_SKIP() << "IPv6 loopback not reachable";
    }
    EXPECT_EQ(from.family, 6);
    EXPECT_EQ(memcmp(from.addr, one, 16), 0);
    EXPECT_EQ(connectBounded(c), 0);
    ASSERT_EQ(net_send_wait(c, "six", 3, 1000), 3);
    char buf[8];
    EXPECT_EQ(net_recv_wait(p, buf, 3, 2000), 3);
    // An IPv4 caller never reaches an IPv6 listener.
    int c4 = net_tcp_connect(4, &kLoopback, net_local_port(s));
    // Any result but 0 passes, because the point is that no connection comes about and not which
    // error says so.
    EXPECT_NE(connectBounded(c4), 0);
    net_close(c4);
    net_close(p);
    net_close(c);
    net_close(s);
}

// With no caller, accept gives -1 both when it looks once and when it waits. The address pointer
// may be null if the caller's address isn't wanted.
TEST(NetTcp, AcceptWithoutCaller)
{
    int s = net_tcp_server(4, 0, 3);
    ASSERT_GE(s, 0);
    EXPECT_EQ(net_accept(s, 0, nullptr), -1);
    EXPECT_EQ(net_accept(s, 30, nullptr), -1);
    net_close(s);
}

// The sign of the time-out picks the meaning of net_poll's result: a positive one gives back the
// budget that is left, a negative one the number of ready descriptors. With nothing ready both
// give 0.
TEST(NetPoll, Budgets)
{
    int u = net_udp_open(4, 0);
    ASSERT_GE(u, 0);
    // A datagram socket to which nobody sends is never readable but is writable at once, so this
    // one descriptor serves both cases.
    struct pollfd p = {u, POLLIN, 0};
    // Nothing ready: 0, in both forms.
    EXPECT_EQ(net_poll(&p, 1, 20), 0);
    EXPECT_EQ(net_poll(&p, 1, -20), 0);
    EXPECT_EQ(net_poll(&p, 1, 0), 0);
    // Writable at once: the positive form gives back (about) the whole budget.
    p.events = POLLOUT;
    int left = net_poll(&p, 1, 5000);
    // More than 1 shows that the result is remaining budget, since a ready count would be exactly
    // 1 here.
    EXPECT_GT(left, 1);
    EXPECT_LE(left, 5000);
    EXPECT_EQ(net_poll(&p, 1, -5000), 1);
    EXPECT_EQ(net_wait(u, NET_WR, 0), 1);
    EXPECT_EQ(net_wait(u, NET_RD, 10), 0);
    net_close(u);
    // A closed descriptor is a failed poll.
    p.fd = u;
    // poll itself doesn't fail for a closed descriptor; it reports POLLNVAL in revents and counts
    // the entry as ready. The expected code therefore depends on revents being looked at.
    EXPECT_EQ(net_poll(&p, 1, 10), NET_RESULT_POLL_FAILED);
}

// Sends from a to b, then connects b to the address that the first receive reported and answers.
// That receive has to come first, because it fills in the address used for the reply.
TEST(NetUdp, DatagramsBothWays)
{
    int a = net_udp_open(4, 0), b = net_udp_open(4, 0);
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    net_addr to = {};
    to.family = 4;
    memcpy(to.addr, &kLoopback, 4);
    to.port = static_cast<uint16_t>(net_local_port(b));

    char buf[64];
    net_addr from = {};
    EXPECT_EQ(net_recvfrom(b, buf, sizeof(buf), &from), 0);
    EXPECT_EQ(net_recvfrom_wait(b, buf, sizeof(buf), &from, 30), 0);

    ASSERT_EQ(net_sendto_wait(a, "ping", 4, &to, 1000), 4);
    ASSERT_EQ(net_recvfrom_wait(b, buf, sizeof(buf), &from, 2000), 4);
    EXPECT_EQ(std::string(buf, 4), "ping");
    EXPECT_EQ(from.family, 4);
    EXPECT_EQ(from.port, net_local_port(a));

    // A connected datagram socket sends to its peer without an address.
    ASSERT_EQ(net_udp_connect(b, 4, from.addr, from.port), 0);
    ASSERT_EQ(net_sendto(b, "pong", 4, nullptr), 4);
    ASSERT_EQ(net_recvfrom_wait(a, buf, sizeof(buf), nullptr, 2000), 4);
    EXPECT_EQ(std::string(buf, 4), "pong");

    // A datagram larger than the buffer is a failure, not a silently cut success.
    ASSERT_EQ(net_sendto(a, "0123456789", 10, &to), 10);
    // Ten bytes meet a buffer of four. The kernel drops the rest of a cut datagram, so a plain
    // count of 4 would hide the loss.
    EXPECT_EQ(net_recvfrom_wait(b, buf, 4, nullptr, 2000), NET_RESULT_ERROR);

    net_addr bad = to;
    bad.family = 5;
    EXPECT_EQ(net_sendto(a, "x", 1, &bad), NET_RESULT_ADDRESS);
    EXPECT_EQ(net_sendto_wait(a, "x", 1, &bad, 100), NET_RESULT_ADDRESS);
    EXPECT_EQ(net_sendto(a, nullptr, 1, &to), NET_RESULT_PARAM);
    EXPECT_EQ(net_recvfrom(a, nullptr, 1, nullptr), NET_RESULT_PARAM);
    EXPECT_EQ(net_udp_connect(a, 4, nullptr, 1), NET_RESULT_PARAM);
    // An unknown family gives NET_RESULT_PARAM here, whereas the sends above answer a bad family
    // in the address with NET_RESULT_ADDRESS.
    EXPECT_EQ(net_udp_connect(a, 9, to.addr, 1), NET_RESULT_PARAM);
    net_close(a);
    net_close(b);
}

TEST(NetUdp, BufferForms)
{
    int a = net_udp_open(4, 0), b = net_udp_open(4, 0);
    net_addr to = {};
    to.family = 4;
    memcpy(to.addr, &kLoopback, 4);
    to.port = static_cast<uint16_t>(net_local_port(b));

    net_buf out = {}, in = {};
    ASSERT_EQ(net_buf_alloc(&out, 16), 0);
    ASSERT_EQ(net_buf_alloc(&in, 16), 0);
    ASSERT_EQ(net_buf_append(&out, "datagram", 8), 0);
    // Sends the bytes from read_idx up to data_size and moves read_idx past them, here from 0 to
    // 8. The receiving side moves write_idx and data_size instead.
    ASSERT_EQ(net_sendto_buf(a, &out, &to, 1000), 8);
    EXPECT_EQ(out.read_idx, 8u);
    net_addr from;
    ASSERT_EQ(net_recvfrom_buf(b, &in, &from, 2000), 8);
    EXPECT_EQ(in.data_size, 8u);
    EXPECT_EQ(in.write_idx, 8u);
    EXPECT_EQ(memcmp(in.buffer, "datagram", 8), 0);
    net_buf_free(&out);
    net_buf_free(&in);
    net_close(a);
    net_close(b);
}

// Sends start at read_idx, receives store at write_idx, and data_size is the end of the valid
// bytes. left caps a single transfer and counts down as it runs; 0 means no cap. The checks cover
// both ends of the storage and positions that don't fit together.
TEST(NetBuf, TransfersKeepPositionsInBounds)
{
    Pair p;
    ASSERT_NO_FATAL_FAILURE(makePair(p));
    net_buf out = {}, in = {};
    ASSERT_EQ(net_buf_alloc(&out, 8), 0);
    ASSERT_EQ(net_buf_alloc(&in, 8), 0);

    // A full buffer is still sent in full.
    ASSERT_EQ(net_buf_append(&out, "ABCDEFGH", 8), 0);
    // The refused byte changes nothing: the send that follows still finds exactly the 8 bytes
    // stored before.
    EXPECT_EQ(net_buf_append(&out, "I", 1), NET_RESULT_TOO_LARGE_MSG);
    ASSERT_EQ(net_send_buf(p.client, &out, 1000), 8);
    EXPECT_EQ(out.read_idx, 8u);
    // Now read_idx sits at the end of the storage: nothing more to send.
    EXPECT_EQ(net_send_buf(p.client, &out, 0), NET_RESULT_PARAM);

    // left limits a receive and counts down.
    in.left = 3;
    ASSERT_EQ(net_recv_buf(p.peer, &in, 2000), 3);
    EXPECT_EQ(in.left, 0u);
    EXPECT_EQ(in.write_idx, 3u);
    EXPECT_EQ(in.data_size, 3u);
    // left has run down to 0, so there is no cap any more. The other 5 bytes land behind the first
    // 3 and fill the buffer, which ends the wait.
    ASSERT_EQ(net_recv_buf(p.peer, &in, 2000), 5);
    EXPECT_EQ(in.data_size, 8u);
    EXPECT_EQ(memcmp(in.buffer, "ABCDEFGH", 8), 0);
    // A full buffer takes nothing more.
    EXPECT_EQ(net_recv_buf(p.peer, &in, 0), NET_RESULT_BUFFER_FULL);

    // Send with left.
    net_buf_reset(&out);
    ASSERT_EQ(net_buf_append(&out, "12345", 5), 0);
    out.left = 2;
    // With left at 2, two of the five bytes go out and read_idx stops at 2; the other three stay
    // unsent.
    ASSERT_EQ(net_send_buf(p.client, &out, 1000), 2);
    EXPECT_EQ(out.read_idx, 2u);
    EXPECT_EQ(out.left, 0u);

    // Bad states are refused before the storage is touched.
    net_buf bad = out;
    // bad is a copy that points to the same storage as out, with only its figures changed. It must
    // not be freed, as out frees that storage at the end. Here 9 is more than the 8 bytes of
    // storage.
    bad.data_size = 9;
    EXPECT_EQ(net_send_buf(p.client, &bad, 0), NET_RESULT_PARAM);
    bad = out;
    // Starts reading at 6 although the data ends at 5.
    bad.read_idx = 6;
    EXPECT_EQ(net_send_buf(p.client, &bad, 0), NET_RESULT_PARAM);
    bad = out;
    // A write position past the storage counts as a full buffer, so the answer differs from the
    // NET_RESULT_PARAM that the bad read positions get.
    bad.write_idx = 20;
    bad.data_size = 5;
    EXPECT_EQ(net_recv_buf(p.peer, &bad, 0), NET_RESULT_BUFFER_FULL);
    EXPECT_EQ(net_send_buf(p.client, nullptr, 0), NET_RESULT_PARAM);
    net_buf empty = {};
    EXPECT_EQ(net_recv_buf(p.peer, &empty, 0), NET_RESULT_PARAM);
    EXPECT_EQ(net_send_buf(p.client, &empty, 0), NET_RESULT_PARAM);

    net_buf_free(&out);
    net_buf_free(&in);
    // Freeing also clears the pointer and the size, so the structure again reads as a buffer
    // without storage.
    EXPECT_EQ(out.buffer, nullptr);
    EXPECT_EQ(out.buf_size, 0u);
}

// Consuming works in two ways. With left at 0, or with fewer bytes than left, it only moves
// read_idx on. Once left is reached, the rest is moved to the start of the storage. When no data
// remains, every position goes back to 0.
TEST(NetBuf, Consume)
{
    net_buf b = {};
    EXPECT_EQ(kx_error_number(net_buf_consume(&b, 1)), NET_RESULT_PARAM);
    EXPECT_EQ(kx_error_number(net_buf_reset(nullptr)), NET_RESULT_PARAM);
    ASSERT_EQ(net_buf_alloc(&b, 16), 0);
    ASSERT_EQ(net_buf_append(&b, "0123456789", 10), 0);

    // Without left: part of the data, then exactly the rest resets every position.
    ASSERT_EQ(net_buf_consume(&b, 4), 0);
    EXPECT_EQ(b.read_idx, 4u);
    ASSERT_EQ(net_buf_consume(&b, 6), 0);
    EXPECT_EQ(b.read_idx, 0u);
    EXPECT_EQ(b.write_idx, 0u);
    EXPECT_EQ(b.data_size, 0u);

    // With left and fewer bytes than left: read_idx advances, left shrinks.
    ASSERT_EQ(net_buf_append(&b, "0123456789", 10), 0);
    b.left = 5;
    ASSERT_EQ(net_buf_consume(&b, 2), 0);
    EXPECT_EQ(b.read_idx, 2u);
    EXPECT_EQ(b.left, 3u);
    // ... but never past the data there is.
    b.left = 12;
    // read_idx is 2 of 10, so 8 bytes are unread and 9 are refused, although left would allow
    // them. The failed call moves nothing.
    EXPECT_EQ(kx_error_number(net_buf_consume(&b, 9)), NET_RESULT_PARAM);
    EXPECT_EQ(b.read_idx, 2u);

    // With left and at least left: the rest moves to the start.
    b.left = 3;
    // Reading stood at 2 and 3 more bytes go, so the first 5 of the 10 are used up. The remaining
    // 5, "56789", move to the front.
    ASSERT_EQ(net_buf_consume(&b, 3), 0);
    EXPECT_EQ(b.read_idx, 0u);
    EXPECT_EQ(b.left, 0u);
    EXPECT_EQ(b.data_size, 5u);
    EXPECT_EQ(b.write_idx, 5u);
    EXPECT_EQ(memcmp(b.buffer, "56789", 5), 0);
    // Nothing remains: reset.
    b.left = 1;
    // The count may exceed left: 5 are consumed with left at 1, and as that is all the data, the
    // buffer is reset.
    ASSERT_EQ(net_buf_consume(&b, 5), 0);
    EXPECT_EQ(b.data_size, 0u);
    // Past the storage: refused.
    ASSERT_EQ(net_buf_append(&b, "ab", 2), 0);
    b.left = 1;
    // The storage has 16 bytes, so 17 can't be consumed whatever the other figures say.
    EXPECT_EQ(kx_error_number(net_buf_consume(&b, 17)), NET_RESULT_PARAM);
    // read_idx beyond data_size: refused.
    b.left = 0;
    b.read_idx = 3;
    EXPECT_LT(net_buf_consume(&b, 1), -0x10000);
    net_buf_free(&b);
}

TEST(NetClock, CountsForward)
{
    timer_value t;
    ASSERT_EQ(timer_now(&t), 1);
    EXPECT_EQ(timer_now(nullptr), 0);
    uint32_t m = timer_ms();
    usleep(20000);
    // Sleeps 20 ms but asks for only 15, which leaves room for the rounding of the millisecond
    // counts.
    EXPECT_GE(timer_elapsed_ms(&t), 15);
    EXPECT_GE(timer_ms_since(m), 15u);
    EXPECT_LT(timer_ms_since(m), 60000u);
    // Both directions and the wrap of the 32-bit count give small distances.
    EXPECT_LT(timer_ms_since(timer_ms() + 10), 1000u);
    // A start 10 ms ahead would give nearly 2^32 by plain unsigned subtraction; the expected
    // result is the short distance of about 10. The limit is 9 because the clock may tick between
    // the two calls.
    EXPECT_GE(timer_ms_since(timer_ms() + 10), 9u);

    char text[128];
    EXPECT_EQ(net_error_text(ECONNREFUSED, text, sizeof(text)), 0);
    EXPECT_GT(strlen(text), 0u);
    EXPECT_EQ(net_error_text(ECONNREFUSED, text, 4), 0);
    // Room for 4 bytes gives 3 characters and the terminator. The cut still counts as success,
    // unlike in net_format_ip, where too little room is a failure.
    EXPECT_EQ(strlen(text), 3u);
    EXPECT_EQ(net_error_text(ECONNREFUSED, nullptr, 4), -1);
}

// --- script modules -------------------------------------------------------------------------

namespace {

// Both modules go into one state because the socket scripts hand net buffers to send and recv.
struct Lua : uplinktest::LuaState
{
    Lua() : LuaState({kx_open_net_buf, kx_open_socket}) {}
};

// A named Lua chunk. A failed assert raises an error that ends the chunk, run() returns its text,
// and the comparison with an empty string fails the test under that name.
struct Script
{
    const char *name;
    const char *code;
};

// Each script asserts its own expectations.
const Script kNetBufScripts[] = {
    {"new buffer has no storage", R"(
        local b = kxnetbuf.new()
        assert(b.buf_size == 0 and b.data_size == 0 and b.read_idx == 0 and b.left == 0)
        assert(b.buffer == nil and b[0] == nil)
        assert(b:add_string("x") == NET_RESULT_TOO_LARGE_MSG)
        assert(b:tostring() == "" and b:tohex() == "" and b:tointeger() == 0)
        assert(NETBUF_INT_SIZE == 8)
    )"},
    {"alloc", R"(
        local b = kxnetbuf.new()
        assert(b:alloc() == nil and b.buf_size == 4096)
        assert(b:alloc(10) == nil and b.buf_size == 10 and b[9] == 0 and b[10] == nil and b[-1] == nil)
        assert(b:alloc(1.5) == nil and b.buf_size == 4096)  -- a float gives the default
        assert(kxerror(b:alloc(-1)) == -100 and b.buf_size == 0)
    )"},
    {"add_string pads and cuts", R"(
        local b = kxnetbuf.new(); b:alloc(8)
        assert(b:add_string("abc", 5) == nil)
        assert(b.buffer == "6162630000" and b.write_idx == 5 and b.data_size == 5)
        b:reset()
        assert(b:add_string("abc", 2) == nil and b.buffer == "6162")
        assert(b:add_string("1234567") == NET_RESULT_TOO_LARGE_MSG and b.data_size == 2)
        assert(b:add_string("123456") == nil and b.data_size == 8)
        assert(b:add_string("x", -1) == NET_RESULT_PARAM)
    )"},
    {"add_hex", R"(
        local b = kxnetbuf.new(); b:alloc(8)
        assert(b:add_hex("0A0b") == nil and b.buffer == "0A0B" and b.data_size == 2)
        assert(b:add_hex("0A0") == nil and b.data_size == 3)      -- the odd digit is ignored
        assert(b:add_hex("0AZZ") == NET_RESULT_PARAM and b.data_size == 3)
        assert(b:add_hex("FF", 3) == nil and b.buffer == "0A0B0AFF0000")
        assert(b:add_hex("0102030405") == NET_RESULT_TOO_LARGE_MSG)
    )"},
    {"add_integer", R"(
        local b = kxnetbuf.new(); b:alloc(32)
        assert(b:add_integer(0x102, 2) == nil and b.buffer == "0102")
        assert(b:add_integer(0x102, 2, "le") == nil and b.buffer == "01020201")
        assert(b:add_integer(0x102, 9) == NET_RESULT_PARAM)
        assert(b:add_integer(-1, 8, "LE") == nil and b.data_size == 12)
        local c = kxnetbuf.new(); c:alloc(1)
        assert(c:add_integer(1, 2) == NET_RESULT_TOO_LARGE_MSG)
    )"},
    {"tointeger", R"(
        local b = kxnetbuf.new(); b:alloc(16)
        b:add_hex("FFFE")
        assert(b:tointeger(2, "signed") == -2 and b.read_idx == 2)
        b.read_idx = 0
        assert(b:tointeger(2, "le", "sign") == -257)
        b.read_idx = 0
        assert(b:tointeger(2) == 0xFFFE)
        b:reset(); b:add_hex("00000080")
        assert(b:tointeger(4, "le") == 2147483648)
        b.read_idx = 0
        assert(b:tointeger(4, "le", "signed") == -2147483648)
        b.read_idx = 0
        assert(b:tointeger(9) == 0x80 and b.read_idx == 4)  -- limited to the unread count
        b:reset(); b:add_hex("0102030405060708090A")
        assert(b:tointeger() == 0x030405060708090A)
        b.read_idx = 0
        assert(b:tointeger(10, "le") == 0x0807060504030201)
        b.read_idx = 0
        local v, e = b:tointeger(-1)
        assert(v == nil and e == NET_RESULT_PARAM)
    )"},
    {"tostring", R"(
        local b = kxnetbuf.new(); b:alloc(3)
        b:add_string("ABC")
        assert(b:tostring() == "ABC" and b.read_idx == 3)  -- the last byte counts too
        b:reset()
        assert(b:add_string("A\0BC") == NET_RESULT_TOO_LARGE_MSG and b.data_size == 0)
        b:reset(); b:add_hex("410042")
        assert(b:tostring() == "A" and b.read_idx == 1)
        b.read_idx = 0
        assert(b:tostring(3) == "A" and b.read_idx == 3)
        b.read_idx = 0
        assert(b:tostring(0) == "" and b.read_idx == 0)
        local v, e = b:tostring(-1)
        assert(v == nil and e == NET_RESULT_PARAM)
        b.data_size = 99   -- lowered to the storage
        assert(b:tostring(2) == "A" and b.data_size == 3)
    )"},
    {"tohex", R"(
        local b = kxnetbuf.new(); b:alloc(8)
        b:add_hex("deadbeef")
        assert(b:tohex(2) == "DEAD" and b.read_idx == 2)
        assert(b:tohex() == "BEEF" and b.read_idx == 4)
        assert(b:tohex() == "")
        local v, e = b:tohex(-3)
        assert(v == nil and e == NET_RESULT_PARAM)
    )"},
    {"read consumes", R"(
        local b = kxnetbuf.new(); b:alloc(8)
        b:add_string("abcdef")
        assert(b:read(2) == nil and b.read_idx == 2)
        assert(b:read(4) == nil and b.read_idx == 0 and b.data_size == 0)
        b.read_idx = 5
        assert(kxerror(b:read(1)) == NET_RESULT_PARAM)
        assert(kxerror(b:read(-1)) == NET_RESULT_PARAM)
    )"},
    {"read with sizes past the storage", R"(
        local b = kxnetbuf.new(); b:alloc(16)
        b:add_string("0123456789abcdef")
        b.data_size = 100000; b.left = 1   -- a script's own figures, past the storage
        assert(b:read(1) == nil)
        assert(b.data_size == 15 and b.read_idx == 0 and b:tostring() == "123456789abcdef")
    )"},
    {"buffer field", R"(
        local b = kxnetbuf.new(); b:alloc(4)
        b.buffer = "01 02 03"
        assert(b.data_size == 3 and b.write_idx == 3 and b.read_idx == 0 and b.buffer == "010203")
        assert(not pcall(function() b.buffer = "010203040506070809" end))
        local ok, e = pcall(function() b.buffer = "010203040506070809" end)
        assert(e:find("too much data to netbuf"))
        b.left = 7; b.data_size = 1; b.write_idx = 2
        assert(b.left == 7 and b.data_size == 1 and b.write_idx == 2)
    )"},
    {"unknown fields raise", R"(
        local b = kxnetbuf.new()
        local ok, e = pcall(function() return b.nonsense end)
        assert(not ok and e:find("unknown field nonsense"))
        ok, e = pcall(function() b.nonsense = 1 end)
        assert(not ok and e:find("unknown field nonsense"))
        ok = pcall(function() b.read_idx = "x" end)
        assert(not ok)
        ok = pcall(kxnetbuf.new().alloc, 5)   -- not a net buffer
        assert(not ok)
    )"},
};

} // namespace

// The kxerror function must exist before the loop, since several scripts call it. Its division
// rounds down: -6684650 // 65536 is -102. A plain code such as -102 is not below -65536 and passes
// through unchanged.
TEST(NetBufModule, Scripts)
{
    Lua lua;
    // kxerror is the host's; a stand-in gives the error number of a packed code.
    ASSERT_EQ(lua.run("function kxerror(c) if c < -65536 then return c // 65536 end return c end"), "");
    // The scripts share one state but keep their variables local. EXPECT rather than ASSERT lets
    // the others run after one has failed.
    for (const Script &s : kNetBufScripts)
        EXPECT_EQ(lua.run(s.code), "") << s.name;
}

// Writing saves all the data whatever read_idx is: it stands at 3, yet four bytes reach the file.
// Reading enlarges storage that is too small, here from 2 to 4, and keeps storage that suffices,
// here 10. A failed read leaves the earlier contents in place.
TEST(NetBufModule, Files)
{
    Lua lua;
    std::string dir = ::testing::TempDir();
    std::string path = dir + "/kx_netbuf_file.bin";
    // The path is pasted into a Lua string in single quotes, so it must contain no quote or
    // backslash.
    std::string code = "local p = '" + path + R"('
        local b = kxnetbuf.new(); b:alloc(4)
        b:add_hex("00FF1020"); b.read_idx = 3
        assert(b:write_file(p) == nil)
        local c = kxnetbuf.new(); c:alloc(2)
        assert(c:read_file(p) == nil)
        assert(c.buf_size == 4 and c.data_size == 4 and c.read_idx == 0 and c.buffer == "00FF1020")
        local d = kxnetbuf.new(); d:alloc(10)
        assert(d:read_file(p) == nil and d.buf_size == 10 and d.data_size == 4)
        assert(d:read_file(p .. ".missing") < -65536)
        assert(d:write_file("/nonexistent-dir/x") < -65536)
        assert(d.buffer == "00FF1020")
    )";
    EXPECT_EQ(lua.run(code), "");
    // Reached even when the script fails, because the check above is an EXPECT and doesn't return.
    unlink(path.c_str());
}

// Drives the socket objects as scripts see them. recv gives the count and the text up to the first
// zero byte, and adds the hex form when there is such a byte: "A\0B" gives 3, "A" and "410042",
// while "plain" gives no hex.
TEST(SocketModule, Scripts)
{
    Lua lua;
    // In the script that swaps handles, the client's own handle is saved and put back before the
    // closes; otherwise c and other would both close the same listening socket.
    const Script scripts[] = {
        {"constants", R"(
            assert(NET_RESULT_OK == 0 and NET_RESULT_BUFFER_FULL == 3 and NET_RESULT_AGAIN == 4)
            assert(NET_RESULT_PARAM == -102 and NET_RESULT_SOCKET_ERROR == -102)
            assert(NET_RESULT_CLOSED == -104 and NET_RESULT_REFUSED == -108 and NET_RESULT_TIMEOUT == -110)
            assert(NET_RD == 1 and NET_WR == 2)
        )"},
        {"name look-up", R"(
            assert(kxsocket.name_to_ip("127.0.0.1") == "127.0.0.1")
            assert(kxsocket.name_to_ip("localhost"):match("^127%."))
            assert(kxsocket.name_to_ip("no-such-host.invalid") == nil)
        )"},
        {"bad address", R"(
            local s, e, errno = kxsocket.new_client("localhost", 80)
            assert(s == nil and e // 65536 == NET_RESULT_ADDRESS and math.type(errno) == "integer")
        )"},
        {"refused connect", R"(
            local srv = kxsocket.new_server()
            srv:close()
            assert(srv.socket == -1 and srv:is_open() == 0)
            local c = kxsocket.new_client("127.0.0.1", REFUSING_PORT)
            local r = NET_RESULT_AGAIN
            for i = 1, 50 do
                r = c:connect(100)
                if r ~= NET_RESULT_AGAIN then break end
            end
            assert(r == NET_RESULT_REFUSED, r)
            c:close()
        )"},
        {"connect, accept, send and receive", R"(
            local srv = kxsocket.new_server(0, 4, 2)
            assert(srv and srv:is_open() == 1 and srv.local_port > 0)
            assert(srv:accept(0) == nil)
            local c = kxsocket.new_client("127.0.0.1", srv.local_port)
            local p, host, port = srv:accept(2000)
            assert(p and host == "127.0.0.1" and port == c.local_port)
            local r, errno = c:connect(2000)
            assert(r == 0 and errno == 0)
            assert(c.remote_port == srv.local_port)
            assert(p:recv() == 0)
            assert(c:send("A\0B") == 3)
            local n, text, hex = p:recv(-2000)   -- a positive time-out would wait for 1024 bytes
            assert(n == 3 and text == "A" and hex == "410042")
            assert(c:send("plain", 1000) == 5)
            n, text, hex = p:recv(-2000)
            assert(n == 5 and text == "plain" and hex == nil)

            local b = kxnetbuf.new(); b:alloc(4)
            b:add_string("wxyz")
            assert(c:send(b, 1000) == 4 and b.read_idx == 4)
            local d = kxnetbuf.new(); d:alloc(8)
            assert(p:recv(d, -2000) == 4 and d:tostring() == "wxyz")
            local full = kxnetbuf.new(); full:alloc(1); full:add_string("q")
            assert(p:recv(full) == NET_RESULT_BUFFER_FULL)

            assert(c:shutdown(NET_WR) == nil)
            assert(p:recv(2000) == NET_RESULT_CLOSED)
            c:close(); p:close(); srv:close()
            assert(c:shutdown() == NET_RESULT_ERROR)
        )"},
        {"socket field replaces the handle", R"(
            local srv = kxsocket.new_server()
            local c = kxsocket.new_client("127.0.0.1", srv.local_port)
            local p = srv:accept(2000)
            assert(c:connect(2000) == 0)
            local other = kxsocket.new_server()
            local h = c.socket
            c.socket = other.socket        -- now c speaks through the listening socket
            assert(c.local_port == other.local_port)
            c.socket = h
            assert(c.remote_port == srv.local_port)
            local ok, e = pcall(function() c.socket = "x" end)
            assert(not ok)
            ok, e = pcall(function() c.port = 1 end)
            assert(not ok and e:find("unknown field port"))
            ok, e = pcall(function() return c.nonsense end)
            assert(not ok and e:find("unknown field nonsense"))
            c:close(); p:close(); srv:close(); other:close()
        )"},
        {"objects are collected", R"(
            for i = 1, 200 do kxsocket.new_server() end
            collectgarbage(); collectgarbage()
        )"},
    };
    // Must outlive the loop below: the port refuses connects only as long as this object keeps it
    // bound.
    RefusingPort refusing;
    ASSERT_GT(refusing.port, 0);
    // The port changes with each run, so it reaches the script as a global set beforehand.
    // lua_setglobal pops the pushed number, which leaves the stack as it was.
    lua_pushinteger(lua.L, refusing.port);
    lua_setglobal(lua.L, "REFUSING_PORT");
    for (const Script &s : scripts)
        EXPECT_EQ(lua.run(s.code), "") << s.name;
}
