#include "packagemembers.h"

#include "base/memberlimits.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QStringList PackageMembers::spellings(const QString &directory, const QString &name)
{
    QStringList found;
    if (name.isEmpty())
        return found;
    const QDir dir(directory);
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString &entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            found.append(dir.filePath(entry));
    }
    return found;
}

QString PackageMembers::path(const QString &directory, const QString &name)
{
    const QStringList found = spellings(directory, name);
    return found.isEmpty() ? QDir(directory).filePath(name) : found.first();
}

bool PackageMembers::exists(const QString &directory, const QString &name)
{
    return !spellings(directory, name).isEmpty();
}

void PackageMembers::removeOtherSpellings(const QString &directory, const QString &written)
{
    const QString kept = QFileInfo(written).fileName();
    const QStringList found = spellings(directory, kept);
    for (const QString &other : found) {
        if (QFileInfo(other).fileName() != kept)
            QFile::remove(other);
    }
}

bool PackageMembers::isPlainName(const QString &name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
        && !name.contains(QLatin1String("..")) && name != QLatin1String(".");
}

bool PackageMembers::readBytes(const QString &path, QIODevice::OpenMode mode, QByteArray *bytes, QString *error)
{
    bytes->clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | mode)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    const qint64 limit = MemberLimits::memberLimit();
    if (file.size() > limit) {
        if (error)
            *error = MemberLimits::tooLarge(QFileInfo(path).fileName(), file.size(), limit);
        return false;
    }
    // Never more than the limit, also of a file that grows meanwhile. A buffer of the limit's size
    // for every member would be mapped afresh for each (its pages cleared one by one by the
    // system): what the file holds and one byte more, which tells a file that grew, read on only
    // then.
    const qint64 expected = qMin(file.size(), limit);
    *bytes = file.read(expected + 1);
    if (bytes->size() > expected && file.error() == QFileDevice::NoError)
        bytes->append(file.read(limit + 1 - bytes->size()));
    if (bytes->size() > limit || file.error() != QFileDevice::NoError) {
        if (error)
            *error = bytes->size() > limit ? MemberLimits::tooLarge(QFileInfo(path).fileName(), bytes->size(), limit)
                                           : file.errorString();
        bytes->clear();
        return false;
    }
    return true;
}
