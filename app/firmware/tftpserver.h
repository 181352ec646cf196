#ifndef TFTPSERVER_H
#define TFTPSERVER_H

// A small read-only TFTP server (RFC 1350 with the options of RFC 2347 to 2349: "blksize", "timeout",
// "tsize") that serves one folder to the relay during the legacy firmware update. Plain functions on one
// set of module-level data; one server thread does all socket work and file reading.
//
// Every packet of a transfer is sent from the listening socket that received its request, as the relays'
// boot loaders expect. Names are read with both "/" and "\" as separators; a name with a ".." part is
// refused, only regular files are served and no link is followed on the way to them.
//
// This is not the uplink library's TFTP server, which serves the script host from memory.

#include "tftppacket.h"

#include <netinet/in.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

// Set by startTftpServer(); cleared by stopTftpServer(). The server thread runs while it is set.
extern std::atomic<bool> tftpServerRunning;
// Set by startTftpServer(); cleared by the server thread once a client has acknowledged the last block
// of a file whose name contains "the_end.txt".
extern std::atomic<bool> tftpTransferPending;

struct TftpServerOptions
{
    // Binding port 69 on Linux needs CAP_NET_BIND_SERVICE (or root).
    uint16_t port = 69;
    // IPv4 addresses to listen on, in network byte order; empty: tftpInterfaceAddresses().
    std::vector<uint32_t> addresses;
    // The only client addresses answered, network byte order; a datagram from anywhere else is dropped
    // unanswered. Empty: nobody (a server that knows no relay serves no one).
    std::vector<uint32_t> clients;
    int defaultTimeout = 3; // seconds, for transfers that ask for none
    // The length of one of the protocol's seconds in milliseconds: tests shorten it.
    int secondMs = 1000;
};

constexpr size_t TftpMaxListeners = 50;

// Starts the server on `folder` (local 8-bit encoding; it ends in a separator, as file paths are the folder
// followed directly by the requested name). The listening sockets are bound before it returns. 0 when the
// server thread was started with at least one bound socket; -1 when no socket could be bound (each failure
// is logged with its reason), when a server is still running or when the thread could not be started.
int startTftpServer(const char *folder);
int startTftpServer(const char *folder, const TftpServerOptions &options);
// Clears tftpServerRunning and waits for the server thread, which notices it within one of its seconds.
void stopTftpServer();

// The IPv4 addresses of the interfaces that are up and are no point-to-point links (loopback included),
// in the system's order, at most TftpMaxListeners, network byte order. Read once per start: later
// address changes are not noticed.
std::vector<uint32_t> tftpInterfaceAddresses();
// The server's last notable event, one line.
std::string tftpServerStatus();

// The transfers and their handling, apart from the sockets: the server thread keeps one engine, the fuzz
// target another.
struct TftpTransfer;

struct TftpEngine
{
    TftpEngine();
    ~TftpEngine();
    TftpEngine(const TftpEngine &) = delete;
    TftpEngine &operator=(const TftpEngine &) = delete;

    std::string folder; // ends in a separator
    int folderFd = -1; // the folder, opened once: names are resolved below it
    int defaultTimeout = 3;
    int secondMs = 1000;
    // As TftpServerOptions::clients.
    std::vector<uint32_t> clients;
    // Sends one datagram from listening socket `listener`; false when the send failed.
    bool (*send)(void *context, int listener, const sockaddr_in &to, const uint8_t *data, size_t size) = nullptr;
    void *sendContext = nullptr;
    std::map<std::string, std::unique_ptr<TftpTransfer>> transfers;
    std::multimap<int64_t, TftpTransfer *> expiryOrder;
    // Called with each status line.
    void (*status)(const std::string &line) = nullptr;
};

// Opens the folder for the engine; false when it cannot be opened.
bool tftpEngineOpen(TftpEngine *engine, const std::string &folder);
// One received datagram (`data` may be changed). `now` is in milliseconds of a steady clock.
void tftpHandleDatagram(
    TftpEngine *engine, int listener, const sockaddr_in &from, uint8_t *data, size_t size, int64_t now);
// Retransmits, times out and removes the transfers whose time has come.
void tftpExpire(TftpEngine *engine, int64_t now);
// When the next transfer needs attention; INT64_MAX with none.
int64_t tftpNextExpiry(const TftpEngine *engine);
// Ends every transfer and forgets it.
void tftpClearTransfers(TftpEngine *engine);

#endif // TFTPSERVER_H
