#ifndef TFTPPACKET_H
#define TFTPPACKET_H

// The TFTP server's reading and forming of packets, apart from its sockets and files so that every
// hostile datagram can be tried on them alone: read and write requests with their options, ACK and
// ERROR packets, the requested names and the answers built from them.

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

enum TftpOpcode : uint16_t {
    TftpRrq = 1,
    TftpWrq = 2,
    TftpData = 3,
    TftpAck = 4,
    TftpError = 5,
    TftpOack = 6,
};

constexpr int TftpDefaultBlockSize = 512;
// The largest block RFC 2348 allows: a DATA packet of it with its header still fits one UDP datagram.
constexpr int TftpLargestBlockSize = 65464;
constexpr int TftpHeaderSize = 4;
constexpr size_t TftpReceiveBufferSize = TftpLargestBlockSize + TftpHeaderSize;
// Nothing but the DATA of a write may be longer than a default block and its header.
constexpr size_t TftpLargestRequest = TftpDefaultBlockSize + TftpHeaderSize;
constexpr size_t TftpLongestName = 255;
constexpr size_t TftpLongestMode = 25;
// Folder and requested name together, as the relays' own path rules have it.
constexpr size_t TftpLongestPath = 259;
constexpr int TftpLargestTimeout = 255;

struct TftpRequest
{
    uint16_t opcode = 0;
    std::string name; // as the client wrote it
    std::string mode;
    bool hasOptions = false; // bytes follow the mode, even if they name no option this server knows
    std::vector<std::pair<std::string, std::string>> options; // in request order, names as written
};

enum class TftpRequestCheck { Ok, BadName, BadMode };

// Reads the RRQ or WRQ in `data` (opcode included). As the server always has, the datagram's last
// byte counts as its end even when it is no NUL; nothing beyond `size` is ever read.
TftpRequestCheck tftpParseRequest(const uint8_t *data, size_t size, TftpRequest *request);

// A decimal number as atoi reads one (blanks, a sign, digits up to the first other character), held
// within the range of int instead of overflowing.
int tftpDecimal(const std::string &text);
bool tftpSameOption(const std::string &a, const char *b);
int tftpNegotiatedBlockSize(const std::string &value);
int tftpNegotiatedTimeout(const std::string &value);

enum class TftpNameCheck { Ok, AccessViolation };

// The requested name as the parts of a path below the served folder: "/" and "\" both separate, one
// leading separator is dropped, empty and "." parts are skipped and any ".." part refuses the name.
TftpNameCheck tftpSplitName(const std::string &name, std::vector<std::string> *parts);

// Reads an ACK's block number or an ERROR's code and text; false when the packet is too short or
// of another opcode.
bool tftpParseAck(const uint8_t *data, size_t size, uint16_t *block);
bool tftpParseError(const uint8_t *data, size_t size, uint16_t *code, std::string *text);

std::vector<uint8_t> tftpErrorPacket(uint16_t code, const std::string &text);
uint16_t tftpOpcode(const uint8_t *data);

#endif // TFTPPACKET_H
