#include "testpaths.h"
#include "packagetest.h"

#include "settingsfile/archivelisting.h"
#include "settingsfile/packagearchiver.h"
#include "base/appglobals.h"
#include "base/memberlimits.h"

#include "fulldisk.h"

#include <QSettings>
#include <QSignalSpy>
#include <QTimer>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <csignal>
#include <limits>

#include <sys/types.h>

using namespace packagetest;

Q_DECLARE_METATYPE(QVector<packagetest::Member>)

namespace {

// The start of a stand-in 7-Zip whose listing shows one file, a.txt.
const char listsOneFile[]
    = "case \"$1\" in\n"
      "l) printf -- '----------\\nPath = a.txt\\nFolder = -\\nAttributes =  -rw-r--r--\\n\\n'; exit 0;;\n"
      "esac\n";

// Whether the process runs: it exists and is no zombie waiting to be reaped.
bool alive(qint64 pid)
{
    const QByteArray stat = readFile(QStringLiteral("/proc/%1/stat").arg(pid));
    const int close = stat.lastIndexOf(')');
    return close > 0 && stat.size() > close + 2 && stat.at(close + 2) != 'Z';
}

// Kills a process when it goes out of scope, whatever the test's end.
struct KillAtEnd
{
    qint64 pid = 0;
    ~KillAtEnd()
    {
        if (pid > 0 && alive(pid))
            ::kill(pid_t(pid), SIGKILL);
    }
};

// The program that dies in the test: it packs a.txt of the folder with the archiver named in
// KX_TINY_PARENT, which never ends by itself.
int tinyParent(int argc, char **argv, const QString &program)
{
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const QString folder = QString::fromLocal8Bit(argv[1]);
    PackageArchiver archiver;
    archiver.setProgram(program);
    archiver.setTimeout(60000);
    return archiver.pack(folder + QStringLiteral("/p.zip"), folder, {QStringLiteral("a.txt")}) ? 0 : 1;
}

} // namespace

class tst_PackageArchiver : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir root_;
    QString work() const { return root_.filePath(QStringLiteral("work")); }
    QString beside() const { return root_.filePath(QStringLiteral("beside.txt")); }
    QString sevenZip() const { return PackageArchiver::defaultProgram(); }

    // Everything in the root besides the work folder: the archives, the file beside the work
    // folder, and nothing an unpack left.
    QStringList rootEntries() const
    {
        QStringList names = QDir(root_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        names.removeAll(QStringLiteral("work"));
        names.removeAll(QStringLiteral("scripts"));
        QStringList others;
        for (const QString &n : names) {
            if (!n.endsWith(QLatin1String(".zip")))
                others << n;
        }
        return others;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(root_.isValid());
        if (sevenZip().isEmpty())
            QSKIP("7-Zip is not installed");
        QVERIFY(QFileInfo::exists(python()));
        QVERIFY(QDir(root_.path()).mkpath(QStringLiteral("scripts")));
        QStandardPaths::setTestModeEnabled(true);
        setMakerName("Tovenz");
        setProductName("KalventoArchiverTest");
        QSettings(makerName(), productName()).clear();
    }

    void init()
    {
        QDir(work()).removeRecursively();
        QVERIFY(QDir().mkpath(work()));
        QVERIFY(writeFile(beside(), "keep me"));
    }

    void cleanup()
    {
        QSettings(makerName(), productName()).clear();
        // Nothing is ever written beside the target, and no private folder is left behind.
        QCOMPARE(readFile(beside()), QByteArray("keep me"));
        QCOMPARE(rootEntries(), QStringList {QStringLiteral("beside.txt")});
    }

    void locatorFindsAnArchiver()
    {
        const QString program = PackageArchiver::defaultProgram();
        QVERIFY(QFileInfo(program).isExecutable());
        const QString name = QFileInfo(program).fileName();
        QVERIFY2(name == QLatin1String("7z") || name == QLatin1String("7zz"), qPrintable(program));
    }

    void archives_data()
    {
        QTest::addColumn<QVector<Member>>("members");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<QStringList>("files"); // the work folder afterwards
        QTest::addColumn<QString>("message"); // part of the refusal

        QTest::newRow("nested folders open flat")
            << QVector<Member> {file("a.txt"), Member {"dir/", "", 040755}, file("dir/b.txt"), file("dir/sub/c.txt")}
            << true << QStringList {"a.txt", "b.txt", "c.txt"} << "";
        QTest::newRow("symlink") << QVector<Member> {file("a.txt"), packagetest::link("lnk", "/etc")} << false
                                 << QStringList() << "\"lnk\", which is a link";
        QTest::newRow("a link, then a file through it")
            << QVector<Member> {packagetest::link("out", root_.path().toUtf8()), file("out/beside.txt", "overwritten")}
            << false << QStringList() << "\"out\", which is a link";
        QTest::newRow("dot-dot") << QVector<Member> {file("a.txt"), file("../beside.txt", "overwritten")} << false
                                 << QStringList() << "\"../beside.txt\", which leads out of the folder";
        QTest::newRow("dot-dot inside") << QVector<Member> {file("x/../../beside.txt", "overwritten")} << false
                                        << QStringList() << "which leads out of the folder";
        QTest::newRow("dot-dot with backslashes") << QVector<Member> {file("..\\beside.txt", "overwritten")} << false
                                                  << QStringList() << "which leads out of the folder";
        QTest::newRow("absolute") << QVector<Member> {file("/abs.txt")} << false << QStringList()
                                  << "\"/abs.txt\", which is an absolute name";
        QTest::newRow("drive letter") << QVector<Member> {file("C:/abs.txt")} << false << QStringList()
                                      << "which is an absolute name";
        QTest::newRow("pipe") << QVector<Member> {file("a.txt"), Member {"fifo", "", 010644}} << false << QStringList()
                              << "\"fifo\", which is not a plain file or folder";
        QTest::newRow("device") << QVector<Member> {Member {"dev", "", 020644}} << false << QStringList()
                                << "which is not a plain file or folder";
        QTest::newRow("case twins become one, the later kept")
            << QVector<Member> {file("SERVER.CID", "first"), file("server.cid", "second")} << true
            << QStringList {"server.cid"} << "";
        QTest::newRow("same name in two folders, the later kept")
            << QVector<Member> {file("a/x.txt", "first"), file("b/x.txt", "second")} << true << QStringList {"x.txt"}
            << "";
        QTest::newRow("odd but harmless names")
            << QVector<Member> {file("with space.txt"), file("-y"), file("@list"), file("\xc3\xbc.txt")} << true
            << QStringList {"-y", "@list", "with space.txt", "\xc3\xbc.txt"} << "";
        QTest::newRow("no members") << QVector<Member>() << true << QStringList() << "";
    }

    void archives()
    {
        QFETCH(QVector<Member>, members);
        QFETCH(bool, opens);
        QFETCH(QStringList, files);
        QFETCH(QString, message);
        const QString zip = root_.filePath(QStringLiteral("a.zip"));
        QVERIFY(makeZip(zip, members));
        QVERIFY(writeFile(work() + "/old.txt", "old"));

        PackageArchiver archiver;
        QSignalSpy finished(&archiver, &PackageArchiver::finished);
        const bool ok = archiver.unpack(zip, work(), PackageArchiver::Flat);
        QCOMPARE(finished.count(), 1);
        QCOMPARE(ok, opens);
        QVERIFY(!archiver.isRunning());
        if (opens) {
            QCOMPARE(archiver.failure(), PackageArchiver::NoFailure);
            files << "old.txt";
            files.sort();
            QCOMPARE(tree(work()), files);
            if (QTest::currentDataTag() == QByteArray("case twins become one, the later kept"))
                QCOMPARE(readFile(work() + "/server.cid"), QByteArray("second"));
            if (QTest::currentDataTag() == QByteArray("same name in two folders, the later kept"))
                QCOMPARE(readFile(work() + "/x.txt"), QByteArray("second"));
        } else {
            QCOMPARE(archiver.failure(), PackageArchiver::Refused);
            QVERIFY2(archiver.errorString().contains(message), qPrintable(archiver.errorString()));
            QVERIFY2(archiver.errorString().contains("nothing was unpacked"), qPrintable(archiver.errorString()));
            // A refused archive leaves the target as it was.
            QCOMPARE(tree(work()), QStringList {"old.txt"});
        }
        QFile::remove(zip);
    }

    void keepFoldersLayout()
    {
        const QString zip = root_.filePath(QStringLiteral("a.zip"));
        QVERIFY(makeZip(zip, {file("a.txt"), file("dir/b.txt"), Member {"empty/", "", 040755}}));
        PackageArchiver archiver;
        QVERIFY(archiver.unpack(zip, work() + "/fwtmp", PackageArchiver::KeepFolders));
        QCOMPARE(
            tree(work()), (QStringList {"fwtmp/", "fwtmp/a.txt", "fwtmp/dir/", "fwtmp/dir/b.txt", "fwtmp/empty/"}));
        QCOMPARE(archiver.files(), (QStringList {"a.txt", "dir/b.txt"}));
        QFile::remove(zip);
    }

    void chosenMembersOnly()
    {
        const QString zip = root_.filePath(QStringLiteral("a.zip"));
        QVERIFY(makeZip(zip, {file("script.lua"), file("other.txt"), file("dir/more.lua")}));
        PackageArchiver archiver;
        // A pattern names members at the top, as 7-Zip matches it without "-r".
        QVERIFY(archiver.unpack(zip, work(), PackageArchiver::Flat, {"*.lua"}));
        QCOMPARE(tree(work()), (QStringList {"script.lua"}));
        QDir(work()).removeRecursively();
        QVERIFY(archiver.unpack(zip, work(), PackageArchiver::Flat, {"other.txt"}));
        QCOMPARE(tree(work()), (QStringList {"other.txt"}));
        QFile::remove(zip);
    }

    void membersOfAnySpellingAreReplaced()
    {
        const QString zip = root_.filePath(QStringLiteral("a.zip"));
        QVERIFY(makeZip(zip, {file("values.txt", "new")}));
        QVERIFY(writeFile(work() + "/VALUES.TXT", "old"));
        QVERIFY(writeFile(work() + "/Values.txt", "old"));
        PackageArchiver archiver;
        QVERIFY(archiver.unpack(zip, work(), PackageArchiver::Flat));
        QCOMPARE(tree(work()), QStringList {"values.txt"});
        QCOMPARE(readFile(work() + "/values.txt"), QByteArray("new"));
        QFile::remove(zip);
    }

    void existingFilesCanBeKept()
    {
        const QString zip = root_.filePath(QStringLiteral("a.zip"));
        QVERIFY(makeZip(zip, {file("values.txt", "new"), file("dir/b.txt", "new"), file("c.txt", "new")}));
        QVERIFY(writeFile(work() + "/VALUES.TXT", "old"));
        QVERIFY(QDir(work()).mkpath("dir"));
        QVERIFY(writeFile(work() + "/dir/b.txt", "old"));
        PackageArchiver archiver;
        QSignalSpy finished(&archiver, &PackageArchiver::finished);
        archiver.startUnpack(zip, work(), PackageArchiver::KeepFolders, QStringList(), true);
        QVERIFY(finished.wait(30000));
        QCOMPARE(finished.first().first().toBool(), true);
        QCOMPARE(tree(work()), (QStringList {"VALUES.TXT", "c.txt", "dir/", "dir/b.txt"}));
        QCOMPARE(readFile(work() + "/VALUES.TXT"), QByteArray("old"));
        QCOMPARE(readFile(work() + "/dir/b.txt"), QByteArray("old"));
        QCOMPARE(archiver.files(), QStringList {"c.txt"});
        // The next job replaces again.
        QVERIFY(archiver.unpack(zip, work(), PackageArchiver::KeepFolders));
        QCOMPARE(readFile(work() + "/values.txt"), QByteArray("new"));
        QCOMPARE(readFile(work() + "/dir/b.txt"), QByteArray("new"));
        QFile::remove(zip);
    }

    void truncatedArchiveIsRefused()
    {
        const QString zip = root_.filePath(QStringLiteral("a.zip"));
        QVERIFY(makeZip(zip, {file("a.txt", QByteArray(4000, 'a')), file("b.txt", QByteArray(4000, 'b'))}));
        QByteArray bytes = readFile(zip);
        QVERIFY(writeFile(zip, bytes.left(bytes.size() / 2)));
        PackageArchiver archiver;
        QVERIFY(!archiver.unpack(zip, work(), PackageArchiver::Flat));
        QCOMPARE(archiver.failure(), PackageArchiver::ArchiverFailed);
        QCOMPARE(archiver.exitCode(), 2);
        QVERIFY(archiver.errorString().contains("exit code 2"));
        QVERIFY(!archiver.output().isEmpty());
        QCOMPARE(tree(work()), QStringList());
        QFile::remove(zip);
    }

    void badArguments_data()
    {
        QTest::addColumn<QString>("archive");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("message");
        QTest::newRow("no archive") << ""
                                    << "work"
                                    << "cannot be read";
        QTest::newRow("missing archive") << "missing.zip"
                                         << "work"
                                         << "cannot be read";
        QTest::newRow("relative target") << "a.zip"
                                         << "relative"
                                         << "cannot take the unpacked files";
        QTest::newRow("root target") << "a.zip"
                                     << "/"
                                     << "cannot take the unpacked files";
        QTest::newRow("a file as target") << "a.zip"
                                          << "beside.txt"
                                          << "cannot be made";
    }

    void badArguments()
    {
        QFETCH(QString, archive);
        QFETCH(QString, target);
        QFETCH(QString, message);
        const QString zip = root_.filePath(QStringLiteral("a.zip"));
        QVERIFY(makeZip(zip, {file("a.txt")}));
        if (!archive.isEmpty())
            archive = root_.filePath(archive);
        if (target == QLatin1String("work") || target == QLatin1String("beside.txt"))
            target = root_.filePath(target);
        PackageArchiver archiver;
        QSignalSpy finished(&archiver, &PackageArchiver::finished);
        archiver.startUnpack(archive, target, PackageArchiver::Flat);
        // Also a job that cannot start ends through the event loop.
        QCOMPARE(finished.count(), 0);
        QVERIFY(finished.wait(5000));
        QCOMPARE(finished.first().first().toBool(), false);
        QVERIFY2(archiver.errorString().contains(message), qPrintable(archiver.errorString()));
        QFile::remove(zip);
    }

    // A stand-in archiver that fails, crashes or hangs ends every wait with its reason.
    void failingArchivers_data()
    {
        QTest::addColumn<QByteArray>("script");
        QTest::addColumn<int>("failure");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        QTest::newRow("exit 2") << QByteArray("echo 'ERROR: broken' >&2\nexit 2\n")
                                << int(PackageArchiver::ArchiverFailed) << 2 << "exit code 2";
        QTest::newRow("crash") << QByteArray("kill -SEGV $$\n") << int(PackageArchiver::Crashed) << -1
                               << "stopped unexpectedly";
        QTest::newRow("hang") << QByteArray("exec sleep 30\n") << int(PackageArchiver::TimedOut) << -1
                              << "did not end within 0.3 s";
        QTest::newRow("garbage listing") << QByteArray("echo '----------'\necho 'Path = a'\necho nonsense\nexit 0\n")
                                         << int(PackageArchiver::Refused) << 0 << "member list cannot be read";
    }

    void failingArchivers()
    {
        QFETCH(QByteArray, script);
        QFETCH(int, failure);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        const QString zip = root_.filePath(QStringLiteral("a.zip"));
        QVERIFY(makeZip(zip, {file("a.txt")}));
        PackageArchiver archiver;
        archiver.setProgram(makeScript(root_.filePath("scripts/fake7z"), script));
        // The hanging archiver is ended by this limit: its reason names the 0.3 s.
        archiver.setTimeout(300);
        QVERIFY(!archiver.unpack(zip, work(), PackageArchiver::Flat));
        QCOMPARE(int(archiver.failure()), failure);
        QCOMPARE(archiver.exitCode(), exitCode);
        QVERIFY2(archiver.errorString().contains(message), qPrintable(archiver.errorString()));
        QCOMPARE(tree(work()), QStringList());

        // Packing meets the same archiver and the same ends.
        if (failure != int(PackageArchiver::Refused)) {
            QVERIFY(writeFile(work() + "/a.txt", "a"));
            QVERIFY(!archiver.pack(root_.filePath("p.zip"), work(), {"a.txt"}));
            QCOMPARE(int(archiver.failure()), failure);
            QVERIFY(!QFileInfo::exists(root_.filePath("p.zip")));
            QFile::remove(work() + "/a.txt");
        }
        QFile::remove(zip);
    }

    void noArchiver()
    {
        const QString zip = root_.filePath(QStringLiteral("a.zip"));
        QVERIFY(makeZip(zip, {file("a.txt")}));
        for (const QString &program : {QString(), root_.filePath("scripts/no-such-7z")}) {
            PackageArchiver archiver;
            archiver.setProgram(program);
            QVERIFY(!archiver.unpack(zip, work(), PackageArchiver::Flat));
            QCOMPARE(archiver.failure(), PackageArchiver::NotStarted);
            QVERIFY(!archiver.pack(root_.filePath("p.zip"), work(), {"a.txt"}));
            QCOMPARE(archiver.failure(), PackageArchiver::NotStarted);
        }
        QFile::remove(zip);
    }

    // What 7-Zip leaves is checked again: an archiver that makes a link where the listing promised
    // a file is refused, and nothing reaches the target.
    void extractedLinksAreRefused()
    {
        const QString zip = root_.filePath(QStringLiteral("a.zip"));
        QVERIFY(makeZip(zip, {file("a.txt")}));
        const QByteArray script = QByteArray(listsOneFile)
            + "for a; do case \"$a\" in -o*) out=\"${a#-o}\";; esac; done\n"
              "ln -s \"$KX_LINK_TARGET\" \"$out/a.txt\"\n";
        qputenv("KX_LINK_TARGET", beside().toUtf8());
        PackageArchiver archiver;
        archiver.setProgram(makeScript(root_.filePath("scripts/linking7z"), script));
        QVERIFY(!archiver.unpack(zip, work(), PackageArchiver::Flat));
        QCOMPARE(archiver.failure(), PackageArchiver::Refused);
        QVERIFY(archiver.errorString().contains("\"a.txt\", which is not a plain file or folder"));
        QCOMPARE(tree(work()), QStringList());
        QFile::remove(zip);
    }

    void cancelledJobEndsQuietly()
    {
        const QString zip = root_.filePath(QStringLiteral("a.zip"));
        QVERIFY(makeZip(zip, {file("a.txt")}));
        PackageArchiver archiver;
        archiver.setProgram(makeScript(root_.filePath("scripts/slow7z"), "exec sleep 30\n"));
        QSignalSpy finished(&archiver, &PackageArchiver::finished);
        archiver.startUnpack(zip, work(), PackageArchiver::Flat);
        QVERIFY(archiver.isRunning());
        archiver.cancel();
        QVERIFY(!archiver.isRunning());
        QTest::qWait(50);
        QCOMPARE(finished.count(), 0);
        QFile::remove(zip);
    }

    void packsIntoANewArchive()
    {
        QVERIFY(writeFile(work() + "/values.txt", "v"));
        QVERIFY(writeFile(work() + "/-y", "dash"));
        QVERIFY(writeFile(work() + "/@list", "at"));
        const QString zip = root_.filePath(QStringLiteral("p.zip"));
        PackageArchiver archiver;
        QVERIFY2(archiver.pack(zip, work(), {"values.txt", "-y", "@list"}), qPrintable(archiver.errorString()));
        QStringList names = listZip(sevenZip(), zip);
        names.sort();
        QCOMPARE(names, (QStringList {"-y", "@list", "values.txt"}));
        // 7-Zip would add to an archive that exists: that is refused.
        QVERIFY(!archiver.pack(zip, work(), {"values.txt"}));
        QCOMPARE(archiver.failure(), PackageArchiver::FileError);
        QFile::remove(zip);
        QDir(work()).removeRecursively();
    }

    void testsAnArchive()
    {
        const QString zip = root_.filePath(QStringLiteral("t.zip"));
        QVERIFY(makeZip(zip, {file("values.txt", QByteArray(4000, 'v')), file("-r", "dash")}));
        PackageArchiver archiver;
        QVERIFY2(archiver.test(zip), qPrintable(archiver.errorString()));
        QCOMPARE(archiver.exitCode(), 0);
        // A changed byte in the middle of the data: 7-Zip's own verdict.
        QByteArray bytes = readFile(zip);
        bytes[bytes.size() / 3] = char(bytes.at(bytes.size() / 3) ^ 0x55);
        const QString bad = root_.filePath(QStringLiteral("bad.zip"));
        QVERIFY(writeFile(bad, bytes));
        QVERIFY(!archiver.test(bad));
        QCOMPARE(archiver.failure(), PackageArchiver::ArchiverFailed);
        QVERIFY(archiver.exitCode() != 0);
        // Not an archive, a missing file, a link and a name like a switch.
        QVERIFY(writeFile(bad, "not a zip"));
        QVERIFY(!archiver.test(bad));
        QCOMPARE(archiver.failure(), PackageArchiver::ArchiverFailed);
        QVERIFY(!archiver.test(root_.filePath("missing.zip")));
        QCOMPARE(archiver.failure(), PackageArchiver::FileError);
        const QString link = root_.filePath(QStringLiteral("link.zip"));
        QVERIFY(QFile::link(zip, link));
        QVERIFY(!archiver.test(link));
        QCOMPARE(archiver.failure(), PackageArchiver::FileError);
        QFile::remove(link);
        const QString dashed = root_.filePath(QStringLiteral("-y.zip"));
        QVERIFY(QFile::copy(zip, dashed));
        QVERIFY2(archiver.test(dashed), qPrintable(archiver.errorString()));
        for (const QString &f : {zip, bad, dashed})
            QFile::remove(f);
    }

    void listing_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<QStringList>("paths");
        QTest::addColumn<QString>("refusal");
        const QByteArray head = "7-Zip\n\n--\nPath = a.zip\nType = zip\n\n----------\n";
        QTest::newRow("plain") << head + "Path = a\nFolder = -\nAttributes =  -rw-r--r--\n\nPath = d\nFolder = +\n\n"
                               << true << QStringList {"a", "d"} << "";
        QTest::newRow("crlf and empty values") << head + "Path = a\r\nCreated = \r\nComment =\r\n"
                                               << true << QStringList {"a"} << "";
        QTest::newRow("no member list") << QByteArray("Path = a\n") << false << QStringList() << "";
        QTest::newRow("empty archive") << head << true << QStringList() << "";
        QTest::newRow("stray line") << head + "Path = a\nwhat is this\n" << false << QStringList() << "";
        QTest::newRow("entry without name first") << head + "Folder = -\nPath = a\n" << false << QStringList() << "";
        QTest::newRow("a key twice") << head + "Path = l\nAttributes =  lrwxrwxrwx\nAttributes =  -rw-r--r--\n"
                                     << false << QStringList() << "";
        QTest::newRow("odd folder mark") << head + "Path = a\nFolder = ?\n" << false << QStringList() << "";
        QTest::newRow("zero byte") << head + QByteArray("Path = a\0b\n", 11) << false << QStringList() << "";
        QTest::newRow("unix link") << head + "Path = l\nAttributes =  lrwxrwxrwx\n"
                                   << true << QStringList {"l"} << "which is a link";
        QTest::newRow("reparse point") << head + "Path = l\nAttributes = AL\n"
                                       << true << QStringList {"l"} << "which is a link";
        QTest::newRow("link target named") << head + "Path = l\nSymbolic Link = /etc\n"
                                           << true << QStringList {"l"} << "which is a link";
        QTest::newRow("windows device") << head + "Path = d\nAttributes = d\n"
                                        << true << QStringList {"d"} << "not a plain file";
        QTest::newRow("socket") << head + "Path = s\nAttributes =  srw-------\n"
                                << true << QStringList {"s"} << "not a plain file";
        QTest::newRow("unknown letters") << head + "Path = s\nAttributes = QZ\n"
                                         << true << QStringList {"s"} << "are not known";
        QTest::newRow("typeless mode and high bits") << head + "Path = a\nAttributes = DV 01800000 0rw-------\n"
                                                     << true << QStringList {"a"} << "";
        QTest::newRow("no name") << head + "Path = \n" << true << QStringList {""} << "without a name";
        QTest::newRow("utf-8 name") << head + "Path = \xc3\xbc\n" << true << QStringList {"\xc3\xbc"} << "";
        QTest::newRow("sizes") << head + "Path = a\nSize = 123\n\nPath = b\nSize =\n"
                               << true << QStringList {"a", "b"} << "";
        QTest::newRow("a size that is no number") << head + "Path = a\nSize = 12x\n" << false << QStringList() << "";
        QTest::newRow("a size beyond any file") << head + "Path = a\nSize = 99999999999999999999\n"
                                                << false << QStringList() << "";
    }

    // The sizes the listing states, against the limits: each file's and their sum.
    void listedSizes_data()
    {
        QTest::addColumn<QByteArray>("members");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("within") << QByteArray("Path = a\nSize = 100\n\nPath = b\nSize = 100\n") << "";
        QTest::newRow("a member too large")
            << QByteArray("Path = a\nSize = 100\n\nPath = big\nSize = 1001\n")
            << "\"big\", which unpacks to 1001 bytes, more than the 1000 bytes a member may have";
        const QByteArray three = "Path = a\nSize = 1000\n\nPath = b\nSize = 1000\n\nPath = c\nSize = 1000\n";
        QTest::newRow("too large in all")
            << three << "members that unpack to 3000 bytes in all, more than the 2500 bytes";
        QTest::newRow("folders count for nothing")
            << QByteArray("Path = d\nFolder = +\nSize = 99999\n\nPath = a\nSize = 1000\n") << "";
        QByteArray many;
        for (int i = 0; i < 10; ++i)
            many += "Path = f" + QByteArray::number(i) + "\nSize = 999999999999999999\n\n";
        QTest::newRow("the sum does not wrap") << many << "which unpacks to";
    }

    void listedSizes()
    {
        QFETCH(QByteArray, members);
        QFETCH(QString, refusal);
        ArchiveListing listing;
        QVERIFY(listing.parse("----------\n" + members));
        MemberLimits limits;
        limits.memberBytes = 1000;
        limits.totalBytes = 2500;
        if (refusal.isEmpty())
            QCOMPARE(listing.sizeCheck(limits), QString());
        else
            QVERIFY2(listing.sizeCheck(limits).contains(refusal), qPrintable(listing.sizeCheck(limits)));
        if (QTest::currentDataTag() == QByteArray("the sum does not wrap")) {
            limits.memberBytes = std::numeric_limits<qint64>::max();
            QVERIFY(listing.sizeCheck(limits).contains("in all"));
        }
    }

    // Hostile archives made here, refused before anything is unpacked: one whose listing states a
    // member of 4 GB, one of a few kilobytes that unpacks to more than the limit of the settings.
    void oversizedArchivesAreRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("a stated size of 4 GB")
            << "declared"
            << "\"values.txt\", which unpacks to 4096.0 MB, more than the 64 MB a member may have";
        QTest::newRow("a small bomb over the limit of the settings")
            << "bomb"
            << "\"values.txt\", which unpacks to 2 MB, more than the 1 MB a member may have";
        QTest::newRow("members over the total of the settings")
            << "total"
            << "members that unpack to 3 MB in all, more than the 2 MB a package may have";
    }

    void oversizedArchivesAreRefused()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        const QString zip = root_.filePath(QStringLiteral("big.zip"));
        QSettings settings(makerName(), productName());
        if (kind == "declared") {
            QVERIFY(makeZip(zip, {file("values.txt", "CRC 1\n"), file("a.txt")}));
            // The stated sizes of the first member, in its local header and in the central directory.
            QByteArray bytes = readFile(zip);
            const int central = bytes.indexOf("PK\x01\x02");
            QVERIFY(central > 0);
            for (const int at : {22, central + 24})
                bytes.replace(at, 4, QByteArray("\xf0\xff\xff\xff", 4));
            QVERIFY(writeFile(zip, bytes));
        } else if (kind == "bomb") {
            settings.setValue("SettingsDialog/maxMemberMB", 1);
            QVERIFY(makeZip(zip, {file("values.txt", QByteArray(2 * 1024 * 1024, '0'))}));
            QVERIFY(QFileInfo(zip).size() < 64 * 1024);
        } else {
            settings.setValue("SettingsDialog/maxPackageMB", 2);
            QVERIFY(makeZip(zip,
                {file("a.txt", QByteArray(1024 * 1024, 'a')), file("b.txt", QByteArray(1024 * 1024, 'b')),
                    file("c.txt", QByteArray(1024 * 1024, 'c'))}));
        }
        QVERIFY(writeFile(work() + "/old.txt", "old"));
        PackageArchiver archiver;
        QVERIFY(!archiver.unpack(zip, work(), PackageArchiver::Flat));
        QCOMPARE(archiver.failure(), PackageArchiver::Refused);
        QVERIFY2(archiver.errorString().contains(message), qPrintable(archiver.errorString()));
        QVERIFY(archiver.errorString().contains("nothing was unpacked"));
        QCOMPARE(tree(work()), QStringList {"old.txt"});
        // Limits set for the job stand, whatever the settings say.
        if (kind == "bomb") {
            archiver.setLimits(MemberLimits::firmware());
            QVERIFY2(archiver.unpack(zip, work(), PackageArchiver::Flat), qPrintable(archiver.errorString()));
            QCOMPARE(QFileInfo(work() + "/values.txt").size(), 2 * 1024 * 1024);
        }
        QFile::remove(zip);
    }

    // What 7-Zip writes is measured too: an archiver that writes more than its listing states is
    // refused, and nothing reaches the target.
    void extractedSizesAreMeasured()
    {
        QSettings(makerName(), productName()).setValue("SettingsDialog/maxMemberMB", 1);
        const QString zip = root_.filePath(QStringLiteral("a.zip"));
        QVERIFY(makeZip(zip, {file("a.txt")}));
        const QByteArray script = "case \"$1\" in\n"
                                  "l) printf -- '----------\\nPath = a.txt\\nFolder = -\\nSize = 1\\n\\n'; exit 0;;\n"
                                  "esac\n"
                                  "for a; do case \"$a\" in -o*) out=\"${a#-o}\";; esac; done\n"
                                  "head -c 1048577 /dev/zero > \"$out/a.txt\"\n";
        PackageArchiver archiver;
        archiver.setProgram(makeScript(root_.filePath("scripts/growing7z"), script));
        QVERIFY(!archiver.unpack(zip, work(), PackageArchiver::Flat));
        QCOMPARE(archiver.failure(), PackageArchiver::Refused);
        QVERIFY2(archiver.errorString().contains("unpacks to more than a package may hold"),
            qPrintable(archiver.errorString()));
        QCOMPARE(tree(work()), QStringList());
        QFile::remove(zip);
    }

    // A move into the target that fails half-way puts back what it had replaced: the target is as
    // it was.
    void failedMoveLeavesTheTarget()
    {
        const QString zip = root_.filePath(QStringLiteral("a.zip"));
        QVERIFY(makeZip(zip, {file("a.txt", "new"), file("b.txt", "new"), file("sub/c.txt", "new")}));
        QVERIFY(writeFile(work() + "/A.TXT", "old"));
        QVERIFY(writeFile(work() + "/b.txt", "old"));
        // "sub" is a file of the target: the member below it cannot go there.
        QVERIFY(writeFile(work() + "/sub", "a file"));
        PackageArchiver archiver;
        QVERIFY(!archiver.unpack(zip, work(), PackageArchiver::KeepFolders));
        QCOMPARE(archiver.failure(), PackageArchiver::FileError);
        QVERIFY2(archiver.errorString().contains("is no folder of the target"), qPrintable(archiver.errorString()));
        QCOMPARE(tree(work()), (QStringList {"A.TXT", "b.txt", "sub"}));
        QCOMPARE(readFile(work() + "/A.TXT"), QByteArray("old"));
        QCOMPARE(readFile(work() + "/b.txt"), QByteArray("old"));
        QVERIFY(archiver.files().isEmpty());
        QFile::remove(zip);
    }

    // 7-Zip's words for an archive it cannot read whole, and the member it names.
    void damageIsRead_data()
    {
        QTest::addColumn<QString>("printed");
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("member");
        QTest::newRow("data error") << "\nERROR: Data Error : values.txt\n\nSub items Errors: 1\n"
                                    << "Data Error"
                                    << "values.txt";
        QTest::newRow("check sum, CRLF") << "ERROR: CRC Failed : dir/a b.txt\r\n"
                                         << "CRC Failed"
                                         << "dir/a b.txt";
        QTest::newRow("a name with the separator") << "ERROR: Headers Error : a : b.txt\n"
                                                   << "Headers Error"
                                                   << "a : b.txt";
        QTest::newRow("the archive's end") << "ERRORS:\nUnexpected end of archive\n"
                                           << "Unexpected end of archive" << QString();
        QTest::newRow("the last one counts") << "ERROR: Data Error : a.txt\nERROR: CRC Failed : b.txt\n"
                                             << "CRC Failed"
                                             << "b.txt";
        QTest::newRow("no damage") << "ERROR: Can not open output file : Permission denied : a.txt\n"
                                   << QString() << QString();
        QTest::newRow("nothing") << QString() << QString() << QString();
    }
    void damageIsRead()
    {
        QFETCH(QString, printed);
        QFETCH(QString, damage);
        QFETCH(QString, member);
        const std::pair<QString, QString> found = PackageArchiver::damageIn(printed);
        QCOMPARE(found.first, damage);
        QCOMPARE(found.second, member);
    }

    // A member whose data unpack to other than its headers state (a bomb: 36 KB stated, megabytes
    // in its data; a byte changed in its data) is refused as damage of the archive, naming the member,
    // and the target stays as it was.
    void damagedMemberIsNamed_data()
    {
        QTest::addColumn<QVector<Member>>("members");
        QTest::addColumn<bool>("flip");
        QTest::newRow("bomb") << QVector<Member> {file("English.lan"), bomb("values.txt", 8 << 20, 36864)} << false;
        QByteArray text;
        for (int i = 0; i < 2000; ++i)
            text += QByteArray::number(i * 7919) + ' ';
        QTest::newRow("changed byte") << QVector<Member> {file("values.txt", text)} << true;
    }
    void damagedMemberIsNamed()
    {
        QFETCH(QVector<Member>, members);
        QFETCH(bool, flip);
        const QString zip = root_.filePath(QStringLiteral("d.zip"));
        QVERIFY(makeZip(zip, members));
        if (flip) {
            QByteArray bytes = readFile(zip);
            // In the middle of the member's deflated data, behind its 40-byte local header.
            bytes[40 + (bytes.size() - 40) / 4] = char(bytes.at(40 + (bytes.size() - 40) / 4) ^ 0x55);
            QVERIFY(writeFile(zip, bytes));
        }
        QVERIFY(writeFile(work() + "/values.txt", "old"));
        PackageArchiver archiver;
        QVERIFY(!archiver.unpack(zip, work(), PackageArchiver::Flat));
        QCOMPARE(archiver.failure(), PackageArchiver::ArchiverFailed);
        QCOMPARE(archiver.exitCode(), 2);
        QCOMPARE(archiver.damagedMember(), QString("values.txt"));
        QVERIFY2(!archiver.damage().isEmpty(), qPrintable(archiver.output()));
        QCOMPARE(archiver.errorString(),
            QString("The archive is damaged at its member values.txt (7-Zip: %1, exit code 2).")
                .arg(archiver.damage()));
        QCOMPARE(tree(work()), QStringList {"values.txt"});
        QCOMPARE(readFile(work() + "/values.txt"), QByteArray("old"));
        // Its test says the same.
        QVERIFY(!archiver.test(zip));
        QCOMPARE(archiver.damagedMember(), QString("values.txt"));
        QFile::remove(zip);
    }

    // A member that would replace a folder of the target (the work folder's "projects") is refused
    // with the reason.
    void folderInTheWayIsNamed()
    {
        const QString zip = root_.filePath(QStringLiteral("inway.zip"));
        QVERIFY(makeZip(zip, {file("values.txt", "new"), file("projects", "a file")}));
        QVERIFY(QDir(work()).mkpath("projects/p1"));
        QVERIFY(writeFile(work() + "/values.txt", "old"));
        const QStringList before = tree(work());
        PackageArchiver archiver;
        QVERIFY(!archiver.unpack(zip, work(), PackageArchiver::Flat));
        QCOMPARE(archiver.failure(), PackageArchiver::FileError);
        QCOMPARE(archiver.errorString(),
            work() + "/projects cannot be replaced: it is a folder, and the archive's member projects is a file.");
        QCOMPARE(tree(work()), before);
        QCOMPARE(readFile(work() + "/values.txt"), QByteArray("old"));
        QFile::remove(zip);
    }

    // What the system refused 7-Zip (its "errno=" line) is the first thing the message says.
    void systemCauseComesFirst_data()
    {
        QTest::addColumn<QByteArray>("printed");
        QTest::addColumn<QString>("cause");
        QTest::newRow("full disk") << QByteArray("\n\n\nSystem ERROR:\nerrno=28 : No space left on device\n")
                                   << qt_error_string(ENOSPC);
        QTest::newRow("read-only, named twice")
            << QByteArray("Error:\ncannot open file\n/x/p.kxs\nerrno=30 : Read-only file system\n\n\nSystem "
                          "ERROR:\nerrno=30 : Read-only file system\n")
            << qt_error_string(EROFS);
        QTest::newRow("the last one counts")
            << QByteArray("errno=13 : Permission denied\nerrno=28 : No space left on device\n")
            << qt_error_string(ENOSPC);
        QTest::newRow("no number") << QByteArray("errno=x : nothing\nERROR: Something : a.txt\n") << QString();
        QTest::newRow("none") << QByteArray("ERROR: Something : a.txt\n") << QString();
    }

    void systemCauseComesFirst()
    {
        QFETCH(QByteArray, printed);
        QFETCH(QString, cause);
        QCOMPARE(PackageArchiver::systemCause(QString::fromUtf8(printed)), cause);
        // The listing passes; the extraction and the packing end as 7-Zip does when the system refuses.
        const QByteArray script = QByteArray(listsOneFile) + "printf '%s' \"$KX_PRINTED\" >&2\nexit 2\n";
        qputenv("KX_PRINTED", printed);
        const QString zip = root_.filePath(QStringLiteral("a.zip"));
        QVERIFY(makeZip(zip, {file("a.txt")}));
        PackageArchiver archiver;
        archiver.setProgram(makeScript(root_.filePath("scripts/refused7z"), script));
        QVERIFY(!archiver.unpack(zip, work(), PackageArchiver::Flat));
        QCOMPARE(archiver.cause(), cause);
        const QString expected
            = cause.isEmpty() ? QString("7-Zip ended with exit code 2.") : cause + " (7-Zip ended with exit code 2).";
        QCOMPARE(archiver.errorString(), expected);
        QVERIFY(writeFile(work() + "/a.txt", "a"));
        QVERIFY(!archiver.pack(root_.filePath("p.zip"), work(), {"a.txt"}));
        QCOMPARE(archiver.cause(), cause);
        QCOMPARE(archiver.errorString(), expected);
        QFile::remove(zip);
    }

    // The real 7-Zip on a full disk: the message says so, and nothing is left there.
    void fullDiskIsNamed()
    {
        FullDisk disk(256);
        if (!disk.isValid())
            QSKIP("no small file system can be mounted here");
        const QString target = disk.filePath("work");
        QVERIFY(QDir().mkpath(target));
        QVERIFY(disk.fill());
        PackageArchiver archiver;
        QVERIFY(!archiver.unpack(kxTestData("/relay/sample.kxs"), target, PackageArchiver::Flat));
        QCOMPARE(archiver.cause(), qt_error_string(ENOSPC));
        QVERIFY2(archiver.errorString().startsWith(qt_error_string(ENOSPC)), qPrintable(archiver.errorString()));
        QCOMPARE(tree(disk.path()), (QStringList {".filler", "work/"}));
        QVERIFY(writeFile(work() + "/values.txt", QByteArray(8192, 'v')));
        QVERIFY(!archiver.pack(disk.filePath("p.zip"), work(), {"values.txt"}));
        QCOMPARE(archiver.cause(), qt_error_string(ENOSPC));
        QVERIFY(!QFileInfo::exists(disk.filePath("p.zip")));
    }

    // Should the program die while 7-Zip runs, 7-Zip ends with it instead of writing on.
    void archiverEndsWithTheProgram()
    {
        const QString pidFile = root_.filePath("scripts/child.pid");
        const QString stuck
            = makeScript(root_.filePath("scripts/stuck7z"), "echo $$ > \"$KX_CHILD_PID\"\nexec sleep 60\n");
        QVERIFY(writeFile(work() + "/a.txt", "a"));
        QProcess parent;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("KX_TINY_PARENT", stuck);
        environment.insert("KX_CHILD_PID", pidFile);
        parent.setProcessEnvironment(environment);
        parent.start(QCoreApplication::applicationFilePath(), {work()});
        QVERIFY(parent.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(readFile(pidFile).trimmed().toLongLong() > 0, 10000);
        KillAtEnd child {readFile(pidFile).trimmed().toLongLong()};
        QVERIFY(alive(child.pid));
        parent.kill();
        QVERIFY(parent.waitForFinished(10000));
        QTRY_VERIFY_WITH_TIMEOUT(!alive(child.pid), 10000);
        QFile::remove(pidFile);
    }

    // Thousands of members: the files are checked and moved on a thread of their own, so that the
    // window's timers run meanwhile, and progress() counts them up to the end.
    void manyMembersMoveWhileTheWindowAnswers()
    {
        const int count = 3000;
        QVector<Member> members;
        for (int i = 0; i < count; ++i)
            members << file(QStringLiteral("m%1.txt").arg(i), QByteArray::number(i));
        const QString zip = root_.filePath(QStringLiteral("many.zip"));
        QVERIFY(makeZip(zip, members));
        // One member is already there under another spelling: the new one replaces it.
        QVERIFY(writeFile(work() + "/M7.TXT", "old"));
        PackageArchiver archiver;
        QVector<std::pair<int, int>> steps;
        int ticks = 0;
        int ticksWhileMoving = 0;
        QTimer tick;
        connect(&tick, &QTimer::timeout, this, [&] {
            ++ticks;
            if (!steps.isEmpty() && steps.last().first < count)
                ++ticksWhileMoving;
        });
        connect(&archiver, &PackageArchiver::progress, this, [&](int done, int total) { steps.append({done, total}); });
        tick.start(0);
        QVERIFY2(archiver.unpack(zip, work(), PackageArchiver::Flat), qPrintable(archiver.errorString()));
        tick.stop();
        QVERIFY(!steps.isEmpty());
        QCOMPARE(steps.first(), std::make_pair(0, count));
        QCOMPARE(steps.last(), std::make_pair(count, count));
        for (int i = 1; i < steps.size(); ++i)
            QVERIFY(steps.at(i).first >= steps.at(i - 1).first);
        QVERIFY(steps.size() <= 110);
        QVERIFY(ticks > 0);
        QVERIFY2(ticksWhileMoving > 0, "the event loop did not run while the files were moved");
        QCOMPARE(archiver.files().size(), count);
        QCOMPARE(QDir(work()).entryList(QDir::Files).size(), count);
        QCOMPARE(readFile(work() + "/m7.txt"), QByteArray("7"));
        QVERIFY(!QFileInfo::exists(work() + "/M7.TXT"));
        QCOMPARE(readFile(work() + "/m2999.txt"), QByteArray("2999"));
        QFile::remove(zip);
    }

    // A cancel while the files are moved waits for the mover, which puts the target back as it was.
    void cancelWhileMovingLeavesTheTarget()
    {
        QVector<Member> members;
        for (int i = 0; i < 2000; ++i)
            members << file(QStringLiteral("m%1.txt").arg(i));
        const QString zip = root_.filePath(QStringLiteral("many.zip"));
        QVERIFY(makeZip(zip, members));
        QVERIFY(writeFile(work() + "/m5.txt", "old"));
        PackageArchiver archiver;
        QSignalSpy finished(&archiver, &PackageArchiver::finished);
        bool cancelled = false;
        connect(&archiver, &PackageArchiver::progress, this, [&](int done, int) {
            if (done > 0 && !cancelled) {
                cancelled = true;
                QMetaObject::invokeMethod(&archiver, [&archiver] { archiver.cancel(); }, Qt::QueuedConnection);
            }
        });
        archiver.startUnpack(zip, work(), PackageArchiver::Flat);
        QTRY_VERIFY_WITH_TIMEOUT(!archiver.isRunning(), 30000);
        QTest::qWait(20);
        if (finished.isEmpty()) {
            QCOMPARE(tree(work()), QStringList {QStringLiteral("m5.txt")});
            QCOMPARE(readFile(work() + "/m5.txt"), QByteArray("old"));
        }
        QFile::remove(zip);
    }

    // More members than the limit: refused before anything is extracted, with the count and the limit.
    void memberCountIsCapped()
    {
        QVector<Member> members;
        for (int i = 0; i < 51; ++i)
            members << file(QStringLiteral("m%1.txt").arg(i));
        members << Member {"dir/", "", 040755};
        const QString zip = root_.filePath(QStringLiteral("many.zip"));
        QVERIFY(makeZip(zip, members));
        MemberLimits limits;
        limits.members = 50;
        PackageArchiver archiver;
        archiver.setLimits(limits);
        QVERIFY(!archiver.unpack(zip, work(), PackageArchiver::Flat));
        QCOMPARE(archiver.failure(), PackageArchiver::Refused);
        QVERIFY2(archiver.errorString().contains("51 members, more than the 50 a package may have"),
            qPrintable(archiver.errorString()));
        QCOMPARE(tree(work()), QStringList());
        limits.members = 51;
        archiver.setLimits(limits);
        QVERIFY(archiver.unpack(zip, work(), PackageArchiver::Flat));
        QCOMPARE(QDir(work()).entryList(QDir::Files).size(), 51);
        // The settings hold the count; a value that is no count gives the default.
        QSettings settings(makerName(), productName());
        settings.setValue("SettingsDialog/maxMembers", 12);
        QCOMPARE(MemberLimits::fromSettings().members, 12);
        settings.setValue("SettingsDialog/maxMembers", "many");
        QCOMPARE(MemberLimits::fromSettings().members, MemberLimits::DefaultMembers);
        QFile::remove(zip);
    }

    // Files that are no settings file, and names no file system takes, are named for what they are.
    void refusalsSayWhy_data()
    {
        QTest::addColumn<QByteArray>("content"); // the file as it stands, or empty for a zip of `members`
        QTest::addColumn<QVector<Member>>("members");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty file") << QByteArray() << QVector<Member>() << "The file is empty (0 bytes)";
        QTest::newRow("text file") << QByteArray("not a zip, only text\n").repeated(20) << QVector<Member>()
                                   << "The file is not a zip archive.";
        QTest::newRow("name of 4000 characters")
            << QByteArray("zip") << QVector<Member> {file("a.txt"), file(QString(4000, 'n') + ".txt")}
            << "a member whose name is longer than 1024 characters (\"nnnn";
        QTest::newRow("part of 300 characters")
            << QByteArray("zip") << QVector<Member> {file(QString(300, 'p') + ".txt")}
            << "longer than the 255 characters a file name may have";
        QTest::newRow("name that is no UTF-8")
            << QByteArray("zip") << QVector<Member> {file("ok.txt"), Member {"", "x", 0100644, "caf\xe9.txt"}}
            << "\"caf\\xE9.txt\", whose name is no UTF-8 text";
        QTest::newRow("name with a lone continuation byte")
            << QByteArray("zip") << QVector<Member> {Member {"", "x", 0100644, "a\x80\xff.lan"}}
            << "\"a\\x80\\xFF.lan\", whose name is no UTF-8 text";
    }

    void refusalsSayWhy()
    {
        QFETCH(QByteArray, content);
        QFETCH(QVector<Member>, members);
        QFETCH(QString, message);
        const QString zip = root_.filePath(QStringLiteral("a.zip"));
        if (members.isEmpty())
            QVERIFY(writeFile(zip, content));
        else
            QVERIFY(makeZip(zip, members));
        QVERIFY(writeFile(work() + "/keep.txt", "keep"));
        PackageArchiver archiver;
        QVERIFY(!archiver.unpack(zip, work(), PackageArchiver::Flat));
        QCOMPARE(archiver.failure(), PackageArchiver::Refused);
        QVERIFY2(archiver.errorString().contains(message), qPrintable(archiver.errorString()));
        QCOMPARE(tree(work()), QStringList {QStringLiteral("keep.txt")});
        QFile::remove(zip);
    }

    // An archiver that leaves a file whose name is no text in the program's encoding: the package is
    // refused or the file kept under its very bytes, and either way no unpack folder stays behind
    // (cleanup() looks).
    void namesThatAreNoTextLeaveNothingBehind()
    {
        const QString zip = root_.filePath(QStringLiteral("a.zip"));
        QVERIFY(makeZip(zip, {file("a.txt")}));
        const QByteArray script = QByteArray(listsOneFile)
            + "for a; do case \"$a\" in -o*) out=\"${a#-o}\";; esac; done\n"
              "echo a > \"$out/a.txt\"\n"
              "d=$(printf '%s/d\\377' \"$out\"); mkdir \"$d\" && echo b > \"$(printf '%s/b\\351' \"$d\")\"\n"
              "echo c > \"$(printf '%s/c\\351' \"$out\")\"\n";
        PackageArchiver archiver;
        archiver.setProgram(makeScript(root_.filePath("scripts/oddnames7z"), script));
        const bool ok = archiver.unpack(zip, work(), PackageArchiver::Flat);
        if (!ok) {
            QCOMPARE(archiver.failure(), PackageArchiver::Refused);
            QVERIFY2(archiver.errorString().contains("no text this system can read"), qPrintable(archiver.errorString()));
            QCOMPARE(tree(work()), QStringList());
        } else {
            QVERIFY(QFileInfo::exists(work() + "/a.txt"));
        }
        QFile::remove(zip);
    }

    void listing()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, readable);
        QFETCH(QStringList, paths);
        QFETCH(QString, refusal);
        ArchiveListing listing;
        QCOMPARE(listing.parse(text), readable);
        if (!readable) {
            QVERIFY(!listing.errorString().isEmpty());
            QVERIFY(listing.entries().isEmpty());
            return;
        }
        QStringList got;
        for (const ArchiveListing::Entry &e : listing.entries())
            got << e.path;
        QCOMPARE(got, paths);
        if (refusal.isEmpty())
            QCOMPARE(listing.check(), QString());
        else
            QVERIFY2(listing.check().contains(refusal), qPrintable(listing.check()));
    }
};

int main(int argc, char **argv)
{
    const QByteArray program = qgetenv("KX_TINY_PARENT");
    if (!program.isEmpty())
        return tinyParent(argc, argv, QString::fromLocal8Bit(program));
    QCoreApplication app(argc, argv);
    tst_PackageArchiver test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_packagearchiver.moc"
