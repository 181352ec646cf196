#ifndef CONFIGTEST_H
#define CONFIGTEST_H

// What the tests of the configuration backup and write-back share: the window connected to the simulated
// relay on 127.0.0.1 with the firmware dialog busy and its limits short, the relay's requests as short
// labels, the dialog's log, and a box update's step run in a thread of its own.

#include "testpaths.h"
#include "fetchtest.h"

#include "devicelink/tunedeskprotocol.h"
#include "firmware/boxfirmwareupdate.h"
#include "firmware/firmwaredialog.h"
#include "ui_firmwaredialog.h"

#include <QDir>
#include <QLabel>
#include <QThread>
#include <QTreeWidget>

#include <atomic>

namespace configtest {

inline QString fwtmp()
{
    return workDirectory() + QStringLiteral("/fwtmp");
}

inline bool put(const QString &relative, const QByteArray &content = QByteArray("x"))
{
    const QString path = workDirectory() + QLatin1Char('/') + relative;
    return QDir().mkpath(QFileInfo(path).absolutePath()) && fetchtest::writeFile(path, content);
}

inline QStringList logTexts(FirmwareDialog &dialog)
{
    QStringList texts;
    QTreeWidget *log = dialog.form()->treeWidget_Errors;
    for (int row = 0; row < log->topLevelItemCount(); ++row)
        texts << qobject_cast<QLabel *>(log->itemWidget(log->topLevelItem(row), 3))->text();
    return texts;
}

inline bool logHas(FirmwareDialog &dialog, const QString &part)
{
    for (const QString &text : logTexts(dialog)) {
        if (text.contains(part))
            return true;
    }
    return false;
}

// The requests of a backup or write-back, one label each; reads, pings and the transfers' chunks are left
// out, and a parameter write of several frames is one "write params".
inline QStringList steps(const QList<QByteArray> &requests)
{
    QStringList out;
    for (const QByteArray &r : requests) {
        const qint32 code = SimRelay::code(r);
        const QString text = QString::fromUtf8(r.mid(8, 128).constData());
        QString label;
        switch (code) {
        case TUNEDESK_REQ_LINUX_COMMAND:
            label = QStringLiteral("cmd ") + text;
            break;
        case TUNEDESK_REQ_WRITE_BY_NAME: {
            const QString name = QString::fromLatin1(r.mid(44, 32).constData());
            label = name == QLatin1String("I61850_GOOSE_RECONF") || name == QLatin1String("IRF_CLEARSTAT")
                ? QStringLiteral("write ") + name
                : QStringLiteral("write params");
            break;
        }
        case TUNEDESK_REQ_SET_CID_VENDOR:
            label = QStringLiteral("vendor");
            break;
        case TUNEDESK_REQ_SEND_FILE_START:
            label = QStringLiteral("send ") + text;
            break;
        case TUNEDESK_REQ_SET_SUBSET:
            label = QStringLiteral("subset ") + text;
            break;
        case TUNEDESK_REQ_SET_LANGUAGE_FW:
            label = QStringLiteral("languages");
            break;
        case TUNEDESK_REQ_SET_UAC_FILE:
            label = QStringLiteral("uac");
            break;
        case TUNEDESK_REQ_SET_VALIDS:
            label = QStringLiteral("valids");
            break;
        case TUNEDESK_REQ_SET_MENU:
            label = QStringLiteral("menu ") + text;
            break;
        case TUNEDESK_REQ_SET_IEC61850:
        case TUNEDESK_REQ_SEND_IEC103_GI:
        case TUNEDESK_REQ_SEND_IEC104_GI:
        case TUNEDESK_REQ_SET_DNP:
        case TUNEDESK_REQ_SET_MODBUS_GATEWAY_CONFIG:
        case TUNEDESK_REQ_SET_OPCUA_CONFIG:
            label = QStringLiteral("apply ") + text;
            break;
        case TUNEDESK_REQ_CHECK_UAC_FILE_EMPTY:
            label = QStringLiteral("check uac");
            break;
        case TUNEDESK_REQ_GET_UAC_FILE:
            label = QStringLiteral("get uac");
            break;
        case TUNEDESK_REQ_GET_KXS:
            label = QStringLiteral("get kxs");
            break;
        case TUNEDESK_REQ_REMOVE_FILE:
            label = QStringLiteral("remove ") + text;
            break;
        default:
            continue;
        }
        if (out.isEmpty() || out.constLast() != label || label != QLatin1String("write params"))
            out << label;
    }
    return out;
}

// One test's relay and window, with the firmware dialog of the window busy as in an update.
struct Fixture
{
    fetchtest::Session session;

    FirmwareDialog &dialog() { return *session.window->firmwareDialog(); }
    SimRelay &relay() { return *session.relay; }

    // The relay with the sample relay's own settings package.
    bool begin()
    {
        if (!session.begin())
            return false;
        const QByteArray package = fetchtest::readFile(kxTestData("/relay/sample.kxs"));
        session.relay->setPackage(package);
        return !package.isEmpty();
    }

    bool connect(const TestCa &ca, const QString &settingFiles, int series = 0)
    {
        session.window = fetchtest::connectedWindow(*session.relay, ca, settingFiles);
        if (!session.window)
            return false;
        QDir(fwtmp()).removeRecursively();
        QFile::remove(workDirectory() + QStringLiteral("/uac.pwd"));
        FirmwareDialog &d = dialog();
        d.setDeviceSeries(series);
        d.busy = true;
        FirmwareDialog::ConfigurationLimits &l = d.limits;
        l.uacAnswer = 3000;
        l.parameterRead = 5000;
        l.settingsFetch = 20000;
        l.unpack = 10000;
        l.rebootPause = 300;
        l.reconnect = 15000;
        l.writeAcknowledge = 5000;
        l.validsPause = 20;
        l.validsAnswer = 5000;
        l.menuAnswer = 5000;
        l.settingsConfirm = 300;
        l.irfRebootPause = 300;
        l.irfReconnect = 15000;
        l.requestMargin = 500;
        return true;
    }
    // The relay reboots on the shell's "reboot" and is down for `downMs`; other command lines just answer.
    void rebootOnCommand(int downMs = 100)
    {
        SimRelay *r = session.relay.get();
        r->setHandler(TUNEDESK_REQ_LINUX_COMMAND, [r, downMs](const QByteArray &request) {
            const QList<QByteArray> answer {SimRelay::frame(0, SimRelay::sequence(request), QByteArray())};
            if (QString::fromUtf8(request.mid(8, 128).constData()) == QLatin1String("reboot"))
                r->reboot(downMs);
            return answer;
        });
    }
};

// Runs the box update's backup (true) or write-back step in a thread of its own, as the update does, and
// returns what the dialog answered it; -1 when no answer came within the limit.
inline int runUpdateStep(FirmwareDialog &dialog, bool backup, int limitMs = 60000)
{
    QThread thread;
    auto *update = new BoxFirmwareUpdate;
    update->limits.backUp = limitMs;
    update->limits.writeBack = limitMs;
    update->moveToThread(&thread);
    QObject::connect(update, &BoxFirmwareUpdate::downgradeBackupRequired, &dialog, &FirmwareDialog::downgradeBackup);
    QObject::connect(
        update, &BoxFirmwareUpdate::downgradeWriteBackEverythingRequired, &dialog, &FirmwareDialog::downgradeWriteBack);
    thread.start();
    std::atomic<int> result {-1};
    std::atomic<bool> ended {false};
    QMetaObject::invokeMethod(update, [&] {
        result = (backup ? update->backUpEverything() : update->writeBackEverything()) ? 1 : 0;
        ended = true;
    });
    QElapsedTimer clock;
    clock.start();
    while (!ended && clock.elapsed() < limitMs + 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QMetaObject::invokeMethod(
        update, [update] { delete update; }, Qt::BlockingQueuedConnection);
    thread.quit();
    thread.wait();
    return ended ? result.load() : -1;
}

} // namespace configtest

#endif // CONFIGTEST_H
