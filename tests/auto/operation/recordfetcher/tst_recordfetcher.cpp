// Fetching records, the record index and the logs, driven through a fake main window: the relay's
// record folder is a list of files, and the archives are made and tested by 7-Zip.

#include "operation/recordfetcher.h"

#include "messageboxcatcher.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// One file as the fake relay holds it. The name can be any string, even one no folder could hold,
// because the fetcher has to refuse such names itself.
struct RelayFile
{
    QString name;
    QByteArray content;
};

// An in-memory relay and main window. A test sets the public fields before it calls the fetcher,
// the overrides answer from them and note what was asked, and the test then compares those notes.
// Nothing is reset between calls, so the lists grow over all the fetches of one test.
class FakeHost : public RecordHost
{
public:
    // When false, the fetcher goes through fetchOverFtp() instead of downloadRelayFile();
    // withoutFileTransfer() relies on that.
    bool capable = true;
    // At the default 2 the fetcher clears records on the relay and asks for the next one. The
    // operator tests set 1, where the records stay in the relay's store and are fetched by index.
    int level = 2;
    QString records;
    QString work;
    // Only the first entry is ever offered, so the next record comes up once the one before it is
    // removed.
    QList<RelayFile> folder2; // the relay's record folder, found in this order
    // The folder is written as its number, as in "2/rec_info.txt" or "3/audit.log".
    QHash<QString, QByteArray> other; // "folder/name" of the index and logs
    bool failDownload = false;
    QString notStored; // a failed download's reason when the folder refused it
    bool refuseRemove = false;
    bool keepOnRemove = false; // says it removed the file, but keeps it
    // The same answer is given to each FTP call. The tests use FtpUnavailable for a program
    // without FTP, 0 for a transfer that worked and -1 for one that failed.
    int ftpResult = FtpUnavailable;
    QList<FtpFetch> ftpCalls;
    // Every name asked for, failed downloads included, in the order of the calls.
    QStringList downloads;
    QStringList removals;
    QStringList discarded;
    // One entry for each call, the names followed by their values: clearing the oldest record
    // gives {"DR_CLEAR_DR_OLD", "1"}.
    QList<QStringList> writes;
    int nextRequests = 0;
    QStringList statusTexts;
    // Runs inside a download, after the name is noted and before failDownload is read. It can
    // therefore count the current download, make that very download fail, or start another fetch
    // in the middle of it.
    std::function<void()> duringDownload;

    bool fileTransferCapable() const override { return capable; }
    int relayAccessLevel() const override { return level; }
    QString recordsFolder() const override { return records; }
    QString workFolder() const override { return work; }
    QString findRelayFile(const QString &extension, dbs_file_id_type folder) override
    {
        // The extension is passed without its dot, and an empty name means that no record is
        // waiting.
        if (folder != RecordFetcher::RecordFolder || extension != QLatin1String("zip") || folder2.isEmpty())
            return QString();
        return folder2.first().name;
    }
    bool downloadRelayFile(const QString &name, dbs_file_id_type folder, const QString &path) override
    {
        downloads << name;
        if (duringDownload)
            duringDownload();
        if (failDownload)
            return false;
        QByteArray content;
        bool found = false;
        if (folder == RecordFetcher::RecordFolder) {
            for (const RelayFile &f : qAsConst(folder2)) {
                if (f.name == name) {
                    content = f.content;
                    found = true;
                }
            }
        }
        // A file in the map takes precedence over a record of the same name, as it is looked up
        // last.
        const QString key = QString::number(folder) + QLatin1Char('/') + name;
        if (other.contains(key)) {
            content = other.value(key);
            found = true;
        }
        // An unknown name fails before the local path is opened, so no empty file is left behind
        // by the fake itself.
        if (!found)
            return false;
        QFile file(path);
        // A short write counts as a failed download, not only a file that cannot be opened.
        return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
    }
    // The reason is given only while downloads fail. An empty one leaves the fetcher to blame the
    // link or the record, as failedDownload() expects.
    QString downloadNotStoredReason() const override { return failDownload ? notStored : QString(); }
    bool removeRelayFile(const QString &name, dbs_file_id_type) override
    {
        removals << name;
        if (refuseRemove)
            return false;
        // With keepOnRemove the answer is still true, so the fetcher learns that the file stayed
        // only when findRelayFile() offers the name again.
        if (!keepOnRemove) {
            for (int i = 0; i < folder2.size(); ++i) {
                // Only the first entry of the name goes, and the loop ends there because
                // removeAt() shifts the entries behind it.
                if (folder2.at(i).name == name) {
                    folder2.removeAt(i);
                    break;
                }
            }
        }
        return true;
    }
    void discardRelayFile(const QString &name, dbs_file_id_type folder) override
    {
        discarded << name;
        // Removing a key that is not there does nothing, so a file can be discarded after a failed
        // download too.
        other.remove(QString::number(folder) + QLatin1Char('/') + name);
    }
    void writeRelayParameters(const QStringList &names, const QStringList &values) override
    {
        writes << names + values;
    }
    // Only counts. A test plays the relay's answer by filling folder2 and calling
    // fetchPreparedRecord().
    void requestNextRecord() override { ++nextRequests; }
    // The relay's record store (index = position + 1), listed in "rec_info.txt" on request.
    QList<RelayFile> store;
    bool refuseList = false;
    int listRequests = 0;
    QList<int> prepared;
    bool prepareRecordList() override
    {
        ++listRequests;
        if (refuseList)
            return false;
        QByteArray info;
        // Each line is the index and the name without ".zip", which chopped(4) cuts off: a store
        // of a.zip and b.zip gives "1 a" and "2 b".
        for (int i = 0; i < store.size(); ++i)
            info += QByteArray::number(i + 1) + ' ' + store.at(i).name.chopped(4).toUtf8() + '\n';
        other.insert(QStringLiteral("2/rec_info.txt"), info);
        return true;
    }
    bool prepareRecord(int index) override
    {
        // Noted before the range check, so a request for an index outside the store would show up
        // as well.
        prepared << index;
        if (index < 1 || index > store.size())
            return false;
        // A copy goes into the record folder and the store keeps its own, so removing the fetched
        // file does not shift the indexes of the other records.
        folder2.append(store.at(index - 1));
        return true;
    }
    int fetchOverFtp(FtpFetch what) override
    {
        ftpCalls << what;
        return ftpResult;
    }
    QWidget *dialogParent() override { return nullptr; }
    void setStatusText(const QString &text) override { statusTexts << text; }

    QStringList relayNames() const
    {
        QStringList names;
        for (const RelayFile &f : folder2)
            names << f.name;
        return names;
    }
};

// A shell script standing in for 7-Zip.
QString script(const QTemporaryDir &dir, const QString &name, const QByteArray &body)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    // An empty path is returned on failure, which the fetcher would report as a missing archiver
    // rather than run half a script.
    if (!file.open(QIODevice::WriteOnly) || file.write("#!/bin/sh\n" + body + "\n") < 0)
        return QString();
    // Closing writes out the buffered bytes, so the script is complete on disk before the fetcher
    // starts it.
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

// Hidden files are listed so that a leftover ".a.zip.incoming" is noticed. A folder that does not
// exist gives an empty list, just like an empty one. Sorting by name puts "a (2).zip" before
// "a.zip", since a space sorts before a dot.
QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

// The archives are built once in initTestCase() and shared by the tests, while init() gives each
// test and each data row its own host, fetcher, message box catcher and folders. A test fills the
// host, calls the fetcher, and then checks four things: the result, the messages, what was asked
// of the relay and what lies in the folder.
class tst_RecordFetcher : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QByteArray m_zip; // a sound record archive, made by 7-Zip
    // The same bytes as m_zip but for one, so that the two differ only in whether the archive test
    // passes.
    QByteArray m_corrupt;
    std::unique_ptr<FakeHost> m_host;
    // Holds a plain pointer to the object in m_host, which therefore has to outlive it.
    std::unique_ptr<RecordFetcher> m_fetcher;
    std::unique_ptr<MessageBoxCatcher> m_boxes;

    QString recordsFolder() const { return m_host->records; }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // A skip here skips the whole test class, since without an archiver there is no archive to
        // serve as a record.
        if (RecordFetcher(nullptr).archiver().isEmpty())
            QSKIP("7z is not installed");
        const QString source = m_dir.filePath("record.cfg");
        QFile cfg(source);
        QVERIFY(cfg.open(QIODevice::WriteOnly));
        // 200 lines of 15 bytes make 3000 bytes of repeating text.
        cfg.write(QByteArray("Station,1,1999\n").repeated(200));
        cfg.close();
        QProcess p;
        // The archive and its member are given as bare names, which resolve in this folder.
        p.setWorkingDirectory(m_dir.path());
        p.start(RecordFetcher(nullptr).archiver(), {"a", "-tzip", "-bd", "record.zip", "record.cfg"});
        QVERIFY(p.waitForFinished(30000) && p.exitCode() == 0);
        QFile zip(m_dir.filePath("record.zip"));
        QVERIFY(zip.open(QIODevice::ReadOnly));
        m_zip = zip.readAll();
        // A byte of the packed member changed: the archive no longer tests sound.
        m_corrupt = m_zip;
        // Makes sure that byte 50 exists before it is changed.
        QVERIFY(m_corrupt.size() > 60);
        // The local header of a zip takes 30 bytes and the name "record.cfg" 10 more, so without
        // an extra field the packed data starts at byte 40 and byte 50 lies inside it. XOR with a
        // value other than zero is certain to change the byte.
        m_corrupt[50] = char(m_corrupt.at(50) ^ 0x55);
        QFile corrupt(m_dir.filePath("corrupt.zip"));
        QVERIFY(corrupt.open(QIODevice::WriteOnly));
        corrupt.write(m_corrupt);
        corrupt.close();
        RecordFetcher tester(nullptr);
        // Checks the two archives themselves first. If 7-Zip did not tell them apart, the tests
        // about damaged records would prove nothing.
        QCOMPARE(tester.testArchive(corrupt.fileName()), RecordFetcher::ArchiveCorrupt);
        QCOMPARE(tester.testArchive(zip.fileName()), RecordFetcher::ArchiveSound);
    }
    void init()
    {
        // Kept across calls, so each test and data row works in a folder of its own, such as run1
        // and run2, and finds no records of an earlier one.
        static int round = 0;
        ++round;
        m_host = std::make_unique<FakeHost>();
        // Only the path is set and the folder is not made, so a fetch has to create it. The work
        // folder is made below.
        m_host->records = m_dir.filePath(QStringLiteral("run%1/DRFiles").arg(round));
        m_host->work = m_dir.filePath(QStringLiteral("run%1/work").arg(round));
        QVERIFY(QDir().mkpath(m_host->work));
        m_fetcher = std::make_unique<RecordFetcher>(m_host.get());
        m_boxes = std::make_unique<MessageBoxCatcher>();
    }
    void cleanup()
    {
        // The fetcher goes before the host it points to.
        m_fetcher.reset();
        m_host.reset();
        m_boxes.reset();
    }

    // An empty relay folder gives 0, not -1, and no message: having nothing to fetch is not an
    // error.
    void noRecord()
    {
        QCOMPARE(m_fetcher->downloadRecords(), 0);
        QCOMPARE(m_boxes->texts, QStringList());
        QVERIFY(m_host->downloads.isEmpty());
        QVERIFY(m_host->removals.isEmpty());
        QVERIFY(!m_fetcher->isBusy());
    }

    void threeRecords()
    {
        m_host->folder2 = {{"a.zip", m_zip}, {"b.zip", m_zip}, {"c.zip", m_zip}};
        // The signal is expected once for each record newly stored, with the full local path as
        // its first argument.
        QSignalSpy fetched(m_fetcher.get(), &RecordFetcher::recordFetched);
        QCOMPARE(m_fetcher->downloadRecords(), 3);
        QCOMPARE(m_host->downloads, QStringList({"a.zip", "b.zip", "c.zip"}));
        // Each record is removed before the next is looked for; otherwise the fake would offer
        // a.zip a second time.
        QCOMPARE(m_host->removals, QStringList({"a.zip", "b.zip", "c.zip"}));
        QCOMPARE(entries(recordsFolder()), QStringList({"a.zip", "b.zip", "c.zip"}));
        QCOMPARE(fetched.count(), 3);
        QCOMPARE(fetched.at(2).at(0).toString(), QDir(recordsFolder()).filePath("c.zip"));
        QFile stored(QDir(recordsFolder()).filePath("b.zip"));
        QVERIFY(stored.open(QIODevice::ReadOnly));
        QCOMPARE(stored.readAll(), m_zip);
        QCOMPARE(m_boxes->texts, QStringList());
    }

    void corruptRecordStaysOnTheRelay()
    {
        m_host->folder2 = {{"a.zip", m_zip}, {"b.zip", m_corrupt}, {"c.zip", m_zip}};
        // The result is -1 although a.zip was saved. The message is what tells the user which
        // records did arrive.
        QCOMPARE(m_fetcher->downloadRecords(), -1);
        QCOMPARE(m_boxes->titles, QStringList {"Get DR error"});
        QCOMPARE(m_boxes->texts, QStringList {"The record b.zip is damaged (7-Zip found it corrupt): nothing of it was "
                                              "kept and it stays on the relay. Saved by this fetch before it: a.zip."});
        QCOMPARE(m_host->relayNames(), QStringList({"b.zip", "c.zip"}));
        // The fetch stops at the damaged record, so c.zip is not even tried.
        QCOMPARE(m_host->downloads, QStringList({"a.zip", "b.zip"}));
        // Nothing of the corrupt one is left, not even its download.
        QCOMPARE(entries(recordsFolder()), QStringList {"a.zip"});
    }

    void failedDownload()
    {
        // No reason is set in notStored, so the message blames the link or the record and not the
        // records folder.
        m_host->folder2 = {{"a.zip", m_zip}};
        m_host->failDownload = true;
        QCOMPARE(m_fetcher->downloadRecords(), -1);
        QCOMPARE(m_boxes->texts, QStringList {"The record a.zip could not be fetched whole (the link was cut, or the "
                                              "record is damaged): nothing of it was kept and it stays on the relay. "
                                              "No other record was saved by this fetch."});
        QCOMPARE(m_host->relayNames(), QStringList {"a.zip"});
        QVERIFY(m_host->removals.isEmpty());
        QCOMPARE(entries(recordsFolder()), QStringList());
    }

    // A records folder that refuses a record (a full disk) is said to be the cause, with the disk's own
    // words, and the cycle ends there: the relay is not asked for the next record.
    void folderRefusesTheRecord()
    {
        m_host->folder2 = {{"a.zip", m_zip}, {"b.zip", m_zip}};
        QVERIFY(QDir().mkpath(recordsFolder()));
        // The name is noted before the hook runs, so a size of 2 means that b.zip is being
        // downloaded. The first record gets through and the second fails, which gives the message
        // a saved record to name.
        m_host->duringDownload = [this] {
            if (m_host->downloads.size() == 2) {
                m_host->failDownload = true;
                m_host->notStored = QStringLiteral("No space left on device");
            }
        };
        QVERIFY(!m_fetcher->fetchPreparedRecord());
        QCOMPARE(m_boxes->texts,
            QStringList {"The record b.zip could not be saved in the records folder " + recordsFolder()
                + ": No space left on device. Nothing of it was kept and it stays on the relay; make room there and "
                  "fetch again. Saved by this fetch before it: a.zip."});
        QCOMPARE(m_host->downloads, QStringList({"a.zip", "b.zip"}));
        QCOMPARE(m_host->relayNames(), QStringList {"b.zip"});
        QCOMPARE(m_host->nextRequests, 0);
        // The clearing parameter is not written either, so the relay is not told to drop a record
        // that was never stored.
        QVERIFY(m_host->writes.isEmpty());
        QCOMPARE(entries(recordsFolder()), QStringList {"a.zip"});
    }

    // Each row is a name that could lead out of the records folder, hide the file in it, or is not
    // accepted as a plain name for its double dots, as in "x..zip".
    void refusedNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("parent") << "../x.zip";
        QTest::newRow("folder") << "a/b.zip";
        QTest::newRow("backslash") << "a\\b.zip";
        QTest::newRow("dots inside") << "x..zip";
        QTest::newRow("dot") << ".";
        QTest::newRow("dot dot") << "..";
        QTest::newRow("hidden") << ".x.zip";
        QTest::newRow("absolute") << "/tmp/x.zip";
    }
    void refusedNames()
    {
        QFETCH(QString, name);
        m_host->folder2 = {{name, m_zip}};
        QCOMPARE(m_fetcher->downloadRecords(), -1);
        QCOMPARE(m_boxes->titles, QStringList {"Get DR error"});
        QVERIFY2(m_boxes->texts.value(0).contains(name), qPrintable(m_boxes->texts.value(0)));
        // The name is refused before anything is transferred, and the record stays where it is.
        QVERIFY(m_host->downloads.isEmpty());
        QVERIFY(m_host->removals.isEmpty());
        QCOMPARE(m_host->relayNames(), QStringList {name});
        // Nothing written, neither in the records folder nor beside it.
        QCOMPARE(entries(recordsFolder()), QStringList());
        // The listing of the parent folder would show a file that "../x.zip" had placed beside the
        // records folder.
        QCOMPARE(entries(QFileInfo(recordsFolder()).path()), QStringList({"DRFiles", "work"}));
    }

    // The counterpart of the refused names: digits, dashes, underscores, single dots and spaces
    // are accepted, while an empty name is not.
    void plainNames()
    {
        QVERIFY(RecordFetcher::isPlainFileName("2024-05-06_10-15-00.zip"));
        QVERIFY(RecordFetcher::isPlainFileName("a b.zip"));
        QVERIFY(!RecordFetcher::isPlainFileName(QString()));
    }

    // The record is already stored when the relay refuses to remove it, so the local copy stays.
    // The fetch still ends with -1 and b.zip is not asked for.
    void refusedRemovalEndsTheFetch()
    {
        m_host->folder2 = {{"a.zip", m_zip}, {"b.zip", m_zip}};
        m_host->refuseRemove = true;
        QCOMPARE(m_fetcher->downloadRecords(), -1);
        QCOMPARE(m_boxes->texts.size(), 1);
        QVERIFY(m_boxes->texts.at(0).contains("did not remove the record a.zip"));
        QCOMPARE(m_host->downloads, QStringList {"a.zip"});
        QCOMPARE(entries(recordsFolder()), QStringList {"a.zip"});
    }

    // The relay claims the removal worked but offers the same name again. Without a stop at a
    // repeated name the loop would never end, as the fake goes on offering a.zip.
    void nameOfferedAgainEndsTheFetch()
    {
        m_host->folder2 = {{"a.zip", m_zip}};
        m_host->keepOnRemove = true;
        QCOMPARE(m_fetcher->downloadRecords(), -1);
        QCOMPARE(m_host->downloads, QStringList {"a.zip"});
        QCOMPARE(m_host->removals, QStringList {"a.zip"});
        QCOMPARE(m_boxes->texts.size(), 1);
        QVERIFY(m_boxes->texts.at(0).contains("again"));
        QCOMPARE(entries(recordsFolder()), QStringList {"a.zip"});
    }

    void recordsFolderCannotBeMade()
    {
        // An ordinary file stands where a parent folder is needed, so creating the path fails
        // whatever rights the user running the test has.
        QFile blocker(m_dir.filePath("blocker"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        m_host->records = m_dir.filePath("blocker/DRFiles");
        m_host->folder2 = {{"a.zip", m_zip}};
        QCOMPARE(m_fetcher->downloadRecords(), -1);
        QCOMPARE(m_boxes->titles, QStringList {"Get DR error"});
        QCOMPARE(m_boxes->texts, QStringList {"Fail to create DR path. Please check settings."});
        QVERIFY(m_host->downloads.isEmpty());
    }

    void anotherFileOfTheNameIsKept()
    {
        QVERIFY(QDir().mkpath(recordsFolder()));
        const QDir folder(recordsFolder());
        QFile old(folder.filePath("a.zip"));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old");
        old.close();
        QSignalSpy fetched(m_fetcher.get(), &RecordFetcher::recordFetched);
        m_host->folder2 = {{"a.zip", m_zip}};
        QCOMPARE(m_fetcher->downloadRecords(), 1);
        // Nothing is replaced: the record takes the next free name, and the user is told.
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("old"));
        old.close();
        QCOMPARE(entries(recordsFolder()), QStringList({"a (2).zip", "a.zip"}));
        QFile stored(folder.filePath("a (2).zip"));
        QVERIFY(stored.open(QIODevice::ReadOnly));
        QCOMPARE(stored.readAll(), m_zip);
        QCOMPARE(fetched.count(), 1);
        QCOMPARE(fetched.at(0).at(0).toString(), folder.filePath("a (2).zip"));
        QCOMPARE(m_host->statusTexts.size(), 1);
        QVERIFY2(m_host->statusTexts.at(0).contains("a (2).zip"), qPrintable(m_host->statusTexts.at(0)));
        QCOMPARE(m_fetcher->report().renamedTo, QStringList {"a (2).zip"});
        // The relay is asked to remove the record under its own name, not under the one it was
        // given locally.
        QCOMPARE(m_host->removals, QStringList {"a.zip"});

        // The same record again: it is in the folder under its new name and is not stored a third time.
        m_host->folder2 = {{"a.zip", m_zip}};
        // A record that is already there counts in the result, since it needs no further fetching,
        // but no second signal is sent for it.
        QCOMPARE(m_fetcher->downloadRecords(), 1);
        QCOMPARE(entries(recordsFolder()), QStringList({"a (2).zip", "a.zip"}));
        QCOMPARE(fetched.count(), 1);
        QCOMPARE(m_fetcher->report().alreadyThere, QStringList {"a.zip"});
        QCOMPARE(m_boxes->texts, QStringList());
    }

    void sameRecordIsNotStoredAgain()
    {
        QVERIFY(QDir().mkpath(recordsFolder()));
        QFile copy(QDir(recordsFolder()).filePath("a.zip"));
        QVERIFY(copy.open(QIODevice::WriteOnly) && copy.write(m_zip) == m_zip.size());
        copy.close();
        // Taken before the fetch, so an unchanged time later shows that the existing copy was not
        // written again.
        const QDateTime written = QFileInfo(copy).lastModified();
        QSignalSpy fetched(m_fetcher.get(), &RecordFetcher::recordFetched);
        m_host->folder2 = {{"a.zip", m_zip}, {"b.zip", m_zip}};
        // Both records count, so the result is 2, while only b.zip is new and announced by the
        // signal.
        QCOMPARE(m_fetcher->downloadRecords(), 2);
        QCOMPARE(entries(recordsFolder()), QStringList({"a.zip", "b.zip"}));
        QCOMPARE(QFileInfo(copy).lastModified(), written);
        QCOMPARE(fetched.count(), 1);
        QCOMPARE(m_fetcher->report().fetched, QStringList {"b.zip"});
        QCOMPARE(m_fetcher->report().alreadyThere, QStringList {"a.zip"});
        // Both leave the relay's folder: the folder holds them.
        QCOMPARE(m_host->removals, QStringList({"a.zip", "b.zip"}));
    }

    // The text column is a fragment that the message must contain, so each way of failing has to
    // be told apart from the others for the user.
    void archiverFailures_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        QTest::newRow("missing") << "missing"
                                 << "was not found";
        QTest::newRow("cannot start") << "nostart"
                                      << "could not test the record a.zip";
        QTest::newRow("too slow") << "slow"
                                  << "took longer than 0.3 s";
        QTest::newRow("crashes") << "crash"
                                 << "stopped before it finished";
        QTest::newRow("says corrupt") << "exit2"
                                      << "The record a.zip is damaged";
    }
    void archiverFailures()
    {
        QFETCH(QString, kind);
        QFETCH(QString, text);
        QTemporaryDir bin;
        // An empty path stands for a missing archiver and a path in a folder that does not exist
        // for one that cannot start. The slow script uses exec so that sleep takes the place of
        // the shell, and stopping the process leaves no sleeping child behind. The crashing script
        // kills its own shell, and exit code 2 has to be read as a damaged archive.
        if (kind == "missing")
            m_fetcher->setArchiver(QString());
        else if (kind == "nostart")
            m_fetcher->setArchiver(bin.filePath("no/such/7z"));
        else if (kind == "slow")
            m_fetcher->setArchiver(script(bin, "7z", "exec sleep 20"));
        else if (kind == "crash")
            m_fetcher->setArchiver(script(bin, "7z", "kill -9 $$"));
        else
            m_fetcher->setArchiver(script(bin, "7z", "exit 2"));
        // 300 ms is the "0.3 s" in the expected message, and far below the 20 s the slow script
        // sleeps.
        m_fetcher->setArchiveTestTimeout(300);
        m_host->folder2 = {{"a.zip", m_zip}};
        QCOMPARE(m_fetcher->downloadRecords(), -1);
        QCOMPARE(m_boxes->texts.size(), 1);
        QVERIFY2(m_boxes->texts.at(0).contains(text), qPrintable(m_boxes->texts.at(0)));
        // Whatever went wrong with the test, an untested record is neither kept here nor removed
        // from the relay.
        QCOMPARE(m_host->relayNames(), QStringList {"a.zip"});
        QVERIFY(m_host->removals.isEmpty());
        QCOMPARE(entries(recordsFolder()), QStringList());
    }

    void archiverArguments()
    {
        QTemporaryDir bin;
        const QString log = bin.filePath("args");
        // Each argument goes on a line of its own, so a path with spaces would still be read back
        // as one argument. The script ends with 0, which the fetcher takes as a sound archive.
        m_fetcher->setArchiver(script(bin, "7z", "printf '%s\\n' \"$@\" > '" + log.toUtf8() + "'"));
        m_host->folder2 = {{"a.zip", m_zip}};
        QCOMPARE(m_fetcher->downloadRecords(), 1);
        QFile args(log);
        QVERIFY(args.open(QIODevice::ReadOnly));
        // The download first gets a hidden name in the records folder and is tested there; "a.zip"
        // appears only once the archive has passed.
        QCOMPARE(QString::fromUtf8(args.readAll()).split('\n', Qt::SkipEmptyParts),
            QStringList({"t", QDir(recordsFolder()).filePath(".a.zip.incoming"), "-r"}));
    }

    void cycleAtConfiguratorLevel()
    {
        m_host->folder2 = {{"a.zip", m_zip}};
        m_fetcher->fetchWaitingRecords();
        // After the waiting records are in, the relay is asked once to prepare the next, and the
        // cycle goes on with fetchPreparedRecord().
        QCOMPARE(m_host->nextRequests, 1);
        QCOMPARE(m_host->downloads, QStringList {"a.zip"});
        // The relay prepared its oldest record.
        m_host->folder2 = {{"b.zip", m_zip}};
        QVERIFY(m_fetcher->fetchPreparedRecord());
        // The first fetch wrote nothing. Only a record that the relay prepared on request is
        // cleared as its oldest, once it has been stored.
        QCOMPARE(m_host->writes, QList<QStringList>({{"DR_CLEAR_DR_OLD", "1"}}));
        QCOMPARE(m_host->nextRequests, 2);
        // Nothing prepared: the cycle ends without a word.
        QVERIFY(!m_fetcher->fetchPreparedRecord());
        QCOMPARE(m_host->writes.size(), 1);
        QCOMPARE(m_host->nextRequests, 2);
        QCOMPARE(m_boxes->texts, QStringList());
        QCOMPARE(entries(recordsFolder()), QStringList({"a.zip", "b.zip"}));
    }

    void cycleAtOperatorLevel()
    {
        m_host->level = 1;
        m_host->store = {{"a.zip", m_zip}, {"b.zip", m_zip}};
        // The relay prepared its oldest record: it comes, then the others by their index.
        m_host->folder2 = {{"a.zip", m_zip}};
        // False means that no further record was requested from the relay; the records themselves
        // did arrive.
        QVERIFY(!m_fetcher->fetchPreparedRecord());
        QCOMPARE(m_boxes->titles, QStringList {"Get DR-files"});
        QCOMPARE(m_boxes->texts,
            QStringList {"Fetched 2 record(s): a.zip, b.zip.\nRecords folder: " + recordsFolder()
                + "\nBelow the configurator access level the records stay "
                  "on the relay.\nOpen configurator access level to clear them as they are fetched."});
        // Index 1 is a.zip, which had already come as the prepared record, so only index 2 is
        // asked for.
        QCOMPARE(m_host->prepared, QList<int> {2});
        QVERIFY(m_host->writes.isEmpty());
        QCOMPARE(m_host->nextRequests, 0);
        QCOMPARE(entries(recordsFolder()), QStringList({"a.zip", "b.zip"}));
    }

    void getDrAtOperatorLevelFetchesEachRecordOnce()
    {
        m_host->level = 1;
        m_host->store = {{"a.zip", m_zip}, {"b.zip", m_zip}};
        m_fetcher->fetchWaitingRecords();
        // The relay keeps its records; they come by their index, the oldest is not asked for again and again.
        QCOMPARE(m_host->nextRequests, 0);
        // The list is requested and downloaded first, then compared with what the folder holds,
        // and just the missing indexes are prepared.
        QCOMPARE(m_host->listRequests, 1);
        QCOMPARE(m_host->prepared, QList<int>({1, 2}));
        QCOMPARE(m_host->downloads, QStringList({"rec_info.txt", "a.zip", "b.zip"}));
        QCOMPARE(entries(recordsFolder()), QStringList({"a.zip", "b.zip"}));
        QVERIFY(m_host->writes.isEmpty());
        QCOMPARE(m_boxes->texts.size(), 1);
        QVERIFY2(
            m_boxes->texts.at(0).startsWith("Fetched 2 record(s): a.zip, b.zip.\n"), qPrintable(m_boxes->texts.at(0)));

        // Again: what the folder holds is not fetched again, and the message says so.
        m_boxes->reset();
        m_fetcher->fetchWaitingRecords();
        // The list is fetched anew, but no index is prepared, so the two earlier entries are still
        // the only ones.
        QCOMPARE(m_host->prepared, QList<int>({1, 2}));
        QCOMPARE(m_host->downloads, QStringList({"rec_info.txt", "a.zip", "b.zip", "rec_info.txt"}));
        QCOMPARE(m_boxes->texts.size(), 1);
        QVERIFY2(m_boxes->texts.at(0).startsWith("No new record was fetched.\nAlready in the records folder, not "
                                                 "fetched again: a.zip, b.zip.\n"),
            qPrintable(m_boxes->texts.at(0)));

        // A new record on the relay is the one fetched.
        m_boxes->reset();
        // The new record gets index 3, the only one added to the prepared list.
        m_host->store.append({"c.zip", m_zip});
        m_fetcher->fetchWaitingRecords();
        QCOMPARE(m_host->prepared, QList<int>({1, 2, 3}));
        QCOMPARE(entries(recordsFolder()), QStringList({"a.zip", "b.zip", "c.zip"}));
        QVERIFY2(
            m_boxes->texts.value(0).startsWith("Fetched 1 record(s): c.zip.\n"), qPrintable(m_boxes->texts.value(0)));
        QCOMPARE(m_host->nextRequests, 0);
    }

    void recordListRefusedAtOperatorLevel()
    {
        m_host->level = 1;
        m_host->refuseList = true;
        m_host->folder2 = {{"a.zip", m_zip}};
        m_fetcher->fetchWaitingRecords();
        // What was waiting is fetched; the missing list is reported.
        QCOMPARE(entries(recordsFolder()), QStringList {"a.zip"});
        // The error box takes the place of the summary, though the waiting record was saved.
        QCOMPARE(m_boxes->titles, QStringList {"Get DR error"});
        QVERIFY(m_boxes->texts.at(0).contains("record list"));
        QVERIFY(m_host->prepared.isEmpty());
        QCOMPARE(m_host->nextRequests, 0);
    }

    // Expected records are written as "index:name". A line counts only with an index of at least 1
    // and a last field that makes a plain file name; ".zip" is added unless it is there already.
    void recordList_data()
    {
        QTest::addColumn<QByteArray>("list");
        QTest::addColumn<QStringList>("records");
        QTest::newRow("usual") << QByteArray("1 2024-05-06_10-11-00\n2 2024-05-06_10-12-00\n")
                               << QStringList({"1:2024-05-06_10-11-00.zip", "2:2024-05-06_10-12-00.zip"});
        QTest::newRow("empty slot, blank line, CR LF")
            << QByteArray("1 -\r\n\r\n3 2024-05-06_10-13-00\r\n") << QStringList({"3:2024-05-06_10-13-00.zip"});
        QTest::newRow("name in the last field")
            << QByteArray("4 2024-05-06_10-14-00 x.zip\n") << QStringList({"4:x.zip"});
        QTest::newRow("no index, bad names") << QByteArray("x a\n0 b\n-2 c\n5 ../d\n6 .e\n7\n") << QStringList();
        // The rest of the 9000 character line must not be taken for a line of its own, and the
        // line after it must still be read.
        QTest::newRow("overlong line passed over")
            << QByteArray("8 " + QByteArray(9000, 'y') + "\n9 z\n") << QStringList({"9:z.zip"});
    }
    void recordList()
    {
        QFETCH(QByteArray, list);
        QFETCH(QStringList, records);
        QBuffer buffer(&list);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        QStringList got;
        for (const auto &record : RecordFetcher::listedRecords(buffer))
            got << QString::number(record.first) + ':' + record.second;
        QCOMPARE(got, records);
    }

    void cycleEndsWhenTheRelayOffersAFetchedRecordAgain()
    {
        // The relay did not drop its oldest record: it prepares the same one again.
        m_fetcher->fetchWaitingRecords();
        m_host->folder2 = {{"a.zip", m_zip}};
        QVERIFY(m_fetcher->fetchPreparedRecord());
        m_host->folder2 = {{"a.zip", m_zip}};
        // The repeated name is refused before a download, and the clearing parameter is not
        // written a second time.
        QVERIFY(!m_fetcher->fetchPreparedRecord());
        QCOMPARE(m_host->downloads, QStringList {"a.zip"});
        QCOMPARE(m_boxes->texts.size(), 1);
        QCOMPARE(m_host->writes.size(), 1);
        // A new cycle fetches it again.
        m_boxes->reset();
        // Starting a new cycle forgets the names of the last one. The record is downloaded again
        // and found to match the stored copy, so there is no message.
        m_fetcher->fetchWaitingRecords();
        QCOMPARE(m_host->downloads, QStringList({"a.zip", "a.zip"}));
        QCOMPARE(m_boxes->texts, QStringList());
    }

    // A record picked by the user is fetched without clearing the oldest one or asking for the
    // next. Picking the same record twice is no error, unlike within a cycle.
    void chosenRecord()
    {
        m_host->folder2 = {{"a.zip", m_zip}};
        QCOMPARE(m_fetcher->fetchChosenRecord(), 1);
        QVERIFY(m_host->writes.isEmpty());
        QCOMPARE(m_host->nextRequests, 0);
        m_host->folder2 = {{"a.zip", m_zip}};
        QCOMPARE(m_fetcher->fetchChosenRecord(), 1);
    }

    void indexAndLogs_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<QString>("key");
        QTest::newRow("index") << 0 << "2/rec_info.txt";
        QTest::newRow("general log") << 1 << "3/general.log";
        QTest::newRow("audit log") << 2 << "3/audit.log";
    }
    void indexAndLogs()
    {
        QFETCH(int, which);
        QFETCH(QString, key);
        // Cuts off the folder number and the slash: "3/general.log" becomes "general.log".
        const QString name = key.mid(2);
        const auto fetch = [this, which] {
            return which == 0 ? m_fetcher->fetchRecordIndex()
                              : (which == 1 ? m_fetcher->fetchGeneralLog() : m_fetcher->fetchAuditLog());
        };
        QSignalSpy index(m_fetcher.get(), &RecordFetcher::recordIndexFetched);
        QSignalSpy general(m_fetcher.get(), &RecordFetcher::generalLogFetched);
        QSignalSpy audit(m_fetcher.get(), &RecordFetcher::auditLogFetched);
        QSignalSpy *spy = which == 0 ? &index : (which == 1 ? &general : &audit);

        m_host->other.insert(key, "content\n");
        QVERIFY(fetch());
        // Together with the next check this shows that the right signal was sent and the other two
        // were not.
        QCOMPARE(index.count() + general.count() + audit.count(), 1);
        QCOMPARE(spy->count(), 1);
        const QString path = QDir(m_host->work).filePath(name);
        QCOMPARE(spy->at(0).at(0).toString(), path);
        QFile local(path);
        QVERIFY(local.open(QIODevice::ReadOnly));
        QCOMPARE(local.readAll(), QByteArray("content\n"));
        // The relay's copy is discarded after the download.
        QCOMPARE(m_host->discarded, QStringList {name});
        QVERIFY(!m_host->other.contains(key));

        // A failed download tells no viewer, and the relay's copy goes all the same.
        m_host->failDownload = true;
        QVERIFY(!fetch());
        QCOMPARE(spy->count(), 1);
        QCOMPARE(m_host->discarded, QStringList({name, name}));
    }

    void withoutFileTransfer()
    {
        m_host->capable = false;
        m_fetcher->fetchWaitingRecords();
        // With the default FtpUnavailable the call is made once and the cycle ends there.
        QCOMPARE(m_host->ftpCalls, QList<RecordHost::FtpFetch> {RecordHost::FtpRecords});
        // A program without FTP transfers asks the relay for nothing it cannot fetch.
        QCOMPARE(m_host->nextRequests, 0);
        QVERIFY(!m_fetcher->fetchRecordIndex());
        QVERIFY(!m_fetcher->fetchGeneralLog());
        QVERIFY(!m_fetcher->fetchAuditLog());
        QCOMPARE(m_host->ftpCalls,
            QList<RecordHost::FtpFetch>({RecordHost::FtpRecords, RecordHost::FtpRecordIndex, RecordHost::FtpGeneralLog,
                RecordHost::FtpAuditLog}));
        QVERIFY(m_host->downloads.isEmpty());

        // Over FTP the cycle goes on as over the protocol.
        m_host->ftpResult = 0;
        m_fetcher->fetchWaitingRecords();
        QCOMPARE(m_host->nextRequests, 1);
        QVERIFY(m_fetcher->fetchPreparedRecord());
        QCOMPARE(m_host->writes.size(), 1);
        // A failed FTP transfer ends the cycle, as a failed download does.
        m_host->ftpResult = -1;
        QVERIFY(!m_fetcher->fetchPreparedRecord());
    }

    void fetchWhileFetchingIsRefused()
    {
        m_host->folder2 = {{"a.zip", m_zip}};
        m_host->other.insert("2/rec_info.txt", "1 x\n");
        // Starts as true, so the check below passes only if the inner call really ran and was
        // refused.
        bool nested = true;
        m_host->duringDownload = [&] {
            // Limited to the first download, so the last fetch of this test, which makes the
            // second one, does not start another fetch inside itself.
            if (m_host->downloads.size() == 1)
                nested = m_fetcher->fetchRecordIndex();
        };
        QCOMPARE(m_fetcher->downloadRecords(), 1);
        QVERIFY(!nested);
        QCOMPARE(m_host->downloads, QStringList {"a.zip"});
        // The refusal is told in the status line, once.
        QCOMPARE(m_host->statusTexts.size(), 1);
        QVERIFY(!m_fetcher->isBusy());
        // The refusal does not last: once the first fetch is done, the same call succeeds.
        QVERIFY(m_fetcher->fetchRecordIndex());
    }
};

QTEST_MAIN(tst_RecordFetcher)
#include "tst_recordfetcher.moc"
