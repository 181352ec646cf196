#include "viewerstartup.h"

#include "appglobals.h"

#include <QCoreApplication>

#ifndef KX_VIEWER_EDITION
#define KX_VIEWER_EDITION 0
#endif

namespace {
QString g_translationFolder;
bool g_translationFolderSet = false;
} // namespace

void ViewerStartup::setNames()
{
    // The images live in the static library: its resources are pulled in by name.
    Q_INIT_RESOURCE(viewer);
    setEdition(KX_VIEWER_EDITION);
    setMakerName(QStringLiteral("Tovenz"));
    setProductName(QStringLiteral("KXviewer"));
    QCoreApplication::setOrganizationName(makerName());
    QCoreApplication::setApplicationName(productName());
}

QString ViewerStartup::fileToOpen(const QStringList &arguments)
{
    if (arguments.size() < 2)
        return QString();
    const QString &first = arguments.at(1);
    return (first.endsWith(QLatin1String(".zip")) || first.endsWith(QLatin1String(".cfg"))) ? first : QString();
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
