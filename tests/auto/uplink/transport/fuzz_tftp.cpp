// Hostile packets for the TFTP server: a request, then packets of the transfer it started. The
// input is a run of records, each a big-endian u16 length and that many bytes.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "net/kxnet.h"
#include "transport/kxtftp.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool started = (net_init(), true);
    (void)started;
    static uint8_t image[3000];
    tftp_server s;
    tftp_init(&s);
    tftp_add_file(&s, "boot.img", image, sizeof(image));
    tftp_add_file(&s, "slot", nullptr, 1500);
    tftp_add_file(&s, "empty", image, 0);
    // The transfer socket is connected to loopback's discard port; nothing is ever sent.
    s.client_addr = 0x7F000001u;
    s.client_port = 9;

    size_t off = 0;
    while (off + 2 <= size) {
        size_t n = static_cast<size_t>(data[off] << 8 | data[off + 1]);
        off += 2;
        if (n > size - off)
            n = size - off;
        if (n > TFTP_RECV_SIZE)
            n = TFTP_RECV_SIZE;
        memcpy(s.packet, data + off, n);
        off += n;
        int r = s.state == TFTP_STATE_IDLE ? tftp_handle_request(&s, static_cast<uint32_t>(n))
                                           : tftp_handle_packet(&s, static_cast<uint32_t>(n));
        if (r == TFTP_FINISH)
            tftp_reset(&s);
        else if (r == 0)
            tftp_build(&s);
        s.flags &= ~static_cast<uint32_t>(TFTP_FLAG_PENDING);
        if (s.current) {
            const tftp_file *f = s.current;
            uint32_t limit = f->capacity > f->size ? f->capacity : f->size;
            if (f->position > limit || s.packet_len > TFTP_RECV_SIZE || s.block_size > TFTP_MAX_BLKSIZE)
                abort();
        }
    }
    tftp_free(&s);
    return 0;
}
