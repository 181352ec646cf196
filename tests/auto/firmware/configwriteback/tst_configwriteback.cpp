// The configuration write-back after a firmware update, against the simulated relay on 127.0.0.1 through the
// window, read from the relay's request log: the steps in order for both series, the parameter restore and
// its read-back, the subset from the hardware configuration, the languages, the validation text, the menu
// structure chosen or generated, the warning of what was not sent, the user-access file, and the reboot.

#include "../configtest.h"

#include "ui_mainwindow.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace configtest;

namespace {

QStringList hardwareNames()
{
    QStringList names;
    for (int i = 1; i <= 9; ++i)
        names << QStringLiteral("DEV_HWCONF_%1").arg(i);
    return names << QStringLiteral("DEV_SERNO");
}

// How many parameter writes began with `name`.
int writesOf(const QList<QByteArray> &requests, const QString &name)
{
    int count = 0;
    for (const QByteArray &r : requests) {
        if (SimRelay::code(r) == TUNEDESK_REQ_WRITE_BY_NAME && QString::fromLatin1(r.mid(44, 32).constData()) == name)
            ++count;
    }
    return count;
}

const QString Valids = QStringLiteral("Ordercode:KX410-AB-RRr Type:KX410 DI:8 DO:4 ARC:1");

} // namespace

class tst_ConfigWriteBack : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    std::unique_ptr<TestCa> m_ca;
    Fixture m_fixture;

    FirmwareDialog &dialog() { return m_fixture.dialog(); }
    SimRelay &relay() { return m_fixture.relay(); }
    bool connect(int series = 0)
    {
        relay().setValidsText(Valids);
        if (!m_fixture.connect(*m_ca, m_dir.filePath("settings"), series))
            return false;
        // What the box update leaves in the work directory.
        return put("menustruct-new.xml", "<menustruct/>\n");
    }
    // A write-back with nothing but a few parameters and no brand label saved.
    void saveParameters(const QStringList &names, const QStringList &values)
    {
        dialog().savedNames = names;
        dialog().savedValues = values;
        dialog().vendorLabelText.clear();
        dialog().brandLabelEnabled = false;
        dialog().uacFileEmpty = true;
        dialog().uacDone = true;
    }
    bool writeBack()
    {
        relay().clearRequests();
        const bool ok = dialog().writeBackConfiguration();
        if (!ok)
            qWarning() << logTexts(dialog());
        return ok;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(fetchtest::setUp(QStringLiteral("KalventoConfigWriteBackTest"), m_dir.path(), m_ca));
    }
    void init() { QVERIFY(m_fixture.begin()); }
    void cleanup() { m_fixture.session.end(); }

    // Everything the backup saved, in the order the relay gets it; the 450 series first gets the GPIO lines
    // and a reboot.
    void stepsInOrder_data()
    {
        QTest::addColumn<int>("series");
        QTest::newRow("400 series") << 0;
        QTest::newRow("450 series") << 1;
    }
    void stepsInOrder()
    {
        QFETCH(int, series);
        m_fixture.rebootOnCommand();
        QVERIFY(connect(series));
        QVERIFY(dialog().backupParameters());
        dialog().uacFileEmpty = false;
        QVERIFY(put("uac.pwd", "admin:secret:3\n"));
        QVERIFY(put("fwtmp/subsets/3A1B-subset.txt"));
        QVERIFY(put("fwtmp/languages/English.lan"));
        QVERIFY(put("fwtmp/dnp3.cfg"));
        QVERIFY(writeBack());
        const QStringList steps = configtest::steps(relay().requests());
        QStringList expected;
        if (series == 1) {
            expected << "cmd echo 35 > /sys/class/gpio/export"
                     << "cmd echo \"out\" > /sys/class/gpio/gpio35/direction"
                     << "cmd echo 1 > /sys/class/gpio/gpio35/value"
                     << "cmd echo 0 > /sys/class/gpio/gpio35/value"
                     << "cmd reboot";
        }
        expected << "write params"
                 << "vendor"
                 << "send 3A1B-subset.txt"
                 << "subset 3A1B-subset.txt"
                 << "send English.lan"
                 << "languages"
                 << "send uac.pwd"
                 << "uac"
                 << "valids"
                 << "send menustruct-new.xml"
                 << "menu /menustruct-new.xml";
        QCOMPARE(steps.mid(0, expected.size()), expected);
        QCOMPARE(relay().rebootCount(), series);
        // The protocol files follow the settings; the GOOSE reload comes last.
        const int dnp = steps.indexOf("apply dnp3.cfg");
        QVERIFY(dnp > expected.size());
        QCOMPARE(steps.indexOf("send dnp3.cfg"), dnp - 1);
        QCOMPARE(steps.constLast(), QString("write I61850_GOOSE_RECONF"));
        // The relay confirmed the user-access file: the copy goes.
        QVERIFY(!QFile::exists(workDirectory() + "/uac.pwd"));
        QVERIFY(dialog().busy);
    }

    void nothingSaved()
    {
        QVERIFY(connect());
        saveParameters({}, {});
        dialog().vendorLabelText = "Tovenz";
        dialog().brandLabelEnabled = true;
        QVERIFY(writeBack());
        QCOMPARE(configtest::steps(relay().requests()).value(0), QString("vendor"));
    }

    // A read-back that matches ends the restore after one write; one that never does gets four, and is
    // reported with the saved and the read value, while the write-back goes on.
    void readBack_data()
    {
        QTest::addColumn<bool>("protect");
        QTest::addColumn<int>("writes");
        QTest::newRow("matching") << false << 1;
        QTest::newRow("never matching") << true << 4;
    }
    void readBack()
    {
        QFETCH(bool, protect);
        QVERIFY(connect());
        if (protect)
            relay().setWriteProtected(quint32(m_fixture.session.window->paramHandle("FREQS_CALIB")));
        saveParameters({"FREQS_CALIB"}, {"1234"});
        QVERIFY(writeBack());
        QFETCH(int, writes);
        QCOMPARE(writesOf(relay().requests(), "FREQS_CALIB"), writes);
        QCOMPARE(logHas(dialog(), "FREQS_CALIB (saved 1234, read 1000)"), protect);
        if (protect)
            QVERIFY(dialog().configurationIncomplete);
        QCOMPARE(relay().valueText("FREQS_CALIB"), QString(protect ? "1000" : "1234"));
    }

    void subset_data()
    {
        QTest::addColumn<QString>("hardware");
        QTest::addColumn<QString>("subset");
        QTest::addColumn<QString>("report");
        QTest::newRow("second part P") << "A-P-1"
                                       << "P-subset.txt"
                                       << "";
        QTest::newRow("without -") << "AP1"
                                   << ""
                                   << "Couldn't set subsets, invalid HW CONF: AP1.";
        QTest::newRow("no such file") << "A-Q-1"
                                      << ""
                                      << "Couldn't set subsets, subset not found: Q-subset.txt.";
    }
    void subset()
    {
        QFETCH(QString, hardware);
        QFETCH(QString, subset);
        QFETCH(QString, report);
        QVERIFY(connect());
        // Nine empty hardware words and the serial number after the text make up the same text.
        QStringList values {hardware};
        while (values.size() < 10)
            values << QString();
        saveParameters(hardwareNames(), values);
        dialog().limits.writeAcknowledge = 2000;
        QVERIFY(put("fwtmp/subsets/P-subset.txt"));
        QVERIFY(put("fwtmp/languages/English.lan"));
        QVERIFY(writeBack());
        const QStringList steps = configtest::steps(relay().requests());
        const int languages = steps.indexOf("languages");
        QVERIFY(languages > 0);
        if (subset.isEmpty()) {
            QVERIFY(logHas(dialog(), report));
            QVERIFY(!steps.join(';').contains("subset"));
        } else {
            QVERIFY(steps.indexOf("subset " + subset) > 0 && steps.indexOf("subset " + subset) < languages);
            QCOMPARE(relay().receivedFile(subset), QByteArray("x"));
        }
    }

    void languages_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("asked");
        QTest::newRow("no folder") << "" << false;
        QTest::newRow("no .lan file") << "fwtmp/languages/readme.txt" << false;
        QTest::newRow("one .lan file") << "fwtmp/languages/Suomi.lan" << true;
    }
    void languages()
    {
        QFETCH(QString, file);
        QVERIFY(connect());
        saveParameters({}, {});
        if (!file.isEmpty())
            QVERIFY(put(file));
        QVERIFY(writeBack());
        QFETCH(bool, asked);
        QCOMPARE(relay().requests(TUNEDESK_REQ_SET_LANGUAGE_FW).size(), asked ? 1 : 0);
    }

    void validationText_data()
    {
        QTest::addColumn<QString>("valids");
        QTest::newRow("-1") << "-1";
        QTest::newRow("empty") << "";
    }
    void validationText()
    {
        QFETCH(QString, valids);
        QVERIFY(connect());
        relay().setValidsText(valids);
        saveParameters({}, {});
        QVERIFY(put("fwtmp/values.txt"));
        relay().clearRequests();
        QVERIFY(!dialog().writeBackConfiguration());
        QVERIFY(logHas(dialog(), "Firmware upgrade failed. Couldn't get valids string."));
        QVERIFY(relay().requests(TUNEDESK_REQ_SET_MENU).isEmpty());
        QVERIFY(!QFile::exists(fwtmp()));
        QVERIFY(!dialog().busy);
    }

    // The order code's last part has two capital Rs (the small r does not count): a generated menu keeps
    // what asks for six high-speed inputs and outputs, and drops what asks for more.
    void generatedMenu()
    {
        QVERIFY(connect());
        saveParameters({}, {});
        QVERIFY(put("fwtmp/menustruct/KX410/KX410-999DI-999DO-1ARC-menustruct.xml",
            "<menu>\n<a/> <!-- $REQUIRED_HSI:6$ -->\n<b/> <!-- $REQUIRED_HSO:7$ -->\n<c/> <!-- $REQUIRED_DI:8$ -->\n"
            "<d/> <!-- $REQUIRED_DO:5$ -->\n</menu>\n"));
        QVERIFY(writeBack());
        QCOMPARE(
            fetchtest::readFile(fwtmp() + "/menustruct/menustruct.xml"), QByteArray("<menu>\n<a/>\n<c/>\n</menu>\n"));
        QCOMPARE(fetchtest::requestTexts(relay().requests(TUNEDESK_REQ_SET_MENU)), QStringList {"/menustruct.xml"});
        QCOMPARE(relay().receivedFile("menustruct.xml"), QByteArray("<menu>\n<a/>\n<c/>\n</menu>\n"));
    }

    // The settings all confirmed, the user-access file sent and its restore not confirmed (refused, or not
    // answered in time): the warning names only the user-access file, which stays on the PC.
    void onlyUacMissing_data()
    {
        QTest::addColumn<bool>("answered");
        QTest::newRow("refused") << true;
        QTest::newRow("not answered") << false;
    }
    void onlyUacMissing()
    {
        QFETCH(bool, answered);
        QVERIFY(connect());
        saveParameters({}, {});
        dialog().uacFileEmpty = false;
        QVERIFY(put("uac.pwd", "admin:secret:3\n"));
        QVERIFY(put("fwtmp/values.txt", "CRC 1\nRELE_MODE 0\n"));
        for (const char *name : {"logic.txt", "drec.cfg", "mimic.xml"})
            QVERIFY(put(QStringLiteral("fwtmp/") + name));
        SimRelay::Reply reply;
        reply.status = 1;
        // The relay answers late: the dialog gives up first, the device link's order is kept.
        reply.delayMs = answered ? 0 : 1500;
        relay().scriptReply(TUNEDESK_REQ_SET_UAC_FILE, reply);
        dialog().limits.uacAnswer = 500;
        dialog().limits.settingsConfirm = 10000;
        QVERIFY(writeBack());
        QVERIFY(logHas(dialog(), "Following files were not sent: UAC "));
        QVERIFY(!logHas(dialog(), "values.txt "));
        QVERIFY(QFile::exists(workDirectory() + "/uac.pwd"));
    }

    // uac.pwd goes only once the relay confirmed the restore; a failed upload is reported and keeps it.
    void uacUploadFails()
    {
        QVERIFY(connect());
        saveParameters({}, {});
        dialog().uacFileEmpty = false;
        QVERIFY(put("uac.pwd", "admin:secret:3\n"));
        SimRelay::Reply refused;
        refused.status = 1;
        relay().scriptReply(TUNEDESK_REQ_SEND_FILE_START, refused, 3);
        QVERIFY(writeBack());
        QVERIFY(logHas(dialog(), "Firmware upgrade: Couldn't send uac.pwd."));
        QVERIFY(logHas(dialog(), " UAC "));
        QVERIFY(relay().requests(TUNEDESK_REQ_SET_UAC_FILE).isEmpty());
        QVERIFY(QFile::exists(workDirectory() + "/uac.pwd"));
    }

    // A relay without logic, recorder or mimic files backed up none: the write-back misses nothing, reports
    // nothing, and still asks the relay to set up its logic and recorder.
    void absentFilesAreNoFailure()
    {
        QVERIFY(connect());
        saveParameters({}, {});
        QVERIFY(put("fwtmp/values.txt", "CRC 1\nRELE_MODE 0\n"));
        dialog().limits.settingsConfirm = 10000;
        QVERIFY(writeBack());
        const QStringList log = logTexts(dialog());
        QVERIFY2(!dialog().configurationIncomplete, qPrintable(log.join('\n')));
        QVERIFY2(!logHas(dialog(), "could not send") && !logHas(dialog(), "were not sent"), qPrintable(log.join('\n')));
        QCOMPARE(fetchtest::requestTexts(relay().requests(TUNEDESK_REQ_SETUP_LOGIC)), QStringList {"logic.txt"});
        QCOMPARE(fetchtest::requestTexts(relay().requests(TUNEDESK_REQ_WRITE_DREC)), QStringList {"drec.cfg"});
        QVERIFY(relay().requests(TUNEDESK_REQ_SETUP_MIMIC).isEmpty());
    }

    // The relay restarts on "reboot" before it answers, as it does: no critical row for the command's silence.
    void rebootGetsNoAnswer()
    {
        SimRelay *r = &relay();
        r->setHandler(TUNEDESK_REQ_LINUX_COMMAND, [r](const QByteArray &request) {
            if (QString::fromUtf8(request.mid(8, 128).constData()) == QLatin1String("reboot")) {
                r->reboot(100);
                return QList<QByteArray>();
            }
            return QList<QByteArray> {SimRelay::frame(0, SimRelay::sequence(request), QByteArray())};
        });
        QVERIFY(connect(1));
        saveParameters({}, {});
        QVERIFY(writeBack());
        QVERIFY(dialog().rebootAndClearIrf(true));
        QCOMPARE(relay().rebootCount(), 2);
        const QStringList log = logTexts(dialog());
        QVERIFY2(!logHas(dialog(), "request timeout"), qPrintable(log.join('\n')));
        QVERIFY2(logHas(dialog(), "The relay restarts; its reboot command gets no answer."), qPrintable(log.join('\n')));
    }

    // The relay's serial as the update left it reaches the device panel when the update ends, without a
    // reconnection.
    void serialReadAfterUpdate()
    {
        QVERIFY(connect());
        QLabel *serial = m_fixture.session.window->form()->label_serNum_Att;
        QCOMPARE(serial->text(), QString("24071187"));
        relay().setValueText("DEV_SERNO", "24071188");
        dialog().cleanUpBoxUpdate();
        QTRY_COMPARE(serial->text(), QString("24071188"));
    }

    void rebootWithoutIrfClear()
    {
        m_fixture.rebootOnCommand();
        QVERIFY(connect());
        relay().clearRequests();
        QVERIFY(dialog().rebootAndClearIrf(true));
        QCOMPARE(relay().rebootCount(), 1);
        QVERIFY(relay().requests(TUNEDESK_REQ_WRITE_BY_NAME).isEmpty());
        QVERIFY(m_fixture.session.window->isOnline());
    }

    void irfClear_data()
    {
        QTest::addColumn<bool>("protect");
        QTest::addColumn<int>("writes");
        QTest::newRow("clears") << false << 1;
        QTest::newRow("never reads back") << true << 3;
    }
    void irfClear()
    {
        QFETCH(bool, protect);
        m_fixture.rebootOnCommand();
        QVERIFY(connect());
        if (protect)
            relay().setWriteProtected(quint32(m_fixture.session.window->paramHandle("IRF_CLEARSTAT")));
        relay().clearRequests();
        QVERIFY(dialog().rebootAndClearIrf(false));
        QFETCH(int, writes);
        QCOMPARE(writesOf(relay().requests(), "IRF_CLEARSTAT"), writes);
        QCOMPARE(logHas(dialog(), "IRF state did not clear"), protect);
        QCOMPARE(dialog().savedNames, QStringList {"IRF_CLEARSTAT"});
    }
};

QTEST_MAIN(tst_ConfigWriteBack)
#include "tst_configwriteback.moc"
