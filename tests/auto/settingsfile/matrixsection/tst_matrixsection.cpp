// The output matrix's connections removed from the text of logic.txt.

#include "settingsfile/matrixsection.h"

#include <QtTest>

class tst_MatrixSection : public QObject
{
    Q_OBJECT

private slots:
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
        QTest::newRow("two sections")
            << "#Matrix script:\nLED_1=CONNECT(OUT_3)\n#Block script:\nIN1=CONNECT(DI1)\n#Matrix script:\n"
               "LED_2=CONNECT(OUT_4)\n"
            << "#Matrix script:\n#Block script:\nIN1=CONNECT(DI1)\n#Matrix script:\n"
            << true;
        QTest::newRow("a # line ends it and stays") << "#Matrix script:\nA=CONNECT(B)\n# notes\nkept\n"
                                                    << "#Matrix script:\n# notes\nkept\n"
                                                    << true;
        QTest::newRow("# inside a line does not end it")
            << "#Matrix script:\nA=CONNECT(B) # one\nC=CONNECT(D)\n#Block script:\n"
            << "#Matrix script:\n#Block script:\n"
            << true;
        QTest::newRow("a line that only contains #Matrix")
            << "#Logic script:\nX=OR(A,B) #Matrix\nY=NOT(X)\n#Matrix totals\nZ=CONNECT(Y)\n"
            << "#Logic script:\nX=OR(A,B) #Matrix\nY=NOT(X)\n#Matrix totals\nZ=CONNECT(Y)\n"
            << false;
        QTest::newRow("header with text after the colon") << "#Matrix script: 2 rows\nA=CONNECT(B)\n"
                                                          << "#Matrix script: 2 rows\n"
                                                          << true;
        QTest::newRow("empty lines of the section go, others stay")
            << "\n#Logic script:\n\nX=AND(A,B)\n#Matrix script:\n\nA=CONNECT(B)\n\n"
            << "\n#Logic script:\n\nX=AND(A,B)\n#Matrix script:\n"
            << true;
        QTest::newRow("empty section") << "#Matrix script:\n#Block script:\nIN1=CONNECT(DI1)\n"
                                       << "#Matrix script:\n#Block script:\nIN1=CONNECT(DI1)\n"
                                       << false;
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
        bool removed = !changed;
        QCOMPARE(MatrixSection::withoutConnections(text, &removed), expected);
        QCOMPARE(removed, changed);
        // Clearing twice changes nothing more.
        QCOMPARE(MatrixSection::withoutConnections(expected, &removed), expected);
        QVERIFY(!removed);
    }
};

QTEST_GUILESS_MAIN(tst_MatrixSection)
#include "tst_matrixsection.moc"
