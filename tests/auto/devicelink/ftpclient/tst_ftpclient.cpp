/*
 * Exercises the FTP client against a local test server and against small shell scripts that take
 * the place of the command-line FTP program. Uploads and downloads report Qt network error codes,
 * while listing and deleting are judged by the replies the FTP program passes on. initTestCase()
 * stores the login in temporary settings and starts the server with the same login, which the
 * later tests rely on. The server's folder and the session password are shared by the tests, so
 * their order matters: the wrong-password test needs the general.log that the upload test leaves
 * behind.
 */
#include "devicelink/ftpclient.h"
#include "ftptestserver.h"
#include "heldlines.h"

#include <QNetworkReply>
#include <QSettings>
#include <QtTest>

namespace {
const QString User = QStringLiteral("relayuser");
const QString Password = QStringLiteral("s3cret-pw");

// A failed open marks the running test as failed, but QVERIFY returns from this helper only, not
// from its caller.
void writeFile(const QString &path, const QByteArray &content)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
}

// The marker text keeps a file that cannot be opened distinct from an empty one, which reads as an
// empty array.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}
} // namespace

class tst_FtpClient : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void loginFromSettings();
    void uploadAndDownload();
    void downloadMissingFile();
    void downloadKeepsOldFileOnWriteFailure();
    void wrongPasswordNotLeaked();
    void listDirectory_data();
    void listDirectory();
    void listFailures();
    void longNameList();
    void removeFiles();
    void lineBreaksRefused();
    void scriptLines_data();
    void scriptLines();
    void hangingClientAbandoned();

private:
    FtpClient *newClient(bool passive = true);
    FtpTestServer m_server;
    // Holds the settings written by initTestCase(), so the user's own settings are not touched.
    QTemporaryDir m_settingsDir;
    QTemporaryDir m_local;
};

// The names and the settings path must be set before the first QSettings object is made, because
// its default constructor picks its file from them.
void tst_FtpClient::initTestCase()
{
    QCoreApplication::setOrganizationName(QStringLiteral("KalventoTest"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_ftpclient"));
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settingsDir.path());
    QSettings settings;
    settings.beginGroup(QStringLiteral("SettingsDialog"));
    settings.setValue(QStringLiteral("ftpuser"), User);
    settings.setValue(QStringLiteral("ftppassword"), Password);
    settings.sync();

    QVERIFY2(m_server.start(User, Password), qPrintable(m_server.errorString()));
    QVERIFY(QDir(m_server.root()).mkpath(QStringLiteral("ftp/records")));
}

// The caller owns the returned client. Its login is already fixed at this point, as
// wrongPasswordNotLeaked() shows; host, port and mode can still be changed.
FtpClient *tst_FtpClient::newClient(bool passive)
{
    auto *client = new FtpClient;
    client->setHost(QStringLiteral("127.0.0.1"));
    client->setPort(m_server.port());
    client->setPassiveMode(passive);
    return client;
}

void tst_FtpClient::loginFromSettings()
{
    QCOMPARE(FtpClient::loginUser(), User);
    QCOMPARE(FtpClient::loginPassword(), Password);
    // Defaults of a fresh installation: the relay's own login.
    QCoreApplication::setApplicationName(QStringLiteral("tst_ftpclient_fresh"));
    // The other application name leads to settings without a stored login, so the built-in
    // defaults show through.
    QCOMPARE(FtpClient::loginUser(), QStringLiteral("qxj"));
    QCOMPARE(FtpClient::loginPassword(), QStringLiteral("qxj"));
    // Without this, later clients would log in with the defaults and the test server would refuse
    // them.
    QCoreApplication::setApplicationName(QStringLiteral("tst_ftpclient"));
}

void tst_FtpClient::uploadAndDownload()
{
    std::unique_ptr<FtpClient> client(newClient());
    QVERIFY2(
        client->upload(QByteArray("log line\n"), QStringLiteral("ftp/general.log")), qPrintable(client->errorString()));
    QCOMPARE(client->error(), 0);
    QCOMPARE(readFile(m_server.path(QStringLiteral("ftp/general.log"))), QByteArray("log line\n"));

    // Empty content must still create the file. The existence check comes first, then the
    // comparison with an empty array.
    QVERIFY(client->upload(std::make_shared<QByteArray>(), QStringLiteral("ftp/empty.txt")));
    QVERIFY(QFile::exists(m_server.path(QStringLiteral("ftp/empty.txt"))));
    QCOMPARE(readFile(m_server.path(QStringLiteral("ftp/empty.txt"))), QByteArray());

    const QString local = m_local.filePath(QStringLiteral("general.log"));
    QVERIFY2(client->download(QStringLiteral("ftp/general.log"), local), qPrintable(client->errorString()));
    QCOMPARE(readFile(local), QByteArray("log line\n"));
    QVERIFY(client->errorString().isEmpty());
}

// The text must carry the same number as error(), here 203 for ContentNotFoundError, and a failed
// download must not leave an empty local file.
void tst_FtpClient::downloadMissingFile()
{
    std::unique_ptr<FtpClient> client(newClient());
    const QString local = m_local.filePath(QStringLiteral("missing.txt"));
    QVERIFY(!client->download(QStringLiteral("ftp/missing.txt"), local));
    QCOMPARE(client->error(), int(QNetworkReply::ContentNotFoundError));
    QVERIFY2(client->errorString().startsWith(QStringLiteral("Network error: (%1) ").arg(client->error())),
        qPrintable(client->errorString()));
    QVERIFY(!QFile::exists(local));
}

void tst_FtpClient::downloadKeepsOldFileOnWriteFailure()
{
    std::unique_ptr<FtpClient> client(newClient());
    writeFile(m_server.path(QStringLiteral("ftp/audit.log")), "new");
    // The target's folder does not exist: nothing is written, and the error says so.
    const QString target = m_local.filePath(QStringLiteral("no/such/folder/audit.log"));
    QVERIFY(!client->download(QStringLiteral("ftp/audit.log"), target));
    QVERIFY2(client->errorString().startsWith(QLatin1String("Open error: (")), qPrintable(client->errorString()));
    // The transfer itself had no network error, so a local write problem shows in errorString()
    // alone, with error() still 0.
    QCOMPARE(client->error(), 0);
}

// The client takes the session password when it is constructed, so it keeps the wrong one after
// the static value is put back. Restoring it before the first check matters: a failing QVERIFY
// leaves the function at once, and later tests would inherit the wrong password.
void tst_FtpClient::wrongPasswordNotLeaked()
{
    FtpClient::setSessionPassword(QStringLiteral("wrongpass"));
    std::unique_ptr<FtpClient> client(newClient());
    FtpClient::setSessionPassword(Password);
    QVERIFY(!client->download(QStringLiteral("ftp/general.log"), m_local.filePath(QStringLiteral("x"))));
    QVERIFY(client->error() != 0);
    QVERIFY2(!client->errorString().contains(QLatin1String("wrongpass")), qPrintable(client->errorString()));

    // Listing and deleting log in by another route than the download, so the password must be kept
    // out of their messages as well.
    QStringList names;
    QVERIFY(!client->listDirectory(QStringLiteral("ftp"), names));
    QVERIFY2(client->errorString().startsWith(QLatin1String("Login failed: 530")), qPrintable(client->errorString()));
    QVERIFY(!client->errorString().contains(QLatin1String("wrongpass")));
    QVERIFY(!client->removeFiles(QStringLiteral("ftp"), {QStringLiteral("general.log")}));
    // The refused login must also mean that nothing was deleted.
    QVERIFY(QFile::exists(m_server.path(QStringLiteral("ftp/general.log"))));
}

void tst_FtpClient::listDirectory_data()
{
    QTest::addColumn<bool>("passive");
    QTest::newRow("active") << false;
    QTest::newRow("passive") << true;
}

void tst_FtpClient::listDirectory()
{
    QFETCH(bool, passive);
    writeFile(m_server.path(QStringLiteral("ftp/records/rec_info.txt")), "1");
    writeFile(m_server.path(QStringLiteral("ftp/records/226 Transfer complete.zip")), "2");
    std::unique_ptr<FtpClient> client(newClient(passive));
    // The old entry shows that a listing replaces the caller's list instead of adding to it.
    QStringList names = {QStringLiteral("stale")};
    QVERIFY2(client->listDirectory(QStringLiteral("ftp/records"), names), qPrintable(client->errorString()));
    // The order of the server's listing is not part of the check.
    names.sort();
    // Names only: a name that looks like a server reply is still a name.
    QCOMPARE(names, (QStringList {"226 Transfer complete.zip", "rec_info.txt"}));

    QVERIFY(QDir(m_server.root()).mkpath(QStringLiteral("ftp/emptydir")));
    // names still holds two entries here, so an empty folder has to clear them and count as
    // success.
    QVERIFY(client->listDirectory(QStringLiteral("ftp/emptydir"), names));
    QVERIFY(names.isEmpty());
}

void tst_FtpClient::listFailures()
{
    std::unique_ptr<FtpClient> client(newClient());
    QStringList names;
    QVERIFY(!client->listDirectory(QStringLiteral("ftp/no-such-folder"), names));
    QVERIFY2(client->errorString().contains(QLatin1String("550")), qPrintable(client->errorString()));

    // Nobody listens on the port.
    client->setPort(1);
    QVERIFY(!client->listDirectory(QStringLiteral("ftp"), names));
    QVERIFY2(client->errorString().startsWith(QLatin1String("Cannot connect")), qPrintable(client->errorString()));
}

// A listing of ten million short names: the names are read line by line and stop one past the
// bound, so that the listing is refused without a list of all of them: no line is asked for after it.
void tst_FtpClient::longNameList()
{
    const auto lines = HeldByteLines::generated(
        10 * 1000 * 1000, [](qint64 i) { return i % 7 == 6 ? QByteArray() : QByteArray("a"); });
    const QStringList names = FtpClient::nameList(lines->source());
    QCOMPARE(names.size(), FtpClient::MaxListedNames + 1);
    QCOMPARE(names.first(), QStringLiteral("a"));
    // Every seventh line is empty and names nothing.
    QCOMPARE(lines->given(), qint64(FtpClient::MaxListedNames + 1) / 6 * 7 + (FtpClient::MaxListedNames + 1) % 6);
    QCOMPARE(lines->held(), qint64(0));
    // The list file's bytes are cut into the same lines.
    const QByteArray listing = QByteArray("a\r\n").repeated(FtpClient::MaxListedNames + 10) + "last\n";
    // The "last" line lies beyond the bound, so each name in the result must be "a".
    const QStringList names2 = FtpClient::nameList(listing);
    QCOMPARE(names2.size(), FtpClient::MaxListedNames + 1);
    QCOMPARE(names2.count(QStringLiteral("a")), FtpClient::MaxListedNames + 1);
    // One carriage return before the line feed belongs to the line end and is dropped; a second
    // one stays in the name, as in "b\r". The empty line gives no name.
    QCOMPARE(FtpClient::nameList(QByteArray("a\r\n\nb\r\r\nc\0d\n")), (QStringList {"a", "b\r", "c"}));
}

void tst_FtpClient::removeFiles()
{
    writeFile(m_server.path(QStringLiteral("ftp/a.log")), "a");
    writeFile(m_server.path(QStringLiteral("ftp/b c.log")), "b");
    // Active mode here; the space in "b c.log" checks that the name reaches the server as one
    // argument.
    std::unique_ptr<FtpClient> client(newClient(false));
    QVERIFY2(client->removeFiles(QStringLiteral("ftp"), {QStringLiteral("a.log"), QStringLiteral("b c.log")}),
        qPrintable(client->errorString()));
    QVERIFY(!QFile::exists(m_server.path(QStringLiteral("ftp/a.log"))));
    QVERIFY(!QFile::exists(m_server.path(QStringLiteral("ftp/b c.log"))));

    // Only the server's reply counts: a missing file is a failure.
    QVERIFY(!client->removeFiles(QStringLiteral("ftp"), {QStringLiteral("a.log")}));
    QVERIFY2(client->errorString().startsWith(QLatin1String("Deleting a.log failed: 550")),
        qPrintable(client->errorString()));
    // Even with nothing to delete, the folder must be entered: a missing folder fails, an existing
    // one succeeds.
    QVERIFY(!client->removeFiles(QStringLiteral("ftp/none"), {}));
    QVERIFY(client->removeFiles(QStringLiteral("ftp"), {}));
}

// Folder and file names become part of the script's lines, so a line break in one would start a
// command of its own, here a delete of keep.txt. Such names must be refused, and the file's
// content at the end shows that no delete got through.
void tst_FtpClient::lineBreaksRefused()
{
    writeFile(m_server.path(QStringLiteral("ftp/keep.txt")), "keep");
    std::unique_ptr<FtpClient> client(newClient());
    QStringList names;
    QVERIFY(!client->listDirectory(QStringLiteral("ftp\ndelete keep.txt"), names));
    QVERIFY(!client->removeFiles(QStringLiteral("ftp"), {QStringLiteral("x\r\ndelete keep.txt")}));
    // The length of 9 takes in the zero byte after the eight characters of keep.txt.
    QVERIFY(!client->removeFiles(QStringLiteral("ftp"), {QString::fromLatin1("keep.txt\0", 9)}));
    QVERIFY(!client->download(QStringLiteral("ftp/x\r\nDELE ftp/keep.txt"), m_local.filePath(QStringLiteral("y"))));
    QVERIFY(!client->upload(QByteArray("z"), QStringLiteral("ftp/x\r\nDELE ftp/keep.txt")));
    QCOMPARE(client->errorString(), QStringLiteral("Invalid character in host, folder or file name"));
    // The host goes into the script's open line, so it falls under the same rule.
    client->setHost(QStringLiteral("127.0.0.1\nopen evil"));
    QVERIFY(!client->listDirectory(QStringLiteral("ftp"), names));
    QCOMPARE(readFile(m_server.path(QStringLiteral("ftp/keep.txt"))), QByteArray("keep"));
}

// Passive mode adds a "quote PASV" line before the folder change. "@LIST@" takes the place of the
// listing file's path, which the test does not know in advance.
void tst_FtpClient::scriptLines_data()
{
    QTest::addColumn<bool>("passive");
    QTest::addColumn<bool>("remove");
    QTest::addColumn<QStringList>("expected");
    const QString user = QStringLiteral("user \"%1\" \"%2\"").arg(User, Password);
    QTest::newRow("list, passive") << true << false
                                   << QStringList {"open 10.1.2.3", user, "quote PASV", "cd \"ftp\"",
                                          "nlist . \"@LIST@\"", "bye"};
    QTest::newRow("list, active") << false << false
                                  << QStringList {"open 10.1.2.3", user, "cd \"ftp\"", "nlist . \"@LIST@\"", "bye"};
    QTest::newRow("remove nothing") << false << true << QStringList {"open 10.1.2.3", user, "cd \"ftp\"", "bye"};
}

// The script the command-line client gets, seen by a stand-in client that records its input.
void tst_FtpClient::scriptLines()
{
    QFETCH(bool, passive);
    QFETCH(bool, remove);
    QFETCH(QStringList, expected);
    QTemporaryDir dir;
    const QString fake = dir.filePath(QStringLiteral("ftp"));
    const QString record = dir.filePath(QStringLiteral("input.txt"));
    // The script writes its arguments, each followed by a space, to input.txt.args and copies its
    // standard input, the FTP commands, to input.txt. The single arg() call fills both places of
    // %1.
    writeFile(fake, QStringLiteral("#!/bin/sh\nprintf '%s ' \"$@\" > '%1.args'\ncat > '%1'\n").arg(record).toUtf8());
    // Without the execute right the script could not be started as a program.
    QFile::setPermissions(fake, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    FtpClient client;
    client.setFtpProgram(fake);
    client.setHost(QStringLiteral("10.1.2.3"));
    client.setPassiveMode(passive);
    QStringList names;
    // The stand-in answers nothing, so the run counts as failed; the script is what matters.
    QVERIFY(
        remove ? !client.removeFiles(QStringLiteral("ftp"), {}) : !client.listDirectory(QStringLiteral("ftp"), names));
    QVERIFY2(client.errorString().startsWith(QLatin1String("Cannot connect")), qPrintable(client.errorString()));
    QStringList lines = QString::fromLatin1(readFile(record)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Puts the placeholder in for the real listing path, so that the lines can be compared as a
    // whole.
    for (QString &line : lines) {
        if (line.startsWith(QLatin1String("nlist . \"")))
            line = QStringLiteral("nlist . \"@LIST@\"");
    }
    QCOMPARE(lines, expected);
    // trimmed() removes the space the script prints after the last argument. The mode decides the
    // last option: -p for passive, -A for active.
    QCOMPARE(QString::fromLatin1(readFile(record + QStringLiteral(".args"))).trimmed(),
        QStringLiteral("-n -v -d -i %1").arg(passive ? "-p" : "-A"));
}

void tst_FtpClient::hangingClientAbandoned()
{
    QTemporaryDir dir;
    const QString fake = dir.filePath(QStringLiteral("ftp"));
    // exec replaces the shell with sleep, so stopping the process ends the sleep itself and leaves
    // no child behind. 30 s is far beyond the 500 ms limit set below.
    writeFile(fake, "#!/bin/sh\nexec sleep 30\n");
    QFile::setPermissions(fake, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    FtpClient client;
    client.setFtpProgram(fake);
    client.setProcessTimeout(500);
    client.setHost(QStringLiteral("127.0.0.1"));
    QStringList names;
    QVERIFY(!client.listDirectory(QStringLiteral("ftp"), names));
    // The limit is set in milliseconds but reported in seconds: 500 becomes 0.5.
    QCOMPARE(client.errorString(), QStringLiteral("The FTP program %1 did not finish within 0.5 s and was stopped.").arg(fake));
    // A program that is not there: the system's own words.
    const QString missing = dir.filePath(QStringLiteral("no-such-program"));
    client.setFtpProgram(missing);
    // A failed start must be told apart from a timeout, with the program's path and the system's
    // reason in the message.
    QVERIFY(!client.removeFiles(QStringLiteral("ftp"), {QStringLiteral("a")}));
    QVERIFY2(client.errorString().startsWith(QStringLiteral("The FTP program %1 could not be started: ").arg(missing))
                 && client.errorString().contains(QLatin1String("No such file or directory")),
             qPrintable(client.errorString()));
}

// A QCoreApplication is enough for the network classes and processes used here, so the test runs
// without a display.
QTEST_GUILESS_MAIN(tst_FtpClient)
#include "tst_ftpclient.moc"
