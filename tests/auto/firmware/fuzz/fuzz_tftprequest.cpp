// libFuzzer target for the TFTP server's reading of what any client on the network sends: read and write
// requests with their options, ACKs, ERRORs and everything else, fed through the server's own engine on
// a small folder, with a clock the input moves. Each input is a run of datagrams, each
// [client and clock byte][length, 2 bytes big-endian][bytes]: the low 2 bits of the first byte choose
// one of four clients, the others move the clock on by that many quarter seconds first.
// Seeds: tests/data/firmware/tftp/ (generate.py). Built only with clang (-DKX_FUZZ=ON).
#include "firmware/tftpserver.h"
#include "fuzzinput.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int SecondMs = 1000;

struct Folder
{
    QTemporaryDir dir {fuzzScratchTemplate(QStringLiteral("tftp"))};
    std::string path;

    Folder()
    {
        const QString root = dir.path() + QStringLiteral("/served/");
        QDir().mkpath(root + QStringLiteral("sub"));
        write(root + QStringLiteral("a.bin"), QByteArray(1300, 'a'));
        write(root + QStringLiteral("exact.bin"), QByteArray(512, 'e'));
        write(root + QStringLiteral("empty.bin"), QByteArray());
        write(root + QStringLiteral("the_end.txt"), QByteArray("end\n"));
        write(root + QStringLiteral("sub/inner.txt"), QByteArray("inner"));
        QFile::link(root + QStringLiteral("a.bin"), root + QStringLiteral("lnk"));
        ::mkfifo(QFile::encodeName(root + QStringLiteral("fifo")).constData(), 0600);
        path = QFile::encodeName(root).toStdString();
    }

    static void write(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
    }
};

// Every answer must be a well-formed DATA, ERROR or OACK packet of a size the protocol allows.
bool checkSent(void *, int listener, const sockaddr_in &, const uint8_t *data, size_t size)
{
    if (listener != 0 || size < 2 || size > TftpReceiveBufferSize)
        std::abort();
    const uint16_t opcode = uint16_t((data[0] << 8) | data[1]);
    switch (opcode) {
    case TftpData:
        if (size < TftpHeaderSize)
            std::abort();
        break;
    case TftpError:
        if (size < TftpHeaderSize + 1 || data[size - 1] != 0 || std::memchr(data + 4, 0, size - 4) != data + size - 1)
            std::abort();
        break;
    case TftpOack:
        if (size > 2 && data[size - 1] != 0)
            std::abort();
        break;
    default:
        std::abort();
    }
    return true;
}

void checkParsing(const uint8_t *data, size_t size)
{
    TftpRequest request;
    if (tftpParseRequest(data, size, &request) != TftpRequestCheck::Ok)
        return;
    if (request.name.empty() || request.name.size() > TftpLongestName || request.mode.empty()
        || request.mode.size() > TftpLongestMode || request.name.find('\0') != std::string::npos)
        std::abort();
    std::vector<std::string> parts;
    if (tftpSplitName(request.name, &parts) == TftpNameCheck::Ok) {
        for (const std::string &part : parts) {
            if (part.empty() || part == "." || part == ".." || part.find_first_of("/\\") != std::string::npos)
                std::abort();
        }
    }
    for (const auto &option : request.options) {
        const int blockSize = tftpNegotiatedBlockSize(option.second);
        const int timeout = tftpNegotiatedTimeout(option.second);
        if (blockSize < TftpDefaultBlockSize || blockSize > TftpLargestBlockSize || timeout < 1
            || timeout > TftpLargestTimeout)
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static Folder folder;
    TftpEngine engine;
    engine.secondMs = SecondMs;
    engine.send = checkSent;
    // The four clients share one address; a server answers only the addresses it is given.
    engine.clients = {htonl(INADDR_LOOPBACK)};
    if (!tftpEngineOpen(&engine, folder.path))
        std::abort();
    tftpTransferPending = true;

    int64_t now = 1000000;
    std::vector<uint8_t> datagram;
    size_t at = 0;
    while (at + 3 <= size) {
        const uint8_t head = data[at];
        size_t length = size_t((data[at + 1] << 8) | data[at + 2]);
        at += 3;
        if (length > size - at)
            length = size - at;
        datagram.assign(data + at, data + at + length);
        at += length;

        now += int64_t(head >> 2) * SecondMs / 4;
        tftpExpire(&engine, now);
        sockaddr_in from {};
        from.sin_family = AF_INET;
        from.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        from.sin_port = htons(uint16_t(40000 + (head & 3)));
        checkParsing(datagram.data(), datagram.size());
        tftpHandleDatagram(&engine, 0, from, datagram.data(), datagram.size(), now);
    }
    // Every transfer ends: retransmitted at most three times, then timed out and removed.
    for (int pass = 0; pass < 6; ++pass) {
        now += int64_t(TftpLargestTimeout + 1) * SecondMs;
        tftpExpire(&engine, now);
    }
    if (!engine.transfers.empty() || !engine.expiryOrder.empty())
        std::abort();
    return 0;
}
