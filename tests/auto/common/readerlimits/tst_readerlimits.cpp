/*
 * Checks the bounds put on input from outside: how deep XML may nest, how the bytes of a text file
 * become lines, and which limits stored in the settings are taken. A refused document or setting
 * must do no harm: the earlier document stays, and the default limit applies. The settings tests
 * use the store named by makerName() and productName() and clear all of it before they compare,
 * because a failed comparison leaves the slot at once and would pass the values on to the next
 * test.
 */
#include "appglobals.h"
#include "limitsetting.h"
#include "memberlimits.h"
#include "textlines.h"
#include "xmldepthlimit.h"

#include <QDomDocument>
#include <QSettings>
#include <QTextCodec>
#include <QtTest>

class tst_ReaderLimits : public QObject
{
    Q_OBJECT

private slots:
    void depthCheck_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<int>("limit");
        QTest::addColumn<bool>("passes");
        // The line of the element that goes too deep; not compared for documents that pass, which
        // hold 0 here.
        QTest::addColumn<int>("line");
        QTest::newRow("flat") << QByteArray("<a><b/><b/></a>") << 2 << true << 0;
        QTest::newRow("at the limit") << QByteArray("<a>\n<b>\n<c/></b></a>") << 3 << true << 0;
        QTest::newRow("one too deep") << QByteArray("<a>\n<b>\n<c/></b></a>") << 2 << false << 3;
        // Empty elements, comments and quoted "/>" do not hide the depth from the rough count.
        QTest::newRow("NUL, rough count") << QByteArray("<a x=\"/>\">\0<b><!-- <c> --><c/></b></a>", 38) << 2
                                          << false << 1;
        // The length is given because QByteArray would otherwise end at the NUL. The <x> in the
        // processing instruction and in the CDATA section are text, not elements, so the depth
        // stays at two.
        QTest::newRow("NUL, shallow") << QByteArray("<a>\0<b/><b/><?p <x> ?><![CDATA[<x>]]></a>", 42) << 2 << true
                                      << 0;
    }
    void depthCheck()
    {
        QFETCH(QByteArray, xml);
        QFETCH(int, limit);
        QFETCH(bool, passes);
        QFETCH(int, line);
        QString error;
        int at = 0;
        QCOMPARE(XmlDepthLimit::check(xml, limit, &error, &at), passes);
        if (!passes) {
            QVERIFY2(error.startsWith("Elements are nested too deeply"), qPrintable(error));
            QCOMPARE(at, line);
        }
    }

    // A refused document leaves the document that was there.
    void parseKeepsTheDocument()
    {
        QDomDocument document;
        QVERIFY(XmlDepthLimit::parse(&document, "<kept/>", false, nullptr));
        QString error;
        int line = 0;
        QVERIFY(!XmlDepthLimit::parse(
            &document, QByteArray("<a>").repeated(50000) + QByteArray("</a>").repeated(50000), false, &error, &line));
        QCOMPARE(line, 1);
        QCOMPARE(document.documentElement().tagName(), QString("kept"));
        // Shallow but malformed, as b is never closed: an ordinary parse error has to keep the old
        // document too.
        QVERIFY(!XmlDepthLimit::parse(&document, "<a><b></a>", false, &error, &line));
        QCOMPARE(document.documentElement().tagName(), QString("kept"));
    }

    void textLines_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("fallback");
        QTest::addColumn<QStringList>("lines");
        // What most rows have to give, whatever the encoding and line ends. The a-umlaut is the
        // byte e4 in Latin-1 and c3 a4 in UTF-8, so a wrong choice of encoding shows in the second
        // line. A line end after the last line adds no empty one.
        const QStringList two = {"A\t1", "B\t\u00e4"};
        const auto utf16 = [](const char *codec, const QString &text) {
            return QTextCodec::codecForName(codec)->fromUnicode(text);
        };
        QTest::newRow("LF, Latin-1") << QByteArray("A\t1\nB\t\xe4\n") << int(TextLines::Latin1) << two;
        QTest::newRow("CRLF, UTF-8") << QByteArray("A\t1\r\nB\t\xc3\xa4\r\n") << int(TextLines::Utf8) << two;
        QTest::newRow("CR alone") << QByteArray("A\t1\rB\t\xe4") << int(TextLines::Latin1) << two;
        // The mark wins over the Latin-1 fallback and does not appear in the first line. The
        // literal is split because the hex escape would otherwise take the A as another digit.
        QTest::newRow("UTF-8 mark") << QByteArray("\xef\xbb\xbf" "A\t1\nB\t\xc3\xa4\n") << int(TextLines::Latin1)
                                    << two;
        QTest::newRow("UTF-16LE mark") << utf16("UTF-16LE", "\ufeffA\t1\r\nB\t\u00e4\r\n") << int(TextLines::Latin1)
                                       << two;
        QTest::newRow("UTF-16BE mark") << utf16("UTF-16BE", "\ufeffA\t1\nB\t\u00e4\n") << int(TextLines::Latin1)
                                       << two;
        // CR and LF together are one line end, so three line ends after A leave two empty lines,
        // not three.
        QTest::newRow("empty lines stay") << QByteArray("A\n\n\r\nB") << int(TextLines::Latin1)
                                          << QStringList {"A", "", "", "B"};
        QTest::newRow("NUL stays") << QByteArray("A\0B\nC", 5) << int(TextLines::Latin1)
                                   << QStringList {QString::fromLatin1("A\0B", 3), "C"};
        QTest::newRow("nothing") << QByteArray() << int(TextLines::Utf8) << QStringList();
    }
    void textLines()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, fallback);
        QFETCH(QStringList, lines);
        QCOMPARE(TextLines::read(bytes, TextLines::Fallback(fallback)), lines);
    }

    // A limit the user sets is a whole number from one to the largest; anything else gives the default.
    void limitSetting_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<qint64>("limit");
        QTest::newRow("missing") << QVariant() << qint64(7);
        QTest::newRow("one") << QVariant(1) << qint64(1);
        QTest::newRow("the largest") << QVariant(100) << qint64(100);
        QTest::newRow("past the largest") << QVariant(101) << qint64(7);
        QTest::newRow("zero") << QVariant(0) << qint64(7);
        QTest::newRow("below zero") << QVariant(-5) << qint64(7);
        QTest::newRow("text") << QVariant("many") << qint64(7);
        // Refused outright, not rounded to 2 or 3.
        QTest::newRow("a fraction") << QVariant("2.5") << qint64(7);
        QTest::newRow("past 64 bits") << QVariant("99999999999999999999") << qint64(7);
    }
    void limitSetting()
    {
        QFETCH(QVariant, stored);
        QFETCH(qint64, limit);
        // An invalid variant in the table stands for a key that is not there, so the key is
        // removed in case an earlier run left one.
        QSettings settings(makerName(), productName());
        if (stored.isValid())
            settings.setValue("key", stored);
        else
            settings.remove("key");
        // The leading :: is needed because the slot of the same name hides the function. 100 is
        // the largest value allowed and 7 the default.
        const qint64 read = ::limitSetting(settings, QStringLiteral("key"), 100, 7);
        settings.clear();
        QCOMPARE(read, limit);
    }

    // The package limits: megabytes up to a terabyte, members up to the firmware packages' count.
    void memberLimitsFromTheSettings()
    {
        QSettings stored(makerName(), productName());
        stored.setValue("SettingsDialog/maxMemberMB", 3);
        // One megabyte past a terabyte, so the default is expected below, while the other two
        // limits are still taken.
        stored.setValue("SettingsDialog/maxPackageMB", 1024 * 1024 + 1);
        stored.setValue("SettingsDialog/maxMembers", MemberLimits::FirmwareMembers);
        // fromSettings() gets no settings object passed in, so the values are written out before
        // it looks them up.
        stored.sync();
        const MemberLimits limits = MemberLimits::fromSettings();
        stored.clear();
        QCOMPARE(limits.memberBytes, 3 * MemberLimits::MegaByte);
        QCOMPARE(limits.totalBytes, MemberLimits::DefaultTotalBytes);
        QCOMPARE(limits.members, MemberLimits::FirmwareMembers);
    }
};

QTEST_GUILESS_MAIN(tst_ReaderLimits)
#include "tst_readerlimits.moc"
