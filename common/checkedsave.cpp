#include "checkedsave.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QSaveFile>

namespace {

QString reason(const QSaveFile &file)
{
    const QString text = file.errorString();
    if (!text.isEmpty() && file.error() != QFileDevice::NoError)
        return text;
    return QCoreApplication::translate("CheckedSave", "The file could not be written completely.");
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
        if (written <= 0) {
            if (error)
                *error = reason(file);
            file.cancelWriting();
            file.commit();
            return false;
        }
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
    if (!file.flush() || file.error() != QFileDevice::NoError) {
        const QString why = reason(file);
        file.cancelWriting();
        file.commit();
        if (error)
            *error = why;
        return false;
    }
    if (!file.commit()) {
        if (error)
            *error = reason(file);
        return false;
    }
    return true;
}
