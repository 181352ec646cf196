// The relay's own settings package and its default CID fetched by the main window from the
// simulated relay on 127.0.0.1: the questions, the local names, corrupt transfers, hostile names,
// a refused make-package request, the firmware folder's form and the default CID.

#include "testpaths.h"
#include "fetchtest.h"

#include "devicelink/tunedeskprotocol.h"
#include "ftptestserver.h"
#include "fulldisk.h"
#include "operation/ftpdialog.h"
#include "settingsfile/filechooser.h"
#include "settingsfile/packagearchiver.h"
#include "ui_mainwindow.h"

#include <sclpanel/panel/sclpanel.h>

#include <QDir>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QtTest>

using namespace fetchtest;

namespace {

// These texts are compared whole with the message boxes the window raises, so a change of wording
// there has to be made here as well. OpenNow and CloseQuestion also serve as keys when a test
// scripts its answer to a question.
const QString NotFound = QStringLiteral("Fail to find an KXS file to download.");
const QString NotValid = QStringLiteral("Fail to retrieve a valid KXS file from the device.");
const QString OpenNow = QStringLiteral("Open this file now?");
const QString NotMade = QStringLiteral("The relay could not make its settings package.");
const QString CloseQuestion = QStringLiteral("You're about to close this file.\nSave the file before closing?");
const QString CidLoaded = QStringLiteral("Default .CID loaded.");

// Hidden entries are listed too, so a partial file left under a dotted name would show up in the
// comparisons. A folder that does not exist gives the same empty list as an empty one.
QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

using shelltest::waitFor;

} // namespace

// Each test first sets up what the simulated relay holds or answers, then connects a window,
// starts the fetch, and compares three things: the questions recorded in the session's answers,
// the files in the local folder, and the requests and files at the relay. The relay is prepared
// before connectWindow(), while scripted answers may follow it as long as they come before the
// fetch.
class tst_MainWindowFetch : public QObject
{
    Q_OBJECT

private:
    // Declared first and so destroyed last: the folder outlives the session and its window, which
    // may still work in it.
    QTemporaryDir m_dir;
    // Filled once by setUp() in initTestCase() and dereferenced by connectWindow() for each
    // window.
    std::unique_ptr<TestCa> m_ca;
    // One object for the whole run, begun in init() and ended in cleanup(), so relay, answers and
    // window are valid between those two calls.
    Session m_session;
    // The sample package's bytes, used both as what the relay serves and as what the fetched file
    // must equal.
    QByteArray m_package;
    // The settings folder given to the window when it is connected. A test that wants another
    // folder must assign it before connectWindow(), as packageIntoAFullFolder() does.
    QString m_folder;
    // Raised by each init(), which Qt Test calls for every data row too, so no two rows share a
    // settings folder.
    int m_round = 0;

    // The session keeps ownership of the window; the returned pointer is there for QVERIFY, which
    // fails on null.
    MainWindow *connectWindow()
    {
        m_session.window = connectedWindow(*m_session.relay, *m_ca, m_folder);
        return m_session.window.get();
    }
    // Counts the requests that start a transfer, so each repeated attempt adds one: two corrupt
    // transfers and a good one make 3.
    int receives() const { return m_session.relay->requests(TUNEDESK_REQ_RECEIVE_FILE_START).size(); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(setUp(QStringLiteral("KalventoFetchTest"), m_dir.path(), m_ca));
        // A skip in initTestCase() skips all tests of the class, not just one.
        if (PackageArchiver::defaultProgram().isEmpty())
            QSKIP("7-Zip is not installed");
        m_package = readFile(kxTestData("/relay/sample.kxs"));
        // Stops here when the sample could not be read properly, since later comparisons with
        // m_package would otherwise match the wrong bytes.
        QVERIFY(m_package.size() > 1000);
    }
    void init()
    {
        // The first round gives "settings1". The folder is named here but not created; tests that
        // need an older file in it call mkpath() themselves.
        m_folder = m_dir.filePath(QStringLiteral("settings%1").arg(++m_round));
        QVERIFY(m_session.begin());
    }
    void cleanup()
    {
        // The answerer is static and outlives the test that set it. The one from existingFile()
        // refers to that function's local variables, so it has to go before anything can ask for a
        // name again.
        FileChooser::setAnswerer({});
        m_session.end();
    }

    // With nothing to find at the relay, the fetch ends after the search: one error box, no
    // transfer started and nothing left in the settings folder.
    void noPackageOnTheRelay()
    {
        QVERIFY(connectWindow());
        QVERIFY(!m_session.window->downloadSettingsPackage());
        QCOMPARE(m_session.answers->texts, QStringList {NotFound});
        QCOMPARE(m_session.answers->titles, QStringList {"Get KXS error"});
        QCOMPARE(entries(m_folder), QStringList());
        QCOMPARE(receives(), 0);
    }

    // Get Kxs-file asks the relay to pack, fetches what it made, removes it there, and opens it on Yes.
    void fetchedAndOpened()
    {
        // setPackage() gives the relay what it produces on a make-package request, which getKxs()
        // sends. Tests that call downloadSettingsPackage() directly skip that request and place a
        // finished file with setFile().
        m_session.relay->setPackage(m_package);
        QVERIFY(connectWindow());
        m_session.answers->answers.insert(OpenNow, "Yes");
        m_session.window->getKxs();
        // getKxs() does not return a result to check, so the test waits for the file to be open,
        // the last step of the chain, before it looks at the rest.
        QVERIFY(waitFor([&] { return m_session.window->isFileOpen(); }));
        QCOMPARE(m_session.answers->texts, QStringList {OpenNow});
        // The question says where the file went.
        QCOMPARE(m_session.answers->informativeTexts,
            QStringList {"The relay's settings file is saved as " + m_folder + "/settingfile.kxs."});
        QCOMPARE(entries(m_folder), QStringList {"settingfile.kxs"});
        QCOMPARE(readFile(m_folder + "/settingfile.kxs"), m_package);
        QCOMPARE(requestTexts(m_session.relay->requests(TUNEDESK_REQ_GET_KXS)), QStringList {"settingfile.kxs"});
        // Comparing the whole list shows that the file was removed once and under the name it was
        // fetched by.
        QCOMPARE(requestTexts(m_session.relay->requests(TUNEDESK_REQ_REMOVE_FILE)), QStringList {"settingfile.kxs"});
        QVERIFY(!m_session.relay->hasFile(3, "settingfile.kxs"));
        QVERIFY(m_session.window->windowTitle().endsWith("settingfile.kxs"));
        // A fetched package is as readable as one the user made.
        QVERIFY(QFile::permissions(m_folder + "/settingfile.kxs") & QFile::ReadOther);
    }

    // Cancel at the overwrite question asks for another name (it once saved under a time-stamped name,
    // settingfile1797512533465.kxs); cancelling that fetches nothing.
    void existingFile_data()
    {
        // An empty "chosen" stands for a cancelled file dialog, and an empty "stored" for a fetch
        // that must bring nothing.
        QTest::addColumn<bool>("overwrite");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("stored");
        QTest::newRow("Overwrite") << true << "" << "settingfile.kxs";
        // A name typed without a suffix gets one: "feeder 7" is stored as "feeder 7.kxs". The next
        // row types the suffix and must not end up with it twice.
        QTest::newRow("Cancel: another name") << false << "feeder 7" << "feeder 7.kxs";
        QTest::newRow("Cancel: another name with its suffix") << false << "feeder 7.kxs" << "feeder 7.kxs";
        QTest::newRow("Cancel, and no name") << false << "" << "";
    }
    void existingFile()
    {
        QFETCH(bool, overwrite);
        QFETCH(QString, chosen);
        QFETCH(QString, stored);
        QVERIFY(QDir().mkpath(m_folder));
        QVERIFY(writeFile(m_folder + "/settingfile.kxs", "old"));
        m_session.relay->setFile(3, "settingfile.kxs", m_package);
        QVERIFY(connectWindow());
        m_session.answers->overwrite = overwrite;
        QStringList asked;
        // Records each call in "asked", so the test can tell that the dialog came exactly once
        // after Cancel and not at all after Overwrite. The captures are references to locals,
        // valid until cleanup() clears the answerer.
        FileChooser::setAnswerer([&](FileChooser::Mode mode, const QString &caption, const QString &folder,
                                     const QString &) {
            // Caption and folder go into one arg() call, which replaces both in a single pass; a
            // percent sign in the caption is then not taken for a place marker.
            asked << QString("%1 %2 %3").arg(int(mode)).arg(caption, folder);
            return chosen.isEmpty() ? QString() : m_folder + "/" + chosen;
        });
        const QString question = "File settingfile.kxs already exists. Overwrite?\n(Cancel to choose another name)";
        // The return value tells whether a package was stored: false in the row where no name is
        // chosen, true in the other three.
        QCOMPARE(m_session.window->downloadSettingsPackage(), !stored.isEmpty());
        QCOMPARE(asked, overwrite ? QStringList()
                                  : QStringList {QString("%1 Save the relay's settings file as %2/settingfile.kxs")
                                          .arg(int(FileChooser::Save))
                                          .arg(m_folder)});
        // The question about opening follows a stored file and is missing when nothing was
        // fetched.
        QCOMPARE(m_session.answers->texts, stored.isEmpty() ? QStringList {question} : QStringList({question, OpenNow}));
        QStringList files = entries(m_folder);
        files.sort();
        if (stored.isEmpty()) {
            QCOMPARE(files, QStringList {"settingfile.kxs"});
            QCOMPARE(readFile(m_folder + "/settingfile.kxs"), QByteArray("old"));
            QVERIFY(m_session.relay->hasFile(3, "settingfile.kxs"));
            QCOMPARE(m_session.window->statusBar()->currentMessage(),
                QString("The relay's settings file was not fetched: no name was chosen for it."));
            return;
        }
        QCOMPARE(readFile(m_folder + "/" + stored), m_package);
        if (overwrite) {
            QCOMPARE(files, QStringList {"settingfile.kxs"});
        } else {
            // After Cancel both files must be there, the older one unchanged. The expected order
            // follows the sort: "feeder 7.kxs" comes before "settingfile.kxs".
            QCOMPARE(files, QStringList({stored, "settingfile.kxs"}));
            QCOMPARE(readFile(m_folder + "/settingfile.kxs"), QByteArray("old"));
        }
    }

    void corruptTransfersAreReceivedAgain()
    {
        m_session.relay->setFile(3, "settingfile.kxs", m_package);
        // Damages the first two transfers served, so the third is the first good one and
        // receives() must be 3.
        m_session.relay->corruptServedFiles(2, 200);
        QVERIFY(connectWindow());
        m_session.answers->answers.insert(OpenNow, "Yes");
        QVERIFY(m_session.window->downloadSettingsPackage());
        QCOMPARE(receives(), 3);
        // The relay's copy is gone after the good transfer; noValidPackage() checks the other
        // side, that it stays when no transfer was good.
        QVERIFY(!m_session.relay->hasFile(3, "settingfile.kxs"));
        QCOMPARE(readFile(m_folder + "/settingfile.kxs"), m_package);
        QVERIFY(waitFor([&] { return m_session.window->isFileOpen(); }));
        QCOMPARE(entries(m_folder), QStringList {"settingfile.kxs"});
    }

    // Ten failed attempts end the fetch; the relay keeps its file and an older local one stays,
    // even after Overwrite.
    void noValidPackage_data()
    {
        // The two rows fail for different reasons. In the first the content is a good package but
        // each of the ten transfers is damaged; in the second the 3000 bytes arrive undamaged but
        // are no package.
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("corrupt");
        QTest::newRow("ten corrupt transfers") << m_package << 10;
        QTest::newRow("a package that fails its test") << QByteArray(3000, 'x') << 0;
    }
    void noValidPackage()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, corrupt);
        QVERIFY(QDir().mkpath(m_folder));
        QVERIFY(writeFile(m_folder + "/settingfile.kxs", "old"));
        m_session.relay->setFile(3, "settingfile.kxs", content);
        m_session.relay->corruptServedFiles(corrupt, 200);
        QVERIFY(connectWindow());
        QVERIFY(!m_session.window->downloadSettingsPackage());
        // Both kinds of failure use up the same ten attempts, so a package that arrives whole but
        // fails its test is fetched again as well.
        QCOMPARE(receives(), 10);
        // The first text is the overwrite question, raised because an older file is there. The
        // error is the second and last, so opening is not offered.
        QCOMPARE(m_session.answers->texts.size(), 2);
        QCOMPARE(m_session.answers->texts.at(1), NotValid);
        QVERIFY(m_session.relay->hasFile(3, "settingfile.kxs"));
        QVERIFY(m_session.relay->requests(TUNEDESK_REQ_REMOVE_FILE).isEmpty());
        QCOMPARE(entries(m_folder), QStringList {"settingfile.kxs"});
        QCOMPARE(readFile(m_folder + "/settingfile.kxs"), QByteArray("old"));
    }

    // Get Kxs-file into a settings folder on a full disk: one receive, ended at its first failed write;
    // the disk's own words once in the history and in the box, which names the folder and does not blame
    // the relay; the old file and the relay's package stay, and the side bar's progress goes.
    void packageIntoAFullFolder()
    {
        // Needs the right to mount a small file system; without it the test is skipped rather than
        // failed.
        FullDisk disk;
        if (!disk.isValid())
            QSKIP("no right to mount a small file system here");
        // Replaces the folder from init() before connectWindow() passes it to the window.
        m_folder = disk.filePath(QStringLiteral("SettingFiles"));
        QVERIFY(QDir().mkpath(m_folder));
        QVERIFY(writeFile(m_folder + "/settingfile.kxs", "old"));
        // Filled after the folder and the old file are written, because neither could be created
        // on a full disk.
        QVERIFY(disk.fill());
        m_session.relay->setPackage(m_package);
        QVERIFY(connectWindow());
        m_session.window->getKxs();
        QVERIFY(waitFor([&] { return !m_session.answers->texts.isEmpty(); }));
        QVERIFY(waitFor([&] { return m_session.answers->texts.size() == 2; }));
        // Leaves time for a further box or history entry to appear, so that the exact counts
        // below, two boxes and one history message, show that the failure is reported once in each
        // place.
        QTest::qWait(300);
        // Overwrite is answered first: the old file stays until the new one is whole.
        QCOMPARE(m_session.answers->titles.size(), 2);
        QCOMPARE(m_session.answers->titles.at(1), "Get KXS error");
        QCOMPARE(m_session.answers->texts.at(1),
            "The relay's settings package could not be saved in " + m_folder
                + ": No space left on device. The relay keeps its package; make room there and fetch it again.");
        ErrorDialog *history = m_session.window->dialogs().errorHistory;
        QCOMPARE(history->messageCount(), 1);
        QCOMPARE(history->messageAt(0),
            "The file settingfile.kxs from the relay could not be written into " + m_folder
                + ": No space left on device. Receiving it was stopped; nothing of it was kept.");
        QCOMPARE(receives(), 1);
        QVERIFY(m_session.relay->hasFile(3, "settingfile.kxs"));
        QVERIFY(m_session.relay->requests(TUNEDESK_REQ_REMOVE_FILE).isEmpty());
        QCOMPARE(entries(m_folder), QStringList {"settingfile.kxs"});
        QCOMPARE(readFile(m_folder + "/settingfile.kxs"), QByteArray("old"));
        QVERIFY(waitFor([&] { return m_session.window->form()->progressBar->isHidden(); }));
    }

    // The fetch and the opening are separate results: the new package is saved and the call
    // returns true, although cancelling the close keeps first.kxs open.
    void openPackageWhoseCloseIsCancelledStays()
    {
        QVERIFY(QDir().mkpath(m_folder));
        QVERIFY(writeFile(m_folder + "/first.kxs", m_package));
        m_session.relay->setFile(3, "settingfile.kxs", m_package);
        QVERIFY(connectWindow());
        m_session.window->openFile(m_folder + "/first.kxs");
        QVERIFY(waitFor([&] { return m_session.window->isFileOpen(); }));
        // Something to lose, so that closing asks.
        QVERIFY(writeFile(workDirectory() + "/iec103_gi.txt", "changed"));
        m_session.answers->answers.insert(OpenNow, "Yes");
        m_session.answers->answers.insert(CloseQuestion, "Cancel");
        QVERIFY(m_session.window->downloadSettingsPackage());
        QCOMPARE(m_session.answers->texts, QStringList({OpenNow, CloseQuestion}));
        // Time for an opening that should not happen, so the checks after it do not pass merely by
        // being early.
        QTest::qWait(200);
        QVERIFY(m_session.window->isFileOpen());
        QVERIFY(m_session.window->windowTitle().endsWith("first.kxs"));
        QCOMPARE(readFile(m_folder + "/settingfile.kxs"), m_package);
    }

    // No answer is scripted for the question, and the file then stays closed. The fetch still
    // returns true, as the package was saved.
    void answeringNoStillCounts()
    {
        m_session.relay->setFile(3, "settingfile.kxs", m_package);
        QVERIFY(connectWindow());
        QVERIFY(m_session.window->downloadSettingsPackage());
        QCOMPARE(m_session.answers->texts, QStringList {OpenNow});
        QTest::qWait(200);
        QVERIFY(!m_session.window->isFileOpen());
    }

    // The names the relay reports in its answer to the search. Each is either no plain file name,
    // because of its path parts, or has no base name, or carries another suffix.
    void hostileNamesAreRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("parent") << "../x.kxs";
        QTest::newRow("folder") << "a/b.kxs";
        QTest::newRow("suffix only") << ".kxs";
        QTest::newRow("other suffix") << "x.txt";
        QTest::newRow("absolute") << "/tmp/x.kxs";
    }
    void hostileNamesAreRefused()
    {
        QFETCH(QString, name);
        SimRelay::Reply found;
        // The scripted answer carries the name with a terminating null byte.
        found.body = name.toUtf8() + '\0';
        m_session.relay->scriptReply(TUNEDESK_REQ_FIND_FILE, found);
        // The relay really holds a file under the reported name, so a transfer could succeed if
        // the name were accepted. The zero from receives() therefore comes from the refusal, not
        // from a missing file.
        m_session.relay->setFile(3, name, m_package);
        QVERIFY(connectWindow());
        QVERIFY(!m_session.window->downloadSettingsPackage());
        QCOMPARE(m_session.answers->texts.size(), 1);
        QVERIFY2(m_session.answers->texts.at(0).contains(QString("as \"%1\", which is no plain file name").arg(name)),
            qPrintable(m_session.answers->texts.at(0)));
        QCOMPARE(m_session.answers->titles, QStringList {"Get KXS error"});
        QCOMPARE(receives(), 0);
        QCOMPARE(entries(m_folder), QStringList());
        // Where "../x.kxs" would have landed: the settings folder lies directly in m_dir, so its
        // parent is m_dir itself.
        QVERIFY(!QFile::exists(m_dir.filePath("x.kxs")));
        QVERIFY(!QFile::exists(m_folder + "/a"));
    }

    // A refused make-package request does not fetch the older package still on the relay.
    void refusedMakePackage()
    {
        m_session.relay->setPackageRefused(true);
        m_session.relay->setFile(3, "older.kxs", m_package);
        QVERIFY(connectWindow());
        // A choice for one fetch. The last check of this test shows that it is set back to true
        // even when the relay refuses.
        m_session.window->fetch().saveToSettingsFolder = false;
        m_session.window->getKxs();
        QVERIFY(waitFor([&] { return !m_session.answers->texts.isEmpty(); }));
        QCOMPARE(m_session.answers->texts, QStringList {NotMade});
        // No search request means that the fetch ended at the refusal, before older.kxs could be
        // found.
        QVERIFY(m_session.relay->requests(TUNEDESK_REQ_FIND_FILE).isEmpty());
        QVERIFY(m_session.relay->hasFile(3, "older.kxs"));
        QVERIFY(m_session.window->fetch().saveToSettingsFolder);
    }

    // With both choices off, the package replaces fwtmp/fw.kxs in the work directory: no overwrite
    // question, no offer to open it, and the file in the settings folder is not touched.
    void firmwareFolderAsksNothing()
    {
        QVERIFY(QDir().mkpath(m_folder));
        QVERIFY(writeFile(m_folder + "/settingfile.kxs", "old"));
        m_session.relay->setPackage(m_package);
        QVERIFY(connectWindow());
        // The window's own work directory holds the earlier backup.
        const QString fw = workDirectory() + "/fwtmp/fw.kxs";
        QVERIFY(QDir().mkpath(workDirectory() + "/fwtmp"));
        QVERIFY(writeFile(fw, "earlier backup"));
        m_session.window->fetch().saveToSettingsFolder = false;
        m_session.window->fetch().askOverwrite = false;
        m_session.window->getKxs();
        QVERIFY(waitFor([&] { return !m_session.relay->requests(TUNEDESK_REQ_REMOVE_FILE).isEmpty(); }));
        // Waited for separately, since the relay can log the removal request before the window has
        // finished and set both choices back to true.
        QVERIFY(waitFor([&] { return m_session.window->fetch().saveToSettingsFolder && m_session.window->fetch().askOverwrite; }));
        QCOMPARE(readFile(fw), m_package);
        QCOMPARE(entries(workDirectory() + "/fwtmp"), QStringList {"fw.kxs"});
        QCOMPARE(readFile(m_folder + "/settingfile.kxs"), QByteArray("old"));
        QCOMPARE(m_session.answers->texts, QStringList());
        // withoutFileTransferFetchesOverFtp() expects the same bytes at this path, so the copy is
        // not left lying there.
        QFile::remove(fw);
    }

    // The safe-settings backup is fetched like a user's package and leaves the target choice alone.
    void backupForTheSafeSettingsSwitch()
    {
        m_session.relay->setFile(3, "settingfile.kxs", m_package);
        QVERIFY(connectWindow());
        // getKxsSlot() clears this mark. Over file requests the backup goes to the settings folder
        // with the usual question; over FTP, as withoutFileTransferFetchesOverFtp() shows, it goes
        // to fwtmp/fw.kxs.
        m_session.window->fetch().backupPending = true;
        m_session.window->getKxsSlot(true);
        QVERIFY(!m_session.window->fetch().backupPending);
        QCOMPARE(m_session.answers->texts, QStringList {OpenNow});
        QCOMPARE(readFile(m_folder + "/settingfile.kxs"), m_package);
    }

    // The find wait ends on its own time-out and on a dropped link.
    void findWaitEnds_data()
    {
        // One column drives two opposite settings of the reply: false keeps the link up and
        // silent, true closes it.
        QTest::addColumn<bool>("drop");
        QTest::newRow("no answer") << false;
        QTest::newRow("link dropped") << true;
    }
    void findWaitEnds()
    {
        QFETCH(bool, drop);
        SimRelay::Reply silent;
        silent.noAnswer = !drop;
        silent.closeAfter = drop;
        m_session.relay->scriptReply(TUNEDESK_REQ_FIND_FILE, silent);
        QVERIFY(connectWindow());
        // Set after connecting, so the limit applies to the search and not to the connection. It
        // is what ends the silent row; both rows then report the same error as a relay without a
        // package.
        m_session.window->requests().setAnswerLimit(1000);
        QVERIFY(!m_session.window->downloadSettingsPackage());
        QCOMPARE(m_session.answers->texts, QStringList {NotFound});
    }

    void withoutFileTransferFetchesOverFtp()
    {
        // A relay whose protocol has no file requests serves its files over FTP.
        FtpTestServer ftp;
        QVERIFY2(ftp.start(QStringLiteral("qxj"), QStringLiteral("qxj")), qPrintable(ftp.errorString()));
        QVERIFY(QDir().mkpath(ftp.path(QStringLiteral("ftp"))));
        QVERIFY(writeFile(ftp.path(QStringLiteral("ftp/settingfile.kxs")), m_package));
        QVERIFY(writeFile(ftp.path(QStringLiteral("ftp/relay.cid")), "<SCL/>"));
        // Set before connectWindow(), so that the window meets a relay with these capabilities
        // from the start. The empty list of search requests further down confirms that the file
        // requests were not used.
        m_session.relay->setCapabilities({5, 5, 3, 57, 1, 0, 0});
        QVERIFY(connectWindow());
        FtpDialog *dialog = m_session.window->dialogs().ftp;
        // The test server has its own port, so the dialog must be told it before the first fetch.
        dialog->setFtpPort(ftp.port());
        dialog->setPauseCap(0);
        m_session.answers->answers.insert(OpenNow, QStringLiteral("No"));
        m_session.window->getKxsSlot(true);
        QCOMPARE(readFile(m_folder + QStringLiteral("/settingfile.kxs")), m_package);
        // As with file requests, the package is removed from the server once it has been fetched,
        // which is why the backup part below has to write it there again.
        QVERIFY(!QFileInfo::exists(ftp.path(QStringLiteral("ftp/settingfile.kxs"))));
        QVERIFY(m_session.relay->requests(TUNEDESK_REQ_FIND_FILE).isEmpty());
        QVERIFY(dialog->isConnected());

        // The safe-settings backup lands in the work directory's "fwtmp".
        QVERIFY(writeFile(ftp.path(QStringLiteral("ftp/settingfile.kxs")), m_package));
        m_session.window->fetch().backupPending = true;
        m_session.window->getKxsSlot(true);
        QCOMPARE(readFile(workDirectory() + QStringLiteral("/fwtmp/fw.kxs")), m_package);

        m_session.window->loadDefaultCid();
        // The server's relay.cid is stored under a fixed local name, here SERVER.CID. In
        // defaultCid() a server.cid already exists and is replaced in its own spelling.
        QCOMPARE(readFile(workDirectory() + QStringLiteral("/SERVER.CID")), QByteArray("<SCL/>"));
        QVERIFY(!QFileInfo::exists(ftp.path(QStringLiteral("ftp/relay.cid"))));
        QCOMPARE(m_session.window->statusBar()->currentMessage(), CidLoaded);
    }

    void defaultCid_data()
    {
        // An empty "relayName" means that the relay has no CID to give, and "loaded" tells whether
        // the old local file is replaced.
        QTest::addColumn<QString>("relayName");
        QTest::addColumn<int>("corrupt");
        QTest::addColumn<bool>("loaded");
        QTest::newRow("found") << "server.cid" << 0 << true;
        // The relay's name for the file does not carry over: ied1.cid also ends up in the local
        // server.cid.
        QTest::newRow("found under another name") << "ied1.cid" << 0 << true;
        QTest::newRow("not found") << "" << 0 << false;
        QTest::newRow("cut short") << "server.cid" << 10 << false;
        QTest::newRow("hostile name") << "../server.cid" << 0 << false;
    }
    void defaultCid()
    {
        QFETCH(QString, relayName);
        QFETCH(int, corrupt);
        QFETCH(bool, loaded);
        const QByteArray cid = "<?xml version=\"1.0\"?>\n<SCL>" + QByteArray(5000, ' ') + "</SCL>\n";
        if (!relayName.isEmpty())
            m_session.relay->setDefaultCid(cid, relayName);
        m_session.relay->corruptServedFiles(corrupt, 100);
        QVERIFY(connectWindow());
        // The work directory holds the CID in its own spelling.
        const QString target = workDirectory() + "/server.cid";
        QVERIFY(writeFile(target, "old"));
        DataThread *worker = m_session.window->dataThread();
        // Queued, so the call runs from the event loop of the thread the worker belongs to and
        // returns here at once; the waits below follow its progress.
        QMetaObject::invokeMethod(worker, &DataThread::getDefaultCid, Qt::QueuedConnection);
        if (relayName.isEmpty()) {
            // The relay made none: nothing to fetch, and the window may look for one all the same.
            QVERIFY(m_session.relay->waitForRequest(TUNEDESK_REQ_GET_DEFAULT_CID, 5000));
            m_session.window->loadDefaultCid();
        } else {
            QVERIFY(waitFor([&] { return !m_session.relay->requests(TUNEDESK_REQ_FIND_FILE).isEmpty(); }));
        }
        QTest::qWait(loaded ? 0 : 300);
        // The rows that must load get up to ten seconds. The others must run into the short limit,
        // so there waitFor() has to return false, after 300 ms already spent above.
        QVERIFY(
            waitFor([&] { return m_session.window->statusBar()->currentMessage() == CidLoaded; }, loaded ? 10000 : 500)
            == loaded);
        QCOMPARE(readFile(target), loaded ? cid : QByteArray("old"));
        // What was fetched is open in the IEC 61850 panel.
        const sclpanel::SclPanel *panel = m_session.window->dialogs().sclPanel;
        QCOMPARE(bool(panel->document()), loaded);
        if (loaded)
            QCOMPARE(panel->fileName(), target);
        // The filter ignores case, so a second file spelled SERVER.CID or a leftover with "part"
        // in its name would break the comparison.
        QCOMPARE(entries(workDirectory()).filter(QRegularExpression("(?i)cid|part")), QStringList {"server.cid"});
        // The relay's copy may go a little after the message appears, hence the wait. When loading
        // failed, the relay must still have its file.
        if (loaded)
            QVERIFY(waitFor([&] { return !m_session.relay->hasFile(3, relayName); }));
        else if (!relayName.isEmpty())
            QVERIFY(m_session.relay->hasFile(3, relayName));
        QFile::remove(target);
    }

private:
    static bool anyOf(const QStringList &texts, const QString &part)
    {
        for (const QString &t : texts) {
            if (t.contains(part))
                return true;
        }
        return false;
    }
};

// Supplies main() with the application object the widgets need. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(tst_MainWindowFetch)
#include "tst_mainwindowfetch.moc"
