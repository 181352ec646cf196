#include "tftpserver.h"

#include "firmwarelog.h"

#include <QtGlobal>

#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>
#include <thread>

std::atomic<bool> tftpServerRunning {false};
std::atomic<bool> tftpTransferPending {false};

namespace {

std::string dotted(uint32_t address)
{
    char text[INET_ADDRSTRLEN] = {};
    in_addr in {};
    in.s_addr = address;
    ::inet_ntop(AF_INET, &in, text, sizeof text);
    return text;
}

constexpr uint8_t FinishedMark = 255;
constexpr uint8_t MostRetransmissions = 3;
// The files are read ahead by this many blocks.
constexpr int FileBufferBlocks = 5;
const char EndMarker[] = "the_end.txt";

struct FileCloser
{
    void operator()(FILE *file) const
    {
        if (file)
            std::fclose(file);
    }
};

struct BlockBuffer
{
    std::vector<uint8_t> packet; // DATA header and up to one block
    size_t length = 0; // of the data
    uint16_t block = 0;
    bool valid = false;
};

std::string format(const char *pattern, ...) __attribute__((format(printf, 1, 2)));

std::string format(const char *pattern, ...)
{
    char line[512];
    va_list arguments;
    va_start(arguments, pattern);
    std::vsnprintf(line, sizeof line, pattern, arguments);
    va_end(arguments);
    return line;
}

int64_t steadyMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

struct TftpTransfer
{
    std::string key;
    uint16_t request = 0;
    uint8_t retries = 0; // retransmissions since the last progress; FinishedMark when finished
    int listener = 0;
    int64_t expiry = 0;
    std::multimap<int64_t, TftpTransfer *>::iterator filed;
    bool isFiled = false;
    std::string name; // the requested name without its leading separator
    std::string path; // the folder and the name, for the status line
    std::string mode;
    uint64_t size = 0;
    int blockSize = TftpDefaultBlockSize;
    int timeout = 3;
    uint32_t blocksServed = 0;
    uint16_t currentBlock = 0;
    BlockBuffer buffers[2];
    std::vector<uint8_t> control; // the last OACK sent
    bool lastWasData = false;
    sockaddr_in client {};
    std::unique_ptr<FILE, FileCloser> file;
};

namespace {

void setStatus(TftpEngine *engine, const std::string &line)
{
    if (engine->status)
        engine->status(line);
}

bool sendTo(TftpEngine *engine, int listener, const sockaddr_in &to, const uint8_t *data, size_t size)
{
    return engine->send && engine->send(engine->sendContext, listener, to, data, size);
}

void sendError(TftpEngine *engine, int listener, const sockaddr_in &to, uint16_t code, const std::string &text)
{
    const std::vector<uint8_t> packet = tftpErrorPacket(code, text);
    sendTo(engine, listener, to, packet.data(), packet.size());
}

void setExpiry(TftpEngine *engine, TftpTransfer *transfer, int64_t when)
{
    if (transfer->isFiled)
        engine->expiryOrder.erase(transfer->filed);
    transfer->expiry = when;
    transfer->filed = engine->expiryOrder.emplace(when, transfer);
    transfer->isFiled = true;
}

int64_t timeoutFrom(const TftpEngine *engine, const TftpTransfer *transfer, int64_t now)
{
    return now + int64_t(transfer->timeout) * engine->secondMs;
}

void finishTransfer(TftpTransfer *transfer)
{
    transfer->file.reset();
    for (BlockBuffer &buffer : transfer->buffers)
        buffer = BlockBuffer();
    transfer->control.clear();
    transfer->retries = FinishedMark;
}

void removeTransfer(TftpEngine *engine, TftpTransfer *transfer)
{
    if (transfer->isFiled)
        engine->expiryOrder.erase(transfer->filed);
    // The record owns its key: erase by a copy.
    const std::string key = transfer->key;
    engine->transfers.erase(key);
}

// Reads block `block` into `buffer`: the data length, or -1 on a read error. A short read closes the file.
long readBlock(TftpTransfer *transfer, BlockBuffer *buffer, uint16_t block)
{
    FILE *file = transfer->file.get();
    const size_t read = std::fread(buffer->packet.data() + TftpHeaderSize, 1, size_t(transfer->blockSize), file);
    if (read < size_t(transfer->blockSize) && std::ferror(file))
        return -1;
    buffer->packet[0] = 0;
    buffer->packet[1] = TftpData;
    buffer->packet[2] = uint8_t(block >> 8);
    buffer->packet[3] = uint8_t(block & 0xff);
    buffer->length = read;
    buffer->block = block;
    buffer->valid = true;
    if (read < size_t(transfer->blockSize))
        transfer->file.reset();
    return long(read);
}

void sendNextBlock(TftpEngine *engine, TftpTransfer *transfer, int64_t now)
{
    setExpiry(engine, transfer, timeoutFrom(engine, transfer, now));
    BlockBuffer *current = nullptr;
    BlockBuffer *other = nullptr;
    for (int i = 0; i < 2; ++i) {
        if (transfer->buffers[i].valid && transfer->buffers[i].block == transfer->currentBlock) {
            current = &transfer->buffers[i];
            other = &transfer->buffers[1 - i];
        }
    }
    if (!current) {
        // The client has acknowledged the last block: only now has the relay really got the end marker.
        setStatus(engine,
            format("Client %s %s, %lu Blocks Served", transfer->key.c_str(), transfer->path.c_str(),
                static_cast<unsigned long>(transfer->blocksServed)));
        if (transfer->name.find(EndMarker) != std::string::npos)
            tftpTransferPending = false;
        finishTransfer(transfer);
        return;
    }
    if (!sendTo(
            engine, transfer->listener, transfer->client, current->packet.data(), current->length + TftpHeaderSize)) {
        setStatus(engine, "Communication Error");
        finishTransfer(transfer);
        return;
    }
    transfer->lastWasData = true;
    // The block before the current one has been acknowledged: its buffer takes the one after.
    if (transfer->file && other->valid && other->block == uint16_t(transfer->currentBlock - 1)) {
        if (readBlock(transfer, other, uint16_t(transfer->currentBlock + 1)) < 0) {
            sendError(engine, transfer->listener, transfer->client, 4, std::strerror(errno));
            finishTransfer(transfer);
        }
    }
}

// Opens the file that `parts` name below the folder without following a link on the way; only a
// regular file counts. -1 when there is none.
int openBelow(int folderFd, const std::vector<std::string> &parts)
{
    if (parts.empty() || folderFd < 0)
        return -1;
    int dir = folderFd;
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        const int next = ::openat(dir, parts[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (dir != folderFd)
            ::close(dir);
        if (next < 0)
            return -1;
        dir = next;
    }
    // Not blocking: a pipe would otherwise wait for a writer before it could be refused.
    const int fd = ::openat(dir, parts.back().c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (dir != folderFd)
        ::close(dir);
    if (fd < 0)
        return -1;
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return -1;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

void appendOption(std::vector<uint8_t> *packet, const std::string &name, uint64_t value)
{
    packet->insert(packet->end(), name.begin(), name.end());
    packet->push_back(0);
    const std::string digits = std::to_string(value);
    packet->insert(packet->end(), digits.begin(), digits.end());
    packet->push_back(0);
}

// A new request from `from`; `existing` is the client's finished earlier transfer, or null.
void handleRequest(TftpEngine *engine, int listener, const sockaddr_in &from, const std::string &key,
    const uint8_t *data, size_t size, int64_t now, TftpTransfer *existing)
{
    auto transfer = std::make_unique<TftpTransfer>();
    transfer->key = key;
    transfer->listener = listener;
    transfer->client = from;
    transfer->timeout = engine->defaultTimeout;
    transfer->expiry = timeoutFrom(engine, transfer.get(), now);

    TftpRequest request;
    const TftpRequestCheck check = tftpParseRequest(data, size, &request);
    if (check == TftpRequestCheck::BadName) {
        sendError(engine, listener, from, 0, "Malformed Request, Invalid/Missing Filename");
        return;
    }
    if (check == TftpRequestCheck::BadMode) {
        sendError(engine, listener, from, 0, "Malformed Request, Invalid/Missing Mode");
        return;
    }
    transfer->request = request.opcode;
    transfer->mode = request.mode;
    std::vector<std::string> parts;
    if (tftpSplitName(request.name, &parts) != TftpNameCheck::Ok) {
        sendError(engine, listener, from, 2, "Access violation");
        return;
    }
    const bool leading = request.name[0] == '/' || request.name[0] == '\\';
    transfer->name = request.name.substr(leading ? 1 : 0);
    if (engine->folder.size() + transfer->name.size() > TftpLongestPath) {
        sendError(engine, listener, from, 2, "Filename too large");
        return;
    }
    transfer->path = engine->folder + transfer->name;
    if (request.opcode == TftpWrq) {
        sendError(engine, listener, from, 2, "PUT Access Denied");
        return;
    }
    for (const auto &option : request.options) {
        if (tftpSameOption(option.first, "blksize"))
            transfer->blockSize = tftpNegotiatedBlockSize(option.second);
    }
    // "netascii" is served as the bytes stand, as the relays read the files they fetch.
    const int fd = openBelow(engine->folderFd, parts);
    FILE *file = fd < 0 ? nullptr : ::fdopen(fd, "rb");
    if (!file) {
        if (fd >= 0)
            ::close(fd);
        sendError(engine, listener, from, 1, "No Such File/No Access");
        return;
    }
    transfer->file.reset(file);
    std::setvbuf(file, nullptr, _IOFBF, size_t(FileBufferBlocks) * size_t(transfer->blockSize));

    if (request.hasOptions) {
        std::vector<uint8_t> oack {0, TftpOack};
        for (const auto &option : request.options) {
            if (tftpSameOption(option.first, "blksize")) {
                appendOption(&oack, option.first, uint64_t(transfer->blockSize));
            } else if (tftpSameOption(option.first, "tsize")) {
                struct stat info;
                if (::fstat(::fileno(file), &info) != 0) {
                    sendError(engine, listener, from, 2, "Invalid Path or No Access");
                    return;
                }
                transfer->size = uint64_t(info.st_size);
                appendOption(&oack, option.first, transfer->size);
            } else if (tftpSameOption(option.first, "timeout")) {
                transfer->timeout = tftpNegotiatedTimeout(option.second);
                transfer->expiry = timeoutFrom(engine, transfer.get(), now);
                appendOption(&oack, option.first, uint64_t(transfer->timeout));
            }
        }
        if (!sendTo(engine, listener, from, oack.data(), oack.size())) {
            setStatus(engine, "Communication Error");
            return;
        }
        transfer->control = std::move(oack);
        transfer->lastWasData = false;
    }

    try {
        for (BlockBuffer &buffer : transfer->buffers)
            buffer.packet.assign(size_t(transfer->blockSize) + TftpHeaderSize, 0);
    } catch (const std::bad_alloc &) {
        setStatus(engine, "Memory Error");
        return;
    }
    const long first = readBlock(transfer.get(), &transfer->buffers[0], 1);
    if (first == transfer->blockSize && readBlock(transfer.get(), &transfer->buffers[1], 2) < 0) {
        sendError(engine, listener, from, 4, "Invalid Path or No Access");
        return;
    }
    if (first < 0) {
        sendError(engine, listener, from, 4, "Invalid Path or No Access");
        return;
    }

    TftpTransfer *record = transfer.get();
    if (existing) {
        // The client's new request takes the place of its earlier transfer.
        const auto filed = existing->filed;
        const bool isFiled = existing->isFiled;
        *existing = std::move(*transfer);
        existing->filed = filed;
        existing->isFiled = isFiled;
        record = existing;
    } else {
        engine->transfers.emplace(key, std::move(transfer));
    }
    setExpiry(engine, record, record->expiry);
    if (!request.hasOptions) {
        record->currentBlock = 1;
        sendNextBlock(engine, record, now);
    }
}

std::string clientKey(const sockaddr_in &from)
{
    char address[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &from.sin_addr, address, sizeof address);
    return std::string(address) + ':' + std::to_string(ntohs(from.sin_port));
}

} // namespace

TftpEngine::TftpEngine() = default;

TftpEngine::~TftpEngine()
{
    tftpClearTransfers(this);
    if (folderFd >= 0)
        ::close(folderFd);
}

bool tftpEngineOpen(TftpEngine *engine, const std::string &folder)
{
    if (engine->folderFd >= 0)
        ::close(engine->folderFd);
    engine->folder = folder;
    engine->folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return engine->folderFd >= 0;
}

void tftpHandleDatagram(
    TftpEngine *engine, int listener, const sockaddr_in &from, uint8_t *data, size_t size, int64_t now)
{
    if (size < TftpHeaderSize)
        return;
    // Only the relay may fetch, or tell the worker by its last ACK that it is done; no relay: nobody.
    if (std::find(engine->clients.begin(), engine->clients.end(), from.sin_addr.s_addr) == engine->clients.end()) {
        if (engine->status)
            engine->status("Ignored a packet from " + dotted(from.sin_addr.s_addr));
        return;
    }
    const std::string key = clientKey(from);
    const uint16_t opcode = tftpOpcode(data);
    const auto found = engine->transfers.find(key);
    if (found != engine->transfers.end()) {
        TftpTransfer *transfer = found->second.get();
        if (opcode == TftpAck) {
            uint16_t block = 0;
            if (transfer->retries == FinishedMark || !tftpParseAck(data, size, &block))
                return;
            // An earlier block's ACK again (a duplicate) is no progress; only the timeout retransmits.
            if (block != transfer->currentBlock)
                return;
            ++transfer->blocksServed;
            ++transfer->currentBlock;
            transfer->retries = 0;
            sendNextBlock(engine, transfer, now);
            return;
        }
        if (size > TftpLargestRequest) {
            sendError(engine, transfer->listener, from, 4, "Error: Incoming Packet too large");
            finishTransfer(transfer);
            return;
        }
        if (opcode == TftpRrq || opcode == TftpWrq) {
            finishTransfer(transfer);
            handleRequest(engine, listener, from, key, data, size, now, transfer);
            return;
        }
        if (opcode == TftpError) {
            uint16_t code = 0;
            std::string text;
            tftpParseError(data, size, &code, &text);
            setStatus(engine, format("Error %i at Client, %s", int(code), text.c_str()));
            finishTransfer(transfer);
            return;
        }
        sendError(engine, transfer->listener, from, 4, format("Unexpected Option Code %u", unsigned(opcode)));
        finishTransfer(transfer);
        return;
    }
    if (size > TftpLargestRequest) {
        sendError(engine, listener, from, 4, "Error: Incoming Packet too large");
        return;
    }
    if (opcode == TftpError)
        return;
    if (opcode == TftpRrq || opcode == TftpWrq) {
        handleRequest(engine, listener, from, key, data, size, now, nullptr);
        return;
    }
    sendError(engine, listener, from, 5, "Unknown transfer ID");
}

void tftpExpire(TftpEngine *engine, int64_t now)
{
    while (!engine->expiryOrder.empty() && engine->expiryOrder.begin()->first <= now) {
        TftpTransfer *transfer = engine->expiryOrder.begin()->second;
        if (transfer->retries == FinishedMark) {
            removeTransfer(engine, transfer);
            continue;
        }
        if (transfer->retries < MostRetransmissions) {
            if (transfer->lastWasData) {
                // Finds the same block again: nothing more is read.
                sendNextBlock(engine, transfer, now);
            } else if (!sendTo(engine, transfer->listener, transfer->client, transfer->control.data(),
                           transfer->control.size())) {
                finishTransfer(transfer);
            }
            if (transfer->retries != FinishedMark) {
                ++transfer->retries;
                setExpiry(engine, transfer, timeoutFrom(engine, transfer, now));
            }
            continue;
        }
        const bool wrapped = transfer->blocksServed > 0 && transfer->currentBlock == 0;
        sendError(engine, transfer->listener, transfer->client, 0,
            wrapped ? "Large File, Block# Rollover not supported by Client" : "Timeout");
        removeTransfer(engine, transfer);
    }
}

int64_t tftpNextExpiry(const TftpEngine *engine)
{
    return engine->expiryOrder.empty() ? INT64_MAX : engine->expiryOrder.begin()->first;
}

void tftpClearTransfers(TftpEngine *engine)
{
    engine->expiryOrder.clear();
    engine->transfers.clear();
}

// The server's sockets and thread.
namespace {

struct Listener
{
    int fd = -1;
    uint32_t address = 0;
};

struct Server
{
    std::mutex lifecycle; // start and stop
    std::thread thread;
    std::vector<Listener> listeners;
    std::unique_ptr<TftpEngine> engine;
    int secondMs = 1000;
    // Written by stopTftpServer(), so that the thread ends at once instead of after its current wait.
    int wake[2] = {-1, -1};
    std::mutex statusLock;
    std::string status;

    ~Server()
    {
        // A program that ends with the server running must not end in std::terminate.
        tftpServerRunning = false;
        if (thread.joinable())
            thread.join();
        for (int fd : wake) {
            if (fd >= 0)
                ::close(fd);
        }
    }
};

Server &server()
{
    static Server instance;
    return instance;
}

void keepStatus(const std::string &line)
{
    Server &s = server();
    std::lock_guard<std::mutex> lock(s.statusLock);
    s.status = line;
}

bool sendFromListener(void *context, int listener, const sockaddr_in &to, const uint8_t *data, size_t size)
{
    const auto *listeners = static_cast<const std::vector<Listener> *>(context);
    if (listener < 0 || size_t(listener) >= listeners->size())
        return false;
    const ssize_t sent = ::sendto(
        (*listeners)[size_t(listener)].fd, data, size, 0, reinterpret_cast<const sockaddr *>(&to), sizeof to);
    return sent == ssize_t(size);
}

void closeListeners(std::vector<Listener> *listeners)
{
    for (Listener &listener : *listeners) {
        if (listener.fd >= 0)
            ::close(listener.fd);
    }
    listeners->clear();
}

void drainWake(int fd)
{
    char bytes[16];
    while (::read(fd, bytes, sizeof bytes) > 0) { }
}

void tftpServerThread()
{
    Server &s = server();
    TftpEngine *engine = s.engine.get();
    std::vector<pollfd> watched;
    for (const Listener &listener : s.listeners)
        watched.push_back(pollfd {listener.fd, POLLIN, 0});
    const size_t listeners = watched.size();
    watched.push_back(pollfd {s.wake[0], POLLIN, 0});
    std::vector<uint8_t> buffer;
    try {
        buffer.resize(TftpReceiveBufferSize);
    } catch (const std::bad_alloc &) {
        keepStatus("Memory Error");
        tftpServerRunning = false;
    }
    // The stop flag is read at least once a second.
    const int longestWait = s.secondMs < 1000 ? s.secondMs : 1000;
    while (tftpServerRunning) {
        int64_t wait = longestWait;
        const int64_t next = tftpNextExpiry(engine);
        if (next != INT64_MAX) {
            const int64_t untilNext = next - steadyMs();
            wait = untilNext < 0 ? 0 : (untilNext < wait ? untilNext : wait);
        }
        const int ready = ::poll(watched.data(), nfds_t(watched.size()), int(wait));
        if (ready > 0 && (watched[listeners].revents & POLLIN))
            drainWake(s.wake[0]);
        if (ready > 0) {
            for (size_t i = 0; i < listeners; ++i) {
                if (!(watched[i].revents & POLLIN))
                    continue;
                sockaddr_in from {};
                socklen_t fromLength = sizeof from;
                const ssize_t received = ::recvfrom(
                    watched[i].fd, buffer.data(), buffer.size(), 0, reinterpret_cast<sockaddr *>(&from), &fromLength);
                if (received < ssize_t(TftpHeaderSize) || from.sin_family != AF_INET)
                    continue;
                tftpHandleDatagram(engine, int(i), from, buffer.data(), size_t(received), steadyMs());
            }
        }
        tftpExpire(engine, steadyMs());
    }
    tftpClearTransfers(engine);
    closeListeners(&s.listeners);
}

} // namespace

std::vector<uint32_t> tftpInterfaceAddresses()
{
    std::vector<uint32_t> addresses;
    ifaddrs *list = nullptr;
    if (::getifaddrs(&list) != 0)
        return addresses;
    for (const ifaddrs *entry = list; entry && addresses.size() < TftpMaxListeners; entry = entry->ifa_next) {
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET)
            continue;
        if (!(entry->ifa_flags & IFF_UP) || (entry->ifa_flags & IFF_POINTOPOINT))
            continue;
        addresses.push_back(reinterpret_cast<const sockaddr_in *>(entry->ifa_addr)->sin_addr.s_addr);
    }
    ::freeifaddrs(list);
    return addresses;
}

std::string tftpServerStatus()
{
    Server &s = server();
    std::lock_guard<std::mutex> lock(s.statusLock);
    return s.status;
}

int startTftpServer(const char *folder)
{
    return startTftpServer(folder, TftpServerOptions());
}

int startTftpServer(const char *folder, const TftpServerOptions &options)
{
    Server &s = server();
    std::lock_guard<std::mutex> lock(s.lifecycle);
    if (s.thread.joinable()) {
        if (tftpServerRunning) {
            qCWarning(lcFirmware, "TFTP server not started: another one is still running");
            return -1;
        }
        s.thread.join();
    }
    // The previous server's bookkeeping ends here.
    s.engine = std::make_unique<TftpEngine>();
    s.engine->defaultTimeout = options.defaultTimeout > 0 ? options.defaultTimeout : 3;
    s.engine->secondMs = options.secondMs > 0 ? options.secondMs : 1000;
    s.engine->status = keepStatus;
    s.engine->clients = options.clients;
    s.secondMs = s.engine->secondMs;
    if (!folder || !tftpEngineOpen(s.engine.get(), folder)) {
        qCWarning(lcFirmware, "TFTP server not started: the folder %s cannot be opened: %s", folder ? folder : "(none)",
            std::strerror(errno));
        return -1;
    }

    std::vector<uint32_t> addresses = options.addresses.empty() ? tftpInterfaceAddresses() : options.addresses;
    if (addresses.size() > TftpMaxListeners)
        addresses.resize(TftpMaxListeners);
    closeListeners(&s.listeners);
    for (const uint32_t address : addresses) {
        const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        if (fd < 0) {
            qCWarning(
                lcFirmware, "TFTP server: no UDP socket for %s: %s", dotted(address).c_str(), std::strerror(errno));
            continue;
        }
        sockaddr_in local {};
        local.sin_family = AF_INET;
        local.sin_addr.s_addr = address;
        local.sin_port = htons(options.port);
        if (::bind(fd, reinterpret_cast<const sockaddr *>(&local), sizeof local) != 0) {
            const int error = errno;
            const bool privileged = options.port < 1024 && (error == EACCES || error == EPERM);
            qCWarning(lcFirmware, "TFTP server cannot listen on %s port %u: %s%s", dotted(address).c_str(),
                unsigned(options.port), std::strerror(error),
                privileged ? " (binding a port below 1024 needs the capability CAP_NET_BIND_SERVICE)" : "");
            ::close(fd);
            continue;
        }
        s.listeners.push_back(Listener {fd, address});
    }
    if (s.listeners.empty()) {
        keepStatus("No Static Interface ready, Waiting...");
        qCWarning(lcFirmware, "TFTP server not started: no listening socket could be bound on port %u",
            unsigned(options.port));
        return -1;
    }
    if (s.wake[0] < 0 && ::pipe2(s.wake, O_CLOEXEC | O_NONBLOCK) != 0) {
        s.wake[0] = s.wake[1] = -1;
        closeListeners(&s.listeners);
        qCWarning(lcFirmware, "TFTP server not started: %s", std::strerror(errno));
        return -1;
    }
    drainWake(s.wake[0]);
    s.engine->send = sendFromListener;
    s.engine->sendContext = &s.listeners;

    tftpServerRunning = true;
    tftpTransferPending = true;
    try {
        s.thread = std::thread(tftpServerThread);
    } catch (const std::system_error &error) {
        tftpServerRunning = false;
        closeListeners(&s.listeners);
        qCWarning(lcFirmware, "TFTP server not started: no thread: %s", error.what());
        return -1;
    }
    return 0;
}

void stopTftpServer()
{
    Server &s = server();
    std::lock_guard<std::mutex> lock(s.lifecycle);
    tftpServerRunning = false;
    if (s.wake[1] >= 0) {
        const char wake = 1;
        [[maybe_unused]] const ssize_t written = ::write(s.wake[1], &wake, 1);
    }
    if (s.thread.joinable() && s.thread.get_id() != std::this_thread::get_id())
        s.thread.join();
}
