// The main window's records and logs against the simulated relay on 127.0.0.1 (Get DR, the record
// cycle, a chosen record, the record index and the logs), and the event files of a package.

#include "testpaths.h"
#include "devicelink/datathread.h"
#include "devicelink/kxtlssocket.h"
#include "operation/eventfiles.h"
#include "operation/recordfetcher.h"
#include "base/appglobals.h"
#include "shell/errordialog.h"
#include "shell/mainwindow.h"
#include "ui_mainwindow.h"

#include "ftptestserver.h"
#include "fulldisk.h"
#include "messageboxcatcher.h"
#include "operation/ftpdialog.h"
#include "onlinetest.h"
#include "simrelay.h"
#include "testca.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <QtEndian>
#include <QtTest>

#include <memory>

// Drives a real MainWindow against an in-process simulated relay and judges the outcome from
// several sides: the requests the relay received, the files it still holds, the local records
// folder, the error history and the message boxes that were caught. Before each test or data row,
// init() makes a fresh relay, box catcher and records folder name. A test then scripts the relay
// and calls connectWindow(), which starts the relay, builds the window through make() and waits
// until it is online. The two event file tests at the end call make() alone and work on files in
// the work directory. What a test changes in m_records, the user level or the capabilities must be
// set before connectWindow(), because the settings and the connection take it from there.
Q_DECLARE_METATYPE(QList<db_event_t>)

namespace {


// Builds the 32-bit little-endian fields of scripted relay replies, whatever the byte order of the
// host: 5 becomes the bytes 05 00 00 00.
QByteArray le32(qint32 v)
{
    QByteArray b(4, '\0');
    qToLittleEndian<qint32>(v, b.data());
    return b;
}

// The names of the parameters a write by name carries.
QStringList writtenNames(const QList<QByteArray> &writes)
{
    QStringList names;
    for (const QByteArray &w : writes) {
        const int n = qFromLittleEndian<qint32>(w.constData() + 8);
        // The name field is 32 bytes, and fromLatin1 stops at its first zero byte. A name that
        // fills the field still ends correctly, because mid() returns a zero-terminated copy.
        for (int i = 0; i < n; ++i)
            names << QString::fromLatin1(w.mid(44 + 64 * i, 32).constData());
    }
    return names;
}

// The file names of receive-start or remove requests.
QStringList requestedNames(const QList<QByteArray> &requests)
{
    QStringList names;
    for (const QByteArray &r : requests)
        names << QString::fromUtf8(r.mid(8, 128).constData());
    return names;
}

// Replaces what the file held before. The folder must exist already, as a failed open just returns
// false; callers wrap this in QVERIFY.
bool writeFile(const QString &path, const QByteArray &content)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(content) == content.size();
}

// A file that is missing or cannot be opened reads as an empty array, so a comparison with
// non-empty content fails without a separate existence check, and QTRY_COMPARE can poll for a file
// that has yet to appear.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Hidden entries are listed too, so a partial file left under a dot name would show up. A folder
// that does not exist gives an empty list, the same as an empty one. Sorting by name makes the
// list comparable with records in the order of their numbers.
QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

// Qt Test runs the private slots as tests: initTestCase() once, then init() and cleanup() around
// each test and each row of its _data() function. The helpers stand under plain private so that
// they are not run as tests.
class tst_MainWindowRecords : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    std::unique_ptr<TestCa> m_ca;
    std::unique_ptr<SimRelay> m_relay;
    std::unique_ptr<MainWindow> m_window;
    std::unique_ptr<MessageBoxCatcher> m_boxes;
    // The intact archive and, in m_corrupt, its copy with one changed byte. Both are built once in
    // initTestCase() and served by the relay under whatever record names a test needs.
    QByteArray m_zip;
    QByteArray m_corrupt;
    // Set by init() to a path that does not exist yet. A test may point it elsewhere, but only
    // before make() copies it into the settings.
    QString m_records;
    // The end of the Get DR cycle names the records folder.
    QString allDownloaded() const
    {
        return QStringLiteral("All DR files downloaded into %1.").arg(QDir::toNativeSeparators(m_records));
    }
    QString m_testLog; // one line per archive test
    // Numbers the records folders, so that files saved by one test or data row never appear in the
    // next one's folder.
    int m_round = 0;

    // Needs m_relay and m_records in place. The port and the folder go into the settings before
    // the window is constructed, so that they are already there when it reads them. The window
    // stays owned by m_window; the returned pointer is just a shorthand.
    MainWindow *make()
    {
        QSettings settings(makerName(), productName());
        settings.setValue("SettingsDialog/port", int(m_relay->port()));
        settings.setValue("SettingsDialog/DRFilesPath", m_records);
        m_window.reset(new MainWindow);
        m_window->paramDatabase().loadParameterFile(kxTestData("/relay/parameters.txt"));
        m_window->central().progressHideDelayMs = 200;
        m_window->requests().setAnswerLimit(5000);
        // Every archive test is counted on its way to 7-Zip.
        const QString wrapper = m_dir.filePath("counting7z");
        if (!QFile::exists(wrapper)) {
            writeFile(wrapper,
                "#!/bin/sh\necho \"$2\" >> '" + m_testLog.toUtf8() + "'\nexec '"
                    + RecordFetcher(nullptr).archiver().toUtf8() + "' \"$@\"\n");
            QFile(wrapper).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        m_window->records()->setArchiver(wrapper);
        DataThread *worker = m_window->dataThread();
        // The timeout is set in the worker's own thread, and the blocking call returns after that
        // is done, so it is in force before connectDevice(). This kind of call would deadlock if
        // the worker lived in the calling thread.
        QMetaObject::invokeMethod(
            worker, [worker] { worker->setDirectTimeout(3000); }, Qt::BlockingQueuedConnection);
        return m_window.get();
    }
    // Level 2 is what the full record cycle runs with; operatorLevelFetchesEachRecordOnce() passes
    // 1. Returns false if TLS does not start or the window is not online within 20 seconds, so
    // callers wrap it in QVERIFY.
    bool connectWindow(int level = 2)
    {
        m_relay->setUacLevel(level);
        if (!m_relay->startTls(m_ca->leafChainPath(), m_ca->leafKeyPath()))
            return false;
        // make() comes after the relay's start because it stores the relay's port in the settings.
        MainWindow *w = make();
        w->connectDevice(QStringLiteral("127.0.0.1"));
        QElapsedTimer clock;
        clock.start();
        // The connection advances through events of this thread, so the loop has to keep
        // processing them instead of sleeping.
        while (!w->isOnline() && clock.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // Only what the fetches report counts (the test build has no translations to load).
        w->dialogs().errorHistory->on_pushButtonClear_clicked();
        return w->isOnline();
    }
    // The texts of the error history in list order. connectWindow() clears the list once online,
    // so a test can compare the whole of it with what its own fetch reported.
    QStringList history() const
    {
        QStringList rows;
        for (int i = 0; i < m_window->dialogs().errorHistory->messageCount(); ++i)
            rows << m_window->dialogs().errorHistory->messageAt(i);
        return rows;
    }
    // Counts the lines the wrapper script has written. No log file means that no archive was
    // tested since init(), hence 0.
    int archiveTests() const
    {
        QFile log(m_testLog);
        return log.open(QIODevice::ReadOnly) ? log.readAll().count('\n') : 0;
    }
    // The number becomes the last digit of the minute: 1 gives 2024-05-06_10-11-00.zip. With
    // single digits the names sort in number order, which the comparisons with entries() rely on.
    QString recordName(int i) const { return QStringLiteral("2024-05-06_10-1%1-00.zip").arg(i); }
    // Until the relay has answered the requests of code `code` and the window has seen the answers.
    void settle(int ms = 300)
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(onlinetest::setUp(QStringLiteral("KalventoRecordsTest"), m_dir.path(), m_ca));
        QCoreApplication::setOrganizationName(makerName());
        QCoreApplication::setApplicationName(productName());

        const QString sevenZip = RecordFetcher(nullptr).archiver();
        // QSKIP in initTestCase() skips the whole test class, since without 7-Zip there is neither
        // a sample archive nor a way to test one.
        if (sevenZip.isEmpty())
            QSKIP("7z is not installed");
        // The sample record packed by 7-Zip, and a copy with a changed byte.
        QProcess p;
        p.setWorkingDirectory(kxTestData("/records"));
        p.start(sevenZip, {"a", "-tzip", "-bd", m_dir.filePath("sample.zip"), "sine1999.cfg", "sine1999.dat"});
        QVERIFY(p.waitForFinished(30000) && p.exitCode() == 0);
        QFile zip(m_dir.filePath("sample.zip"));
        QVERIFY(zip.open(QIODevice::ReadOnly));
        m_zip = zip.readAll();
        m_corrupt = m_zip;
        // One byte in the middle is changed and the length stays the same, so the damage can be
        // found by testing the archive but not by comparing sizes.
        const int middle = m_corrupt.size() / 2;
        m_corrupt[middle] = char(m_corrupt.at(middle) ^ 0x55);
        QFile corrupt(m_dir.filePath("corrupt.zip"));
        QVERIFY(corrupt.open(QIODevice::WriteOnly) && corrupt.write(m_corrupt) == m_corrupt.size());
        // Closing writes out the buffered bytes; 7-Zip, a separate process, would otherwise see an
        // incomplete file.
        corrupt.close();
        // Proves the fixture itself: if 7-Zip did not call this copy corrupt,
        // corruptRecordStopsTheCycle() would prove nothing. This runs without the counting wrapper
        // and so leaves no line in the log.
        QCOMPARE(RecordFetcher(nullptr).testArchive(corrupt.fileName()), RecordFetcher::ArchiveCorrupt);
        m_testLog = m_dir.filePath("tests.log");
    }
    void init()
    {
        // Settings written by the previous test's window would otherwise carry over into this one.
        QSettings(makerName(), productName()).clear();
        ++m_round;
        m_records = m_dir.filePath(QStringLiteral("records%1").arg(m_round));
        QFile::remove(m_testLog);
        m_relay = std::make_unique<SimRelay>();
        QVERIFY(m_relay->loadParameters(kxTestData("/relay/parameters.txt")));
        m_boxes = std::make_unique<MessageBoxCatcher>();
    }
    // The window goes first, while the relay it is connected to still exists. The catcher goes
    // last, so a box opened during the teardown is still caught instead of blocking the run.
    void cleanup()
    {
        m_window.reset();
        m_relay.reset();
        m_boxes.reset();
    }

    void getDrIsTheMenuCommand()
    {
        QVERIFY(connectWindow());
        QVERIFY(m_window->form()->actionGet_DR_Files->isEnabled());
        m_window->form()->actionGet_DR_Files->trigger();
        QVERIFY(m_relay->waitForRequest(TUNEDESK_REQ_GET_DR, 5000));
    }

    void noRecord()
    {
        // getDRSlot() and getDR() differ when nothing is waiting: the first must leave no trace,
        // while the second was asked for by the user and reports its end in the history.
        QVERIFY(connectWindow());
        QCOMPARE(m_window->records()->downloadRecords(), 0);
        // A record-ready signal that finds nothing ends the cycle without a word.
        m_window->getDRSlot();
        settle();
        QCOMPARE(m_boxes->texts, QStringList());
        QVERIFY2(history().isEmpty(), qPrintable(history().join(" / ")));
        QVERIFY(writtenNames(m_relay->requests(TUNEDESK_REQ_WRITE_BY_NAME)).isEmpty());
        QVERIFY(m_relay->requests(TUNEDESK_REQ_RECEIVE_FILE_START).isEmpty());
        // Get DR asks the relay, which has nothing left.
        m_window->getDR();
        QTRY_VERIFY_WITH_TIMEOUT(history().contains(allDownloaded()), 5000);
        QCOMPARE(history().size(), 1);
        // A finished download is news, not a warning.
        QCOMPARE(m_window->dialogs().errorHistory->messageKindAt(0), MessageKind::Information);
        QCOMPARE(m_boxes->texts, QStringList());
    }

    void threeWaitingRecords()
    {
        for (int i = 1; i <= 3; ++i)
            m_relay->setFile(2, recordName(i), m_zip);
        QVERIFY(connectWindow());
        QSignalSpy fetched(m_window->records(), &RecordFetcher::recordFetched);
        m_window->getDR();
        QTRY_VERIFY_WITH_TIMEOUT(history().contains(allDownloaded()), 10000);
        QCOMPARE(fetched.count(), 3);
        QCOMPARE(requestedNames(m_relay->requests(TUNEDESK_REQ_RECEIVE_FILE_START)).size(), 3);
        QCOMPARE(archiveTests(), 3);
        QStringList removed = requestedNames(m_relay->requests(TUNEDESK_REQ_REMOVE_FILE));
        removed.sort();
        QCOMPARE(removed, QStringList({recordName(1), recordName(2), recordName(3)}));
        QCOMPARE(entries(m_records), QStringList({recordName(1), recordName(2), recordName(3)}));
        QVERIFY(!m_relay->hasFile(2, recordName(1)));
        QCOMPARE(m_boxes->texts, QStringList());

        // The same through the window's own download: the result counts them.
        for (int i = 4; i <= 6; ++i)
            m_relay->setFile(2, recordName(i), m_zip);
        // The return value counts the records of this call alone, 3, while the folder now holds 6
        // with those of the cycle before.
        QCOMPARE(m_window->records()->downloadRecords(), 3);
        QCOMPARE(entries(m_records).size(), 6);
    }

    void cycleFetchesEveryRecord_data()
    {
        QTest::addColumn<bool>("liveEdit");
        QTest::newRow("offline edit: by name") << false;
        QTest::newRow("live edit: by handle") << true;
    }
    void cycleFetchesEveryRecord()
    {
        QFETCH(bool, liveEdit);
        for (int i = 1; i <= 3; ++i)
            m_relay->addRecord(recordName(i), m_zip);
        QVERIFY(connectWindow());
        // The mode is set before the cycle starts, since it decides how the command after each
        // record is written: three records give three writes by name when offline and three by
        // handle in live edit, with none of the other kind.
        m_window->live().liveEdit = liveEdit;
        m_window->getDR();
        QTRY_VERIFY2_WITH_TIMEOUT(history().contains(allDownloaded()),
            qPrintable(history().join(" / ") + " " + entries(m_records).join(",")), 15000);
        QCOMPARE(entries(m_records), QStringList({recordName(1), recordName(2), recordName(3)}));
        QCOMPARE(archiveTests(), 3);
        // Live edit writes the relay's own parameters by handle.
        QCOMPARE(writtenNames(m_relay->requests(TUNEDESK_REQ_WRITE_BY_NAME)).size(), liveEdit ? 0 : 3);
        QCOMPARE(m_relay->requests(TUNEDESK_REQ_WRITE_BY_HANDLE).size(), liveEdit ? 3 : 0);
        // The same parameter is written once per record, which tells the relay to drop the old
        // record and lets the next one come up.
        if (!liveEdit)
            QCOMPARE(writtenNames(m_relay->requests(TUNEDESK_REQ_WRITE_BY_NAME)),
                QStringList({"DR_CLEAR_DR_OLD", "DR_CLEAR_DR_OLD", "DR_CLEAR_DR_OLD"}));
        QVERIFY(m_relay->recordNames().isEmpty());
        QCOMPARE(history(), QStringList {allDownloaded()});
        QCOMPARE(m_boxes->texts, QStringList());
        QFile stored(QDir(m_records).filePath(recordName(2)));
        QVERIFY(stored.open(QIODevice::ReadOnly));
        QCOMPARE(stored.readAll(), m_zip);
    }

    // A records folder on a full disk: the first record's first write ends the fetch with the disk's own
    // words, once; the records stay on the relay, nothing is asked for after it, and the side bar's
    // progress goes.
    void fullRecordsFolderStopsTheCycle()
    {
        FullDisk disk;
        if (!disk.isValid())
            QSKIP("no right to mount a small file system here");
        m_records = disk.filePath(QStringLiteral("DRFiles"));
        // The folder is made while there is still room. On a disk already full its creation could
        // fail first, and the test would then see a different error from the one about saving a
        // record.
        QVERIFY(QDir().mkpath(m_records));
        QVERIFY(disk.fill());
        for (int i = 1; i <= 3; ++i)
            m_relay->addRecord(recordName(i), m_zip);
        QVERIFY(connectWindow());
        m_window->getDR();
        QTRY_COMPARE_WITH_TIMEOUT(m_boxes->texts.size(), 1, 15000);
        // The wait above ends at the first box. This pause gives a second box or a further request
        // the time to appear before the exact comparisons below.
        settle(500);
        QCOMPARE(m_boxes->titles, QStringList {"Get DR error"});
        QCOMPARE(m_boxes->texts,
            QStringList {"The record " + recordName(1) + " could not be saved in the records folder " + m_records
                + ": No space left on device. Nothing of it was kept and it stays on the relay; make room there and "
                  "fetch again. No other record was saved by this fetch."});
        QCOMPARE(history(),
            QStringList {"The file " + recordName(1) + " from the relay could not be written into " + m_records
                + ": No space left on device. Receiving it was stopped; nothing of it was kept."});
        QCOMPARE(m_relay->recordNames(), QStringList({recordName(1), recordName(2), recordName(3)}));
        // One transfer was started, for the first record, and there was one request for records:
        // the failed write ended the whole cycle and not just this record.
        QCOMPARE(requestedNames(m_relay->requests(TUNEDESK_REQ_RECEIVE_FILE_START)), QStringList {recordName(1)});
        QCOMPARE(m_relay->requests(TUNEDESK_REQ_GET_DR).size(), 1);
        QVERIFY(writtenNames(m_relay->requests(TUNEDESK_REQ_WRITE_BY_NAME)).isEmpty());
        QCOMPARE(entries(m_records), QStringList());
        QTRY_VERIFY_WITH_TIMEOUT(m_window->form()->progressBar->isHidden(), 3000);
    }

    void corruptRecordStopsTheCycle()
    {
        // The damaged record stands between two good ones, so the test sees both sides: record 1
        // is saved and leaves the relay, record 2 is requested but not kept, and record 3 is never
        // requested.
        m_relay->addRecord(recordName(1), m_zip);
        m_relay->addRecord(recordName(2), m_corrupt);
        m_relay->addRecord(recordName(3), m_zip);
        QVERIFY(connectWindow());
        m_window->getDR();
        QTRY_COMPARE_WITH_TIMEOUT(m_boxes->texts.size(), 1, 15000);
        settle(500);
        QCOMPARE(m_boxes->titles, QStringList {"Get DR error"});
        QCOMPARE(m_boxes->texts.size(), 1);
        QVERIFY2(m_boxes->texts.first().startsWith("The record " + recordName(2) + " is damaged")
                && m_boxes->texts.first().endsWith("Saved by this fetch before it: " + recordName(1) + "."),
            qPrintable(m_boxes->texts.first()));
        // The corrupt record stays on the relay, the later one is not fetched.
        QVERIFY(m_relay->hasFile(2, recordName(2)));
        QCOMPARE(m_relay->recordNames(), QStringList({recordName(2), recordName(3)}));
        QCOMPARE(entries(m_records), QStringList {recordName(1)});
        QCOMPARE(requestedNames(m_relay->requests(TUNEDESK_REQ_RECEIVE_FILE_START)),
            QStringList({recordName(1), recordName(2)}));
        QVERIFY(!history().contains(allDownloaded()));
    }

    void operatorLevelFetchesEachRecordOnce()
    {
        m_relay->addRecord(recordName(1), m_zip);
        m_relay->addRecord(recordName(2), m_zip);
        // At level 1 the window neither removes records nor writes the clear command. It asks for
        // each record by its number, so two records give two GET_DR_N requests and no GET_DR.
        QVERIFY(connectWindow(1));
        m_window->getDR();
        QTRY_COMPARE_WITH_TIMEOUT(m_boxes->texts.size(), 1, 10000);
        settle(500);
        QCOMPARE(m_boxes->titles, QStringList {"Get DR-files"});
        QVERIFY2(m_boxes->texts.at(0).startsWith(
                     QString("Fetched 2 record(s): %1, %2.\n").arg(recordName(1), recordName(2))),
            qPrintable(m_boxes->texts.at(0)));
        // The second record is reached, and the relay keeps both.
        QCOMPARE(entries(m_records), QStringList({recordName(1), recordName(2)}));
        QVERIFY(writtenNames(m_relay->requests(TUNEDESK_REQ_WRITE_BY_NAME)).isEmpty());
        QCOMPARE(m_relay->recordNames(), QStringList({recordName(1), recordName(2)}));
        QVERIFY(m_relay->requests(TUNEDESK_REQ_GET_DR).isEmpty());
        QCOMPARE(m_relay->requests(TUNEDESK_REQ_GET_DR_N).size(), 2);

        // Get DR again: nothing is fetched again or overwritten, and the message says so.
        const QDateTime first = QFileInfo(QDir(m_records).filePath(recordName(1))).lastModified();
        const int transfers = m_relay->requests(TUNEDESK_REQ_RECEIVE_FILE_START).size();
        // The arrow calls the catcher's own reset(), which empties its list; with a dot the
        // catcher itself would be destroyed. The old text has to go, because the wait below ends
        // as soon as the list holds one.
        m_boxes->reset();
        m_window->getDR();
        QTRY_COMPARE_WITH_TIMEOUT(m_boxes->texts.size(), 1, 10000);
        QVERIFY2(m_boxes->texts.at(0).startsWith("No new record was fetched.\nAlready in the records folder, not "
                                                 "fetched again: "),
            qPrintable(m_boxes->texts.at(0)));
        QCOMPARE(m_relay->requests(TUNEDESK_REQ_GET_DR_N).size(), 2);
        // Only the record list came.
        QCOMPARE(m_relay->requests(TUNEDESK_REQ_RECEIVE_FILE_START).size(), transfers + 1);
        QCOMPARE(QFileInfo(QDir(m_records).filePath(recordName(1))).lastModified(), first);
        QCOMPARE(entries(m_records), QStringList({recordName(1), recordName(2)}));
    }

    void recordCycleLeavesThePackageAlone()
    {
        // A package is open: its values are in the cache and in values.txt.
        for (int i = 1; i <= 2; ++i)
            m_relay->addRecord(recordName(i), m_zip);
        QVERIFY(connectWindow());
        const QString values = QDir(workDirectory()).filePath("values.txt");
        // QFile::copy() does not overwrite, so a values.txt left in the work directory would make
        // the copy fail.
        QFile::remove(values);
        QVERIFY(QFile::copy(kxTestData("/relay/values.txt"), values));
        QVERIFY(m_window->databaseClient()->loadValuesFile());
        m_window->openPackage().setFileOpen(true);
        // The file is saved once before its bytes are taken, so the baseline is in the program's
        // own output form. A difference after the cycle then comes from changed values and not
        // from the layout of the test data.
        QVERIFY(m_window->databaseClient()->saveValuesFile());
        QFile file(values);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray before = file.readAll();
        file.close();

        m_window->getDR();
        QTRY_VERIFY_WITH_TIMEOUT(history().contains(allDownloaded()), 15000);
        QCOMPARE(writtenNames(m_relay->requests(TUNEDESK_REQ_WRITE_BY_NAME)),
            QStringList({"DR_CLEAR_DR_OLD", "DR_CLEAR_DR_OLD"}));
        // The relay's command is no setting of the package: nothing changed, nothing to save.
        QCOMPARE(m_window->databaseClient()->getUnformattedChanges(), QStringList());
        QCOMPARE(m_window->databaseClient()->getChanges(), QStringList());
        QVERIFY(m_window->databaseClient()->saveValuesFile());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
        m_window->openPackage().setFileOpen(false);
    }

    void recordsFolderCannotBeMade()
    {
        // An ordinary file stands where a parent folder would be needed, so creating the path
        // fails for any user, even one whom folder permissions would not stop.
        QVERIFY(writeFile(m_dir.filePath("blocker"), "x"));
        m_records = m_dir.filePath("blocker/DRFiles");
        m_relay->setFile(2, recordName(1), m_zip);
        QVERIFY(connectWindow());
        QCOMPARE(m_window->records()->downloadRecords(), -1);
        QCOMPARE(m_boxes->titles, QStringList {"Get DR error"});
        QCOMPARE(m_boxes->texts, QStringList {"Fail to create DR path. Please check settings."});
        QVERIFY(m_relay->requests(TUNEDESK_REQ_RECEIVE_FILE_START).isEmpty());
        QVERIFY(m_relay->hasFile(2, recordName(1)));
    }

    void namesFromTheRelayAreChecked_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("result");
        // Joined to the records folder, this name would land one level up in m_dir, which is why
        // the last check of the test searches there for x.zip.
        QTest::newRow("parent") << "../x.zip" << -1;
        QTest::newRow("folder") << "a/b.zip" << -1;
        // The reply then holds nothing but the terminating zero. That means no record was found:
        // result 0 and no message box, unlike the two rejected names, which give -1 and one box.
        QTest::newRow("empty: nothing found") << "" << 0;
    }
    void namesFromTheRelayAreChecked()
    {
        QFETCH(QString, name);
        QFETCH(int, result);
        QVERIFY(connectWindow());
        SimRelay::Reply found;
        found.body = name.toUtf8() + '\0';
        m_relay->scriptReply(TUNEDESK_REQ_FIND_FILE, found);
        QCOMPARE(m_window->records()->downloadRecords(), result);
        QCOMPARE(m_boxes->texts.size(), result < 0 ? 1 : 0);
        if (result < 0)
            QVERIFY(m_boxes->texts.at(0).contains(name));
        QVERIFY(m_relay->requests(TUNEDESK_REQ_RECEIVE_FILE_START).isEmpty());
        QVERIFY(m_relay->requests(TUNEDESK_REQ_REMOVE_FILE).isEmpty());
        QCOMPARE(entries(m_records), QStringList());
        QCOMPARE(entries(m_dir.path()).filter("x.zip"), QStringList());
    }

    void relayThatRefusesRemovalEndsTheCycle()
    {
        m_relay->addRecord(recordName(1), m_zip);
        m_relay->addRecord(recordName(2), m_zip);
        QVERIFY(connectWindow());
        SimRelay::Reply refused;
        refused.status = 1;
        // The two numbers of the refusal come back in the history text: 5 and 0 are reported as "5
        // (0)".
        refused.body = le32(5) + le32(0);
        m_relay->scriptReply(TUNEDESK_REQ_REMOVE_FILE, refused);
        m_window->getDR();
        QTRY_COMPARE_WITH_TIMEOUT(m_boxes->texts.size(), 1, 10000);
        settle(500);
        QVERIFY(m_boxes->texts.at(0).contains("did not remove"));
        QCOMPARE(m_relay->requests(TUNEDESK_REQ_REMOVE_FILE).size(), 1);
        QVERIFY(writtenNames(m_relay->requests(TUNEDESK_REQ_WRITE_BY_NAME)).isEmpty());
        QCOMPARE(m_relay->recordNames().size(), 2);
        // The device link reports the relay's complaint in the history.
        QVERIFY(history().join('\n').contains("Error removing file: 5 (0)."));
    }

    void relayThatOffersTheSameNameAgainEndsTheCycle()
    {
        m_relay->addRecord(recordName(1), m_zip);
        QVERIFY(connectWindow());
        // The relay says it removed the record but keeps it in its record folder.
        m_relay->setHandler(TUNEDESK_REQ_REMOVE_FILE, [](const QByteArray &request) {
            // Status 0 with an empty body reports success. The reply repeats the sequence number
            // of the request, so that it is taken as the answer to that request.
            return QList<QByteArray> {SimRelay::frame(0, SimRelay::sequence(request), QByteArray())};
        });
        m_window->getDR();
        QTRY_COMPARE_WITH_TIMEOUT(m_boxes->texts.size(), 1, 10000);
        settle(500);
        QVERIFY(m_boxes->texts.at(0).contains("again"));
        // The record was transferred once although the relay offered it twice: the repeated name
        // is noticed before a second transfer, which keeps the cycle from running forever.
        QCOMPARE(requestedNames(m_relay->requests(TUNEDESK_REQ_RECEIVE_FILE_START)), QStringList {recordName(1)});
        QVERIFY(writtenNames(m_relay->requests(TUNEDESK_REQ_WRITE_BY_NAME)).isEmpty());
        QCOMPARE(entries(m_records), QStringList {recordName(1)});
    }

    void chosenRecord()
    {
        m_relay->addRecord(recordName(1), m_zip);
        const int second = m_relay->addRecord(recordName(2), m_zip);
        QVERIFY(connectWindow());
        QSignalSpy fetched(m_window->records(), &RecordFetcher::recordFetched);
        DataThread *worker = m_window->dataThread();
        // The call is handed over to the worker's thread and may run after this line has returned,
        // so the number is captured by value. A record chosen this way is fetched but not removed,
        // and no clear command follows it.
        QMetaObject::invokeMethod(worker, [worker, second] { worker->getDrN(second); });
        QTRY_COMPARE_WITH_TIMEOUT(fetched.count(), 1, 10000);
        settle();
        QCOMPARE(entries(m_records), QStringList {recordName(2)});
        QVERIFY(writtenNames(m_relay->requests(TUNEDESK_REQ_WRITE_BY_NAME)).isEmpty());
        QVERIFY(m_relay->requests(TUNEDESK_REQ_GET_DR).isEmpty());
        QCOMPARE(m_relay->recordNames().size(), 2);
        QCOMPARE(m_boxes->texts, QStringList());
    }

    void clearChosenRecord()
    {
        m_relay->addRecord(recordName(1), m_zip);
        const int second = m_relay->addRecord(recordName(2), m_zip);
        QVERIFY(connectWindow());
        // Removing is by the number addRecord() returned. Taking the second of two shows that the
        // chosen record goes and not simply the oldest.
        m_window->clearDrRecord(second);
        QTRY_COMPARE_WITH_TIMEOUT(m_relay->recordNames(), QStringList {recordName(1)}, 5000);
    }

    void indexAndLogsLandInTheWorkDirectory_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("folder");
        QTest::newRow("index") << 0 << "rec_info.txt" << 2;
        QTest::newRow("general log") << 1 << "general.log" << 3;
        QTest::newRow("audit log") << 2 << "audit.log" << 3;
    }
    void indexAndLogsLandInTheWorkDirectory()
    {
        QFETCH(int, which);
        QFETCH(QString, name);
        QFETCH(int, folder);
        const int first = m_relay->addRecord(recordName(1), m_zip);
        m_relay->setLog(0, "general entries\n");
        m_relay->setLog(1, "audit entries\n");
        QVERIFY(connectWindow());
        RecordFetcher *records = m_window->records();
        QSignalSpy index(records, &RecordFetcher::recordIndexFetched);
        QSignalSpy general(records, &RecordFetcher::generalLogFetched);
        QSignalSpy audit(records, &RecordFetcher::auditLogFetched);
        // All three signals are watched, and the one that belongs to the row is picked here. The
        // sum of 1 further down shows that neither of the other two was emitted.
        QSignalSpy &spy = which == 0 ? index : (which == 1 ? general : audit);
        DataThread *worker = m_window->dataThread();
        QMetaObject::invokeMethod(worker, [worker, which] {
            if (which == 0)
                worker->updateDrInfo();
            else if (which == 1)
                worker->getGeneralLog();
            else
                worker->getAuditLog();
        });
        QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 1, 10000);
        QCOMPARE(index.count() + general.count() + audit.count(), 1);
        const QString path = QDir(workDirectory()).filePath(name);
        QCOMPARE(spy.at(0).at(0).toString(), path);
        QFile local(path);
        QVERIFY(local.open(QIODevice::ReadOnly));
        // The index has one line per record, the number and the name without its 4 characters
        // ".zip". For number 1 that is "1 2024-05-06_10-11-00" and a line end.
        const QByteArray expected = which == 0
            ? QByteArray::number(first) + " " + recordName(1).chopped(4).toUtf8() + "\n"
            : (which == 1 ? QByteArray("general entries\n") : QByteArray("audit entries\n"));
        QCOMPARE(local.readAll(), expected);
        // And it leaves the relay.
        QTRY_VERIFY_WITH_TIMEOUT(!m_relay->hasFile(folder, name), 5000);
        QCOMPARE(requestedNames(m_relay->requests(TUNEDESK_REQ_REMOVE_FILE)), QStringList {name});
        QCOMPARE(m_boxes->texts, QStringList());
        QVERIFY2(history().isEmpty(), qPrintable(history().join(" / ")));
    }

    void withoutFileTransferEverythingGoesOverFtp()
    {
        // A relay whose protocol has no file requests serves its files over FTP.
        FtpTestServer ftp;
        QVERIFY2(ftp.start(QStringLiteral("qxj"), QStringLiteral("qxj")), qPrintable(ftp.errorString()));
        QVERIFY(QDir().mkpath(ftp.path(QStringLiteral("ftp/records"))));
        QVERIFY(writeFile(ftp.path(QStringLiteral("ftp/records/") + recordName(1)), m_zip));
        QVERIFY(writeFile(ftp.path(QStringLiteral("ftp/records/rec_info.txt")), "1 2024-05-06 r1\n"));
        QVERIFY(writeFile(ftp.path(QStringLiteral("ftp/audit.log")), "audit line\n"));
        // Set before the connection, so that the window knows from the start that this relay takes
        // no file requests. The two empty request lists at the end of the test prove that no
        // transfer was tried that way.
        m_relay->setCapabilities({5, 5, 3, 57, 1, 0, 0});
        QVERIFY(connectWindow());
        FtpDialog *dialog = m_window->dialogs().ftp;
        dialog->setFtpPort(ftp.port());
        dialog->setPauseCap(0);

        // A file sent goes into "/ftp", then the relay is asked for its free space.
        const QString sent = QDir(workDirectory()).filePath("timerconf.txt");
        QVERIFY(writeFile(sent, "1:2:3:4:5:6:7:8\n"));
        // uploadFile() returns after the transfer is complete, so the server's copy can be
        // compared at once. The free-space request to the relay comes later and is polled for.
        QVERIFY(m_window->uploadFile(sent));
        QCOMPARE(readFile(ftp.path(QStringLiteral("ftp/timerconf.txt"))), QByteArray("1:2:3:4:5:6:7:8\n"));
        QTRY_COMPARE(m_relay->requests(TUNEDESK_REQ_LINUX_COMMAND).size(), 1);
        QVERIFY(m_relay->requests(TUNEDESK_REQ_LINUX_COMMAND).first().contains("df /home/firmware/"));

        QVERIFY(m_window->records()->fetchRecordIndex());
        QCOMPARE(readFile(QDir(workDirectory()).filePath("rec_info.txt")), QByteArray("1 2024-05-06 r1\n"));
        QVERIFY(!QFileInfo::exists(ftp.path(QStringLiteral("ftp/records/rec_info.txt"))));
        QVERIFY(m_window->records()->fetchAuditLog());
        QCOMPARE(readFile(QDir(workDirectory()).filePath("audit.log")), QByteArray("audit line\n"));

        m_window->getDR();
        QTRY_COMPARE(readFile(QDir(m_records).filePath(recordName(1))), m_zip);
        QVERIFY(!QFileInfo::exists(ftp.path(QStringLiteral("ftp/records/") + recordName(1))));
        QVERIFY(m_relay->requests(TUNEDESK_REQ_FIND_FILE).isEmpty());
        QVERIFY(m_relay->requests(TUNEDESK_REQ_RECEIVE_FILE_START).isEmpty());
    }

    void droppedLinkEndsTheWait()
    {
        m_relay->setFile(2, recordName(1), m_zip);
        QVERIFY(connectWindow());
        // On a clock that stands still only the dropped link can end the wait for the answer.
        m_window->requests().setClock([] { return [] { return qint64(0); }; });
        SimRelay::Reply silent;
        silent.noAnswer = true;
        // The relay gives no answer and closes the connection after the request. The download must
        // then return 0, as nothing was fetched, and the record stays on the relay.
        silent.closeAfter = true;
        m_relay->scriptReply(TUNEDESK_REQ_FIND_FILE, silent);
        QCOMPARE(m_window->records()->downloadRecords(), 0);
        QVERIFY(m_relay->hasFile(2, recordName(1)));
    }

    void eventListOfThePackage()
    {
        // No connection is made: the event list comes from the files in the work directory and the
        // loaded GUI description.
        MainWindow *w = make();
        QCOMPARE(w->paramDatabase().loadTranslations(kxTestData("/relay/language.lan")), 0);
        QCOMPARE(w->guiDescriptionReader().loadGuiParams(kxTestData("/relay")), 0);
        const QDir work(workDirectory());
        // The lines before "#Popups:" are the alarm selection and those after it the popups. The
        // blank line in the selection is kept as an empty entry, whereas the blank line and the
        // comment in events.txt are dropped.
        QVERIFY(writeFile(work.filePath("alarms.txt"), "64|1\n\n65|1\n#Popups:\nTIMER2_IN\n"));
        QVERIFY(writeFile(work.filePath("events.txt"), "# code|tag\n64|OC|TXT_1\n\n65|OC|TXT_2\n"));
        QStringList order;
        QSignalSpy timers(w, &MainWindow::timerInputsLoaded);
        QSignalSpy alarms(w, &MainWindow::alarmSelectionLoaded);
        QSignalSpy definitions(w, &MainWindow::eventDefinitionsLoaded);
        // Each spy records just its own signal, so the order between the three signals is
        // collected here in one shared list.
        connect(w, &MainWindow::timerInputsLoaded, this, [&] { order << "timers"; });
        connect(w, &MainWindow::alarmSelectionLoaded, this, [&] { order << "alarms"; });
        connect(w, &MainWindow::eventDefinitionsLoaded, this, [&] { order << "definitions"; });
        w->loadEventList();
        QCOMPARE(order, QStringList({"timers", "alarms", "definitions"}));
        QCOMPARE(timers.at(0).at(0).toStringList(), QStringList({"1", "2", "3"}));
        QCOMPARE(timers.at(0).at(1).toStringList(), QStringList({"TIMER1_IN", "TIMER2_IN", "TIMER3_IN"}));
        QCOMPARE(alarms.at(0).at(0).toStringList(), QStringList({"64|1", "", "65|1"}));
        QCOMPARE(alarms.at(0).at(1).toStringList(), QStringList {"TIMER2_IN"});
        QCOMPARE(definitions.at(0).at(0).toStringList(), QStringList({"64|OC|TXT_1", "65|OC|TXT_2"}));

        // Without the files only the timer inputs are handed over, empty ones too.
        QVERIFY(QFile::remove(work.filePath("alarms.txt")));
        QVERIFY(QFile::remove(work.filePath("events.txt")));
        w->guiDescriptionReader().clear();
        order.clear();
        w->loadEventList();
        QCOMPARE(order, QStringList {"timers"});
        QCOMPARE(timers.at(1).at(0).toStringList(), QStringList());
    }

    void eventHistoryOfThePackage()
    {
        // Registered under the name used in the signal, so that the spy can store the argument.
        // Reading it back with value() relies on the metatype declaration at the top of the file.
        qRegisterMetaType<QList<db_event_t>>("QList<db_event_t>");
        MainWindow *w = make();
        const QDir work(workDirectory());
        QSignalSpy history(w, &MainWindow::eventHistoryLoaded);
        w->loadEventHistory();
        QCOMPARE(history.count(), 0);
        // One binary event takes 16 bytes; the code is at byte 0 and the seconds are at byte 12,
        // both little-endian.
        QByteArray record(16, '\0');
        qToLittleEndian<quint16>(64, record.data());
        qToLittleEndian<quint16>(9, record.data() + 2);
        qToLittleEndian<quint32>(1000, record.data() + 12);
        // The file is 24 bytes long, one and a half events. The incomplete tail must be dropped,
        // so one event is expected and not two.
        QVERIFY(writeFile(work.filePath("eventhistory.dat"), record + record.left(8)));
        w->loadEventHistory();
        QCOMPARE(history.count(), 1);
        QList<db_event_t> events = history.at(0).at(0).value<QList<db_event_t>>();
        QCOMPARE(events.size(), 1);
        QCOMPARE(int(events.at(0).code), 64);
        QCOMPARE(events.at(0).sec, 1000u);
        // A text history is the only source: an empty one hands nothing over.
        QVERIFY(writeFile(work.filePath("eventhistory.txt"), "\n"));
        w->loadEventHistory();
        QCOMPARE(history.count(), 1);
        QVERIFY(writeFile(work.filePath("eventhistory.txt"), "code:65 seq:3 OC trip t:2000.125\n"));
        w->loadEventHistory();
        QCOMPARE(history.count(), 2);
        events = history.at(1).at(0).value<QList<db_event_t>>();
        QCOMPARE(events.size(), 1);
        QCOMPARE(int(events.at(0).idx), 3);
        // The fraction of the time is read as milliseconds: 2000.125 gives 125.
        QCOMPARE(events.at(0).msec, 125u);
        QVERIFY(w->statusBar()->currentMessage().isEmpty());
        // More than the list keeps: the newest stay, and the status bar says how many older ones were left out.
        QVERIFY(writeFile(work.filePath("eventhistory.txt"),
            QByteArray("code:65 seq:3 t:2000.125\n").repeated(EventFiles::MaxHistoryEvents + 2)));
        // Must be announced before the load. Qt Test also fails the test if the warning does not
        // come, so this line checks the text as well as silencing it.
        QTest::ignoreMessage(QtWarningMsg,
            "The event history holds 2 events more than the 100000 shown; the oldest were left out.");
        w->loadEventHistory();
        QCOMPARE(history.count(), 3);
        QCOMPARE(history.at(2).at(0).value<QList<db_event_t>>().size(), EventFiles::MaxHistoryEvents);
        QCOMPARE(w->statusBar()->currentMessage(),
            QStringLiteral("The event history holds 2 events more than the 100000 shown; the oldest were left out."));
    }
};

// Creates the application object that the widgets need and runs the slots of the class. The
// include below it brings in the moc code, which a Q_OBJECT class defined in a .cpp file requires.
QTEST_MAIN(tst_MainWindowRecords)
#include "tst_mainwindowrecords.moc"
