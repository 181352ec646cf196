// The gate palette: rows, kinds, OK and Cancel.
#include "dialogs/componentselector.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "screenshot.h"

using namespace GC_NAMESPACE;

namespace {

// Drives the gate palette as a user would: a row is selected in the list, OK or Cancel is clicked,
// then the addGate signal and the window's visibility are read. labels() reads the row texts in
// model order and choose() selects by row, so a test can go from a label to its row. The expected
// rows depend on GATECANVAS_TABBED, while a kind listed for both builds has the same number in
// both.
QStringList labels(ComponentSelector &palette)
{
    QStringList list;
    QAbstractItemModel *model = palette.list()->model();
    for (int row = 0; row < model->rowCount(); ++row)
        list.append(model->index(row, 0).data().toString());
    return list;
}

// ClearAndSelect replaces an earlier choice, so one row at most stays selected. This sets the
// selection and not the current index.
void choose(ComponentSelector &palette, int row)
{
    QAbstractItemModel *model = palette.list()->model();
    palette.list()->selectionModel()->select(model->index(row, 0), QItemSelectionModel::ClearAndSelect);
}

} // namespace

class tst_ComponentSelector : public QObject
{
    Q_OBJECT

private slots:
    void rows();
    void kinds_data();
    void kinds();
    void okWithoutRow();
    void cancelKeepsRow();
    void notEditable();
};

void tst_ComponentSelector::rows()
{
    ComponentSelector palette;
    QCOMPARE(palette.windowTitle(), QStringLiteral("Add gate"));
    QVERIFY(palette.isModal());
    QCOMPARE(palette.okButtonWidget()->text(), QStringLiteral("OK"));
    QCOMPARE(palette.cancelButtonWidget()->text(), QStringLiteral("Cancel"));
#if defined(GATECANVAS_TABBED)
    const QStringList expected {"INPUT", "OUTPUT", "ANALOG INPUT", "AND", "OR", "XOR", "NOT", "NOR", "CONNECT", "LATCH",
        "RS-LATCH", "SR-LATCH", "D FLIP-FLOP", "COUNTER", "DELAY", "EDGE", "ANALOG COMPARATOR", "NOTE"};
#else
    const QStringList expected {"INPUT", "OUTPUT", "AND", "OR", "XOR", "NOT", "NOR", "CONNECT", "LATCH", "SR-LATCH",
        "D FLIP-FLOP", "COUNTER", "DELAY", "EDGE", "NOTE"};
#endif
    QCOMPARE(labels(palette), expected);
    QAbstractItemModel *model = palette.list()->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        const QIcon icon = model->index(row, 0).data(Qt::DecorationRole).value<QIcon>();
        // The last row, NOTE, must have no icon and the rows before it must have one; a single
        // comparison checks both directions.
        QCOMPARE(icon.isNull(), row == model->rowCount() - 1);
    }
    palette.show();
    saveScreenshot(&palette, QStringLiteral("palette"));
}

void tst_ComponentSelector::kinds_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("kind");
    // A kind is not its row: without GATECANVAS_TABBED, SR-LATCH is row 9 but kind 10, and NOT and
    // NOR are rows 5 and 6 but kinds 6 and 5.
    QTest::newRow("SR-LATCH") << "SR-LATCH" << 10;
    QTest::newRow("NOT") << "NOT" << 6;
    QTest::newRow("NOR") << "NOR" << 5;
    QTest::newRow("INPUT") << "INPUT" << 0;
    QTest::newRow("NOTE") << "NOTE" << 15;
#if defined(GATECANVAS_TABBED)
    QTest::newRow("RS-LATCH") << "RS-LATCH" << 9;
    QTest::newRow("ANALOG INPUT") << "ANALOG INPUT" << 17;
    QTest::newRow("ANALOG COMPARATOR") << "ANALOG COMPARATOR" << 16;
#endif
}

void tst_ComponentSelector::kinds()
{
    QFETCH(QString, label);
    QFETCH(int, kind);
    ComponentSelector palette;
    // Shown first, since a palette that was not visible would pass the closing check without the
    // click doing anything.
    palette.show();
    QSignalSpy spy(&palette, &ComponentSelector::addGate);
    // A label missing from the list gives row -1, which selects nothing, and the signal count
    // below then fails.
    choose(palette, labels(palette).indexOf(label));
    QTest::mouseClick(palette.okButtonWidget(), Qt::LeftButton);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(int(spy.first().first().value<Gate::GateType>()), kind);
    QVERIFY(!palette.isVisible());
}

void tst_ComponentSelector::okWithoutRow()
{
    ComponentSelector palette;
    palette.show();
    QSignalSpy spy(&palette, &ComponentSelector::addGate);
    QTest::mouseClick(palette.okButtonWidget(), Qt::LeftButton);
    QCOMPARE(spy.count(), 0);
    QVERIFY(palette.isVisible());
}

void tst_ComponentSelector::cancelKeepsRow()
{
    ComponentSelector palette;
    palette.show();
    QSignalSpy spy(&palette, &ComponentSelector::addGate);
    // Row 4 is XOR in the shorter list and OR in the tabbed one; the test needs just a row other
    // than the first.
    choose(palette, 4);
    QTest::mouseClick(palette.cancelButtonWidget(), Qt::LeftButton);
    QCOMPARE(spy.count(), 0);
    QVERIFY(!palette.isVisible());
    palette.show();
    const QModelIndexList selected = palette.list()->selectionModel()->selectedIndexes();
    // The same palette object is shown again, so the row chosen before Cancel must still be
    // selected.
    QCOMPARE(selected.size(), 1);
    QCOMPARE(selected.first().row(), 4);
}

void tst_ComponentSelector::notEditable()
{
    ComponentSelector palette;
    QAbstractItemModel *model = palette.list()->model();
    for (int row = 0; row < model->rowCount(); ++row)
        QVERIFY(!(model->flags(model->index(row, 0)) & Qt::ItemIsEditable));
}

QTEST_MAIN(tst_ComponentSelector)
#include "tst_componentselector.moc"
