// The firmware dialog without the window: its preconditions, the numbered log, and a whole .box update
// whose relay operations a fake host performs and answers as the device link would (the window's own
// wiring is tested against the simulated relay in the shell's tests).
#include "../boxtestpackage.h"

#include "devicelink/datathread.h"
#include "devicelink/ftpclient.h"
#include "firmware/boxpackage.h"
#include "firmware/firmwaredialog.h"
#include "firmware/firmwarehost.h"
#include "ftptestserver.h"
#include "base/appglobals.h"
#include "ui_firmwaredialog.h"

#include <QLabel>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QSettings>
#include <QTreeWidget>
#include <QtTest>

namespace {

// The Type must match the one writePackage() names its menu template after, and DI:16 meets the
// template's $REQUIRED_DI:16$ exactly, so the three have to be changed together.
const QString Validation = QStringLiteral("Ordercode:KX451-AB-R Type:KXF35 DI:16 DO:8 ARC:1");
const QByteArray Template = "<?xml version=\"1.0\"?>\n<menustruct>\n  <item>DI16</item> <!-- $REQUIRED_DI:16$ -->\n"
                            "</menustruct>\n";

// The window and its device link as the dialog sees them: every request is logged and answered the way
// the link answers it (queued, after the request has returned).
class FakeHost : public FirmwareHost
{
public:
    // Kept apart from linkConnected(): reboot() and forceConnect() change only `connected`, so a
    // relay that is restarting still counts as online here unless the test says otherwise.
    bool isOnline() const override { return online; }
    bool linkConnected() const override { return connected; }
    QString relayAddress() const override { return address; }
    int relayAccessLevel() const override { return level; }
    void setAutoReconnect(bool on) override { autoReconnect = on; }
    void setCriticalPaused(bool paused) override { criticalPaused = paused; }
    void setFirmwareUpdateRunning(bool running) override
    {
        // Only starts are counted, so a test can tell one update from two even though the flag
        // itself ends up false in both cases.
        if (running)
            ++updatesRun;
        updateRunning = running;
    }
    void showErrorMessage(const QString &text, MessageKind kind = MessageKind::Warning) override
    {
        // Called first so that a test can change the dialog's state at the moment of a given
        // report, as failedDowngradeStaysInLog() does with the series.
        if (onMessage)
            onMessage(text);
        // What the window does: while busy into the dialog's log, else into its error history.
        if (dialog->busy)
            dialog->addLogMessage(QStringLiteral("12:00"), text, kind);
        else
            history << text;
    }
    void forceConnect() override
    {
        // Logged before the early return: progressWindowStaysUp() waits for this entry although
        // its relay does not come back.
        requests << QStringLiteral("connect");
        if (connected || !relayComesBack)
            return;
        // The link counts as connected at once, but the dialog hears of it only from its event
        // loop. A second call in between is logged and does nothing more.
        connected = true;
        later([this] { dialog->linkStateChanged(true); });
    }
    void getKxs() override
    {
        requests << QStringLiteral("kxs");
        // Only success is reported; no package file is written here.
        later([this] { dialog->settingsPackageReady(true); });
    }
    void emitValids() override
    {
        requests << QStringLiteral("valids");
        // With holdValids set the update stays at this request until the test calls validsSlot()
        // itself, which gives it time to examine the dialog at that point.
        if (!holdValids)
            later([this] { dialog->validsSlot(Validation, true); });
    }
    void executeLinuxCmd(const QString &command) override
    {
        // The request log gets one fixed word and the text goes to `commands`, so a check of the
        // order does not depend on the wording of a command line.
        requests << QStringLiteral("command");
        commands << command;
        // The old firmware's start command runs the pre-update program, which reboots the relay.
        const bool starts = command.contains(QLatin1String("; echo $?"));
        // The answer comes before the drop of the link, both in one queued call, so the dialog has
        // its command confirmed when it sees the disconnection. `starts` is captured by value
        // because `command` is a reference that may be gone by then.
        later([this, starts] {
            dialog->commandExecuted(true);
            if (starts)
                reboot();
        });
    }
    bool uploadFileContent(std::shared_ptr<QByteArray> content, const QString &filename) override
    {
        requests << QStringLiteral("send ") + filename;
        // The bytes are stored in the order of the uploads; newFirmwareUpdate() relies on the
        // positions. The return value only says that the upload was taken on, its end is reported
        // later.
        files << qMakePair(filename, *content);
        later([this] { dialog->fileTransferFinished(true); });
        return true;
    }
    bool downloadRelayFile(const QString &filename, dbs_file_id_type folder, const QString &path) override
    {
        requests << QStringLiteral("receive %1 %2").arg(filename).arg(folder);
        // Without an error file the fetch fails and leaves the local path untouched. Otherwise it
        // succeeds only if the whole content was written.
        if (errorFile.isEmpty())
            return false;
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(errorFile) == errorFile.size();
    }
    void discardRelayFile(const QString &filename, dbs_file_id_type folder) override
    {
        requests << QStringLiteral("remove %1 %2").arg(filename).arg(folder);
    }

    // The relay takes the pre-update request, then reboots: the link drops.
    void preupdate(const tunedesk_preupdate_req_t &)
    {
        requests << QStringLiteral("preupdate");
        later([this] {
            dialog->preupdateFinished(true);
            reboot();
        });
    }
    void reboot()
    {
        // With `reboots` off the link simply stays up, which is how a test plays a relay whose
        // pre-update program failed instead of restarting.
        if (!reboots)
            return;
        // Cleared before the dialog is told: if the dialog asks for a reconnection from within
        // linkStateChanged(), forceConnect() must not take the link for still connected and return
        // early.
        connected = false;
        dialog->linkStateChanged(false);
    }

    // The requests without the fetches and removals of relay files, so that a test can compare the
    // complete sequence without having to count those.
    QStringList order() const
    {
        QStringList result;
        for (const QString &request : requests)
            if (!request.startsWith(QLatin1String("receive ")) && !request.startsWith(QLatin1String("remove ")))
                result << request;
        return result;
    }

    // Set by init() only after the dialog exists, since the dialog's constructor needs the host
    // first. Until then nothing may call the methods that report or answer, as they use this
    // pointer unchecked.
    FirmwareDialog *dialog = nullptr;
    bool online = true;
    bool connected = true;
    QString address = QStringLiteral("10.1.2.3");
    // 3 passes the super user check; preconditions() has a row with 2, which is refused.
    int level = 3;
    bool autoReconnect = false;
    bool criticalPaused = false;
    bool updateRunning = false;
    int updatesRun = 0;
    bool reboots = true;
    bool relayComesBack = true;
    bool holdValids = false; // the test answers the validation request itself
    QByteArray errorFile; // the relay's pre-update error file; empty: it has none
    QStringList history;
    // Called with each report before it is routed.
    std::function<void(const QString &)> onMessage;
    QStringList requests;
    QStringList commands;
    QList<QPair<QString, QByteArray>> files;

private:
    // Queued with the dialog as context: the dialog is not re-entered while it is still inside its
    // own request, and answers not yet delivered are discarded if the dialog is destroyed.
    void later(const std::function<void()> &f) { QMetaObject::invokeMethod(dialog, f, Qt::QueuedConnection); }
};

// The text of a message is not in the tree item but in a QLabel set as the widget of column 3, so
// each row is expected to have one.
QStringList logTexts(const FirmwareDialog &dialog)
{
    QStringList texts;
    QTreeWidget *log = dialog.form()->treeWidget_Errors;
    for (int row = 0; row < log->topLevelItemCount(); ++row)
        texts << qobject_cast<QLabel *>(log->itemWidget(log->topLevelItem(row), 3))->text();
    return texts;
}

} // namespace

// init() gives every test a new host and dialog, while the keys, the two directories and the
// random payloads last for the whole run. Whatever a test leaves in the work directory or in
// global state therefore reaches the next one unless init() resets it.
class tst_FirmwareDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void preconditions_data();
    void preconditions();
    void logRows();
    void logTimeToTheSecond();
    void newFirmwareUpdate();
    void progressWindowStaysUp();
    void oldFirmwareUpdate();
    void preupdateErrorOverDeviceProtocol();
    void brandOnlyPackageRefused();
    void failedDowngradeStaysInLog();
    void ftpErrorFileFetch_data();
    void ftpErrorFileFetch();
    void progressFilter();

private:
    QString writePackage(
        boxtest::Signing signing = boxtest::Signing::Firmware, const QByteArray &meta = "PARCEL_VERSION 3\n");
    void setRelay(bool newFirmware, bool fileTransfer = true);
    // Starts the update through the Upgrade button and waits until the dialog is idle again.
    bool runUpdate(const QString &path);

    std::unique_ptr<boxtest::Keys> keys;
    QTemporaryDir dir;
    QTemporaryDir work;
    int written = 0;
    QByteArray firmware = boxtest::randomBytes(1000);
    QByteArray parcel = boxtest::randomBytes(600);
    // Declared before the dialog, which holds a plain pointer to it: members are destroyed in
    // reverse order, so the dialog goes first.
    std::unique_ptr<FakeHost> host;
    std::unique_ptr<FirmwareDialog> dialog;
};

void tst_FirmwareDialog::initTestCase()
{
    setProductName(QStringLiteral("Kalvento"));
    keys = std::make_unique<boxtest::Keys>();
    QVERIFY(dir.isValid());
    QVERIFY(work.isValid());
    setWorkDirectory(work.path());
}

void tst_FirmwareDialog::cleanupTestCase()
{
    dialog.reset();
    keys.reset();
}

void tst_FirmwareDialog::init()
{
    // The old dialog goes before its host is replaced, because it still points to that host and
    // its queued answers capture it.
    dialog.reset();
    host = std::make_unique<FakeHost>();
    dialog = std::make_unique<FirmwareDialog>(host.get());
    host->dialog = dialog.get();
    // These three requests leave the dialog as signals rather than through FirmwareHost, so they
    // are wired here to land in the same request log.
    connect(dialog.get(), &FirmwareDialog::startPreupdate, dialog.get(),
        [this](const tunedesk_preupdate_req_t &request) { host->preupdate(request); });
    connect(dialog.get(), &FirmwareDialog::checkUacFileEmpty, dialog.get(), [this] {
        host->requests << QStringLiteral("uac check");
        // The check is answered with false, after which oldFirmwareUpdate() expects the copy of
        // the file to be asked for.
        QMetaObject::invokeMethod(dialog.get(), [this] { dialog->uacCheckFinished(false); }, Qt::QueuedConnection);
    });
    connect(dialog.get(), &FirmwareDialog::getUacFile, dialog.get(), [this] {
        host->requests << QStringLiteral("uac copy");
        QMetaObject::invokeMethod(dialog.get(), [this] { dialog->uacGetFinished(true); }, Qt::QueuedConnection);
    });
    // The hook receives the update object itself, so its limits can be changed before it runs. It
    // is set here, before a test can click Upgrade.
    dialog->prepareBoxUpdate = [](BoxFirmwareUpdate *update) {
        BoxFirmwareUpdate::Limits &limits = update->limits;
        // These waits are for answers and get ample room for a slow machine, which costs nothing
        // when the answer is queued at once. The limits below are much smaller to keep the runs
        // short.
        limits.kxsFile = limits.uacFile = limits.command = limits.preupdate = limits.writeBack = limits.sendFile
            = limits.valids = 10000;
        limits.disconnectionRound = 50;
        limits.errorFileFetch = 2000;
        limits.second = 20;
    };
    // The capabilities are global, so they are set again for each test; otherwise the old-firmware
    // setting of one test would carry over to the next.
    setRelay(true);
    // The work directory is shared by all tests, and an error file left there could be taken for
    // the result of the next update.
    QFile::remove(work.filePath(QStringLiteral("preupdate.error")));
}

// Builds a package from the shared payloads: the meta text and the menu template go in plain, the
// firmware and the parcel encoded. A test that needs another signature or a downgrade changes only
// the arguments.
QString tst_FirmwareDialog::writePackage(boxtest::Signing signing, const QByteArray &meta)
{
    boxtest::Package package;
    package.signing = signing;
    package.plain << qMakePair(QStringLiteral("meta.txt"), meta)
                  << qMakePair(BoxPackage::templateMember(QStringLiteral("KXF35")), Template);
    package.encoded = {{QStringLiteral("fw.box"), firmware}, {QStringLiteral("tools/parcel"), parcel}};
    return boxtest::writeNumbered(*keys, package, dir, written);
}

void tst_FirmwareDialog::setRelay(bool newFirmware, bool fileTransfer)
{
    DeviceCapabilities relay;
    // Lower than the PARCEL_VERSION 3 of the default meta text; with this pair newFirmwareUpdate()
    // expects the parcel to be uploaded.
    relay.parcelVersion = 2;
    relay.fileTransfer = fileTransfer;
    // Selects between the two sequences: with 2 the dialog emits startPreupdate, with 1 it backs
    // up first and starts the pre-update program by a command line.
    relay.featureFlags = newFirmware ? 2 : 1;
    setDeviceCapabilities(relay);
}

// True means that the dialog has come to rest, with no progress window or update object left, and
// not that the update succeeded: a refused package and a failed downgrade return true as well. The
// verdict has to be read from the log.
bool tst_FirmwareDialog::runUpdate(const QString &path)
{
    dialog->setDeviceSeries(1);
    dialog->form()->lineEdit_File->setText(path);
    QTimer::singleShot(0, dialog->form()->pushButton_Upgrade, &QPushButton::click);
    // Lets the queued click take effect. Without it the loop below could find the dialog not yet
    // busy and the button enabled, and the method would return before the update had begun.
    QTest::qWait(1);
    QDeadlineTimer deadline(30000);
    // The dialog may stop being busy before its button is enabled again, or the other way round,
    // so both are awaited, for at most 30 seconds.
    while ((dialog->busy || !dialog->form()->pushButton_Upgrade->isEnabled()) && !deadline.hasExpired())
        QTest::qWait(5);
    return !dialog->busy && !dialog->boxUpdateRunning && !dialog->progressWindow() && !dialog->runningBoxUpdate();
}

void tst_FirmwareDialog::preconditions_data()
{
    QTest::addColumn<bool>("online");
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("series");
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("text");

    const QString front = DataThread::frontPortAddress();
    const QString back = QStringLiteral("10.1.2.3");
    const QString offline = QStringLiteral("Connect to a relay before starting an update.");
    const QString frontPort = QStringLiteral("Connect to a relay through the back port before trying to update. "
                                             "Updating the firmware through the front port is not allowed.");
    const QString superUser = QStringLiteral("Only super user is allowed to perform firmware update.");
    // A file that passed the three checks and is then missing.
    const QString passed = QStringLiteral("Cannot upgrade firmware. Firmware file does not exist.");
    // Apart from the connection the row's values are acceptable ones, so only the missing relay
    // can be the reason for the refusal. The other rows work the same way.
    QTest::newRow("offline") << false << back << 1 << QStringLiteral("fw.box") << 3 << offline;
    QTest::newRow("front port, .zip") << true << front << 1 << QStringLiteral("fw.zip") << 3 << frontPort;
    QTest::newRow("front port, 400 series .box") << true << front << 0 << QStringLiteral("fw.box") << 3 << frontPort;
    // The one combination allowed through the front port: series 1 with a .box file. The rows
    // around it change the series, the extension or just its case, and each is refused.
    QTest::newRow("front port, 450 series .box") << true << front << 1 << QStringLiteral("fw.box") << 3 << passed;
    QTest::newRow("front port, .BOX") << true << front << 1 << QStringLiteral("fw.BOX") << 3 << frontPort;
    QTest::newRow("back port, .zip") << true << back << 0 << QStringLiteral("fw.zip") << 3 << passed;
    QTest::newRow("configurator") << true << back << 1 << QStringLiteral("fw.box") << 2 << superUser;
}

void tst_FirmwareDialog::preconditions()
{
    QFETCH(bool, online);
    QFETCH(QString, address);
    QFETCH(int, series);
    QFETCH(QString, file);
    QFETCH(int, level);
    host->online = online;
    host->address = address;
    host->level = level;
    dialog->setDeviceSeries(series);
    dialog->form()->lineEdit_File->setText(work.filePath(file));
    // Clicked directly, unlike in runUpdate(): a refusal is complete when click() returns, so the
    // log can be checked without waiting.
    dialog->form()->pushButton_Upgrade->click();

    QFETCH(QString, text);
    // Exactly one row: the first check that fails ends the attempt, and the later ones add
    // nothing.
    QCOMPARE(logTexts(*dialog), QStringList {text});
    QVERIFY(host->history.isEmpty());
    QVERIFY(!dialog->busy);
    QVERIFY(host->requests.isEmpty());
    QVERIFY(!host->criticalPaused);
}

void tst_FirmwareDialog::logRows()
{
    dialog->addLogMessage(QStringLiteral("t0"), QStringLiteral("a warning"), MessageKind::Warning);
    dialog->addLogMessage(QStringLiteral("t1"), QStringLiteral("critical"), MessageKind::Critical);
    dialog->addLogMessage(QStringLiteral("t2"), QStringLiteral("information"), MessageKind::Information);
    // A kind outside the enumeration must still give a row, only without an icon; it becomes row 3
    // in the loop below.
    dialog->addLogMessage(QStringLiteral("t3"), QStringLiteral("no type"), MessageKind(7));
    // While a file is being received, warnings and errors are dropped and information is kept. Of
    // the seven messages t0 to t6, t4 and t5 are lost, which leaves five rows.
    dialog->receivingFile = true;
    dialog->addLogMessage(QStringLiteral("t4"), QStringLiteral("dropped warning"), MessageKind::Warning);
    dialog->addLogMessage(QStringLiteral("t5"), QStringLiteral("dropped error"), MessageKind::Critical);
    dialog->addLogMessage(QStringLiteral("t6"), QStringLiteral("kept information"), MessageKind::Information);
    dialog->receivingFile = false;

    QTreeWidget *log = dialog->form()->treeWidget_Errors;
    QCOMPARE(log->topLevelItemCount(), 5);
    QCOMPARE(logTexts(*dialog), (QStringList {QStringLiteral("a warning"), QStringLiteral("critical"),
                                    QStringLiteral("information"), QStringLiteral("no type"),
                                    QStringLiteral("kept information")}));
    for (int row = 0; row < 5; ++row) {
        QTreeWidgetItem *item = log->topLevelItem(row);
        // The number is the position in the log, not a count of calls: t6 is the seventh message
        // but gets number 4, as dropped messages use up none.
        QCOMPARE(item->text(0), QString::number(row));
        QCOMPARE(item->flags(), Qt::ItemIsEnabled);
        QCOMPARE(item->icon(1).isNull(), row == 3);
        QCOMPARE(log->itemWidget(item, 3)->objectName(), QStringLiteral("messageLabel"));
    }
    QCOMPARE(log->topLevelItem(4)->text(2), QStringLiteral("t6"));
    QCOMPARE(log->headerItem()->text(3), QStringLiteral("Error/Warning"));

    // While busy, the window's reports land here, never in its error history.
    dialog->busy = true;
    host->showErrorMessage(QStringLiteral("while busy"), MessageKind::Warning);
    dialog->busy = false;
    QVERIFY(host->history.isEmpty());
    QCOMPARE(logTexts(*dialog).constLast(), QStringLiteral("while busy"));

    dialog->form()->pushButton_Clear->click();
    QCOMPARE(log->topLevelItemCount(), 0);
    // No event loop has run since the click, so the labels must already be gone by now and not
    // just be scheduled for deletion.
    QVERIFY(dialog->findChildren<QLabel *>(QStringLiteral("messageLabel")).isEmpty());
    dialog->addLogMessage(QStringLiteral("t7"), QStringLiteral("after clear"), MessageKind::Information);
    QCOMPARE(log->topLevelItem(0)->text(0), QStringLiteral("0"));
}

void tst_FirmwareDialog::logTimeToTheSecond()
{
    const QString time = FirmwareDialog::logTime(QDateTime(QDate(2026, 12, 17), QTime(6, 25, 36)));
    // Only minutes and seconds are compared, since the hour may be written differently depending
    // on the locale.
    QVERIFY2(time.contains(QStringLiteral("25:36")), qPrintable(time));
    dialog->addLogMessage(time, QStringLiteral("a step"), MessageKind::Information);
    QTreeWidget *log = dialog->form()->treeWidget_Errors;
    // Measured in the log's own font, as the column has to show the whole time without cutting off
    // the seconds.
    QVERIFY(log->columnWidth(2) > log->fontMetrics().horizontalAdvance(time));
}

void tst_FirmwareDialog::newFirmwareUpdate()
{
    const QString path = writePackage();
    QVERIFY(!path.isEmpty());
    dialog->form()->checkBox_fullUpdate->setChecked(true);
    QVERIFY(runUpdate(path));

    // The complete sequence for new firmware, with no user-access or settings backup in it.
    // Validation comes first because the menu structure sent later is made for the relay it
    // describes.
    QCOMPARE(host->order(), (QStringList {QStringLiteral("valids"), QStringLiteral("send fw.box"),
                                QStringLiteral("send menustruct-new.xml"), QStringLiteral("send parcel"),
                                QStringLiteral("preupdate"), QStringLiteral("connect")}));
    // Positions follow the uploads above: 0 is the firmware, 1 the menu structure and 2 the
    // parcel. Both payloads must arrive decoded, byte for byte as they were before packing.
    QCOMPARE(host->files.at(0).second, firmware);
    QCOMPARE(host->files.at(2).second, parcel);
    const QStringList log = logTexts(*dialog);
    QCOMPARE(log.constLast(), QStringLiteral("Firmware update complete"));
    QVERIFY2(!log.contains(QStringLiteral("Firmware update failed")), qPrintable(log.join(QLatin1Char('\n'))));
    QVERIFY(host->history.isEmpty());
    QVERIFY(dialog->reconnectRequested);
    // Back online: the automatic reconnection is off again, and the mark for critical values is cleared.
    QVERIFY(!host->autoReconnect);
    QVERIFY(!host->criticalPaused);
    QVERIFY(dialog->form()->pushButton_Upgrade->isEnabled());
    QCOMPARE(host->updatesRun, 1);
    QVERIFY(!host->updateRunning);
}

void tst_FirmwareDialog::progressWindowStaysUp()
{
    // The relay never comes back: the window stays until the relay has accepted, then Close skips the wait.
    host->relayComesBack = false;
    // Holds the update at the validation request, so that the attempts to close the window below
    // surely happen before the relay has accepted.
    host->holdValids = true;
    const QString path = writePackage();
    dialog->setDeviceSeries(1);
    dialog->form()->lineEdit_File->setText(path);
    QTimer::singleShot(0, dialog->form()->pushButton_Upgrade, &QPushButton::click);
    QTRY_VERIFY(dialog->progressWindow());
    QProgressDialog *progress = dialog->progressWindow();
    QTRY_VERIFY(progress->isVisible());
    auto *close = progress->findChild<QPushButton *>();
    QVERIFY(close);
    // Before the relay has accepted: Escape and a cancel leave the window up, its button disabled.
    QTRY_VERIFY(host->requests.contains(QStringLiteral("valids")));
    QTest::keyClick(progress, Qt::Key_Escape);
    QVERIFY(progress->isVisible());
    // By default QProgressDialog connects this signal to its own cancel(), which hides the window.
    // Emitting it directly tests that path apart from the Escape key, which an event filter can
    // catch.
    emit progress->canceled();
    QVERIFY(progress->isVisible());
    QVERIFY(!close->isEnabled());
    // Gives the answer held back until now, and the update goes on from here.
    dialog->validsSlot(Validation, true);
    QTRY_VERIFY_WITH_TIMEOUT(host->requests.contains(QStringLiteral("connect")), 20000);
    QTRY_VERIFY(close->isEnabled());
    QCOMPARE(progress->labelText(),
        QStringLiteral("The device has accepted the update.\nYou may close now or wait for the process to complete"));
    // Still waiting for the relay, so the automatic reconnection has to be on; it is checked to be
    // off again once the wait is skipped.
    QVERIFY(host->autoReconnect);
    close->click();
    QTRY_VERIFY_WITH_TIMEOUT(!dialog->busy, 20000);
    const QStringList log = logTexts(*dialog);
    QVERIFY(log.contains(QStringLiteral("Waiting reconnection skipped by user")));
    // Skipping the wait is neither a failure nor a completed update, so the log ends with a
    // message of its own.
    QCOMPARE(log.constLast(),
        QStringLiteral("Firmware update started by relay. It should be completed in a few minutes"));
    QVERIFY(!host->autoReconnect);
}

void tst_FirmwareDialog::oldFirmwareUpdate()
{
    setRelay(false);
    const QString path = writePackage();
    dialog->form()->checkBox_fullUpdate->setChecked(true); // matters only to new firmware
    QVERIFY(runUpdate(path));
    // Old firmware is backed up before anything is sent to it: the check and the copy of the
    // user-access file, then the settings package.
    QCOMPARE(host->order().mid(0, 3),
        (QStringList {QStringLiteral("uac check"), QStringLiteral("uac copy"), QStringLiteral("kxs")}));
    // The first command sets the update flags, the second runs the pre-update program and writes
    // its exit code to the error file. The fake host recognises the second by its "; echo $?" and
    // reboots after it.
    QCOMPARE(host->commands.size(), 2);
    QVERIFY(host->commands.at(0).startsWith(QLatin1String("fw_setenv update_flags")));
    QVERIFY(host->commands.at(1).contains(QLatin1String("echo $? > /home/firmware/ftp/preupdate.error")));
    QVERIFY(!host->requests.contains(QStringLiteral("preupdate")));
    QVERIFY2(logTexts(*dialog).constLast() == QStringLiteral("Firmware update complete"),
        qPrintable(logTexts(*dialog).join(QLatin1Char('\n')) + QLatin1Char('\n') + host->requests.join(QLatin1Char(' '))));
}

void tst_FirmwareDialog::preupdateErrorOverDeviceProtocol()
{
    // The old-firmware sequence: the relay stays up and its error file says the pre-update command failed.
    setRelay(false);
    // With no drop of the link, the update can learn the outcome only from the error file.
    host->reboots = false;
    // The content is the exit code with a line end; the log message below shows it trimmed, as
    // (3).
    host->errorFile = "3\n";
    // The relay never drops the link while its pre-update command runs.
    host->connected = true;
    const QString path = writePackage();
    QVERIFY(runUpdate(path));
    const QStringList log = logTexts(*dialog);
    // Guards the index below, which would be negative with fewer than two rows.
    QVERIFY2(log.size() >= 2, qPrintable(log.join(QLatin1Char('\n'))));
    QCOMPARE(log.at(log.size() - 2), QStringLiteral("Pre-update command failed (3)"));
    QCOMPARE(log.constLast(), QStringLiteral("Firmware update failed"));
    // The 3 here is the folder of the file on the relay and only happens to equal the exit code in
    // errorFile.
    QVERIFY(host->requests.contains(QStringLiteral("receive preupdate.error 3")));
    // The relay's copy is removed once fetched.
    QVERIFY(host->requests.contains(QStringLiteral("remove preupdate.error 3")));
    QVERIFY(!host->autoReconnect);
}

void tst_FirmwareDialog::brandOnlyPackageRefused()
{
    const QString path = writePackage(boxtest::Signing::BrandOnly);
    // The run ends in the idle state although the package is refused. The checks below show that
    // this happened before any upload.
    QVERIFY(runUpdate(path));
    QVERIFY(host->files.isEmpty());
    QVERIFY(!host->requests.contains(QStringLiteral("preupdate")));
    QCOMPARE(logTexts(*dialog).constLast(), QStringLiteral("Firmware update failed"));
}

// A downgrade whose backup fails: the dialog stays busy until the update's own clean-up, so that the update's
// verdict lands in the log (not in the history behind the dialog) and a relay that reconnects meanwhile does
// not turn the dialog's series.
void tst_FirmwareDialog::failedDowngradeStaysInLog()
{
    const QString path = writePackage(boxtest::Signing::Firmware, "DOWNGRADER 1\nPARCEL_VERSION 3\n");
    // The fake host delivers no parameter values, so the backup is bound to run into this limit;
    // 100 makes that quick.
    dialog->limits.parameterRead = 100;
    // The downgrade question is answered yes.
    QTimer watch;
    // The question box is modal and holds up the code that opened it, so a timer running in the
    // box's own event loop has to answer it. Other modal windows, such as the progress window,
    // fail the cast and are left alone.
    connect(&watch, &QTimer::timeout, dialog.get(), [] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
            box->button(QMessageBox::Yes)->click();
    });
    watch.start(5);
    // The relay reconnects as a 400 series after the backup failed, while the update still reports.
    host->onMessage = [this](const QString &text) {
        // At this report the backup has failed but the update has not cleaned up yet, so the
        // dialog must still be busy and ignore the new series.
        if (text == QLatin1String("Fail to back up"))
            dialog->setDeviceSeries(0);
    };
    QVERIFY(runUpdate(path));
    const QStringList log = logTexts(*dialog);
    QVERIFY2(log.contains(QStringLiteral("Firmware upgrade failed. Timeout while reading parameter values from the "
                                         "relay.")),
        qPrintable(log.join(QLatin1Char('\n'))));
    QVERIFY2(log.contains(QStringLiteral("Fail to back up")), qPrintable(log.join(QLatin1Char('\n'))));
    QCOMPARE(log.constLast(), QStringLiteral("Firmware update failed"));
    QVERIFY2(host->history.isEmpty(), qPrintable(host->history.join(QLatin1Char('\n'))));
    // Still the series that runUpdate() set, despite the setDeviceSeries(0) made during the
    // update.
    QCOMPARE(dialog->form()->comboBox_dev->currentIndex(), 1);
    QVERIFY(!host->updateRunning);
    // Idle again: the series follows the relay.
    dialog->setDeviceSeries(0);
    QCOMPARE(dialog->form()->comboBox_dev->currentIndex(), 0);
}

void tst_FirmwareDialog::ftpErrorFileFetch_data()
{
    QTest::addColumn<QByteArray>("relayFile"); // empty: the relay has none
    QTest::addColumn<bool>("fetched");
    QTest::newRow("the relay has the file") << QByteArray("3\n") << true;
    QTest::newRow("no such file") << QByteArray() << false;
}

void tst_FirmwareDialog::ftpErrorFileFetch()
{
    QFETCH(QByteArray, relayFile);
    QFETCH(bool, fetched);
    {
        // The user name stored here and the session password below are the pair the test server is
        // started with; a mismatch would make the login fail and not the fetch.
        QSettings settings;
        settings.beginGroup(QStringLiteral("SettingsDialog"));
        settings.setValue(QStringLiteral("ftpuser"), QStringLiteral("relayuser"));
    }
    FtpClient::setSessionPassword(QStringLiteral("fw-pass"));
    FtpTestServer server;
    QVERIFY2(server.start(QStringLiteral("relayuser"), QStringLiteral("fw-pass")), qPrintable(server.errorString()));
    // The folder exists in both rows, so the second one fails for the missing file alone.
    QVERIFY(QDir(server.root()).mkpath(QStringLiteral("ftp")));
    if (!relayFile.isEmpty()) {
        QFile file(server.path(QStringLiteral("ftp/preupdate.error")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(relayFile);
    }
    // Without file transfer over the device protocol the dialog has to fetch by FTP, from the
    // address and port set below.
    setRelay(false, false);
    host->address = QStringLiteral("127.0.0.1");
    dialog->setFtpPort(server.port());
    // A file of an earlier update is in the work directory.
    const QString local = work.filePath(QStringLiteral("preupdate.error"));
    {
        // The old content differs from the relay's "3\n". A successful fetch must replace it, and
        // a failed one must remove it, or the result of an earlier update would be read as that of
        // this one.
        QFile stale(local);
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.write("7\n");
    }
    QCOMPARE(dialog->fetchRelayFile(QStringLiteral("preupdate.error"), 3, local), fetched);
    QFile file(local);
    if (fetched) {
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), relayFile);
    } else {
        QVERIFY(!file.exists());
    }
    // Not connected: no fetch at all.
    host->connected = false;
    QVERIFY(!dialog->fetchRelayFile(QStringLiteral("preupdate.error"), 3, local));
}

void tst_FirmwareDialog::progressFilter()
{
    QProgressDialog progress;
    QLabel other;
    progress.installEventFilter(dialog.get());
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
    // Only the press of Escape on a progress window is swallowed. The release and the same press
    // on another widget pass through, so the filter does not disturb other windows.
    QVERIFY(dialog->eventFilter(&progress, &press));
    QVERIFY(!dialog->eventFilter(&progress, &release));
    QVERIFY(!dialog->eventFilter(&other, &press));
}

QTEST_MAIN(tst_FirmwareDialog)
#include "tst_firmwaredialog.moc"
