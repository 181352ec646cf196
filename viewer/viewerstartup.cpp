/*
 * Sets the process-wide names, judges the first command-line argument and keeps the translation
 * folder. fileToOpen() decides by the name's ending alone, without looking at the disk, and
 * notOpenedReason() builds on its answer, so the two cannot disagree. The folder lives in
 * file-level variables shared by the whole process.
 */
#include "viewerstartup.h"

#include "appglobals.h"
#include "cfgproperties.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#ifndef KX_VIEWER_EDITION
// Used when the build defines no edition.
#define KX_VIEWER_EDITION 0
#endif

namespace {
QString g_translationFolder;
// Kept apart from the string so that a folder deliberately set to empty still counts as set.
bool g_translationFolderSet = false;
} // namespace

void ViewerStartup::setNames()
{
    // The images live in the static library: its resources are pulled in by name.
    Q_INIT_RESOURCE(viewer);
    setEdition(KX_VIEWER_EDITION);
    setMakerName(QStringLiteral("Tovenz"));
    setProductName(QStringLiteral("KXviewer"));
    // Reads back the names stored just above, so the setters must run first.
    QCoreApplication::setOrganizationName(makerName());
    QCoreApplication::setApplicationName(productName());
}

QString ViewerStartup::fileToOpen(const QStringList &arguments)
{
    // Argument 0 is the program itself.
    if (arguments.size() < 2)
        return QString();
    const QString &first = arguments.at(1);
    return (first.endsWith(QLatin1String(".zip")) || first.endsWith(QLatin1String(".cfg"))) ? first : QString();
}

QString ViewerStartup::notOpenedReason(const QStringList &arguments)
{
    if (arguments.size() < 2 || !fileToOpen(arguments).isEmpty())
        return QString();
    const QString name = QDir::toNativeSeparators(arguments.at(1));
    switch (CFGProperties::recordKind(name)) {
    case CFGProperties::ComtradeRecord:
    case CFGProperties::ZippedRecord:
        // Reached for a name such as "REC.CFG", whose kind is recognised though fileToOpen()
        // refuses its letter case. Both values go into one arg() call, so a "%2" within the file
        // name is not replaced.
        return tr("No record was opened: \"%1\" ends in \".%2\", and a record named on the command line is "
                  "opened only when its name ends in \".cfg\" or \".zip\" in lower case. Open it with File > Open.")
            .arg(name, QFileInfo(name).suffix());
    case CFGProperties::TextRecording:
        return tr("No record was opened: \"%1\" is a text recording, and text recordings are opened with File > "
                  "Open only.")
            .arg(name);
    case CFGProperties::NoRecord:
        break;
    }
    return tr("No record was opened: \"%1\" is neither a COMTRADE record (.cfg) nor a zipped record (.zip).")
        .arg(name);
}

QString ViewerStartup::translationFolder()
{
    return g_translationFolderSet ? g_translationFolder : QCoreApplication::applicationDirPath();
}

void ViewerStartup::setTranslationFolder(const QString &folder)
{
    g_translationFolder = folder;
    g_translationFolderSet = true;
}
