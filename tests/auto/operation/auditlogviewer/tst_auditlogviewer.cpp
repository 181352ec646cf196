// The audit log viewer: the sample log with every form of line, row by row, the copy of chosen rows,
// the file cap, and what the refresh button and the file path do.

#include "testpaths.h"
#include "operation/auditlog.h"
#include "operation/auditlogviewer.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QtTest>

#include <cstdlib>

// The tests work on two levels: AuditLog::parseLine() and AuditLog::read() get bytes from memory,
// while AuditLogViewer gets a file through setLogFile() and then loadLog(). Rows come out with the
// newest line first, so row 0 is the log's last entry.
class tst_AuditLogViewer : public QObject
{
    Q_OBJECT

private:
    static QString fixture() { return kxTestData("/operation/audit.log"); }
    static QStringList row(const AuditLogModel *model, int r)
    {
        QStringList cells;
        for (int c = 0; c < model->columnCount(); ++c)
            cells << model->index(r, c).data().toString();
        return cells;
    }

private slots:
    void initTestCase()
    {
        // Time stamps are UTC whatever the computer's zone.
        qputenv("TZ", "Pacific/Auckland");
        // tzset() makes the C library take up the new TZ. Auckland is 12 or 13 hours ahead of UTC,
        // so a time shown as local time would not match the expected cells.
        tzset();
    }

    void sampleLogRowByRow_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QStringList>("cells");
        auto add = [](int r, QStringList cells) { QTest::addRow("row %d", r) << r << cells; };
        // The file's last entry first; the zero byte ends its line.
        add(0, {"2024-05-06 09:58:15", "WEB", "Error", "UAC", "LOGIN_FAILED_LOCKED", "-3", "Account locked", ""});
        // Current level in lower case; the word is shown as written.
        add(1,
            {"2024-05-06 09:58:10", "UAC", "Info", "UAC", "LOGOUT_SUCCESS", "0", "Logout, current level   USER",
                "USER"});
        add(2,
            {"2024-05-06 09:58:00", "UAC", "Emergency", "UAC", "EXPIRED_SUPER", "1", "Super user password expired",
                ""});
        // Every line counts, the empty one and the note included.
        add(3, {"", "", "", "", "", "", "Fail to parse line 7", ""});
        // This is the date that time stamp 0 stands for. Zero is a time like others, not a missing
        // one, so the cell is filled.
        add(4, {"1970-01-01 00:00:00", "UAC", "Debug", "UAC", "INIT_RESET", "0", "Relay started", ""});
        // A severity and a type without a name fall back to Unknown, UNKNOWN and Unknown event,
        // while the source, category and result are still shown.
        add(5, {"2024-05-06 09:57:50", "SSHD", "Unknown", "AUTH", "UNKNOWN", "-5", "Unknown event", ""});
        // The last cell stays empty although the text ends in OPERATOR: it is filled only where
        // the text speaks of a current level, as in rows 1 and 7.
        add(6, {"2024-05-06 09:57:40", "UAC", "Notice", "UAC", "SET_SUCCESS", "0", "Password set for OPERATOR", ""});
        add(7,
            {"2024-05-06 09:57:30", "UAC", "Info", "UAC", "LOGIN_SUCCESS", "0",
                "Login from 127.0.0.1, Current Level OPERATOR", "OPERATOR"});
        // The note last.
        add(8, {"", "", "", "", "", "", "File created 2024-05-06 09:50:00", ""});
    }

    void sampleLogRowByRow()
    {
        QFETCH(int, row);
        QFETCH(QStringList, cells);
        AuditLogViewer viewer;
        viewer.setLogFile(fixture());
        viewer.loadLog();
        // Seven entries, one row for the line that cannot be parsed and one for the note.
        QCOMPARE(viewer.model()->rowCount(), 9);
        // The fetched variable row hides the helper of the same name, so the helper is called with
        // its class name.
        QCOMPARE(tst_AuditLogViewer::row(viewer.model(), row), cells);
        for (int c = 0; c < AuditLog::ColumnCount; ++c)
            QVERIFY(!(viewer.model()->index(row, c).flags() & Qt::ItemIsEditable));
    }

    void headers()
    {
        AuditLogViewer viewer;
        QStringList texts;
        for (int c = 0; c < viewer.model()->columnCount(); ++c)
            texts << viewer.model()->headerData(c, Qt::Horizontal).toString();
        // The extra parentheses keep the preprocessor from splitting the list at its commas.
        QCOMPARE(texts, (QStringList {"Time", "Source", "Severity", "Category", "Type", "Result", "Info", "Level"}));
    }

    void severityAndTypeTables_data()
    {
        // One number is looked up in both tables. The severities end at 7, so 8 and 38 are Unknown
        // there, while the types go on and 38 is EXPIRED_SUPER. -1 has a name in neither.
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("severity");
        QTest::addColumn<QString>("type");
        QTest::newRow("0") << 0 << "Debug"
                           << "INIT_RESET";
        QTest::newRow("3") << 3 << "Warning"
                           << "REG_FAILED_FILE";
        QTest::newRow("5") << 5 << "Critical"
                           << "REG_SUCCESS";
        QTest::newRow("6") << 6 << "Alert"
                           << "UNREG_SUCCESS";
        QTest::newRow("7") << 7 << "Emergency"
                           << "GET_FAILED_HANDLE";
        QTest::newRow("8") << 8 << "Unknown"
                           << "GET_FAILED_DB";
        QTest::newRow("38") << 38 << "Unknown"
                            << "EXPIRED_SUPER";
        QTest::newRow("-1") << -1 << "Unknown"
                            << "UNKNOWN";
    }

    void severityAndTypeTables()
    {
        QFETCH(int, number);
        QFETCH(QString, severity);
        QFETCH(QString, type);
        QCOMPARE(AuditLog::severityName(number), severity);
        QCOMPARE(AuditLog::typeName(number), type);
    }

    void oddEntries_data()
    {
        // The fields of a line are alog_source(time): %category-severity-type: (result) info, so
        // each row below spoils one of them or, in the last, puts UTF-8 into the info.
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("cell");
        // Numbers too large for their fields name nothing rather than wrapping round.
        QTest::newRow("huge severity") << QByteArray("alog_a(1): %C-99999999999-1: (0) x") << int(AuditLog::Severity)
                                       << "Unknown";
        QTest::newRow("type no number") << QByteArray("alog_a(1): %C-1-abc: (0) x") << int(AuditLog::Type) << "UNKNOWN";
        // Twenty digits are more than 64 bits can hold, so the time cell is left empty.
        QTest::newRow("huge time") << QByteArray("alog_a(99999999999999999999): %C-1-1: (0) x") << int(AuditLog::Time)
                                   << "";
        QTest::newRow("utf-8 info") << QByteArray("alog_a(1): %C-1-1: (0) caf\xc3\xa9") << int(AuditLog::Info)
                                    << QString::fromUtf8("caf\xc3\xa9");
    }

    void oddEntries()
    {
        QFETCH(QByteArray, line);
        QFETCH(int, column);
        QFETCH(QString, cell);
        // Starts as something other than the expected kind, so the check fails unless parseLine()
        // sets it.
        AuditLog::LineKind kind = AuditLog::Ignored;
        const QStringList cells = AuditLog::parseLine(line, 1, &kind);
        // An odd field spoils its own cell only; the line still counts as an entry.
        QCOMPARE(kind, AuditLog::Entry);
        QCOMPARE(cells.value(column), cell);
    }

    void copiesSelectedRowsInOrder()
    {
        AuditLogViewer viewer;
        viewer.setLogFile(fixture());
        viewer.loadLog();
        viewer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&viewer));
        QItemSelectionModel *selection = viewer.view()->selectionModel();
        // Selected out of order on purpose: the copy has to follow the table, 2, 5, 7, and not the
        // order of selection.
        for (int r : {7, 2, 5})
            selection->select(viewer.model()->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        // Emptied first, so that text left on the clipboard from before cannot pass for the copy.
        QApplication::clipboard()->clear();
        QTest::keySequence(viewer.view(), QKeySequence::Copy);
        QStringList expected;
        for (int r : {2, 5, 7})
            expected << row(viewer.model(), r).join(QLatin1Char('\t'));
        QCOMPARE(QApplication::clipboard()->text(), expected.join(QLatin1Char('\n')));
        QVERIFY(!QApplication::clipboard()->text().endsWith(QLatin1Char('\n')));
    }

    void missingFileEmptiesTheTable()
    {
        AuditLogViewer viewer;
        viewer.setLogFile(fixture());
        viewer.loadLog();
        QVERIFY(viewer.model()->rowCount() > 0);
        // The table is full at this point, so the check shows that a failed load removes the old
        // rows instead of leaving them under the new path.
        viewer.setLogFile(fixture() + QLatin1String(".none"));
        viewer.loadLog();
        QCOMPARE(viewer.model()->rowCount(), 0);
        viewer.setLogFile(fixture());
        viewer.loadLog();
        viewer.clear();
        QCOMPARE(viewer.model()->rowCount(), 0);
    }

    void fileOverTheCapIsNotRead()
    {
        AuditLogViewer viewer;
        viewer.setMaxFileSize(100);
        viewer.setLogFile(fixture());
        viewer.loadLog();
        // The sample log is larger than 100 bytes, so none of its lines is shown. The single row
        // is a message whose Info cell names the cap.
        QCOMPARE(viewer.model()->rowCount(), 1);
        QVERIFY(viewer.model()->index(0, AuditLog::Info).data().toString().contains(QLatin1String("100")));
    }

    void refreshFollowsTheLink()
    {
        AuditLogViewer viewer;
        QSignalSpy refresh(&viewer, &AuditLogViewer::requestNewLogFile);
        // A new viewer counts as offline, so the button stays disabled until setOnline(true).
        QVERIFY(!viewer.refreshButton()->isEnabled());
        QCOMPARE(viewer.refreshButton()->toolTip(), QStringLiteral("Refresh"));
        QVERIFY(!viewer.refreshButton()->icon().isNull());
        viewer.setOnline(true);
        viewer.refreshButton()->click();
        QCOMPARE(refresh.count(), 1);
        viewer.setOnline(false);
        QVERIFY(!viewer.refreshButton()->isEnabled());
    }

    // The reader finds what the pattern of the log's lines finds, first match and all, on lines made of
    // the pattern's own fragments in random order.
    void readerAgreesWithThePattern()
    {
        // The captures are source, time, category, severity, type, result and info, in that order.
        // The pattern is not anchored, so an entry may also begin after other text in the line.
        const QRegularExpression pattern(QStringLiteral(
            "alog_(\\w+)\\((\\d+)\\):\\s*%([^-]+)-(\\d+)-([^:]+):\\s*\\((-?\\d+)\\)\\s*(.+)"));
        // Single characters would seldom add up to an entry, so longer pieces are mixed in:
        // "alog_a(1): %C-1-" followed by "2: (0) " and "ab" is a complete one with the info ab.
        const char *const fragments[] = {"alog_", "ab", "_", "(", ")", ":", " ", "\t", "%", "-", "7", "12", "x", "\r",
            "\xc3\xa9", "(-3)", "alog_a(1): %C-1-", "2: (0) ", "current level 3"};
        // The fixed seed gives the same lines in each run, so a failure can be repeated.
        QRandomGenerator random(4711);
        for (int i = 0; i < 20000; ++i) {
            QByteArray line;
            // bounded() leaves out its upper end, so a line has 1 to 23 fragments.
            const int count = int(random.bounded(1, 24));
            for (int k = 0; k < count; ++k)
                line += fragments[random.bounded(int(std::size(fragments)))];
            // The pattern sees decoded and trimmed text while parseLine() gets the raw bytes, so
            // the comparison also covers how the reader decodes and trims.
            const QString text = QString::fromUtf8(line).trimmed();
            // Empty lines, the end mark and the note are not judged by the pattern, so they are
            // left out.
            if (text.isEmpty() || text.startsWith("END OF LOG") || text.startsWith("File created"))
                continue;
            AuditLog::LineKind kind = AuditLog::Ignored;
            const QStringList cells = AuditLog::parseLine(line, 1, &kind);
            const QRegularExpressionMatch m = pattern.match(text);
            QCOMPARE(kind == AuditLog::Entry, m.hasMatch());
            if (!m.hasMatch())
                continue;
            // The source is shown in upper case and the other three as written. Time, severity and
            // type are not compared, because the reader turns them into a date and names.
            QCOMPARE(cells.value(AuditLog::Source), m.captured(1).toUpper());
            QCOMPARE(cells.value(AuditLog::Category), m.captured(3));
            QCOMPARE(cells.value(AuditLog::Result), m.captured(6));
            QCOMPARE(cells.value(AuditLog::Info), m.captured(7));
        }
    }

    // One line of hundreds of kilobytes full of "alog_" is read and cut at the line cap (its time, against
    // the backtracking pattern that took seconds, goes by bench_auditlog).
    void longLinesAreCut()
    {
        QByteArray log = "alog_a(1): %C-1-1: (0) first\n";
        // The info is 40000 times 13 characters, 520000 in all, and full of text that looks like
        // the start of another entry. It still has to stay one entry.
        log += "alog_a(2): %C-1-1: (0) " + QByteArray("alog_x(1): %y").repeated(40000) + "\n";
        log += QByteArray("alog_").repeated(100000) + "\n";
        log += "alog_a(3): %C-1-1: (0) last\n";
        QBuffer buffer(&log);
        buffer.open(QIODevice::ReadOnly);
        const QVector<QStringList> rows = AuditLog::read(buffer);
        // Four lines give four rows: what is cut off a long line is dropped, not read as a line of
        // its own.
        QCOMPARE(rows.size(), 4);
        QCOMPARE(rows.at(0).value(AuditLog::Info), QString("last"));
        // The number 3 shows that the long line before it was counted once.
        QCOMPARE(rows.at(1).value(AuditLog::Info), QString("Fail to parse line 3"));
        QVERIFY(rows.at(2).value(AuditLog::Info).startsWith("alog_x(1): %y"));
        // The cap holds for the whole line, and the fields before the info use up part of it.
        QVERIFY(rows.at(2).value(AuditLog::Info).size() < AuditLog::MaxLineLength);
        QCOMPARE(rows.at(3).value(AuditLog::Info), QString("first"));
    }

    // Millions of short lines give no more rows than the cap: the newest, and a row that counts the rest.
    void rowsBeyondTheCapAreCounted()
    {
        QByteArray log;
        for (int i = 1; i <= 50; ++i)
            log += "alog_a(" + QByteArray::number(i) + "): %C-1-1: (0) n" + QByteArray::number(i) + "\n";
        log += "File created 1\n";
        QBuffer buffer(&log);
        buffer.open(QIODevice::ReadOnly);
        const QVector<QStringList> rows = AuditLog::read(buffer, 10);
        // Ten entries, n50 to n41, then the row that counts the other 50 - 10 = 40, then the note,
        // which does not count against the cap.
        QCOMPARE(rows.size(), 12);
        QCOMPARE(rows.at(0).value(AuditLog::Info), QString("n50"));
        QCOMPARE(rows.at(9).value(AuditLog::Info), QString("n41"));
        QVERIFY2(rows.at(10).value(AuditLog::Info).startsWith("40 older lines of the log are not shown"),
            qPrintable(rows.at(10).value(AuditLog::Info)));
        QCOMPARE(rows.at(11).value(AuditLog::Info), QString("File created 1"));

        // Lines that cannot be parsed count towards the cap too. This log has no note, so only the
        // counting row is added to the MaxRows rows.
        QByteArray junk = QByteArray("x\n").repeated(2 * AuditLog::MaxRows);
        QBuffer many(&junk);
        many.open(QIODevice::ReadOnly);
        QCOMPARE(AuditLog::read(many).size(), AuditLog::MaxRows + 1);
    }

    void lineEndsAndLastLineWithoutEnd()
    {
        // Holds a line ended by \r\n, an empty line and a last line without an end. The empty line
        // gives no row, and the \r must not stay in the info.
        QByteArray log("alog_a(1): %C-1-1: (0) one\r\n\r\nalog_b(2): %C-1-1: (0) two");
        QBuffer buffer(&log);
        buffer.open(QIODevice::ReadOnly);
        const QVector<QStringList> rows = AuditLog::read(buffer);
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.at(0).value(AuditLog::Info), QStringLiteral("two"));
        QCOMPARE(rows.at(1).value(AuditLog::Info), QStringLiteral("one"));
    }
};

// With the widgets module in use this creates a QApplication, which the viewer and the clipboard
// need.
QTEST_MAIN(tst_AuditLogViewer)
#include "tst_auditlogviewer.moc"
