#include "wizardfiles.h"

#include "base/appglobals.h"

#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

QString WizardFiles::startFolder()
{
    const QString folder
        = QSettings(makerName(), productName()).value(QStringLiteral("SettingsDialog/settingFilesPath")).toString();
    if (!folder.isEmpty())
        return folder;
    return QStandardPaths::writableLocation(QStandardPaths::DataLocation) + QStringLiteral("/SettingFiles");
}

QString WizardFiles::withSuffix(const QString &path, const QString &suffix)
{
    if (path.isEmpty() || QFileInfo(path).suffix().compare(suffix, Qt::CaseInsensitive) == 0)
        return path;
    return path + QLatin1Char('.') + suffix;
}
