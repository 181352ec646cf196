// The measurement recorder's relay road, the record list and the configuration change log in the
// main window against the simulated relay on 127.0.0.1.

#include "testpaths.h"
#include "operation/confchangelog.h"
#include "operation/drdialog.h"
#include "operation/operationhost.h"
#include "operation/recorddialog.h"
#include "operation/recordfetcher.h"
#include "devicelink/datathread.h"
#include "devicelink/tunedeskprotocol.h"
#include "shell/mainwindow.h"
#include "ui_mainwindow.h"
#include "ui_recorddialog.h"

#include "fulldisk.h"
#include "messageboxcatcher.h"
#include "shelltest.h"
#include "onlinetest.h"
#include "relaywindowtest.h"

#include <QCheckBox>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeView>
#include <QtEndian>
#include <QtTest>

#include <memory>

// Drives the recorder dialog, the record list and the configuration change log of a main window
// that talks to a simulated relay. Each test sets values, records or a log on the relay, connects,
// clicks the dialogs' own buttons and then checks both ends: what the relay received and what the
// window shows or wrote to disk. Answers come in through the event loop, so results are polled
// with a time limit, while states that must already hold are checked at once. The window is
// started before every test and stopped after it, so ticked boxes and scripted replies have to be
// set up anew in each one.
class tst_MainWindowRecorder : public relaywindowtest::OnlineWindowTest
{
    Q_OBJECT

private:
    RecordDialog *recorder() const { return window()->dialogs().recorder; }
    static QStringList lines(const QString &path)
    {
        // A file that cannot be opened gives an empty list, so callers can poll a record file
        // before it exists. A last line without its newline still counts as a line.
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            return {};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    // How many read-by-handle requests asked for the handle.
    int readsOf(db_param_handle_t handle) const
    {
        int count = 0;
        for (const QByteArray &request : relay()->requests(TUNEDESK_REQ_READ_BY_HANDLE)) {
            // The number of handles stands at byte 8 as a little-endian 32-bit value, and the
            // handles follow from byte 12, four bytes each.
            const int n = qFromLittleEndian<qint32>(request.constData() + 8);
            // The size check stops the loop at the end of the request even if the count claims
            // more. With 20 bytes, i = 1 ends exactly at byte 20 and is read, while i = 2 would
            // need 24 and ends the loop. A handle asked for twice in one request counts twice.
            for (int i = 0; i < n && 12 + 4 * i + 4 <= request.size(); ++i)
                count += qFromLittleEndian<quint32>(request.constData() + 12 + 4 * i) == handle;
        }
        return count;
    }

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
        // The check boxes are counted and clicked only after this call, here and in the other
        // recorder tests.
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
        // The two relay values are polled one after the other, as they need not change at the same
        // moment.
        QTRY_COMPARE_WITH_TIMEOUT(relay()->valueText(QStringLiteral("MREC1_STATUS")), QStringLiteral("1"), 15000);
        QTRY_COMPARE(relay()->valueText(QStringLiteral("MREC1_ENABLE")), QStringLiteral("1"));
        QVERIFY(f->toolButton_RelayStop->isEnabled());
        // The file is read without polling, so it must have reached the relay by the time the
        // status is 1. Empty parts are skipped, so a newline at the end does not count as a fourth
        // line.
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
        // A status of 1 makes the relay refuse the request with code 26, where the same click
        // succeeded above.
        refused.status = 1;
        relay()->scriptReply(26, refused);
        f->toolButton_RelayRec->click();
        QTRY_VERIFY_WITH_TIMEOUT(f->toolButton_RelayRec->isEnabled(), 15000);
        QVERIFY(!f->toolButton_RelayStop->isEnabled());
        QCOMPARE(relay()->valueText(QStringLiteral("MREC1_STATUS")), QStringLiteral("0"));

        // Offline: neither relay button.
        relay()->dropClient();
        // The wait has to come first: the drop is noticed through the event loop, and the two
        // button checks below do not poll.
        QTRY_VERIFY_WITH_TIMEOUT(!window()->isOnline(), 15000);
        QVERIFY(!f->toolButton_RelayRec->isEnabled());
        QVERIFY(!f->toolButton_RelayStop->isEnabled());
    }

    // Online, in live edit or not and whatever page is shown, the record button records: the header at
    // once, then a line of the ticked values every interval, read from the relay; the dialog says so.
    void localRecordWithoutLiveEdit()
    {
        RecordDialog *d = recorder();
        Ui::RecordDialog *f = d->form();
        QVERIFY(!f->toolButton_rec->isEnabled());
        QVERIFY(d->localStateLabel()->text().contains(QLatin1String("Connect to a relay")));
        // Set before the window connects, so that every sample of the record carries 12.5.
        relay()->setValueText(QStringLiteral("MEAS_IL1"), QStringLiteral("12.5"));
        QVERIFY(relaywindowtest::connectAndWait(window()));
        QVERIFY(!window()->isLiveEdit());
        d->setupMeasurements();
        window()->form()->actionMeasurement_Recorder->trigger();
        QTemporaryDir folder;
        // Folder and base name are given apart; the recorder adds the extension, which makes the
        // file rec.txt.
        d->setRecordPaths(folder.path(), QStringLiteral("rec"));
        d->checkBoxes().at(0)->click();
        QVERIFY(f->toolButton_rec->isEnabled());
        const db_param_handle_t il1 = window()->paramDatabase().handleByName(QStringLiteral("MEAS_IL1"));
        // The window may have read the value for its own needs already, so only a rise above this
        // count shows that the recording asks for it.
        const int readsBefore = readsOf(il1);
        QTest::mouseClick(f->toolButton_rec, Qt::LeftButton);
        QVERIFY(d->isRecording());
        QVERIFY2(d->localStateLabel()->text().startsWith(QLatin1String("Recording 1 measurement")),
            qPrintable(d->localStateLabel()->text()));
        const QString path = folder.filePath(QStringLiteral("rec.txt"));
        // Three lines are the header and two samples. Once the third has begun, the first sample
        // at index 1 is complete and can be compared to its end.
        QTRY_VERIFY_WITH_TIMEOUT(lines(path).size() >= 3, 10000);
        const QStringList got = lines(path);
        QCOMPARE(got.at(0), QStringLiteral("#Phase current IL1[A]"));
        QVERIFY2(got.at(1).endsWith(QLatin1String(",12.5")), qPrintable(got.at(1)));
        // Read from the relay for the record.
        QVERIFY(readsOf(il1) > readsBefore);
        // Stopped before the function returns, because the temporary folder is deleted with its
        // object.
        f->toolButton_stop->click();
        QVERIFY(!d->isRecording());
        QVERIFY(d->localStateLabel()->text().startsWith(QLatin1String("Recording stopped")));
        relay()->dropClient();
        QTRY_VERIFY_WITH_TIMEOUT(!window()->isOnline(), 15000);
        QVERIFY(!f->toolButton_rec->isEnabled());
    }

    // A record file on a full disk: recording stops and says why, and the file keeps only whole lines.
    void fullDiskStopsTheRecordAndSaysSo()
    {
        FullDisk disk;
        if (!disk.isValid())
            QSKIP("No right to mount a small file system here");
        RecordDialog *d = recorder();
        relay()->setValueText(QStringLiteral("MEAS_IL1"), QStringLiteral("12.5"));
        QVERIFY(relaywindowtest::connectAndWait(window()));
        d->setupMeasurements();
        d->setRecordPaths(disk.path(), QStringLiteral("rec"));
        d->checkBoxes().at(0)->click();
        d->form()->toolButton_rec->click();
        QVERIFY(d->isRecording());
        const QString path = disk.filePath(QStringLiteral("rec.txt"));
        // The header and a first sample must be on disk before the space is taken, or there would
        // be no record to inspect afterwards.
        QTRY_VERIFY_WITH_TIMEOUT(lines(path).size() >= 2, 10000);
        QVERIFY(disk.fill());
        {
            // The rest of the file's last page would take lines for minutes: a line of padding takes it,
            // so that the next sample finds no room.
            QFile pad(path);
            QVERIFY(pad.open(QIODevice::WriteOnly | QIODevice::Append));
            // The bytes left in the last 4096-byte page, from 1 to 4096, so the padding length
            // below is never negative. A file of 100 bytes leaves 3996: 3995 '#' characters and a
            // newline bring it to 4096.
            const qint64 rest = 4096 - pad.size() % 4096;
            pad.write(QByteArray(int(rest - 1), '#') + '\n');
        }
        QTRY_VERIFY_WITH_TIMEOUT(!d->isRecording(), 15000);
        QVERIFY2(d->localStateLabel()->text().contains(QLatin1String("No space left on device")),
            qPrintable(d->localStateLabel()->text()));
        QVERIFY(shelltest::messages(window()).join('\n').contains(QLatin1String("No space left on device")));
        // The flag in the data thread must go off too, not only the state shown by the dialog.
        QVERIFY(!window()->dataThread()->recording.load());
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // A sample cut short by the full disk would leave the file without a newline at its end.
        QVERIFY(bytes.endsWith('\n'));
        // Whole lines only: samples of the value and the padding.
        for (const QByteArray &line : bytes.split('\n').mid(1)) {
            // The header was dropped by mid(1), and the final newline leaves one empty part at the
            // end of the split, which is skipped here.
            if (!line.isEmpty())
                QVERIFY2(line.endsWith(",12.5") || line.startsWith('#'), line.constData());
        }
    }

    void recordListDownloadAndClear()
    {
        const QString sevenZip = RecordFetcher(nullptr).archiver();
        if (sevenZip.isEmpty())
            QSKIP("7z is not installed");
        // The sample record packed by 7-Zip, which tests what it fetches.
        QProcess p;
        // Running in the records folder lets the two files be named without a path, so the archive
        // holds them at its top level.
        p.setWorkingDirectory(kxTestData("/records"));
        p.start(sevenZip, {"a", "-tzip", "-bd", m_dir.filePath("sample.zip"), "sine1999.cfg", "sine1999.dat"});
        // The exit code means something only after the process has finished, so the wait is
        // evaluated first.
        QVERIFY(p.waitForFinished(30000) && p.exitCode() == 0);
        QFile zip(m_dir.filePath("sample.zip"));
        QVERIFY(zip.open(QIODevice::ReadOnly));
        const QByteArray record = zip.readAll();
        // Both records have the same bytes, so only the name can tell which one was fetched or
        // cleared.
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
        // The spy is attached before the click so that the signal cannot be missed.
        QSignalSpy fetched(window()->records(), &RecordFetcher::recordFetched);
        // Row 1 has to be the 10-12-00 record, as the fetched path is compared with that name
        // below.
        list->view()->setCurrentIndex(list->model().index(1, 0));
        list->downloadButton()->click();
        QVERIFY(fetched.wait(15000));
        QVERIFY(fetched.at(0).at(0).toString().endsWith(QLatin1String("2024-05-06_10-12-00.zip")));

        list->setRefreshDelay(50);
        // The answer is set before the click, since the question comes up while the click is being
        // handled.
        m_boxes->answer = QMessageBox::Yes;
        list->view()->setCurrentIndex(list->model().index(0, 0));
        list->clearButton()->click();
        // The relay must lose the record first; the list is then expected to follow from 2 rows to
        // 1 without another click.
        QTRY_COMPARE_WITH_TIMEOUT(relay()->recordNames().size(), 1, 15000);
        QTRY_COMPARE_WITH_TIMEOUT(list->model().rowCount(), 1, 15000);
        relay()->dropClient();
        QTRY_VERIFY_WITH_TIMEOUT(!list->isEnabled(), 15000);
    }

    void changeLogRefreshAndClear()
    {
        QFile fixture(kxTestData("/operation/general.log"));
        QVERIFY(fixture.open(QIODevice::ReadOnly));
        // Put on the relay before the window connects, so that the refresh below has something to
        // fetch.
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
        // Three of the seven rows go, and the four newer ones stay.
        QTRY_COMPARE_WITH_TIMEOUT(log->model()->rowCount(), 4, 15000);
        // Closing the file empties the log view at once, so the row count is compared without
        // polling.
        window()->closeFile(false);
        QCOMPARE(log->model()->rowCount(), 0);
    }
};

QTEST_MAIN(tst_MainWindowRecorder)
#include "tst_mainwindowrecorder.moc"
