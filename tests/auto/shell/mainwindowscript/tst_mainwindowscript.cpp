// Commissioning scripts run by the main window against the simulated relay on 127.0.0.1.

#include "testpaths.h"
#include "devicelink/kxtlssocket.h"
#include "devicelink/tunedeskprotocol.h"
#include "settingsfile/kxsgenerator.h"
#include "settingsfile/scriptfile.h"
#include "base/appglobals.h"
#include "shell/errordialog.h"
#include "shell/mainwindow.h"

#include "packagetest.h"
#include "messageboxcatcher.h"
#include "simrelay.h"
#include "testca.h"

#include <QAction>
#include <QElapsedTimer>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <QtTest>

#include <memory>

using namespace packagetest;

namespace {

// The device text that most tests let the relay answer to VALIDS. Its second line leads to the
// file name in Specific: KXF35, DI 16, DO 8 and ARC 1 give KXF35-16DI-8DO-1ARC-menustruct.xml.
const QString Valids = QStringLiteral("Ordercode:KXF35-M-AB-RR\nType:KXF35 DI:16 DO:8 ARC:1");
// The fallback for a KXF35 without a menu file for its exact counts: 999 takes the place of the DI
// and DO numbers, while the ARC count stays exact.
const QString Generic = QStringLiteral("KXF35-999DI-999DO-1ARC-menustruct.xml");
const QString Specific = QStringLiteral("KXF35-16DI-8DO-1ARC-menustruct.xml");

QByteArray genericTemplate()
{
    return readFile(kxTestData("/menutemplate/KXF35/") + Generic);
}

} // namespace

// Each test drives a whole MainWindow. connectWindow() links it to the relay, run() stores and
// runs a script, and the outcome is read from two places: the last row of the error history and
// the requests and files that the relay recorded. A test that needs no relay calls makeWindow()
// alone.
class tst_MainWindowScript : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Made once in initTestCase() and kept for all the tests, because its root certificate is
    // installed as the default for KxTlsSocket.
    std::unique_ptr<TestCa> m_ca;
    // New for each test, so recorded requests, received files and changed values don't carry over
    // to the next one.
    std::unique_ptr<SimRelay> m_relay;
    // Null until makeWindow() has run; history(), lastMessage() and run() need it.
    std::unique_ptr<MainWindow> m_window;
    std::unique_ptr<MessageBoxCatcher> m_boxes;
    // The folder of the script and the files it names. It is new for each test, so the package
    // from one test isn't found by the next.
    std::unique_ptr<QTemporaryDir> m_scripts;

    // Returns false when the relay can't start TLS or the window isn't online within 20 seconds,
    // so callers wrap it in QVERIFY. The port is stored in the settings before connectDevice(),
    // which is given only the address.
    bool connectWindow()
    {
        m_relay->setUacLevel(2);
        if (!m_relay->startTls(m_ca->leafChainPath(), m_ca->leafKeyPath()))
            return false;
        QSettings(makerName(), productName()).setValue("SettingsDialog/port", int(m_relay->port()));
        makeWindow();
        m_window->connectDevice(QStringLiteral("127.0.0.1"));
        QElapsedTimer clock;
        clock.start();
        // The connection is made by events, so they must be processed while waiting. The 20 ms
        // bound one pass, which brings the loop back to the clock even when events keep coming.
        while (!m_window->isOnline() && clock.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return m_window->isOnline();
    }
    // Builds the window without connecting it. It loads the same parameter file as the relay got
    // in init(), so both ends know the same names.
    void makeWindow()
    {
        m_window.reset(new MainWindow);
        m_window->paramDatabase().loadParameterFile(kxTestData("/relay/parameters.txt"));
        m_window->requests().setWaitMargin(0);
        // The third limit bounds the wait for FWUNZIP's unpacking; failedUnpackEndsTheWaitAtOnce()
        // raises it to a minute.
        m_window->script().setWaitLimits(3000, 3000, 10000);
    }
    QStringList history() const
    {
        QStringList rows;
        for (int i = 0; i < m_window->dialogs().errorHistory->messageCount(); ++i)
            rows << m_window->dialogs().errorHistory->messageAt(i);
        return rows;
    }
    // With an empty history the index is -1, for which value() gives an empty string, so a check
    // for a text fails instead of reading outside the list.
    QString lastMessage() const { return history().value(history().size() - 1); }
    QString fwtmp() const { return workDirectory() + QStringLiteral("/fwtmp"); }
    QString scriptPath(const QString &name) const { return m_scripts->filePath(name); }
    // Stores the text scrambled, the form in which the tests give .scr files to runScriptFile().
    // An empty result means that scrambling or writing failed; run() checks for it.
    QString writeScript(const QString &text, const QString &name = QStringLiteral("run.scr"))
    {
        QByteArray stored;
        if (!ScriptFile::scramble(text, &stored) || !writeFile(scriptPath(name), stored))
            return QString();
        return scriptPath(name);
    }
    // The script must have ended by the time runScriptFile() returns, which is why callers may
    // read lastMessage() straight away. A failed QVERIFY here leaves only run() itself: the test
    // is marked as failed, but its function goes on.
    void run(const QString &text)
    {
        const QString path = writeScript(text);
        QVERIFY(!path.isEmpty());
        m_window->runScriptFile(path);
        QVERIFY(!m_window->script().running);
    }
    // Puts a file where MENUSET looks for menus. Other tests use it as a marker, to see whether a
    // script removed the folder or kept it.
    void putInFwtmp(const QString &name, const QByteArray &content)
    {
        QDir().mkpath(fwtmp());
        QVERIFY(writeFile(fwtmp() + QLatin1Char('/') + name, content));
    }

private slots:
    void initTestCase()
    {
        // Test mode moves the standard paths away from the user's own, so it comes before anything
        // that may ask for one.
        QStandardPaths::setTestModeEnabled(true);
        setMakerName("Tovenz");
        setProductName("KalventoScriptTest");
        QCoreApplication::setOrganizationName(makerName());
        QCoreApplication::setApplicationName(productName());
        QVERIFY(m_dir.isValid());
        m_ca = std::make_unique<TestCa>(m_dir.path());
        QVERIFY2(m_ca->generate(), qPrintable(m_ca->errorString()));
        // Must be set before the first connectWindow(), since the relay's certificate chain ends
        // at this root.
        KxTlsSocket::setDefaultCaCertificate(m_ca->rootCertPem());
        QUdpSocket probe;
        // Port 0 lets the system pick a free UDP port. Its number is handed to the device
        // discovery below, and the probe closes when this function returns.
        QVERIFY(probe.bind(QHostAddress(QHostAddress::LocalHost), 0));
        MainWindow::setDeviceDiscovery(probe.localPort(), false);
    }
    void init()
    {
        // The port stored by an earlier test belongs to a relay that is gone.
        QSettings(makerName(), productName()).clear();
        m_relay = std::make_unique<SimRelay>();
        QVERIFY(m_relay->loadParameters(kxTestData("/relay/parameters.txt")));
        m_boxes = std::make_unique<MessageBoxCatcher>();
        m_scripts = std::make_unique<QTemporaryDir>();
    }
    void cleanup()
    {
        // The window goes first, while the relay it may be connected to still exists.
        m_window.reset();
        m_relay.reset();
        m_boxes.reset();
        m_scripts.reset();
    }

    // The lower-case pchk and the unknown FOO don't end the script: the failure told is that of a
    // PCHK further down.
    void skippedWordsCountLines()
    {
        QVERIFY(connectWindow());
        putInFwtmp(QStringLiteral("x"), "x");
        run(QStringLiteral("# head\n\npchk DEV_SERNO 1\nFOO\n PCHK DEV_SERNO 1\n  \nPCHK DEV_SERNO\nREBOOT\n"));
        QVERIFY2(lastMessage().contains(QStringLiteral("Script failed at command PCHK, line #: 5")),
            qPrintable(lastMessage()));
        // Too few tokens: the full clean-up removes fwtmp; nothing after the failure ran.
        QVERIFY(!QFileInfo::exists(fwtmp()));
        // REBOOT goes out as a write by name, so an empty list shows that it didn't run.
        QVERIFY(m_relay->requests(TUNEDESK_REQ_WRITE_BY_NAME).isEmpty());
    }

    // The serial number is read from the relay, so the test doesn't depend on its value. The
    // surplus word "extra" does no harm. A 1 put before the serial makes it one character longer
    // and so surely different: 123 would become 1123.
    void pchkMatchAndMismatch()
    {
        QVERIFY(connectWindow());
        const QString serial = m_window->getFreshData(QStringList {QStringLiteral("DEV_SERNO")}).value(0);
        QVERIFY(!serial.isEmpty());
        run(QStringLiteral("PCHK DEV_SERNO %1 extra\n").arg(serial));
        QVERIFY2(lastMessage().contains(QStringLiteral("Script executed successfully.")), qPrintable(lastMessage()));
        putInFwtmp(QStringLiteral("x"), "x");
        run(QStringLiteral("PCHK DEV_SERNO 1%1\n").arg(serial));
        QVERIFY(lastMessage().contains(QStringLiteral("Script failed at command PCHK, line #: 1")));
        QVERIFY(QFileInfo::exists(fwtmp())); // a mismatch keeps fwtmp
    }

    // SLEEP with a word that isn't a number doesn't fail the script. The requests may reach the
    // relay after the script has ended, hence the waits of up to 5 seconds.
    void requestsOfTheCommands()
    {
        QVERIFY(connectWindow());
        run(QStringLiteral("DBWN DEV_PWD_TDESK_SESSION_PERIOD 600\nREBOOT\nSETDEFAULTS\nLXCMD ls  -l\nSLEEP x\n"));
        QVERIFY2(lastMessage().contains(QStringLiteral("Script executed successfully.")), qPrintable(lastMessage()));
        QVERIFY(m_relay->waitForRequest(TUNEDESK_REQ_RESET_SETTINGS, 5000));
        QVERIFY(m_relay->waitForRequest(TUNEDESK_REQ_LINUX_COMMAND, 5000));
        // The command's two spaces arrive as typed, so it isn't rebuilt from its separate words; a
        // space follows it.
        QVERIFY(m_relay->requests(TUNEDESK_REQ_LINUX_COMMAND).first().contains("ls  -l "));
        // Two writes are expected: one from DBWN and one from REBOOT, which writes SYS_CRESET. The
        // loop below looks through all of them and so doesn't depend on their order.
        QTRY_VERIFY_WITH_TIMEOUT(m_relay->requests(TUNEDESK_REQ_WRITE_BY_NAME).size() >= 2, 5000);
        bool reboot = false;
        for (const QByteArray &r : m_relay->requests(TUNEDESK_REQ_WRITE_BY_NAME))
            reboot = reboot || r.contains("SYS_CRESET");
        QVERIFY(reboot);
    }

    // Only the generic template is in fwtmp, so MENUSET fills it in for the counts that VALIDS got
    // and sends the result under the plain name menustruct.xml.
    void validsThenGenericMenu()
    {
        QVERIFY(connectWindow());
        m_relay->setValidsText(Valids);
        putInFwtmp(Generic, genericTemplate());
        run(QStringLiteral("VALIDS\nMENUSET\n"));
        QVERIFY2(lastMessage().contains(QStringLiteral("Script executed successfully.")), qPrintable(lastMessage()));
        QCOMPARE(m_relay->requests(TUNEDESK_REQ_SET_VALIDS).size(), 1);
        QCOMPARE(m_relay->requests(TUNEDESK_REQ_SET_MENU).size(), 1);
        QVERIFY(m_relay->requests(TUNEDESK_REQ_SET_MENU).first().contains("menustruct.xml"));
        const QByteArray sent = m_relay->receivedFile(QStringLiteral("menustruct.xml"));
        // DI 16, DO 8, ARC 1 and HSI = HSO = 3 x 2 R.
        QVERIFY(sent.contains("DI16_STATE"));
        QVERIFY(sent.contains("ARC1_STATE"));
        QVERIFY(sent.contains("HSI2_STATE"));
        QVERIFY(sent.contains("HSO3_STATE"));
        // MENUSET clears the folder on success, whereas FWUNZIP leaves its files there, as
        // fwunzip() checks.
        QVERIFY(!QFileInfo::exists(fwtmp()));
    }

    // A file with the exact counts in its name is sent byte for byte and keeps its own name,
    // unlike the filled-in template.
    void readyMadeMenu()
    {
        QVERIFY(connectWindow());
        m_relay->setValidsText(Valids);
        putInFwtmp(Specific, "<menustruct>ready</menustruct>\n");
        run(QStringLiteral("VALIDS\nMENUSET\n"));
        QVERIFY2(lastMessage().contains(QStringLiteral("Script executed successfully.")), qPrintable(lastMessage()));
        QCOMPARE(m_relay->receivedFile(Specific), QByteArray("<menustruct>ready</menustruct>\n"));
        QVERIFY(m_relay->requests(TUNEDESK_REQ_SET_MENU).first().contains(Specific.toUtf8()));
    }

    // The fitting file is there, yet MENUSET fails, because it takes the counts from the answer to
    // an earlier VALIDS and doesn't ask for them itself.
    void menuSetWithoutValids()
    {
        QVERIFY(connectWindow());
        putInFwtmp(Specific, "x");
        run(QStringLiteral("MENUSET\n"));
        QVERIFY(lastMessage().contains(QStringLiteral("Script failed at command #1, valids result is empty.")));
        QVERIFY(m_relay->requests(TUNEDESK_REQ_SET_MENU).isEmpty());
    }

    void hostileValidsItemsRefused()
    {
        QVERIFY(connectWindow());
        m_relay->setValidsText(QStringLiteral("Type:../../x DI:1 DO:2"));
        run(QStringLiteral("VALIDS\nMENUSET\n"));
        QVERIFY(lastMessage().contains(QStringLiteral("Script failed at command MENUSET, line #: 2")));
        QVERIFY(m_relay->requests(TUNEDESK_REQ_SET_MENU).isEmpty());
    }

    // Each row names the only menu file in the package: first the one for the exact counts, then
    // the generic one, which must be taken when the first is missing.
    void fwunzip_data()
    {
        QTest::addColumn<QString>("member");
        QTest::newRow("specific") << Specific;
        QTest::newRow("generic fallback") << Generic;
    }
    void fwunzip()
    {
        QFETCH(QString, member);
        QVERIFY(connectWindow());
        m_relay->setValidsText(Valids);
        // The package lies beside the script. The member's folder bears the Type from Valids, and
        // the file lands directly in fwtmp without its folders.
        QVERIFY(makeZip(scriptPath(QStringLiteral("firmware.zip")),
            {file(QStringLiteral("menustruct/KXF35/") + member, "<menustruct/>\n"),
                file(QStringLiteral("meta.txt"), "x")}));
        run(QStringLiteral("VALIDS\nFWUNZIP\n"));
        QVERIFY2(lastMessage().contains(QStringLiteral("Script executed successfully.")), qPrintable(lastMessage()));
        QCOMPARE(readFile(fwtmp() + QLatin1Char('/') + member), QByteArray("<menustruct/>\n"));
    }

    void fwunzipWithoutZip()
    {
        QVERIFY(connectWindow());
        m_relay->setValidsText(Valids);
        run(QStringLiteral("VALIDS\nFWUNZIP\n"));
        QVERIFY(
            lastMessage().contains(QStringLiteral("Script failed at command FWUNZIP, line #: 2. No zip files found.")));
    }

    void failedUnpackEndsTheWaitAtOnce()
    {
        QVERIFY(connectWindow());
        // Replaces the 10 seconds from makeWindow(), so it has to come after connectWindow().
        m_window->script().setWaitLimits(3000, 3000, 60000);
        m_relay->setValidsText(Valids);
        QVERIFY(writeFile(scriptPath(QStringLiteral("broken.zip")), "not a zip"));
        run(QStringLiteral("VALIDS\nFWUNZIP\n"));
        // The unpack's end stopped the wait: the minute's limit would have told "Unzip timeout.".
        QVERIFY2(!lastMessage().contains(QStringLiteral("Unzip timeout.")), qPrintable(lastMessage()));
        // Nothing came out of the package, and the script says so instead of ending as a success.
        QVERIFY2(lastMessage().contains(QStringLiteral("Script failed at command FWUNZIP, line #: 2. broken.zip holds "
                                                       "no menu structure")),
            qPrintable(lastMessage()));
    }

    // An argument that climbs out with ../ fails before a file transfer starts. A bare name is
    // looked up beside the script, uploaded, and followed by the request to set up the logic.
    void fileArgumentsStayBesideTheScript()
    {
        QVERIFY(connectWindow());
        QVERIFY(writeFile(m_dir.filePath(QStringLiteral("secret.txt")), "secret"));
        QVERIFY(writeFile(scriptPath(QStringLiteral("logic.txt")), "X=AND(A,B)\n"));
        run(QStringLiteral("FTPUP ../secret.txt\n"));
        QVERIFY(lastMessage().contains(QStringLiteral("Script failed at command FTPUP, line #: 1")));
        QVERIFY(m_relay->requests(TUNEDESK_REQ_SEND_FILE_START).isEmpty());
        run(QStringLiteral("LOGICUP logic.txt\n"));
        QVERIFY2(lastMessage().contains(QStringLiteral("Script executed successfully.")), qPrintable(lastMessage()));
        QCOMPARE(m_relay->receivedFile(QStringLiteral("logic.txt")), QByteArray("X=AND(A,B)\n"));
        QVERIFY(m_relay->waitForRequest(TUNEDESK_REQ_SETUP_LOGIC, 5000));
    }

    void failedSendEmitsNoRequest()
    {
        QVERIFY(connectWindow());
        run(QStringLiteral("MIMICSET missing.xml\n"));
        QVERIFY(lastMessage().contains(QStringLiteral("Script failed at command MIMICSET, line #: 1")));
        // Gives a late request time to arrive; without the pause, an empty list would prove
        // little.
        QTest::qWait(200);
        QVERIFY(m_relay->requests(TUNEDESK_REQ_SETUP_MIMIC).isEmpty());
    }

    // The value changes only after the window is connected, so the refusal shows that it is read
    // when a script is started.
    void gateRefuses()
    {
        QVERIFY(connectWindow());
        m_relay->setValueText(QStringLiteral("DEV_ENABLE_SCRIPT_RUN"), QStringLiteral("0"));
        run(QStringLiteral("SETDEFAULTS\n"));
        QVERIFY2(lastMessage().contains(QStringLiteral("Script running not enabled")), qPrintable(lastMessage()));
        QTest::qWait(200);
        QVERIFY(m_relay->requests(TUNEDESK_REQ_RESET_SETTINGS).isEmpty());
    }

    // No answer counts as a refusal, with a message of its own, and not as permission.
    void unreadableGateRefuses()
    {
        makeWindow(); // offline: nothing answers
        run(QStringLiteral("SETDEFAULTS\n"));
        QVERIFY(lastMessage().contains(QStringLiteral("did not tell whether scripts are enabled")));
    }

    // A box script isn't run here line by line: it is uploaded unchanged as script.box, and the
    // relay is asked to execute it. The files are written directly, without writeScript(), because
    // their bytes must arrive as they are.
    void boxScript()
    {
        QVERIFY(connectWindow());
        QVERIFY(writeFile(scriptPath(QStringLiteral("commission.box")), "signed package"));
        m_window->runScriptFile(scriptPath(QStringLiteral("commission.box")));
        QCOMPARE(m_relay->receivedFile(QStringLiteral("script.box")), QByteArray("signed package"));
        QVERIFY(m_relay->waitForRequest(TUNEDESK_REQ_EXECUTE_BOX_SCRIPT, 5000));
        // A capital extension is a box script too.
        QVERIFY(writeFile(scriptPath(QStringLiteral("upper.SCR")), "other"));
        // The test for .scr minds the case, so upper.SCR takes the box route. The fixed name on
        // the relay means that this upload replaces the first.
        m_window->runScriptFile(scriptPath(QStringLiteral("upper.SCR")));
        QCOMPARE(m_relay->receivedFile(QStringLiteral("script.box")), QByteArray("other"));
    }

    // Needs no relay. The action is found by its object name and triggered as the menu would do
    // it.
    void generatorFromItsAction()
    {
        makeWindow();
        m_window->findChild<QAction *>(QStringLiteral("actionKxs_Generator"))->trigger();
        KxsGenerator *generator = m_window->dialogs().kxsGenerator;
        QVERIFY(generator->isVisible());
        QCOMPARE(generator->workDirectory(), workDirectory() + QStringLiteral("/kxs_gen"));
        generator->close();
        QVERIFY(!generator->isVisible());
    }
};

QTEST_MAIN(tst_MainWindowScript)
#include "tst_mainwindowscript.moc"
