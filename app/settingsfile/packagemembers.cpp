#include "packagemembers.h"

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
