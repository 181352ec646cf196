/*
 * Exercises the two row widgets through their per-cell getters, with no panel or file behind them.
 * In the register row the active cells start at index 2, so the loops and expected numbers are
 * offset by two. The register tests read plain cell state and need no visible window, while the
 * bit test shows its row because it compares positions.
 */
#include "bridgepanel/widgets/bitrow.h"
#include "bridgepanel/widgets/registerrow.h"

#include <QtTest>

using gateway::BitRow;
using gateway::RegisterRow;

class tst_RegisterRow : public QObject
{
    Q_OBJECT

private slots:
    void numbering();
    void wordOrder_data();
    void wordOrder();
    void outOfRangeLength();
    void bitRow();
};

void tst_RegisterRow::numbering()
{
    RegisterRow row;
    // Register 1 lands on cell 2, so cells 0 and 1 would be registers -1 and 0 and stay blank.
    // Cell 9 shows 1 + 7 = 8.
    row.setFirstActiveRegisterNumber(1);
    QVERIFY(row.cellTopText(0).isEmpty());
    QVERIFY(row.cellTopText(1).isEmpty());
    QCOMPARE(row.cellTopText(2), QStringLiteral("1"));
    QCOMPARE(row.cellTopText(9), QStringLiteral("8"));
    row.setFirstActiveRegisterNumber(65534);
    QCOMPARE(row.cellTopText(2), QStringLiteral("65534"));
    QCOMPARE(row.cellTopText(3), QStringLiteral("65535"));
    // Cells 4 to 9 would be registers 65536 to 65541, past the last number that is shown.
    for (int i = 4; i < 10; ++i)
        QVERIFY(row.cellTopText(i).isEmpty());
}

void tst_RegisterRow::wordOrder_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<QStringList>("plain");
    QTest::addColumn<QStringList>("swapped");
    QTest::newRow("1") << 1 << QStringList{"1"} << QStringList{"1"};
    QTest::newRow("2") << 2 << QStringList{"2", "1"} << QStringList{"1", "2"};
    QTest::newRow("3") << 3 << QStringList{"3", "2", "1"} << QStringList{"1", "2", "3"};
    // With four words the swap works inside each pair and keeps the pairs in place: 4,3 and 2,1
    // become 3,4 and 1,2. It is not a full reversal as with two or three words.
    QTest::newRow("4") << 4 << QStringList{"4", "3", "2", "1"} << QStringList{"3", "4", "1", "2"};
}

void tst_RegisterRow::wordOrder()
{
    QFETCH(int, length);
    QFETCH(QStringList, plain);
    QFETCH(QStringList, swapped);
    RegisterRow row;
    row.setActiveLength(length);
    const auto shown = [&row, length] {
        QStringList texts;
        for (int i = 2; i < 2 + length; ++i)
            texts << row.cellText(i);
        return texts;
    };
    QCOMPARE(shown(), plain);
    row.setSwapped(true);
    QCOMPARE(shown(), swapped);
    row.setSwapped(false);
    QCOMPARE(shown(), plain);
    for (int i = 0; i < 10; ++i)
        QCOMPARE(row.isCellActive(i), i >= 2 && i < 2 + length);
}

void tst_RegisterRow::outOfRangeLength()
{
    RegisterRow row;
    // Cells 2 and 3 are made active first, so length 0 has to switch them off and not just leave
    // them alone.
    row.setActiveLength(2);
    for (int length : {0, 5}) {
        row.setActiveLength(length);
        for (int i = 0; i < 10; ++i)
            QVERIFY(!row.isCellActive(i));
    }
}

void tst_RegisterRow::bitRow()
{
    BitRow row(16);
    QCOMPARE(row.cellTopText(0), QStringLiteral("16"));
    QCOMPARE(row.cellTopText(15), QStringLiteral("31"));
    row.setCellActive(0);
    QVERIFY(row.isCellActive(0));
    // The x positions compared below are settled by the layout once the window is exposed.
    row.show();
    QVERIFY(QTest::qWaitForWindowExposed(&row));
    // The lowest bit sits rightmost.
    const QList<QWidget *> cells = row.findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    QWidget *leftmost = nullptr;
    QWidget *rightmost = nullptr;
    for (QWidget *cell : cells) {
        if (!leftmost || cell->x() < leftmost->x())
            leftmost = cell;
        if (!rightmost || cell->x() > rightmost->x())
            rightmost = cell;
    }
    QCOMPARE(leftmost, cells.at(15));
    QCOMPARE(rightmost, cells.at(0));
    row.clear();
    QVERIFY(!row.isCellActive(0));
}

QTEST_MAIN(tst_RegisterRow)
#include "tst_registerrow.moc"
