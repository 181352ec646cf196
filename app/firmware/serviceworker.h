#ifndef SERVICEWORKER_H
#define SERVICEWORKER_H

// The upload step of the legacy firmware update for the 450 series, the program's own counterpart of the
// flashport library with the same eight arguments: on a worker thread of its own it unpacks the firmware
// archive into a private temporary folder, serves that folder with the TFTP server, tells the relay over
// its service port which addresses to use and to restart, and waits until the relay has fetched
// "the_end.txt". Its one result goes back through the caller's callback, on the worker thread.

#include "tftpserver.h"

#include <QString>

#include <cstdint>
#include <string>

// The result codes passed to the callback.
enum ServiceUpgradeResult {
    ServiceUpgradeDone = 0,
    ServiceUpgradeNoThread = -1,
    ServiceUpgradeUnpackFailed = -2,
    ServiceUpgradeNoTftpServer = -3,
    ServiceUpgradeGetVerSendFailed = -4,
    ServiceUpgradeGetVerReplyFailed = -5,
    ServiceUpgradeCloseFailed = -7,
    ServiceUpgradeNotFetched = -8,
    ServiceUpgradeResetFailed = -9, // the reply to the ipconfig line, or sending "reset\n"
    ServiceUpgradeNoSocketLibrary = -11,
    ServiceUpgradeNoSocket = -12,
    ServiceUpgradeConnectFailed = -13,
    ServiceUpgradeIpconfigSendFailed = -14,
    ServiceUpgradeShutdownFailed = 1,
};

using ServiceUpgradeCallback = void (*)(int result);

// What the worker uses besides its eight arguments; the defaults are those of the relays. Tests set other
// ports, loopback and shorter limits.
struct ServiceUpgradeOptions
{
    uint16_t servicePort = 6667;
    uint16_t fallbackPort = 6666;
    TftpServerOptions tftp; // port 69; where and for whom: serviceTftpOptions()
    int pollIntervalMs = 100; // the wait for "the_end.txt": this many polls, this far apart
    int pollCount = 3600;
    // A relay that takes the connection but never answers would otherwise keep the worker forever.
    int connectTimeoutMs = 10000;
    int replyTimeoutMs = 30000;
    int unpackTimeoutMs = 300000;
    QString archiver; // the 7-Zip program; empty: the one the shared locator finds
};

// Taken by each later startServiceUpgrade().
void setServiceUpgradeOptions(const ServiceUpgradeOptions &options);
ServiceUpgradeOptions serviceUpgradeOptions();

// The argument block, owned by the worker thread.
struct ServiceUpgradeArguments
{
    uint32_t relayAddress = 0; // the relay's service port, IPv4 in network byte order; 0: no dialogue
    uint8_t mac[6] = {}; // kept, not used further
    uint32_t backAddress = 0; // network byte order, as the ipconfig line gives them
    uint32_t serverAddress = 0;
    uint32_t subnetMask = 0;
    uint32_t gateway = 0;
    std::u16string archivePath;
    ServiceUpgradeCallback callback = nullptr;
    ServiceUpgradeOptions options;
};

// The same arguments in the same order, with the same C calling convention, as flashport's upgradeFirmware.
// Returns at once; when no thread can be started the callback gets -1 on the calling thread.
extern "C" void startServiceUpgrade(uint32_t relayAddress, const uint8_t *mac, uint32_t backAddress,
    uint32_t serverAddress, uint32_t subnetMask, uint32_t gateway, const char16_t *archivePath,
    ServiceUpgradeCallback callback);

// The server the worker starts for these arguments: unless the options name them, it listens only on this
// computer's address on the relay's network (the server address) and answers only the relay (its service
// and back addresses). No address to listen on, or none of the relay's to answer: the worker refuses to
// start the server.
TftpServerOptions serviceTftpOptions(const ServiceUpgradeArguments &arguments, const ServiceUpgradeOptions &options);

// The thread body: calls the callback exactly once and frees the block.
void serviceUpgradeThread(ServiceUpgradeArguments *arguments);
// One run of the service-port dialogue on `port` (falling back to the fallback port when the connection
// fails): 0 or a result code.
int runServiceDialogue(const ServiceUpgradeArguments *arguments, uint16_t port);

#endif // SERVICEWORKER_H
