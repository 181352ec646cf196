/*
 * Builds the limits for package members and words sizes for messages. fromSettings() reads the
 * user's megabytes through limitSetting() and scales them to bytes, so the maker and product names
 * have to be set first; firmware() uses fixed constants.
 */
#include "memberlimits.h"

#include "appglobals.h"

#include "limitsetting.h"

#include <QSettings>

MemberLimits MemberLimits::fromSettings()
{
    QSettings settings(makerName(), productName());
    settings.beginGroup(QStringLiteral("SettingsDialog"));
    // Beyond a terabyte the product would be no limit at all.
    constexpr qint64 largestMegabytes = 1024 * 1024;
    MemberLimits limits;
    // The fallback is divided down because the result is multiplied back: 64 goes in and 67108864
    // bytes come out.
    limits.memberBytes
        = limitSetting(settings, QStringLiteral("maxMemberMB"), largestMegabytes, DefaultMemberBytes / MegaByte)
        * MegaByte;
    limits.totalBytes
        = limitSetting(settings, QStringLiteral("maxPackageMB"), largestMegabytes, DefaultTotalBytes / MegaByte)
        * MegaByte;
    // The reader of 7-Zip's member list takes no more than the firmware packages' count.
    limits.members = int(limitSetting(settings, QStringLiteral("maxMembers"), FirmwareMembers, DefaultMembers));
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
    // 1572864 bytes is no whole number of megabytes and shows as 1.5 MB.
    return tr("%1 MB").arg(QString::number(double(bytes) / double(MegaByte), 'f', 1));
}

QString MemberLimits::tooLarge(const QString &name, qint64 size, qint64 limit)
{
    return tr("%1 is %2, more than the %3 a package member may have.").arg(name, megabytes(size), megabytes(limit));
}
