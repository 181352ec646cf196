#ifndef MIMICLIBRARYFILE_H
#define MIMICLIBRARYFILE_H

#include "itemproperties.h"

#include <QCoreApplication>
#include <QString>
#include <QVector>

class QIODevice;

// The item library file (.kxmlib): a qint32 record version (0 to 12; this program writes 12), then item
// records in that version up to the end of the file, without a count.
class MimicLibraryFile
{
    Q_DECLARE_TR_FUNCTIONS(MimicLibraryFile)

public:
    enum Status {
        // Every record was read.
        Complete,
        // The file could not be opened.
        NotOpened,
        // Shorter than the version, or a version this program does not know: nothing was read.
        NotLibrary,
        // A record broke off or was corrupt: the records before it were read, the rest was not.
        Damaged,
    };

    // Reads the records into `records` (emptied first). `error` (when given) says what went wrong.
    static Status read(const QString &path, QVector<ItemProperties> *records, QString *error = nullptr);
    static Status read(QIODevice &device, QVector<ItemProperties> *records, QString *error = nullptr);

    // Writes the records at the newest version through a save file: the old file stays when anything
    // fails (a full disk, a folder that cannot be written), and `error` says why.
    static bool write(const QString &path, const QVector<ItemProperties> &records, QString *error = nullptr);
};

#endif // MIMICLIBRARYFILE_H
