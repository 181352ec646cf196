// Fuzz target: hostile replies to the device protocol client and to the FTP client, fed through
// local socket pairs (no network). The first byte picks the client and how it waits.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include <sys/socket.h>
#include <unistd.h>

#include "transport/kxcp.h"
#include "transport/kxftp.h"

namespace {

struct Pair
{
    int fd[2] = {-1, -1};
    Pair() { socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0, fd); }
    ~Pair()
    {
        for (int s : fd) {
            if (s != -1)
                close(s);
        }
    }
    // Writes what fits, then closes the peer's end so that the client sees the end.
    void feed(const uint8_t *data, size_t size)
    {
        while (size > 0) {
            const ssize_t n = send(fd[1], data, size, MSG_NOSIGNAL);
            if (n <= 0)
                break;
            data += n;
            size -= size_t(n);
        }
        close(fd[1]);
        fd[1] = -1;
    }
};

void fuzzKxcp(const uint8_t *data, size_t size, bool smallBuffer)
{
    Pair p;
    if (p.fd[0] == -1)
        return;
    static uint8_t small[64];
    kxcp c;
    kxcp_init(&c, smallBuffer ? small : nullptr, smallBuffer ? int(sizeof small) : 0);
    c.state = KXCP_STATE_IDLE;
    c.socket = p.fd[0];
    if (kxcp_read_events(&c, 64, 0, 0) != 0)
        return;
    c.state = KXCP_STATE_RECV_REPLY; // as if the request had gone out
    kxcp_clear_buf(&c);
    p.feed(data, size);
    int r = 1;
    for (int i = 0; i < 256 && r == 1; ++i)
        r = kxcp_run(&c);
    kxcp_event ev[KXCP_MAX_EVENTS];
    kxcp_reply_events(&c, ev, KXCP_MAX_EVENTS);
    (void)kxcp_reply_value(&c);
    c.socket = -1; // the pair closes it
}

void fuzzFtp(const uint8_t *data, size_t size, bool transfer)
{
    Pair ctrl, dataPair;
    if (ctrl.fd[0] == -1 || dataPair.fd[0] == -1)
        return;
    // The control bytes first, then (for a transfer) what the data connection carries.
    const size_t split = transfer && size > 1 ? data[0] % size : size;
    const uint8_t *ctrlBytes = transfer && size > 1 ? data + 1 : data;
    const size_t ctrlSize = transfer && size > 1 ? (split > 0 ? split - 1 : 0) : size;
    static uint8_t room[512];
    ftp_client c;
    std::memset(&c, 0, sizeof c);
    c.ctrl_socket = ctrl.fd[0];
    c.data_socket = -1;
    c.state = FTP_STATE_IDLE;
    if (transfer) {
        if (ftp_retr(&c, "f", room, sizeof room) != 0)
            return;
        c.data_socket = dataPair.fd[0];
        dataPair.fd[0] = -1; // the client closes it
        dataPair.feed(data + split, size - split);
    } else if (ftp_dele(&c, "f") != 0) {
        return;
    }
    // The command has gone out; only the replies matter here.
    c.phase = FTP_PHASE_CMD_REPLY;
    c.reply_count = 0;
    ctrl.feed(ctrlBytes, ctrlSize);
    int r = 1;
    for (int i = 0; i < 512 && r == 1; ++i)
        r = ftp_run(&c);
    c.ctrl_socket = -1; // the pair closes it
    if (c.data_socket != -1)
        close(c.data_socket);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const uint8_t mode = data[0] & 3;
    ++data;
    --size;
    switch (mode) {
    case 0:
        fuzzKxcp(data, size, false);
        break;
    case 1:
        fuzzKxcp(data, size, true);
        break;
    case 2:
        fuzzFtp(data, size, false);
        break;
    default:
        fuzzFtp(data, size, true);
        break;
    }
    return 0;
}
