#ifndef MEMBERLIMITS_H
#define MEMBERLIMITS_H

#include "kxcommon_global.h"

#include <QCoreApplication>
#include <QString>
#include <QtGlobal>

// How large the members of a settings package may be, each and in all. A package comes from outside
// (a relay, a colleague, a download): one that unpacks to more would fill the disk and, read whole, end
// the program, and one of countless small members would keep the program unpacking for minutes. Real
// relays' packages stay far below the defaults; the user may set other limits in the settings group
// "SettingsDialog" ("maxMemberMB", "maxPackageMB", whole megabytes; "maxMembers", a count).
class KXCOMMON_EXPORT MemberLimits
{
    Q_DECLARE_TR_FUNCTIONS(MemberLimits)

public:
    static constexpr qint64 MegaByte = 1024 * 1024;
    static constexpr qint64 DefaultMemberBytes = 64 * MegaByte;
    static constexpr qint64 DefaultTotalBytes = 512 * MegaByte;
    // The maker's firmware packages carry firmware images: larger, but bounded too.
    static constexpr qint64 FirmwareMemberBytes = 1024 * MegaByte;
    static constexpr qint64 FirmwareTotalBytes = 4096 * MegaByte;
    // A relay's package has a few dozen members; the maker's firmware packages a few hundred.
    static constexpr int DefaultMembers = 10000;
    static constexpr int FirmwareMembers = 100000;

    qint64 memberBytes = DefaultMemberBytes;
    qint64 totalBytes = DefaultTotalBytes;
    // The most files a package may hold (folders are not counted).
    int members = DefaultMembers;

    // The limits of settings packages and their members, as the settings name them; a missing or
    // unusable value (not a whole number above 0) gives the default.
    static MemberLimits fromSettings();
    static MemberLimits firmware();
    // The per-member limit of fromSettings(), for the readers of single members.
    static qint64 memberLimit() { return fromSettings().memberBytes; }

    // A size as the messages show it: whole megabytes, else one decimal; below a megabyte, bytes.
    static QString megabytes(qint64 bytes);
    // "%1 is 80 MB, more than the 64 MB a package member may have."
    static QString tooLarge(const QString &name, qint64 size, qint64 limit);
};

#endif // MEMBERLIMITS_H
