#include "checkedsave.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDataStream>
#include <QFile>
#include <QSaveFile>
#include <QTextStream>

namespace {

QString reason(const QSaveFile &file)
{
    const QString text = file.errorString();
    if (!text.isEmpty() && file.error() != QFileDevice::NoError)
        return text;
    return QCoreApplication::translate("CheckedSave", "The file could not be written completely.");
}

// A write that the disk took only in part leaves the file without an error of its own. The file is
// about to be given up: one more byte, flushed, brings the disk's own refusal ("No space left on device").
QString askedReason(QSaveFile &file)
{
    if (file.isOpen() && file.error() == QFileDevice::NoError) {
        file.write("\n", 1);
        file.flush();
    }
    return reason(file);
}

bool refuse(QSaveFile &file, QString *error)
{
    const QString why = askedReason(file);
    file.cancelWriting();
    file.commit();
    if (error)
        *error = why;
    return false;
}

} // namespace

bool CheckedSave::write(const QString &path, const QByteArray &bytes, QString *error, QIODevice::OpenMode extraMode,
                        QFileDevice::Permissions permissions)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | extraMode)) {
        if (error)
            *error = reason(file);
        return false;
    }
    if (permissions && !file.setPermissions(permissions)) {
        if (error)
            *error = reason(file);
        file.cancelWriting();
        file.commit();
        return false;
    }
    return write(file, bytes, error) && commit(file, error);
}

bool CheckedSave::write(QSaveFile &file, const QByteArray &bytes, QString *error)
{
    // A short write sets no error of its own; the next one meets the full disk and says so.
    qint64 done = 0;
    while (done < bytes.size()) {
        const qint64 written = file.write(bytes.constData() + done, bytes.size() - done);
        if (written <= 0)
            return refuse(file, error);
        done += written;
    }
    return true;
}

bool CheckedSave::commit(QSaveFile &file, QString *error)
{
    if (!file.isOpen()) {
        if (error)
            *error = reason(file);
        return false;
    }
    // flush() reports what commit() would swallow: the last buffered bytes that found no room.
    if (!file.flush() || file.error() != QFileDevice::NoError)
        return refuse(file, error);
    if (!file.commit()) {
        if (error)
            *error = reason(file);
        return false;
    }
    return true;
}

bool CheckedSave::commit(QSaveFile &file, QTextStream &stream, QString *error)
{
    stream.flush();
    if (file.isOpen() && stream.status() != QTextStream::Ok)
        return refuse(file, error);
    return commit(file, error);
}

bool CheckedSave::commit(QSaveFile &file, const QDataStream &stream, QString *error)
{
    if (file.isOpen() && stream.status() != QDataStream::Ok)
        return refuse(file, error);
    return commit(file, error);
}

bool CheckedSave::append(const QString &path, const QByteArray &bytes, QString *error, QIODevice::OpenMode extraMode)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | extraMode)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    const qint64 before = file.size();
    qint64 done = 0;
    bool ok = true;
    // In text mode the platform's line ends may make the file grow by more than `bytes`: only what
    // write() reports taken is counted.
    while (ok && done < bytes.size()) {
        const qint64 written = file.write(bytes.constData() + done, bytes.size() - done);
        ok = written > 0;
        done += qMax<qint64>(written, 0);
    }
    ok = ok && file.flush() && file.error() == QFileDevice::NoError;
    if (ok)
        return true;
    // The disk's own refusal: a short write gives none ("Unknown error"); the rest once more meets it.
    file.unsetError();
    file.write("\n", 1);
    file.flush();
    const QString why = file.error() != QFileDevice::NoError && !file.errorString().isEmpty()
        ? file.errorString()
        : QCoreApplication::translate("CheckedSave", "The file could not be written completely.");
    file.unsetError();
    file.close();
    // What the disk took of the new bytes goes again: the file ends as it did before.
    QFile::resize(path, before);
    if (error)
        *error = why;
    return false;
}
