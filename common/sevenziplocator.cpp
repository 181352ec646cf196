/*
 * Tries one name in both places before moving to the next name, so a 7z on the search path wins
 * over a 7zz beside the running program.
 */
#include "sevenziplocator.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

QString find(const QString &name)
{
    const QFileInfo beside(QCoreApplication::applicationDirPath() + QLatin1Char('/') + name);
    if (beside.isFile() && beside.isExecutable())
        return beside.absoluteFilePath();
    // Gives an empty string when nothing is found, which program() takes as its cue to try the
    // second name.
    return QStandardPaths::findExecutable(name);
}

} // namespace

QString SevenZipLocator::programName()
{
#ifdef Q_OS_WIN
    return QStringLiteral("7z.exe");
#else
    return QStringLiteral("7z");
#endif
}

QString SevenZipLocator::program()
{
    const QString found = find(programName());
    if (!found.isEmpty())
        return found;
#ifdef Q_OS_WIN
    return find(QStringLiteral("7zz.exe"));
#else
    return find(QStringLiteral("7zz"));
#endif
}
