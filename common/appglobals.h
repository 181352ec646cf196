#ifndef APPGLOBALS_H
#define APPGLOBALS_H

#include "kxcommon_global.h"

#include <QString>

// Program-wide values fixed by main() (names, edition) or by the settings (work directory, event
// time spec, FTP mode). Plain accessors without a lock: the names are set before any worker
// thread starts, the rest are written and read on the GUI thread.

enum Edition {
    EditionOwn = 0,
    EditionLumo = 1,
    EditionOrvo = 2,
    EditionVarda = 3,
    EditionSalvint = 4,
};

KXCOMMON_EXPORT void setEdition(int edition);
KXCOMMON_EXPORT int edition();
KXCOMMON_EXPORT void setMakerName(const QString &name);
KXCOMMON_EXPORT QString makerName();
KXCOMMON_EXPORT void setProductName(const QString &name);
KXCOMMON_EXPORT QString productName();
KXCOMMON_EXPORT void setViewerExecutable(const QString &name);
KXCOMMON_EXPORT QString viewerExecutable();
KXCOMMON_EXPORT void setWorkDirectory(const QString &path);
KXCOMMON_EXPORT QString workDirectory();
KXCOMMON_EXPORT void setEventTimeSpec(int spec);
KXCOMMON_EXPORT int eventTimeSpec();
KXCOMMON_EXPORT void setFtpTransferMode(int mode);
KXCOMMON_EXPORT int ftpTransferMode();

#endif // APPGLOBALS_H
