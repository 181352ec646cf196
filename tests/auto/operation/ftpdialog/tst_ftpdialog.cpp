// The relay's FTP connection, its transfers and its browser, against a local FTP server
// (python3-pyftpdlib) that plays the relay's FTP service; archives are made and tested by 7-Zip.

#include "operation/ftpdialog.h"

#include "devicelink/datathread.h"
#include "ftptestserver.h"
#include "messageboxcatcher.h"
#include "nullhost.h"

#include <algorithm>

#include <QAbstractItemView>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTreeView>
#include <QTreeWidget>
#include <QtTest>

namespace {

// Serves as both user name and password of the test server. loginNeverLogged searches the log and
// the messages for this text, so it has to stay a string that cannot turn up in a path, file name
// or message by chance: a value like "ftp" would make that test fail at once.
const QString Login = QStringLiteral("qxj");

// Plays the main window towards the dialog. The fields set beforehand are the answers the dialog
// gets back, and the lists record what it asked, opened or reported, so a test can steer a
// dialogue without a user and then compare the exact questions. A fresh one is made for each test
// row in init(), so nothing recorded carries over.
class FakeHost : public operationtest::NullHost
{
public:
    QString work;
    QString records;
    QString settings;
    QString address = QStringLiteral("127.0.0.1");
    // The answer to the overwrite question: true lets the existing name be used, false stands for
    // Cancel, after which the dialog goes on to ask for another name.
    bool keepName = true;
    QStringList overwriteQuestions;
    QStringList nameQuestions;
    QString otherName; // the answer to the question for another name, in the settings folder
    bool fileOpen = false;
    bool closeAnswer = true;
    int closes = 0;
    QStringList opened;
    QStringList errors;

    QString workFolder() const override { return work; }
    QString recordsFolder() const override { return records; }
    QString settingFilesFolder() const override { return settings; }
    QString lastAddress() const override { return address; }
    bool overwriteSettingsFile(const QString &name) override
    {
        overwriteQuestions << name;
        return keepName;
    }
    QString otherSettingsFilePath(const QString &suggested) override
    {
        nameQuestions << suggested;
        // An empty otherName gives a null path, which stands for a user who chose no name.
        // Otherwise the answer is a full path in the settings folder, whatever path was suggested.
        return otherName.isEmpty() ? QString() : settings + QLatin1Char('/') + otherName;
    }
    bool isFileOpen() const override { return fileOpen; }
    bool closeSettingsFile() override
    {
        ++closes;
        return closeAnswer;
    }
    void openSettingsFile(const QString &path) override { opened << path; }
    void showErrorMessage(const QString &message, MessageKind) override { errors << message; }
};

// Builds a real archive with 7-Zip and returns its bytes. The steps are not checked one by one: if
// 7-Zip fails to start or to write, the file cannot be read and the result is empty, which the
// size check in initTestCase() catches.
QByteArray makeZip(const QString &folder, const QString &name)
{
    QDir(folder).mkpath(QStringLiteral("src"));
    QFile member(folder + QStringLiteral("/src/values.txt"));
    member.open(QIODevice::WriteOnly);
    // The changing numbers, up to 1999 * 7919 = 15830081, keep the text from shrinking to almost
    // nothing, so the archive is large enough to be cut in half and still hold a good part of its
    // data.
    for (int i = 0; i < 2000; ++i)
        member.write(QByteArray::number(i * 7919) + " parameter value line\n");
    // Closing flushes the buffered text to disk; 7-Zip runs as another process and would otherwise
    // pack an incomplete file.
    member.close();
    const QString zip = folder + QLatin1Char('/') + name;
    // The "a" command of 7-Zip adds to an archive that already exists, so an old one has to go
    // first for the content to be known.
    QFile::remove(zip);
    QProcess p;
    // Running inside the source folder lets the member be named plainly, so the archive holds
    // "values.txt" without a folder in front.
    p.setWorkingDirectory(folder + QStringLiteral("/src"));
    p.start(QStringLiteral("7z"), {QStringLiteral("a"), QStringLiteral("-tzip"), zip, QStringLiteral("values.txt")});
    p.waitForFinished(20000);
    QFile f(zip);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// Makes the missing parent folders first, so tests can name files in folders that do not exist
// yet, on the local side as well as under the server's root. An existing file is replaced. The
// result is false when the file cannot be opened or fewer bytes were taken than given.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A missing file and an empty one both give an empty array. Comparing the result with content that
// is not empty therefore also proves that the file exists.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Qt Test runs the private slots as tests: initTestCase() once, then init() and cleanup() around
// each test row, with a slot ending in "_data" filling the table for the test of the same name. A
// typical test starts the server, puts files straight into its root, connects a dialog, runs one
// operation and then looks at both sides on disk.
class TestFtpDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void testArchiveResults_data();
    void testArchiveResults();
    void connectsToUrlWithPortAndFolder();
    void frontPortLabelBecomesTheAddress();
    void connectingAgainReplacesTheConnection();
    void operationResults_data();
    void operationResults();
    void busyOperationReturnsAtOnce();
    void browserLeavesAndEntersFolders();
    void browserSendKeepsTheReserve_data();
    void browserSendKeepsTheReserve();
    void browserSendWithoutSpaceAnswerEnds();
    void browserDeleteSignalsOnce();
    void browserDownloadWithoutSelectionUsesTheShownFolder();
    void localClicksKeepTheColumns();
    void settingsNoneListed();
    void settingsDamagedTwiceThenGood();
    void settingsAlwaysDamaged();
    void settingsAsBackup();
    void settingsOverwriteCancelledRenames_data();
    void settingsOverwriteCancelledRenames();
    void settingsSkipsNamesThatAreNoPlainNames();
    void loginNeverLogged();

private:
    bool startServer(bool readOnly = false);
    // The port is asked from the running server, so startServer() must have come first. The URL
    // ends in a slash so that a folder can be appended, as in url() + "box".
    QString url() const { return QStringLiteral("ftp://127.0.0.1:%1/").arg(m_server->port()); }
    void makeDialog();
    bool connectDialog();
    // Maps a path on the relay to the real file under the server's root. Tests prepare and check
    // the relay side through it directly, so the checks do not depend on the FTP code they are
    // testing.
    QString remote(const QString &relative) const { return m_server->path(relative); }
    QString counterArchiver(int failures);
    QStringList logLines() const;

    QTemporaryDir m_dir;
    QByteArray m_zip;
    QString m_zipPath;
    std::unique_ptr<FtpTestServer> m_server;
    // Declared before m_dialog because the dialog works with a plain pointer to it: members are
    // destroyed in reverse order, so the dialog goes first.
    std::unique_ptr<FakeHost> m_host;
    std::unique_ptr<FtpDialog> m_dialog;
    std::unique_ptr<MessageBoxCatcher> m_boxes;
};

void TestFtpDialog::initTestCase()
{
    // A skip in initTestCase() skips the whole test class, since the archives used throughout come
    // from 7-Zip.
    if (QStandardPaths::findExecutable(QStringLiteral("7z")).isEmpty())
        QSKIP("7z is not installed");
    QVERIFY(m_dir.isValid());
    m_zip = makeZip(m_dir.path(), QStringLiteral("sample.zip"));
    m_zipPath = m_dir.filePath(QStringLiteral("sample.zip"));
    // Guards the tests that compare against m_zip: with an empty archive a file that was never
    // transferred would read as equal.
    QVERIFY(m_zip.size() > 1000);
}

void TestFtpDialog::init()
{
    m_boxes.reset(new MessageBoxCatcher);
    m_host.reset(new FakeHost);
    // The base folder is named after the function and the row, with spaces turned into
    // underscores: the row "record intact" of operationResults gives
    // "operationResults_record_intact". A test without rows has a null tag, which becomes an empty
    // string and leaves just the trailing underscore.
    const QString base = m_dir.filePath(QString::fromLatin1(QTest::currentTestFunction()) + QLatin1Char('_')
        + QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_')));
    QDir(base).removeRecursively();
    m_host->work = base + QStringLiteral("/work");
    m_host->records = base + QStringLiteral("/records");
    m_host->settings = base + QStringLiteral("/settings");
    // Only the work folder is made here. The records and settings folders do not exist until
    // writeFile() or the dialog makes them, so a download into them also shows that a missing
    // folder is coped with.
    QDir().mkpath(m_host->work);
}

void TestFtpDialog::cleanup()
{
    // The dialog goes first, while the server it may be connected to, the message box catcher and
    // the host it points to still exist. The host itself stays until the next init() replaces it.
    m_dialog.reset();
    m_server.reset();
    m_boxes.reset();
}

// Starts a fresh server with an empty relay apart from the folder "ftp/records". On failure the
// server's own error text goes to the test output, and the caller's QVERIFY ends the test.
bool TestFtpDialog::startServer(bool readOnly)
{
    m_server.reset(new FtpTestServer);
    if (!m_server->start(Login, Login, readOnly)) {
        qWarning() << m_server->errorString();
        return false;
    }
    // The dialog opens "/ftp" after connecting, so the folder has to be there. settingsNoneListed
    // counts on "records" being listed as well: its expected log has one pair of steps for it.
    QDir(m_server->root()).mkpath(QStringLiteral("ftp/records"));
    return true;
}

// Makes a dialog that is not connected, replacing any earlier one. It also works without a server,
// for tests that touch only the window.
void TestFtpDialog::makeDialog()
{
    m_dialog.reset(new FtpDialog(m_host.get()));
    m_dialog->setPauseCap(0);
    m_dialog->setCommandLimit(10000);
    // The server does not listen on the standard FTP port. Operations run without connectDialog()
    // are never given a URL, so this is where the dialog learns the port for them.
    if (m_server)
        m_dialog->setFtpPort(m_server->port());
}

// Needs a running server, because url() asks it for the port. True means both that connecting
// reported 0 and that the dialog counts itself as connected.
bool TestFtpDialog::connectDialog()
{
    makeDialog();
    return m_dialog->connectToRelay(url()) == 0 && m_dialog->isConnected();
}

QString TestFtpDialog::counterArchiver(int failures)
{
    // Fails the first `failures` tests, then lets 7-Zip decide; counts every call.
    const QString script = m_host->work + QStringLiteral("/../archiver.sh");
    const QString counter = m_host->work + QStringLiteral("/../archiver.count");
    writeFile(counter, "0");
    // The script reads the count n, stores n + 1, and exits with 2 while n is below the limit;
    // after that it hands its arguments unchanged to 7-Zip, whose exit code becomes its own. With
    // a limit of 2 the calls see n = 0 and 1 and fail, the third sees 2 and is judged by 7-Zip,
    // and the counter ends at 3. A limit of 0 only counts.
    writeFile(script,
        QStringLiteral("#!/bin/sh\nn=$(cat '%1')\necho $((n+1)) > '%1'\n[ \"$n\" -lt %2 ] && exit 2\nexec 7z \"$@\"\n")
            .arg(counter)
            .arg(failures)
            .toUtf8());
    // The script is started as a program, so it needs the execute right, which a newly written
    // file does not have.
    QFile::setPermissions(script, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return script;
}

QStringList TestFtpDialog::logLines() const
{
    // Blank lines are dropped, and a log that was never written gives an empty list.
    return QString::fromUtf8(readFile(m_host->work + QStringLiteral("/ftplog.txt")))
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// ---- The archive test ----

void TestFtpDialog::testArchiveResults_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("intact");
    QTest::newRow("intact") << "intact" << true;
    QTest::newRow("truncated") << "truncated" << false;
    QTest::newRow("path with spaces") << "spaces" << true;
    QTest::newRow("no 7z") << "no7z" << false;
    QTest::newRow("missing file") << "missing" << false;
}

// Prepares one file per row and checks only whether testArchive() reports 0, since the exact code
// of a failure is not part of what is compared.
void TestFtpDialog::testArchiveResults()
{
    QFETCH(QString, kind);
    QFETCH(bool, intact);
    // The "spaces" row changes this path inside its QVERIFY, so the archive is tested where it was
    // written.
    QString path = m_host->work + QStringLiteral("/a.zip");
    // Stays empty except in the "no7z" row, which names a program that does not exist. That row
    // still writes the intact archive, so the failure can come only from the program.
    QString program;
    if (kind == QLatin1String("truncated"))
        QVERIFY(writeFile(path, m_zip.left(m_zip.size() / 2)));
    else if (kind == QLatin1String("spaces"))
        QVERIFY(writeFile(path = m_host->work + QStringLiteral("/with some spaces/a b.zip"), m_zip));
    else if (kind == QLatin1String("missing"))
        path = m_host->work + QStringLiteral("/none.zip");
    else
        QVERIFY(writeFile(path, m_zip));
    if (kind == QLatin1String("no7z"))
        program = m_host->work + QStringLiteral("/no-such-7z");
    QCOMPARE(testArchive(path, program, 20000) == 0, intact);
}

// ---- Connecting ----

void TestFtpDialog::connectsToUrlWithPortAndFolder()
{
    QVERIFY(startServer());
    // The file exists only below "box/ftp". The server also has a plain "ftp" folder without it,
    // so finding it in the list proves that the folder in the URL was used as the starting point.
    QVERIFY(writeFile(remote(QStringLiteral("box/ftp/inbox.txt")), "x"));
    makeDialog();
    QCOMPARE(m_dialog->connectToRelay(url() + QStringLiteral("box")), 0);
    QVERIFY(m_dialog->isConnected());
    // The path is shown relative to the folder in the URL: "/ftp", not "/box/ftp". The host
    // checked further down still keeps the complete URL.
    QCOMPARE(m_dialog->currentPath(), QStringLiteral("/ftp"));
    auto *list = m_dialog->findChild<QTreeWidget *>(QStringLiteral("treeWidgetFileList"));
    QVERIFY(!list->findItems(QStringLiteral("inbox.txt"), Qt::MatchExactly).isEmpty());
    QCOMPARE(m_dialog->connectedHost(), url() + QStringLiteral("box"));
    QCOMPARE(
        m_dialog->findChild<QPushButton *>(QStringLiteral("pushButtonConnect"))->text(), QStringLiteral("Disconnect"));
}

void TestFtpDialog::frontPortLabelBecomesTheAddress()
{
    // No server is started here: setHost() only fills the address field, and no connection is
    // needed to check that.
    makeDialog();
    const QString label = QStringLiteral("Front Port (%1)").arg(DataThread::frontPortAddress());
    // Only the address inside the brackets may reach the field; the second half of the test shows
    // that a plain address passes unchanged.
    m_dialog->setHost(label);
    QCOMPARE(
        m_dialog->findChild<QLineEdit *>(QStringLiteral("lineEditFTPserver"))->text(), DataThread::frontPortAddress());
    m_dialog->setHost(QStringLiteral("10.1.2.3"));
    QCOMPARE(m_dialog->findChild<QLineEdit *>(QStringLiteral("lineEditFTPserver"))->text(), QStringLiteral("10.1.2.3"));
}

void TestFtpDialog::connectingAgainReplacesTheConnection()
{
    QVERIFY(startServer());
    QVERIFY(writeFile(remote(QStringLiteral("ftp/one.txt")), "1"));
    QVERIFY(connectDialog());
    // Connects a second time without disconnecting. The upload that follows shows that the new
    // connection really carries data and is not merely reported as open.
    QCOMPARE(m_dialog->connectToRelay(url()), 0);
    QVERIFY(m_dialog->isConnected());
    QCOMPARE(m_dialog->uploadFile(m_zipPath), 0);
    QCOMPARE(readFile(remote(QStringLiteral("ftp/sample.zip"))), m_zip);
}

// ---- Results of the transfer operations ----

void TestFtpDialog::operationResults_data()
{
    // The result codes depend on the operation. For a record, -1 is a damaged archive and -2 no
    // record at all, while an upload gives -1 without a connection, -2 for an unreadable local
    // file and -3 when the server refuses. An absent file counts as 0 for the record info, 2 for
    // the general log and 1 for the preupdate error.
    QTest::addColumn<QString>("op");
    QTest::addColumn<QStringList>("relayFiles"); // "path=content", content "ZIP" or "HALFZIP" for archives
    // False leaves the dialog unconnected before the call. The log, uac and preupdate rows still
    // expect their file, so these operations must open a connection themselves, whereas the record
    // info and the upload report -1.
    QTest::addColumn<bool>("connect");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<int>("result");
    QTest::addColumn<QStringList>("localFiles"); // "path=content" under the fake window's base folder
    QTest::addColumn<QStringList>("relayLeft"); // relay files that must still be there
    QTest::addColumn<QStringList>("relayGone");

    const QStringList none;
    QTest::newRow("record info unconnected") << "recordInfo" << QStringList {"ftp/records/rec_info.txt=1"} << false
                                             << false << -1 << none << QStringList {"ftp/records/rec_info.txt"} << none;
    QTest::newRow("record info absent") << "recordInfo" << none << true << false << 0 << none << none << none;
    QTest::newRow("record info present") << "recordInfo" << QStringList {"ftp/records/rec_info.txt=1 a"} << true
                                         << false << 0 << QStringList {"work/rec_info.txt=1 a"} << none
                                         << QStringList {"ftp/records/rec_info.txt"};
    // Of two matching files just the first is fetched and removed, under a fixed local name; the
    // ending is matched in either case, as the file left behind is "b.CID".
    QTest::newRow("two cid") << "cid" << QStringList {"ftp/a.cid=A", "ftp/b.CID=B"} << true << false << 0
                             << QStringList {"work/SERVER.CID=A"} << QStringList {"ftp/b.CID"}
                             << QStringList {"ftp/a.cid"};
    QTest::newRow("no cid") << "cid" << QStringList {"ftp/a.txt=A"} << true << false << -2 << none << none << none;
    QTest::newRow("record intact") << "record" << QStringList {"ftp/records/r1.zip=ZIP"} << true << false << 0
                                   << QStringList {"records/r1.zip=ZIP"} << none << QStringList {"ftp/records/r1.zip"};
    // The damaged first record ends the operation: it stays on the relay, and the intact second
    // one is neither fetched nor removed.
    QTest::newRow("record truncated") << "record"
                                      << QStringList {"ftp/records/r1.zip=HALFZIP", "ftp/records/r2.zip=ZIP"} << true
                                      << false << -1 << none << QStringList {"ftp/records/r1.zip", "ftp/records/r2.zip"}
                                      << none;
    QTest::newRow("no record") << "record" << none << true << false << -2 << none << none << none;
    QTest::newRow("general log") << "generalLog" << QStringList {"ftp/general.log=G"} << false << false << 0
                                 << QStringList {"work/general.log=G"} << none << QStringList {"ftp/general.log"};
    QTest::newRow("general log absent") << "generalLog" << none << false << false << 2 << none << none << none;
    QTest::newRow("audit log") << "auditLog" << QStringList {"ftp/audit.log=A"} << false << false << 0
                               << QStringList {"work/audit.log=A"} << none << QStringList {"ftp/audit.log"};
    QTest::newRow("uac file") << "uac" << QStringList {"ftp/uac.pwd=U"} << false << false << 0
                              << QStringList {"work/uac.pwd=U"} << none << QStringList {"ftp/uac.pwd"};
    // Unlike the logs and the uac file, this one stays on the relay after it was fetched.
    QTest::newRow("preupdate error present")
        << "preupdate" << QStringList {"ftp/preupdate.error=E"} << false << false << 0
        << QStringList {"work/preupdate.error=E"} << QStringList {"ftp/preupdate.error"} << none;
    QTest::newRow("preupdate error absent") << "preupdate" << none << false << false << 1 << none << none << none;
    QTest::newRow("upload") << "upload" << none << true << false << 0 << none << QStringList {"ftp/sample.zip"} << none;
    QTest::newRow("upload unreadable") << "uploadMissing" << none << true << false << -2 << none << none << none;
    QTest::newRow("upload unconnected") << "upload" << none << false << false << -1 << none << none
                                        << QStringList {"ftp/sample.zip"};
    QTest::newRow("upload refused") << "upload" << none << true << true << -3 << none << none
                                    << QStringList {"ftp/sample.zip"};
}

void TestFtpDialog::operationResults()
{
    QFETCH(QString, op);
    QFETCH(QStringList, relayFiles);
    QFETCH(bool, connect);
    QFETCH(bool, readOnly);
    QFETCH(int, result);
    QFETCH(QStringList, localFiles);
    QFETCH(QStringList, relayLeft);
    QFETCH(QStringList, relayGone);

    // Turns the short content words of the table into bytes. HALFZIP keeps the first half of the
    // archive, and since a zip file has its directory at the end, the cut copy cannot be opened as
    // an archive.
    const auto content = [this](const QString &text) {
        if (text == QLatin1String("ZIP"))
            return m_zip;
        if (text == QLatin1String("HALFZIP"))
            return m_zip.left(m_zip.size() / 2);
        return text.toUtf8();
    };
    QVERIFY(startServer(readOnly));
    for (const QString &entry : relayFiles)
        QVERIFY(writeFile(remote(entry.section(QLatin1Char('='), 0, 0)), content(entry.section(QLatin1Char('='), 1))));
    if (connect)
        QVERIFY(connectDialog());
    else
        makeDialog();

    // No row expects 99, so an operation name that matches none of the branches fails the
    // comparison instead of passing unnoticed.
    int got = 99;
    if (op == QLatin1String("recordInfo"))
        got = m_dialog->downloadRecordInfo();
    else if (op == QLatin1String("cid"))
        got = m_dialog->downloadCid();
    else if (op == QLatin1String("record"))
        got = m_dialog->downloadRecord();
    else if (op == QLatin1String("generalLog"))
        got = m_dialog->getGeneralLogFile();
    else if (op == QLatin1String("auditLog"))
        got = m_dialog->getAuditLogFile();
    else if (op == QLatin1String("uac"))
        got = m_dialog->getUacFile();
    else if (op == QLatin1String("preupdate"))
        got = m_dialog->getPreupdateErrorFile();
    else if (op == QLatin1String("upload"))
        got = m_dialog->uploadFile(m_zipPath);
    else if (op == QLatin1String("uploadMissing"))
        got = m_dialog->uploadFile(m_host->work + QStringLiteral("/missing.bin"));
    // Compared before the files are looked at, so a wrong code is reported first and ends the row.
    QCOMPARE(got, result);

    // The local entries of the table start with "work/" or "records/", so they are resolved from
    // the folder above the work folder.
    const QString base = QFileInfo(m_host->work).absolutePath();
    for (const QString &entry : localFiles)
        QCOMPARE(readFile(base + QLatin1Char('/') + entry.section(QLatin1Char('='), 0, 0)),
            content(entry.section(QLatin1Char('='), 1)));
    for (const QString &path : relayLeft)
        QVERIFY2(QFileInfo::exists(remote(path)), qPrintable(path));
    for (const QString &path : relayGone)
        QVERIFY2(!QFileInfo::exists(remote(path)), qPrintable(path));
    // Confirms the local side of the truncated row: nothing was stored for the second record,
    // which matches its still being on the relay.
    if (op == QLatin1String("record") && result == -1)
        QVERIFY(!QFileInfo::exists(m_host->records + QStringLiteral("/r2.zip")));
    // No local file is ever left writable by others, and no half transfer lies about.
    const QStringList made = QDir(base).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString &folder : {m_host->work, m_host->records}) {
        for (const QFileInfo &file : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden)) {
            QVERIFY2(!(file.permissions() & QFileDevice::WriteOther), qPrintable(file.filePath()));
            QVERIFY2(!file.fileName().endsWith(QLatin1String(".part")), qPrintable(file.filePath()));
        }
    }
    // Sending must not loosen the rights of the local source file either. The check is left out
    // for the unconnected row, where nothing is sent.
    if (op == QLatin1String("upload") && connect)
        QVERIFY(!(QFileInfo(m_zipPath).permissions() & QFileDevice::WriteOther));
}

void TestFtpDialog::busyOperationReturnsAtOnce()
{
    QVERIFY(startServer());
    QVERIFY(writeFile(remote(QStringLiteral("ftp/records/r1.zip")), m_zip));
    QVERIFY(connectDialog());
    int inner = 99;
    bool once = false;
    // The progress signal arrives while downloadRecord() is still running, which is the moment to
    // call a second operation from inside the first.
    QObject::connect(m_dialog->connection(), &kxftp::FtpConnection::dataTransferProgress, m_dialog.get(), [&] {
        // Progress can be reported several times in one transfer; the flag limits the test to one
        // inner call and later proves that the signal came at all.
        if (once)
            return;
        once = true;
        inner = m_dialog->downloadCid();
    });
    QCOMPARE(m_dialog->downloadRecord(), 0);
    QVERIFY(once);
    // The inner call must return Busy without waiting, and the outer download must still finish
    // with the complete file, so the refused call may not disturb the transfer.
    QCOMPARE(inner, FtpDialog::Busy);
    QCOMPARE(readFile(m_host->records + QStringLiteral("/r1.zip")), m_zip);
}

// ---- The browser ----

void TestFtpDialog::browserLeavesAndEntersFolders()
{
    QVERIFY(startServer());
    QVERIFY(writeFile(remote(QStringLiteral("ftp/records/rec.txt")), "r"));
    QVERIFY(connectDialog());
    auto *list = m_dialog->findChild<QTreeWidget *>(QStringLiteral("treeWidgetFileList"));
    // Enters a row as a double click would, by emitting the list's own signal, and then waits
    // until the connection has no command running. Without that wait the next step could look at a
    // list that is still being filled.
    const auto activate = [&](const QString &name) {
        const auto items = list->findItems(name, Qt::MatchExactly);
        QVERIFY2(!items.isEmpty(), qPrintable(name));
        emit list->itemActivated(items.first(), 0);
        QTRY_VERIFY(m_dialog->connection()->currentCommand() == kxftp::FtpConnection::None);
    };
    activate(QStringLiteral(".."));
    // Above "/ftp" the path is empty, and the list then offers no ".." row, so the user cannot
    // climb beyond the starting folder.
    QCOMPARE(m_dialog->currentPath(), QString());
    QTRY_VERIFY(!list->findItems(QStringLiteral("ftp"), Qt::MatchExactly).isEmpty());
    QVERIFY(list->findItems(QStringLiteral(".."), Qt::MatchExactly).isEmpty());
    activate(QStringLiteral("ftp"));
    QCOMPARE(m_dialog->currentPath(), QStringLiteral("/ftp"));
    activate(QStringLiteral("records"));
    QCOMPARE(m_dialog->currentPath(), QStringLiteral("/ftp/records"));
    QTRY_VERIFY(!list->findItems(QStringLiteral("rec.txt"), Qt::MatchExactly).isEmpty());
    activate(QStringLiteral(".."));
    QCOMPARE(m_dialog->currentPath(), QStringLiteral("/ftp"));
    QTRY_VERIFY(!list->findItems(QStringLiteral("records"), Qt::MatchExactly).isEmpty());
}

void TestFtpDialog::browserSendKeepsTheReserve_data()
{
    // Sizes are counted in blocks of 1024 bytes. With SpaceReserve + 10 blocks free, a file of 10
    // blocks (10240 bytes) leaves exactly the reserve and is sent; one of 11 blocks (11264 bytes)
    // leaves one block less and is refused.
    QTest::addColumn<int>("blocks");
    QTest::addColumn<bool>("sent");
    QTest::newRow("F-5000 blocks") << 10 << true;
    QTest::newRow("F-4999 blocks") << 11 << false;
}

void TestFtpDialog::browserSendKeepsTheReserve()
{
    QFETCH(int, blocks);
    QFETCH(bool, sent);
    const int free = FtpDialog::SpaceReserve + 10;
    QVERIFY(startServer());
    QVERIFY(connectDialog());
    const QString local = m_host->work + QStringLiteral("/send.bin");
    QVERIFY(writeFile(local, QByteArray(blocks * 1024, 'x')));
    auto *tree = m_dialog->findChild<QTreeView *>(QStringLiteral("treeView_Local"));
    auto *model = qobject_cast<QFileSystemModel *>(tree->model());
    const QModelIndex index = model->index(local);
    QVERIFY(index.isValid());
    // The row is both selected and reported as clicked, so the dialog sees the same state and
    // signal as after a real click on the file.
    tree->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    emit tree->clicked(index);
    // The test plays the device that knows the free space: it answers the request right away, so
    // the send can go on within the click below.
    QObject::connect(m_dialog.get(), &FtpDialog::ftpSpaceRequest, m_dialog.get(), [&] { m_dialog->setFtpSpace(free); });
    QSignalSpy uploaded(m_dialog.get(), &FtpDialog::ftpFileUploaded);
    QSignalSpy errors(m_dialog.get(), &FtpDialog::ftpError);
    m_dialog->findChild<QPushButton *>(QStringLiteral("pushButtonSend"))->click();
    QCOMPARE(QFileInfo::exists(remote(QStringLiteral("ftp/send.bin"))), sent);
    QCOMPARE(uploaded.count(), sent ? 1 : 0);
    if (!sent)
        QCOMPARE(errors.value(0).value(0).toString(),
            QStringLiteral("Could not upload to ftp-> Not enough space available."));
    QVERIFY(!(QFileInfo(local).permissions() & QFileDevice::WriteOther));
}

void TestFtpDialog::browserSendWithoutSpaceAnswerEnds()
{
    QVERIFY(startServer());
    QVERIFY(connectDialog());
    // Nothing answers the space request in this test, so the click returns only when this limit
    // has run out. The dialog must then mark the space as not connected and report exactly one
    // error.
    m_dialog->setSpaceWaitLimit(50);
    QSignalSpy errors(m_dialog.get(), &FtpDialog::ftpError);
    m_dialog->findChild<QPushButton *>(QStringLiteral("pushButtonSend"))->click();
    QCOMPARE(m_dialog->ftpSpace(), FtpDialog::SpaceNotConnected);
    QCOMPARE(errors.count(), 1);
    QVERIFY(errors.value(0).value(0).toString().contains(QLatin1String("Not connected to the device")));
}

void TestFtpDialog::browserDeleteSignalsOnce()
{
    QVERIFY(startServer());
    QVERIFY(writeFile(remote(QStringLiteral("ftp/old.txt")), "o"));
    QVERIFY(writeFile(remote(QStringLiteral("ftp/keep.txt")), "k"));
    QVERIFY(connectDialog());
    auto *list = m_dialog->findChild<QTreeWidget *>(QStringLiteral("treeWidgetFileList"));
    // The menu opened over a row acts on that row.
    m_dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_dialog.get()));
    QTRY_VERIFY(!list->findItems(QStringLiteral("old.txt"), Qt::MatchExactly).isEmpty()
        && !list->findItems(QStringLiteral("keep.txt"), Qt::MatchExactly).isEmpty());
    QTreeWidgetItem *old = list->findItems(QStringLiteral("old.txt"), Qt::MatchExactly).value(0);
    // Another row is made current first, so the later check that "old.txt" is current proves that
    // opening the menu moved it there.
    list->setCurrentItem(list->findItems(QStringLiteral("keep.txt"), Qt::MatchExactly).value(0));
    // The rectangle is in the coordinates of the list's viewport, which itemAt() and the menu slot
    // also take; the viewport is likewise used to turn the point into screen coordinates below.
    const QPoint over = list->visualItemRect(old).center();
    QVERIFY(list->itemAt(over) == old);
    // The slot is called by name through the meta-object system. It has to return while the menu
    // is still open, as the next lines examine the visible menu.
    QMetaObject::invokeMethod(m_dialog.get(), "showContextMenu", Q_ARG(QPoint, over));
    QCOMPARE(list->currentItem(), old);
    auto *menu = m_dialog->findChild<QMenu *>();
    QTRY_VERIFY(menu && menu->isVisible());
    const QPoint at = list->viewport()->mapToGlobal(over);
    // Allows a few pixels of difference in height, and the message gives both positions when the
    // menu opened somewhere else.
    QVERIFY2(qAbs(menu->pos().y() - at.y()) < 4,
        qPrintable(QStringLiteral("menu %1,%2 pointer %3,%4")
                       .arg(menu->pos().x())
                       .arg(menu->pos().y())
                       .arg(at.x())
                       .arg(at.y())));
    menu->hide();
    QSignalSpy uploaded(m_dialog.get(), &FtpDialog::ftpFileUploaded);
    // Nothing is removed without a Yes.
    m_boxes->reset();
    // The arrow in the line above calls the catcher's own reset(); with a dot the unique_ptr would
    // destroy the catcher. The text comparison below expects a single question, so earlier ones
    // must not be left in the list.
    m_boxes->answer = QMessageBox::No;
    m_dialog->findChild<QAction *>(QStringLiteral("actionDelete"))->trigger();
    QCOMPARE(m_boxes->texts, QStringList {QStringLiteral("Delete old.txt from the relay?")});
    QCOMPARE(uploaded.count(), 0);
    QVERIFY(QFileInfo::exists(remote(QStringLiteral("ftp/old.txt"))));
    m_boxes->answer = QMessageBox::Yes;
    m_dialog->findChild<QAction *>(QStringLiteral("actionDelete"))->trigger();
    // Deleting announces itself through the same signal as an upload. The refused attempt before
    // gave none, so the count of 1 belongs to the confirmed one.
    QCOMPARE(uploaded.count(), 1);
    QVERIFY(!QFileInfo::exists(remote(QStringLiteral("ftp/old.txt"))));
    QVERIFY(QFileInfo::exists(remote(QStringLiteral("ftp/keep.txt"))));
}

void TestFtpDialog::browserDownloadWithoutSelectionUsesTheShownFolder()
{
    QVERIFY(startServer());
    QVERIFY(writeFile(remote(QStringLiteral("ftp/get.txt")), "got"));
    QVERIFY(connectDialog());
    auto *tree = m_dialog->findChild<QTreeView *>(QStringLiteral("treeView_Local"));
    auto *model = qobject_cast<QFileSystemModel *>(tree->model());
    // Makes the work folder current and then empties the selection, which leaves the current index
    // in place. The download must fall back on that folder.
    tree->setCurrentIndex(model->index(m_host->work));
    tree->selectionModel()->clearSelection();
    auto *list = m_dialog->findChild<QTreeWidget *>(QStringLiteral("treeWidgetFileList"));
    list->setCurrentItem(list->findItems(QStringLiteral("get.txt"), Qt::MatchExactly).value(0));
    m_dialog->findChild<QPushButton *>(QStringLiteral("pushButtonDownload"))->click();
    QCOMPARE(readFile(m_host->work + QStringLiteral("/get.txt")), QByteArray("got"));
    // An empty target folder joined with the file name would give "/get.txt", so the root of the
    // file system is checked too.
    QVERIFY(!QFileInfo::exists(QStringLiteral("/get.txt")));
}

// A click in the local tree chooses; it does not change the columns.
void TestFtpDialog::localClicksKeepTheColumns()
{
    makeDialog();
    auto *tree = m_dialog->findChild<QTreeView *>(QStringLiteral("treeView_Local"));
    auto *model = qobject_cast<QFileSystemModel *>(tree->model());
    m_dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_dialog.get()));
    // The model's gatherer fills the opened folders in its own thread: the test goes on once every
    // folder above the work folder is in, and the work folder is in sight (rows above it may have come in
    // meanwhile).
    QStringList loaded;
    // The lambda below writes to a local list, so its connection is tied to an object that ends
    // with this function; the model lives on until cleanup().
    QObject listening; // the connection ends with this function
    connect(model, &QFileSystemModel::directoryLoaded, &listening, [&loaded](const QString &path) { loaded << path; });
    const QModelIndex work = model->index(m_host->work);
    tree->scrollTo(work);
    QStringList above;
    // Collects the folders from the parent of the work folder upwards, without the root: for
    // "/tmp/t/base/work" these are "/tmp/t/base", "/tmp/t" and "/tmp".
    for (QDir dir(QFileInfo(m_host->work).path()); !dir.isRoot(); dir.cdUp())
        above << dir.path();
    QTRY_VERIFY(std::all_of(above.cbegin(), above.cend(), [&loaded](const QString &p) { return loaded.contains(p); }));
    // Rows that were loaded in the meantime may have pushed the work folder out of sight, so the
    // first scroll is repeated once the folders are in.
    tree->scrollTo(work);
    QTRY_VERIFY(tree->viewport()->rect().contains(tree->visualRect(work).center()));
    const int width = tree->columnWidth(0);
    for (int i = 0; i < 4; ++i) {
        // The cell is measured anew for each click, as a click may move the rows.
        const QRect cell = tree->visualRect(work);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        QCOMPARE(tree->columnWidth(0), width);
    }
    QCOMPARE(m_dialog->findChild<QLineEdit *>(QStringLiteral("lineEdit_localPath"))->text(), m_host->work);
}

// ---- The settings file ----

void TestFtpDialog::settingsNoneListed()
{
    QVERIFY(startServer());
    QVERIFY(writeFile(remote(QStringLiteral("ftp/notes.txt")), "n"));
    QVERIFY(connectDialog());
    // A folder without a settings file is not an error: the result is 0.
    QCOMPARE(m_dialog->downloadSettingsFile(true, false), 0);
    // "/ftp" lists "notes.txt" and the folder "records": steps 3 and 4 for each.
    QCOMPARE(logLines(),
        (QStringList {"1: wait for FTP: 0", "2: FTP ready", "3: wait for FTP: 0", "4: FTP ready", "3: wait for FTP: 0",
            "4: FTP ready", "ftp done"}));
}

void TestFtpDialog::settingsDamagedTwiceThenGood()
{
    QVERIFY(startServer());
    QVERIFY(writeFile(remote(QStringLiteral("ftp/relay.kxs")), m_zip));
    QVERIFY(connectDialog());
    // The script rejects the first two downloads whatever their content, so success depends on the
    // dialog fetching and testing the package again. The final count of 3 shows that it stopped
    // after the first good one.
    m_dialog->setArchiver(counterArchiver(2), 20000);
    m_boxes->answer = QMessageBox::Yes;
    QCOMPARE(m_dialog->downloadSettingsFile(true, false), 0);
    const QString local = m_host->settings + QStringLiteral("/relay.kxs");
    QCOMPARE(readFile(local), m_zip);
    QVERIFY(!QFileInfo::exists(remote(QStringLiteral("ftp/relay.kxs"))));
    // The Yes set above answers the question whether to open the file, so the host must receive
    // exactly the stored path. The relay's copy is gone by then.
    QCOMPARE(m_host->opened, QStringList {local});
    QCOMPARE(readFile(m_host->work + QStringLiteral("/../archiver.count")).trimmed(), QByteArray("3"));
}

void TestFtpDialog::settingsAlwaysDamaged()
{
    QVERIFY(startServer());
    QVERIFY(writeFile(remote(QStringLiteral("ftp/relay.kxs")), m_zip.left(m_zip.size() / 2)));
    const QString local = m_host->settings + QStringLiteral("/relay.kxs");
    // An older file of the same name is put in place to show that a failed download does not touch
    // it.
    QVERIFY(writeFile(local, "OLD"));
    QVERIFY(connectDialog());
    // With 0 forced failures 7-Zip itself rejects the half archive each time, and the script
    // merely counts: the dialog gives up after 10 tests.
    m_dialog->setArchiver(counterArchiver(0), 20000);
    QCOMPARE(m_dialog->downloadSettingsFile(true, false), -2);
    QCOMPARE(readFile(m_host->work + QStringLiteral("/../archiver.count")).trimmed(), QByteArray("10"));
    QVERIFY(QFileInfo::exists(remote(QStringLiteral("ftp/relay.kxs"))));
    QCOMPARE(readFile(local), QByteArray("OLD"));
    QVERIFY(m_boxes->titles.contains(QStringLiteral("GET KXS ERROR")));
    QVERIFY(m_host->opened.isEmpty());
    // Hidden files are listed too, so a temporary copy left over from the ten attempts would show
    // up here.
    QCOMPARE(QDir(m_host->settings).entryList(QDir::Files | QDir::Hidden), QStringList {"relay.kxs"});
}

void TestFtpDialog::settingsAsBackup()
{
    QVERIFY(startServer());
    QVERIFY(writeFile(remote(QStringLiteral("ftp/a.kxs")), m_zip));
    QVERIFY(writeFile(remote(QStringLiteral("ftp/b.kxs")), m_zip));
    QVERIFY(connectDialog());
    // With these flags the package goes to a fixed name under the work folder, without a question
    // and without being opened. Only the first of the two packages is taken, and only that one
    // leaves the relay.
    QCOMPARE(m_dialog->downloadSettingsFile(false, true), 0);
    QCOMPARE(readFile(m_host->work + QStringLiteral("/fwtmp/fw.kxs")), m_zip);
    QVERIFY(!QFileInfo::exists(remote(QStringLiteral("ftp/a.kxs"))));
    QVERIFY(QFileInfo::exists(remote(QStringLiteral("ftp/b.kxs"))));
    QVERIFY(!m_boxes->texts.contains(QStringLiteral("Open this file now?")));
    QVERIFY(m_host->opened.isEmpty());
}

// Cancel at the overwrite question asks for another name (once a time-stamped one was made up); no name
// leaves the package on the relay.
void TestFtpDialog::settingsOverwriteCancelledRenames_data()
{
    QTest::addColumn<QString>("otherName");
    QTest::newRow("another name") << "feeder 7.kxs";
    QTest::newRow("no name") << "";
}

void TestFtpDialog::settingsOverwriteCancelledRenames()
{
    QFETCH(QString, otherName);
    QVERIFY(startServer());
    QVERIFY(writeFile(remote(QStringLiteral("ftp/relay.kxs")), m_zip));
    QVERIFY(writeFile(m_host->settings + QStringLiteral("/relay.kxs"), "OLD"));
    QVERIFY(connectDialog());
    m_host->keepName = false;
    m_host->otherName = otherName;
    // The result is 0 in both rows: choosing no name is a decision of the user, not a failure.
    QCOMPARE(m_dialog->downloadSettingsFile(true, false), 0);
    QCOMPARE(m_host->overwriteQuestions, QStringList {"relay.kxs"});
    // The overwrite question gets the bare file name, but the question for another name gets the
    // full path as its suggestion.
    QCOMPARE(m_host->nameQuestions, QStringList {m_host->settings + QStringLiteral("/relay.kxs")});
    QCOMPARE(readFile(m_host->settings + QStringLiteral("/relay.kxs")), QByteArray("OLD"));
    QStringList names = QDir(m_host->settings).entryList(QDir::Files);
    names.sort();
    if (otherName.isEmpty()) {
        QCOMPARE(names, QStringList {"relay.kxs"});
        // Without a name nothing was stored, so the relay's copy must remain as the only one.
        QVERIFY(QFileInfo::exists(remote(QStringLiteral("ftp/relay.kxs"))));
        return;
    }
    // Sorted order is "feeder 7.kxs" before "relay.kxs"; another name in the table that sorts
    // after "relay.kxs" would need this list turned round.
    QCOMPARE(names, QStringList({otherName, "relay.kxs"}));
    QCOMPARE(readFile(m_host->settings + QLatin1Char('/') + otherName), m_zip);
}

void TestFtpDialog::settingsSkipsNamesThatAreNoPlainNames()
{
    QVERIFY(startServer());
    // The backslash is an ordinary character in a file name on Linux, so the server can hold and
    // list a file called "..\x.kxs". Where it separates folders, the same name would lead out of
    // the settings folder.
    QVERIFY(writeFile(remote(QStringLiteral("ftp/..\\x.kxs")), m_zip));
    QVERIFY(connectDialog());
    QCOMPARE(m_dialog->downloadSettingsFile(true, false), 0);
    QVERIFY(QFileInfo::exists(remote(QStringLiteral("ftp/..\\x.kxs"))));
    // Skipping is reported with one message, yet the operation returns 0 and leaves the file on
    // the relay. The checks below look in the settings folder and in the one above it.
    QCOMPARE(m_host->errors.size(), 1);
    QVERIFY(QDir(m_host->settings).entryList(QDir::Files | QDir::Hidden).isEmpty());
    QVERIFY(!QFileInfo::exists(QFileInfo(m_host->settings).absolutePath() + QStringLiteral("/x.kxs")));
}

void TestFtpDialog::loginNeverLogged()
{
    QVERIFY(startServer());
    QVERIFY(writeFile(remote(QStringLiteral("ftp/relay.kxs")), m_zip));
    QVERIFY(connectDialog());
    QCOMPARE(m_dialog->uploadFile(m_zipPath), 0);
    // Looked at after the upload and again after the settings download, so both kinds of operation
    // are covered. A missing log would read as empty and pass.
    QVERIFY(!readFile(m_host->work + QStringLiteral("/ftplog.txt")).contains(Login.toUtf8()));
    QCOMPARE(m_dialog->downloadSettingsFile(false, false), 0);
    QVERIFY(!readFile(m_host->work + QStringLiteral("/ftplog.txt")).contains(Login.toUtf8()));
    // Messages shown through the host and those in message boxes are searched alike.
    for (const QString &text : m_host->errors + m_boxes->texts)
        QVERIFY(!text.contains(Login));
}

QTEST_MAIN(TestFtpDialog)
#include "tst_ftpdialog.moc"
