#include "tftppacket.h"

#include <cctype>
#include <climits>
#include <cstring>

namespace {

// The text from `start` up to its NUL, never past `end` (the index of the byte taken as the last NUL).
std::string textAt(const uint8_t *data, size_t start, size_t end)
{
    if (start >= end)
        return std::string();
    const void *nul = std::memchr(data + start, 0, end - start);
    const size_t stop = nul ? size_t(static_cast<const uint8_t *>(nul) - data) : end;
    return std::string(reinterpret_cast<const char *>(data + start), stop - start);
}

} // namespace

uint16_t tftpOpcode(const uint8_t *data)
{
    return uint16_t((data[0] << 8) | data[1]);
}

TftpRequestCheck tftpParseRequest(const uint8_t *data, size_t size, TftpRequest *request)
{
    *request = TftpRequest();
    if (size < 2)
        return TftpRequestCheck::BadName;
    request->opcode = tftpOpcode(data);
    // The last byte is the end of the request whatever it holds.
    const size_t end = size - 1;
    size_t at = 2;
    request->name = textAt(data, at, end);
    if (request->name.empty() || request->name.size() > TftpLongestName)
        return TftpRequestCheck::BadName;
    at += request->name.size() + 1;
    request->mode = textAt(data, at, end);
    if (request->mode.empty() || request->mode.size() > TftpLongestMode)
        return TftpRequestCheck::BadMode;
    at += request->mode.size() + 1;
    request->hasOptions = at < size;
    while (at < size) {
        std::string name = textAt(data, at, end);
        at += name.size() + 1;
        std::string value = textAt(data, at, end);
        at += value.size() + 1;
        request->options.emplace_back(std::move(name), std::move(value));
    }
    return TftpRequestCheck::Ok;
}

int tftpDecimal(const std::string &text)
{
    size_t at = 0;
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        negative = text[at] == '-';
        ++at;
    }
    long long value = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        value = value * 10 + (text[at] - '0');
        if (value > INT_MAX) {
            value = INT_MAX;
            // The rest of the digits cannot bring it back into range.
            break;
        }
    }
    return negative ? int(-value) : int(value);
}

bool tftpSameOption(const std::string &a, const char *b)
{
    const size_t length = std::strlen(b);
    if (a.size() != length)
        return false;
    for (size_t i = 0; i < length; ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

int tftpNegotiatedBlockSize(const std::string &value)
{
    const int size = tftpDecimal(value);
    if (size < TftpDefaultBlockSize)
        return TftpDefaultBlockSize;
    return size > TftpLargestBlockSize ? TftpLargestBlockSize : size;
}

int tftpNegotiatedTimeout(const std::string &value)
{
    // Below one second a transfer would be retransmitted in every pass.
    const int timeout = tftpDecimal(value);
    if (timeout < 1)
        return 1;
    return timeout > TftpLargestTimeout ? TftpLargestTimeout : timeout;
}

TftpNameCheck tftpSplitName(const std::string &name, std::vector<std::string> *parts)
{
    parts->clear();
    std::string path = name;
    for (char &c : path) {
        if (c == '\\')
            c = '/';
    }
    size_t at = !path.empty() && path[0] == '/' ? 1 : 0;
    while (at <= path.size()) {
        size_t stop = path.find('/', at);
        if (stop == std::string::npos)
            stop = path.size();
        const std::string part = path.substr(at, stop - at);
        if (part == "..") {
            parts->clear();
            return TftpNameCheck::AccessViolation;
        }
        if (!part.empty() && part != ".")
            parts->push_back(part);
        at = stop + 1;
    }
    return TftpNameCheck::Ok;
}

bool tftpParseAck(const uint8_t *data, size_t size, uint16_t *block)
{
    if (size < TftpHeaderSize || tftpOpcode(data) != TftpAck)
        return false;
    *block = uint16_t((data[2] << 8) | data[3]);
    return true;
}

bool tftpParseError(const uint8_t *data, size_t size, uint16_t *code, std::string *text)
{
    if (size < TftpHeaderSize || tftpOpcode(data) != TftpError)
        return false;
    *code = uint16_t((data[2] << 8) | data[3]);
    *text = textAt(data, TftpHeaderSize, size);
    return true;
}

std::vector<uint8_t> tftpErrorPacket(uint16_t code, const std::string &text)
{
    std::vector<uint8_t> packet;
    packet.reserve(TftpHeaderSize + text.size() + 1);
    packet.push_back(0);
    packet.push_back(TftpError);
    packet.push_back(uint8_t(code >> 8));
    packet.push_back(uint8_t(code & 0xff));
    packet.insert(packet.end(), text.begin(), text.end());
    packet.push_back(0);
    return packet;
}
