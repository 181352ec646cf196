// libFuzzer target for what the XMODEM code reads from a serial line: the receiver's answers to the
// sender (requests, acknowledgements, cancels and console text in between) and, for the receiver, a
// sender's packets. The serial port is the input itself: the target is linked with the port's read,
// write and time-out functions wrapped (-Wl,--wrap), so that a time-out costs nothing.
//
// Input: a mode byte (bit 0: receive instead of send; bits 1-3: the sender's 1K, CRC and SUB flags), a
// 16-bit little-endian size (of the data sent, or of the receiving buffer), then what the port reads:
// pieces of a length byte and that many bytes, a length of 0 being a read that times out. When the
// input is used up the port fails. Seeds: tests/data/fuzz/uplink/xmodem (generate.py).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "net/kxserial.h"
#include "transport/kxxmodem.h"

namespace {

struct Line
{
    const uint8_t *data = nullptr;
    size_t size = 0;
    size_t at = 0;
    size_t written = 0;
};

Line line;

} // namespace

extern "C" {

int __wrap_serial_read(serial_port *, void *buf, int size);
int __wrap_serial_write(serial_port *, const void *buf, int size);
int __wrap_serial_set_timeouts(serial_port *, int read_ms, int write_ms);

int __wrap_serial_read(serial_port *, void *buf, int size)
{
    if (line.at >= line.size || size <= 0)
        return -1;
    const size_t piece = line.data[line.at++];
    const size_t n = piece < line.size - line.at ? piece : line.size - line.at;
    const size_t take = n < size_t(size) ? n : size_t(size);
    std::memcpy(buf, line.data + line.at, take);
    line.at += n; // what did not fit in the read is gone, as a byte lost on the line
    return int(take);
}

int __wrap_serial_write(serial_port *, const void *, int size)
{
    line.written += size_t(size);
    return size;
}

int __wrap_serial_set_timeouts(serial_port *, int, int)
{
    return 0;
}

int LLVMFuzzerInitialize(int *, char ***)
{
    // The sender shows its progress and the receiver's console text on standard output.
    std::fclose(stdout);
    return 0;
}

int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 3)
        return 0;
    const uint8_t mode = data[0];
    const size_t amount = size_t(data[1] | data[2] << 8) % 20000;
    line = Line {data + 3, size - 3, 0, 0};
    // Any non-null port: the wrapped functions never look at it.
    static serial_port *const port = reinterpret_cast<serial_port *>(&line);
    xmodem_sender x;
    xmodem_init(&x, port);
    if (mode & 1) {
        std::vector<uint8_t> buffer(amount);
        const int r = xmodem_receive(&x, buffer.data(), buffer.size());
        // Whole blocks only, and never more than the buffer holds.
        if (r > 0 && (size_t(r) > buffer.size() || r % 128 != 0))
            std::abort();
    } else {
        x.flags = uint32_t(mode >> 1) & (XMODEM_FLAG_1K | XMODEM_FLAG_CRC | XMODEM_FLAG_SUB);
        std::vector<uint8_t> file(amount, 0x5A);
        for (size_t i = 0; i < file.size(); ++i)
            file[i] = uint8_t(i * 7);
        xmodem_send(&x, file.data(), file.size());
        if (x.line_len > XMODEM_LINE_SIZE || x.ahead_pos > x.ahead_len || x.ahead_len > XMODEM_AHEAD_SIZE)
            std::abort();
    }
    return 0;
}

} // extern "C"
