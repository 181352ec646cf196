// The readers of a package's event files: timer inputs, alarms.txt, events.txt, eventhistory.txt
// and eventhistory.dat.

#include "operation/eventfiles.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

namespace {

// Builds one 16-byte record as eventhistory.dat stores it: code at byte 0, sequence at 2, reserved
// at 4, fraction at 8, seconds at 12. The little-endian order is written explicitly, so the bytes
// are the same on any host. Note that the fraction comes before the seconds, in the arguments as
// in the file.
QByteArray record(quint16 code, quint16 seq, quint32 reserved, quint32 fraction, quint32 seconds)
{
    QByteArray r(16, '\0');
    auto *p = reinterpret_cast<uchar *>(r.data());
    qToLittleEndian<quint16>(code, p);
    qToLittleEndian<quint16>(seq, p + 2);
    qToLittleEndian<quint32>(reserved, p + 4);
    qToLittleEndian<quint32>(fraction, p + 8);
    qToLittleEndian<quint32>(seconds, p + 12);
    return r;
}

// Sets all five fields that describe() prints. The arguments follow record(), fraction before
// seconds, except that reserved comes last so that it can be left out.
db_event_t makeEvent(quint16 code, quint16 seq, quint32 fraction, quint32 seconds, quint32 reserved = 0)
{
    db_event_t e;
    e.code = code;
    e.idx = seq;
    e.reserved = reserved;
    e.msec = fraction;
    e.sec = seconds;
    return e;
}

// Turns a list into one text, so that a single comparison covers count, order and fields. An event
// reads code/sequence/reserved/seconds.fraction: record(3, 4, 5, 6, 7) gives 3/4/5/7.6. The
// fraction is printed as a plain number without leading zeros.
QString describe(const QList<db_event_t> &events)
{
    QStringList parts;
    for (const db_event_t &e : events)
        parts << QStringLiteral("%1/%2/%3/%4.%5").arg(e.code).arg(e.idx).arg(e.reserved).arg(e.sec).arg(e.msec);
    return parts.join(QLatin1Char(' '));
}

// False on a failed open as well as on a short write. The file is closed on return, so a reader
// may open it straight away.
bool writeFile(const QString &path, const QByteArray &content)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(content) == content.size();
}

} // namespace

// The readers are called directly, with no object to set up. Tests pass a QBuffer where only the
// bytes matter, and use a temporary folder where the path overloads or the choice between two
// files is at stake. No state passes from one test to the next.
class tst_EventFiles : public QObject
{
    Q_OBJECT

private slots:
    void timerInputs_data()
    {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("none") << QStringList() << QStringList() << QStringList();
        // Entries alternate between name and text: positions 0 and 2 become names, 1 and 3 become
        // texts.
        QTest::newRow("pairs") << QStringList {"T1", "Timer 1", "T2", "Timer 2"} << QStringList {"T1", "T2"}
                               << QStringList {"Timer 1", "Timer 2"};
        // A name without a partner is dropped, which keeps both lists equally long, so that one
        // index fits both.
        QTest::newRow("odd: the last name has no text")
            << QStringList {"T1", "Timer 1", "T2"} << QStringList {"T1"} << QStringList {"Timer 1"};
        QTest::newRow("one name") << QStringList {"T1"} << QStringList() << QStringList();
    }
    void timerInputs()
    {
        QFETCH(QStringList, entries);
        const EventFiles::TimerInputs inputs = EventFiles::timerInputs(entries);
        QTEST(inputs.names, "names");
        QTEST(inputs.texts, "texts");
    }

    void alarmSelection_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("alarms");
        QTest::addColumn<QStringList>("popups");
        QTest::newRow("no marker") << QByteArray("A1\nA2\n") << QStringList {"A1", "A2"} << QStringList();
        // The marker line switches from alarms to pop-ups and itself goes into neither list.
        QTest::newRow("marker first") << QByteArray("#Popups:\nT1\nT2\n") << QStringList() << QStringList {"T1", "T2"};
        // Empty lines are kept as entries on both sides of the marker, but the line end that
        // closes the file starts no further entry.
        QTest::newRow("marker in the middle")
            << QByteArray("A1\n\nA2\n#Popups:\nT1\n\n") << QStringList {"A1", "", "A2"} << QStringList {"T1", ""};
        // The marker is looked for anywhere in a line, and the whole line is then dropped,
        // including the x and the y around it. The last line counts although it has no line end.
        QTest::newRow("marker inside a line")
            << QByteArray("A1\nx #Popups: y\nT1") << QStringList {"A1"} << QStringList {"T1"};
        // Only the first marker switches. After it, the same text is an ordinary entry.
        QTest::newRow("a second marker is a pop-up line")
            << QByteArray("A1\n#Popups:\n#Popups:\n") << QStringList {"A1"} << QStringList {"#Popups:"};
        QTest::newRow("marker is case-sensitive")
            << QByteArray("#popups:\nA1\n") << QStringList {"#popups:", "A1"} << QStringList();
        // The CR goes together with the LF; otherwise the entry would read A1 plus a CR.
        QTest::newRow("CR LF") << QByteArray("A1\r\n#Popups:\r\nT1\r\n") << QStringList {"A1"} << QStringList {"T1"};
        QTest::newRow("UTF-8") << QByteArray("Hälytys\n") << QStringList {QString::fromUtf8("Hälytys")}
                               << QStringList();
        QTest::newRow("empty file") << QByteArray() << QStringList() << QStringList();
    }
    void alarmSelection()
    {
        QFETCH(QByteArray, content);
        QBuffer buffer(&content);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        const EventFiles::AlarmSelection selection = EventFiles::readAlarmSelection(buffer);
        QTEST(selection.alarms, "alarms");
        QTEST(selection.popups, "popups");
    }

    void alarmSelectionFile()
    {
        QTemporaryDir dir;
        EventFiles::AlarmSelection selection;
        // A value set beforehand shows both sides of the contract: a file that does not open
        // returns false and leaves the selection as it was, while a successful read replaces its
        // contents instead of adding to them.
        selection.alarms = QStringList {"kept"};
        QVERIFY(!EventFiles::readAlarmSelection(dir.filePath("alarms.txt"), &selection));
        QCOMPARE(selection.alarms, QStringList {"kept"});
        QVERIFY(writeFile(dir.filePath("alarms.txt"), "A1\n#Popups:\nT1\n"));
        QVERIFY(EventFiles::readAlarmSelection(dir.filePath("alarms.txt"), &selection));
        QCOMPARE(selection.alarms, QStringList {"A1"});
        QCOMPARE(selection.popups, QStringList {"T1"});
    }

    void eventDefinitions_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("definitions");
        QTest::newRow("comments only") << QByteArray("# code|tag\n#x\n") << QStringList();
        // Empty lines and lines starting with # are dropped wherever they stand, not just at the
        // head of the file.
        QTest::newRow("mixed") << QByteArray("# head\n64|OC|TXT_1\n\n65|OC|TXT_2\n#tail\n")
                               << QStringList {"64|OC|TXT_1", "65|OC|TXT_2"};
        // Lines are not trimmed: a single blank is a definition, and a # counts as a comment only
        // in the first column.
        QTest::newRow("a blank is not empty") << QByteArray(" \n # x\n") << QStringList {" ", " # x"};
        QTest::newRow("CR LF, no last line end") << QByteArray("1|A\r\n2|B") << QStringList {"1|A", "2|B"};
    }
    void eventDefinitions()
    {
        QFETCH(QByteArray, content);
        QBuffer buffer(&content);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        QTEST(EventFiles::readEventDefinitions(buffer), "definitions");
    }

    void eventDefinitionsFile()
    {
        QTemporaryDir dir;
        QStringList definitions {"kept"};
        QVERIFY(!EventFiles::readEventDefinitions(dir.filePath("events.txt"), &definitions));
        QCOMPARE(definitions, QStringList {"kept"});
        // A file without any definition is still a successful read, so the result is true and the
        // old list gives way to an empty one. A missing file, in contrast, returns false and
        // changes nothing.
        QVERIFY(writeFile(dir.filePath("events.txt"), "# only a comment\n"));
        QVERIFY(EventFiles::readEventDefinitions(dir.filePath("events.txt"), &definitions));
        QCOMPARE(definitions, QStringList());
    }

    // A file of many short lines: the first MaxEventLines of each list are kept, the rest counted
    // and told (CR LF ends and comments do not count as definitions).
    void eventLinesBeyondTheCap()
    {
        const int cap = EventFiles::MaxEventLines;
        // This makes cap + 4 repeated definitions and one more after the tail comment, cap + 5 in
        // all, so 5 are left out. The last one kept is still a repeated line, which shows that the
        // start of the file survives and not its end.
        QByteArray events = "# head\r\n" + QByteArray("7|T\r\n").repeated(cap + 4) + "# tail\r\n9|last\r\n";
        QBuffer eventFile(&events);
        QVERIFY(eventFile.open(QIODevice::ReadOnly));
        // Starts at a value that no count can have, so the check below proves that the reader sets
        // it.
        qint64 omitted = -1;
        const QStringList definitions = EventFiles::readEventDefinitions(eventFile, &omitted);
        QCOMPARE(definitions.size(), cap);
        QCOMPARE(definitions.last(), QStringLiteral("7|T"));
        QCOMPARE(omitted, qint64(5));

        // The cap holds for each list on its own, and the count is the sum of both: 2 alarm lines
        // too many and 1 pop-up line too many give 3. The empty lines count here, since they are
        // entries in this file.
        QByteArray alarms = QByteArray("\n").repeated(cap + 2) + "#Popups:\n" + QByteArray("1,T\n").repeated(cap + 1);
        QBuffer alarmFile(&alarms);
        QVERIFY(alarmFile.open(QIODevice::ReadOnly));
        const EventFiles::AlarmSelection selection = EventFiles::readAlarmSelection(alarmFile, &omitted);
        QCOMPARE(selection.alarms.size(), cap);
        QCOMPARE(selection.popups.size(), cap);
        QCOMPARE(omitted, qint64(3));

        // Within the cap nothing is omitted, and the count is set to 0.
        QTemporaryDir dir;
        QVERIFY(writeFile(dir.filePath("events.txt"), "1|A\n"));
        QStringList small;
        // The variable still holds the 3 from above, so a reader that left it alone would fail the
        // check for 0.
        QVERIFY(EventFiles::readEventDefinitions(dir.filePath("events.txt"), &small, &omitted));
        QCOMPARE(small, QStringList {"1|A"});
        QCOMPARE(omitted, qint64(0));
        QCOMPARE(EventFiles::omittedLinesText(QStringLiteral("events.txt"), 5),
            QStringLiteral("5 further lines of events.txt are not shown: the lists keep the first 65536."));
    }

    // The tokens are separated by single blanks: the first is the code, the second the sequence
    // number, the last the time, and those in between are ignored. Of a token only the part after
    // its last colon counts. So code:64 seq:7 OC1 trip time:1000.250 gives code 64, sequence 7,
    // seconds 1000 and fraction 250, with reserved set to 0.
    void historyText_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("events");
        QTest::newRow("five tokens") << QByteArray("code:64 seq:7 OC1 trip time:1000.250\n") << "64/7/0/1000.250";
        QTest::newRow("plain tokens") << QByteArray("64 7 1000.250") << "64/7/0/1000.250";
        QTest::newRow("no point: no fraction") << QByteArray("64 7 t:1000\n") << "64/7/0/1000.0";
        // The seconds end at the first point and the fraction starts after the last one, so 1.2.3
        // gives 1 and 3.
        QTest::newRow("two points") << QByteArray("64 7 1.2.3\n") << "64/7/0/1.3";
        QTest::newRow("two blanks: an empty token")
            << QByteArray("64  7 1000.5\n") << "64/0/0/1000.5"; // the second token is the empty one
        // The trailing blank makes the last token empty, so the time becomes 0.0 and 1000.5 is
        // passed over as a middle token.
        QTest::newRow("blank at the end: empty time") << QByteArray("64 7 1000.5 \n") << "64/7/0/0.0";
        // A line needs at least three tokens, and shorter ones give no event.
        QTest::newRow("short lines skipped") << QByteArray("64\n64 7\n65 8 9.1\n") << "65/8/0/9.1";
        QTest::newRow("empty lines skipped") << QByteArray("\n\n64 7 1.2\n\n") << "64/7/0/1.2";
        // A part that does not convert becomes 0 and the line still counts. 70000 is above the
        // 65535 of a 16-bit sequence number and gives 0, not the wrapped 4464, and a negative
        // second does not fit an unsigned field.
        QTest::newRow("numbers that do not convert") << QByteArray("x:ab 70000 -5.zz\n") << "0/0/0/0.0";
        QTest::newRow("colons: the last counts") << QByteArray("a:b:64 c:7 d:e:12.34\n") << "64/7/0/12.34";
        QTest::newRow("CR LF") << QByteArray("64 7 1.2\r\n65 8 3.4\r\n") << "64/7/0/1.2 65/8/0/3.4";
        QTest::newRow("nothing") << QByteArray() << "";
    }
    void historyText()
    {
        QFETCH(QByteArray, content);
        QBuffer buffer(&content);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        QTEST(describe(EventFiles::readHistoryText(buffer)), "events");
    }

    void historyData_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("events");
        // The second record has the top bit set in its code, sequence, fraction and seconds, so a
        // signed read of those would show. 0x01020304 must come out as 16909060, which fails if
        // the byte order is swapped.
        const QByteArray two = record(64, 7, 0x01020304, 250, 1000) + record(0xFFFF, 0x8001, 0, 0xFFFF0010, 0xFFFFFFFF);
        QTest::newRow("0 bytes") << QByteArray() << "";
        QTest::newRow("32 bytes") << two << "64/7/16909060/1000.250 65535/32769/0/4294967295.4294901776";
        // 40 bytes are two records of 16 and a rest of 8, which yields no event.
        QTest::newRow("40 bytes: the partial record is dropped")
            << two + QByteArray(8, '\x7f') << "64/7/16909060/1000.250 65535/32769/0/4294967295.4294901776";
        QTest::newRow("15 bytes") << QByteArray(15, '\1') << "";
    }
    void historyData()
    {
        QFETCH(QByteArray, content);
        QBuffer buffer(&content);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        QTEST(describe(EventFiles::readHistoryData(buffer)), "events");
    }

    // The text file takes precedence as soon as it exists, even if it holds no event. The data
    // file is read only when there is no text file, and the two are never merged.
    void historySource_data()
    {
        QTest::addColumn<bool>("withText");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("withData");
        QTest::addColumn<QString>("events");
        const QByteArray data = record(3, 4, 5, 6, 7);
        QTest::newRow("neither") << false << QByteArray() << false << "";
        QTest::newRow("data only") << false << QByteArray() << true << "3/4/5/7.6";
        QTest::newRow("text only") << true << QByteArray("1 2 3.4\n") << false << "1/2/0/3.4";
        QTest::newRow("data ignored beside text") << true << QByteArray("1 2 3.4\n") << true << "1/2/0/3.4";
        QTest::newRow("data ignored beside an empty text") << true << QByteArray("\n\n") << true << "";
    }
    void historySource()
    {
        QFETCH(bool, withText);
        QFETCH(QByteArray, text);
        QFETCH(bool, withData);
        QTemporaryDir dir;
        if (withText)
            QVERIFY(writeFile(dir.filePath("eventhistory.txt"), text));
        if (withData)
            QVERIFY(writeFile(dir.filePath("eventhistory.dat"), record(3, 4, 5, 6, 7)));
        QTEST(describe(EventFiles::readEventHistory(dir.path())), "events");
    }

    // The choice rests on the text file being there, not on its being readable: a failed open
    // gives an empty history and no fallback to the data file.
    void unreadableTextStillHidesData()
    {
        QTemporaryDir dir;
        // A folder of that name exists but does not open as a file.
        QVERIFY(QDir(dir.path()).mkdir("eventhistory.txt"));
        QVERIFY(writeFile(dir.filePath("eventhistory.dat"), record(3, 4, 5, 6, 7)));
        QVERIFY(EventFiles::readEventHistory(dir.path()).isEmpty());
    }

    void parseHistoryLine()
    {
        // Filled with nines so that leftovers show: after the successful parse, reserved and the
        // fraction must be 0 although the line names neither.
        db_event_t e = makeEvent(9, 9, 9, 9, 9);
        QVERIFY(!EventFiles::parseHistoryLine(QString(), &e));
        QVERIFY(!EventFiles::parseHistoryLine(QStringLiteral("1 2"), &e));
        QVERIFY(EventFiles::parseHistoryLine(QStringLiteral("1 2 3"), &e));
        QCOMPARE(describe({e}), QStringLiteral("1/2/0/3.0"));
    }

    // A history of more events than anyone looks through keeps the newest (the last of the file), with a
    // warning that counts the rest; a line of blanks costs no string per blank.
    void historiesBeyondTheCap()
    {
        QByteArray data;
        // The seconds carry the running number, because the 16-bit sequence number wraps after
        // 65535 and could not tell these events apart.
        for (int i = 0; i < EventFiles::MaxHistoryEvents + 3; ++i)
            data += record(1, quint16(i), 0, 0, quint32(i));
        QBuffer buffer(&data);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        // The expected warning has to be announced before the read that causes it, and the test
        // fails if it does not come with exactly this text.
        QTest::ignoreMessage(QtWarningMsg,
            "The event history holds 3 events more than the 100000 shown; the oldest were left out.");
        qint64 omitted = 0;
        const QList<db_event_t> events = EventFiles::readHistoryData(buffer, &omitted);
        QCOMPARE(omitted, 3);
        QCOMPARE(events.size(), EventFiles::MaxHistoryEvents);
        // Events 0, 1 and 2 are the oldest and are dropped, so the list runs from 3 to
        // MaxHistoryEvents + 2.
        QCOMPARE(events.first().sec, 3u);
        QCOMPARE(events.last().sec, quint32(EventFiles::MaxHistoryEvents + 2));

        // The text reader keeps to the same limit, here exceeded by one. It is called without a
        // counter, which is optional.
        QByteArray text = QByteArray("1 2 3.4\n").repeated(EventFiles::MaxHistoryEvents + 1);
        QBuffer lines(&text);
        QVERIFY(lines.open(QIODevice::ReadOnly));
        QTest::ignoreMessage(QtWarningMsg,
            "The event history holds 1 events more than the 100000 shown; the oldest were left out.");
        QCOMPARE(EventFiles::readHistoryText(lines).size(), EventFiles::MaxHistoryEvents);

        db_event_t e;
        // Twenty million blanks separate the two numbers, so the second token is empty and reads
        // as 0, while the last one is still found at the end.
        QVERIFY(EventFiles::parseHistoryLine("5" + QString(20 * 1000 * 1000, ' ') + "7.8", &e));
        QCOMPARE(describe({e}), QStringLiteral("5/0/0/7.8"));
    }

    // The tokens found without splitting are those the split gives: first, second and last.
    void historyTokens_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("event");
        QTest::newRow("plain") << "3 4 a b 5.6" << "3/4/0/5.6";
        // Colons are handled token by token: y:z:4 gives 4, and t:5.6.7 gives 5 seconds and
        // fraction 7.
        QTest::newRow("colons") << "x:3 y:z:4 t:5.6.7" << "3/4/0/5.7";
        QTest::newRow("double blank") << "3  5.6" << "3/0/0/5.6";
        QTest::newRow("trailing blank") << "3 4 " << "3/4/0/0.0";
        // A leading blank makes the first token empty, so everything moves by one: the code is 0,
        // 3 becomes the sequence number and 4 the time.
        QTest::newRow("leading blank") << " 3 4" << "0/3/0/4.0";
    }
    void historyTokens()
    {
        QFETCH(QString, line);
        db_event_t e;
        QVERIFY(EventFiles::parseHistoryLine(line, &e));
        QTEST(describe({e}), "event");
    }
};

// The readers need no widgets, so this runs on a QCoreApplication and without a display.
QTEST_GUILESS_MAIN(tst_EventFiles)
#include "tst_eventfiles.moc"
