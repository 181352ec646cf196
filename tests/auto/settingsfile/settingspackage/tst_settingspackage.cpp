/*
 * Runs SettingsPackage against real zip archives in a temporary folder: unpacking, loading,
 * saving, noticing changes on disk, unloading and closing. The usual path is openAndWait(),
 * loadEnglishTexts() and loadDescription(), after which a test alters the work directory or the
 * cache and saves. init() builds a new FakeHost and SettingsPackage for each test, but the work
 * directory setting, the QSettings store and the root folder are shared, so init() and cleanup()
 * reset the first two and tests delete the archives they made. Failures are provoked with damaged
 * archives, shell scripts in place of the archiver, and the small file systems of SaveTrap and
 * FullDisk.
 */
#include "testpaths.h"
#include "pagestest.h"
#include "packagetest.h"

#include "settingsfile/packagefilenames.h"
#include "settingsfile/packagemembers.h"
#include "settingsfile/savefolder.h"
#include "settingsfile/settingspackage.h"
#include "base/appglobals.h"

#include "fulldisk.h"

#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace packagetest;

namespace {

// The spelling has to match the files exactly, as several tests compare whole directory listings
// with this list. It is not in sorted order, so those tests sort a copy first. A file added to or
// taken from the sample relay has to change here too.
const QStringList SampleMembers {
    "parameters.txt", "menustruct.xml", "visibility.txt", "events.txt", "English.lan", "language.lan", "values.txt",
    "dnp3_mastermap.txt", "dnp3.cfg", "modbusmap.txt", "spamap.txt", "iec103map.txt", "iec103_gi.txt", "iec104map.txt",
    "iec104_gi.txt", "mb.cfg"};

QString sample()
{
    return kxTestData("/relay/sample.kxs");
}

// Sets the time of the file or folder `secs` seconds back, without following a link.
bool age(const QString &path, qint64 secs)
{
    // Ages count back from now, so 0 gives a file that looks just written and 3600 one that is an
    // hour old.
    const struct timespec then = {time_t(QDateTime::currentSecsSinceEpoch() - secs), 0};
    // utimensat takes the access time first and the modification time second; both get the same
    // value.
    const struct timespec times[2] = {then, then};
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

// Where a save goes wrong for the superuser too: a folder that is a file, a full disk, a read-only one.
struct SaveTrap
{
    // One of "under a file", "full disk" and "read-only". Any other word would get a mounted disk
    // from make() and no change from spring().
    QString how;
    // Stays null for "under a file"; spring() uses it for "full disk" alone, which make() has
    // given a disk by then.
    std::unique_ptr<FullDisk> disk;
    // Set by make(); the test puts its save target in here.
    QString folder;

    // False when this machine cannot make the trap (no right to mount).
    bool make(const QString &root)
    {
        // The target becomes plain.txt/a.kxs, and a path through a regular file fails with ENOTDIR
        // whatever rights the user has.
        if (how == "under a file") {
            folder = root + "/plain.txt";
            return writeFile(folder, "a file, no folder");
        }
        // Both other traps start as the same writable disk. They part in spring(), because the old
        // package has to be copied there while writing still works.
        disk = std::make_unique<FullDisk>(256);
        if (!disk->isValid())
            return false;
        folder = disk->path();
        return true;
    }
    // Once the old package lies there.
    bool spring() const
    {
        // The disk is filled only after the old package is on it, so the save is what runs out of
        // room.
        if (how == "full disk")
            return disk->fill();
        // A remount changes the flags of the mount that is there, so source and type may be null.
        // The old package stays readable, which the test needs to compare it afterwards. The
        // kernel refuses this while a file on the disk is open for writing.
        if (how == "read-only")
            return ::mount(nullptr, QFile::encodeName(folder).constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr)
                == 0;
        // For "under a file" the obstacle has been in place since make().
        return true;
    }
};

} // namespace

// The order of the members matters: package_ is built from parts of host_, so host_ is declared
// first and would be destroyed last.
class tst_SettingsPackage : public QObject
{
    Q_OBJECT

private:
    // One folder for the whole run. Whatever a failed test leaves in it is still there for the
    // next one, because a failed QVERIFY returns before the clean-up lines.
    QTemporaryDir root_;
    std::unique_ptr<pagestest::FakeHost> host_;
    std::unique_ptr<SettingsPackage> package_;

    // The work directory is one level below the root. Packages are made beside it with path(),
    // since opening a package empties the work directory.
    QString work() const { return root_.filePath(QStringLiteral("work")); }
    QString path(const QString &name) const { return root_.filePath(name); }

    // The sample relay's members, some replaced or left out, as a package.
    bool makePackage(const QString &zip, const QHash<QString, QByteArray> &replaced = {}, const QStringList &left = {})
    {
        // `left` wins over `replaced`, and a name in `replaced` that is not in SampleMembers has
        // no effect. An entry with empty content gives an empty member, not the original one.
        QVector<Member> members;
        for (const QString &name : SampleMembers) {
            if (left.contains(name))
                continue;
            members << file(name, replaced.value(name, readFile(kxTestData("/relay/") + name)));
        }
        return makeZip(zip, members);
    }

    // Opens a package into the work directory and waits for the unpacker's end.
    int openAndWait(const QString &zip, bool tmp = false, bool fw = false)
    {
        // The spy is connected before open() starts the job. wait() counts only signals that
        // arrive after it is called, so the end has to come through the event loop; one sent from
        // inside open() would show up as -101.
        QSignalSpy ended(package_.get(), &SettingsPackage::zipEnded);
        // -100 (not started) and -101 (no end within 30 seconds) are this helper's own codes,
        // apart from the 0, 2 and -1 that the tests expect from the unpacker.
        if (!package_->open(zip, tmp, fw))
            return -100;
        if (!ended.wait(30000))
            return -101;
        return ended.first().first().toInt();
    }

    // Gives the sample's values.txt with the value of one line exchanged and the order of the
    // lines kept, which the reader checks.
    QByteArray valuesWith(const QByteArray &name, const QByteArray &value) const
    {
        QByteArray values = readFile(kxTestData("/relay/values.txt"));
        // The newline before and the space after make the whole name match: UNIT_NAME_1 does not
        // hit UNIT_NAME_10. The name therefore has to be in the file, below its first line, on a
        // line that ends in a newline.
        const int at = values.indexOf("\n" + name + " ");
        const int end = values.indexOf('\n', at + 1);
        // In "X 0\nB 2\n" with B set to 9, `at` is 3 and `end` is 7: left(4) keeps "X 0\n", then
        // comes "B 9", and mid(7) brings back the newline.
        return values.left(at + 1) + name + " " + value + values.mid(end);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(root_.isValid());
        // A skip in initTestCase() skips all the tests, as nearly all of them need the real
        // archiver to make or read packages.
        if (PackageArchiver::defaultProgram().isEmpty())
            QSKIP("7-Zip is not installed");
        QVERIFY(QFileInfo::exists(sample()));
        setWorkDirectory(work());
        QStandardPaths::setTestModeEnabled(true);
        // The two names choose the QSettings store, so they are set before clear() is called;
        // otherwise it would empty a store under other names.
        setMakerName("Tovenz");
        setProductName("KalventoSettingsPackageTest");
        QSettings(makerName(), productName()).clear();
    }

    void init()
    {
        // The result is not checked, because before the first test there is no work directory to
        // remove. The mkpath() after it is what has to succeed.
        SettingsPackage::removeDirectory(work(), true);
        QVERIFY(QDir().mkpath(work()));
        host_ = std::make_unique<pagestest::FakeHost>();
        // The package works on the host's database, description and cache, so a test can look into
        // host_ to see what a load or save did.
        package_ = std::make_unique<SettingsPackage>(*host_->db, host_->description, *host_->cache);
    }

    void cleanup()
    {
        // The package goes before the host whose parts it was given.
        package_.reset();
        host_.reset();
        // oversizedValuesAreNamed() lowers the member limit in this store; left there, it would
        // apply to the tests that follow.
        QSettings(makerName(), productName()).clear();
        // fullDiskKeepsTheOldPackage() points the work directory at its own disk. This puts it
        // back even when that test fails or skips half-way.
        setWorkDirectory(work());
    }

    void memberNames()
    {
        // The table has twelve names and the sample sixteen files, so it is not a list of
        // everything a package may hold.
        QCOMPARE(settingsPackageFileNames().size(), 12);
        QCOMPARE(settingsPackageFileName(RelayPackageFile), QString("settingfile.kxs"));
        QCOMPARE(settingsPackageFileName(Dnp3PackageFile), QString("dnp3.cfg"));
        // The table has "english.lan" while the sample has "English.lan", which is why members
        // have to be looked up without regard to case.
        QCOMPARE(settingsPackageFileName(EnglishPackageFile), QString("english.lan"));
    }

    void memberLookupIgnoresCase()
    {
        QVERIFY(writeFile(work() + "/SERVER.CID", "cid"));
        // The lookup returns the spelling found on disk, not the one asked for, so that the path
        // can be opened on a file system that tells case apart.
        QCOMPARE(PackageMembers::path(work(), "server.cid"), work() + "/SERVER.CID");
        QVERIFY(PackageMembers::exists(work(), "Server.Cid"));
        // Without a match the name comes back as it was given, which makes the result usable as
        // the path of a new file.
        QCOMPARE(PackageMembers::path(work(), "new.txt"), work() + "/new.txt");
        // A writer that made a second spelling keeps only its own.
        QVERIFY(writeFile(work() + "/server.cid", "new"));
        PackageMembers::removeOtherSpellings(work(), work() + "/server.cid");
        QCOMPARE(QDir(work()).entryList(QDir::Files), QStringList {"server.cid"});
    }

    void opensTheSample()
    {
        // Opening has to clear old members but spare "projects"; one file and one folder check
        // both halves.
        QVERIFY(writeFile(work() + "/stale.txt", "from before"));
        QVERIFY(QDir(work()).mkpath("projects/p1"));
        QCOMPARE(openAndWait(sample()), 0);
        QCOMPARE(package_->currentFilePath(), sample());
        // After an ordinary unpack the answer is true; temporaryUnpack() shows the opposite for a
        // temporary one.
        QVERIFY(package_->loadAfterUnzip());
        QCOMPARE(package_->zipMode(), int(SettingsPackage::UnpackMode));
        // tree() lists folders with a trailing slash, so the spared ones are added in that form
        // before sorting.
        QStringList expected = SampleMembers;
        expected << "projects/"
                 << "projects/p1/";
        expected.sort();
        QCOMPARE(tree(work()), expected);

        QVERIFY(package_->loadEnglishTexts());
        QCOMPARE(package_->loadDescription(), QString());
        // Handles count from 0, so a highest handle of 9 would mean 10 cache entries.
        QCOMPARE(host_->cache->count(), int(host_->db->highestHandle()) + 1);
        QCOMPARE(package_->requiredProgramVersion(), 6u);
        QVERIFY(!package_->needsNewerProgram());
        const qint32 crc = host_->db->crc();
        // The database reports a CRC of 0 after unload(), so a loaded one has to be something else
        // for the comparisons below to mean anything.
        QVERIFY(crc != 0);
        // With false as the first argument even a different CRC is no difference; with true the
        // CRC decides.
        QVERIFY(!package_->differsFromRelay(false, crc + 1));
        QVERIFY(!package_->differsFromRelay(true, crc));
        QVERIFY(package_->differsFromRelay(true, crc + 1));
    }

    void loading_data()
    {
        // `left` names a member to leave out, while `member` and `content` replace one. Each row
        // uses one way and leaves the other empty.
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("member");
        QTest::addColumn<QByteArray>("content");
        // The message; a "*" stands for the reader's own text.
        QTest::addColumn<QString>("message");
        // The space before the line break belongs to the message and is compared too, so it has to
        // stay.
        const QString invalid = "The zip file is not valid. %1 \nPlease select another file.";
        // A missing member gives the plain sentence; the broken one in the next row adds the
        // reader's reason, with file and line.
        QTest::newRow("no menustruct.xml") << "menustruct.xml"
                                           << "" << QByteArray() << invalid.arg("Could not load menustruct.");
        QTest::newRow("broken menustruct.xml") << ""
                                               << "menustruct.xml" << QByteArray("<menustruct><menu>")
                                               << invalid.arg("Could not load menustruct. *menustruct.xml: line *");
        // The count, the limit and the member.
        QTest::newRow("menustruct.xml past a limit")
            << ""
            << "menustruct.xml"
            << "<menustruct><menu><view><group>" + QByteArray("<item>CT_PRI</item>").repeated(10001)
                + "</group></view></menu></menustruct>"
            << invalid.arg("Could not load menustruct. menustruct.xml, line 1: the element <group> holds 10001 items, "
                           "more than the 10000 one group or page may have.");
        QTest::newRow("no visibility.txt")
            << "visibility.txt"
            << "" << QByteArray() << invalid.arg("Could not load visibility parameters.");
        // The two sentences meet without a space, and the comparison covers that, so a change to
        // the wording in the program has to be made here as well.
        QTest::newRow("bad parameters.txt") << ""
                                            << "parameters.txt" << QByteArray("# CRC: 1\nBROKEN|x\n")
                                            << invalid.arg("Could not load parameters.Unable to load gui params: *");
        QTest::newRow("no events.txt") << "events.txt"
                                       << "" << QByteArray() << invalid.arg("Could not load event descriptions.");
        // The reason names the line, or the member that is missing.
        const QString values = "The values file is invalid: %1 Try downloading the kxs file from the relay again.";
        QTest::newRow("damaged values.txt")
            << ""
            << "values.txt" << QByteArray("CRC 1\nUNIT_NAME_2 x\nUNIT_NAME_1 x\n")
            << values.arg("Line 2 of values.txt names the parameter UNIT_NAME_2 (handle 2) where the one of handle 1 "
                          "is expected: the lines are out of order or one is missing.");
        QTest::newRow("no values.txt") << "values.txt"
                                       << "" << QByteArray() << values.arg("The settings file holds no values.txt.");
    }

    void loading()
    {
        QFETCH(QString, left);
        QFETCH(QString, member);
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        // Content goes into the map only when a member is named; an empty key would match none of
        // the sample's names anyway.
        QHash<QString, QByteArray> replaced;
        if (!member.isEmpty())
            replaced.insert(member, content);
        QVERIFY(makePackage(path("broken.kxs"), replaced, left.isEmpty() ? QStringList() : QStringList {left}));
        // Unpacking succeeds in every row: the archive is sound, and a bad or missing member is
        // found only by loadDescription().
        QCOMPARE(openAndWait(path("broken.kxs")), 0);
        QVERIFY(package_->loadEnglishTexts());
        const QString got = package_->loadDescription();
        // The message becomes a pattern: it is cut at each "*", the pieces are escaped so that
        // brackets and dots count literally, and ".+" joins them. "a.b: *" has an empty last piece
        // and turns into "a\.b: .+", so the reader has to add at least one character.
        QStringList parts = message.split(QLatin1Char('*'));
        for (QString &part : parts)
            part = QRegularExpression::escape(part);
        // Anchoring rejects extra text before or after the message. The dot has to match line
        // breaks too, because a reader's text may run over several lines.
        const QRegularExpression expected(
            QRegularExpression::anchoredPattern(parts.join(".+")), QRegularExpression::DotMatchesEverythingOption);
        QVERIFY2(expected.match(got).hasMatch(), qPrintable(got));
        // A failed load leaves no file open, so no half-loaded package can pass for a loaded one.
        QCOMPARE(package_->fileOpen(), int(SettingsPackage::NoFile));
        QFile::remove(path("broken.kxs"));
    }

    // Members doubled in case, or stored under Windows paths, are named before anything is loaded.
    void memberProblems_data()
    {
        // `prefix` goes before the name of each sample member, while `extra` adds members under
        // their own names; an empty message means the package has to load.
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QStringList>("extra");
        QTest::addColumn<QString>("message");
        QTest::newRow("whole") << "" << QStringList() << "";
        QTest::newRow("values.txt and VALUES.TXT")
            << "" << QStringList {"VALUES.TXT"}
            << "m.kxs cannot be opened: it holds values.txt and VALUES.TXT, two members whose names differ only in "
               "case; a settings file holds each member once.";
        // Unpacking drops the folder, so old/Events.txt lands beside events.txt. The message
        // therefore names both without a folder.
        QTest::newRow("twins in folders") << "" << QStringList {"old/Events.txt"}
                                          << "m.kxs cannot be opened: it holds events.txt and Events.txt, two members "
                                             "whose names differ only in case; a settings file holds each member once.";
        // On this platform a backslash is an ordinary character in a file name, so the members
        // unpack as "pkg\values.txt" and the like. All sixteen are affected, but the message gives
        // one as its example.
        QTest::newRow("Windows paths")
            << "pkg\\" << QStringList()
            << "m.kxs cannot be opened: its members are not where a settings file keeps them (pkg\\English.lan is "
               "named with a Windows folder path; a settings file keeps English.lan at its top).";
        // A single stray Windows path is no problem as long as the real values.txt lies at the
        // top.
        QTest::newRow("one Windows path") << "" << QStringList {"old\\VALUES.txt"} << "";
        // A flat unpack takes the members out of their folders.
        QTest::newRow("in a folder") << "pkg/" << QStringList() << "";
    }
    void memberProblems()
    {
        QFETCH(QString, prefix);
        QFETCH(QStringList, extra);
        QFETCH(QString, message);
        QVector<Member> members;
        for (const QString &name : SampleMembers)
            members << file(prefix + name, readFile(kxTestData("/relay/") + name));
        for (const QString &name : extra)
            members << file(name, "extra");
        QVERIFY(makeZip(path("m.kxs"), members));
        QCOMPARE(openAndWait(path("m.kxs")), 0);
        // The problem is asked for after the unpack has ended with 0: twins and Windows paths are
        // no archive errors, so the exit code does not show them.
        QCOMPARE(package_->memberProblem(), message);
        // Where no problem is expected, the load has to go through as well, so that an empty
        // answer cannot hide an unusable package.
        if (message.isEmpty()) {
            QVERIFY(package_->loadEnglishTexts());
            QCOMPARE(package_->loadDescription(), QString());
        }
        QFile::remove(path("m.kxs"));
    }

    void languageTexts()
    {
        QVERIFY(makePackage(path("nolang.kxs"), {}, {"language.lan"}));
        QCOMPARE(openAndWait(path("nolang.kxs")), 0);
        // A missing language.lan makes this call return false but does not stop the package: the
        // English texts and the description still load.
        QVERIFY(!package_->loadLanguageTexts());
        QVERIFY(package_->loadEnglishTexts());
        QCOMPARE(package_->loadDescription(), QString());
        // The member table spells "english.lan": the loader finds it all the same.
        QVERIFY(makePackage(path("lower.kxs"), {}, {"English.lan", "language.lan"}));
        QVERIFY(makeZip(path("lower.kxs"), {file("english.lan", readFile(kxTestData("/relay/English.lan")))}));
        QCOMPARE(openAndWait(path("lower.kxs")), 0);
        QVERIFY(package_->loadEnglishTexts());
        // With neither language file in the package both loaders have to say so, which also shows
        // that no texts from the packages before are reused.
        QVERIFY(makeZip(path("none.kxs"), {file("values.txt")}));
        QCOMPARE(openAndWait(path("none.kxs")), 0);
        QVERIFY(!package_->loadLanguageTexts());
        QVERIFY(!package_->loadEnglishTexts());
        for (const char *name : {"nolang.kxs", "lower.kxs", "none.kxs"})
            QFile::remove(path(name));
    }

    void programVersion_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<uint>("version");
        QTest::addColumn<bool>("tooOld");
        // 6 and 7 lie on the two sides of the limit: a package that asks for 6 is accepted, one
        // that asks for 7 needs a newer program.
        QTest::newRow("6") << QByteArray("6") << 6u << false;
        QTest::newRow("7") << QByteArray("7") << 7u << true;
        // Text that is no number reads as version 0 and so does not block the file.
        QTest::newRow("abc") << QByteArray("abc") << 0u << false;
    }

    void programVersion()
    {
        QFETCH(QByteArray, text);
        QFETCH(uint, version);
        QFETCH(bool, tooOld);
        // The required version comes from the DEV_MINTDESK line of values.txt, so exchanging that
        // one value is enough; the rest of the package stays as in the sample.
        QVERIFY(makePackage(path("v.kxs"), {{"values.txt", valuesWith("DEV_MINTDESK", text)}}));
        QCOMPARE(openAndWait(path("v.kxs")), 0);
        QVERIFY(package_->loadEnglishTexts());
        QCOMPARE(package_->loadDescription(), QString());
        QCOMPARE(package_->requiredProgramVersion(), version);
        QCOMPARE(package_->needsNewerProgram(), tooOld);
        QFile::remove(path("v.kxs"));
    }

    void unpackFailuresAreReported()
    {
        // The harmless values.txt comes first, so the path that leads out has to be found although
        // the archive begins well.
        QVERIFY(makeZip(path("evil.kxs"), {file("values.txt"), file("../beside.txt")}));
        QSignalSpy temporary(package_.get(), &SettingsPackage::temporaryUnpackEnded);
        // -1 means that the job failed without an exit code of the archiver, here because of a
        // member's path and below because the program does not start. A positive number such as 2
        // is the archiver's own exit code.
        QCOMPARE(openAndWait(path("evil.kxs")), -1);
        QVERIFY(package_->zipOutput().contains("leads out of the folder"));
        // An ordinary unpack does not send the temporary signal, not even when it fails.
        QCOMPARE(temporary.count(), 0);
        QVERIFY(!QFileInfo::exists(root_.filePath("beside.txt")));

        const QByteArray whole = readFile(sample());
        // A zip keeps its directory at the end, so half a file has lost it and 7-Zip cannot read
        // the archive.
        QVERIFY(writeFile(path("cut.kxs"), whole.left(whole.size() / 2)));
        QCOMPARE(openAndWait(path("cut.kxs")), 2);
        QVERIFY(package_->zipOutput().contains("exit code 2"));

        // The program is set on this package_ alone; the next test has a new one with the default.
        package_->setArchiverProgram(path("no-such-7z"));
        QCOMPARE(openAndWait(sample()), -1);
        QVERIFY(package_->zipOutput().contains("cannot be started"));
        QFile::remove(path("evil.kxs"));
        QFile::remove(path("cut.kxs"));
    }

    void temporaryUnpack()
    {
        // member.txt shows whether the work directory was emptied, and stale.txt does the same for
        // "fwtmp".
        QVERIFY(writeFile(work() + "/member.txt", "kept"));
        QVERIFY(QDir(work()).mkpath("fwtmp"));
        QVERIFY(writeFile(work() + "/fwtmp/stale.txt", "old"));
        QVERIFY(makeZip(path("fw.kxs"), {file("fw.bin"), file("cfg/box.txt")}));
        QSignalSpy temporary(package_.get(), &SettingsPackage::temporaryUnpackEnded);
        // With `fw` the work directory and "fwtmp" stay; the archive's folders are kept.
        QCOMPARE(openAndWait(path("fw.kxs"), true, true), 0);
        QCOMPARE(temporary.count(), 1);
        QCOMPARE(temporary.first().first().toBool(), true);
        // A temporary unpack must not be loaded as the open package, so the answer is false
        // although the unpack succeeded.
        QVERIFY(!package_->loadAfterUnzip());
        QCOMPARE(tree(work()),
            (QStringList {"fwtmp/", "fwtmp/cfg/", "fwtmp/cfg/box.txt", "fwtmp/fw.bin", "fwtmp/stale.txt", "member.txt"}));
        // Without it the work directory is emptied first.
        QCOMPARE(openAndWait(path("fw.kxs"), true, false), 0);
        QCOMPARE(tree(work()), (QStringList {"fwtmp/", "fwtmp/cfg/", "fwtmp/cfg/box.txt", "fwtmp/fw.bin"}));

        // A failed temporary unpack is told to its waiters too.
        temporary.clear();
        // The record that closes a zip takes 22 bytes when it has no comment, so cutting 30
        // removes it whole and leaves the data before it nearly untouched.
        const QByteArray whole = readFile(path("fw.kxs"));
        QVERIFY(writeFile(path("cut.kxs"), whole.left(whole.size() - 30)));
        // Only a failure is asked for, not a certain exit code; what counts is the signal with
        // false that follows.
        QVERIFY(openAndWait(path("cut.kxs"), true, true) != 0);
        QCOMPARE(temporary.count(), 1);
        QCOMPARE(temporary.first().first().toBool(), false);

        // So is one that another job replaced.
        temporary.clear();
        // The script keeps the first job running until the second arrives. `exec` puts sleep in
        // the place of the shell, so ending the job's process ends the sleep too.
        package_->setArchiverProgram(makeScript(path("slow7z"), "exec sleep 30\n"));
        QVERIFY(package_->open(path("fw.kxs"), true, true));
        QCOMPARE(temporary.count(), 0);
        QVERIFY(package_->open(path("fw.kxs"), false, false));
        // There is no wait in between: the replaced job has to report its end before the second
        // open() returns, or its waiters could take the new job for theirs.
        QCOMPARE(temporary.count(), 1);
        QCOMPARE(temporary.first().first().toBool(), false);
        // The second job runs the same sleeping script and would otherwise still be busy when the
        // test ends.
        package_->archiver()->cancel();
        for (const char *name : {"fw.kxs", "cut.kxs", "slow7z"})
            QFile::remove(path(name));
    }

    void firmwareUnpackKeepsWhatIsThere()
    {
        // The backup's unpack of fwtmp/fw.kxs into fwtmp itself, where the firmware's members lie already.
        const QString fwtmp = work() + "/fwtmp";
        QVERIFY(QDir(fwtmp).mkpath("menustruct"));
        QVERIFY(writeFile(fwtmp + "/kxv.bin", "firmware image"));
        QVERIFY(writeFile(fwtmp + "/menustruct/T-999DI-999DO-ARC-menustruct.xml", "template"));
        // The archive lies in its own destination and shares the name kxv.bin with a file there,
        // so the unpack must neither clear the folder nor overwrite.
        QVERIFY(makeZip(fwtmp + "/fw.kxs",
            {file("values.txt", "I_SET 1.5\n"), file("kxv.bin", "the relay's own"), file("cfg/box.txt")}));
        // Read before the unpack, so that the comparison below can show the archive is byte for
        // byte the same.
        const QByteArray backup = readFile(fwtmp + "/fw.kxs");
        QCOMPARE(openAndWait(fwtmp + "/fw.kxs", true, true), 0);
        QCOMPARE(tree(fwtmp),
            (QStringList {"cfg/", "cfg/box.txt", "fw.kxs", "kxv.bin", "menustruct/",
                "menustruct/T-999DI-999DO-ARC-menustruct.xml", "values.txt"}));
        // On a clash the file on disk wins; the archive's "the relay's own" is dropped.
        QCOMPARE(readFile(fwtmp + "/kxv.bin"), QByteArray("firmware image"));
        QCOMPARE(readFile(fwtmp + "/menustruct/T-999DI-999DO-ARC-menustruct.xml"), QByteArray("template"));
        QCOMPARE(readFile(fwtmp + "/fw.kxs"), backup);
        QCOMPARE(readFile(fwtmp + "/values.txt"), QByteArray("I_SET 1.5\n"));

        // Still through the archiver's checks: a member leading out of the folder unpacks nothing.
        QVERIFY(makeZip(fwtmp + "/evil.kxs", {file("new.txt"), file("../../beside.txt")}));
        // new.txt stands before the bad member and still must not appear, so the names have to be
        // checked before anything is written. From work/fwtmp, two steps up lead to the root
        // folder, where beside.txt is looked for.
        QVERIFY(openAndWait(fwtmp + "/evil.kxs", true, true) != 0);
        QVERIFY(!QFileInfo::exists(fwtmp + "/new.txt"));
        QVERIFY(!QFileInfo::exists(root_.filePath("beside.txt")));
        QCOMPARE(readFile(fwtmp + "/kxv.bin"), QByteArray("firmware image"));
    }

    void extractsMembers()
    {
        QVERIFY(writeFile(work() + "/member.txt", "gone"));
        QVERIFY(makeZip(path("s.kxs"), {file("script.lua"), file("values.txt"), file("dir/other.lua")}));
        QSignalSpy ended(package_.get(), &SettingsPackage::zipEnded);
        QSignalSpy temporary(package_.get(), &SettingsPackage::temporaryUnpackEnded);
        // An empty archive path is refused at once, so the spies see no signal for it and the
        // counts below belong to the second call.
        QVERIFY(!package_->extractMember(QString(), "x"));
        QVERIFY(package_->extractMember(path("s.kxs"), "script.lua"));
        QVERIFY(ended.wait(30000));
        QCOMPARE(ended.first().first().toInt(), 0);
        // Taking out one member counts as a temporary unpack and tells the same waiters.
        QCOMPARE(temporary.count(), 1);
        // The old member.txt is gone and only the wanted member lies in "fwtmp": the work
        // directory is emptied first, as for a temporary unpack without `fw`.
        QCOMPARE(tree(work()), (QStringList {"fwtmp/", "fwtmp/script.lua"}));
        QFile::remove(path("s.kxs"));
    }

    void unzipWaits()
    {
        const QString destination = path("compare");
        // Unlike open(), this call returns when the unpack is over, so the files can be counted
        // right away with no spy.
        QVERIFY(package_->unzip(sample(), destination));
        QCOMPARE(QDir(destination).entryList(QDir::Files).size(), SampleMembers.size());
        QVERIFY(!package_->isZipBusy());
        // An archiver that hangs ends the wait at the time limit (which the output names).
        package_->setArchiverProgram(makeScript(path("slow7z"), "exec sleep 30\n"));
        // The limit is in milliseconds: 300 appears as "0.3 s" in the output, far below the 30
        // seconds the script sleeps.
        package_->setArchiverTimeout(300);
        QVERIFY(!package_->unzip(sample(), path("compare2")));
        // After a timeout the job has to be given up, or the package would stay busy for later
        // calls.
        QVERIFY(!package_->isZipBusy());
        QVERIFY2(package_->zipOutput().contains("did not end within 0.3 s"), qPrintable(package_->zipOutput()));
        SettingsPackage::removeDirectory(destination, true);
        SettingsPackage::removeDirectory(path("compare2"), true);
        QFile::remove(path("slow7z"));
    }

    void saveTargets_data()
    {
        // The two functions differ in the last row alone: save keeps the name of a backup, while
        // save as adds .kxs because the name does not end in it.
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("save");
        QTest::addColumn<QString>("saveAs");
        QTest::newRow("plain") << "/x/plant"
                               << "/x/plant.kxs"
                               << "/x/plant.kxs";
        // An ending in upper case counts as .kxs and keeps its spelling.
        QTest::newRow("upper case") << "/x/plant.KXS"
                                    << "/x/plant.KXS"
                                    << "/x/plant.KXS";
        QTest::newRow("backup") << "/x/a.kxs.bak"
                                << "/x/a.kxs.bak"
                                << "/x/a.kxs.bak.kxs";
    }

    void saveTargets()
    {
        QFETCH(QString, path);
        QFETCH(QString, save);
        QFETCH(QString, saveAs);
        QCOMPARE(SettingsPackage::saveTarget(path), save);
        QCOMPARE(SettingsPackage::saveAsTarget(path), saveAs);
    }

    void savesOnlyTopLevelMembers()
    {
        QCOMPARE(openAndWait(sample()), 0);
        QVERIFY(package_->loadEnglishTexts());
        QCOMPARE(package_->loadDescription(), QString());
        // Each folder gets a file, so a save that went into folders would show up as an extra
        // inner.txt.
        for (const char *folder : {"fwtmp", "projects", "kxs_gen"}) {
            QVERIFY(QDir(work()).mkpath(folder));
            QVERIFY(writeFile(work() + "/" + folder + "/inner.txt", "no member"));
        }
        QVERIFY(writeFile(work() + "/.hidden", "a member too"));
        // outside.txt does not exist, so the link points nowhere. A save that followed links would
        // fail on it, and one that stored them would list link.txt.
        QVERIFY(QFile::link(root_.filePath("outside.txt"), work() + "/link.txt"));
        QVERIFY(writeFile(work() + "/SERVER.CID", "cid"));
        const QString plant = path("plant.kxs");
        QVERIFY2(package_->save(plant), qPrintable(package_->errorString()));
        QStringList names = listZip(PackageArchiver::defaultProgram(), plant);
        names.sort();
        QStringList expected = SampleMembers;
        expected << "SERVER.CID"
                 << ".hidden";
        // Sorting tells case apart on both lists, so ".hidden" and "SERVER.CID" end up in the same
        // places in each.
        expected.sort();
        QCOMPARE(names, expected);
        // Nothing is left beside the package.
        QCOMPARE(QDir(root_.path()).entryList({".plant*"}, QDir::Files | QDir::Hidden), QStringList());

        // A second save replaces the package instead of adding to it.
        QFile::remove(work() + "/SERVER.CID");
        // Adding to the old archive would keep SERVER.CID, since 7-Zip updates an archive that
        // exists; the save has to build a new one.
        QVERIFY(package_->save(plant));
        names = listZip(PackageArchiver::defaultProgram(), plant);
        QVERIFY(!names.contains("SERVER.CID"));
        QProcess test;
        // "t" makes 7-Zip read and check each member, which a list of names does not do. "--" ends
        // the switches, so the path is taken as a path.
        test.start(PackageArchiver::defaultProgram(), {"t", "--", plant});
        QVERIFY(test.waitForFinished(30000));
        QCOMPARE(test.exitCode(), 0);
        QFile::remove(plant);
    }

    void failedSaveKeepsTheOldFile_data()
    {
        // Each word selects an obstacle that the test sets up after the package has been loaded,
        // so opening and loading still use the real archiver.
        QTest::addColumn<QString>("how");
        QTest::newRow("archiver exits 2") << "exit";
        QTest::newRow("archiver hangs") << "hang";
        QTest::newRow("no archiver") << "none";
        QTest::newRow("values.txt cannot be written") << "values";
    }

    void failedSaveKeepsTheOldFile()
    {
        QFETCH(QString, how);
        QCOMPARE(openAndWait(sample()), 0);
        QVERIFY(package_->loadEnglishTexts());
        QCOMPARE(package_->loadDescription(), QString());
        const QString old = path("a.kxs");
        QVERIFY(QFile::copy(sample(), old));
        // Kept in memory, so the comparison after the failed save does not depend on the sample.
        const QByteArray before = readFile(old);
        if (how == "exit")
            package_->setArchiverProgram(makeScript(path("fake7z"), "echo broken\nexit 2\n"));
        // The time limit has to be shortened as well, or the save would wait for the sleeping
        // script.
        if (how == "hang") {
            package_->setArchiverProgram(makeScript(path("fake7z"), "exec sleep 30\n"));
            package_->setArchiverTimeout(300);
        }
        if (how == "none")
            package_->setArchiverProgram(QString());
        // A folder in the place of values.txt cannot be opened for writing, not even by the
        // superuser, for whom missing write permission would be no obstacle.
        if (how == "values") {
            QFile::remove(work() + "/values.txt");
            QVERIFY(QDir(work()).mkdir("values.txt"));
        }
        QVERIFY(!package_->save(old));
        QVERIFY(!package_->errorString().isEmpty());
        QCOMPARE(readFile(old), before);
        // The pattern covers hidden files named after the package, where a save's temporary file
        // would be left.
        QCOMPARE(QDir(root_.path()).entryList({".a.kxs*"}, QDir::Files | QDir::Hidden), QStringList());
        QFile::remove(old);
        QFile::remove(path("fake7z"));
    }

    // A failed save says why in one sentence, the system's reason first, keeps the old file and leaves
    // nothing beside it; the pages are not told that their values are saved.
    void failedSaveNamesTheCause_data()
    {
        QTest::addColumn<QString>("how");
        // The errno whose system text the message has to carry.
        QTest::addColumn<int>("error");
        // True where the package can be begun and the archiver itself runs out of room. In the
        // other rows the save fails before the archiver is started.
        QTest::addColumn<bool>("archiverRan");
        QTest::newRow("under a file") << "under a file" << int(ENOTDIR) << false;
        QTest::newRow("full disk") << "full disk" << int(ENOSPC) << true;
        QTest::newRow("read-only") << "read-only" << int(EROFS) << false;
    }

    void failedSaveNamesTheCause()
    {
        QFETCH(QString, how);
        QFETCH(int, error);
        QFETCH(bool, archiverRan);
        SaveTrap trap {how, nullptr, QString()};
        // Made before anything is opened, so a machine without the right to mount skips the row at
        // once.
        if (!trap.make(root_.path()))
            QSKIP("no small file system can be mounted here");
        QCOMPARE(openAndWait(sample()), 0);
        QVERIFY(package_->loadEnglishTexts());
        QCOMPARE(package_->loadDescription(), QString());
        // One changed value lets the test see whether a failed save wrongly marks it as saved.
        host_->cache->writeValue(host_->h("CT_PRI"), "500");
        const QString target = trap.folder + "/a.kxs";
        if (how != "under a file")
            QVERIFY(QFile::copy(sample(), target));
        // The order is make(), copy, spring(): the copy needs a writable disk, the save needs the
        // sprung trap.
        QVERIFY(trap.spring());
        QVERIFY(!package_->save(target));
        // The whole sentence is compared. The full path and the archiver's output belong in
        // errorDetails(), not here.
        QCOMPARE(package_->errorString(), "a.kxs was not saved: " + qt_error_string(error) + ".");
        QVERIFY2(package_->errorDetails().startsWith(target), qPrintable(package_->errorDetails()));
        if (archiverRan)
            QVERIFY2(package_->errorDetails().contains("errno="), qPrintable(package_->errorDetails()));
        QCOMPARE(host_->savedCount, 0);
        // The value has to stay changed, or the user could close without being asked and lose it.
        QVERIFY(host_->cache->isChanged(host_->h("CT_PRI")));
        if (how != "under a file") {
            QCOMPARE(readFile(target), readFile(sample()));
            QStringList left = QDir(trap.folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
            // .filler is taken out before the comparison, so only something left by the save can
            // make the lists differ.
            left.removeAll(".filler");
            QCOMPARE(left, QStringList {"a.kxs"});
        }
        // Saved elsewhere, the values are saved.
        QVERIFY2(package_->save(path("b.kxs")), qPrintable(package_->errorString()));
        // One notice, not two: the failed attempt sent none and the good one exactly one.
        QCOMPARE(host_->savedCount, 1);
        QVERIFY(!host_->cache->isChanged(host_->h("CT_PRI")));
        QFile::remove(path("b.kxs"));
        QFile::remove(root_.filePath("plain.txt"));
    }

    // The temporary file's name is short: a package whose name is near the system's limit saves.
    void savesUnderALongName()
    {
        QCOMPARE(openAndWait(sample()), 0);
        QVERIFY(package_->loadEnglishTexts());
        QCOMPARE(package_->loadDescription(), QString());
        // 246 letters and ".kxs" make 250 characters, and file names are commonly limited to 255
        // bytes. A temporary name like .NAME.1x003ap.tmp would add 13 and reach 263, too long to
        // create.
        const QString target = path(QString(246, 'n') + ".kxs");
        QCOMPARE(QFileInfo(target).fileName().size(), 250);
        QVERIFY(QFile::copy(sample(), target));
        QVERIFY2(package_->save(target), qPrintable(package_->errorString()));
        QCOMPARE(listZip(PackageArchiver::defaultProgram(), target).size(), SampleMembers.size());
        // Any hidden entry in the root folder counts here, whatever its name, as the temporary
        // name does not contain the package's.
        QCOMPARE(QDir(root_.path()).entryList({".*"}, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList());
        QFile::remove(target);
    }

    // What killed saves left beside the package goes at its next save; what another program's save
    // is making now, and anything not made by a save, stays.
    void leftoversOfEarlierSavesGo()
    {
        QCOMPARE(openAndWait(sample()), 0);
        QVERIFY(package_->loadEnglishTexts());
        QCOMPARE(package_->loadDescription(), QString());
        // A folder of its own lets the test compare the complete listing after the save.
        const QString folder = path("bay");
        QVERIFY(QDir().mkpath(folder));
        const QString target = folder + "/big.kxs";
        QVERIFY(QFile::copy(sample(), target));
        // The file is aged before its folder, and the folder last of all, because making a file
        // renews the modification time of the folder it is in.
        const auto saveFolder = [&](const QString &name, qint64 secs) {
            return QDir(folder).mkdir(name) && writeFile(folder + "/" + name + "/new.kxs", QByteArray(4096, 'z'))
                && age(folder + "/" + name + "/new.kxs", secs) && age(folder + "/" + name, secs);
        };
        const auto leftover = [&](const QString &name, qint64 secs) {
            return writeFile(folder + "/" + name, QByteArray(4096, 'z')) && age(folder + "/" + name, secs);
        };
        // Killed saves: one of this program, two of earlier versions.
        QVERIFY(saveFolder(".kxsave-0killed0", 3600));
        // Two lengths of the middle part, seven characters and one, both count as a save's; the
        // nine of TOOLONG99 further down do not.
        QVERIFY(leftover(".big.kxs.1x003ap.tmp", 3600));
        QVERIFY(leftover(".big.kxs.z.tmp", 3600));
        // Saves that may still run: locked by their program, or written a moment ago.
        QVERIFY(saveFolder(".kxsave-00locked", 3600));
        // Opening the directory itself gives a descriptor that flock() can lock. Such a lock
        // belongs to the open file, not to the process, so the save notices it although it runs in
        // this same process.
        const int lock = ::open(QFile::encodeName(folder + "/.kxsave-00locked").constData(), O_RDONLY | O_DIRECTORY);
        QVERIFY(lock >= 0 && ::flock(lock, LOCK_EX | LOCK_NB) == 0);
        // Neither of these two is locked; their age alone has to protect them.
        QVERIFY(saveFolder(".kxsave-00recent", 0));
        QVERIFY(leftover(".big.kxs.1x003aq.tmp", 0));
        // Not a save's: another package's, other patterns, a folder in a save folder.
        QVERIFY(leftover(".other.kxs.1x003ap.tmp", 3600));
        QVERIFY(leftover(".big.kxs.1x003ap.tmp.keep", 3600));
        QVERIFY(leftover(".big.kxs.TOOLONG99.tmp", 3600));
        // The name fits a save folder, but it is a plain file and so has to stay.
        QVERIFY(leftover(".kxsave-0notadir", 3600));
        QVERIFY(saveFolder(".kxsave-00nested", 3600));
        QVERIFY(QDir(folder).mkdir(".kxsave-00nested/inner"));
        // Making "inner" renewed the time of the folder around it. Without ageing it again the
        // folder would be spared for being recent, and the test would not show that nesting spares
        // it.
        QVERIFY(age(folder + "/.kxsave-00nested/inner", 3600) && age(folder + "/.kxsave-00nested", 3600));

        // The lock is held during the whole save and given up only after it.
        QVERIFY2(package_->save(target), qPrintable(package_->errorString()));
        ::close(lock);
        QStringList left = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        left.sort();
        // Just three entries are gone: .kxsave-0killed0, .big.kxs.1x003ap.tmp and .big.kxs.z.tmp.
        QCOMPARE(left,
            (QStringList {".big.kxs.1x003ap.tmp.keep", ".big.kxs.1x003aq.tmp", ".big.kxs.TOOLONG99.tmp",
                ".kxsave-00locked", ".kxsave-00nested", ".kxsave-00recent", ".kxsave-0notadir",
                ".other.kxs.1x003ap.tmp", "big.kxs"}));
        // A spared folder has to keep its content too, not just its name.
        QCOMPARE(readFile(folder + "/.kxsave-00locked/new.kxs"), QByteArray(4096, 'z'));
        SettingsPackage::removeDirectory(folder, true);
    }

    // A save asks before it replaces a package that was saved over since it was opened or saved here.
    void changesOnDiskAreNoticed()
    {
        const QString a = path("a.kxs");
        QVERIFY(QFile::copy(sample(), a));
        QCOMPARE(openAndWait(a), 0);
        QVERIFY(package_->loadEnglishTexts());
        QCOMPARE(package_->loadDescription(), QString());
        QVERIFY(!package_->changedOnDisk(a));
        // A path that is neither the open package nor on disk raises no question.
        QVERIFY(!package_->changedOnDisk(path("other.kxs")));
        // Another window saved it: a new file in its place.
        QVERIFY(makePackage(path("b.kxs"), {{"values.txt", valuesWith("UNIT_LOC_1", "BBB")}}));
        // QFile::rename() does not overwrite, so the old file has to be moved away before the new
        // one can take its name.
        QVERIFY(QFile::rename(a, path("a.old")) && QFile::rename(path("b.kxs"), a));
        QVERIFY(package_->changedOnDisk(a));
        // Once saved here, the file on disk is this window's again.
        QVERIFY2(package_->save(a), qPrintable(package_->errorString()));
        QVERIFY(!package_->changedOnDisk(a));
        // Rewritten in place to the same size and time: the content tells.
        const QFileInfo before(a);
        QByteArray content = readFile(a);
        // The exclusive or with 0x55 flips four bits, so the byte is certain to change while the
        // size stays the same.
        content[content.size() / 2] = char(content.at(content.size() / 2) ^ 0x55);
        QFile file(a);
        // ReadWrite does not truncate, so the bytes are written over the old ones in the same
        // file.
        QVERIFY(file.open(QIODevice::ReadWrite));
        QCOMPARE(file.write(content), qint64(content.size()));
        QVERIFY(file.setFileTime(before.lastModified(), QFileDevice::FileModificationTime));
        file.close();
        // Makes sure the time was really put back; with size and time equal, the change below can
        // be noticed only through the content.
        QCOMPARE(QFileInfo(a).lastModified(), before.lastModified());
        QVERIFY(package_->changedOnDisk(a));
        // Gone: nothing is replaced.
        QVERIFY(QFile::remove(a));
        // With no file there, a save would overwrite nothing, so there is nothing to ask.
        QVERIFY(!package_->changedOnDisk(a));
        QFile::remove(path("a.old"));
    }

    // A member whose name begins with "." is unpacked with the others and saved with them.
    void dotMembersSurviveASave()
    {
        QVector<Member> members;
        for (const QString &name : SampleMembers)
            members << file(name, readFile(kxTestData("/relay/") + name));
        members << file(".relaycfg", "kept");
        QVERIFY(makeZip(path("dot.kxs"), members));
        QCOMPARE(openAndWait(path("dot.kxs")), 0);
        QVERIFY(package_->loadEnglishTexts());
        QCOMPARE(package_->loadDescription(), QString());
        QCOMPARE(readFile(work() + "/.relaycfg"), QByteArray("kept"));
        // Saving over the package that was opened shows that the dot member comes from the work
        // directory, not from the old archive.
        QVERIFY2(package_->save(path("dot.kxs")), qPrintable(package_->errorString()));
        QVERIFY(listZip(PackageArchiver::defaultProgram(), path("dot.kxs")).contains(".relaycfg"));
        QFile::remove(path("dot.kxs"));
    }

    // The values.txt of a save finds no room in the work directory: the save fails and the old
    // package stays as it was, instead of taking an empty values.txt.
    void fullDiskKeepsTheOldPackage()
    {
        FullDisk disk(512);
        if (!disk.isValid())
            QSKIP("no small file system can be mounted here");
        // Set before opening, so that the members are unpacked onto the small disk; cleanup() sets
        // it back.
        setWorkDirectory(disk.path());
        QCOMPARE(openAndWait(sample()), 0);
        QVERIFY(package_->loadEnglishTexts());
        QCOMPARE(package_->loadDescription(), QString());
        // Removed before the filling, so that the space it frees is used up as well and the save
        // has to create the file anew with no room.
        QVERIFY(QFile::remove(disk.filePath("values.txt")));
        QVERIFY(disk.fill());
        // The old package lies in the root folder, outside the full disk, so the failure comes
        // from values.txt and not from the target.
        const QString old = path("full.kxs");
        QVERIFY(QFile::copy(sample(), old));
        QVERIFY(!package_->save(old));
        QVERIFY(!package_->errorString().isEmpty());
        QCOMPARE(readFile(old), readFile(sample()));
        QFile::remove(old);
        // The package is dropped and its files are deleted while the disk still exists; `disk`
        // goes at the end of this function, before cleanup() runs.
        package_.reset();
        SettingsPackage::emptyDirectory(disk.path());
    }

    // A values.txt above the members' limit is refused unread, and the message says why.
    void oversizedValuesAreNamed()
    {
        QCOMPARE(openAndWait(sample()), 0);
        // Set after the unpack, so the small limit meets only the reading of values.txt.
        QSettings(makerName(), productName()).setValue("SettingsDialog/maxMemberMB", 1);
        // The value alone is 1 MB, and the other lines bring the file just above the limit. The
        // message still says 1.0 MB, because it is rounded.
        QVERIFY(writeFile(work() + "/values.txt", valuesWith("UNIT_NAME_1", QByteArray(1024 * 1024, 'x'))));
        QVERIFY(package_->loadEnglishTexts());
        // Has to come before the load that prints the warning. The test also fails if the warning
        // does not come.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("more than the 1 MB a package member may have"));
        const QString got = package_->loadDescription();
        QVERIFY2(got.startsWith("The values file cannot be read: values.txt is 1.0 MB, more than the 1 MB"),
            qPrintable(got));
        // A refused file leaves the cache empty instead of partly filled.
        QCOMPARE(host_->cache->count(), 0);
    }

    void unloadKeepsProjects()
    {
        QCOMPARE(openAndWait(sample()), 0);
        QVERIFY(package_->loadEnglishTexts());
        QCOMPARE(package_->loadDescription(), QString());
        // Loading does not set this state here, so the test does, to see unload() take it back to
        // NoFile.
        package_->setFileOpen(SettingsPackage::LoadedFile);
        QVERIFY(QDir(work()).mkpath("projects/p1"));
        QVERIFY(writeFile(work() + "/projects/p1/p.kxp", "p"));
        package_->unload();
        // The sample's members are gone, while the project with its folders stays.
        QCOMPARE(tree(work()), (QStringList {"projects/", "projects/p1/", "projects/p1/p.kxp"}));
        QCOMPARE(package_->fileOpen(), int(SettingsPackage::NoFile));
        QCOMPARE(host_->cache->count(), 0);
        QCOMPARE(host_->db->crc(), 0);
        // A second unload of the empty state is harmless.
        package_->unload();
        QCOMPARE(tree(work()), (QStringList {"projects/", "projects/p1/", "projects/p1/p.kxp"}));
    }

    void closeQuestion_data()
    {
        QTest::addColumn<bool>("showMsg");
        QTest::addColumn<int>("choice");
        QTest::addColumn<bool>("saveResult");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<QString>("ran"); // what was run: a ask, s save, S save as
        using P = SettingsPackage;
        // The choice is Cancel and saving would fail, yet the result is to close: without a
        // question neither of the two is looked at.
        QTest::newRow("no question") << false << int(P::CancelChoice) << false << true << "";
        QTest::newRow("cancel") << true << int(P::CancelChoice) << true << false << "a";
        // saveResult is false here to show that it plays no part when nothing is saved.
        QTest::newRow("don't save") << true << int(P::DontSaveChoice) << false << true << "a";
        QTest::newRow("save") << true << int(P::SaveChoice) << true << true << "as";
        // A failed save keeps the window open, since closing would lose the changes.
        QTest::newRow("save fails") << true << int(P::SaveChoice) << false << false << "as";
        QTest::newRow("save as") << true << int(P::SaveAsChoice) << true << true << "aS";
        QTest::newRow("save as cancelled") << true << int(P::SaveAsChoice) << false << false << "aS";
    }

    void closeQuestion()
    {
        QFETCH(bool, showMsg);
        QFETCH(int, choice);
        QFETCH(bool, saveResult);
        QFETCH(bool, closes);
        QFETCH(QString, ran);
        // Each callback adds its letter, so the log shows what was called and in which order: "as"
        // is the question followed by one save.
        QString log;
        const bool result = SettingsPackage::confirmClose(
            showMsg,
            [&] {
                log += 'a';
                return SettingsPackage::CloseChoice(choice);
            },
            [&] {
                log += 's';
                return saveResult;
            },
            [&] {
                log += 'S';
                return saveResult;
            });
        QCOMPARE(result, closes);
        QCOMPARE(log, ran);
    }

    // The sample package is made of the sample relay's files: after a change to them the
    // generator has to run again.
    void sampleHoldsTheRelayFiles()
    {
        QCOMPARE(openAndWait(sample()), 0);
        QStringList names = QDir(work()).entryList(QDir::Files);
        names.sort();
        QStringList expected = SampleMembers;
        expected.sort();
        QCOMPARE(names, expected);
        for (const QString &name : SampleMembers) {
            // Whole contents are compared inside QVERIFY2 so that a failure names the file and the
            // command to run instead of printing bytes.
            QVERIFY2(readFile(work() + "/" + name) == readFile(kxTestData("/relay/") + name),
                qPrintable(name + " of sample.kxs differs from tests/data/relay: run tests/data/relay/generate.py"));
        }
    }

    void removeDirectoryRefusesDangerousPaths()
    {
        // Empty, relative and root paths have to be refused before anything is deleted, even with
        // true as the second argument.
        QVERIFY(!SettingsPackage::removeDirectory(QString(), true));
        QVERIFY(!SettingsPackage::removeDirectory("relative/path", true));
        QVERIFY(!SettingsPackage::removeDirectory("/", true));
        QVERIFY(!SettingsPackage::removeDirectory(QDir::rootPath(), true));
        // The work directory still stands after the refused calls.
        QVERIFY(QDir(work()).exists());
    }
};

// The macro creates the application object whose event loop QSignalSpy::wait() relies on. The
// include after it is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(tst_SettingsPackage)
#include "tst_settingspackage.moc"
