// The work folders: a new one is private and locked while this program runs, and the start-up
// clean-up removes the folders of programs that have gone, and nothing else.

#include "settingsfile/workfolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
bool touch(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write("x") == 1;
}

// Whether a program could lock the file now, as the clean-up would.
bool lockable(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return ok;
}
} // namespace

class tst_WorkFolders : public QObject
{
    Q_OBJECT

private slots:
    void names_data();
    void names();
    void createMakesPrivateLockedFolder();
    void releaseUnlocksAndRemovesLock();
    void removeStaleRemovesOnlyFoldersOfGonePrograms();
    void locksTellWhichPackageIsOpen();
};

void tst_WorkFolders::names_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("work");
    QTest::newRow("made by create") << "17122026074512345_0a1b2c3" << true;
    QTest::newRow("short random part") << "17122026074512345_0a1b2c" << false;
    QTest::newRow("upper-case hex") << "17122026074512345_0A1B2C3" << false;
    QTest::newRow("short stamp") << "1712202607451234_0a1b2c3" << false;
    QTest::newRow("other folder") << "SettingFiles" << false;
    QTest::newRow("hidden") << ".17122026074512345_0a1b2c3" << false;
}

void tst_WorkFolders::names()
{
    QFETCH(QString, name);
    QFETCH(bool, work);
    QCOMPARE(WorkFolders::isWorkFolderName(name), work);
}

void tst_WorkFolders::createMakesPrivateLockedFolder()
{
    QTemporaryDir parent;
    QVERIFY(parent.isValid());
    const QString path = WorkFolders::create(parent.path());
    QVERIFY(QFileInfo(path).isDir());
    QVERIFY(WorkFolders::isWorkFolderName(QFileInfo(path).fileName()));
    struct stat info;
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &info), 0);
    QCOMPARE(int(info.st_mode & 0777), 0700);
    QVERIFY(QFileInfo::exists(WorkFolders::lockPath(path)));
    QVERIFY(!lockable(WorkFolders::lockPath(path)));
    // Two folders made at once never share a name; only the two locks lie beside them.
    const QString second = WorkFolders::create(parent.path());
    QVERIFY(second != path);
    QCOMPARE(QDir(parent.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), 4);
    WorkFolders::release(path);
    WorkFolders::release(second);
}

void tst_WorkFolders::releaseUnlocksAndRemovesLock()
{
    QTemporaryDir parent;
    QVERIFY(parent.isValid());
    const QString path = WorkFolders::create(parent.path());
    QVERIFY(QDir(path).removeRecursively());
    WorkFolders::release(path);
    QVERIFY(!QFileInfo::exists(WorkFolders::lockPath(path)));
    // A path that create did not make is left alone.
    const QString other = parent.path() + "/17122026074512345_0a1b2c3";
    QVERIFY(touch(WorkFolders::lockPath(other)));
    WorkFolders::release(other);
    QVERIFY(QFileInfo::exists(WorkFolders::lockPath(other)));
}

void tst_WorkFolders::removeStaleRemovesOnlyFoldersOfGonePrograms()
{
    QTemporaryDir parent;
    QTemporaryDir outside;
    QVERIFY(parent.isValid() && outside.isValid());
    const QString root = parent.path() + '/';
    QDir dir(parent.path());

    // Left by a program that was killed: a folder with a package in it and a lock nobody holds.
    const QString gone = root + "01012026000000000_0000001";
    QVERIFY(dir.mkpath(gone + "/sub"));
    QVERIFY(touch(gone + "/values.txt") && touch(gone + "/sub/menustruct.xml"));
    QVERIFY(touch(WorkFolders::lockPath(gone)));
    // In use by this program.
    const QString mine = WorkFolders::create(parent.path());
    QVERIFY(touch(mine + "/values.txt"));
    // In use by another program: its lock is held through a descriptor of its own.
    const QString other = root + "01012026000000000_0000002";
    QVERIFY(dir.mkdir(other) && touch(other + "/values.txt") && touch(WorkFolders::lockPath(other)));
    const int held = ::open(QFile::encodeName(WorkFolders::lockPath(other)).constData(), O_RDWR | O_CLOEXEC);
    QVERIFY(held >= 0);
    QCOMPARE(::flock(held, LOCK_EX | LOCK_NB), 0);
    // Without a lock (an older program's, or one whose lock could not be made): whose it is, is unknown.
    const QString unlocked = root + "01012026000000000_0000003";
    QVERIFY(dir.mkdir(unlocked));
    // Not named like a work folder.
    const QString notes = root + "notes";
    QVERIFY(dir.mkdir(notes) && touch(WorkFolders::lockPath(notes)));
    // A file, and a link to a folder elsewhere, in a work folder's place.
    const QString file = root + "01012026000000000_0000004";
    QVERIFY(touch(file) && touch(WorkFolders::lockPath(file)));
    const QString link = root + "01012026000000000_0000005";
    QVERIFY(touch(outside.path() + "/keep.txt"));
    QVERIFY(QFile::link(outside.path(), link) && touch(WorkFolders::lockPath(link)));
    // A lock whose folder has gone already.
    const QString lockOnly = root + "01012026000000000_0000006";
    QVERIFY(touch(WorkFolders::lockPath(lockOnly)));

    QCOMPARE(WorkFolders::removeStale(parent.path()), 1);

    QVERIFY(!QFileInfo::exists(gone));
    QVERIFY(!QFileInfo::exists(WorkFolders::lockPath(gone)));
    QVERIFY(!QFileInfo::exists(WorkFolders::lockPath(lockOnly)));
    const QStringList kept {mine + "/values.txt", WorkFolders::lockPath(mine), other + "/values.txt",
        WorkFolders::lockPath(other), unlocked, notes, WorkFolders::lockPath(notes), file,
        WorkFolders::lockPath(file), WorkFolders::lockPath(link), outside.path() + "/keep.txt"};
    for (const QString &path : kept)
        QVERIFY2(QFileInfo::exists(path), qPrintable(path));
    QVERIFY(QFileInfo(link).isSymLink());
    QVERIFY(!lockable(WorkFolders::lockPath(mine)));

    // Once the other program has ended, its folder goes at the next clean-up.
    ::close(held);
    QCOMPARE(WorkFolders::removeStale(parent.path()), 1);
    QVERIFY(!QFileInfo::exists(other));
    QVERIFY(QFileInfo::exists(mine));
    WorkFolders::release(mine);
}

// A program notes its open package in its lock; another finds it there while the lock is held.
void tst_WorkFolders::locksTellWhichPackageIsOpen()
{
    QTemporaryDir parent;
    QVERIFY(parent.isValid());
    const QString package = parent.path() + "/plants/bay 1.kxs";
    const QString mine = WorkFolders::create(parent.path());
    // This program's own lock is no other program's.
    WorkFolders::setPackage(mine, package);
    QCOMPARE(QFile(WorkFolders::lockPath(mine)).size(), qint64(QFile::encodeName(package).size()));
    QVERIFY(!WorkFolders::isPackageOpenElsewhere(mine, package));

    // Another program's lock, held through a descriptor of its own, naming the package.
    const QString other = parent.path() + "/01012026000000000_0000002";
    QVERIFY(QDir().mkdir(other));
    QFile lock(WorkFolders::lockPath(other));
    QVERIFY(lock.open(QIODevice::WriteOnly) && lock.write(QFile::encodeName(package)) > 0 && lock.flush());
    QCOMPARE(::flock(lock.handle(), LOCK_EX | LOCK_NB), 0);
    QVERIFY(WorkFolders::isPackageOpenElsewhere(mine, package));
    QVERIFY(WorkFolders::isPackageOpenElsewhere(mine, parent.path() + "/plants/../plants/bay 1.kxs"));
    QVERIFY(!WorkFolders::isPackageOpenElsewhere(mine, package + ".bak"));
    QVERIFY(!WorkFolders::isPackageOpenElsewhere(mine, parent.path() + "/plants/bay 1"));
    QVERIFY(!WorkFolders::isPackageOpenElsewhere(mine, QString()));
    // That program closed the package, or ended.
    QVERIFY(lock.resize(0) && lock.seek(0));
    QVERIFY(!WorkFolders::isPackageOpenElsewhere(mine, package));
    QVERIFY(lock.write(QFile::encodeName(package)) > 0 && lock.flush());
    lock.close();
    QVERIFY(!WorkFolders::isPackageOpenElsewhere(mine, package));

    // Closing the package here empties the note.
    WorkFolders::setPackage(mine, QString());
    QCOMPARE(QFile(WorkFolders::lockPath(mine)).size(), qint64(0));
    WorkFolders::release(mine);
}

QTEST_GUILESS_MAIN(tst_WorkFolders)
#include "tst_workfolders.moc"
