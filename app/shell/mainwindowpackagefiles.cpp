// The main window's readers and writers of the package's text members in the work directory;
// the formats live in the settings-file code.

#include "mainwindow.h"

#include "settingsfile/textmembers.h"
#include "base/appglobals.h"

#include <QFileInfo>

namespace {

const QString LogicMember = QStringLiteral("logic.txt");
const QString LogicDetailsMember = QStringLiteral("logicdetails.txt");
const QString DrecMember = QStringLiteral("drec.cfg");

} // namespace

// The package's text members in the work directory (mainwindowpackagefiles.cpp).
QString MainWindow::readDrecConfig()
{
    return TextMembers::read(workDirectory(), DrecMember, true);
}

QString MainWindow::readLogicFile()
{
    QString error;
    const QString text = TextMembers::read(workDirectory(), LogicMember, true, &error);
    if (!error.isEmpty())
        showErrorMessage(tr("Could not open logic.txt. %1").arg(error), MessageKind::Critical);
    return text;
}

LogicFileIndex *MainWindow::logicFileIndex()
{
    if (!m_logicIndex) {
        m_logicIndex = std::make_unique<LogicFileIndex>(
            [] { return TextMembers::memberPath(workDirectory(), LogicMember); }, [this] { return readLogicFile(); });
    }
    return m_logicIndex.get();
}

// Reads logic.txt; false (reported) when it exists but cannot be read, or when a zero byte cuts its
// text short (the text before it is given). A missing one is empty.
bool MainWindow::readLogicText(QString *text)
{
    QString error;
    bool cut = false;
    *text = TextMembers::read(workDirectory(), LogicMember, true, &error, &cut);
    if (!error.isEmpty()) {
        showErrorMessage(tr("Could not open logic.txt. %1").arg(error), MessageKind::Critical);
        return false;
    }
    // Written back, the text would lose everything after the zero byte.
    if (cut) {
        showErrorMessage(tr("logic.txt holds a zero byte: the text after it cannot be read, so the file is not "
                            "changed."),
            MessageKind::Critical);
        return false;
    }
    return true;
}

bool MainWindow::hasLogicDetails() const
{
    return QFileInfo::exists(TextMembers::memberPath(workDirectory(), LogicDetailsMember));
}

QString MainWindow::readLogicDetails()
{
    return TextMembers::read(workDirectory(), LogicDetailsMember, false);
}

bool MainWindow::writeDrecConfig(const QString &text)
{
    QString error;
    if (TextMembers::write(workDirectory(), DrecMember, text, true, &error))
        return true;
    reportSaveFailure(tr("Could not save drec.cfg: %1").arg(error));
    return false;
}

bool MainWindow::saveLogicFile(const QString &text)
{
    if (m_logicIndex)
        m_logicIndex->invalidate();
    QString error;
    if (TextMembers::write(workDirectory(), LogicMember, text, true, &error))
        return true;
    reportSaveFailure(tr("Could not save logic.txt") + QLatin1String(": ") + error);
    return false;
}

// Replaces a text member named by the timer dialog; only a plain member name is written.
bool MainWindow::saveFileTxt(const QString &filename, const QString &data)
{
    // The name comes from a dialog's request: it must name a member, nothing outside the package.
    if (!TextMembers::isPlainMemberName(filename)) {
        showErrorMessage(tr("Not saved: \"%1\" is not the name of a file of the settings file.").arg(filename),
            MessageKind::Critical);
        return false;
    }
    QString error;
    if (TextMembers::write(workDirectory(), filename, data, true, &error))
        return true;
    reportSaveFailure(tr("Could not save %1: %2").arg(filename, error));
    return false;
}

// Replaces the logic script and its details from a settings import.
bool MainWindow::updateLogicData(const QString &logic, const QString &details)
{
    if (m_logicIndex)
        m_logicIndex->invalidate();
    QString error;
    if (!TextMembers::write(workDirectory(), LogicMember, logic, false, &error)) {
        reportSaveFailure(tr("Could not update logic data. %1").arg(error));
        return false;
    }
    if (!TextMembers::write(workDirectory(), LogicDetailsMember, details, false, &error)) {
        reportSaveFailure(tr("Could not update logic details. %1").arg(error));
        return false;
    }
    return true;
}
