/*
 * Checks how UrlInfo reads single lines of an FTP directory listing, in Unix and in DOS style, and
 * which names it accepts as plain file names. Each test function takes its rows from the _data
 * function of the same name. Listing lines are parsed against a fixed reference time, 15 December
 * 2026 at 12:00, so the years expected for entries without one do not depend on the day of the
 * run.
 */
#include "devicelink/urlinfo.h"

#include <QtTest>

using kxftp::UrlInfo;

class tst_UrlInfo : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void listLine_data();
    void listLine();
    void plainName_data();
    void plainName();
};

void tst_UrlInfo::listLine_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("dir");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QDateTime>("modified");
    QTest::addColumn<int>("permissions");

    const QDateTime none;
    // The line has no year. 15 December 03:44 lies before the reference noon, so 2026 is expected.
    QTest::newRow("unix file, time") << "-rw-r--r--   1 root     root         1234 Dec 15 03:44 a.txt" << true
                                     << "a.txt" << false << qint64(1234) << QDateTime(QDate(2026, 12, 15), QTime(3, 44))
                                     << 0644;
    QTest::newRow("unix file, time in the future is last year")
        << "-rw-r--r-- 1 root root 5 Dec 31 23:00 late.bin" << true << "late.bin" << false << qint64(5)
        << QDateTime(QDate(2025, 12, 31), QTime(23, 0)) << 0644;
    // The trailing carriage return must not end up in the name, while the blank inside it stays.
    // The mode rwxr-x--- gives 0750.
    QTest::newRow("unix dir, year, spaces in name")
        << "drwxr-x--- 2 owner group 4096 Jan  1  2020 my records\r" << true << "my records" << true << qint64(4096)
        << QDateTime(QDate(2020, 1, 1), QTime(0, 0)) << 0750;
    // The name ends before the arrow, and a link counts as a file.
    QTest::newRow("unix symlink") << "lrwxrwxrwx 1 o g 7 Mar 02 10:00 link -> target" << true << "link" << false
                                  << qint64(7) << QDateTime(QDate(2026, 3, 2), QTime(10, 0)) << 0777;
    QTest::newRow("unix without group") << "-rw------- 1 relay 99 Feb 03 2024 uac.pwd" << true << "uac.pwd" << false
                                        << qint64(99) << QDateTime(QDate(2024, 2, 3), QTime(0, 0)) << 0600;
    // DOS lines carry no mode, so 0644 is expected even for a directory. 03:44PM becomes 15:44; in
    // the next row 12:05AM becomes 0:05 and the year 99 becomes 1999.
    QTest::newRow("dos dir") << "12-15-26  03:44PM       <DIR>          records" << true << "records" << true
                             << qint64(0) << QDateTime(QDate(2026, 12, 15), QTime(15, 44)) << 0644;
    QTest::newRow("dos file") << "01-02-99  12:05AM                 3 old.txt" << true << "old.txt" << false
                              << qint64(3) << QDateTime(QDate(1999, 1, 2), QTime(0, 5)) << 0644;
    QTest::newRow("dot") << "drwxr-xr-x 2 o g 0 Jan 1 2020 ." << false << "" << false << qint64(0) << none << 0;
    QTest::newRow("dot dot") << "drwxr-xr-x 2 o g 0 Jan 1 2020 .." << false << "" << false << qint64(0) << none << 0;
    QTest::newRow("total line") << "total 12" << false << "" << false << qint64(0) << none << 0;
    QTest::newRow("garbage") << "hello world" << false << "" << false << qint64(0) << none << 0;
    QTest::newRow("empty") << "" << false << "" << false << qint64(0) << none << 0;
}

void tst_UrlInfo::listLine()
{
    QFETCH(QString, line);
    QFETCH(bool, valid);
    const UrlInfo info = UrlInfo::fromListLine(line, QDateTime(QDate(2026, 12, 15), QTime(12, 0)));
    QCOMPARE(info.isValid(), valid);
    // For a rejected line only isValid() is compared; the other columns of such rows are fillers.
    if (!valid)
        return;
    QTEST(info.name(), "name");
    QTEST(info.isDir(), "dir");
    QCOMPARE(info.isFile(), !info.isDir());
    QTEST(info.size(), "size");
    QTEST(info.lastModified(), "modified");
    QTEST(info.permissions(), "permissions");
}

void tst_UrlInfo::plainName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("plain");
    QTest::newRow("file") << "rec_info.txt" << true;
    QTest::newRow("spaces") << "my file.zip" << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("dot") << "." << false;
    QTest::newRow("dot dot") << ".." << false;
    QTest::newRow("slash") << "../x" << false;
    QTest::newRow("absolute") << "/etc/passwd" << false;
    QTest::newRow("backslash") << "..\\x" << false;
    QTest::newRow("newline") << "a\nb" << false;
    // The explicit length keeps the NUL inside the string. Without it the text would end at "a",
    // which is a plain name.
    QTest::newRow("nul") << QString::fromLatin1("a\0b", 3) << false;
    QTest::newRow("dots inside") << "a..b" << true;
}

void tst_UrlInfo::plainName()
{
    QFETCH(QString, name);
    QTEST(UrlInfo::isPlainName(name), "plain");
}

QTEST_GUILESS_MAIN(tst_UrlInfo)
#include "tst_urlinfo.moc"
