// The measurement recorder on the sample relay's mimic measurements: the local record's file and
// header, each road's own choice of boxes, the relay road's configuration and switches, the
// estimate, and the record folder. The last case records through the device link from the
// simulated relay on 127.0.0.1, with the link's clock injected.

#include "testpaths.h"
#include "operation/recorddialog.h"
#include "ui_recorddialog.h"

#include "messageboxcatcher.h"
#include "operationtest.h"
#include "simrelay.h"
#include "testca.h"

#include "devicelink/datathread.h"
#include "devicelink/kxtlssocket.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

namespace {

class RecorderHost : public operationtest::FakeHost
{
public:
    using FakeHost::FakeHost;

    QString work;
    QString temporary;
    DataThread *link = nullptr;
    QStringList writes;
    QMap<QString, QString> relayValues;
    int uploadAttempts = 0;
    QList<bool> recordingShown;

    QString workFolder() const override { return work; }
    QString temporaryFolder() const override { return temporary; }
    DataThread *deviceLink() const override { return link; }
    QStringList recordableMeasurements() override { return pages->description.mimicViewItems(); }
    void writeParameter(const QString &name, const QString &value) override { writes << name + '=' + value; }
    QStringList readFreshValues(const QStringList &names) override
    {
        QStringList values;
        for (const QString &name : names) {
            if (!relayValues.contains(name))
                return {};
            values << relayValues.value(name);
        }
        return values;
    }
    bool uploadFile(const QString &path) override
    {
        ++uploadAttempts;
        return FakeHost::uploadFile(path);
    }
    void showRecording(bool shown) override { recordingShown << shown; }
};

QStringList fileLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

class tst_RecordDialog : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    std::unique_ptr<RecorderHost> m_host;

    // A dialog on the host with its boxes built.
    std::unique_ptr<RecordDialog> dialog()
    {
        auto d = std::make_unique<RecordDialog>();
        d->setMainWindow(m_host.get());
        d->setupMeasurements();
        return d;
    }
    static void tick(RecordDialog &d, QList<int> boxes)
    {
        for (int i : boxes)
            d.checkBoxes().at(i)->click();
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_dir.isValid());
        m_host = std::make_unique<RecorderHost>(m_dir.path());
        QVERIFY(m_host->isValid());
        m_host->work = m_dir.filePath(QStringLiteral("work"));
        m_host->temporary = m_dir.path();
        QVERIFY(QDir().mkpath(m_host->work));
        // Short display texts, as the header examples have them.
        ParamDatabase &db = m_host->paramDatabase();
        for (const char *name : {"MEAS_IL1", "MEAS_IL2"}) {
            const db_param_desc_t *desc = nullptr;
            QCOMPARE(db.descriptorByName(name, desc), 0);
            QCOMPARE(db.setNameOfDescriptor(desc, QString::fromLatin1(name + 5)), 0);
        }
    }

    void init()
    {
        m_host->writes.clear();
        m_host->errors.clear();
        m_host->uploads.clear();
        m_host->uploadAttempts = 0;
        m_host->uploadSucceeds = true;
        m_host->recordingShown.clear();
        m_host->relayValues.clear();
        m_host->online = false;
    }

    void formAndBoxes()
    {
        auto d = dialog();
        QCOMPARE(d->windowTitle(), QStringLiteral("Measurement Recorder"));
        QCOMPARE(d->recordFileName(), QStringLiteral("records.txt"));
        QVERIFY(d->form()->frame_Relay->isHidden());
        QCOMPARE(d->form()->comboBox_Interval->count(), 7);
        QCOMPARE(d->form()->comboBox_RelayInterval->itemText(6), QStringLiteral("~15 min"));
        for (QToolButton *b : {d->form()->toolButton_rec, d->form()->toolButton_stop, d->form()->toolButton_RelayRec,
                 d->form()->toolButton_RelayStop}) {
            QVERIFY(!b->isEnabled());
            QVERIFY(b->isCheckable());
            QVERIFY(!b->icon().isNull());
        }
        QVERIFY(d->form()->toolButton_RelayRec->text().isEmpty());
        // The mimic view's seven measurements, three a row.
        QCOMPARE(d->checkBoxes().size(), 7);
        QCOMPARE(d->checkBoxes().at(0)->text(), QStringLiteral("IL1"));
        int row, column, rs, cs;
        d->form()->gridLayout->getItemPosition(d->form()->gridLayout->indexOf(d->checkBoxes().at(4)), &row, &column, &rs, &cs);
        QCOMPARE(row, 1);
        QCOMPARE(column, 1);
        d->clear();
        QVERIFY(d->checkBoxes().isEmpty());
    }

    void recordFileNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("file");
        QTest::newRow("no extension") << "data" << "data.txt";
        QTest::newRow("upper-case extension") << "data.TXT" << "data.TXT.txt";
        QTest::newRow("extension") << "data.txt" << "data.txt";
    }

    void recordFileNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, file);
        auto d = dialog();
        d->setRecordPaths(QDir::tempPath(), name);
        QCOMPARE(d->recordFilePath(), QDir::tempPath() + '/' + file);
    }

    void recordFolder()
    {
        auto d = dialog();
        // Never the work directory, which goes at exit.
        QCOMPARE(d->recordFolder(), QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
        QVERIFY(d->recordFolder() != m_host->work);
        const QString kept = QDir::tempPath();
        d->setRecordPaths(kept, QStringLiteral("a.txt"));
        QCOMPARE(d->recordFolder(), kept);
        // A stored folder inside a work directory (of this run or an earlier one) is not reused.
        for (const QString &inside : {m_host->work + "/sub", m_dir.filePath("old-work")}) {
            d->setRecordPaths(inside, QStringLiteral("b.txt"));
            QCOMPARE(d->recordFolder(), RecordDialog::defaultRecordFolder());
            QCOMPARE(d->recordFileName(), QStringLiteral("b.txt"));
        }
    }

    void localRecordWritesTheHeader()
    {
        auto d = dialog();
        d->stopAndDisable(false);
        d->setRecordPaths(QDir::tempPath(), QString());
        QTemporaryDir folder;
        d->setRecordPaths(folder.path(), QStringLiteral("data"));
        tick(*d, {0, 1});
        d->form()->toolButton_rec->click();
        QVERIFY(d->isRecording());
        QCOMPARE(fileLines(folder.filePath("data.txt")), QStringList{"#IL1[A],IL2[A]"});
        QVERIFY(d->form()->toolButton_rec->isHidden());
        QVERIFY(d->form()->toolButton_stop->isEnabled());
        QVERIFY(!d->form()->lineEdit_Path->isEnabled());
        // Under a theme that paints fields white, the fixed fields do not look editable.
        d->setStyleSheet(QStringLiteral("QLineEdit { background: white; color: black; }"));
        for (QLineEdit *field : {d->form()->lineEdit_Path, d->form()->lineEdit_FileName}) {
            const QImage look = field->grab().toImage();
            QVERIFY(look.pixelColor(look.width() - 4, look.height() / 2) != QColor(Qt::white));
        }
        d->setStyleSheet(QString());
        QCOMPARE(m_host->recordingShown, QList<bool>{true});
        d->form()->toolButton_stop->click();
        QVERIFY(!d->isRecording());
        QVERIFY(d->form()->toolButton_rec->isEnabled());
        QVERIFY(d->form()->comboBox_Interval->isEnabled());
        QCOMPARE(m_host->recordingShown, (QList<bool>{true, false}));

        // None chosen: the header is "#" alone.
        d->setRecordPaths(folder.path(), QStringLiteral("none.txt"));
        tick(*d, {0, 1});
        d->form()->toolButton_rec->click();
        QCOMPARE(fileLines(folder.filePath("none.txt")), QStringList{"#"});
        // Going offline ends it.
        d->stopAndDisable(true);
        QVERIFY(!d->isRecording());
        QVERIFY(!d->form()->toolButton_rec->isEnabled());
    }

    void existingFileIsAskedFor()
    {
        MessageBoxCatcher boxes;
        auto d = dialog();
        d->stopAndDisable(false);
        QTemporaryDir folder;
        const QString path = folder.filePath("old.txt");
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("kept\n");
        old.close();
        d->setRecordPaths(folder.path(), QStringLiteral("old.txt"));
        tick(*d, {2});
        boxes.answer = QMessageBox::No;
        d->form()->toolButton_rec->click();
        QCOMPARE(boxes.texts.size(), 1);
        QVERIFY(!d->isRecording());
        QVERIFY(m_host->recordingShown.isEmpty());
        QVERIFY(d->form()->toolButton_rec->isEnabled());
        QVERIFY(!d->form()->toolButton_rec->isChecked());
        QCOMPARE(fileLines(path), QStringList{"kept"});
        boxes.answer = QMessageBox::Yes;
        d->form()->toolButton_rec->click();
        QVERIFY(d->isRecording());
        QCOMPARE(fileLines(path), QStringList{"#Phase current IL3[A]"});
    }

    void fileThatCannotBeMadeStartsNothing()
    {
        auto d = dialog();
        d->stopAndDisable(false);
        // A plain file where the folder should be.
        QTemporaryDir folder;
        const QString blocker = folder.filePath("blocker");
        QFile file(blocker);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        d->setRecordPaths(blocker + "/sub", QStringLiteral("r.txt"));
        d->form()->toolButton_rec->click();
        QVERIFY(!d->isRecording());
        QCOMPARE(m_host->errors.size(), 1);
        QVERIFY(m_host->errors.at(0).contains(QLatin1String("r.txt")));
        QVERIFY(m_host->recordingShown.isEmpty());
        QVERIFY(d->form()->toolButton_rec->isEnabled());
        QVERIFY(!d->form()->toolButton_stop->isEnabled());
    }

    void recordInRestoresEachRoadsBoxes()
    {
        auto d = dialog();
        tick(*d, {0, 1});
        d->form()->comboBox_RecDevice->setCurrentIndex(1);
        QVERIFY(d->form()->frame_Kalvento->isHidden());
        QVERIFY(!d->form()->frame_Relay->isHidden());
        for (QCheckBox *box : d->checkBoxes())
            QVERIFY(!box->isChecked());
        tick(*d, {5});
        d->form()->comboBox_RecDevice->setCurrentIndex(0);
        QVERIFY(d->checkBoxes().at(0)->isChecked() && d->checkBoxes().at(1)->isChecked());
        QVERIFY(!d->checkBoxes().at(5)->isChecked());
        d->form()->comboBox_RecDevice->setCurrentIndex(1);
        QVERIFY(d->checkBoxes().at(5)->isChecked() && !d->checkBoxes().at(0)->isChecked());
    }

    void relayRoadConfiguresAndSwitches()
    {
        auto d = dialog();
        d->form()->comboBox_RecDevice->setCurrentIndex(1);
        d->form()->comboBox_RelayInterval->setCurrentIndex(2);
        tick(*d, {0});
        QSignalSpy config(d.get(), &RecordDialog::configRecorder);
        d->form()->toolButton_RelayRec->setEnabled(true);
        d->form()->toolButton_RelayRec->click();
        QCOMPARE(fileLines(m_host->work + "/measrec.cfg"), (QStringList{"10", "281,IL1,A"}));
        QCOMPARE(m_host->uploads, QStringList{m_host->work + "/measrec.cfg"});
        QCOMPARE(config.count(), 1);
        QCOMPARE(config.at(0).at(0).toString(), QStringLiteral("measrec.cfg"));
        QVERIFY(!d->form()->toolButton_RelayRec->isEnabled());

        d->recorderConfigured(0);
        QCOMPARE(m_host->writes, (QStringList{"MREC1_ENABLE=1", "MREC1_STATUS=1"}));
        QVERIFY(d->form()->toolButton_RelayStop->isEnabled());
        QVERIFY(!d->form()->toolButton_RelayRec->isEnabled());
        m_host->writes.clear();
        d->form()->toolButton_RelayStop->click();
        QCOMPARE(m_host->writes, (QStringList{"MREC1_STATUS=0", "MREC1_ENABLE=0"}));
        QVERIFY(d->form()->toolButton_RelayRec->isEnabled());
        m_host->writes.clear();
        d->recorderConfigured(3);
        QCOMPARE(m_host->writes, (QStringList{"MREC1_ENABLE=0", "MREC1_STATUS=0"}));
        QVERIFY(d->form()->toolButton_RelayRec->isEnabled());
        QVERIFY(!d->form()->toolButton_RelayStop->isEnabled());
    }

    void relayRoadFailures()
    {
        auto d = dialog();
        d->form()->comboBox_RecDevice->setCurrentIndex(1);
        QSignalSpy config(d.get(), &RecordDialog::configRecorder);
        // Five failed uploads: the message, and the button back.
        m_host->uploadSucceeds = false;
        d->form()->toolButton_RelayRec->setEnabled(true);
        d->form()->toolButton_RelayRec->click();
        QCOMPARE(m_host->uploadAttempts, 5);
        QCOMPARE(m_host->errors,
            QStringList{QStringLiteral("Couldn't start the recored. Failed to configure the recorder.")});
        QVERIFY(d->form()->toolButton_RelayRec->isEnabled());
        QCOMPARE(config.count(), 0);
        // measrec.cfg that cannot be written: told, nothing sent, the button back.
        m_host->errors.clear();
        m_host->uploadAttempts = 0;
        const QString work = m_host->work;
        m_host->work = m_dir.filePath("missing/work");
        d->form()->toolButton_RelayRec->click();
        m_host->work = work;
        QCOMPARE(m_host->errors.size(), 1);
        QVERIFY(m_host->errors.at(0).contains(QLatin1String("measrec.cfg")));
        QCOMPARE(m_host->uploadAttempts, 0);
        QVERIFY(d->form()->toolButton_RelayRec->isEnabled());
        QCOMPARE(config.count(), 0);
    }

    void estimate_data()
    {
        QTest::addColumn<int>("maxSize");
        QTest::addColumn<int>("interval");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("text");
        QTest::newRow("4 MiB, 1 s, two") << 4 << 1 << 2 << "6 days";
        QTest::newRow("4 MiB, 15 min, two") << 4 << 900 << 2 << "5447 days";
        QTest::newRow("none chosen") << 4 << 1 << 0 << "0 seconds";
        QTest::newRow("no memory") << 0 << 1 << 2 << "0 seconds";
        QTest::newRow("one minute") << 1 << 1 << 4300 << "60 seconds";
        QTest::newRow("minutes") << 1 << 1 << 100 << "43 minutes";
        QTest::newRow("hours") << 4 << 1 << 20 << "14 hours";
        QTest::newRow("below the reserve") << -1 << 1 << 2 << "0 seconds";
    }

    void estimate()
    {
        QFETCH(int, maxSize);
        QFETCH(int, interval);
        QFETCH(int, count);
        QFETCH(QString, text);
        QCOMPARE(RecordDialog::estimateText(maxSize, interval, count), text);
    }

    void stateAndEstimateFromTheRelay()
    {
        auto d = dialog();
        m_host->online = true;
        m_host->relayValues = {{"MREC1_STATUS", "1"}, {"MREC1_MAXSIZE", "4"}};
        d->form()->comboBox_RecDevice->setCurrentIndex(1);
        tick(*d, {0, 1});
        QCOMPARE(d->form()->label_Estimate->text(), QStringLiteral("6 days"));
        d->form()->comboBox_RelayInterval->setCurrentIndex(6);
        QCOMPARE(d->form()->label_Estimate->text(), QStringLiteral("5447 days"));
        d->updateRelayRecorderState();
        QVERIFY(d->form()->toolButton_RelayStop->isEnabled());
        QVERIFY(!d->form()->toolButton_RelayRec->isEnabled());
        m_host->relayValues = {{"MREC1_STATUS", "0"}, {"MREC1_MAXSIZE", "0"}};
        d->updateRelayRecorderState();
        QVERIFY(d->form()->toolButton_RelayRec->isEnabled());
        QCOMPARE(d->form()->label_Estimate->text(), QStringLiteral("0 seconds"));
        // No answer keeps the last size read.
        m_host->relayValues.clear();
        d->updateRelayRecorderState();
        QVERIFY(d->form()->toolButton_RelayRec->isEnabled());
        QCOMPARE(d->form()->label_Estimate->text(), QStringLiteral("0 seconds"));
        d->disableRelayRecording();
        QVERIFY(!d->form()->toolButton_RelayRec->isEnabled());
        QVERIFY(!d->form()->toolButton_RelayStop->isEnabled());
    }

    void languageChangeKeepsTheChoices()
    {
        auto d = dialog();
        d->form()->comboBox_RecDevice->setCurrentIndex(1);
        d->form()->comboBox_RelayInterval->setCurrentIndex(3);
        QEvent change(QEvent::LanguageChange);
        QCoreApplication::sendEvent(d.get(), &change);
        QCOMPARE(d->form()->comboBox_RecDevice->currentIndex(), 1);
        QCOMPARE(d->form()->comboBox_RelayInterval->currentIndex(), 3);
        QVERIFY(d->form()->toolButton_RelayRec->text().isEmpty());
    }

    void localRecordThroughTheDeviceLink()
    {
        TestCa ca(m_dir.filePath(QStringLiteral("ca")));
        QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("ca"))));
        QVERIFY2(ca.generate(), qPrintable(ca.errorString()));
        KxTlsSocket::setDefaultCaCertificate(ca.rootCertPem());
        SimRelay relay;
        QVERIFY(relay.loadParameters(kxTestData("/relay/parameters.txt")));
        QVERIFY(relay.startTls(ca.leafChainPath(), ca.leafKeyPath()));
        relay.setValueText(QStringLiteral("MEAS_IL1"), QStringLiteral("12.5"));
        relay.setValueText(QStringLiteral("MEAS_IL2"), QStringLiteral("12.4"));

        QThread thread;
        auto *worker = new DataThread(false);
        worker->setParamDatabase(&m_host->paramDatabase());
        worker->moveToThread(&thread);
        connect(&thread, &QThread::started, worker, &DataThread::process);
        connect(&thread, &QThread::finished, worker, &QObject::deleteLater);
        bool online = false;
        connect(worker, &DataThread::onlineChanged, this, [&online](bool on) { online = on; });
        thread.start();
        auto inWorker = [worker](auto f) { QMetaObject::invokeMethod(worker, f, Qt::BlockingQueuedConnection); };
        QMetaObject::invokeMethod(worker, "connectDevice", Qt::QueuedConnection,
            Q_ARG(QString, QStringLiteral("127.0.0.1")), Q_ARG(int, relay.port()));
        QTRY_VERIFY_WITH_TIMEOUT(online, 15000);

        QDateTime now(QDate(2025, 3, 5), QTime(14, 3, 7, 250));
        QDateTime *clock = &now;
        worker->livePaused = true; // only the polls below
        inWorker([worker, clock] { worker->setClock([clock] { return *clock; }); });
        m_host->link = worker;
        {
            auto d = dialog();
            QCOMPARE(worker->recorderInterval.load(), 1000);
            d->stopAndDisable(false);
            QTemporaryDir folder;
            d->setRecordPaths(folder.path(), QStringLiteral("link"));
            tick(*d, {0, 1});
            d->form()->toolButton_rec->click();
            QVERIFY(d->isRecording());
            // The link samples while it polls values, as it does in live edit.
            QList<db_param_handle_t> polled;
            for (const char *name : {"MEAS_IL1", "MEAS_IL2", "MEAS_IL3"})
                polled << m_host->paramDatabase().handleByName(QString::fromLatin1(name));
            auto poll = [&] {
                inWorker([worker, polled] {
                    worker->setPollNames(QVector<QString>(2000).toList());
                    worker->setIdx(polled);
                });
                inWorker([worker] {
                    worker->livePaused = false;
                    worker->updateValues();
                    worker->livePaused = true;
                });
            };
            poll();
            // A box ticked meanwhile is sampled from the next line on; the header stays.
            tick(*d, {2});
            now = now.addMSecs(1000);
            poll();
            const QStringList lines = fileLines(folder.filePath(QStringLiteral("link.txt")));
            QCOMPARE(lines.size(), 3);
            QCOMPARE(lines.at(0), QStringLiteral("#IL1[A],IL2[A]"));
            QCOMPARE(lines.at(1), QStringLiteral("05/03/2025-14:03:07:250,12.5,12.4"));
            QVERIFY2(QRegularExpression(QStringLiteral("^05/03/2025-14:03:08:250,12.5,12.4,[^,]+$")).match(lines.at(2)).hasMatch(),
                qPrintable(lines.at(2)));
            // Offline ends it: the link samples no more.
            d->stopAndDisable(true);
            QVERIFY(!worker->recording.load());
            now = now.addMSecs(1000);
            poll();
            QCOMPARE(fileLines(folder.filePath(QStringLiteral("link.txt"))).size(), 3);
        }
        m_host->link = nullptr;
        thread.quit();
        QVERIFY(thread.wait(40000));
    }
};

QTEST_MAIN(tst_RecordDialog)
#include "tst_recorddialog.moc"
