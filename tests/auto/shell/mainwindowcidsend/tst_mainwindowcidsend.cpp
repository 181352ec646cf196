// The main window's send of the IEC 61850 panel's document and parameters against the simulated
// relay on 127.0.0.1: the CID upload, its apply request and the two parameters that follow it, the
// firmware test of edition-2 files, the panel's address and GOOSE input writes and the write command.

#include "devicelink/datathread.h"
#include "devicelink/kxtlssocket.h"
#include "devicelink/tunedeskprotocol.h"
#include "pages/databaseclient.h"
#include "settingsfile/settingspackage.h"
#include "settingsfile/writedialog.h"
#include "shell/base/appglobals.h"
#include "shell/errordialog.h"
#include "shell/mainwindow.h"
#include "ui_mainwindow.h"

#include <model/domnode.h>
#include <panel/configurationdialog.h>
#include <panel/goosesubscriptioneditdialog.h>
#include <sclpanel/panel/sclpanel.h>

#include "../relaywindowtest.h"
#include "messageboxcatcher.h"
#include "simrelay.h"
#include "testca.h"

#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <memory>

namespace {

// The text field of a request whose payload starts with it (or with a word before it).
QString requestText(const QByteArray &request, int offset = 0)
{
    return QString::fromUtf8(request.mid(8 + offset, 128).constData());
}

QStringList requestTexts(const QList<QByteArray> &requests, int offset = 0)
{
    QStringList texts;
    for (const QByteArray &r : requests)
        texts << requestText(r, offset);
    return texts;
}

// The names of the parameters writes by name carry.
QStringList writtenNames(const QList<QByteArray> &writes)
{
    QStringList names;
    for (const QByteArray &w : writes) {
        const int n = qFromLittleEndian<qint32>(w.constData() + 8);
        for (int i = 0; i < n; ++i)
            names << QString::fromLatin1(w.mid(44 + 64 * i, 32).constData());
    }
    return names;
}

bool writeFile(const QString &path, const QByteArray &content)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(content) == content.size();
}

QString work(const QString &name)
{
    return workDirectory() + QLatin1Char('/') + name;
}

QString sclData(const QString &name)
{
    return QStringLiteral(KX_TEST_DATA "/scl/") + name;
}

SimRelay::Reply refusal()
{
    SimRelay::Reply r;
    r.status = 1;
    return r;
}

} // namespace

class tst_MainWindowCidSend : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    std::unique_ptr<TestCa> m_ca;
    std::unique_ptr<SimRelay> m_relay;
    std::unique_ptr<MainWindow> m_window;
    std::unique_ptr<MessageBoxCatcher> m_boxes;

    MainWindow *make(bool allowPlain = false)
    {
        QSettings(makerName(), productName()).setValue("SettingsDialog/port", int(m_relay->port()));
        m_window.reset(new MainWindow);
        m_window->paramDatabase().loadParameterFile(QStringLiteral(KX_TEST_DATA "/relay/parameters.txt"));
        m_window->dataThread()->setAllowUnencrypted(allowPlain);
        m_window->session().setFreshReadTimeout(3000);
        m_window->central().progressHideDelayMs = 100;
        m_window->requests().setWaitMargin(1000);
        return m_window.get();
    }
    bool connectWindow(int level = 3, bool plain = false)
    {
        m_relay->setUacLevel(level);
        if (plain ? !m_relay->startPlain() : !m_relay->startTls(m_ca->leafChainPath(), m_ca->leafKeyPath()))
            return false;
        MainWindow *w = make(plain);
        relaywindowtest::connectAndWait(w);
        w->dialogs().errorHistory->on_pushButtonClear_clicked();
        m_relay->clearRequests();
        return w->isOnline() && w->dataThread()->isEncrypted() == !plain;
    }
    QStringList history() const
    {
        QStringList rows;
        for (int i = 0; i < m_window->dialogs().errorHistory->messageCount(); ++i)
            rows << m_window->dialogs().errorHistory->messageAt(i);
        return rows;
    }
    bool historyHas(const QString &text) const
    {
        for (const QString &row : history()) {
            if (row.contains(text))
                return true;
        }
        return false;
    }
    // Lets the device link send what the handler queued without a wait.
    void settle(qint32 code, int count = 1)
    {
        QElapsedTimer clock;
        clock.start();
        while (m_relay->requests(code).size() < count && clock.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    void settleBriefly()
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 300)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    QString status() const { return m_window->statusBar()->currentMessage(); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(relaywindowtest::prepare("KalventoCidSendTest", m_dir.path(), &m_ca));
        QVERIFY(writeFile(m_dir.filePath("opcua.key"), "-----BEGIN PRIVATE KEY-----\nsecret\n"));
        QVERIFY(writeFile(m_dir.filePath("opcua.crt"), "-----BEGIN CERTIFICATE-----\npublic\n"));
    }
    void init()
    {
        QSettings(makerName(), productName()).clear();
        m_relay = std::make_unique<SimRelay>();
        QVERIFY(m_relay->loadParameters(QStringLiteral(KX_TEST_DATA "/relay/parameters.txt")));
        m_boxes = std::make_unique<MessageBoxCatcher>();
    }
    void cleanup()
    {
        m_window.reset();
        m_relay.reset();
        m_boxes.reset();
    }

    // The IEC 61850 panel's send: the CID arrives whole, is applied under its name, and only then
    // do its control model and edition follow; the temporary file is gone.
    void cidSendUploadsAppliesThenWrites()
    {
        QVERIFY(connectWindow());
        MainWindow *w = m_window.get();
        sclpanel::SclPanel *panel = w->dialogs().sclPanel;
        panel->openCidFile(sclData(QStringLiteral("relay_ed1.cid")));
        QCOMPARE(panel->fileEdition(), 1);
        m_relay->setValueText(QStringLiteral("I61850_EDITION"), QStringLiteral("1"));
        panel->emitSendToRelay();
        settle(TUNEDESK_REQ_WRITE_BY_NAME);
        QVERIFY(m_relay->receivedDigestOk(QStringLiteral("tmp.CID")));
        QVERIFY(m_relay->receivedFile(QStringLiteral("tmp.CID")).contains("<SCL"));
        QCOMPARE(requestTexts(m_relay->requests(TUNEDESK_REQ_SET_IEC61850)), QStringList {"tmp.CID"});
        QCOMPARE(writtenNames(m_relay->requests(TUNEDESK_REQ_WRITE_BY_NAME)),
            QStringList({"I61850_OBJCTRLMODEL", "I61850_EDITION"}));
        // The apply request comes before the parameters.
        int apply = -1;
        int write = -1;
        const QList<QByteArray> all = m_relay->requests();
        for (int i = 0; i < all.size(); ++i) {
            const qint32 code = qFromLittleEndian<qint32>(all.at(i).constData());
            if (code == TUNEDESK_REQ_SET_IEC61850 && apply < 0)
                apply = i;
            if (code == TUNEDESK_REQ_WRITE_BY_NAME && write < 0)
                write = i;
        }
        QVERIFY2(apply >= 0 && write > apply, qPrintable(QStringLiteral("%1 %2").arg(apply).arg(write)));
        QCOMPARE(m_relay->valueText(QStringLiteral("I61850_OBJCTRLMODEL")),
            QString::number(int(panel->objectControlModel().value()) + 1));
        QCOMPARE(m_relay->valueText(QStringLiteral("I61850_EDITION")), QStringLiteral("0"));
        QVERIFY(!QFile::exists(work("tmp.CID")));
        QVERIFY2(history().isEmpty(), qPrintable(history().join('\n')));
    }

    void cidRefusedWritesNoParameters()
    {
        QVERIFY(connectWindow());
        MainWindow *w = m_window.get();
        m_relay->scriptReply(TUNEDESK_REQ_SET_IEC61850, refusal());
        w->dialogs().sclPanel->openCidFile(sclData(QStringLiteral("relay_ed1.cid")));
        w->dialogs().sclPanel->emitSendToRelay();
        settleBriefly();
        QCOMPARE(requestTexts(m_relay->requests(TUNEDESK_REQ_SET_IEC61850)), QStringList {"tmp.CID"});
        QVERIFY(m_relay->requests(TUNEDESK_REQ_WRITE_BY_NAME).isEmpty());
        QVERIFY2(historyHas("The relay refused the IEC 61850 CID file."), qPrintable(history().join('\n')));
        QVERIFY(!QFile::exists(work("tmp.CID")));
    }

    void edition2CidRefusedByOldFirmware()
    {
        m_relay->setTextWords("DEV_SWVERMI_", "KX450-v2.5.6.1-57-rel");
        QVERIFY(connectWindow());
        MainWindow *w = m_window.get();
        w->dialogs().sclPanel->openCidFile(sclData(QStringLiteral("relay_ed2.cid")));
        QCOMPARE(w->dialogs().sclPanel->fileEdition(), 2);
        w->dialogs().sclPanel->emitSendToRelay();
        settleBriefly();
        QCOMPARE(m_boxes->texts, QStringList {"The relay's firmware doesn't support edition 2 CID file.\n"});
        QCOMPARE(m_boxes->titles, QStringList {"Send IEC 61850 CID file"});
        QVERIFY(m_relay->receivedFile(QStringLiteral("tmp.CID")).isEmpty());
        QVERIFY(m_relay->requests(TUNEDESK_REQ_SET_IEC61850).isEmpty());
        QVERIFY(!QFile::exists(work("tmp.CID")));
    }

    // The panel's parameter writes land in the relay's stored values: the port's addresses with
    // the send, the GOOSE inputs with the subscription editor.
    void panelParametersReachTheRelay()
    {
        QVERIFY(connectWindow());
        MainWindow *w = m_window.get();
        sclpanel::SclPanel *panel = w->dialogs().sclPanel;
        panel->openCidFile(sclData(QStringLiteral("relay_ed1.cid")));
        sclpanel::ConfigurationDialog *config = panel->configurationEditor();
        sclpanel::MainConfig addresses = config->mainConfig();
        addresses.setIp(QStringLiteral("10.20.30.40"));
        addresses.setSubnetMask(QStringLiteral("255.255.0.0"));
        addresses.setGateway(QStringLiteral("10.20.0.1"));
        config->setMainConfig(addresses);
        for (QCheckBox *box : config->findChildren<QCheckBox *>())
            box->setChecked(true);
        panel->sendToRelayHandler();
        settle(TUNEDESK_REQ_WRITE_BY_NAME, 6);
        QCOMPARE(m_relay->valueText(QStringLiteral("NCOM1_IP_1")), QStringLiteral("10.2"));
        QCOMPARE(m_relay->valueText(QStringLiteral("NCOM1_IP_3")), QStringLiteral(".40\\00"));
        QCOMPARE(m_relay->valueText(QStringLiteral("NCOM1_NM_8")), QStringLiteral("\\00\\00\\00\\00"));
        QCOMPARE(m_relay->valueText(QStringLiteral("NCOM1_GW_2")), QStringLiteral("0.0."));
        QCOMPARE(m_relay->valueText(QStringLiteral("NCOM1_RECONF")), QStringLiteral("1"));

        m_relay->clearRequests();
        sclpanel::GooseSetting input;
        input.setInputNumber(5);
        input.field3().setAppId(4096);
        input.field3().setDataIdx(3);
        input.field3().setNextIndexQuality(1);
        input.field4().setConfRev(3);
        QTimer::singleShot(0, [input] {
            auto *dialog = qobject_cast<sclpanel::GooseSubscriptionEditDialog *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            sclpanel::GooseSettings settings;
            settings << input;
            dialog->setGooseSettings(settings);
            dialog->accept();
        });
        panel->gooseSetttingHandler();
        settle(TUNEDESK_REQ_WRITE_BY_NAME);
        QCOMPARE(m_relay->valueText(QStringLiteral("GOOSE_IN_INUSE_5")), QStringLiteral("1"));
        QCOMPARE(m_relay->valueText(QStringLiteral("GOOSE_IN_APPID_5")), QStringLiteral("4096"));
        QCOMPARE(m_relay->valueText(QStringLiteral("GOOSE_IN_CONFREV_5")), QStringLiteral("3"));
        QCOMPARE(m_relay->valueText(QStringLiteral("GOOSE_IN_DATAIDX_5")), QStringLiteral("3"));
        QCOMPARE(m_relay->valueText(QStringLiteral("GOOSE_IN_NEXTIDXISQ_5")), QStringLiteral("1"));
    }

    // The write's IEC 61850 command sends the document the panel holds.
    void writeCommandSendsTheLoadedCid()
    {
        QVERIFY(connectWindow());
        MainWindow *w = m_window.get();
        w->dialogs().sclPanel->openCidFile(sclData(QStringLiteral("relay_ed2.cid")));
        w->write({WriteDialog::WriteIec61850});
        settle(TUNEDESK_REQ_WRITE_BY_NAME);
        QVERIFY(m_relay->receivedFile(QStringLiteral("tmp.CID")).contains("originalSclVersion"));
        QCOMPARE(requestTexts(m_relay->requests(TUNEDESK_REQ_SET_IEC61850)), QStringList {"tmp.CID"});
        QCOMPARE(m_relay->valueText(QStringLiteral("I61850_EDITION")), QStringLiteral("1"));
    }
};

QTEST_MAIN(tst_MainWindowCidSend)
#include "tst_mainwindowcidsend.moc"
