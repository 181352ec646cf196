// The main window's configuration uploads against the simulated relay on 127.0.0.1: the panels'
// gateway and OPC UA sends, the OPC UA key files, the Modbus map with the firmware test, the DNP3
// configuration, the mimic, timer and time-zone files and the active protection stages.

#include "testpaths.h"
#include "devicelink/datathread.h"
#include "devicelink/kxtlssocket.h"
#include "devicelink/tunedeskprotocol.h"
#include "mimic/mimiceditor.h"
#include "mimic/objectmenu.h"
#include "pages/databaseclient.h"
#include "protocolmaps/dnpdialog.h"
#include "protocolmaps/dnpfiles.h"
#include "protocolmaps/dnpmodel.h"
#include "protocolmaps/iec103map.h"
#include "protocolmaps/iec104map.h"
#include "protocolmaps/modbusconfigurator.h"
#include "protocolmaps/modbusmap.h"
#include "protocolmaps/spamap.h"
#include "settingsfile/packagearchiver.h"
#include "settingsfile/settingspackage.h"
#include "base/appglobals.h"
#include "shell/errordialog.h"
#include "shell/mainwindow.h"
#include "ui_mainwindow.h"
#include "ui_mimiceditor.h"

#include <bridgepanel/panel/bridgepanel.h>
#include <uanodepanel.h>

#include "fulldisk.h"
#include "../uploadwindowtest.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QUdpSocket>
#include <QtEndian>
#include <QtTest>

#include <memory>

using namespace uploadwindowtest;

namespace {

// Reads the 32-bit little-endian word at byte 8, which in the crypto file requests tells the kind
// of file; bytes 02 00 00 00 give 2. The request must be at least 12 bytes long.
qint32 requestWord(const QByteArray &request)
{
    return qFromLittleEndian<qint32>(request.constData() + 8);
}

// A file that can't be opened gives a marker and not an empty array. receivedFile() is empty when
// nothing arrived, so two missing files would otherwise compare as equal.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

} // namespace

// The tests share one pattern: connect, call a handler or press a button, let the events settle,
// then compare what the relay recorded with the history, the status text and the files left in the
// work directory. settle() is used with the code of a request that must come, settleBriefly()
// where none is expected or an answer is still on its way. The fixture holds the window, the relay
// and the message box catcher.
class tst_MainWindowUploads : public uploadwindowtest::Fixture
{
    Q_OBJECT

private slots:
    // Runs once for the class; init() and cleanup() then give each test a relay of its own and
    // clear it away.
    void initTestCase() { QVERIFY(prepare("KalventoUploadsTest")); }
    void init() { QVERIFY(startRelay()); }
    void cleanup() { reset(); }

    // Each row gives the handler, the name of its temporary file and the request that must follow
    // the upload.
    void panelSendsUploadThenRequest_data()
    {
        QTest::addColumn<bool>("gateway");
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("code");
        // The code is cast because QTest compares the type of a value with that of its column,
        // here int.
        QTest::newRow("gateway") << true << "gateway_tmp.csv" << int(TUNEDESK_REQ_SET_MODBUS_GATEWAY_CONFIG);
        QTest::newRow("opcua") << false << "opcua_tmp.csv" << int(TUNEDESK_REQ_SET_OPCUA_CONFIG);
    }
    // The handler writes the panel's text to a temporary file in the work directory, uploads it,
    // sends a request that names it, and deletes the file again.
    void panelSendsUploadThenRequest()
    {
        QFETCH(bool, gateway);
        QFETCH(QString, file);
        QFETCH(int, code);
        QVERIFY(connectWindow());
        MainWindow *w = m_window.get();
        // The letter ä takes two bytes in UTF-8, C3 A4, so a send in another encoding would show
        // up in the comparison below.
        const QString text = QString::fromUtf8("Slave;1;Päärele\nLLN0\n");
        if (gateway)
            w->sendGatewayToRelay(text);
        else
            w->sendOpcuaConfig(text);
        settle(code);
        QCOMPARE(m_relay->receivedFile(file), text.toUtf8());
        // The request carries the bare file name, without the work directory.
        QCOMPARE(requestTexts(m_relay->requests(code)), QStringList {file});
        QVERIFY(!QFile::exists(work(file)));
        QVERIFY(history().isEmpty());
    }

    // The panels' own send signals reach the handlers; a relay that refuses the OPC UA set-up is
    // reported by the device link. KX_SCREENSHOTS names a folder for a look at the window by hand.
    void sendsFromThePanels()
    {
        QVERIFY(connectWindow());
        MainWindow *w = m_window.get();
        SimRelay::Reply refused = refusal();
        // The text has 12 characters and a closing zero, 13 bytes in all. The length is passed
        // because the constructor would otherwise stop at the zero and leave it out.
        refused.body = QByteArray("no such node\0", 13);
        m_relay->scriptReply(TUNEDESK_REQ_SET_OPCUA_CONFIG, refused);
        w->dialogs().gatewayPanel->setCurrentConfigFile(kxTestData("/gateway/gateway.csv"));
        QVERIFY(w->dialogs().gatewayPanel->openConfigFile());
        // The signals are emitted with texts of their own, so what is sent doesn't come from the
        // file opened in the panel.
        emit w->dialogs().gatewayPanel->sendToRelay(QStringLiteral("slave text\n"));
        emit w->dialogs().opcuaPanel->sendConfigContent(QStringLiteral("LLN0\nPTOC1\n"));
        settle(TUNEDESK_REQ_SET_OPCUA_CONFIG);
        // The relay has recorded the request before the window has handled the answer; this second
        // wait lets the error reach the history.
        settleBriefly();
        QCOMPARE(
            requestTexts(m_relay->requests(TUNEDESK_REQ_SET_MODBUS_GATEWAY_CONFIG)), QStringList {"gateway_tmp.csv"});
        QCOMPARE(requestTexts(m_relay->requests(TUNEDESK_REQ_SET_OPCUA_CONFIG)), QStringList {"opcua_tmp.csv"});
        QVERIFY2(historyHas("Setup OPCUA error: no such node"), qPrintable(history().join('\n')));
        const QString shots = qEnvironmentVariable("KX_SCREENSHOTS");
        // Skipped unless the variable is set. The folder must exist already, since save() doesn't
        // create it.
        if (!shots.isEmpty()) {
            w->resize(1280, 800);
            w->show();
            w->dialogs().errorHistory->show();
            settleBriefly();
            QVERIFY(w->grab().save(shots + "/uploads_window.png"));
            QVERIFY(w->dialogs().errorHistory->grab().save(shots + "/uploads_history.png"));
            QVERIFY(w->dialogs().gatewayPanel->grab().save(shots + "/uploads_gateway.png"));
        }
    }

    // "which" picks the branch of the switch in the test, and "file" is the name that the error
    // message must tell.
    void refusedUploadSendsNoRequest_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("code");
        QTest::newRow("gateway") << 0 << "gateway_tmp.csv" << int(TUNEDESK_REQ_SET_MODBUS_GATEWAY_CONFIG);
        QTest::newRow("opcua") << 1 << "opcua_tmp.csv" << int(TUNEDESK_REQ_SET_OPCUA_CONFIG);
        QTest::newRow("modbus") << 2 << "mb.cfg" << int(TUNEDESK_REQ_SEND_MODBUS_MAP_CONFIG);
        QTest::newRow("mimic") << 3 << "mimic.xml" << int(TUNEDESK_REQ_SETUP_MIMIC);
        QTest::newRow("timers") << 4 << "timerconf.txt" << int(TUNEDESK_REQ_SET_TIMERS);
        QTest::newRow("time zone") << 5 << "timezone.txt" << int(TUNEDESK_REQ_SET_TZ);
    }
    // When the relay refuses the start of a file transfer, the request that would use the file
    // must not follow, and the history must name the file. Each handler that uploads and then
    // requests has a row here.
    void refusedUploadSendsNoRequest()
    {
        QFETCH(int, which);
        QFETCH(QString, file);
        QFETCH(int, code);
        QVERIFY(connectWindow());
        MainWindow *w = m_window.get();
        // The Modbus, mimic and timer handlers send a file that exists already. The gateway, OPC
        // UA and time-zone handlers write their own, so this content matters only to the first
        // three.
        QVERIFY(writeFile(work(file), "content\n"));
        m_relay->scriptReply(TUNEDESK_REQ_SEND_FILE_START, refusal());
        switch (which) {
        case 0:
            w->sendGatewayToRelay("x");
            break;
        case 1:
            w->sendOpcuaConfig("x");
            break;
        case 2:
            // mb.cfg goes out without the firmware test, so no question comes between the call and
            // the refused upload.
            w->modbusConfigUploadRequested(work(file));
            break;
        case 3:
            w->updateMimic(work(file));
            break;
        case 4:
            // setTimers() takes a name inside the work directory, unlike the two branches above,
            // which pass a full path.
            w->setTimers(file);
            break;
        case 5:
            w->setTimeZone("Europe/Helsinki", false);
            break;
        }
        settleBriefly();
        QVERIFY(m_relay->requests(code).isEmpty());
        QVERIFY2(
            historyHas(QStringLiteral("Could not send %1 to the relay.").arg(file)), qPrintable(history().join('\n')));
        // The temporary files go on every way out.
        if (which <= 1)
            QVERIFY(!QFile::exists(work(file)));
        // Four of the handlers don't promise to delete their file, so it is removed here. Where it
        // is gone already, remove() just returns false.
        QFile::remove(work(file));
    }

    // The work directory is moved to a small file system with no room left, so both handlers fail
    // while writing their text. An empty or cut-off file must not be uploaded in its place. The
    // test is skipped where such a file system can't be mounted.
    void fullDiskSendsNoEmptyFile()
    {
        FullDisk disk;
        if (!disk.isValid())
            QSKIP("No right to mount a small file system here");
        QVERIFY(connectWindow());
        MainWindow *w = m_window.get();
        // Kept so that the usual directory is back before the results are checked; a failed check
        // would leave the function at once.
        const QString work = workDirectory();
        setWorkDirectory(disk.path());
        QVERIFY(disk.fill());
        w->sendGatewayToRelay(QStringLiteral("Slave;1;Relay\n"));
        w->setTimeZone(QStringLiteral("Europe/Helsinki"), false);
        settleBriefly();
        setWorkDirectory(work);
        // Reported with the file's name; nothing was sent, neither the file nor its request.
        QVERIFY2(historyHas(QStringLiteral("Could not write %1").arg(disk.filePath("gateway_tmp.csv"))),
            qPrintable(history().join('\n')));
        QVERIFY2(historyHas(QStringLiteral("Could not write %1").arg(disk.filePath("timezone.txt"))),
            qPrintable(history().join('\n')));
        QVERIFY(m_relay->requests(TUNEDESK_REQ_SEND_FILE_START).isEmpty());
        QVERIFY(m_relay->requests(TUNEDESK_REQ_SET_MODBUS_GATEWAY_CONFIG).isEmpty());
        QVERIFY(m_relay->requests(TUNEDESK_REQ_SET_TZ).isEmpty());
        // The attempt leaves no empty or partial file behind either.
        QVERIFY(!QFile::exists(disk.filePath("gateway_tmp.csv")));
        QVERIFY(!QFile::exists(disk.filePath("timezone.txt")));
    }

    // The relay is running, but the window isn't connected to it. All four handlers must then
    // return without a file, a history row or a message box.
    void offlineHandlersDoNothing()
    {
        QVERIFY(m_relay->startPlain());
        MainWindow *w = make();
        // Drops rows that were there before, so the check at the end sees only what the calls
        // below add.
        w->dialogs().errorHistory->on_pushButtonClear_clicked();
        w->sendGatewayToRelay("x");
        w->sendOpcuaConfig("x");
        w->sendOpcuaCertificates(m_dir.filePath("opcua.key"), m_dir.filePath("opcua.crt"));
        w->purgeOpcuaCertificates();
        QVERIFY(!QFile::exists(work("gateway_tmp.csv")));
        QVERIFY(!QFile::exists(work("opcua_tmp.csv")));
        QVERIFY(history().isEmpty());
        QVERIFY(m_boxes->texts.isEmpty());
    }

    // Send in the older mimic editor: mimic.xml reaches the relay whole, then the request to set the
    // mimic up from it; a mimic.xml that cannot be written sends nothing.
    void mimicEditorSends()
    {
        QVERIFY(connectWindow());
        MainWindow *w = m_window.get();
        // Leftovers are removed first, so the file compared below is one that this Send wrote.
        QFile::remove(work("mimic.xml"));
        QFile::remove(work("tmp_mimic.xml"));
        w->showMimicEditor();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        auto *editor = w->findChild<MimicEditor *>();
        QVERIFY(editor);
        QVERIFY(editor->form()->pushButton_Send->isEnabled());
        // Stands in for showing the object menu, which would wait for a user: it sets a type and
        // returns Accepted.
        editor->runObjectMenu = [](ObjectMenu &menu) {
            menu.setType(16);
            return int(QDialog::Accepted);
        };
        // Cell 20 is what the check below finds in the file as place="20".
        editor->cellButton(20)->click();
        // Created before Send is pressed, because a spy records only the signals that come after
        // it.
        QSignalSpy done(w->dataThread(), &DataThread::mimicDone);
        editor->form()->pushButton_Send->click();
        settle(TUNEDESK_REQ_SETUP_MIMIC);
        QCOMPARE(requestTexts(m_relay->requests(TUNEDESK_REQ_SETUP_MIMIC)), QStringList {"mimic.xml"});
        QCOMPARE(m_relay->receivedFile("mimic.xml"), readFile(work("mimic.xml")));
        QVERIFY(m_relay->receivedFile("mimic.xml").contains("<object place=\"20\">"));
        QVERIFY(m_relay->receivedDigestOk("mimic.xml"));
        // wait() returns true only for a signal that comes while it is waiting. An answer that
        // came during settle() lets it time out, and the second half of the condition then accepts
        // it.
        QVERIFY(done.wait(5000) || !done.isEmpty());
        QCOMPARE(done.first().first().toBool(), true);

        // The member's place taken by a folder: nothing goes to the relay, the user is told.
        QVERIFY(QFile::remove(work("mimic.xml")));
        // A folder of that name can't be opened as a file, and the folder inside it keeps it from
        // being removed as an empty one.
        QVERIFY(QDir().mkpath(work("mimic.xml") + "/inside"));
        // Forgets the first send, so the empty list below speaks of the second alone.
        m_relay->clearRequests();
        editor->form()->pushButton_Send->click();
        settleBriefly();
        QVERIFY(m_relay->requests(TUNEDESK_REQ_SETUP_MIMIC).isEmpty());
        QVERIFY(historyHas("Could not write "));
        QDir(work("mimic.xml")).removeRecursively();

        // The relay sets a mimic up only from a file it holds.
        done.clear();
        // The request is emitted directly, without an upload before it. The relay therefore holds
        // no such file, and its answer must arrive as false. The spy was cleared because it still
        // held the earlier true.
        emit w->linkRequests().setupMimic(QStringLiteral("never-sent.xml"));
        QVERIFY(done.wait(5000) || !done.isEmpty());
        QCOMPARE(done.first().first().toBool(), false);
    }

    // updateMimic() is given a full path and setTimers() a name within the work directory, yet
    // both requests carry the bare name. The mimic's name isn't fixed either: mimic3.kxmc is sent
    // as it is.
    void smallFilesUploadThenRequest()
    {
        QVERIFY(connectWindow());
        MainWindow *w = m_window.get();
        QVERIFY(writeFile(work("mimic3.kxmc"), "<mimic/>"));
        QVERIFY(writeFile(work("timerconf.txt"), "T1;10\n"));
        w->updateMimic(work("mimic3.kxmc"));
        w->setTimers("timerconf.txt");
        // Waits for the request sent last; the mimic's has then been recorded as well.
        settle(TUNEDESK_REQ_SET_TIMERS);
        QCOMPARE(requestTexts(m_relay->requests(TUNEDESK_REQ_SETUP_MIMIC)), QStringList {"mimic3.kxmc"});
        QCOMPARE(requestTexts(m_relay->requests(TUNEDESK_REQ_SET_TIMERS)), QStringList {"timerconf.txt"});
        QCOMPARE(m_relay->receivedFile("timerconf.txt"), QByteArray("T1;10\n"));
        // A timer file name that leaves the work directory is not sent.
        w->setTimers("../timerconf.txt");
        settleBriefly();
        // Still the one from the first call: the name with ../ added no request, and the history
        // tells that it wasn't sent.
        QCOMPARE(m_relay->requests(TUNEDESK_REQ_SET_TIMERS).size(), 1);
        QVERIFY(historyHas("Could not send ../timerconf.txt"));
    }

    // The whole chain at level 3: both files are uploaded, each is installed by a request that
    // tells its kind, and one write of OPCUA_RECONF makes the relay take them up.
    void certificatesAtLevel3()
    {
        QVERIFY(connectWindow(3));
        MainWindow *w = m_window.get();
        w->sendOpcuaCertificates(m_dir.filePath("opcua.key"), m_dir.filePath("opcua.crt"));
        // The write by name is the last step, so once it is there the uploads and installs are
        // complete.
        settle(TUNEDESK_REQ_WRITE_BY_NAME);
        QCOMPARE(m_relay->receivedFile("opcua.key"), readFile(m_dir.filePath("opcua.key")));
        QCOMPARE(m_relay->receivedFile("opcua.crt"), readFile(m_dir.filePath("opcua.crt")));
        const QList<QByteArray> installs = m_relay->requests(TUNEDESK_REQ_SET_CRYPTO_FILE);
        QCOMPARE(installs.size(), 2);
        // The order is fixed: the private key first, then the certificate.
        QCOMPARE(requestWord(installs.at(0)), qint32(TUNEDESK_CRYPTO_OPCUA_PRIVATE_KEY));
        QCOMPARE(requestWord(installs.at(1)), qint32(TUNEDESK_CRYPTO_OPCUA_CERTIFICATE));
        // Bare names only: the relay never learns the PC's folders.
        QCOMPARE(requestTexts(installs, 4), QStringList({"opcua.key", "opcua.crt"}));
        QCOMPARE(writtenNames(m_relay->requests(TUNEDESK_REQ_WRITE_BY_NAME)), QStringList {"OPCUA_RECONF"});
        QCOMPARE(status(), QString("OPCUA certificate files sent."));
        QVERIFY(history().isEmpty());
    }

    // Level 4 is refused although level 3 is allowed, so the handlers' test is not "3 or more".
    // Sending and removing each give one row in the history, two in all, and nothing reaches the
    // relay.
    void keyFunctionsRefusedAtLevel4()
    {
        QVERIFY(connectWindow(4));
        MainWindow *w = m_window.get();
        w->sendOpcuaCertificates(m_dir.filePath("opcua.key"), m_dir.filePath("opcua.crt"));
        w->purgeOpcuaCertificates();
        settleBriefly();
        QCOMPARE(history().filter("Only super user is allowed to perform this action.").size(), 2);
        QVERIFY(m_relay->receivedFile("opcua.key").isEmpty());
        QVERIFY(m_relay->requests(TUNEDESK_REQ_SET_CRYPTO_FILE).isEmpty());
        QVERIFY(m_relay->requests(TUNEDESK_REQ_REMOVE_CRYPTO_FILE).isEmpty());
        QVERIFY(m_relay->requests(TUNEDESK_REQ_WRITE_BY_NAME).isEmpty());
    }

    // The second argument asks for a connection without TLS. The level is 3, so the user's rights
    // can't be the reason for the refusal. No file transfer starts at all, which means that the
    // certificate stays back too.
    void keyNeverOverPlainTcp()
    {
        QVERIFY(connectWindow(3, true));
        MainWindow *w = m_window.get();
        w->sendOpcuaCertificates(m_dir.filePath("opcua.key"), m_dir.filePath("opcua.crt"));
        settleBriefly();
        QVERIFY(historyHas("The OPCUA key is sent only over an encrypted connection."));
        QVERIFY(m_relay->receivedFile("opcua.key").isEmpty());
        QVERIFY(m_relay->requests(TUNEDESK_REQ_SEND_FILE_START).isEmpty());
        QVERIFY(m_relay->requests(TUNEDESK_REQ_WRITE_BY_NAME).isEmpty());
    }

    // "installs" counts the install requests that the relay saw, including a refused one. A file
    // whose upload failed isn't installed, but the other one still is, which gives 1. A refused
    // key install doesn't stop the certificate's, which gives 2. With both uploads refused there
    // is nothing to install.
    void halfSentPair_data()
    {
        QTest::addColumn<int>("failing"); // 0 key upload, 1 certificate file, 2 key install, 3 both uploads
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<int>("installs");
        const QString half = "Only one of the OPCUA key and certificate was sent";
        QTest::newRow("key upload") << 0 << QStringList {"Fail to send OPCUA key", half} << 1;
        QTest::newRow("certificate file") << 1 << QStringList {"Fail to send OPCUA certificate", half} << 1;
        QTest::newRow("key install") << 2 << QStringList {"Error setting crypto file: Check UAC level", half} << 2;
        QTest::newRow("both uploads") << 3 << QStringList {"Fail to send OPCUA key", "Fail to send OPCUA certificate"}
                                      << 0;
    }
    // The key and the certificate only work as a pair. Whichever half fails, the user must be told
    // about that step and, when one half did go through, that the pair is incomplete.
    void halfSentPair()
    {
        QFETCH(int, failing);
        QFETCH(QStringList, messages);
        QFETCH(int, installs);
        QVERIFY(connectWindow(3));
        MainWindow *w = m_window.get();
        // The last argument is the number of replies to refuse. One hits the key alone, because it
        // is uploaded first; two hit the certificate as well.
        if (failing == 0 || failing == 3)
            m_relay->scriptReply(TUNEDESK_REQ_SEND_FILE_START, refusal(), failing == 3 ? 2 : 1);
        if (failing == 2) {
            // Status 6 is reported as "Check UAC level". The reply is scripted once, so it meets
            // the key's install and leaves the certificate's alone.
            SimRelay::Reply uac;
            uac.status = 6;
            m_relay->scriptReply(TUNEDESK_REQ_SET_CRYPTO_FILE, uac);
        }
        // A certificate that cannot be read does not go either.
        const QString certificate = m_dir.filePath(failing == 1 ? "missing.crt" : "opcua.crt");
        w->sendOpcuaCertificates(m_dir.filePath("opcua.key"), certificate);
        settleBriefly();
        QCOMPARE(m_relay->requests(TUNEDESK_REQ_SET_CRYPTO_FILE).size(), installs);
        for (const QString &message : messages)
            QVERIFY2(historyHas(message), qPrintable(history().join('\n')));
        // With neither file sent there is no half pair, so that message would be wrong here.
        if (failing == 3)
            QVERIFY(!historyHas("Only one of the OPCUA key and certificate was sent"));
        // No reconfiguration and no report of success on a pair that is not complete.
        QVERIFY(m_relay->requests(TUNEDESK_REQ_WRITE_BY_NAME).isEmpty());
        QVERIFY(status() != QLatin1String("OPCUA certificate files sent."));
    }

    void purge()
    {
        // Removal mirrors the sending: the key, then the certificate, then one write of
        // OPCUA_RECONF, and only after that the status text.
        QVERIFY(connectWindow(3));
        MainWindow *w = m_window.get();
        w->purgeOpcuaCertificates();
        settle(TUNEDESK_REQ_WRITE_BY_NAME);
        const QList<QByteArray> removals = m_relay->requests(TUNEDESK_REQ_REMOVE_CRYPTO_FILE);
        QCOMPARE(removals.size(), 2);
        QCOMPARE(requestWord(removals.at(0)), qint32(TUNEDESK_CRYPTO_OPCUA_PRIVATE_KEY));
        QCOMPARE(requestWord(removals.at(1)), qint32(TUNEDESK_CRYPTO_OPCUA_CERTIFICATE));
        QCOMPARE(writtenNames(m_relay->requests(TUNEDESK_REQ_WRITE_BY_NAME)), QStringList {"OPCUA_RECONF"});
        QCOMPARE(status(), QString("OPCUA certificate files removed."));
        // A refused removal is not reported as done.
        m_relay->clearRequests();
        m_relay->scriptReply(TUNEDESK_REQ_REMOVE_CRYPTO_FILE, refusal());
        // The success text of the first removal is still showing and would spoil the last check.
        w->setStatusText(QString());
        w->purgeOpcuaCertificates();
        settleBriefly();
        // Only the first removal is refused. The second is asked for all the same, but the relay
        // isn't told to reconfigure.
        QCOMPARE(m_relay->requests(TUNEDESK_REQ_REMOVE_CRYPTO_FILE).size(), 2);
        QVERIFY(m_relay->requests(TUNEDESK_REQ_WRITE_BY_NAME).isEmpty());
        QVERIFY(historyHas("The OPCUA certificate files were not removed"));
        QVERIFY(status() != QLatin1String("OPCUA certificate files removed."));
    }

    void modbusFirmwareTest_data()
    {
        QTest::addColumn<QString>("firmware");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("box");
        QTest::addColumn<bool>("sent");
        const QString refused = "The relay's firmware doesn't support the new modbus editor.\n";
        const QString question = "Unable to check if modbus editor is supported in this firmware version.\n"
                                 "Sending to unsupported version will stop fast modbus from working.\n"
                                 "Do you want to continue?";
        // Held as int because the column's type is int and QTest doesn't convert the enum value.
        const int yes = QMessageBox::Yes;
        const int no = QMessageBox::No;
        QTest::newRow("2.5.6.1 build 57") << "KX450-v2.5.6.1-57-rel" << yes << refused << false;
        QTest::newRow("2.5.6.1 build 58") << "KX450-v2.5.6.1-58-rel" << yes << "" << true;
        QTest::newRow("2.1.0.9") << "KX410-v2.1.0.9-3" << yes << refused << false;
        QTest::newRow("2.10.0.1 asks, yes") << "KX410-v2.10.0.1-3" << yes << question << true;
        QTest::newRow("2.5.6 asks, no") << "KX450-v2.5.6-70" << no << question << false;
        QTest::newRow("no v2, yes") << "3.12.4.2207" << yes << question << true;
    }
    void modbusFirmwareTest()
    {
        QFETCH(QString, firmware);
        QFETCH(int, answer);
        QFETCH(QString, box);
        QFETCH(bool, sent);
        // Set before connecting, so the version is in place whenever the window reads it.
        m_relay->setTextWords("DEV_SWVERMI_", firmware);
        QVERIFY(connectWindow());
        MainWindow *w = m_window.get();
        // Checks that the version arrives whole; the rows would otherwise judge a different text.
        QCOMPARE(w->readFirmwareVersion(), firmware);
        QVERIFY(writeFile(work("mbd.cfg"), "HR;1;I_L1\n"));
        // Has to be set before the upload is asked for, as the box opens while that is being
        // handled.
        m_boxes->answer = answer;
        w->modbusConfigUploadRequested(work("mbd.cfg"));
        // A request that must come is waited for by its code. Where none may come, there is only a
        // short pause to let a wrong one show up.
        if (sent)
            settle(TUNEDESK_REQ_SEND_MODBUS_MAP_CONFIG);
        else
            settleBriefly();
        QCOMPARE(m_boxes->texts, box.isEmpty() ? QStringList() : QStringList {box});
        if (!box.isEmpty())
            QCOMPARE(m_boxes->titles, QStringList {"Send modbus configuration"});
        QCOMPARE(requestTexts(m_relay->requests(TUNEDESK_REQ_SEND_MODBUS_MAP_CONFIG)),
            sent ? QStringList {"mbd.cfg"} : QStringList());
        // An empty file on the relay's side means that none arrived, so emptiness must be the
        // opposite of "sent".
        QCOMPARE(m_relay->receivedFile("mbd.cfg").isEmpty(), !sent);
    }

    // The firmware is build 57, for which mbd.cfg is refused. mb.cfg still goes out, without a
    // box, since the file name decides whether the test is made.
    void oldRegisterListWithoutTest()
    {
        m_relay->setTextWords("DEV_SWVERMI_", "KX450-v2.5.6.1-57-rel");
        QVERIFY(connectWindow());
        MainWindow *w = m_window.get();
        QVERIFY(writeFile(work("mb.cfg"), "1;2;3\n"));
        // Connecting may have read values by name; clearing the record makes the last check count
        // only the reads of the upload.
        m_relay->clearRequests();
        w->modbusConfigUploadRequested(work("mb.cfg"));
        settle(TUNEDESK_REQ_SEND_MODBUS_MAP_CONFIG);
        QVERIFY(m_boxes->texts.isEmpty());
        QCOMPARE(requestTexts(m_relay->requests(TUNEDESK_REQ_SEND_MODBUS_MAP_CONFIG)), QStringList {"mb.cfg"});
        // No firmware read either.
        QVERIFY(m_relay->requests(TUNEDESK_REQ_READ_BY_NAME).isEmpty());
    }

    void timeZone()
    {
        // With true the zone is only saved in the work directory for the settings file; with false
        // it is also uploaded, followed by the request to set it. The relay must see nothing from
        // the first call.
        QVERIFY(connectWindow());
        MainWindow *w = m_window.get();
        // A file under the other spelling must disappear when the zone is saved, or two files
        // would disagree.
        QVERIFY(writeFile(work("TimeZone.txt"), "Old/Zone"));
        // The í takes two bytes in UTF-8, so the comparison of the saved file also checks its
        // encoding.
        const QString zone = QString::fromUtf8("America/Bahía_Banderas");
        w->setTimeZone(zone, true);
        settleBriefly();
        QCOMPARE(readFile(work("timezone.txt")), zone.toUtf8());
        QVERIFY(!QFile::exists(work("TimeZone.txt")));
        QCOMPARE(status(), QString("Timezone saved in the setting file."));
        QVERIFY(m_relay->requests(TUNEDESK_REQ_SEND_FILE_START).isEmpty());
        QVERIFY(m_relay->requests(TUNEDESK_REQ_SET_TZ).isEmpty());
        w->setTimeZone("Europe/Helsinki", false);
        settle(TUNEDESK_REQ_SET_TZ);
        QCOMPARE(m_relay->receivedFile("timezone.txt"), QByteArray("Europe/Helsinki"));
        QCOMPARE(m_relay->requests(TUNEDESK_REQ_SET_TZ).size(), 1);
    }

    void timeZoneAfterFirmwareUpdate()
    {
        // The zone is taken from fwtmp/timezone.txt and goes to the relay as plain timezone.txt. A
        // missing or empty file means that there is nothing to set, which isn't an error: no
        // request and no history row.
        QVERIFY(connectWindow());
        MainWindow *w = m_window.get();
        QVERIFY(QDir(workDirectory()).mkpath("fwtmp"));
        // Missing, then empty: nothing.
        QFile::remove(work("fwtmp/timezone.txt"));
        w->setTimeZoneFW();
        QVERIFY(writeFile(work("fwtmp/timezone.txt"), ""));
        w->setTimeZoneFW();
        settleBriefly();
        QVERIFY(m_relay->requests(TUNEDESK_REQ_SEND_FILE_START).isEmpty());
        QVERIFY(m_relay->requests(TUNEDESK_REQ_SET_TZ).isEmpty());
        QVERIFY(history().isEmpty());
        QVERIFY(writeFile(work("fwtmp/timezone.txt"), "Asia/Tokyo"));
        w->setTimeZoneFW();
        settle(TUNEDESK_REQ_SET_TZ);
        QCOMPARE(m_relay->receivedFile("timezone.txt"), QByteArray("Asia/Tokyo"));
        // One request in all, so the two calls before the file had any content sent nothing later
        // either.
        QCOMPARE(m_relay->requests(TUNEDESK_REQ_SET_TZ).size(), 1);
    }

    // Send to relay: the dialog's dnp3.cfg goes to the relay with its CRLF bytes, and only then the
    // request that names it.
    void dnpSendUploadsThenRequests()
    {
        QVERIFY(connectWindow());
        MainWindow *w = m_window.get();
        DnpDialog *dnp = w->dialogs().dnp;
        // The dialog writes dnp3.cfg into this directory, where the window picks it up for the
        // upload.
        dnp->setWorkDirectory(workDirectory());
        QVERIFY(dnp->loadMasterMap(kxTestData("/protocolmaps/dnp3_mastermap.txt")));
        QVERIFY(dnp->openConfig(kxTestData("/protocolmaps/dnp3.cfg")));
        dnp->sendToRelayClicked();
        settle(TUNEDESK_REQ_SET_DNP);
        const QByteArray bytes = readFile(kxTestData("/protocolmaps/dnp3.cfg"));
        // Makes sure that the sample really has CRLF line ends. With plain LF, the comparison
        // after it would not show that they are kept.
        QVERIFY(bytes.contains("\r\n"));
        QCOMPARE(m_relay->receivedFile("dnp3.cfg"), bytes);
        QCOMPARE(requestTexts(m_relay->requests(TUNEDESK_REQ_SET_DNP)), QStringList {"dnp3.cfg"});
        // The upload came first: the relay's answer is no error.
        settleBriefly();
        QVERIFY2(history().isEmpty(), qPrintable(history().join('\n')));
        QCOMPARE(readFile(work("dnp3.cfg")), bytes);
        // The relay's answer is confirmed as the other maps' are.
        QVERIFY(w->statusBar()->currentMessage().contains(QStringLiteral("DNP3 has been set.")));

        // A request without an upload of its own is not passed on.
        emit dnp->sendToRelay(QStringLiteral("dnp3.cfg"));
        settleBriefly();
        // The one request is that of the button; the signal emitted alone added none.
        QCOMPARE(m_relay->requests(TUNEDESK_REQ_SET_DNP).size(), 1);
    }

    // The button still writes dnp3.cfg, but the relay refuses to take it. The request must then be
    // held back, as it would name a file that the relay didn't receive.
    void dnpFailedUploadSendsNoRequest()
    {
        QVERIFY(connectWindow());
        MainWindow *w = m_window.get();
        DnpDialog *dnp = w->dialogs().dnp;
        dnp->setWorkDirectory(workDirectory());
        QVERIFY(dnp->loadMasterMap(kxTestData("/protocolmaps/dnp3_mastermap.txt")));
        m_relay->scriptReply(TUNEDESK_REQ_SEND_FILE_START, refusal());
        dnp->sendToRelayClicked();
        settleBriefly();
        QVERIFY(m_relay->requests(TUNEDESK_REQ_SET_DNP).isEmpty());
        QVERIFY2(historyHas("Could not send dnp3.cfg to the relay."), qPrintable(history().join('\n')));
        QFile::remove(work("dnp3.cfg"));
    }

    // The sample relay's package fills the dialog; closing the package empties it.
    void dnpFollowsThePackage()
    {
        // Opening a settings package needs the archiver program, so there is nothing to test
        // without it.
        if (PackageArchiver::defaultProgram().isEmpty())
            QSKIP("7-Zip is not installed");
        QVERIFY(m_relay->startPlain());
        MainWindow *w = make();
        Ui_MainWindow *f = w->form();
        QVERIFY(!f->actionDNP->isEnabled());
        // The package is unpacked after openFile() has returned. The spy must exist before the
        // call, and the contents may be looked at only after the signal.
        QSignalSpy ended(w->package(), &SettingsPackage::zipEnded);
        w->openFile(kxTestData("/relay/sample.kxs"));
        QVERIFY(ended.wait(30000));
        QVERIFY(w->isFileOpen());
        QVERIFY(f->actionDNP->isEnabled());
        DnpDialog *dnp = w->dialogs().dnp;
        QCOMPARE(dnp->workDirectory(), workDirectory());
        QCOMPARE(dnp->configPath(), work("dnp3.cfg"));
        // The point numbers and the table's rows are separate: the sample gives 21 numbers but
        // only 4 rows, so both are checked here and again after closing.
        QCOMPARE(dnp->pointNumbers(DnpFiles::BinaryInput).size(), 21);
        QCOMPARE(dnp->model(DnpFiles::BinaryInput)->rowCount(), 4);
        QCOMPARE(dnp->model(DnpFiles::BinaryInput)->index(0, 0).data().toString(), QString("Digital input 1 1"));
        QCOMPARE(dnp->model(DnpFiles::Command)->index(1, 0).data().toString(), QString("Reset protection latches"));
        f->actionDNP->trigger();
        QVERIFY(dnp->isVisible());
        QVERIFY(w->closeFile(false));
        QVERIFY(!f->actionDNP->isEnabled());
        // An open dialog stays open, empty.
        QVERIFY(dnp->isVisible());
        // Runs from 0 to KindCount, so a kind added to DnpFiles later is covered as well.
        for (int kind = 0; kind < DnpFiles::KindCount; ++kind) {
            QCOMPARE(dnp->model(kind)->rowCount(), 0);
            QVERIFY(dnp->pointNumbers(kind).isEmpty());
        }
        dnp->hide();
    }

    // The GI maps' Send: the saved GI file goes to the relay, and only then the request that names it.
    void giSendUploadsThenRequests_data()
    {
        // Both maps must behave alike; the rows differ only in the map used, the file name and the
        // request.
        QTest::addColumn<bool>("iec103");
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("code");
        QTest::newRow("IEC 103") << true << "iec103_gi.txt" << int(TUNEDESK_REQ_SEND_IEC103_GI);
        QTest::newRow("IEC 101/104") << false << "iec104_gi.txt" << int(TUNEDESK_REQ_SEND_IEC104_GI);
    }
    void giSendUploadsThenRequests()
    {
        QFETCH(bool, iec103);
        QFETCH(QString, file);
        QFETCH(int, code);
        QVERIFY(connectWindow());
        MainWindow *w = m_window.get();
        Iec103Map *map103 = w->dialogs().iec103Map;
        Iec104Map *map104 = w->dialogs().iec104Map;
        // The maps save their GI files in this directory, and the upload is compared with the copy
        // found there.
        map103->setWorkDirectory(workDirectory());
        map104->setWorkDirectory(workDirectory());
        if (iec103) {
            QVERIFY(map103->loadMap(kxTestData("/relay/iec103map.txt")));
            // The GI file has to be saved first, since the send passes on the saved file.
            QVERIFY(map103->saveGI());
            QVERIFY(map103->sendToRelay());
        } else {
            QVERIFY(map104->loadMap(kxTestData("/relay/iec104map.txt")));
            QVERIFY(map104->saveGI());
            QVERIFY(map104->sendToRelay());
        }
        settle(code);
        QVERIFY(readFile(work(file)).contains("\r\n"));
        // Compared byte for byte, so the CRLF line ends found above must also survive the upload.
        QCOMPARE(m_relay->receivedFile(file), readFile(work(file)));
        QCOMPARE(requestTexts(m_relay->requests(code)), QStringList {file});
        // The upload came first: the relay's answer is no error.
        settleBriefly();
        QVERIFY2(history().isEmpty(), qPrintable(history().join('\n')));

        // A request without an upload of its own is not passed on.
        if (iec103)
            emit map103->sendToRelayRequested(file);
        else
            emit map104->sendToRelayRequested(file);
        settleBriefly();
        // Still the one from the real send: the bare signal names a file that was uploaded before,
        // yet each request needs an upload of its own.
        QCOMPARE(m_relay->requests(code).size(), 1);
        QFile::remove(work(file));
    }

    void giFailedUploadSendsNoRequest()
    {
        QVERIFY(connectWindow());
        MainWindow *w = m_window.get();
        Iec103Map *map = w->dialogs().iec103Map;
        map->setWorkDirectory(workDirectory());
        QVERIFY(map->loadMap(kxTestData("/relay/iec103map.txt")));
        QVERIFY(map->saveGI());
        m_relay->scriptReply(TUNEDESK_REQ_SEND_FILE_START, refusal());
        // Returns true although the relay refuses the file. The result therefore doesn't tell how
        // the upload went; that shows only in the history.
        QVERIFY(map->sendToRelay());
        settleBriefly();
        QVERIFY(m_relay->requests(TUNEDESK_REQ_SEND_IEC103_GI).isEmpty());
        QVERIFY2(historyHas("Could not send iec103_gi.txt to the relay."), qPrintable(history().join('\n')));
        QFile::remove(work("iec103_gi.txt"));
    }

    // The user register list's Send: mb.cfg as the list shows it, then request 37.
    void registerListSendUploadsThenRequests()
    {
        QVERIFY(connectWindow());
        MainWindow *w = m_window.get();
        // Written before the map is loaded, because the list takes its two rows from this file.
        QVERIFY(writeFile(work("mb.cfg"), "2,2\n10,2\n"));
        ModbusMap *map = w->dialogs().modbusMap;
        map->loadMap(kxTestData("/relay/modbusmap.txt"));
        ModbusConfigurator *list = map->configurator();
        QCOMPARE(list->listModel()->rowCount(), 2);
        QVERIFY(list->sendToRelayButton()->isEnabled());
        list->sendToRelayButton()->click();
        settle(TUNEDESK_REQ_SEND_MODBUS_MAP_CONFIG);
        // The file was written with LF and arrives with CRLF: the button saves the list anew and
        // doesn't pass on the old file.
        QCOMPARE(m_relay->receivedFile("mb.cfg"), QByteArray("2,2\r\n10,2\r\n"));
        QCOMPARE(requestTexts(m_relay->requests(TUNEDESK_REQ_SEND_MODBUS_MAP_CONFIG)), QStringList {"mb.cfg"});
        settleBriefly();
        QVERIFY2(history().isEmpty(), qPrintable(history().join('\n')));
        QFile::remove(work("mb.cfg"));
    }

    // The sample relay's package fills the map windows; closing the package empties them.
    void protocolMapsFollowThePackage()
    {
        // The package can't be unpacked without the archiver program.
        if (PackageArchiver::defaultProgram().isEmpty())
            QSKIP("7-Zip is not installed");
        QVERIFY(m_relay->startPlain());
        MainWindow *w = make();
        Ui_MainWindow *f = w->form();
        for (QAction *a : {f->actionModbus_Map, f->actionSPA_Map, f->actionIEC103_Map})
            QVERIFY(!a->isEnabled());
        // Must be listening before openFile(), as the end of the unpacking is told by a signal.
        QSignalSpy ended(w->package(), &SettingsPackage::zipEnded);
        w->openFile(kxTestData("/relay/sample.kxs"));
        QVERIFY(ended.wait(30000));
        QVERIFY(w->isFileOpen());
        WindowDialogs &d = w->dialogs();
        for (QAction *a : {f->actionModbus_Map, f->actionSPA_Map, f->actionIEC103_Map, f->actionIEC104_Map})
            QVERIFY2(a->isEnabled(), qPrintable(a->objectName()));
        // The IEC 103 map with its GI file (the fifth point's GI differs from the map's).
        QStandardItemModel *indications = d.iec103Map->indications();
        QCOMPARE(indications->rowCount(), 5);
        QCOMPARE(indications->item(0, 2)->text(), QString("Digital input 1"));
        QCOMPARE(indications->item(4, 3)->text(), QString("1"));
        QCOMPARE(d.iec103Map->measurands()->rowCount(), 3);
        QCOMPARE(d.iec104Map->model(0)->item(2, 3)->text(), QString("Object 1 open Enabled"));
        QCOMPARE(d.iec104Map->model(1)->item(1, 1)->text(), QString("0"));
        QCOMPARE(d.iec104Map->model(5)->rowCount(), 1);
        QCOMPARE(d.spaMap->table()->topLevelItemCount(), 4);
        QCOMPARE(d.modbusMap->table()->topLevelItemCount(), 5);
        QStandardItemModel *list = d.modbusMap->configurator()->listModel();
        QCOMPARE(list->rowCount(), 3);
        // The third register of the sample's list; the row is counted from 0.
        QCOMPARE(list->item(2, 0)->text(), QString("8005"));
        // The map's saves write into this package.
        QVERIFY(d.iec103Map->saveGI());
        // One line for each of the five indications. The last 1 is the value checked above in row
        // 4, which came from the GI file and not from the map, so saving keeps the package's own
        // choice.
        QCOMPARE(readFile(work("iec103_gi.txt")), QByteArray("1\r\n0\r\n1\r\n1\r\n1\r\n"));

        f->actionModbus_Map->trigger();
        f->actionSPA_Map->trigger();
        f->actionIEC103_Map->trigger();
        f->actionIEC104_Map->trigger();
        // The maps are of different classes, and a braced list in a range loop needs one common
        // type, hence the casts.
        for (QWidget *window : {static_cast<QWidget *>(d.modbusMap), static_cast<QWidget *>(d.spaMap),
                 static_cast<QWidget *>(d.iec103Map), static_cast<QWidget *>(d.iec104Map)})
            QVERIFY(window->isVisible());
        const QString shots = qEnvironmentVariable("KX_SCREENSHOTS");
        // Only for a look by hand. The configurator is shown here because no action above opened
        // it.
        if (!shots.isEmpty()) {
            d.modbusMap->configurator()->show();
            settleBriefly();
            QVERIFY(d.modbusMap->grab().save(shots + "/package_modbusmap.png"));
            QVERIFY(d.modbusMap->configurator()->grab().save(shots + "/package_modbusconfigurator.png"));
            QVERIFY(d.spaMap->grab().save(shots + "/package_spamap.png"));
            QVERIFY(d.iec103Map->grab().save(shots + "/package_iec103map.png"));
            QVERIFY(d.iec104Map->grab().save(shots + "/package_iec104map.png"));
        }

        QVERIFY(w->closeFile(false));
        for (QAction *a : {f->actionModbus_Map, f->actionSPA_Map, f->actionIEC103_Map})
            QVERIFY(!a->isEnabled());
        // Open windows stay open, empty.
        QVERIFY(d.iec103Map->isVisible());
        // Row counts can't be negative, so a sum of 0 means that both are empty.
        QCOMPARE(d.iec103Map->indications()->rowCount() + d.iec104Map->model(0)->rowCount(), 0);
        QCOMPARE(d.spaMap->table()->topLevelItemCount() + d.modbusMap->table()->topLevelItemCount(), 0);
        // The pointer was taken while the package was open: the list's model is emptied in place
        // and not replaced by a new one.
        QCOMPARE(list->rowCount(), 0);
        // The configurator is in the list too, since the screenshot branch may have shown it.
        for (QWidget *window :
            {static_cast<QWidget *>(d.modbusMap), static_cast<QWidget *>(d.spaMap), static_cast<QWidget *>(d.iec103Map),
                static_cast<QWidget *>(d.iec104Map), static_cast<QWidget *>(d.modbusMap->configurator())})
            window->hide();
    }

    void activeStages()
    {
        // Without a connection the answer comes from the cached values, which are still empty at
        // first.
        QVERIFY(m_relay->startPlain());
        MainWindow *w = make();
        QSignalSpy answers(w, &MainWindow::activeStagesSelected);
        // The last name is unknown on purpose, to see how it is answered.
        const QStringList names {"DEV_ENABLE_UAC_OPER", "RELE_MODE", "NO_SUCH_STAGE"};
        // No values in the cache: a shorter answer than the question gives none.
        w->answerActiveStages(names);
        QCOMPARE(answers.size(), 0);
        // copy() doesn't overwrite and fails when the target exists, which is why the file is
        // removed at the end.
        QVERIFY(QFile::copy(kxTestData("/relay/values.txt"), work("values.txt")));
        QVERIFY(w->databaseClient()->loadValuesFile());
        w->answerActiveStages(names);
        QCOMPARE(answers.size(), 1);
        // One entry for each name, in the order asked. The unknown name counts as not active and
        // doesn't shorten the answer.
        QCOMPARE(answers.at(0).at(0).value<QVector<bool>>(), QVector<bool>({true, false, false}));
        QFile::remove(work("values.txt"));
    }

    void activeStagesInLiveEdit()
    {
        QVERIFY(connectWindow());
        MainWindow *w = m_window.get();
        // The values are the reverse of those in the sample file, where the first name is on and
        // the second off. The answer {false, true} can therefore only come from the relay.
        m_relay->setValueText("RELE_MODE", "1");
        m_relay->setValueText("DEV_ENABLE_UAC_OPER", "0");
        // Live editing makes the question go to the relay instead of the cache.
        w->live().liveEdit = true;
        QSignalSpy answers(w, &MainWindow::activeStagesSelected);
        w->answerActiveStages({"DEV_ENABLE_UAC_OPER", "RELE_MODE"});
        QCOMPARE(answers.size(), 1);
        QCOMPARE(answers.at(0).at(0).value<QVector<bool>>(), QVector<bool>({false, true}));
        // Switched back before cleanup() takes the window down.
        w->live().liveEdit = false;
    }
};

QTEST_MAIN(tst_MainWindowUploads)
#include "tst_mainwindowuploads.moc"
