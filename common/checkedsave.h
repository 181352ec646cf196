#ifndef CHECKEDSAVE_H
#define CHECKEDSAVE_H

#include "kxcommon_global.h"

#include <QFileDevice>
#include <QString>

class QByteArray;
class QDataStream;
class QSaveFile;
class QTextStream;

// The one way files that users and relays rely on are written. QSaveFile keeps the old file until the
// new one is complete, but Qt 5's commit() does not notice when flushing its own buffer fails (a full
// disk): it would rename a truncated file into place and report success. These functions flush first,
// check every step, and cancel the write on any failure, so the old file stays and the error is told.
class KXCOMMON_EXPORT CheckedSave
{
public:
    // Writes `bytes` to `path` in one step. `extraMode` adds open flags (QIODevice::Text); a non-empty
    // `permissions` is set on the new file before it takes the old one's place (0600 for secrets).
    static bool write(const QString &path, const QByteArray &bytes, QString *error,
                      QIODevice::OpenMode extraMode = QIODevice::NotOpen, QFileDevice::Permissions permissions = {});

    // Writes `bytes` to a QSaveFile that the caller opened, to their end. A disk that takes only part of
    // them is asked again for the rest, so that `error` holds its own refusal ("No space left on
    // device"); on failure the write is cancelled and the old file stays.
    static bool write(QSaveFile &file, const QByteArray &bytes, QString *error);

    // Finishes a QSaveFile that the caller opened and wrote to (through a stream, say): flushes,
    // checks that nothing failed on the way, and commits; on any failure the write is cancelled, the
    // old file stays, and `error` says why.
    static bool commit(QSaveFile &file, QString *error);

    // The same for a file written through a stream. A write that the disk takes only in part sets no
    // error on the file, but the stream remembers it and drops the rest: its status fails the save too.
    static bool commit(QSaveFile &file, QTextStream &stream, QString *error);
    static bool commit(QSaveFile &file, const QDataStream &stream, QString *error);

    // Appends `bytes` to the end of `path` (made when missing), to their end and flushed. A disk that
    // takes only part of them fails the append: the file is cut back to what it held before, so that no
    // part of the new bytes stays, and `error` says why ("No space left on device").
    static bool append(const QString &path, const QByteArray &bytes, QString *error,
                       QIODevice::OpenMode extraMode = QIODevice::NotOpen);
};

#endif // CHECKEDSAVE_H
