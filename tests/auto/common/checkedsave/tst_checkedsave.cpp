/*
 * Checks that CheckedSave either brings all bytes into a file or reports a failure with a text and
 * leaves the old contents as they were. Plain cases run in a temporary folder. The full-disk cases
 * run on a small file system from FullDisk and are skipped where none can be mounted; they write
 * the old file while there is room, fill the disk up to a given rest, try the new write and read
 * the file back.
 */
#include "checkedsave.h"

#include "fulldisk.h"

#include <QDataStream>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

class tst_CheckedSave : public QObject
{
    Q_OBJECT

private slots:
    void writesAndReplaces();
    void fullDiskKeepsOldFile_data();
    void fullDiskKeepsOldFile();
    void missingFolderFails();
    void permissions();
    void appendsToTheEnd();
    void fullDiskAppendKeepsTheOldEnd_data();
    void fullDiskAppendKeepsTheOldEnd();
};

// The text for a file that cannot be opened keeps it apart from an empty one in the comparisons.
static QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void tst_CheckedSave::writesAndReplaces()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("values.txt"));
    QString error;
    QVERIFY(CheckedSave::write(path, "first\n", &error));
    // The second write replaces the first; only append() adds to the end.
    QVERIFY(CheckedSave::write(path, "second\n", &error, QIODevice::Text));
    QCOMPARE(readAll(path), QByteArray("second\n"));
    QVERIFY(error.isEmpty());
}

// How the bytes get to the disk: Whole goes through CheckedSave::write(), the others fill a
// QSaveFile themselves and leave only the end to CheckedSave::commit(). The table holds them as
// int.
enum Writer { Whole, Raw, Text, Data };

void tst_CheckedSave::fullDiskKeepsOldFile_data()
{
    QTest::addColumn<int>("writer");
    QTest::addColumn<int>("size");
    // The bytes left free once the old file is in place.
    QTest::addColumn<int>("room");
    // Smaller than QSaveFile's buffer: only the flush meets the full disk, which commit() alone misses.
    QTest::newRow("buffered, one write") << int(Whole) << 3000 << 0;
    QTest::newRow("streamed, small") << int(Raw) << 3000 << 0;
    QTest::newRow("larger than the disk") << int(Whole) << 200000 << 0;
    // The disk takes the first page and then refuses the rest; a stream drops the rest without an
    // error on the file.
    QTest::newRow("first page fits") << int(Whole) << 200000 << 4096;
    QTest::newRow("text stream, first page fits") << int(Text) << 40000 << 4096;
    QTest::newRow("data stream, first page fits") << int(Data) << 40000 << 4096;
}

void tst_CheckedSave::fullDiskKeepsOldFile()
{
    QFETCH(int, writer);
    QFETCH(int, size);
    QFETCH(int, room);
    FullDisk disk;
    if (!disk.isValid())
        QSKIP("No right to mount a small file system here");
    const QString path = disk.filePath(QStringLiteral("values.txt"));
    QString error;
    // Has to come before the fill, since afterwards there may be no room even for this.
    QVERIFY(CheckedSave::write(path, "old\n", &error));
    QVERIFY(disk.fill(room));

    const QByteArray bytes(size, 'x');
    bool ok = false;
    if (writer == Whole) {
        ok = CheckedSave::write(path, bytes, &error);
    } else {
        QSaveFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        if (writer == Raw) {
            // The result of write() is not looked at, so commit() has to notice the failure from
            // the file alone.
            file.write(bytes);
            ok = CheckedSave::commit(file, &error);
        } else if (writer == Text) {
            QTextStream out(&file);
            out << QString::fromLatin1(bytes);
            // The stream keeps text in a buffer of its own, so commit() is given the stream too:
            // the file alone does not know of text not yet handed over, nor of a failure the
            // stream noted.
            ok = CheckedSave::commit(file, out, &error);
        } else {
            QDataStream out(&file);
            // Writes the bytes without the length that operator<< for a QByteArray would put in
            // front.
            out.writeRawData(bytes.constData(), bytes.size());
            ok = CheckedSave::commit(file, out, &error);
        }
    }
    QVERIFY(!ok);
    // The disk's own word, also where it took the first part of a large write.
    QVERIFY2(error.contains(QLatin1String("No space left on device")), qPrintable(error));
    QCOMPARE(readAll(path), QByteArray("old\n"));
    // No temporary file of the failed write is left behind.
    QCOMPARE(QDir(disk.path()).entryList(QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden).size(), 2);
}

void tst_CheckedSave::missingFolderFails()
{
    QTemporaryDir dir;
    QString error;
    QVERIFY(!CheckedSave::write(dir.filePath(QStringLiteral("no/such/folder/x.txt")), "x", &error));
    QVERIFY(!error.isEmpty());
    // Never opened, so there is nothing to commit; that counts as a failure, not as an empty
    // success.
    QSaveFile closed(dir.filePath(QStringLiteral("closed.txt")));
    QVERIFY(!CheckedSave::commit(closed, &error));
}

void tst_CheckedSave::permissions()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("key.pem"));
    QString error;
    // NotOpen is zero and adds no open flag; it only fills the place before the permissions.
    QVERIFY(CheckedSave::write(path, "secret", &error, QIODevice::NotOpen,
                               QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
        | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    // Only the group and other bits are compared, because QFile::permissions() can also report
    // bits for the current user, which are not the point here.
    QCOMPARE(QFile::permissions(path) & others, QFileDevice::Permissions());
    QVERIFY(QFile::permissions(path) & QFileDevice::WriteOwner);
    QCOMPARE(readAll(path), QByteArray("secret"));
}

QTEST_GUILESS_MAIN(tst_CheckedSave)
#include "tst_checkedsave.moc"

void tst_CheckedSave::appendsToTheEnd()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("records.txt"));
    QString error;
    // The file does not exist yet: append() creates it, but not a missing folder, as the last call
    // shows.
    QVERIFY(CheckedSave::append(path, "#head\n", &error));
    QVERIFY(CheckedSave::append(path, "1,2\n", &error, QIODevice::Text));
    QCOMPARE(readAll(path), QByteArray("#head\n1,2\n"));
    QVERIFY(error.isEmpty());
    QVERIFY(!CheckedSave::append(dir.filePath(QStringLiteral("no/folder/x.txt")), "x", &error));
    QVERIFY(!error.isEmpty());
}

void tst_CheckedSave::fullDiskAppendKeepsTheOldEnd_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("room");
    // Past the page the file already has, which holds a short line whatever the disk.
    QTest::newRow("no room") << 5000 << 0;
    // The disk takes a part of the line and refuses the rest.
    QTest::newRow("part fits") << 20000 << 4096;
}

void tst_CheckedSave::fullDiskAppendKeepsTheOldEnd()
{
    QFETCH(int, size);
    QFETCH(int, room);
    FullDisk disk;
    if (!disk.isValid())
        QSKIP("No right to mount a small file system here");
    const QString path = disk.filePath(QStringLiteral("records.txt"));
    QString error;
    QVERIFY(CheckedSave::append(path, "#head\n", &error));
    QVERIFY(disk.fill(room));
    // With 20000 bytes against 4096 free, a first part can reach the disk before the rest is
    // refused. That part must not stay behind the old end, or the file would close with half a
    // record.
    QVERIFY(!CheckedSave::append(path, QByteArray(size, 'x') + '\n', &error, QIODevice::Text));
    QVERIFY2(error.contains(QLatin1String("No space left on device")), qPrintable(error));
    QCOMPARE(readAll(path), QByteArray("#head\n"));
}
