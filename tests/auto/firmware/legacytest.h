#ifndef LEGACYTEST_H
#define LEGACYTEST_H

// What the tests of the older .zip update through the window share: the test flashport library held loaded,
// a fake of the 450 series' service port, the relay's environments, the window connected to the simulated
// relay with short limits, the relay's answers to the update's command lines, and one update run with its
// common checks.

#include "packagetest.h"
#include "configtest.h"
#include "tftptest.h"

#include "firmware/legacyfirmware.h"
#include "firmware/serviceworker.h"
#include "testflashport.h"

#include <QLibrary>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QProgressDialog>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace legacytest {

using namespace configtest;

inline QByteArray bytesOf(quint32 value)
{
    return QByteArray(reinterpret_cast<const char *>(&value), sizeof value);
}

using FlashportCall = TestFlashportCall;

// The same library the dialog loads, held loaded by the test so that its record outlives the dialog's unload.
class Flashport
{
public:
    bool load()
    {
        m_library.setFileName(QStringLiteral(KX_TEST_FLASHPORT));
        if (!m_library.load())
            return false;
        m_script = reinterpret_cast<void (*)(int, int)>(m_library.resolve("testFlashportScript"));
        m_calls = reinterpret_cast<int (*)(FlashportCall *)>(m_library.resolve("testFlashportCalls"));
        return m_script && m_calls;
    }
    void script(int code, bool answers) { m_script(code, answers ? 1 : 0); }
    int calls(FlashportCall *last = nullptr) const { return m_calls(last); }

private:
    QLibrary m_library;
    void (*m_script)(int, int) = nullptr;
    int (*m_calls)(FlashportCall *) = nullptr;
};

// The relay's firmware service port as far as an update that goes well needs it: the version, the
// addresses, the reset; `onReset` is the relay going off to fetch its files.
class ServicePort
{
public:
    QByteArray received;
    int connections = 0;
    std::function<void()> onReset;

    bool start()
    {
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                ++connections;
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    const QByteArray bytes = socket->readAll();
                    received += bytes;
                    for (const QByteArray &line : bytes.split('\n')) {
                        if (line == "getVer") {
                            socket->write("KX450 1.1.0\n");
                        } else if (line.startsWith("ipconfig ")) {
                            socket->write("ok\n");
                        } else if (line == "reset") {
                            socket->write("resetting\n");
                            socket->flush();
                            if (onReset)
                                onReset();
                            socket->disconnectFromHost();
                        }
                    }
                });
            }
        });
        return m_server.listen(QHostAddress::LocalHost, 0);
    }
    uint16_t port() const { return m_server.serverPort(); }
    // The service worker's options for this port (also its fallback) and a free TFTP port on 127.0.0.1.
    ServiceUpgradeOptions workerOptions() const
    {
        ServiceUpgradeOptions options;
        options.servicePort = port();
        options.fallbackPort = port();
        options.tftp.port = tftptest::freeUdpPort();
        options.tftp.addresses = {tftptest::loopback()};
        return options;
    }

private:
    QTcpServer m_server;
};

const QByteArray Printenv400 = "ethaddr=00:1A:2b:03:04:05\nnetmask=255.255.255.0\ngatewayip=10.0.0.1\n"
                               "ipaddr=10.0.0.5\nserverip=10.0.0.2\n";
const QByteArray Printenv450 = "netmask_back=255.0.0.0\ngatewayip_back=127.0.0.1\nipaddr_back=127.0.0.1\n"
                               "serverip_back=10.0.0.2\n";
const QString Valids = QStringLiteral("Ordercode:KX410-AB-RRr Type:KX410 DI:8 DO:4 ARC:1");

// How many parameter writes began with `name`.
inline int writesOf(const QList<QByteArray> &requests, const QString &name)
{
    int count = 0;
    for (const QByteArray &r : requests) {
        if (SimRelay::code(r) == TUNEDESK_REQ_WRITE_BY_NAME && QString::fromLatin1(r.mid(44, 32).constData()) == name)
            ++count;
    }
    return count;
}

inline QStringList linesSent(const QList<QByteArray> &requests)
{
    QStringList lines;
    for (const QByteArray &r : requests) {
        if (SimRelay::code(r) == TUNEDESK_REQ_LINUX_COMMAND)
            lines << QString::fromUtf8(r.mid(8, 128).constData());
    }
    return lines;
}

// One test's window and relay.
class Session
{
public:
    QTemporaryDir m_dir;
    std::unique_ptr<TestCa> m_ca;
    Fixture m_fixture;
    bool updateRunningSeen = false;
    bool idleHeldBack = false;
    bool sendUnsigned = true;
    int unsignedAsked = 0;

    FirmwareDialog &dialog() { return m_fixture.dialog(); }
    SimRelay &relay() { return m_fixture.relay(); }
    bool connectWindow(int series)
    {
        relay().setValidsText(Valids);
        if (!m_fixture.connect(*m_ca, m_dir.filePath("settings"), series))
            return false;
        dialog().busy = false;
        FirmwareDialog::LegacyLimits &l = dialog().legacyLimits;
        l.unpack = 20000;
        l.printenvPause = 100;
        l.uploadPause = 50;
        l.logicWrite = 5000;
        l.upload = 20000;
        // Long enough for the window to see the link drop that the upload's restart makes.
        l.reconnectPause = 1000;
        l.reconnect = 15000;
        dialog().setFlashportPath(QStringLiteral(KX_TEST_FLASHPORT));
        // The question before an unsigned package is used: yes, unless a test says otherwise.
        dialog().confirmUnsignedFirmware = [this] {
            ++unsignedAsked;
            return sendUnsigned;
        };
        return true;
    }
    // The relay puts its environment into its file folder when asked to print it, and reboots on "reboot".
    void answerCommands(const QByteArray &printenv)
    {
        SimRelay *r = &relay();
        r->setHandler(TUNEDESK_REQ_LINUX_COMMAND, [r, printenv](const QByteArray &request) {
            const QString line = QString::fromUtf8(request.mid(8, 128).constData());
            if (line.startsWith(QLatin1String("fw_printenv ")))
                r->setFile(3, QStringLiteral("printenv.txt"), printenv);
            const QList<QByteArray> answer {SimRelay::frame(0, SimRelay::sequence(request), QByteArray())};
            if (line == QLatin1String("reboot"))
                r->reboot(100);
            return answer;
        });
    }
    // Runs the update of the package with these members; the relay reboots once `rebootWhen` says so.
    void update(
        const QString &name, const QVector<packagetest::Member> &members, const std::function<bool()> &rebootWhen)
    {
        const QString path = m_dir.filePath(name);
        QFile::remove(path);
        QVERIFY(packagetest::makeZip(path, members));
        dialog().form()->lineEdit_File->setText(path);
        relay().clearRequests();
        QTimer watch;
        bool rebooted = false;
        updateRunningSeen = false;
        // The idle time-out that expires while the update runs does not log the user out.
        MainWindow *window = m_fixture.session.window.get();
        QSignalSpy logouts(&window->linkRequests(), &LinkRequests::closeUacSession);
        bool idleExpired = false;
        // With KX_GRAB_DIR set, the dialog with its progress window and at the end go there as pictures.
        const QString grabs = qEnvironmentVariable("KX_GRAB_DIR");
        const QString grabName = QStringLiteral("%1/legacy-%2-%3")
                                     .arg(grabs, QString::fromLatin1(QTest::currentTestFunction()),
                                         QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), '-'));
        bool progressGrabbed = grabs.isEmpty();
        QObject::connect(&watch, &QTimer::timeout, [&] {
            updateRunningSeen = updateRunningSeen || m_fixture.session.window->session().isFirmwareUpdateRunning();
            if (updateRunningSeen && !idleExpired) {
                idleExpired = true;
                window->idleTimerHandler();
                idleHeldBack = logouts.isEmpty() && window->session().idleTimer().isActive();
            }
            QProgressDialog *progress = dialog().legacyProgressWindow();
            if (!progressGrabbed && progress && progress->isVisible()) {
                progressGrabbed = true;
                // The two windows where they are on the screen, on one picture.
                const QRect dialogArea = dialog().geometry();
                const QRect progressArea = progress->geometry();
                const QRect both = dialogArea.united(progressArea);
                QPixmap picture(both.size());
                picture.fill(Qt::black);
                QPainter painter(&picture);
                painter.drawPixmap(dialogArea.topLeft() - both.topLeft(), dialog().grab());
                painter.drawPixmap(progressArea.topLeft() - both.topLeft(), progress->grab());
                painter.end();
                picture.save(grabName + QStringLiteral("-running.png"));
            }
            if (!rebooted && rebootWhen()) {
                rebooted = true;
                relay().reboot(200);
            }
        });
        watch.start(10);
        dialog().updateFirmware();
        if (!grabs.isEmpty())
            dialog().grab().save(grabName + QStringLiteral("-end.png"));
        QVERIFY(!dialog().busy);
        // The window knows of the update's end (and, in the long runs, knew of it while it ran).
        QVERIFY(!m_fixture.session.window->session().isFirmwareUpdateRunning());
        QVERIFY(!dialog().legacyProgressWindow());
        QVERIFY(!QFileInfo::exists(fwtmp()));
        for (QLineEdit *field :
            {dialog().form()->lineEdit_Rip, dialog().form()->lineEdit_Bmac, dialog().form()->lineEdit_Bip,
                dialog().form()->lineEdit_Sip, dialog().form()->lineEdit_Smask, dialog().form()->lineEdit_Gip})
            QVERIFY(field->text().isEmpty());
    }
};

} // namespace legacytest

#endif // LEGACYTEST_H
