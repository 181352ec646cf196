// The firmware dialog's reach from the window against the simulated relay on 127.0.0.1: the menu command,
// the routing of messages while it is busy, the flags the window sets, the device series, the package
// fetch a box update does not want, a refused package end to end, and the relay's reboot.

#include "fetchtest.h"

#include "devicelink/tunedeskprotocol.h"
#include "firmware/firmwaredialog.h"
#include "ui_firmwaredialog.h"
#include "ui_mainwindow.h"

#include <QLabel>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

using namespace fetchtest;

namespace {

// The message text sits in a QLabel placed on column 3 of each row, not in the tree item itself,
// so item->text(3) would not give it. Every top-level row must carry such a label, because the
// cast result is used directly.
QStringList logTexts(FirmwareDialog &dialog)
{
    QStringList texts;
    QTreeWidget *log = dialog.form()->treeWidget_Errors;
    for (int row = 0; row < log->topLevelItemCount(); ++row)
        texts << qobject_cast<QLabel *>(log->itemWidget(log->topLevelItem(row), 3))->text();
    return texts;
}

// Capabilities of a relay that runs the new firmware and takes files over the device protocol.
const QVector<qint32> NewFirmware = {4, 3, 2, 62, 2};

} // namespace

// Each test runs in its own session: init() begins it, the test prepares the relay,
// connectWindow() builds the window against it, and cleanup() ends it. QtTest calls init() and
// cleanup() around every data row too, so no row sees the state of the one before.
class tst_MainWindowFirmware : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    std::unique_ptr<TestCa> m_ca;
    Session m_session;

    // The relay must exist already, and whatever the window should find while connecting has to be
    // set on it before this call. The session owns the window; callers get a plain pointer and
    // check it for null before use.
    MainWindow *connectWindow()
    {
        m_session.window = connectedWindow(*m_session.relay, *m_ca, m_dir.filePath("settings"));
        return m_session.window.get();
    }
    // Valid only after connectWindow() has succeeded, since it goes through the session's window.
    FirmwareDialog &dialog() { return *m_session.window->firmwareDialog(); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(setUp(QStringLiteral("KalventoFirmwareTest"), m_dir.path(), m_ca));
    }
    void init() { QVERIFY(m_session.begin()); }
    void cleanup() { m_session.end(); }

    void commands()
    {
        MainWindow *window = connectWindow();
        QVERIFY(window);
        Ui_MainWindow &f = *window->form();
        QVERIFY(MainWindow::isAnswered(f.actionUpgrade_Firmware));
        QVERIFY(MainWindow::isAnswered(f.actionCheck_For_Updates));
        QVERIFY(f.actionUpgrade_Firmware->isEnabled());
        f.actionUpgrade_Firmware->trigger();
        QVERIFY(dialog().isVisible());
        // trigger() has returned and the dialog is still visible, so it is modal without a nested
        // event loop that would hold up the caller until it closes.
        QVERIFY(dialog().isModal());
        QCOMPARE(dialog().parent(), window);
        // Online: the window told the dialog so.
        QVERIFY(dialog().backOnline);
        dialog().close();
    }

    void messagesWhileBusy()
    {
        MainWindow *window = connectWindow();
        QVERIFY(window);
        ErrorDialog *history = window->dialogs().errorHistory;
        const int before = history->messageCount();
        // Setting busy by hand puts the window into its update routing without running an update.
        // The first message then adds one row to the dialog's log and leaves the history at its
        // old count; the second, sent with busy false again, does the reverse.
        dialog().busy = true;
        window->showErrorMessage(QStringLiteral("during the update"), MessageKind::Critical);
        dialog().busy = false;
        QCOMPARE(history->messageCount(), before);
        QCOMPARE(logTexts(dialog()), QStringList {QStringLiteral("during the update")});
        window->showErrorMessage(QStringLiteral("afterwards"), MessageKind::Critical);
        QCOMPARE(history->messageCount(), before + 1);
        QCOMPARE(logTexts(dialog()).size(), 1);
    }

    void sentFlags_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("flag"); // 0 values, 1 logic, 2 drec, 3 mimic
        QTest::newRow("values") << QStringLiteral("New settings have been set.") << 0;
        QTest::newRow("logic") << QStringLiteral("Logic has been set.") << 1;
        QTest::newRow("drec") << QStringLiteral("Drec has been set.") << 2;
        QTest::newRow("mimic") << QStringLiteral("Mimic has been set.") << 3;
    }
    void sentFlags()
    {
        QFETCH(QString, text);
        QFETCH(int, flag);
        MainWindow *window = connectWindow();
        QVERIFY(window);
        FirmwareDialog &fw = dialog();
        // All four start false, so the one found true afterwards was set by setStatusText() and
        // not while connecting.
        fw.valuesSent = fw.logicSent = fw.drecSent = fw.mimicSent = false;
        window->setStatusText(text);
        // The order here must match the numbers in the flag column. For "drec" the flag is 2, so
        // the loop expects false, false, true, false: the right flag set and the other three
        // untouched.
        const bool flags[] = {fw.valuesSent, fw.logicSent, fw.drecSent, fw.mimicSent};
        for (int i = 0; i < 4; ++i)
            QCOMPARE(flags[i], i == flag);
    }

    void deviceSeries_data()
    {
        QTest::addColumn<QString>("hardware");
        QTest::addColumn<int>("series");
        QTest::newRow("41x") << QStringLiteral("KX41") << 0;
        QTest::newRow("40x") << QStringLiteral("KX40") << 0;
        QTest::newRow("450") << QStringLiteral("KX45") << 1;
    }
    void deviceSeries()
    {
        QFETCH(QString, hardware);
        QFETCH(int, series);
        // The hardware text has to be on the relay before the window connects, because the series
        // is compared straight after connecting with no further refresh.
        m_session.relay->setValueText(QStringLiteral("DEV_HWCONF_1"), hardware);
        QVERIFY(connectWindow());
        QCOMPARE(dialog().form()->comboBox_dev->currentIndex(), series);
    }

    void boxUpdateFetchesNoPackage()
    {
        m_session.relay->setPackage("PK-not-fetched");
        MainWindow *window = connectWindow();
        QVERIFY(window);
        // Requests that still follow the connection get time to arrive before the list is cleared.
        // Otherwise they could be counted against getKxsSlot() below.
        QTest::qWait(200);
        m_session.relay->clearRequests();
        dialog().boxUpdateRunning = true;
        dialog().settingsFetchPending = true;
        window->getKxsSlot(true);
        dialog().boxUpdateRunning = false;
        // The pending mark is used up even though no package is fetched, so it cannot trigger a
        // fetch later.
        QVERIFY(!dialog().settingsFetchPending);
        // A request that should not happen can only be ruled out after it had time to reach the
        // relay; checking at once would pass regardless.
        QTest::qWait(200);
        QVERIFY(m_session.relay->requests(TUNEDESK_REQ_RECEIVE_FILE_START).isEmpty());
        QVERIFY(m_session.answers->texts.isEmpty());
    }

    void preconditionsInTheWindow()
    {
        // The sample session logs in as configurator: refused, in the dialog's log only.
        MainWindow *window = connectWindow();
        QVERIFY(window);
        const int before = window->dialogs().errorHistory->messageCount();
        dialog().setDeviceSeries(1);
        // This test writes no fw.box. The single log line about the user level shows that the
        // refusal comes before the file matters.
        dialog().form()->lineEdit_File->setText(m_dir.filePath("fw.box"));
        dialog().form()->pushButton_Upgrade->click();
        QCOMPARE(logTexts(dialog()),
            QStringList {QStringLiteral("Only super user is allowed to perform firmware update.")});
        QCOMPARE(window->dialogs().errorHistory->messageCount(), before);
    }

    void unsignedPackageRefused()
    {
        m_session.relay->setCapabilities(NewFirmware);
        MainWindow *window = connectWindow();
        QVERIFY(window);
        // Super user from here on.
        m_session.relay->setUacLevel(3);
        // The window connected before the level was raised, so the data thread's own level is set
        // along with the relay's. The wait then lets any traffic caused by this settle before the
        // requests are cleared.
        window->dataThread()->setUacLevel(3);
        QTest::qWait(200);
        m_session.relay->clearRequests();
        const QString path = m_dir.filePath("unsigned.box");
        // The text is 32 bytes long and repeated 20 times, which gives a 640 byte file with no
        // signature in it.
        QVERIFY(writeFile(path, QByteArray("KXBOX but nothing signed in here").repeated(20)));
        dialog().setDeviceSeries(1);
        dialog().form()->lineEdit_File->setText(path);
        dialog().form()->pushButton_Upgrade->click();
        // The end of the attempt is seen by busy going false. That also holds if the attempt never
        // started, so the log checks below are needed to prove that it ran and failed.
        QTRY_VERIFY_WITH_TIMEOUT(!dialog().busy, 20000);
        const QStringList log = logTexts(dialog());
        // At least two rows are expected because the closing "Firmware update failed" must not
        // stand alone. The check also keeps constLast() off an empty list.
        QVERIFY2(log.size() >= 2, qPrintable(log.join('\n')));
        QCOMPARE(log.constLast(), QStringLiteral("Firmware update failed"));
        QVERIFY(!dialog().progressWindow());
        QVERIFY(dialog().form()->pushButton_Upgrade->isEnabled());
        // Neither a file transfer nor the pre-update step was requested, so the package was
        // refused before any of it went to the relay.
        QVERIFY(m_session.relay->requests(TUNEDESK_REQ_SEND_FILE_START).isEmpty());
        QVERIFY(m_session.relay->requests(TUNEDESK_REQ_START_PREUPDATE).isEmpty());
        // The window stays online and takes its own messages again.
        QVERIFY(window->isOnline());
        QVERIFY(!window->session().isFirmwareUpdateRunning());
    }

    void relayReboots()
    {
        MainWindow *window = connectWindow();
        QVERIFY(window);
        // The window can be online before the relay has noted its client. Waiting here gives a
        // settled connection count to compare with later.
        QTRY_VERIFY(m_session.relay->clientConnected());
        const int connections = m_session.relay->connectionCount();
        m_session.relay->reboot(600, NewFirmware);
        QTRY_VERIFY_WITH_TIMEOUT(!window->isOnline(), 10000);
        // While it is down, a connection is closed at once.
        window->connectDevice(QStringLiteral("127.0.0.1"));
        QTest::qWait(100);
        QVERIFY(!window->isOnline());
        // With the 100 ms above this makes at least 800 ms since the relay went away, longer than
        // the 600 passed to reboot(), so the next attempt meets a running relay.
        QTest::qWait(700);
        window->connectDevice(QStringLiteral("127.0.0.1"));
        QTRY_VERIFY_WITH_TIMEOUT(window->isOnline(), 20000);
        // The comparison is "more than" and not "one more", as the attempt made during the down
        // time may be counted as well.
        QVERIFY(m_session.relay->connectionCount() > connections);
        QCOMPARE(m_session.relay->rebootCount(), 1);
        // The capabilities are polled because they may be updated only after the window already
        // counts as online.
        QTRY_VERIFY(deviceCapabilities().featureFlags == 2);
        QVERIFY(deviceCapabilities().fileTransfer);
    }

    void uacRequests()
    {
        MainWindow *window = connectWindow();
        QVERIFY(window);
        // Both spies exist before the first request goes out, so no answer from the data thread is
        // missed.
        QSignalSpy empty(window->dataThread(), &DataThread::uacCheckEmptyFileDone);
        QSignalSpy copied(window->dataThread(), &DataThread::uacGetFileDone);
        m_session.relay->setUacFileEmpty(true);
        // The test emits the dialog's own signal in place of an update run. This covers the whole
        // way round: dialog to window, data thread, relay, and the answer back into the dialog's
        // flags.
        emit dialog().checkUacFileEmpty();
        QVERIFY(empty.wait(5000));
        QCOMPARE(empty.constLast().at(0).toBool(), true);
        QVERIFY(dialog().uacDone && dialog().uacFileEmpty);
        m_session.relay->setUacFileEmpty(false);
        emit dialog().checkUacFileEmpty();
        QVERIFY(empty.wait(5000));
        QCOMPARE(empty.constLast().at(0).toBool(), false);
        // The second answer has to overwrite the first; uacFileEmpty was true a moment ago.
        QVERIFY(!dialog().uacFileEmpty);
        m_session.relay->setUacFileContent("user:pw:3\n");
        emit dialog().getUacFile();
        QVERIFY(copied.wait(5000));
        QCOMPARE(copied.constLast().at(0).toBool(), true);
        // The result is checked at the relay's end: the bytes set as the UAC file must turn up
        // there unchanged as uac.pwd.
        QCOMPARE(m_session.relay->file(3, QStringLiteral("uac.pwd")), QByteArray("user:pw:3\n"));
    }
};

// The classes with Q_OBJECT live in this .cpp, so the generated .moc has to be included at its
// end, after their definitions.
QTEST_MAIN(tst_MainWindowFirmware)
#include "tst_mainwindowfirmware.moc"
