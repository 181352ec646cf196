// The main window's send of the IEC 61850 panel's document and parameters against the simulated
// relay on 127.0.0.1: the CID upload, its apply request and the two parameters that follow it, the
// firmware test of edition-2 files, the panel's address and GOOSE input writes and the write command.

#include "testpaths.h"
#include "devicelink/datathread.h"
#include "devicelink/kxtlssocket.h"
#include "devicelink/tunedeskprotocol.h"
#include "pages/databaseclient.h"
#include "settingsfile/settingspackage.h"
#include "settingsfile/writedialog.h"
#include "base/appglobals.h"
#include "shell/errordialog.h"
#include "shell/mainwindow.h"
#include "ui_mainwindow.h"

#include <model/domnode.h>
#include <panel/configurationdialog.h>
#include <panel/goosesubscriptioneditdialog.h>
#include <sclpanel/panel/sclpanel.h>

#include "../uploadwindowtest.h"
#include "fulldisk.h"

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

using namespace uploadwindowtest;

namespace {

QString sclData(const QString &name)
{
    return kxTestData("/scl/") + name;
}

} // namespace

class tst_MainWindowCidSend : public uploadwindowtest::Fixture
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(prepare("KalventoCidSendTest")); }
    void init() { QVERIFY(startRelay()); }
    void cleanup() { reset(); }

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

    // A CID that cannot be written whole is not sent: neither the file nor its apply request goes.
    void fullDiskSendsNoCid()
    {
        FullDisk disk;
        if (!disk.isValid())
            QSKIP("No right to mount a small file system here");
        QVERIFY(connectWindow());
        MainWindow *w = m_window.get();
        w->dialogs().sclPanel->openCidFile(sclData(QStringLiteral("relay_ed1.cid")));
        const QString work = workDirectory();
        setWorkDirectory(disk.path());
        QVERIFY(disk.fill());
        w->dialogs().sclPanel->emitSendToRelay();
        settleBriefly();
        setWorkDirectory(work);
        QVERIFY2(historyHas(QStringLiteral("No space left on device")), qPrintable(history().join('\n')));
        QVERIFY(m_relay->requests(TUNEDESK_REQ_SEND_FILE_START).isEmpty());
        QVERIFY(m_relay->requests(TUNEDESK_REQ_SET_IEC61850).isEmpty());
        QVERIFY(m_relay->requests(TUNEDESK_REQ_WRITE_BY_NAME).isEmpty());
        QVERIFY(!QFile::exists(disk.filePath(QStringLiteral("tmp.CID"))));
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
        // The pairs go in batches: each value is waited for, not only the first batch.
        const auto arrives = [this](const char *name, const char *value) {
            QTRY_COMPARE_WITH_TIMEOUT(m_relay->valueText(QLatin1String(name)), QLatin1String(value), 5000);
        };
        arrives("GOOSE_IN_INUSE_5", "1");
        arrives("GOOSE_IN_APPID_5", "4096");
        arrives("GOOSE_IN_CONFREV_5", "3");
        arrives("GOOSE_IN_DATAIDX_5", "3");
        arrives("GOOSE_IN_NEXTIDXISQ_5", "1");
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
