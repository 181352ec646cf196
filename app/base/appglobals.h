#ifndef APPGLOBALS_H
#define APPGLOBALS_H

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

void setEdition(int edition);
int edition();
void setMakerName(const QString &name);
QString makerName();
void setProductName(const QString &name);
QString productName();
void setViewerExecutable(const QString &name);
QString viewerExecutable();
void setWorkDirectory(const QString &path);
QString workDirectory();
void setEventTimeSpec(int spec);
int eventTimeSpec();
void setFtpTransferMode(int mode);
int ftpTransferMode();

#endif // APPGLOBALS_H
