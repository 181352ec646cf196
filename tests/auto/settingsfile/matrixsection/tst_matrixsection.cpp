// The output matrix's section of logic.txt: its lines read, one cell's line rewritten, and every
// connection removed.

#include "heldlines.h"
#include "settingsfile/matrixsection.h"

#include <QtTest>

// Feeds small logic texts to the static functions of MatrixSection and compares the whole result,
// so the expected columns also pin down what happens to the lines around the matrix section. Qt
// Test runs a slot once per row of the slot that has its name plus _data. The rows share no state,
// so their order does not matter. Across them one rule returns: a section starts at a line
// beginning with "#Matrix script:" and ends at the next line beginning with #. The last test has
// no table and checks memory use with generated lines instead.
class tst_MatrixSection : public QObject
{
    Q_OBJECT

private slots:
    void parse_data()
    {
        // The values of a row must follow in the order and types of these columns; the test then
        // fetches them by name.
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QString>("source");
        QTest::addColumn<bool>("assignment");

        QTest::newRow("plain") << "LED_U1=CONNECT(OC1_TRIP_1)"
                               << "LED_U1"
                               << "CONNECT"
                               << "OC1_TRIP_1" << true;
        // Without = the target is the whole line, brackets included, and the keyword is empty. The
        // source is still cut out, so only the assignment flag tells such a line from a
        // connection.
        QTest::newRow("no =") << "LED_U1(OC1)"
                              << "LED_U1(OC1)"
                              << ""
                              << "OC1" << false;
        // With no bracket to cut at, the source falls back to the whole line, not to an empty
        // string.
        QTest::newRow("no (") << "LED_U1=LATCH"
                              << "LED_U1"
                              << "LATCH"
                              << "LED_U1=LATCH" << true;
        // Repeated separators show which one counts: the target ends at the first =, the keyword
        // starts after the last = and stops at the first bracket, and the source starts after the
        // last opening bracket. So A=B=LATCH(X(Y)) gives A, LATCH and Y.
        QTest::newRow("nested") << "A=B=LATCH(X(Y))"
                                << "A"
                                << "LATCH"
                                << "Y" << true;
        QTest::newRow("every ) goes") << "A=CONNECT(S))"
                                      << "A"
                                      << "CONNECT"
                                      << "S" << true;
        // The target and the source are cut independently of each other: the bracket stays in the
        // target "A(", while the source is everything after it, including the =.
        QTest::newRow("( before =") << "A(=CONNECT"
                                    << "A("
                                    << "CONNECT"
                                    << "=CONNECT" << true;
        // Empty parts are not an error; the = alone makes the line an assignment.
        QTest::newRow("empty parts") << "=()"
                                     << ""
                                     << ""
                                     << "" << true;
    }
    void parse()
    {
        QFETCH(QString, line);
        const MatrixSection::Connection c = MatrixSection::parse(line);
        QTEST(c.target, "target");
        QTEST(c.keyword, "keyword");
        QTEST(c.source, "source");
        QTEST(c.hasAssignment, "assignment");
    }

    void connections_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines"); // target keyword source

        // The header may carry text after its colon, and the empty line between L1 and L2 is
        // skipped without ending the section. The assignments under the logic and block headers
        // must not appear in the result.
        QTest::newRow("between sections")
            << "#Logic script:\nX=AND(A,B)\n#Matrix script: note\nL1=CONNECT(S1)\n\nL2=LATCH(S2)\n#Block script:\n"
               "I=CONNECT(S3)\n"
            << QStringList({"L1 CONNECT S1", "L2 LATCH S2"});
        // An empty line holding just a carriage return must not become a connection, and #End
        // closes the section although it names no script.
        QTest::newRow("CR LF") << "#Matrix script:\r\nL1=CONNECT(S1)\r\n\r\n#End\r\nL2=CONNECT(S2)\r\n"
                               << QStringList({"L1 CONNECT S1"});
        // All carriage returns at a line's end are dropped, also the single one after L2, which
        // has no line feed behind it.
        QTest::newRow("several CRs") << "#Matrix script:\r\r\nL1=CONNECT(S1)\r\r\n\r\r\nL2=LATCH(S2)\r"
                                     << QStringList({"L1 CONNECT S1", "L2 LATCH S2"});
        // The keyword is handed back as written, in lower case here.
        QTest::newRow("last section, no line end") << "#Matrix script:\nL1=latch(S1)" << QStringList({"L1 latch S1"});
        QTest::newRow("two sections") << "#Matrix script:\nL1=CONNECT(S1)\n#X\nY\n#Matrix script:\nL2=LATCH(S2)\n"
                                      << QStringList({"L1 CONNECT S1", "L2 LATCH S2"});
        // Neither line opens a section: the first has an s where the colon must be, the second
        // starts with a space.
        QTest::newRow("header only as a prefix") << "#Matrix scripts\nL1=CONNECT(S1)\n #Matrix script:\nL2=C(S)\n"
                                                 << QStringList();
        QTest::newRow("none") << "" << QStringList();
    }
    void connections()
    {
        QFETCH(QString, text);
        // Each connection is flattened to one string, so a single comparison checks number, order
        // and parts. The assignment flag is left to the parse rows.
        QStringList lines;
        for (const MatrixSection::Connection &c : MatrixSection::connections(text))
            lines << c.target + ' ' + c.keyword + ' ' + c.source;
        QTEST(lines, "lines");
    }

    void withCell_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("targets");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("newLine");
        QTest::addColumn<QString>("expected");

        // One cell can be written under several targets; a line belongs to it when its target is
        // any of these and its source matches.
        const QStringList led = {"LED_U1", "LED_RU1", "LED_OU1"};
        const QString three = "#Logic script:\nX=AND(A,B)\n\n#Matrix script: 2 lines\nLED_U1=CONNECT(S1)\n"
                              "LED_RU1=CONNECT(S2)\nNOTE\n#Block script:\nLED_U1=CONNECT(S2)\n";
        // The S2 line is found through the second target, LED_RU1, and the new line takes its
        // position even though its own target is LED_U1. The rewrite also drops the empty line
        // before the header and the text after the header's colon. The equal assignment under
        // #Block script: stays.
        QTest::newRow("replaced where it stood")
            << three << led << "S2"
            << "LED_U1=LATCH(S2)"
            << "#Logic script:\nX=AND(A,B)\n#Matrix script:\nLED_U1=CONNECT(S1)\nLED_U1=LATCH(S2)\nNOTE\n"
               "#Block script:\nLED_U1=CONNECT(S2)\n";
        // An empty new line deletes the cell's line and leaves no gap in its place.
        QTest::newRow("removed") << three << led << "S1"
                                 << ""
                                 << "#Logic script:\nX=AND(A,B)\n#Matrix script:\nLED_RU1=CONNECT(S2)\nNOTE\n"
                                    "#Block script:\nLED_U1=CONNECT(S2)\n";
        // No line has source S3, so the new one goes after the section's last line, NOTE, and
        // before the next header.
        QTest::newRow("new at the section's end")
            << three << led << "S3"
            << "LED_OU1=CONNECT(S3)"
            << "#Logic script:\nX=AND(A,B)\n#Matrix script:\nLED_U1=CONNECT(S1)\nLED_RU1=CONNECT(S2)\nNOTE\n"
               "LED_OU1=CONNECT(S3)\n#Block script:\nLED_U1=CONNECT(S2)\n";
        QTest::newRow("new in the last section")
            << "#Logic script:\nX=NOT(A)\n#Matrix script:\nL=CONNECT(S)\n"
            << QStringList {"M"} << "S"
            << "M=LATCH(S)"
            << "#Logic script:\nX=NOT(A)\n#Matrix script:\nL=CONNECT(S)\nM=LATCH(S)\n";
        QTest::newRow("first connection makes the section")
            << "#Logic script:\r\nX=NOT(A)\r\n"
            << QStringList {"M"} << "S"
            << "M=CONNECT(S)"
            << "#Logic script:\nX=NOT(A)\n#Matrix script:\nM=CONNECT(S)\n";
        // X=NOT(A) stays because neither its target nor its source is the cell's, although it
        // stands inside the section.
        QTest::newRow("carriage returns go") << "#Matrix script:\r\nM=CONNECT(S)\r\r\n\r\nX=NOT(A)\r\r\n"
                                             << QStringList {"M"} << "S"
                                             << "M=LATCH(S)"
                                             << "#Matrix script:\nM=LATCH(S)\nX=NOT(A)\n";
        QTest::newRow("into an empty text") << "" << QStringList {"M"} << "S"
                                            << "M=CONNECT(S)"
                                            << "#Matrix script:\nM=CONNECT(S)\n";
        // Both M lines match and each is replaced, so a cell that was listed twice is still listed
        // twice afterwards, now with equal lines.
        QTest::newRow("every line of the cell") << "#Matrix script:\nM=CONNECT(S)\nN=CONNECT(S)\nM=LATCH(S)\n#End\n"
                                                << QStringList {"M"} << "S"
                                                << "M=LATCH(S)"
                                                << "#Matrix script:\nM=LATCH(S)\nN=CONNECT(S)\nM=LATCH(S)\n#End\n";
        // Target and source both match here, as parse gives M(S) and S, but a line that is not an
        // assignment is never taken for the cell's.
        QTest::newRow("a line without = is kept") << "#Matrix script:\nM(S)\n#End\n"
                                                  << QStringList {"M(S)"} << "S"
                                                  << ""
                                                  << "#Matrix script:\nM(S)\n#End\n";
        // The source S alone is not enough for a match; the target N is not in the list.
        QTest::newRow("none removes nothing else") << "#Matrix script:\nN=CONNECT(S)\n"
                                                   << QStringList {"M"} << "S"
                                                   << ""
                                                   << "#Matrix script:\nN=CONNECT(S)\n";
        // The header is written even when there is no connection to put under it.
        QTest::newRow("none without a section adds it") << "X\n"
                                                        << QStringList {"M"} << "S"
                                                        << ""
                                                        << "X\n#Matrix script:\n";
        // The M line under #Block script: does not count as found, so the new line is added to the
        // empty matrix section.
        QTest::newRow("later sections are not searched")
            << "#Matrix script:\n#Block script:\nM=CONNECT(S)\n"
            << QStringList {"M"} << "S"
            << "M=LATCH(S)"
            << "#Matrix script:\nM=LATCH(S)\n#Block script:\nM=CONNECT(S)\n";
    }
    void withCell()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, targets);
        QFETCH(QString, source);
        QFETCH(QString, newLine);
        QTEST(MatrixSection::withCell(text, targets, source, newLine), "expected");
    }
    void withoutConnections_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("changed");

        QTest::newRow("one section")
            << "#Logic script:\nX=AND(A,B)\n#Matrix script:\nLED_1=CONNECT(OUT_3)\nLED_2=CONNECT(OUT_4)\n"
               "#Block script:\nIN1=CONNECT(DI1)\n"
            << "#Logic script:\nX=AND(A,B)\n#Matrix script:\n#Block script:\nIN1=CONNECT(DI1)\n"
            << true;
        // Clearing goes on after the first section, so a second matrix header later in the text
        // loses its lines too.
        QTest::newRow("two sections")
            << "#Matrix script:\nLED_1=CONNECT(OUT_3)\n#Block script:\nIN1=CONNECT(DI1)\n#Matrix script:\n"
               "LED_2=CONNECT(OUT_4)\n"
            << "#Matrix script:\n#Block script:\nIN1=CONNECT(DI1)\n#Matrix script:\n"
            << true;
        QTest::newRow("a # line ends it and stays") << "#Matrix script:\nA=CONNECT(B)\n# notes\nkept\n"
                                                    << "#Matrix script:\n# notes\nkept\n"
                                                    << true;
        // Only a # at the start of a line is a header, so C=CONNECT(D) still belongs to the
        // section and goes as well.
        QTest::newRow("# inside a line does not end it")
            << "#Matrix script:\nA=CONNECT(B) # one\nC=CONNECT(D)\n#Block script:\n"
            << "#Matrix script:\n#Block script:\n"
            << true;
        QTest::newRow("a line that only contains #Matrix")
            << "#Logic script:\nX=OR(A,B) #Matrix\nY=NOT(X)\n#Matrix totals\nZ=CONNECT(Y)\n"
            << "#Logic script:\nX=OR(A,B) #Matrix\nY=NOT(X)\n#Matrix totals\nZ=CONNECT(Y)\n"
            << false;
        // Unlike withCell, clearing keeps the header line as it was written.
        QTest::newRow("header with text after the colon") << "#Matrix script: 2 rows\nA=CONNECT(B)\n"
                                                          << "#Matrix script: 2 rows\n"
                                                          << true;
        // Outside the section empty lines are kept here, whereas withCell drops them.
        QTest::newRow("empty lines of the section go, others stay")
            << "\n#Logic script:\n\nX=AND(A,B)\n#Matrix script:\n\nA=CONNECT(B)\n\n"
            << "\n#Logic script:\n\nX=AND(A,B)\n#Matrix script:\n"
            << true;
        QTest::newRow("empty section") << "#Matrix script:\n#Block script:\nIN1=CONNECT(DI1)\n"
                                       << "#Matrix script:\n#Block script:\nIN1=CONNECT(DI1)\n"
                                       << false;
        // The missing line end is added, yet this does not count as a change: the flag reports
        // removed lines, not a differing text.
        QTest::newRow("last line without line end") << "#Logic script:\nX=AND(A,B)"
                                                    << "#Logic script:\nX=AND(A,B)\n"
                                                    << false;
        QTest::newRow("no matrix") << "#Logic script:\nX=AND(A,B)\n"
                                   << "#Logic script:\nX=AND(A,B)\n"
                                   << false;
        QTest::newRow("empty text") << ""
                                    << "" << false;
    }
    void withoutConnections()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QFETCH(bool, changed);
        // Starting from the opposite of the expected value makes the check fail if the function
        // leaves the flag unwritten.
        bool removed = !changed;
        QCOMPARE(MatrixSection::withoutConnections(text, &removed), expected);
        QCOMPARE(removed, changed);
        // Clearing twice changes nothing more.
        QCOMPARE(MatrixSection::withoutConnections(expected, &removed), expected);
        // In rows that removed something the flag still holds true from the first call, so the
        // second call has to reset it.
        QVERIFY(!removed);
    }

    // A logic file of short lines is gone through line by line (32 MB of two-byte lines took 1 GB with a
    // list of all lines): no line that has been passed is kept.
    void shortLinesWithoutAList()
    {
        // The count must stay a multiple of 10: the lines are the digits 0 to 9 in turn, and the
        // expected text repeats that block count / 10 times, 20000 here.
        const int count = 200 * 1000;
        const QStringList tail {"#Matrix script:", "A=B(C)", "#END"};
        // Indexes below count give digits and the last three give the tail, so index 200000 is the
        // matrix header and 200002 is #END.
        const auto lines = HeldStringLines::generated(count + tail.size(), [&](qint64 i) {
            return i < count ? QString::number(i % 10) : tail.at(int(i - count));
        });
        bool changed = false;
        const QString out = MatrixSection::withoutConnections(lines->source(), &changed);
        // All 200003 lines must have been asked for, which shows that the held count of zero does
        // not come from stopping early.
        QCOMPARE(lines->given(), qint64(count + tail.size()));
        QCOMPARE(lines->held(), qint64(0));
        QVERIFY(changed);
        const QString kept = QStringLiteral("0\n1\n2\n3\n4\n5\n6\n7\n8\n9\n").repeated(count / 10);
        QCOMPARE(out, kept + "#Matrix script:\n#END\n");
        // The text is cut into the same lines.
        QCOMPARE(MatrixSection::withoutConnections(kept + "#Matrix script:\nA=B(C)\n#END\n"), out);
    }
};

// A main without a GUI application is enough, as the tests only handle text. The moc file is
// included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(tst_MatrixSection)
#include "tst_matrixsection.moc"
