// The one-step replacement of a file by a new one beside it.

#include "settingsfile/filereplace.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

bool writeFile(const QString &path, const QByteArray &content)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(content) == content.size();
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class tst_FileReplace : public QObject
{
    Q_OBJECT

private slots:
    void replaces()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString from = dir.filePath(".new.part");
        const QString to = dir.filePath("target.kxs");
        QString why;
        // Into a free place, then over the file that is there.
        QVERIFY(writeFile(from, "first"));
        QVERIFY(FileReplace::replace(from, to, &why));
        QCOMPARE(readFile(to), QByteArray("first"));
        QVERIFY(!QFile::exists(from));
        QVERIFY(writeFile(from, "second"));
        QVERIFY(FileReplace::replace(from, to, &why));
        QCOMPARE(readFile(to), QByteArray("second"));
        // A missing source leaves the target and says why.
        QVERIFY(!FileReplace::replace(from, to, &why));
        QVERIFY(!why.isEmpty());
        QCOMPARE(readFile(to), QByteArray("second"));
        // A folder in the target's place stays.
        QVERIFY(QDir(dir.path()).mkdir("folder"));
        QVERIFY(writeFile(dir.filePath("folder/inside"), "kept"));
        QVERIFY(writeFile(from, "third"));
        QVERIFY(!FileReplace::replace(from, dir.filePath("folder"), nullptr));
        QCOMPARE(readFile(dir.filePath("folder/inside")), QByteArray("kept"));
        QCOMPARE(readFile(from), QByteArray("third"));
    }
};

QTEST_APPLESS_MAIN(tst_FileReplace)
#include "tst_filereplace.moc"
