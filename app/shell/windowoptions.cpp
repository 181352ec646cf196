#include "windowoptions.h"

#include "base/appglobals.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

QString &colorThemeFolder()
{
    static QString folder;
    return folder;
}

QStringList repeated(const QString &first, int count, const QString &last = QString())
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list << first;
    if (!last.isEmpty())
        list << last;
    return list;
}

QList<QStringList> libraryLists(int languages, bool withChinese)
{
    const int plain = withChinese ? languages - 1 : languages;
    const QString zh = withChinese ? QStringLiteral("_zh") : QString();
    QList<QStringList> lists;
    for (const char *base : {"gateway", "iec61850", "modbusconf", "logic_editor", "logic_editor_41x"}) {
        const QString name = QString::fromLatin1(base);
        lists << repeated(name + QLatin1String("_en"), plain, withChinese ? name + zh : QString());
    }
    return lists;
}

} // namespace

QList<QStringList> WindowOptions::translationListsFor(int edition)
{
    QStringList program;
    QList<QStringList> libraries;
    switch (edition) {
    case EditionLumo:
        program = QStringList {"language_en_lumo", "language_fr_lumo", "language_zh_lumo"};
        libraries = libraryLists(3, true);
        break;
    case EditionOrvo:
        program = QStringList {"language_en_orvo", "language_zh_orvo"};
        libraries = libraryLists(2, true);
        break;
    case EditionVarda:
        program = QStringList {"language_en_varda", "language_ru"};
        libraries = libraryLists(2, false);
        break;
    case EditionSalvint:
        program = QStringList {"language_en_salvint"};
        libraries = libraryLists(1, false);
        break;
    default:
        program = QStringList {"language_en", "language_fi", "language_de", "language_ua", "language_zh"};
        libraries = libraryLists(5, true);
        break;
    }
    return QList<QStringList> {program} + libraries;
}

int WindowOptions::validLanguage(int index) const
{
    return index < 0 || translationLists.isEmpty() || index >= translationLists.first().size() ? 0 : index;
}

QString WindowOptions::colorThemeFile(int edition)
{
    const char *name = nullptr;
    switch (edition) {
    case EditionLumo:
        name = "lumo.kxc";
        break;
    case EditionOrvo:
        name = "orvo.kxc";
        break;
    case EditionVarda:
        name = "varda.kxc";
        break;
    default:
        return QString();
    }
    const QString folder = colorThemeFolder().isEmpty()
        ? QCoreApplication::applicationDirPath() + QLatin1String("/color_themes")
        : colorThemeFolder();
    return folder + QLatin1Char('/') + QLatin1String(name);
}

void WindowOptions::setColorThemeFolder(const QString &folder)
{
    colorThemeFolder() = folder;
}

QString WindowOptions::dialogFolder(const QString &kind, const QString &fallback) const
{
    const QString last = dialogFolders.value(kind);
    if (!last.isEmpty() && QFileInfo(last).isDir())
        return last;
    const QString folder = fallback.isEmpty() ? settingFilesPath : fallback;
    if (!folder.isEmpty())
        QDir().mkpath(folder);
    return folder;
}

void WindowOptions::rememberDialogFolder(const QString &kind, const QString &chosenFile)
{
    if (!chosenFile.isEmpty())
        dialogFolders.insert(kind, QFileInfo(chosenFile).absolutePath());
}
