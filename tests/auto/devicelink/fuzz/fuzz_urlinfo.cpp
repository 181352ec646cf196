// libFuzzer target for FTP directory listings: the input is the data of a LIST reply, cut into lines
// as the connection cuts it and parsed as Unix or DOS entries. The first byte picks the local time
// that decides the year of Unix entries that show a time.
#include "devicelink/urlinfo.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>

#include <cstddef>
#include <cstdint>

using kxftp::UrlInfo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    static const QDateTime nows[] = {
        QDateTime(QDate(2026, 12, 15), QTime(12, 0)),
        QDateTime(QDate(2024, 2, 29), QTime(23, 59)),
        QDateTime(QDate(2000, 1, 1), QTime(0, 0)),
        QDateTime(),
    };
    const QDateTime &now = nows[data[0] % 4];
    const QList<QByteArray> lines = QByteArray(reinterpret_cast<const char *>(data + 1), int(size - 1)).split('\n');
    for (const QByteArray &line : lines) {
        const UrlInfo info = UrlInfo::fromListLine(QString::fromUtf8(line), now);
        if (!info.isValid())
            continue;
        // What the file dialogs and the record download read of an entry.
        UrlInfo::isPlainName(info.name());
        info.lastModified().toString(Qt::ISODate);
        if (info.size() < 0 || info.name().isEmpty())
            __builtin_trap();
        UrlInfo copy = info;
        if (copy != info)
            __builtin_trap();
    }
    return 0;
}
