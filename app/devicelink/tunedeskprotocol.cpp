/*
 * Keeps the shared capability record, decodes the reply that fills it, and computes how many bytes
 * of a request go on the wire. The record is read and replaced as a whole under one mutex, so
 * callers work on copies and must publish a changed copy to make it visible.
 */
#include "tunedeskprotocol.h"

#include <QMutex>

namespace {
QMutex capabilitiesMutex;
DeviceCapabilities currentCapabilities;
} // namespace

DeviceCapabilities deviceCapabilities()
{
    QMutexLocker lock(&capabilitiesMutex);
    return currentCapabilities;
}

void setDeviceCapabilities(const DeviceCapabilities &capabilities)
{
    QMutexLocker lock(&capabilitiesMutex);
    currentCapabilities = capabilities;
}

// Fields the reply does not carry keep their values, so the record should be reset first.
void DeviceCapabilities::fillFromReply(const quint8 *body, int bodySize, int frameLength)
{
    // Only words that the frame really carries are read.
    const int words = qMax(0, bodySize) / 4;
    auto word = [&](int i) { return tdReadI32(body + 4 * i); };
    if (words < 1)
        return;
    handles32 = word(0) > 4;
    if (frameLength <= 12 || words < 2)
        return;
    // n counts the words that follow it; a field needs both n and the received bytes to cover it.
    // A word 3 of 65 sets fileTransfer but not frameBufferV2.
    const qint32 n = word(1);
    if (n >= 1 && words > 2)
        parcelVersion = word(2);
    if (n >= 2 && words > 3) {
        fileTransfer = word(3) > 61;
        frameBufferV2 = word(3) > 69;
    }
    if (n >= 3 && words > 4)
        featureFlags = word(4);
    if (n >= 4 && words > 5)
        frontPanelKind = word(5);
    if (n >= 5 && words > 6)
        reserved6 = word(6);
}

int tunedeskRequestLength(const tunedesk_request_t *req)
{
    static const short fixed[TUNEDESK_REQ_LAST + 1] = {
        12, 0, 0, 0, 0, 16, 136, 136, 136, 136,      // 0-9
        12, 136, 12, 136, 136, 136, 16, 12, 136, 12,  // 10-19
        16, 12, 12, 136, 136, 12, 136, 136, 12, 12,   // 20-29
        136, 12, 12, 136, 136, 0, 136, 136, 136, 12,  // 30-39
        12, 12, 16, 20, 136, 12, 12, 136, 136, 0,     // 40-49
        12, 16, 144, 140, 12, 12, 409, 20, 12, 272,   // 50-59
        12, 140, 1416, 76, 140, 24, 136, 136, 0, 12,  // 60-69
        208, 12,                                      // 70-71
    };
    if (!req)
        return 0;
    const quint32 code = quint32(req->code);
    if (code > quint32(TUNEDESK_REQ_LAST))
        return 0;
    // These lengths grow with the item count in the first payload word: 8 head bytes, 4 for the
    // count, then the items. Code 1 with 3 handles gives 12 + 3 * 4 = 24.
    if (code >= 1 && code <= 4) {
        static const int itemSize[5] = {0, 4, 32, 8, 64};
        const qint32 n = tdReadI32(req->payload);
        return 12 + n * itemSize[code];
    }
    return fixed[code];
}
