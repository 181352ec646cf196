/*
 * Finds the 7z program: an executable file beside the application wins over one on the search
 * path, and the result is empty when neither exists.
 */
#include "shell/base/sevenziplocator.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStandardPaths>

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
    const QString name = programName();
    const QFileInfo beside(QCoreApplication::applicationDirPath() + QLatin1Char('/') + name);
    if (beside.isFile() && beside.isExecutable())
        return beside.absoluteFilePath();
    return QStandardPaths::findExecutable(name);
}
