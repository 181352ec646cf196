// Commissioning scripts run against the connected relay, and the offline settings-file generator.

#include "mainwindow.h"
#include "shelllog.h"
#include "ui_mainwindow.h"

#include "devicelink/datathread.h"
#include "paramdb/menutemplate.h"
#include "settingsfile/kxsgenerator.h"
#include "settingsfile/scriptfile.h"
#include "settingsfile/settingspackage.h"
#include "base/appglobals.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QProgressBar>
#include <QProgressDialog>
#include <QTimer>

#include <memory>

namespace area {
// Only a tag that picks the specialisation below; it needs no definition, since a template
// argument may be an incomplete type.
struct Script;
}

// The steps of a script run.
template<> struct MainWindow::Steps<area::Script>
{
    // How much failScript() undoes. Stop only ends the run, Reset also drops the wait flag and the
    // stored validity report, and Full removes the temporary folder on top of that. Steps that
    // fail before anything was unpacked can use the lighter two.
    enum class ScriptCleanup { Full, Reset, Stop };
    static void failScript(MainWindow &mw, const QString &text, ScriptCleanup cleanup);
    static bool waitScriptRequest(MainWindow &mw, int limitMs);
    static bool unpackScriptMember(MainWindow &mw, const QString &zip, const QString &member);
    // True lets the script go on to its next line. False ends it, and by then failScript() has
    // already shown the message and cleaned up, so the caller just returns.
    static bool runScriptCommand(MainWindow &mw, const QStringList &tokens, int line);
    static void executeScript(MainWindow &mw, QStringList commands);
    static void scriptUnpackEnded(MainWindow &mw, bool ok);
    static void showKxsGenerator(MainWindow &mw);
    static void runScript(MainWindow &mw);
    static void validsSlot(MainWindow &mw, QString validate);
    static void menuSetSlot(MainWindow &mw);
};

namespace {

// Appended to the work directory, hence the leading slash. FwUnzip looks here for what the
// extraction left, MenuSet builds its menu from here, and both the end of MenuSet and a Full
// cleanup remove the folder.
const QString FwTmp = QStringLiteral("/fwtmp");

} // namespace

// Has to run before connectScriptTools(), which connects to the generator made here. The window is
// its parent and so deletes it.
void MainWindow::setupScriptTools()
{
    m_dialogs.kxsGenerator = new KxsGenerator(this);
}

void MainWindow::connectScriptTools()
{
    connect(m_ui->actionRun_Script, &QAction::triggered, this, [this] { Steps<area::Script>::runScript(*this); });
    connect(
        m_ui->actionKxs_Generator, &QAction::triggered, this, [this] { Steps<area::Script>::showKxsGenerator(*this); });
    // Opening the generated package replaces the loaded one: asked as File > Open asks.
    connect(m_dialogs.kxsGenerator, &KxsGenerator::openFileRequested, this,
        [this](const QString &filename) { openChosenFile(filename); });
    // The signal's success flag is dropped: the report text itself is kept, and the commands that
    // use it check whether its items are usable.
    connect(m_worker, &DataThread::validsDone, this,
        [this](const QString &validation, bool) { Steps<area::Script>::validsSlot(*this, validation); });
    connect(m_worker, &DataThread::menuSetDone, this, [this](bool) { Steps<area::Script>::menuSetSlot(*this); });
    connect(m_settingsPackage, &SettingsPackage::temporaryUnpackEnded, this,
        [this](bool ok) { Steps<area::Script>::scriptUnpackEnded(*this, ok); });
}

void MainWindow::Steps<area::Script>::showKxsGenerator(MainWindow &mw)
{
    // Set at every showing, so the generator follows the work directory in force at that moment;
    // raise() brings a generator that is already open to the front.
    mw.m_dialogs.kxsGenerator->setWorkDirectory(workDirectory() + QStringLiteral("/kxs_gen"));
    mw.m_dialogs.kxsGenerator->show();
    mw.m_dialogs.kxsGenerator->raise();
}

void MainWindow::Steps<area::Script>::validsSlot(MainWindow &mw, QString validate)
{
    // Answers count only during a script run. One that arrives after failScript() has cleared the
    // flag changes nothing.
    if (!mw.m_script.running)
        return;
    // Stored before the request is finished, because finishing ends the wait in the Valids
    // command, and the commands after it read the report from here.
    mw.m_script.validsResult = validate;
    mw.m_requests.finish(RelayRequests::Script, true, validate);
    mw.m_script.waiting = false;
}

void MainWindow::Steps<area::Script>::menuSetSlot(MainWindow &mw)
{
    if (!mw.m_script.running)
        return;
    // The request table ends the wait for the relay's answer; the separate flag is the one
    // unpackScriptMember() polls, and it is kept in step here.
    mw.m_requests.finish(RelayRequests::Script);
    mw.m_script.waiting = false;
}

void MainWindow::Steps<area::Script>::scriptUnpackEnded(MainWindow &mw, bool)
{
    // A failed unpack ends the wait too: what it left is looked at by the command.
    if (mw.m_script.running)
        mw.m_script.waiting = false;
}

void MainWindow::Steps<area::Script>::runScript(MainWindow &mw)
{
    const QString path = QFileDialog::getOpenFileName(&mw, tr("Open script"),
        mw.m_options.dialogFolder(QStringLiteral("script")), tr("Script file") + QStringLiteral(" (*.scr *.box)"));
    mw.m_options.rememberDialogFolder(QStringLiteral("script"), path);
    // The path is empty when the dialog was cancelled.
    if (!path.isEmpty())
        mw.runScriptFile(path);
}

// A ".scr" is executed here, anything else sent as a box script.
void MainWindow::runScriptFile(const QString &path)
{
    // A relay that does not answer has not allowed scripts either.
    const QStringList gate = getFreshData(QStringList {QStringLiteral("DEV_ENABLE_SCRIPT_RUN")});
    if (gate.isEmpty()) {
        showErrorMessage(
            tr("Script not run: the relay did not tell whether scripts are enabled."), MessageKind::Critical);
        return;
    }
    if (gate.first() == QLatin1String("0")) {
        showErrorMessage(tr("Script running not enabled"), MessageKind::Critical);
        return;
    }

    if (path.endsWith(QLatin1String(".scr"))) {
        QStringList lines;
        QString error;
        if (!ScriptFile::read(path, &lines, &error)) {
            QMessageBox::critical(this, tr("Run script error"), tr("Cannot open file: %1").arg(path));
            return;
        }
        // Set before the run starts: FwUnzip searches this folder for packages, and the upload
        // commands resolve their file names against it. It is absolute, so a change of the current
        // directory during the run does not move it.
        m_script.directory = QFileInfo(path).absolutePath();
        Steps<area::Script>::executeScript(*this, lines);
        return;
    }

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        QMessageBox::critical(this, tr("Run script error"), tr("Cannot open file: %1").arg(path));
        return;
    }
    auto content = std::make_shared<QByteArray>(file.readAll());
    file.close();
    // The relay gets the script under this one name whatever the local file is called, and the
    // execute request refers to it by the same name. That request goes out only after the upload
    // succeeded.
    const QString boxName = QStringLiteral("script.box");
    if (uploadFileContent(content, boxName))
        emit m_linkRequests.executeBoxScript(boxName);
    else
        QMessageBox::critical(this, tr("Run script error"), tr("Failed to upload script: %1").arg(path));
}

void MainWindow::Steps<area::Script>::failScript(MainWindow &mw, const QString &text, ScriptCleanup cleanup)
{
    mw.showErrorMessage(text, MessageKind::Critical);
    // From here on the answer slots ignore whatever still arrives for this run.
    mw.m_script.running = false;
    // The report and the wait flag may stay as they are: the next run clears the report at its
    // start, and the commands that wait set the flag themselves.
    if (cleanup == ScriptCleanup::Stop)
        return;
    mw.m_script.waiting = false;
    mw.m_script.validsResult.clear();
    if (cleanup == ScriptCleanup::Full)
        mw.removeDirectory(workDirectory() + FwTmp, false);
}

void MainWindow::Steps<area::Script>::executeScript(MainWindow &mw, QStringList commands)
{
    // Commands run event loops while they wait, so the dialog is application-modal to keep the
    // user from starting something else in the main window meanwhile. It has no cancel button, and
    // living on the stack it goes away on every return.
    QProgressDialog progress(&mw);
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setCancelButton(nullptr);
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    auto *bar = new QProgressBar(&progress);
    // Shows finished commands out of all: with ten commands it reads 3/10 while the fourth runs.
    bar->setFormat(QStringLiteral("%v/%m"));
    progress.setBar(bar);
    progress.setRange(0, commands.size());
    progress.setLabelText(tr("Executing script. Please wait."));
    progress.setMinimumDuration(0);
    progress.show();

    // A report left by an earlier run must not feed this one's FwUnzip or MenuSet. The running
    // flag then has to be up before the first command, or the slots would drop its answer.
    mw.m_script.validsResult.clear();
    mw.m_script.running = true;
    for (int i = 0; i < commands.size(); ++i) {
        // In a modal dialog setValue() also processes pending events, so slots may run between two
        // commands.
        progress.setValue(i);
        if (!Steps<area::Script>::runScriptCommand(mw, ScriptFile::tokens(commands.at(i)), i + 1))
            return;
    }
    mw.m_script.validsResult.clear();
    mw.m_script.running = false;
    mw.showErrorMessage(tr("Script executed successfully."), MessageKind::Warning);
}

bool MainWindow::Steps<area::Script>::waitScriptRequest(MainWindow &mw, int limitMs)
{
    // The device link answers every request it sent; the margin is part of the command's limit.
    return mw.waitForRequest(RelayRequests::Script, qMax(0, limitMs - mw.m_requests.waitMargin())) == RequestWait::Done;
}

bool MainWindow::Steps<area::Script>::unpackScriptMember(MainWindow &mw, const QString &zip, const QString &member)
{
    // Raised before the extraction is asked for, since its end signal may come at once and would
    // otherwise be overwritten by a late start of the wait.
    mw.m_script.waiting = true;
    QElapsedTimer clock;
    clock.start();
    mw.extractPackageMember(zip, member);
    // WaitForMoreEvents sleeps until something happens. The tick wakes the loop every 20 ms, so
    // the time limit is noticed even when no other event arrives.
    QTimer tick;
    tick.setInterval(20);
    tick.start();
    while (mw.m_script.waiting && clock.elapsed() <= mw.m_script.unzipLimitMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    // True means only that the unpacking ended, not that the member came out; the caller looks for
    // the file.
    return !mw.m_script.waiting;
}

bool MainWindow::Steps<area::Script>::runScriptCommand(MainWindow &mw, const QStringList &tokens, int line)
{
    // Needs at least one token, as first() may not be called on an empty list.
    const QString word = tokens.first();
    const ScriptFile::CommandInfo info = ScriptFile::command(word);
    // A line whose first word is no known command is skipped and does not fail the script.
    if (info.command == ScriptFile::Unknown)
        return true;
    // The line number fills %1 and the word %2, although %2 stands first in the text.
    const QString failed = tr("Script failed at command %2, line #: %1").arg(line).arg(word);
    // The cases below index the tokens directly and rely on this count.
    if (tokens.size() < info.minTokens) {
        failScript(mw, failed, ScriptCleanup::Full);
        return false;
    }
    const QString fwtmp = workDirectory() + FwTmp;

    switch (info.command) {
    case ScriptFile::Pchk:
        // value(0) gives an empty string when the read brought nothing, so an unanswered read
        // fails the comparison with any expected text that is not empty.
        if (mw.getFreshData(QStringList {tokens.at(1)}).value(0) != tokens.at(2)) {
            failScript(mw, failed, ScriptCleanup::Stop);
            return false;
        }
        return true;
    case ScriptFile::Dbwn:
        // The outcome of the write is not looked at here; a script that depends on it can read the
        // value back with a Pchk line.
        mw.writeParam({tokens.at(1)}, {ScriptFile::joinedValue(tokens)}, 0);
        return true;
    case ScriptFile::Reboot:
        mw.writeParam({QStringLiteral("SYS_CRESET")}, {QStringLiteral("1")}, 0);
        return true;
    case ScriptFile::Valids:
        // Flag and request are both set up before the signal goes out, so that even an immediate
        // answer finds them ready.
        mw.m_script.waiting = true;
        mw.m_requests.arm(RelayRequests::Script);
        emit mw.m_linkRequests.requestValids();
        if (!waitScriptRequest(mw, mw.m_script.validsLimitMs)) {
            failScript(mw, failed, ScriptCleanup::Reset);
            return false;
        }
        mw.m_script.waiting = false;
        return true;
    case ScriptFile::FwUnzip: {
        const ScriptFile::ValidsItems items = ScriptFile::validsItems(mw.m_script.validsResult);
        // The report's items become a member path and a file name.
        if (!ScriptFile::isUsable(items)) {
            failScript(mw, failed, ScriptCleanup::Full);
            return false;
        }
        // Sorted by name without regard to case, and only the first is used: of "B.zip" and
        // "a.box" it is "a.box".
        const QStringList packages = QDir(mw.m_script.directory)
                                         .entryList({QStringLiteral("*.zip"), QStringLiteral("*.box")}, QDir::Files,
                                             QDir::Name | QDir::IgnoreCase);
        if (packages.isEmpty()) {
            failScript(mw, tr("Script failed at command %2, line #: %1. No zip files found.").arg(line).arg(word),
                ScriptCleanup::Stop);
            return false;
        }
        // Unpacking replaces the open package: unsaved changes are offered for saving first.
        if (mw.isFileOpen() && !mw.closeFile(true)) {
            failScript(mw, failed, ScriptCleanup::Stop);
            return false;
        }
        const QString zip = mw.m_script.directory + QLatin1Char('/') + packages.first();
        QString name = ScriptFile::deviceMenuFileName(items);
        // The first round asks for the menu file named after the report's items, the second for
        // the generic one of the device type. A time-out in either round ends the script; only a
        // file that did not appear leads to the second.
        for (int attempt = 0; attempt < 2; ++attempt) {
            if (attempt == 1)
                name = ScriptFile::genericMenuFileName(items.deviceType);
            if (!unpackScriptMember(mw, zip, QStringLiteral("menustruct/%1/%2").arg(items.deviceType, name))) {
                failScript(mw, tr("Script failed at command %2, line #: %1. Unzip timeout.").arg(line).arg(word),
                    ScriptCleanup::Full);
                return false;
            }
            // The member is asked for by its path inside the package but expected directly in the
            // temporary folder, under its bare file name.
            if (QFileInfo::exists(fwtmp + QLatin1Char('/') + name))
                return true;
        }
        // Neither the relay's own menu file nor the generic one came out of the package: the commands after
        // this one would set up the relay from nothing.
        failScript(mw,
            tr("Script failed at command %2, line #: %1. %3 holds no menu structure for device type %4.")
                .arg(line)
                .arg(word, packages.first(), items.deviceType),
            ScriptCleanup::Full);
        return false;
    }
    case ScriptFile::MenuSet: {
        // The report comes from an earlier Valids line and the menu files from FwUnzip, so a
        // script has to run both before this command.
        if (mw.m_script.validsResult.isEmpty()) {
            failScript(mw, tr("Script failed at command #%1, valids result is empty.").arg(line), ScriptCleanup::Full);
            return false;
        }
        const ScriptFile::ValidsItems items = ScriptFile::validsItems(mw.m_script.validsResult);
        if (!ScriptFile::isUsable(items)) {
            failScript(mw, failed, ScriptCleanup::Full);
            return false;
        }
        const quint32 di = items.di.toUInt();
        const quint32 dout = items.dout.toUInt();
        const quint32 arc = items.arc.toUInt();
        // Three for each one counted in the report: a count of 2 gives 6, which generate() takes
        // for two of its arguments.
        const quint32 hs = 3 * quint32(ScriptFile::rCount(mw.m_script.validsResult));
        const MenuTemplate menu(fwtmp, items.deviceType, false);
        QString output;
        if (menu.hasGenericTemplate()) {
            output = fwtmp + QStringLiteral("/menustruct.xml");
            // An output left from before would pass the existence check below even if nothing was
            // generated this time.
            QFile::remove(output);
            QString error;
            menu.generate(di, dout, arc, hs, hs, output, &error);
            if (!error.isEmpty())
                qCDebug(lcShell) << "menu structure:" << error;
            // Lines with unreadable markers are only left out; without the output nothing is set.
            if (!QFileInfo::exists(output)) {
                failScript(mw, failed, ScriptCleanup::Full);
                return false;
            }
        } else {
            // Without a generic template, a ready-made file chosen by the three counts is sent as
            // it is. Its existence is not checked here, so a missing one shows up as a failed
            // upload.
            output = menu.menuStructPath(di, dout, arc);
        }
        if (!mw.uploadFile(output)) {
            failScript(mw, failed, ScriptCleanup::Full);
            return false;
        }
        mw.m_script.waiting = true;
        mw.m_requests.arm(RelayRequests::Script);
        // The relay is given just the file name, so the upload above has to come first.
        emit mw.m_linkRequests.setMenu(QFileInfo(output).fileName());
        if (!waitScriptRequest(mw, mw.m_script.menuSetLimitMs)) {
            failScript(mw, failed, ScriptCleanup::Full);
            return false;
        }
        mw.m_script.waiting = false;
        // Only after the relay has answered. A further MenuSet in the same script needs a new
        // FwUnzip, though the report is still there.
        mw.removeDirectory(fwtmp, false);
        return true;
    }
    case ScriptFile::FtpUp:
    case ScriptFile::LogicUp:
    case ScriptFile::DrUp:
    case ScriptFile::I61850Up:
    case ScriptFile::MimicSet: {
        // Only files beside the script are sent; a failed send emits no request.
        const QString path = ScriptFile::fileInDirectory(mw.m_script.directory, tokens.at(1));
        if (path.isEmpty() || !mw.uploadFile(path)) {
            failScript(mw, failed, ScriptCleanup::Full);
            return false;
        }
        const QString file = tokens.at(1);
        // Not waited for; armed so that their answers are not taken for later requests'.
        if (info.command == ScriptFile::LogicUp) {
            mw.m_requests.arm(RelayRequests::Logic);
            emit mw.m_linkRequests.setupLogic(file);
        } else if (info.command == ScriptFile::DrUp) {
            mw.m_requests.arm(RelayRequests::Drec);
            emit mw.m_linkRequests.writeDrec(file);
        } else if (info.command == ScriptFile::I61850Up) {
            mw.m_requests.arm(RelayRequests::Iec61850);
            emit mw.m_linkRequests.setIEC61850(file);
        } else if (info.command == ScriptFile::MimicSet) {
            mw.m_requests.arm(RelayRequests::Mimic);
            emit mw.m_linkRequests.setupMimic(file);
        }
        // FtpUp matches none of the branches: its upload is the whole command. For the others the
        // next line starts while the relay may still be working; a Sleep line can give it time.
        return true;
    }
    case ScriptFile::DrGet:
        mw.getDR();
        return true;
    case ScriptFile::SetDefaults:
        emit mw.m_linkRequests.resetRelaySettings();
        return true;
    case ScriptFile::LxCmd:
        mw.executeLinuxCmd(ScriptFile::shellCommand(tokens));
        return true;
    case ScriptFile::Sleep: {
        // Text that is no number converts to 0, so it makes no pause, just like a zero or negative
        // time.
        const int ms = tokens.at(1).toInt();
        if (ms > 0) {
            // A local event loop instead of a blocking sleep keeps the window painted and lets the
            // relay's signals through during the pause.
            QEventLoop loop;
            QTimer::singleShot(ms, &loop, &QEventLoop::quit);
            loop.exec();
        }
        return true;
    }
    // Already returned for at the top. Named here so that the switch covers the value without a
    // default, which would hide a newly added command from compiler warnings.
    case ScriptFile::Unknown:
        break;
    }
    return true;
}
