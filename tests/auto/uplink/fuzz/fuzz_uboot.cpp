// libFuzzer target for the U-Boot network console's datagrams: console text from the device (and
// datagrams from elsewhere, which must be ignored) sent over 127.0.0.1 and taken in round by round,
// into a buffer of the input's size that stops when full or, in ring mode, overwrites its oldest text.
// The text kept is always the device's text in arrival order: its beginning, or in ring mode its end.
//
// Input: a buffer-size byte, a flag byte (bit 0: ring mode, bit 1: empty the buffer after each round),
// then datagrams: a head byte (bit 7: from another sender, bit 6: a round ends after it, bit 5: the
// round waits for a prompt instead of a plain receive), a 16-bit little-endian length and the bytes.
// Seeds: tests/data/fuzz/uplink/uboot (generate.py).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "net/kxnet.h"
#include "transport/kxuboot.h"

namespace {

int boundSocket(uint16_t *port)
{
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in a {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof a;
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0
        || getsockname(fd, reinterpret_cast<sockaddr *>(&a), &length) != 0)
        std::abort();
    // Room for every datagram of one input.
    const int room = 4 << 20;
    setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &room, sizeof room);
    *port = ntohs(a.sin_port);
    return fd;
}

struct Link
{
    uboot_console console;
    int device = -1; // the device's end
    int stranger = -1; // another sender on the same computer
    sockaddr_in to {};
};

Link &link()
{
    static Link *made = [] {
        auto *l = new Link;
        net_init();
        uint16_t devicePort = 0;
        uint16_t strangerPort = 0;
        l->device = boundSocket(&devicePort);
        l->stranger = boundSocket(&strangerPort);
        uboot_init(&l->console);
        // A port of the console's own: 6666 may be taken on the machine that fuzzes.
        for (int tries = 0;; ++tries) {
            uint16_t free = 0;
            close(boundSocket(&free));
            if (uboot_open(&l->console, free) == 0)
                break;
            if (tries > 20)
                std::abort();
        }
        uboot_set_remote(&l->console, 0x7F000001u, devicePort);
        l->to.sin_family = AF_INET;
        l->to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        l->to.sin_port = htons(uint16_t(net_local_port(l->console.sock)));
        const int room = 4 << 20;
        setsockopt(l->console.sock, SOL_SOCKET, SO_RCVBUF, &room, sizeof room);
        return l;
    }();
    return *made;
}

// Takes whatever an earlier input left in the console's socket.
void drain(int fd)
{
    char bytes[4096];
    while (recv(fd, bytes, sizeof bytes, MSG_DONTWAIT) >= 0) { }
}

void check(const uboot_console &c, const std::string &sent, bool ring)
{
    const uint32_t length = uboot_text_length(&c);
    std::vector<char> text(length + 1);
    const uint32_t copied = uboot_copy_text(&c, text.data(), length);
    if (length > c.buf_size || copied != length)
        std::abort();
    const std::string kept(text.data(), copied);
    // Ring mode keeps the newest text, else the oldest; nothing is reordered or made up.
    const bool ok = ring ? sent.size() >= kept.size() && sent.compare(sent.size() - kept.size(), kept.size(), kept) == 0
                         : sent.compare(0, kept.size(), kept) == 0;
    if (!ok)
        std::abort();
}

bool pending(int fd)
{
    char byte;
    return recv(fd, &byte, 1, MSG_DONTWAIT | MSG_PEEK) >= 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    Link &l = link();
    uboot_console &c = l.console;
    drain(c.sock);
    c.pend_pos = c.pend_len = 0;
    c.flags = 0;
    c.match[0] = c.match[1] = 0;
    if (uboot_set_buffer(&c, 1 + uint32_t(data[0]) * 9) != 0)
        std::abort();
    const bool ring = data[1] & 1;
    const bool emptyEachRound = data[1] & 2;
    const uint32_t flags = ring ? UBOOT_FLAG_DROP : 0;

    std::string sent; // the device's text since the buffer was last emptied
    int waits = 0;
    size_t at = 2;
    while (at + 3 <= size) {
        bool roundEnds = false;
        bool wait = false;
        while (at + 3 <= size && !roundEnds) {
            const uint8_t head = data[at];
            const size_t length = std::min(size_t(data[at + 1] | data[at + 2] << 8), size - at - 3);
            at += 3;
            const int from = head & 0x80 ? l.stranger : l.device;
            sendto(from, data + at, length, 0, reinterpret_cast<const sockaddr *>(&l.to), sizeof l.to);
            if (!(head & 0x80))
                sent.append(reinterpret_cast<const char *>(data + at), length);
            at += length;
            roundEnds = head & 0x40;
            wait = head & 0x20;
        }
        // A wait for a prompt lasts a millisecond at least: a few of them an input.
        const int r = wait && waits++ < 4 ? uboot_wait_prompt_part(&c, 0, flags) : uboot_receive(&c, flags);
        if (r < 0)
            return 0; // a datagram too long to take whole: the console says so
        // An empty datagram ends a receive before the ones behind it (it reads as nothing waiting); in
        // ring mode nothing stops the next receives from taking them, at least one datagram each.
        for (int more = 0; ring && pending(c.sock) && more < 4096; ++more) {
            if (uboot_receive(&c, flags) < 0)
                return 0;
        }
        check(c, sent, ring);
        uboot_take_prompt_flag(&c);
        if (emptyEachRound) {
            // Ring mode took everything; else what did not fit waits and comes next.
            if (ring)
                sent.clear();
            else
                sent.erase(0, uboot_text_length(&c));
            uboot_clear(&c);
        }
    }
    return 0;
}
