// libFuzzer target for the readers of a package's event history: the same input is read as
// "eventhistory.txt" and as "eventhistory.dat". Seeds: tests/data/operation. Built only with clang
// (-DKX_FUZZ=ON).
#include "operation/eventfiles.h"

#include <QBuffer>
#include <QtEndian>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray bytes(reinterpret_cast<const char *>(data), int(size));

    QBuffer text(&bytes);
    text.open(QIODevice::ReadOnly);
    const QList<db_event_t> fromText = EventFiles::readHistoryText(text);
    // An event needs three tokens, so two blanks, on a line of its own.
    if (fromText.size() > bytes.count(' ') / 2)
        std::abort();
    for (const db_event_t &e : fromText) {
        if (e.reserved != 0)
            std::abort();
    }

    // Whole records only, each as stored.
    QBuffer records(&bytes);
    records.open(QIODevice::ReadOnly);
    const QList<db_event_t> fromData = EventFiles::readHistoryData(records);
    if (fromData.size() != int(size / 16))
        std::abort();
    for (int i = 0; i < fromData.size(); ++i) {
        const uchar *p = data + 16 * i;
        const db_event_t &e = fromData.at(i);
        if (e.code != qFromLittleEndian<quint16>(p) || e.idx != qFromLittleEndian<quint16>(p + 2)
            || e.reserved != qFromLittleEndian<quint32>(p + 4) || e.msec != qFromLittleEndian<quint32>(p + 8)
            || e.sec != qFromLittleEndian<quint32>(p + 12))
            std::abort();
    }
    return 0;
}
