#include "packagememberreaders.h"

#include "packagemembers.h"

namespace {
// The member's bytes; false when it does not exist, cannot be read or is larger than a member may be.
bool readMember(const QString &directory, const QString &name, QByteArray *bytes, QString *error)
{
    return PackageMembers::readBytes(PackageMembers::path(directory, name), QIODevice::NotOpen, bytes, error);
}
} // namespace

QString PackageMemberReaders::cidFile(const QString &directory)
{
    for (const char *name : {"server.cid", "dserver.cid"}) {
        if (PackageMembers::exists(directory, QLatin1String(name)))
            return PackageMembers::path(directory, QLatin1String(name));
    }
    return QString();
}

QString PackageMemberReaders::timeZone(const QString &directory)
{
    QByteArray bytes;
    if (!readMember(directory, QStringLiteral("timezone.txt"), &bytes, nullptr))
        return QString();
    // Every line selects its zone in turn, so the last non-empty one is the one that stays. It is
    // found from the end, without a list of all lines (a file of short lines would make one many
    // times its size).
    int end = bytes.size();
    while (end > 0) {
        const int start = bytes.lastIndexOf('\n', end - 1) + 1;
        int length = end - start;
        if (length > 0 && bytes.at(start + length - 1) == '\r')
            --length;
        if (length > 0)
            return QString::fromUtf8(bytes.constData() + start, length);
        end = start - 1;
    }
    return QString();
}

QString PackageMemberReaders::timerConfig(const QString &directory, QString *error)
{
    QByteArray bytes;
    if (!readMember(directory, QStringLiteral("timerconf.txt"), &bytes, error))
        return QString();
    const int zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    bytes.replace("\r\n", "\n");
    return QString::fromUtf8(bytes);
}

QList<int> PackageMemberReaders::digitalInputNumbers(const QStringList &entries)
{
    QList<int> numbers;
    for (const QString &entry : entries) {
        if (!entry.startsWith(QLatin1String("DIGI")))
            continue;
        QString last = entry.split(QLatin1Char('_')).constLast();
        last.remove(QLatin1String("DI"));
        bool ok = false;
        const int n = last.toInt(&ok, 10);
        numbers << (ok ? n : 0);
    }
    return numbers;
}
