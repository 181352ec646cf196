#include "textmembers.h"

#include "packagemembers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

QString TextMembers::memberPath(const QString &directory, const QString &name)
{
    return PackageMembers::path(directory, name);
}

bool TextMembers::isPlainMemberName(const QString &name)
{
    return PackageMembers::isPlainName(name);
}

QString TextMembers::read(const QString &directory, const QString &name, bool textMode, QString *error)
{
    if (error)
        error->clear();
    const QString path = memberPath(directory, name);
    QFile file(path);
    if (!file.exists())
        return QString();
    QIODevice::OpenMode mode = QIODevice::ReadOnly;
    if (textMode)
        mode |= QIODevice::Text;
    if (!QFileInfo(path).isFile() || !file.open(mode)) {
        if (error)
            *error = QFileInfo(path).isFile() ? file.errorString() : tr("%1 is not a file").arg(path);
        return QString();
    }
    QByteArray bytes = file.readAll();
    const int zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    return QString::fromUtf8(bytes);
}

bool TextMembers::write(
    const QString &directory, const QString &name, const QString &text, bool textMode, QString *error)
{
    if (!isPlainMemberName(name)) {
        if (error)
            *error = tr("\"%1\" is not a plain file name").arg(name);
        return false;
    }
    const QString path = memberPath(directory, name);
    QSaveFile file(path);
    QIODevice::OpenMode mode = QIODevice::WriteOnly;
    if (textMode)
        mode |= QIODevice::Text;
    const QByteArray bytes = text.toUtf8();
    if (!file.open(mode) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    PackageMembers::removeOtherSpellings(directory, path);
    return true;
}
