#include "serviceworker.h"

#include "firmwarelog.h"

#include "settingsfile/packagearchiver.h"
#include "base/memberlimits.h"

#include <QDir>
#include <QFile>

#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace {

constexpr size_t ReplyBytes = 256;
constexpr int DeepestFolder = 64;

std::mutex optionsLock;
ServiceUpgradeOptions currentOptions;

// Removes `name` below `parent` and everything in it; a link is removed, never followed.
void removeTree(int parent, const char *name, int depth)
{
    const int fd = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        ::unlinkat(parent, name, 0);
        return;
    }
    // An archive's own modes must not keep its files from being removed.
    ::fchmod(fd, S_IRWXU);
    DIR *dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return;
    }
    std::vector<std::string> entries;
    while (const dirent *entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            entries.emplace_back(entry->d_name);
    }
    const int at = ::dirfd(dir);
    for (const std::string &entry : entries) {
        struct stat info;
        if (::fstatat(at, entry.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (S_ISDIR(info.st_mode)) {
            if (depth < DeepestFolder)
                removeTree(at, entry.c_str(), depth + 1);
        } else {
            ::unlinkat(at, entry.c_str(), 0);
        }
    }
    ::closedir(dir);
    ::unlinkat(parent, name, AT_REMOVEDIR);
}

void closeSocket(int *fd)
{
    if (*fd >= 0)
        ::close(*fd);
    *fd = -1;
}

// A TCP connection to `address`:`port` within the time limit; -1 with errno set on failure, -2 when no
// socket could be made.
int connectTo(uint32_t address, uint16_t port, int timeoutMs)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return -2;
    sockaddr_in peer {};
    peer.sin_family = AF_INET;
    peer.sin_addr.s_addr = address;
    peer.sin_port = htons(port);
    int result = ::connect(fd, reinterpret_cast<const sockaddr *>(&peer), sizeof peer);
    if (result != 0 && errno == EINPROGRESS) {
        pollfd watched {fd, POLLOUT, 0};
        int ready;
        do {
            ready = ::poll(&watched, 1, timeoutMs);
        } while (ready < 0 && errno == EINTR);
        int error = ready == 0 ? ETIMEDOUT : errno;
        if (ready > 0) {
            socklen_t length = sizeof error;
            if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
                error = errno;
        }
        result = error == 0 ? 0 : -1;
        errno = error;
    }
    if (result != 0) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    // Sends are small, but a relay that reads nothing must not hold the worker either.
    timeval limit {timeoutMs / 1000, (timeoutMs % 1000) * 1000};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    return fd;
}

bool sendText(int fd, const std::string &text)
{
    size_t sent = 0;
    while (sent < text.size()) {
        // A relay that has gone away must give a result code, not a SIGPIPE.
        const ssize_t n = ::send(fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        sent += size_t(n);
    }
    return true;
}

// One reply of up to 256 bytes within the time limit: its length, 0 when the relay closed the connection,
// -1 on a failure or when the limit passed.
ssize_t readReply(int fd, int timeoutMs)
{
    pollfd watched {fd, POLLIN, 0};
    int ready;
    do {
        ready = ::poll(&watched, 1, timeoutMs);
    } while (ready < 0 && errno == EINTR);
    if (ready <= 0)
        return -1;
    char reply[ReplyBytes];
    ssize_t n;
    do {
        n = ::recv(fd, reply, sizeof reply, 0);
    } while (n < 0 && errno == EINTR);
    if (n > 0) {
        std::fwrite(reply, 1, size_t(n), stdout);
        std::fflush(stdout);
    }
    return n;
}

std::string ipconfigLine(const ServiceUpgradeArguments *arguments)
{
    // Each address as its four octets, first octet first: network byte order in memory.
    const uint32_t addresses[]
        = {arguments->backAddress, arguments->serverAddress, arguments->subnetMask, arguments->gateway};
    std::string line = "ipconfig";
    for (const uint32_t address : addresses) {
        const auto *octets = reinterpret_cast<const uint8_t *>(&address);
        char text[20];
        std::snprintf(text, sizeof text, " %d.%d.%d.%d", octets[0], octets[1], octets[2], octets[3]);
        line += text;
    }
    return line + '\n';
}

int64_t steadyMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

void setServiceUpgradeOptions(const ServiceUpgradeOptions &options)
{
    std::lock_guard<std::mutex> lock(optionsLock);
    currentOptions = options;
}

ServiceUpgradeOptions serviceUpgradeOptions()
{
    std::lock_guard<std::mutex> lock(optionsLock);
    return currentOptions;
}

int runServiceDialogue(const ServiceUpgradeArguments *arguments, uint16_t port)
{
    const ServiceUpgradeOptions &options = arguments->options;
    int fd = connectTo(arguments->relayAddress, port, options.connectTimeoutMs);
    if (fd == -2)
        return ServiceUpgradeNoSocket;
    if (fd < 0) {
        fd = connectTo(arguments->relayAddress, options.fallbackPort, options.connectTimeoutMs);
        if (fd == -2)
            return ServiceUpgradeNoSocket;
        if (fd < 0)
            return ServiceUpgradeConnectFailed;
    }
    // A reply cut off by a closed connection is no reply: the relay is not in its service mode.
    if (!sendText(fd, "getVer\n")) {
        closeSocket(&fd);
        return ServiceUpgradeGetVerSendFailed;
    }
    if (readReply(fd, options.replyTimeoutMs) <= 0) {
        closeSocket(&fd);
        return ServiceUpgradeGetVerReplyFailed;
    }
    if (!sendText(fd, ipconfigLine(arguments))) {
        closeSocket(&fd);
        return ServiceUpgradeIpconfigSendFailed;
    }
    if (readReply(fd, options.replyTimeoutMs) <= 0) {
        closeSocket(&fd);
        return ServiceUpgradeResetFailed;
    }
    if (!sendText(fd, "reset\n")) {
        closeSocket(&fd);
        return ServiceUpgradeResetFailed;
    }
    if (::shutdown(fd, SHUT_WR) != 0) {
        closeSocket(&fd);
        return ServiceUpgradeShutdownFailed;
    }
    // Whatever the relay still says until it closes; a relay that neither talks nor closes is left
    // after the reply limit, as its reset has been sent.
    const int64_t deadline = steadyMs() + options.replyTimeoutMs;
    for (;;) {
        const int64_t left = deadline - steadyMs();
        if (left <= 0 || readReply(fd, int(left)) <= 0)
            break;
    }
    const int closed = ::close(fd);
    return closed == 0 ? ServiceUpgradeDone : ServiceUpgradeCloseFailed;
}

TftpServerOptions serviceTftpOptions(const ServiceUpgradeArguments &arguments, const ServiceUpgradeOptions &options)
{
    TftpServerOptions tftp = options.tftp;
    // Not every interface: a host elsewhere on the network could fetch the end marker and end the wait early.
    if (tftp.addresses.empty() && arguments.serverAddress != 0)
        tftp.addresses = {arguments.serverAddress};
    if (tftp.clients.empty()) {
        for (const uint32_t relay : {arguments.relayAddress, arguments.backAddress}) {
            if (relay != 0 && std::find(tftp.clients.begin(), tftp.clients.end(), relay) == tftp.clients.end())
                tftp.clients.push_back(relay);
        }
    }
    return tftp;
}

void serviceUpgradeThread(ServiceUpgradeArguments *arguments)
{
    const ServiceUpgradeOptions &options = arguments->options;
    int result = ServiceUpgradeDone;
    // A private folder of its own: a fixed name in the shared temporary folder could be prepared by another
    // user, with links leading the unpack or the removal elsewhere.
    QByteArray folder = QFile::encodeName(QDir::tempPath() + QStringLiteral("/kalvento-fw-XXXXXX"));
    const bool made = ::mkdtemp(folder.data()) != nullptr;
    const QString served = QFile::decodeName(folder) + QStringLiteral("/files");
    if (!made) {
        result = ServiceUpgradeUnpackFailed;
    } else {
        // The archiver works beside its target: inside the private folder too.
        PackageArchiver archiver;
        if (!options.archiver.isEmpty())
            archiver.setProgram(options.archiver);
        archiver.setTimeout(options.unpackTimeoutMs);
        archiver.setLimits(MemberLimits::firmware());
        if (!archiver.unpack(QString::fromUtf16(arguments->archivePath.data(), int(arguments->archivePath.size())),
                served, PackageArchiver::Flat)) {
            qCWarning(lcFirmware, "Firmware archive not unpacked: %s", qPrintable(archiver.errorString()));
            result = ServiceUpgradeUnpackFailed;
        }
    }
    if (result == ServiceUpgradeDone) {
        const QByteArray servedFolder = QFile::encodeName(served + QLatin1Char('/'));
        const TftpServerOptions tftp = serviceTftpOptions(*arguments, options);
        if (tftp.clients.empty())
            qCWarning(lcFirmware, "TFTP server not started: no relay address to answer");
        if (tftp.addresses.empty() || tftp.clients.empty() || startTftpServer(servedFolder.constData(), tftp) != 0)
            result = ServiceUpgradeNoTftpServer;
    }
    if (result == ServiceUpgradeDone) {
        if (arguments->relayAddress != 0) {
            // Only the second run's result counts when the first fails.
            result = runServiceDialogue(arguments, options.servicePort);
            if (result != ServiceUpgradeDone)
                result = runServiceDialogue(arguments, options.fallbackPort);
        }
        if (result == ServiceUpgradeDone) {
            result = ServiceUpgradeNotFetched;
            for (int poll = 0; poll < options.pollCount; ++poll) {
                if (!tftpTransferPending) {
                    result = ServiceUpgradeDone;
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(options.pollIntervalMs));
            }
        }
        stopTftpServer();
    }
    if (made)
        removeTree(AT_FDCWD, folder.constData(), 0);
    const ServiceUpgradeCallback callback = arguments->callback;
    delete arguments;
    if (callback)
        callback(result);
}

extern "C" void startServiceUpgrade(uint32_t relayAddress, const uint8_t *mac, uint32_t backAddress,
    uint32_t serverAddress, uint32_t subnetMask, uint32_t gateway, const char16_t *archivePath,
    ServiceUpgradeCallback callback)
{
    auto *arguments = new ServiceUpgradeArguments;
    arguments->relayAddress = relayAddress;
    if (mac)
        std::memcpy(arguments->mac, mac, sizeof arguments->mac);
    arguments->backAddress = backAddress;
    arguments->serverAddress = serverAddress;
    arguments->subnetMask = subnetMask;
    arguments->gateway = gateway;
    if (archivePath)
        arguments->archivePath = archivePath;
    arguments->callback = callback;
    arguments->options = serviceUpgradeOptions();
    try {
        std::thread(serviceUpgradeThread, arguments).detach();
    } catch (const std::system_error &) {
        delete arguments;
        if (callback)
            callback(ServiceUpgradeNoThread);
    }
}
