/*
 * Checks the slave tree through its model, its slots and the signals it sends. The model has one
 * top-level row per slave and one child row per virtual input, and each level ends with an extra
 * row for adding. Clicks and deletions are reported as a pair of slave row and input row, where an
 * input row of -1 means the slave itself and -1 for both means no record. The tests call the slots
 * directly with model indexes and compare the recorded pairs in order. The last test covers the
 * tool bar, which is independent of the tree.
 */
#include "bridgepanel/records/slave.h"
#include "bridgepanel/records/virtualinput.h"
#include "bridgepanel/widgets/slavetree.h"
#include "bridgepanel/widgets/toolbar.h"

#include <QAction>
#include <QSignalSpy>
#include <QtTest>

using gateway::Slave;
using gateway::SlaveTree;
using gateway::VirtualInput;

using Calls = QList<QPair<int, int>>;

// Turns the recorded signals into pairs so that one comparison covers their number, order and
// arguments. It reads two integer arguments, so the spied signal must carry at least two.
static Calls calls(const QSignalSpy &spy)
{
    Calls result;
    for (const QList<QVariant> &args : spy)
        result << qMakePair(args.at(0).toInt(), args.at(1).toInt());
    return result;
}

class tst_SlaveTree : public QObject
{
    Q_OBJECT

private slots:
    void emptyTree();
    void appendSignalOrder();
    void clicks();
    void deletes();
    void displayNames_data();
    void displayNames();
    void toolBar();
};

void tst_SlaveTree::emptyTree()
{
    SlaveTree tree;
    QCOMPARE(tree.model()->rowCount(), 1);
    QVERIFY(tree.model()->index(0, 1).data().toString().isEmpty());
    QSignalSpy add(&tree, &SlaveTree::slaveAddClicked);
    // The add row just sends a signal and the row count stays at 1. Whoever receives it has to
    // create the slave and call appendSlave.
    tree.addClicked(tree.model()->index(0, 0));
    QCOMPARE(add.count(), 1);
    QCOMPARE(tree.model()->rowCount(), 1);

    Slave slave;
    tree.appendSlave(&slave);
    // The slave is a local variable, so clear may drop its rows but must not delete the record.
    tree.clear();
    QCOMPARE(tree.model()->rowCount(), 1);
}

void tst_SlaveTree::appendSignalOrder()
{
    SlaveTree tree;
    QSignalSpy rows(&tree, &SlaveTree::rowClicked);
    Slave empty;
    empty.setSlaveNumber(4);
    tree.appendSlave(&empty);
    QCOMPARE(calls(rows), (Calls{{0, -1}}));
    QCOMPARE(tree.model()->rowCount(tree.model()->index(0, 0)), 1); // its add row

    Slave full;
    for (int i = 0; i < 3; ++i)
        full.addVirtualInput(new VirtualInput);
    rows.clear();
    tree.appendSlave(&full);
    // Appending reports each input row first and the slave row last, so a listener that follows
    // rowClicked ends on the new slave, which is also the selected row.
    QCOMPARE(calls(rows), (Calls{{1, 0}, {1, 1}, {1, 2}, {1, -1}}));
    // Two slaves and the add row make 3; under the second slave, three inputs and an add row make
    // 4.
    QCOMPARE(tree.model()->rowCount(), 3);
    QCOMPARE(tree.model()->index(1, 1).data().toString(), QStringLiteral("Slave 1"));
    QCOMPARE(tree.model()->rowCount(tree.model()->index(1, 0)), 4);
    const QModelIndexList selected = tree.view()->selectionModel()->selectedIndexes();
    // One selected row yields two indexes, one for each column. The invalid parent shows that it
    // is the slave row and not an input below it.
    QCOMPARE(selected.size(), 2);
    QCOMPARE(selected.at(0).row(), 1);
    QVERIFY(!selected.at(0).parent().isValid());
}

void tst_SlaveTree::clicks()
{
    SlaveTree tree;
    Slave slave;
    slave.addVirtualInput(new VirtualInput);
    tree.appendSlave(&slave);
    // The spies are created after appendSlave because that call sends rowClicked itself.
    QSignalSpy rows(&tree, &SlaveTree::rowClicked);
    QSignalSpy right(&tree, &SlaveTree::treeViewRightClicked);
    QSignalSpy addInput(&tree, &SlaveTree::virtualInputAddClicked);
    const QModelIndex slaveRow = tree.model()->index(0, 1);
    tree.treeViewClicked(slaveRow);
    tree.treeViewClicked(tree.model()->index(0, 0, tree.model()->index(0, 0)));
    tree.treeViewClicked(tree.model()->index(1, 1, tree.model()->index(0, 0))); // add row under the slave
    tree.treeViewClicked(QModelIndex());
    // In order: the slave, its input, the add row under the slave, and an invalid index. The last
    // two both give -1 and -1, so a listener cannot tell them apart.
    QCOMPARE(calls(rows), (Calls{{0, -1}, {0, 0}, {-1, -1}, {-1, -1}}));

    tree.addClicked(tree.model()->index(1, 0, tree.model()->index(0, 0)));
    QCOMPARE(addInput.count(), 1);
    // The add row below a slave reports the row of that slave, which tells the receiver where the
    // new input belongs.
    QCOMPARE(addInput.at(0).at(0).toInt(), 0);

    // visualRect needs a laid-out view, so the tree is shown before a click position is taken from
    // it.
    tree.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tree));
    const QRect slaveRect = tree.view()->visualRect(slaveRow);
    tree.treeViewCustomMenuRequested(slaveRect.center());
    QCOMPARE(right.count(), 1);
    // This point is near the bottom of the viewport, below the rows, and must not raise a second
    // signal.
    tree.treeViewCustomMenuRequested(QPoint(5, tree.view()->viewport()->height() - 5));
    QCOMPARE(right.count(), 1);
}

void tst_SlaveTree::deletes()
{
    SlaveTree tree;
    Slave first;
    Slave second;
    second.setSlaveNumber(2);
    second.addVirtualInput(new VirtualInput);
    second.addVirtualInput(new VirtualInput);
    tree.appendSlave(&first);
    tree.appendSlave(&second); // selects slave row 1

    QSignalSpy rows(&tree, &SlaveTree::rowClicked);
    QSignalSpy inputDeleted(&tree, &SlaveTree::virtualInputDeleted);
    QSignalSpy slaveDeleted(&tree, &SlaveTree::slaveDeleted);
    const QModelIndex secondSlave = tree.model()->index(1, 0);
    // The slave row is selected here, not this input, so the deletion is reported without a
    // rowClicked.
    tree.deleteClicked(tree.model()->index(0, 0, secondSlave));
    QCOMPARE(calls(inputDeleted), (Calls{{1, 0}}));
    QVERIFY(rows.isEmpty());

    // Deleting the selected input row tells the panel after the deletion.
    tree.view()->selectionModel()->clearSelection();
    tree.view()->selectionModel()->select(tree.model()->index(0, 0, secondSlave), QItemSelectionModel::Select);
    tree.deleteClicked(tree.model()->index(0, 0, secondSlave));
    // The second input moved up to row 0 after the first deletion, which is why the same pair
    // appears twice. The row reported is the one held before the deletion.
    QCOMPARE(calls(inputDeleted), (Calls{{1, 0}, {1, 0}}));
    QCOMPARE(calls(rows), (Calls{{-1, -1}}));

    // Dropping the earlier record lets the next check show that deleting an unselected slave sends
    // no rowClicked.
    rows.clear();
    tree.deleteClicked(tree.model()->index(0, 0));
    QCOMPARE(slaveDeleted.count(), 1);
    QCOMPARE(slaveDeleted.at(0).at(0).toInt(), 0);
    QVERIFY(rows.isEmpty());
    // The remaining slave's delete button reports its new row.
    QCOMPARE(tree.model()->index(0, 1).data().toString(), QStringLiteral("Slave 2"));
    // A slave row whose input row is selected counts as selected: its input goes with it.
    tree.view()->selectionModel()->select(tree.model()->index(0, 0, tree.model()->index(0, 0)),
                                          QItemSelectionModel::Select);
    tree.deleteClicked(tree.model()->index(0, 0));
    QCOMPARE(slaveDeleted.at(1).at(0).toInt(), 0);
    QCOMPARE(calls(rows), (Calls{{-1, -1}}));
    // Both slaves are gone and the top-level add row remains.
    QCOMPARE(tree.model()->rowCount(), 1);
}

// The name is built from a word for the data type, the input number and, if there is a
// description, a hyphen and that text. INT16 with number 7 and "Busbar A" gives "Integer 7 -
// Busbar A", while an empty description leaves no trailing hyphen.
void tst_SlaveTree::displayNames_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("text");
    QTest::newRow("counter") << int(VirtualInput::UINT32) << QString() << "Counter 7";
    QTest::newRow("integer") << int(VirtualInput::INT16) << "Busbar A" << "Integer 7 - Busbar A";
    QTest::newRow("measurement") << int(VirtualInput::FLOAT) << QString() << "Measurement 7";
    // A converted value shares the word of a plain FLOAT, so the suffix is what tells the two
    // apart.
    QTest::newRow("converted") << int(VirtualInput::FLOAT_CONV_4) << QString() << "Measurement 7 (converted)";
    QTest::newRow("single") << int(VirtualInput::SINGLE_POINT_2) << QString() << "Single bit 7";
    QTest::newRow("double") << int(VirtualInput::DOUBLE_POINT) << QString() << "Double bit 7";
}

void tst_SlaveTree::displayNames()
{
    QFETCH(int, type);
    QFETCH(QString, description);
    QFETCH(QString, text);
    SlaveTree tree;
    VirtualInput input;
    input.setDataType(VirtualInput::DataType(type));
    input.setInputNumber(7);
    input.setDescription(description);
    // The input was not added to the tree, so the name has to come from the input alone.
    QCOMPARE(tree.getVirtualInputDisplayName(&input), text);
}

void tst_SlaveTree::toolBar()
{
    gateway::ToolBar bar;
    QSignalSpy open(&bar, &gateway::ToolBar::openFileTriggerred);
    QSignalSpy saveAs(&bar, &gateway::ToolBar::saveAsTriggerred);
    QStringList texts;
    // Separators become a bar in the list, so one comparison checks the order of the actions and
    // their grouping.
    for (QAction *action : bar.actions())
        texts << (action->isSeparator() ? QStringLiteral("|") : action->text());
    QCOMPARE(texts, (QStringList{"Open configuration file", "Save configuration file", "Save to .kxs",
                                 "Save configuration file as..", "|", "Send to relay"}));
    bar.openAction()->trigger();
    bar.saveAsAction()->trigger();
    QCOMPARE(open.count(), 1);
    QCOMPARE(saveAs.count(), 1);
    QVERIFY(!bar.openAction()->icon().isNull());
    bar.show();
    QVERIFY(bar.styleSheet().contains(QStringLiteral("#26C6DA")));
}

QTEST_MAIN(tst_SlaveTree)
#include "tst_slavetree.moc"
