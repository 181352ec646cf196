#include "devicerecord.h"

#include <QByteArray>

namespace {

// A NUL-padded text field; a full field has no terminator.
QByteArray field(const QByteArray &datagram, int offset, int width)
{
    if (offset >= datagram.size())
        return QByteArray();
    QByteArray bytes = datagram.mid(offset, width);
    const int nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    return bytes;
}

} // namespace

DeviceRecord DeviceRecord::fromDatagram(const QByteArray &datagram, const QDateTime &seen)
{
    // The first 10 bytes are the relay's own head; nothing here reads them.
    DeviceRecord r;
    r.type = QString::fromLatin1(field(datagram, 10, 36));
    r.version = QString::fromLatin1(field(datagram, 46, 36));
    r.serial = QString::fromLatin1(field(datagram, 82, 11));
    r.mac = QString::fromLatin1(field(datagram, 93, 18));
    r.ip = QString::fromLatin1(field(datagram, 111, 36));
    r.name = QString::fromUtf8(field(datagram, 147, 36));
    r.location = QString::fromUtf8(field(datagram, 183, 36));
    r.lastSeen = seen;
    return r;
}
