// Whole .box updates through the window against the simulated relay on 127.0.0.1: a signed package that the
// relay takes, flashes and comes back from, and a tampered one that is refused before anything is sent. With
// KX_GRAB_DIR set, the dialog is grabbed into that folder at the end of each (a look at what the user sees).

#include "../boxtestpackage.h"
#include "../configtest.h"
#include "fetchtest.h"

#include "devicelink/tunedeskprotocol.h"
#include "firmware/boxfirmwareupdate.h"
#include "firmware/boxpackage.h"
#include "firmware/firmwaredialog.h"
#include "ui_firmwaredialog.h"
#include "ui_mainwindow.h"

#include <QLabel>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

using namespace fetchtest;

namespace {

using configtest::logTexts;

// A relay that runs the new firmware and takes files over the device protocol.
const QVector<qint32> NewFirmware = {4, 3, 2, 62, 2};
const QByteArray Template = "<?xml version=\"1.0\"?>\n<menustruct>\n  <item>DI16</item> <!-- $REQUIRED_DI:16$ -->\n"
                            "</menustruct>\n";

} // namespace

class tst_FirmwareWindow : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    std::unique_ptr<TestCa> m_ca;
    std::unique_ptr<boxtest::Keys> m_keys;
    Session m_session;
    int m_written = 0;

    FirmwareDialog &dialog() { return *m_session.window->firmwareDialog(); }
    SimRelay &relay() { return *m_session.relay; }

    QString package(bool tamper)
    {
        boxtest::Package package;
        package.plain << qMakePair(QStringLiteral("meta.txt"), QByteArray("PARCEL_VERSION 3\n"))
                      << qMakePair(BoxPackage::templateMember(QStringLiteral("KXF35")), Template);
        package.encoded = {{QStringLiteral("fw.box"), boxtest::randomBytes(3000)},
            {QStringLiteral("tools/parcel"), boxtest::randomBytes(600)}};
        package.tamper = tamper;
        return boxtest::writeNumbered(*m_keys, package, m_dir, m_written);
    }

    // The window connected as super user, the dialog shown with the package chosen and short limits.
    bool prepare(const QString &path)
    {
        relay().setCapabilities(NewFirmware);
        relay().setValidsText(QStringLiteral("Ordercode:KX451-AB-R Type:KXF35 DI:16 DO:8 ARC:1"));
        m_session.window = connectedWindow(relay(), *m_ca, m_dir.filePath("settings"));
        if (!m_session.window)
            return false;
        relay().setUacLevel(3);
        m_session.window->dataThread()->setUacLevel(3);
        QTest::qWait(200);
        dialog().prepareBoxUpdate = [](BoxFirmwareUpdate *update) {
            update->limits.second = 50;
            update->limits.disconnectionRound = 200;
            update->limits.errorFileFetch = 1000;
        };
        dialog().setDeviceSeries(1);
        dialog().form()->lineEdit_File->setText(path);
        dialog().show();
        return QTest::qWaitForWindowExposed(&dialog());
    }

    void run()
    {
        relay().clearRequests();
        // The relay restarts with its new firmware once it has taken the pre-update request.
        QTimer watch;
        bool rebooted = false;
        connect(&watch, &QTimer::timeout, this, [&] {
            if (!rebooted && logTexts(dialog()).contains(QStringLiteral("Waiting disconnection (180s)"))) {
                rebooted = true;
                relay().reboot(300, NewFirmware);
            }
        });
        watch.start(10);
        dialog().form()->pushButton_Upgrade->click();
        QTRY_VERIFY_WITH_TIMEOUT(dialog().busy, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(!dialog().busy, 30000);
    }

    void grab(const QString &name)
    {
        // What the panel's read after the update does has been done.
        QCoreApplication::processEvents();
        const QString folder = qEnvironmentVariable("KX_GRAB_DIR");
        if (!folder.isEmpty())
            QVERIFY(dialog().grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png")));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(setUp(QStringLiteral("KalventoFirmwareWindowTest"), m_dir.path(), m_ca));
        m_keys = std::make_unique<boxtest::Keys>();
    }
    void init() { QVERIFY(m_session.begin()); }
    void cleanup() { m_session.end(); }

    void goodPackage()
    {
        const QString path = package(false);
        QVERIFY(prepare(path));
        run();
        const QStringList log = logTexts(dialog());
        grab(QStringLiteral("box-good"));
        QVERIFY2(log.constLast() == QLatin1String("Firmware update complete"), qPrintable(log.join('\n')));
        QCOMPARE(relay().requests(TUNEDESK_REQ_START_PREUPDATE).size(), 1);
        QCOMPARE(relay().rebootCount(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(m_session.window->isOnline(), 10000);
        QVERIFY(!m_session.window->session().isFirmwareUpdateRunning());
    }

    void tamperedPackage()
    {
        const QString path = package(true);
        QVERIFY(prepare(path));
        run();
        const QStringList log = logTexts(dialog());
        grab(QStringLiteral("box-refused"));
        QVERIFY2(log.size() >= 2, qPrintable(log.join('\n')));
        QCOMPARE(log.constLast(), QStringLiteral("Firmware update failed"));
        QVERIFY2(
            log.at(log.size() - 2).endsWith(QLatin1String("the package was changed or damaged after it was signed.")),
            qPrintable(log.join('\n')));
        QVERIFY(relay().requests(TUNEDESK_REQ_SEND_FILE_START).isEmpty());
        QVERIFY(relay().requests(TUNEDESK_REQ_START_PREUPDATE).isEmpty());
        QVERIFY(m_session.window->isOnline());
        // The device panel's read after the update (the sample relay is of the 400 series) leaves the series
        // as the update had it.
        QCOMPARE(dialog().deviceSeries(), 1);
    }
};

QTEST_MAIN(tst_FirmwareWindow)
#include "tst_firmwarewindow.moc"
