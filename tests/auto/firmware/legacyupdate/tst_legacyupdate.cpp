// The older .zip firmware update through the window against the simulated relay on 127.0.0.1: the dispatch of
// a chosen file, meta.txt of the package, and the refusals before anything is uploaded (a relay too old or
// asking too much of the program, a missing flashport library, a hostile value in the relay's environment).

#include "../legacytest.h"

#include <QProgressDialog>
#include <QStandardPaths>
#include <QTreeWidget>

using namespace legacytest;

class tst_LegacyUpdate : public QObject, public Session
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(fetchtest::setUp(QStringLiteral("KalventoLegacyUpdateTest"), m_dir.path(), m_ca));
    }
    void init() { QVERIFY(m_fixture.begin()); }
    void cleanup() { m_fixture.session.end(); }

    void metaFileOfThePackage()
    {
        QVERIFY(connectWindow(0));
        // No meta.txt: nothing to check.
        QVERIFY(dialog().checkRequiredToolVersion());
        QVERIFY(put("fwtmp/meta.txt", "REQUIRED_TUNEDESK_VERSION 7\n"));
        dialog().busy = true;
        QVERIFY(!dialog().checkRequiredToolVersion());
        QCOMPARE(logTexts(dialog()).constLast(),
            QStringLiteral("Firmware upgrade failed. %1 version too old. Please update %1.").arg(productName()));
    }

    void dispatch_data()
    {
        QTest::addColumn<int>("series");
        QTest::addColumn<QString>("file"); // in the test folder; empty: an empty file field
        QTest::addColumn<bool>("takesBoxes");
        QTest::addColumn<QString>("said");
        QTest::newRow("empty field") << 1 << "" << false << "Cannot upgrade firmware. Firmware file does not exist.";
        QTest::newRow("missing file") << 0 << "missing.zip" << false
                                      << "Cannot upgrade firmware. Firmware file does not exist.";
        QTest::newRow("450 .zip on a box relay")
            << 1 << "fw.zip" << true << "Cannot downgrade firmware. Please use downgrader file.";
        QTest::newRow("450 .box") << 1 << "fw.box" << false << "Firmware update failed";
        // Case-sensitive: an upper-case extension is no .zip here and goes the older way.
        QTest::newRow("450 .ZIP on a box relay") << 1 << "fw.ZIP" << true << "";
        // The 400 series takes a .box the older way too, and calls it by its own name.
        QTest::newRow("400 .box") << 0 << "QWRTA-410.box" << false << "";
    }
    void dispatch()
    {
        QFETCH(int, series);
        QFETCH(QString, file);
        QFETCH(bool, takesBoxes);
        QFETCH(QString, said);
        if (takesBoxes)
            relay().setCapabilities({5, 5, 3, 71, 3, 0, 0});
        QVERIFY(connectWindow(series));
        const QString path = file.isEmpty() ? QString() : m_dir.filePath(file);
        if (file.startsWith(QLatin1String("fw.")) || file.startsWith(QLatin1String("QWRTA-")))
            QVERIFY(fetchtest::writeFile(path, "not really a package"));
        QFile::remove(workDirectory() + QStringLiteral("/fwlog.txt"));
        dialog().form()->lineEdit_File->setText(path);
        dialog().updateFirmware();
        QTRY_VERIFY_WITH_TIMEOUT(!dialog().busy, 20000);
        const QStringList log = logTexts(dialog());
        QVERIFY2(!log.isEmpty(), "nothing reported");
        const QByteArray steps = fetchtest::readFile(workDirectory() + QStringLiteral("/fwlog.txt"));
        if (said.isEmpty()) {
            // The older way ran: its step log begins with its first step.
            // The unpack empties the work directory, but the step log stays under its name with every step.
            QVERIFY2(steps.startsWith("\n0: init fwupgrade\n1: read fw version"), steps.constData());
            QVERIFY2(steps.contains(": open firmware zip-file"), steps.constData());
            // It failed, and its step log ends with the dialog's verdict.
            QVERIFY2(steps.endsWith(": " + log.constLast().toUtf8()), steps.constData());
            const QString sent = log.filter(QStringLiteral("Sent at the user's word")).value(0);
            if (file.endsWith(QLatin1String(".box")))
                QCOMPARE(sent,
                    QStringLiteral("The package QWRTA-410.box went the older update's way, which checks no "
                                   "signature; only the relay checks the firmware image. Sent at the user's word."));
            else
                QVERIFY2(sent.startsWith(QStringLiteral("The .zip package carries no signature")), qPrintable(sent));
        } else {
            QCOMPARE(log.constLast(), said);
            QVERIFY(!steps.contains("init fwupgrade"));
        }
        QVERIFY(!dialog().legacyProgressWindow());
    }

    void refusedRelay_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("toolLevel");
        QTest::addColumn<QString>("said");
        QTest::newRow("firmware too old")
            << "v1.0.3-399"
            << "6"
            << "Firmware upgrade failed. Firmware version too old. Please contact support.";
        QTest::newRow("tool level 7")
            << "v1.0.3-400"
            << "7"
            << QStringLiteral("Firmware upgrade failed. %1 version too old. Please update %1.").arg(productName());
    }
    void refusedRelay()
    {
        QFETCH(QString, version);
        QFETCH(QString, toolLevel);
        QFETCH(QString, said);
        relay().setTextWords(QStringLiteral("DEV_SWVERMI_"), version);
        relay().setValueText(QStringLiteral("DEV_MINTDESK"), toolLevel);
        QVERIFY(connectWindow(0));
        answerCommands(Printenv400);
        update(QStringLiteral("QWRTA-410.zip"), {packagetest::file(QStringLiteral("fw_n.zip"))}, [] { return false; });
        QCOMPARE(logTexts(dialog()).constLast(), said);
        // Nothing was asked of the relay beyond its values.
        QVERIFY(linesSent(relay().requests()).isEmpty());
    }

    void noFlashport()
    {
        QVERIFY(connectWindow(0));
        dialog().setFlashportPath(m_dir.filePath(QStringLiteral("nowhere/flashport")));
        answerCommands(Printenv400);
        update(QStringLiteral("QWRTA-410.zip"), {packagetest::file(QStringLiteral("fw_n.zip"))}, [] { return false; });
        QVERIFY2(logTexts(dialog()).constLast().startsWith(QStringLiteral("Failed to load flashport.dll lib.")),
            qPrintable(logTexts(dialog()).constLast()));
        QVERIFY(!linesSent(relay().requests()).join('\n').contains(QStringLiteral("fw_setenv")));
    }

    // A .zip package carries no signature: it is used only when the user says so, asked before the relay is
    // touched.
    void unsignedPackageAsked_data()
    {
        QTest::addColumn<bool>("send");
        QTest::newRow("declined") << false;
        QTest::newRow("accepted") << true;
    }
    void unsignedPackageAsked()
    {
        QFETCH(bool, send);
        QVERIFY(connectWindow(0));
        answerCommands(Printenv400);
        sendUnsigned = send;
        unsignedAsked = 0;
        dialog().setFlashportPath(m_dir.filePath(QStringLiteral("nowhere/flashport")));
        update(QStringLiteral("QWRTA-410.zip"), {packagetest::file(QStringLiteral("fw_n.zip"))}, [] { return false; });
        QCOMPARE(unsignedAsked, 1);
        const QStringList log = logTexts(dialog());
        if (send) {
            // On to the upload, which this test's missing library stops.
            QVERIFY2(log.constLast().startsWith(QStringLiteral("Failed to load flashport.dll lib.")),
                qPrintable(log.join('\n')));
        } else {
            QCOMPARE(log.constLast(), QStringLiteral("Firmware upgrade cancelled: the unsigned firmware was not sent."));
            QVERIFY(linesSent(relay().requests()).isEmpty());
            QVERIFY(relay().requests(TUNEDESK_REQ_WRITE_BY_NAME).isEmpty());
            QVERIFY(relay().requests(TUNEDESK_REQ_GET_KXS).isEmpty());
        }
    }

    // A package the unpack refuses: the log says why, and the progress window kept the log in view.
    void refusedPackageSaysWhy()
    {
        QVERIFY(connectWindow(0));
        answerCommands(Printenv400);
        dialog().show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog()));
        bool placed = false;
        bool seen = false;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            QProgressDialog *progress = dialog().legacyProgressWindow();
            if (!progress || !progress->isVisible())
                return;
            QTreeWidget *log = dialog().form()->treeWidget_Errors;
            const QRect logArea(log->mapToGlobal(QPoint(0, 0)), log->size());
            seen = true;
            placed = !progress->frameGeometry().intersects(logArea);
        });
        watch.start(5);
        update(QStringLiteral("QWRTA-410.zip"),
            {packagetest::file(QStringLiteral("fw_n.zip")), packagetest::file(QStringLiteral("../outside.txt"))},
            [] { return false; });
        const QString last = logTexts(dialog()).constLast();
        QVERIFY2(last.startsWith(QStringLiteral("Firmware upgrade failed. Couldn't open the zip-file. "))
                && last.contains(QStringLiteral("leads out of the folder")),
            qPrintable(last));
        QVERIFY(seen);
        QVERIFY(placed);
        QVERIFY(linesSent(relay().requests()).isEmpty());
    }

    // An environment that names no address of the relay itself (0.0.0.0; the other addresses that name no
    // single host are LegacyFirmware's table): the upload is not started, nothing of it reaches the relay,
    // and no file server is opened.
    void noRelayAddressNoUpload()
    {
        const QString address = QStringLiteral("0.0.0.0");
        ServicePort service;
        QVERIFY(service.start());
        ServiceUpgradeOptions options = service.workerOptions();
        options.pollCount = 5;
        options.pollIntervalMs = 10;
        setServiceUpgradeOptions(options);
        tftpTransferPending = false;
        QVERIFY(connectWindow(1));
        answerCommands(QByteArray("netmask_back=255.0.0.0\ngatewayip_back=127.0.0.1\nipaddr_back=") + address.toLatin1()
            + "\nserverip_back=10.0.0.2\n");
        update(
            QStringLiteral("KX450.zip"), {packagetest::file(QStringLiteral("fw_45x_1.1.0.zip"))}, [] { return false; });
        setServiceUpgradeOptions(ServiceUpgradeOptions());
        QCOMPARE(logTexts(dialog()).constLast(),
            QStringLiteral("Firmware upgrade failed. The relay gave no IPv4 address of its own (\"%1\"): the upload "
                           "was not started, as the firmware's file server answers the relay's address alone.")
                .arg(address));
        QCOMPARE(linesSent(relay().requests()), QStringList {LegacyFirmware::printenvCommand(true)});
        QCOMPARE(writesOf(relay().requests(), QStringLiteral("LOGIC_COMMAND")), 0);
        QCOMPARE(service.connections, 0);
        QVERIFY(!tftpTransferPending);
    }

    // A value the relay's environment gives that is no address sends nothing further.
    void hostileEnvironment()
    {
        ServicePort service;
        QVERIFY(service.start());
        ServiceUpgradeOptions options;
        options.servicePort = service.port();
        options.fallbackPort = service.port();
        setServiceUpgradeOptions(options);
        QVERIFY(connectWindow(1));
        answerCommands("netmask_back=255.0.0.0\ngatewayip_back=127.0.0.1\nipaddr_back=127.0.0.1;reboot\n");
        update(
            QStringLiteral("KX450.zip"), {packagetest::file(QStringLiteral("fw_45x_1.1.0.zip"))}, [] { return false; });
        setServiceUpgradeOptions(ServiceUpgradeOptions());
        const QString last = logTexts(dialog()).constLast();
        QVERIFY2(last.startsWith(QStringLiteral("Firmware upgrade failed. Could not open the printenv.txt file."))
                && last.contains(QStringLiteral("ipaddr_back")),
            qPrintable(last));
        QCOMPARE(linesSent(relay().requests()), QStringList {LegacyFirmware::printenvCommand(true)});
        QCOMPARE(writesOf(relay().requests(), QStringLiteral("LOGIC_COMMAND")), 0);
        QCOMPARE(service.connections, 0);
    }
};

QTEST_MAIN(tst_LegacyUpdate)
#include "tst_legacyupdate.moc"
