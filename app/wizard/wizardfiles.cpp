#include "wizardfiles.h"

#include "base/appglobals.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>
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

bool WizardFiles::confirmExit(QWidget *parent, const QString &wizard, const std::function<int()> &question,
    const std::function<bool()> &save)
{
    const int answer = question
        ? question()
        : QMessageBox::question(parent, QCoreApplication::translate("WizardFiles", "Quit"),
            QCoreApplication::translate("WizardFiles",
                "The %1 wizard has unsaved changes. Do you want to save them before the program ends?")
                .arg(wizard),
            QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
    if (answer == QMessageBox::Discard)
        return true;
    // Saving is done when the model has said so; a refused name or a failed write keeps the program.
    return answer == QMessageBox::Save && save();
}
