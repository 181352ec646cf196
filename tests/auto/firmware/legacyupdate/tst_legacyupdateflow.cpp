// Whole older .zip firmware updates through the window against the simulated relay on 127.0.0.1: the 400
// series with the test flashport library and its scripted result codes, the 450 series with the service
// worker against a fake service port and tftp-hpa as the relay fetching its files, each up to the write-back
// and the final restart.

#include "../legacytest.h"

#include <QStandardPaths>

using namespace legacytest;

class tst_LegacyUpdateFlow : public QObject, public Session
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(fetchtest::setUp(QStringLiteral("KalventoLegacyUpdateFlowTest"), m_dir.path(), m_ca));
    }
    void init() { QVERIFY(m_fixture.begin()); }
    void cleanup() { m_fixture.session.end(); }

    void update400_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("answers");
        QTest::addColumn<QString>("reported"); // after "Callback result: "; empty for none
        QTest::addColumn<bool>("goesOn");
        QTest::newRow("done") << 0 << true << "" << true;
        QTest::newRow("positive code") << 3 << true << "3" << true;
        QTest::newRow("negative code") << -8 << true << "Error during TFTP upload" << false;
        QTest::newRow("no callback") << 0 << false << "Timeout while waiting for callback" << false;
    }
    void update400()
    {
        QFETCH(int, code);
        QFETCH(bool, answers);
        QFETCH(QString, reported);
        QFETCH(bool, goesOn);
        Flashport flashport;
        QVERIFY(flashport.load());
        flashport.script(code, answers);
        const int before = flashport.calls();
        QVERIFY(connectWindow(0));
        if (!answers)
            dialog().legacyLimits.upload = 500;
        answerCommands(Printenv400);
        update(QStringLiteral("QWRTA-410.zip"),
            {packagetest::file(QStringLiteral("fw_n.zip"), "firmware"),
                packagetest::file(QStringLiteral("meta.txt"), "REQUIRED_TUNEDESK_VERSION 6\n")},
            [&] { return flashport.calls() > before; });
        const QStringList log = logTexts(dialog());
        QVERIFY(updateRunningSeen);
        QVERIFY(idleHeldBack);

        FlashportCall call;
        QCOMPARE(flashport.calls(&call), before + 1);
        QCOMPARE(bytesOf(call.relayAddress), QByteArray("\x0a\x00\x00\x05", 4));
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(call.mac), 6), QByteArray("\x00\x1a\x2b\x03\x04\x05", 6));
        QCOMPARE(bytesOf(call.backAddress), QByteArray("\x0a\x00\x00\x05", 4));
        QCOMPARE(bytesOf(call.serverAddress), QByteArray("\x7f\x00\x00\x01", 4));
        QCOMPARE(bytesOf(call.subnetMask), QByteArray("\xff\xff\xff\x00", 4));
        QCOMPARE(bytesOf(call.gateway), QByteArray("\x0a\x00\x00\x01", 4));
        QCOMPARE(QString::fromStdU16String(call.archivePath), fwtmp() + QStringLiteral("/fw_n.zip"));

        const QList<QByteArray> requests = relay().requests();
        const QStringList lines = linesSent(requests);
        QCOMPARE(lines.mid(0, 7),
            (QStringList {LegacyFirmware::printenvCommand(false), "fw_setenv serverip 127.0.0.1",
                "fw_setenv ipaddr_tmp 10.0.0.5", "fw_setenv netmask_tmp 255.255.255.0",
                "fw_setenv gatewayip_tmp 10.0.0.1", "fw_setenv ethaddr_tmp 00:1A:2b:03:04:05",
                "fw_setenv serverip_tmp 127.0.0.1"}));
        QCOMPARE(writesOf(requests, QStringLiteral("LOGIC_COMMAND")), 1);
        // The relay's copy of its environment goes.
        QVERIFY(!relay().hasFile(3, QStringLiteral("printenv.txt")));

        const int unsigned_
            = log.indexOf(QRegularExpression(QStringLiteral("The \\.zip package carries no signature.*")));
        QVERIFY2(unsigned_ >= 0, qPrintable(log.join('\n')));
        if (!reported.isEmpty())
            QVERIFY2(log.indexOf(QStringLiteral("Firmware upgrade failed. Callback result: ") + reported) > unsigned_,
                qPrintable(log.join('\n')));
        QCOMPARE(writesOf(requests, QStringLiteral("IRF_CLEARSTAT")) > 0, goesOn);
        QCOMPARE(writesOf(requests, QStringLiteral("I61850_GOOSE_RECONF")) > 0, goesOn);
        // The sample relay's package holds no logic, recorder or mimic files: nothing of it is missing.
        QVERIFY2((log.constLast() == QLatin1String("Firmware upgrade complete")) == goesOn, qPrintable(log.join('\n')));

        const QString steps = QString::fromUtf8(fetchtest::readFile(workDirectory() + QStringLiteral("/fwlog.txt")));
        QStringList expected {"init fwupgrade", "read fw version", "open firmware zip-file", "setup printenv.txt",
            "get printenv.txt", "load dll", "init dll function", "execute linux cmds (setenv)", "logic command 1",
            "call dll function " + fwtmp() + "/fw_n.zip"};
        if (goesOn)
            expected << "wait for connection"
                     << "fw upgrade done";
        QVERIFY2(steps.startsWith(QStringLiteral("\n0: init fwupgrade\n")), qPrintable(steps));
        // A failed update's step log ends with the verdict the dialog's log ends with.
        if (!goesOn)
            QVERIFY2(steps.endsWith(QStringLiteral(": ") + log.constLast()), qPrintable(steps));
        int at = 0;
        for (const QString &step : expected) {
            const int found = steps.indexOf(QStringLiteral(": ") + step + QLatin1Char('\n'), at);
            QVERIFY2(found >= at || (step == expected.constLast() && steps.endsWith(": " + step)),
                qPrintable(step + " in\n" + steps));
            at = qMax(at, found);
        }
    }

    // The relay gives no valids string after the upload: the write-back stops, and the step log's last
    // line says so as the dialog's log does, not the valids step before it.
    void failedWriteBackEndsTheStepLogWithTheVerdict()
    {
        Flashport flashport;
        QVERIFY(flashport.load());
        flashport.script(0, true);
        const int before = flashport.calls();
        QVERIFY(connectWindow(0));
        relay().setValidsText(QStringLiteral("-1"));
        answerCommands(Printenv400);
        update(QStringLiteral("QWRTA-410.zip"),
            {packagetest::file(QStringLiteral("fw_n.zip"), "firmware"),
                packagetest::file(QStringLiteral("meta.txt"), "REQUIRED_TUNEDESK_VERSION 6\n")},
            [&] { return flashport.calls() > before; });
        const QStringList log = logTexts(dialog());
        const QString verdict = QStringLiteral("Firmware upgrade failed. Couldn't get valids string.");
        QVERIFY2(log.contains(verdict), qPrintable(log.join('\n')));
        QVERIFY(relay().requests(TUNEDESK_REQ_SET_VALIDS).size() >= 1);
        const QString steps = QString::fromUtf8(fetchtest::readFile(workDirectory() + QStringLiteral("/fwlog.txt")));
        QVERIFY2(steps.contains(QStringLiteral(": valids: -1\n")), qPrintable(steps));
        QVERIFY2(steps.endsWith(QStringLiteral(": ") + verdict), qPrintable(steps));
    }

    void update450_data()
    {
        QTest::addColumn<bool>("singleArchive");
        QTest::newRow("with configuration") << false;
        QTest::newRow("single archive") << true;
    }
    void update450()
    {
        QFETCH(bool, singleArchive);
        if (QStandardPaths::findExecutable(QStringLiteral("tftp")).isEmpty())
            QSKIP("tftp-hpa is not installed (tools/setup.sh installs it)");
        ServicePort service;
        QVERIFY(service.start());
        ServiceUpgradeOptions options = service.workerOptions();
        options.pollIntervalMs = 20;
        options.pollCount = 500;
        options.connectTimeoutMs = 3000;
        options.replyTimeoutMs = 3000;
        setServiceUpgradeOptions(options);
        bool fetched = false;
        // The relay fetches its end marker once told to restart, and goes away.
        service.onReset = [&] {
            fetched = tftptest::tftpGet(
                options.tftp.port, QStringLiteral("the_end.txt"), m_dir.filePath(QStringLiteral("end.txt")));
        };

        QVERIFY(connectWindow(1));
        answerCommands(Printenv450);
        const QString inner = m_dir.filePath(QStringLiteral("inner.zip"));
        QVERIFY(packagetest::makeZip(inner,
            {packagetest::file(QStringLiteral("the_end.txt"), "end\n"),
                packagetest::file(QStringLiteral("kernel.bin"))}));
        const QByteArray firmware = fetchtest::readFile(inner);
        const QVector<packagetest::Member> members = singleArchive
            ? QVector<packagetest::Member> {packagetest::file(QStringLiteral("fw.zip"), firmware)}
            : QVector<packagetest::Member> {packagetest::file(QStringLiteral("fw_45x_1.1.0.zip"), firmware),
                packagetest::file(QStringLiteral("meta.txt"), "REQUIRED_TUNEDESK_VERSION 6\n")};
        update(QStringLiteral("KX450.zip"), members, [&] { return fetched; });
        setServiceUpgradeOptions(ServiceUpgradeOptions());
        const QStringList log = logTexts(dialog());
        QVERIFY(updateRunningSeen);
        QVERIFY(idleHeldBack);
        // The sample relay's package holds no logic, recorder or mimic files: nothing of it is missing.
        QVERIFY2(log.constLast() == QLatin1String("Firmware upgrade complete"), qPrintable(log.join('\n')));
        QVERIFY(fetched);
        QVERIFY(service.received.startsWith("getVer\nipconfig "));
        QVERIFY(service.received.endsWith("reset\n"));

        const QList<QByteArray> requests = relay().requests();
        const QStringList lines = linesSent(requests);
        QCOMPARE(lines.mid(0, 2),
            (QStringList {LegacyFirmware::printenvCommand(true), "fw_setenv serverip_back 127.0.0.1"}));
        // A single archive: no logic command, no write-back, and the final restart without the IRF clear.
        QCOMPARE(writesOf(requests, QStringLiteral("LOGIC_COMMAND")), singleArchive ? 0 : 1);
        QCOMPARE(writesOf(requests, QStringLiteral("I61850_GOOSE_RECONF")) > 0, !singleArchive);
        QCOMPARE(writesOf(requests, QStringLiteral("IRF_CLEARSTAT")) > 0, !singleArchive);
        QVERIFY(lines.contains(QStringLiteral("reboot")));
        // The relay's reconnection (a 41x in the sample) does not turn the update's series midway: the
        // write-back is the 450 series' own.
        QCOMPARE(dialog().form()->comboBox_dev->currentIndex(), 1);
        QCOMPARE(lines.contains(QStringLiteral("echo 35 > /sys/class/gpio/export")), !singleArchive);
    }
};

QTEST_MAIN(tst_LegacyUpdateFlow)
#include "tst_legacyupdateflow.moc"
