// The configuration backup before a firmware update, against the simulated relay on 127.0.0.1 through the
// window: the saved names of both series, the vendor label, what the filter drops and keeps, the user-access
// file and its removal on the relay, the downgrade question, and the unpack of the relay's package into a
// firmware folder that holds files already.

#include "packagetest.h"
#include "../configtest.h"

#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

using namespace configtest;

namespace {

// Answers the relay's reads by name from `texts`, the other names with what the relay holds.
SimRelay::Handler readsFrom(SimRelay *relay, const QHash<QString, QString> &texts)
{
    return [relay, texts](const QByteArray &request) {
        const int n = qBound(0, qFromLittleEndian<qint32>(request.constData() + 8), 16);
        QByteArray body;
        const auto putI32 = [&body](qint32 v) {
            char word[4];
            qToLittleEndian<qint32>(v, word);
            body.append(word, 4);
        };
        putI32(n);
        for (int i = 0; i < n; ++i) {
            const QString name = QString::fromLatin1(request.mid(12 + 32 * i, 32).constData());
            QByteArray field = (texts.contains(name) ? texts.value(name) : relay->valueText(name)).toLatin1().left(32);
            field.append(QByteArray(32 - field.size(), '\0'));
            body += field;
            putI32(0);
        }
        return QList<QByteArray> {SimRelay::frame(0, SimRelay::sequence(request), body)};
    };
}

QString downgradeText()
{
    return QStringLiteral(
        "Downgrading to unsecured firmware\n\n"
        "You are about to install an older firmware version that does not support current security "
        "features. Once downgraded, built-in security measures such as factory-installed host "
        "certificates will be permanently lost.\n\nEven if you later update to a newer version, these "
        "security features cannot be restored. This action is permanent and may reduce the overall "
        "security of the device.\n\nAre you sure you want to proceed?");
}

} // namespace

class tst_ConfigBackup : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    std::unique_ptr<TestCa> m_ca;
    Fixture m_fixture;

    FirmwareDialog &dialog() { return m_fixture.dialog(); }
    SimRelay &relay() { return m_fixture.relay(); }
    bool connect(int series = 0) { return m_fixture.connect(*m_ca, m_dir.filePath("settings"), series); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(fetchtest::setUp(QStringLiteral("KalventoConfigBackupTest"), m_dir.path(), m_ca));
    }
    void init() { QVERIFY(m_fixture.begin()); }
    void cleanup() { m_fixture.session.end(); }

    void savedNames_data()
    {
        QTest::addColumn<int>("series");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("last");
        QTest::newRow("400 series") << 0 << 144 << "FREQS_CALIBFINE";
        QTest::newRow("450 series") << 1 << 143 << "FREQS_CALIB";
    }
    void savedNames()
    {
        QFETCH(int, series);
        QVERIFY(connect(series));
        QVERIFY(dialog().backupParameters());
        const QStringList &names = dialog().savedNames;
        QCOMPARE(names.size(), dialog().savedValues.size());
        QFETCH(int, count);
        QCOMPARE(names.size(), count);
        QFETCH(QString, last);
        QCOMPARE(names.constLast(), last);
        QCOMPARE(
            names.mid(8, 4), (QStringList {"DEV_HWCONF_9", "DEV_SERNO", "DEV_BRAND_LBL_ENA", "DEV_BRAND_LBL_TYPE_1"}));
        QCOMPARE(names.at(30), QString("M1CT1_IL1MCFTUNE_1"));
        QCOMPARE(names.at(141), QString("M1VT1_U4MCFTUNE_8"));
        // The hardware configuration text the write-back splits.
        QVERIFY(dialog().savedValues.mid(0, 10).join(QString()).startsWith("KX410-3A1B-BCR1"));
        QCOMPARE(dialog().savedValues.at(9), QString("24071187"));
        QVERIFY(dialog().brandLabelEnabled);
        QCOMPARE(dialog().vendorLabelText, QString("Tovenz"));
    }

    void vendorLabel_data()
    {
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<QString>("label");
        // Nine words of four characters; "\00" is the relay's escaped NUL.
        QTest::newRow("name, NUL, more") << QStringList {"Acme", "\\00\\00\\00\\00", "More"} << "Acme";
        QTest::newRow("without NUL") << QStringList {"ABCD", "EFGH", "IJKL", "MNOP", "QRST", "UVWX", "YZ01", "2345",
            "6789"} << "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
        QTest::newRow("NUL at its start") << QStringList {"\\00\\00\\00\\00", "Acme"} << "";
    }
    void vendorLabel()
    {
        QFETCH(QStringList, words);
        for (int k = 1; k <= 9; ++k)
            relay().setValueText(
                QStringLiteral("DEV_BRAND_LBL_VENDOR_%1").arg(k), words.value(k - 1, "\\00\\00\\00\\00"));
        QVERIFY(connect());
        QVERIFY(dialog().backupParameters());
        QFETCH(QString, label);
        QCOMPARE(dialog().vendorLabelText, label);
    }

    void filter_data()
    {
        QTest::addColumn<QString>("calibration");
        QTest::addColumn<QString>("brandEnable");
        QTest::addColumn<bool>("calibrationKept");
        QTest::addColumn<bool>("enableKept");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("calibration 0, label off") << "0"
                                                  << "0" << false << true << false;
        QTest::newRow("calibration not a number, label empty") << "x"
                                                               << "" << false << false << false;
        QTest::newRow("calibration 1, label on") << "1"
                                                 << "1" << true << true << true;
    }
    void filter()
    {
        QFETCH(QString, calibration);
        QFETCH(QString, brandEnable);
        relay().setHandler(TUNEDESK_REQ_READ_BY_NAME,
            readsFrom(&relay(),
                {{"FREQS_CALIB", calibration}, {"DEV_BRAND_LBL_ENA", brandEnable}, {"DEV_BRAND_LBL_TYPE_2", ""},
                    {"LED_LOGOHIDE", ""}, {"DEV_HWCONF_3", ""}}));
        QVERIFY(connect());
        QVERIFY(dialog().backupParameters());
        const QStringList &names = dialog().savedNames;
        QFETCH(bool, calibrationKept);
        QCOMPARE(names.contains("FREQS_CALIB"), calibrationKept);
        QFETCH(bool, enableKept);
        QCOMPARE(names.contains("DEV_BRAND_LBL_ENA"), enableKept);
        QFETCH(bool, enabled);
        QCOMPARE(dialog().brandLabelEnabled, enabled);
        // Empty brand values go; an empty hardware value keeps its place.
        QVERIFY(!names.contains("DEV_BRAND_LBL_TYPE_2") && !names.contains("LED_LOGOHIDE"));
        QCOMPARE(names.at(2), QString("DEV_HWCONF_3"));
        QCOMPARE(dialog().savedValues.at(2), QString());
        QCOMPARE(names.size(), dialog().savedValues.size());
        QVERIFY(names.contains("FREQS_CALIBFINE"));
    }

    // With the protocol's file transfer the relay's copy of uac.pwd goes also after a failed download.
    void userAccessFile_data()
    {
        QTest::addColumn<bool>("empty");
        QTest::addColumn<bool>("copied");
        QTest::addColumn<bool>("result");
        QTest::newRow("empty file: no copy") << true << true << true;
        QTest::newRow("fetched") << false << true << true;
        QTest::newRow("download failed") << false << false << false;
    }
    void userAccessFile()
    {
        QFETCH(bool, empty);
        QFETCH(bool, copied);
        relay().setUacFileEmpty(empty);
        relay().setUacFileContent("admin:secret:3\n");
        if (!copied) {
            // The relay answers the copy request but puts nothing where it can be fetched.
            relay().setHandler(TUNEDESK_REQ_GET_UAC_FILE, [](const QByteArray &request) {
                return QList<QByteArray> {SimRelay::frame(0, SimRelay::sequence(request), QByteArray())};
            });
        }
        QVERIFY(connect());
        QVERIFY(deviceCapabilities().fileTransfer);
        relay().clearRequests();
        QFETCH(bool, result);
        const bool ended = dialog().backupFiles();
        if (ended != result)
            qWarning() << logTexts(dialog());
        QCOMPARE(ended, result);
        const QStringList requests = steps(relay().requests());
        const QString uac = workDirectory() + "/uac.pwd";
        if (empty) {
            QVERIFY(!requests.contains("get uac"));
            QVERIFY(!QFile::exists(uac));
            QCOMPARE(requests.value(0), QString("check uac"));
            QCOMPARE(requests.value(1), QString("get kxs"));
            return;
        }
        QCOMPARE(requests.mid(0, 2), (QStringList {"check uac", "get uac"}));
        // The discard of the relay's copy is queued to the link and need not have reached the relay yet.
        QTRY_VERIFY(steps(relay().requests()).contains("remove uac.pwd"));
        if (copied) {
            QCOMPARE(fetchtest::readFile(uac), QByteArray("admin:secret:3\n"));
            QCOMPARE(
                QFile::permissions(uac), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
            QVERIFY(QFile::exists(fwtmp() + "/fw.kxs"));
            QVERIFY(QFile::exists(fwtmp() + "/values.txt"));
        } else {
            QVERIFY(logHas(dialog(), "Firmware upgrade failed. Couldn't get the UAC settings."));
            QVERIFY(!requests.contains("get kxs"));
            QVERIFY(!QFile::exists(fwtmp()));
            QVERIFY(!dialog().busy);
        }
    }

    // The relay's package lands beside the firmware's files and writes over none of them.
    void packageBesideFirmwareFiles()
    {
        relay().setUacFileEmpty(true);
        QVERIFY(connect());
        QVERIFY(put("fwtmp/values.txt", "the firmware's values\n"));
        QVERIFY(put("fwtmp/subsets/3A1B-subset.txt", "subset\n"));
        QVERIFY(put("fwtmp/menustruct/KX410/KX410-999DI-999DO-1ARC-menustruct.xml", "<menu/>\n"));
        QVERIFY(dialog().backupFiles());
        QCOMPARE(fetchtest::readFile(fwtmp() + "/values.txt"), QByteArray("the firmware's values\n"));
        QCOMPARE(fetchtest::readFile(fwtmp() + "/subsets/3A1B-subset.txt"), QByteArray("subset\n"));
        QVERIFY(QFile::exists(fwtmp() + "/menustruct/KX410/KX410-999DI-999DO-1ARC-menustruct.xml"));
        QVERIFY(QFile::exists(fwtmp() + "/fw.kxs"));
        QVERIFY(QFile::exists(fwtmp() + "/parameters.txt"));
        QVERIFY(QFile::exists(fwtmp() + "/iec103_gi.txt"));
    }

    // A relay that refuses to make its package: the fetch's end tells the backup at once, its reason is in
    // the update's log and no box waits for an answer.
    void packageRefused()
    {
        relay().setPackageRefused(true);
        relay().setUacFileEmpty(true);
        QVERIFY(connect());
        QVERIFY(!dialog().backupFiles());
        QVERIFY(logHas(dialog(), "The relay could not make its settings package."));
        QVERIFY(logHas(dialog(), "Firmware upgrade failed. Couldn't get the .kxs file."));
        QVERIFY(!m_fixture.session.answers->titles.contains("Get KXS error"));
        QVERIFY(!dialog().settingsFetchPending);
    }

    // A package whose unpack the archiver refuses ends the backup at once, with its message.
    void refusedUnpack()
    {
        const QString zip = m_dir.filePath("escaping.kxs");
        QVERIFY(packagetest::makeZip(zip, {packagetest::file("values.txt"), packagetest::file("../escape.txt")}));
        relay().setPackage(fetchtest::readFile(zip));
        relay().setUacFileEmpty(true);
        QVERIFY(connect());
        dialog().limits.unpack = 30000;
        QVERIFY(!dialog().backupFiles());
        // The unpack's own end stopped the wait, not the limit: it was told, and it failed.
        QVERIFY(dialog().packageOpened);
        QVERIFY(!dialog().packageUnpacked);
        QVERIFY(logHas(dialog(), "Firmware upgrade failed. Failed to open the .kxs file."));
        QVERIFY(!QFile::exists(workDirectory() + "/escape.txt"));
        QVERIFY(!QFile::exists(fwtmp()));
    }

    // The box update's backup step: refused, it is answered false and the firmware folder stays; accepted,
    // the backup runs and answers true.
    void downgradeQuestion_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("answer");
        QTest::newRow("refused") << "No" << 0;
        QTest::newRow("accepted") << "Yes" << 1;
    }
    void downgradeQuestion()
    {
        QFETCH(QString, button);
        relay().setUacFileEmpty(true);
        QVERIFY(connect());
        QVERIFY(put("fwtmp/firmware.bin", "image"));
        dialog().boxUpdateRunning = true;
        dialog().savedNames = QStringList {"OLD"};
        m_fixture.session.answers->answers.insert(downgradeText(), button);
        QFETCH(int, answer);
        QCOMPARE(runUpdateStep(dialog(), true), answer);
        QCOMPARE(m_fixture.session.answers->titles.value(0), QString("Downgrader detected"));
        QVERIFY(dialog().boxUpdateRunning);
        QCOMPARE(fetchtest::readFile(fwtmp() + "/firmware.bin"), QByteArray("image"));
        if (answer == 0) {
            QVERIFY(logHas(dialog(), "Downgrader rejected by user"));
            QVERIFY(dialog().savedNames.isEmpty());
            QVERIFY(!QFile::exists(fwtmp() + "/fw.kxs"));
        } else {
            QCOMPARE(dialog().savedNames.size(), 144);
            QVERIFY(QFile::exists(fwtmp() + "/fw.kxs"));
        }
    }
};

QTEST_MAIN(tst_ConfigBackup)
#include "tst_configbackup.moc"
