#include "../mimic450test.h"

#include "fulldisk.h"
#include "mimic450/mimic450resources.h"
#include "mimic450/mimiclibraryfile.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace mimic450test;

class tst_MimicLibraryFile : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir dir;

    static QByteArray library(int version, const QVector<ItemProperties> &records)
    {
        const MimicVersionScope scope(mimicWriteVersion, version);
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_5_15);
        out << qint32(version);
        for (const ItemProperties &record : records)
            out << record;
        return bytes;
    }
    QString save(const QString &name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return QString();
        return path;
    }
    static QVector<ItemProperties> three() { return {userItem("a", 2), userItem("b", 1), userItem("c", 3)}; }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        initMimic450Resources();
    }

    void builtInLibraries_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("count");
        QTest::newRow("white") << ":/files/mimic_lib_white.kxmlib" << 91;
        QTest::newRow("black") << ":/files/mimic_lib_black.kxmlib" << 125;
    }
    void builtInLibraries()
    {
        QFETCH(QString, path);
        QFETCH(int, count);
        QCOMPARE(fileBytes(path).left(4), QByteArray::fromHex("00000009"));
        QVector<ItemProperties> records;
        QString error;
        QCOMPARE(MimicLibraryFile::read(path, &records, &error), MimicLibraryFile::Complete);
        QCOMPARE(records.size(), count);
        for (const ItemProperties &record : qAsConst(records)) {
            QVERIFY2(!record.name().isEmpty(), "every built-in item has a name");
            QVERIFY2(record.imageCount() >= 1 && record.imageCount() <= 20, qPrintable(record.name()));
            for (int i = 0; i < record.imageCount(); ++i) {
                const QPixmap pixmap = record.imagePixmap(i);
                QVERIFY2(!pixmap.isNull(), qPrintable(record.name()));
                QCOMPARE(pixmap.size(), QSize(record.imageWidth(i), record.imageHeight(i)));
                QVERIFY(!record.imageFileName(i).isEmpty());
            }
        }
    }

    void refusedFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("version 13") << library(13, three()).replace(0, 4, QByteArray::fromHex("0000000d"));
        QTest::newRow("version -1") << library(12, three()).replace(0, 4, QByteArray::fromHex("ffffffff"));
        QTest::newRow("3 bytes") << QByteArray::fromHex("000000");
        QTest::newRow("empty") << QByteArray();
    }
    void refusedFiles()
    {
        QFETCH(QByteArray, bytes);
        QVector<ItemProperties> records {ItemProperties()};
        QString error;
        mimicReadVersion = 5;
        QCOMPARE(MimicLibraryFile::read(save("refused.kxmlib", bytes), &records, &error), MimicLibraryFile::NotLibrary);
        QCOMPARE(mimicReadVersion, 5);
        mimicReadVersion = 12;
        QVERIFY(records.isEmpty());
        QVERIFY(!error.isEmpty());
    }

    void versionOnlyIsAnEmptyLibrary()
    {
        QVector<ItemProperties> records;
        QCOMPARE(MimicLibraryFile::read(save("four.kxmlib", QByteArray::fromHex("0000000c")), &records),
            MimicLibraryFile::Complete);
        QVERIFY(records.isEmpty());
    }

    // Reading used to go on through a damaged record to the end of the file: the broken record, with
    // defaults for what was missing, and whatever the rest decoded to were taken as items.
    void readingStopsAtTheFirstDamagedRecord_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("good");
        const QByteArray whole = library(12, three());
        const int third = library(12, {userItem("a", 2), userItem("b", 1)}).size();
        QTest::newRow("cut in the third record") << whole.left(whole.size() - 10) << 2;
        QTest::newRow("cut after the third's name") << whole.left(third + 120) << 2;
        QTest::newRow("third's pictures counted 2^31")
            << QByteArray(whole).replace(third + 1, 4, QByteArray::fromHex("80000000")) << 2;
        QTest::newRow("first record cut") << whole.left(40) << 0;
        QTest::newRow("garbage after two") << library(12, {userItem("a"), userItem("b")}) + QByteArray(7, '\x7f') << 2;
    }
    void readingStopsAtTheFirstDamagedRecord()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, good);
        QVector<ItemProperties> records;
        QString error;
        mimicReadVersion = 4;
        QCOMPARE(MimicLibraryFile::read(save("damaged.kxmlib", bytes), &records, &error), MimicLibraryFile::Damaged);
        QCOMPARE(mimicReadVersion, 4);
        mimicReadVersion = 12;
        QCOMPARE(records.size(), good);
        if (good > 0)
            QCOMPARE(records.first().name(), QStringLiteral("a"));
        QVERIFY(error.contains(QString::number(good)));
    }

    void versionNineIsWrittenBackAsTwelve()
    {
        ItemProperties old = userItem("nine", 2);
        old.setMeasBar(true);
        old.setMeasBarWidth(150);
        old.setRotation(180);
        old.setMeasBarType(1);
        QVector<ItemProperties> records;
        QCOMPARE(MimicLibraryFile::read(save("nine.kxmlib", library(9, {old})), &records), MimicLibraryFile::Complete);
        QCOMPARE(records.size(), 1);
        QCOMPARE(records[0].measBarWidth(), 150);
        QCOMPARE(records[0].rotation(), 180);
        // The bar type came only with version 11.
        QCOMPARE(records[0].measBarType(), 0);

        const QString twelve = dir.filePath("twelve.kxmlib");
        mimicWriteVersion = 3;
        QVERIFY(MimicLibraryFile::write(twelve, records));
        QCOMPARE(mimicWriteVersion, 3);
        mimicWriteVersion = 0;
        QCOMPARE(fileBytes(twelve), library(12, records));
        QVector<ItemProperties> back;
        QCOMPARE(MimicLibraryFile::read(twelve, &back), MimicLibraryFile::Complete);
        QCOMPARE(back.size(), 1);
        compareRecords(back[0], records[0]);
    }

    void anUnwritableFileIsReportedAndTheVersionRestored()
    {
        QString error;
        mimicWriteVersion = 7;
        QVERIFY(!MimicLibraryFile::write(dir.filePath("no/such/folder/x.kxmlib"), three(), &error));
        QCOMPARE(mimicWriteVersion, 7);
        mimicWriteVersion = 0;
        QVERIFY(!error.isEmpty());
    }

    // A plain QFile truncated the old library first and left it cut off when the disk was full.
    void aFullDiskKeepsTheOldFile()
    {
        FullDisk disk;
        if (!disk.isValid())
            QSKIP("no tmpfs can be mounted here");
        const QString path = disk.filePath("predef.kxmlib");
        QVERIFY(MimicLibraryFile::write(path, {userItem("kept")}));
        const QByteArray old = fileBytes(path);
        QVERIFY(disk.fill(512));
        QVector<ItemProperties> many;
        for (int i = 0; i < 40; ++i)
            many.append(userItem(QStringLiteral("big %1").arg(i), 8));
        QString error;
        QVERIFY(!MimicLibraryFile::write(path, many, &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(fileBytes(path), old);
    }
};

QTEST_MAIN(tst_MimicLibraryFile)
#include "tst_mimiclibraryfile.moc"
