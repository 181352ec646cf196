#include "memberlimits.h"

#include "appglobals.h"

#include <QSettings>

namespace {

qint64 megabytesSetting(const QSettings &settings, const char *key, qint64 fallback)
{
    bool ok = false;
    const qint64 value = settings.value(QLatin1String(key)).toLongLong(&ok);
    // Beyond a terabyte the product would be no limit at all.
    if (!ok || value <= 0 || value > 1024 * 1024)
        return fallback;
    return value * MemberLimits::MegaByte;
}

} // namespace

MemberLimits MemberLimits::fromSettings()
{
    QSettings settings(makerName(), productName());
    settings.beginGroup(QStringLiteral("SettingsDialog"));
    MemberLimits limits;
    limits.memberBytes = megabytesSetting(settings, "maxMemberMB", DefaultMemberBytes);
    limits.totalBytes = megabytesSetting(settings, "maxPackageMB", DefaultTotalBytes);
    bool ok = false;
    const qint64 members = settings.value(QStringLiteral("maxMembers")).toLongLong(&ok);
    // The reader of 7-Zip's member list takes no more than the firmware packages' count.
    limits.members = ok && members > 0 && members <= FirmwareMembers ? int(members) : DefaultMembers;
    return limits;
}

MemberLimits MemberLimits::firmware()
{
    MemberLimits limits;
    limits.memberBytes = FirmwareMemberBytes;
    limits.totalBytes = FirmwareTotalBytes;
    limits.members = FirmwareMembers;
    return limits;
}

QString MemberLimits::megabytes(qint64 bytes)
{
    if (bytes < MegaByte)
        return tr("%1 bytes").arg(bytes);
    if (bytes % MegaByte == 0)
        return tr("%1 MB").arg(bytes / MegaByte);
    return tr("%1 MB").arg(QString::number(double(bytes) / double(MegaByte), 'f', 1));
}

QString MemberLimits::tooLarge(const QString &name, qint64 size, qint64 limit)
{
    return tr("%1 is %2, more than the %3 a package member may have.").arg(name, megabytes(size), megabytes(limit));
}
