// The measurement recorder's relay road, the record list and the configuration change log in the
// main window against the simulated relay on 127.0.0.1.

#include "testpaths.h"
#include "operation/confchangelog.h"
#include "operation/drdialog.h"
#include "operation/operationhost.h"
#include "operation/recorddialog.h"
#include "operation/recordfetcher.h"
#include "shell/mainwindow.h"
#include "ui_mainwindow.h"
#include "ui_recorddialog.h"

#include "messageboxcatcher.h"
#include "onlinetest.h"
#include "relaywindowtest.h"

#include <QCheckBox>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeView>
#include <QtTest>

#include <memory>

class tst_MainWindowRecorder : public relaywindowtest::OnlineWindowTest
{
    Q_OBJECT

private:
    RecordDialog *recorder() const { return window()->dialogs().recorder; }

private slots:
    void initTestCase()
    {
        QVERIFY(prepareWindows("KalventoRecorderTest"));
    }

    void init()
    {
        QVERIFY(startWindow());
    }

    void cleanup()
    {
        stopWindow();
    }

    void relayRecorderSwitchedOnAndRefused()
    {
        RecordDialog *d = recorder();
        Ui::RecordDialog *f = d->form();
        // Never the work directory, which goes at exit.
        QVERIFY(!d->recordFolder().startsWith(workDirectory()));
        d->setupMeasurements();
        QCOMPARE(d->checkBoxes().size(), 7);
        f->comboBox_RecDevice->setCurrentIndex(1);
        QVERIFY(!f->toolButton_RelayRec->isEnabled());
        QVERIFY(relaywindowtest::connectAndWait(window()));
        // The state is read once the window is online: stopped, with the sample's 4 MiB.
        QTRY_VERIFY(f->toolButton_RelayRec->isEnabled());
        QVERIFY(!f->toolButton_RelayStop->isEnabled());
        d->checkBoxes().at(0)->click();
        d->checkBoxes().at(1)->click();
        QCOMPARE(f->label_Estimate->text(), QStringLiteral("6 days"));

        f->toolButton_RelayRec->click();
        QTRY_COMPARE_WITH_TIMEOUT(relay()->valueText(QStringLiteral("MREC1_STATUS")), QStringLiteral("1"), 15000);
        QTRY_COMPARE(relay()->valueText(QStringLiteral("MREC1_ENABLE")), QStringLiteral("1"));
        QVERIFY(f->toolButton_RelayStop->isEnabled());
        const QStringList config = QString::fromUtf8(relay()->receivedFile(QStringLiteral("measrec.cfg")))
                                       .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(config.size(), 3);
        QCOMPARE(config.at(0), QStringLiteral("1"));
        QVERIFY(config.at(1).endsWith(QLatin1String(",A")));

        f->toolButton_RelayStop->click();
        QTRY_COMPARE_WITH_TIMEOUT(relay()->valueText(QStringLiteral("MREC1_STATUS")), QStringLiteral("0"), 15000);
        QTRY_COMPARE(relay()->valueText(QStringLiteral("MREC1_ENABLE")), QStringLiteral("0"));

        // Refused: both off again and the button back.
        SimRelay::Reply refused;
        refused.status = 1;
        relay()->scriptReply(26, refused);
        f->toolButton_RelayRec->click();
        QTRY_VERIFY_WITH_TIMEOUT(f->toolButton_RelayRec->isEnabled(), 15000);
        QVERIFY(!f->toolButton_RelayStop->isEnabled());
        QCOMPARE(relay()->valueText(QStringLiteral("MREC1_STATUS")), QStringLiteral("0"));

        // Offline: neither relay button.
        relay()->dropClient();
        QTRY_VERIFY_WITH_TIMEOUT(!window()->isOnline(), 15000);
        QVERIFY(!f->toolButton_RelayRec->isEnabled());
        QVERIFY(!f->toolButton_RelayStop->isEnabled());
    }

    void recordListDownloadAndClear()
    {
        const QString sevenZip = RecordFetcher(nullptr).archiver();
        if (sevenZip.isEmpty())
            QSKIP("7z is not installed");
        // The sample record packed by 7-Zip, which tests what it fetches.
        QProcess p;
        p.setWorkingDirectory(kxTestData("/records"));
        p.start(sevenZip, {"a", "-tzip", "-bd", m_dir.filePath("sample.zip"), "sine1999.cfg", "sine1999.dat"});
        QVERIFY(p.waitForFinished(30000) && p.exitCode() == 0);
        QFile zip(m_dir.filePath("sample.zip"));
        QVERIFY(zip.open(QIODevice::ReadOnly));
        const QByteArray record = zip.readAll();
        relay()->addRecord(QStringLiteral("2024-05-06_10-11-00.zip"), record);
        relay()->addRecord(QStringLiteral("2024-05-06_10-12-00.zip"), record);
        DrDialog *list = &window()->dialogs().drList;
        QVERIFY(!list->isEnabled());
        QVERIFY(relaywindowtest::connectAndWait(window()));
        QVERIFY(list->isEnabled());
        window()->form()->actionDR_List->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(list->model().rowCount(), 2, 15000);

        // A copy from an earlier run would not be fetched again.
        QDir(static_cast<OperationHost *>(window())->recordsFolder()).removeRecursively();
        QSignalSpy fetched(window()->records(), &RecordFetcher::recordFetched);
        list->view()->setCurrentIndex(list->model().index(1, 0));
        list->downloadButton()->click();
        QVERIFY(fetched.wait(15000));
        QVERIFY(fetched.at(0).at(0).toString().endsWith(QLatin1String("2024-05-06_10-12-00.zip")));

        list->setRefreshDelay(50);
        m_boxes->answer = QMessageBox::Yes;
        list->view()->setCurrentIndex(list->model().index(0, 0));
        list->clearButton()->click();
        QTRY_COMPARE_WITH_TIMEOUT(relay()->recordNames().size(), 1, 15000);
        QTRY_COMPARE_WITH_TIMEOUT(list->model().rowCount(), 1, 15000);
        relay()->dropClient();
        QTRY_VERIFY_WITH_TIMEOUT(!list->isEnabled(), 15000);
    }

    void changeLogRefreshAndClear()
    {
        QFile fixture(kxTestData("/operation/general.log"));
        QVERIFY(fixture.open(QIODevice::ReadOnly));
        relay()->setLog(0, fixture.readAll());
        ConfChangeLog *log = window()->dialogs().confChangeLog;
        QCOMPARE(log->logFile(), workDirectory() + QLatin1String("/general.log"));
        QVERIFY(!log->refreshButton()->isEnabled());
        QVERIFY(relaywindowtest::connectAndWait(window()));
        QVERIFY(log->clearButton()->isEnabled());
        log->refreshButton()->click();
        QTRY_COMPARE_WITH_TIMEOUT(log->model()->rowCount(), 7, 15000);
        // The relay marks its log at the end, in the older part: that part goes. Asked first.
        m_boxes->answer = QMessageBox::Yes;
        log->clearButton()->click();
        QTRY_COMPARE_WITH_TIMEOUT(log->model()->rowCount(), 4, 15000);
        window()->closeFile(false);
        QCOMPARE(log->model()->rowCount(), 0);
    }
};

QTEST_MAIN(tst_MainWindowRecorder)
#include "tst_mainwindowrecorder.moc"
