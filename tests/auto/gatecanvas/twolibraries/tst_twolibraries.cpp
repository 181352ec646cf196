// Both logic editor libraries in one program, through their public headers and exported classes
// only: two independent sets of state, one stream layout.
#include "view/logicview.h"
#include "view/logicview41x.h"

#include <QApplication>
#include <QDataStream>
#include <QDialog>
#include <QGraphicsView>
#include <QMouseEvent>
#include <QTest>

namespace {

// Builds a logic of one page with one element, for either library. The three types appear only
// inside or as the result, so callers must name them all.
template<typename Logic, typename Data, typename GateData> Logic oneElement(int type, const QString &name)
{
    GateData record;
    // Casts to whatever type() returns, so each library's own enum is used without naming it.
    record.setType(decltype(record.type())(type));
    record.setSignalName(name);
    record.setPos(QPointF(48, 48));
    Data page;
    page.setData({record});
    page.setSchemeName(QStringLiteral("Page"));
    Logic logic;
    logic.addLogicData(page);
    return logic;
}

// The stream operator is found through the argument's namespace, so each library writes with its
// own. Both use the same default stream version, which makes the bytes comparable.
template<typename Logic> QByteArray bytesOf(const Logic &logic)
{
    QByteArray data;
    QDataStream out(&data, QIODevice::WriteOnly);
    out << logic;
    return data;
}

// Searches the whole program, so it finds a dialog of either library; null when none is showing.
QWidget *visibleDialog()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && qobject_cast<QDialog *>(widget))
            return widget;
    }
    return nullptr;
}

// A graphics view takes its mouse events through the viewport, and mapFromScene() gives points in
// viewport coordinates, so the click goes there.
void doubleClick(QGraphicsView *view, const QPoint &at)
{
    QWidget *viewport = view->viewport();
    QTest::mouseDClick(viewport, Qt::LeftButton, Qt::NoModifier, at);
}

} // namespace

// Nothing resets the libraries between tests, so their state carries over in the order declared
// here. separatePools() expects the first one-page id to be 1; an earlier test that took an id and
// kept it would shift the numbers.
class tst_TwoLibraries : public QObject
{
    Q_OBJECT

private slots:
    void separateNamespaces();
    void separateRegistries();
    void separatePools();
    void separateDraggedWire();
    void sameBytes();
};

void tst_TwoLibraries::separateNamespaces()
{
    QCOMPARE(QByteArray(gatecanvas41x::LogicView41x::staticMetaObject.className()),
        QByteArray("gatecanvas41x::LogicView41x"));
    QCOMPARE(QByteArray(gatecanvas::LogicView::staticMetaObject.className()), QByteArray("gatecanvas::LogicView"));
    // With a shared id, a QVariant could not tell one library's logic from the other's.
    QVERIFY(qMetaTypeId<gatecanvas41x::Logic>() != qMetaTypeId<gatecanvas::Logic>());
    QCOMPARE(QByteArray(QMetaType::typeName(qMetaTypeId<gatecanvas::Logic>())), QByteArray("gatecanvas::Logic"));
}

// Input names given to one editor are not seen by the other.
void tst_TwoLibraries::separateRegistries()
{
    gatecanvas41x::LogicView41x onePage;
    gatecanvas::LogicView tabbed;
    onePage.setInputSignals({QStringLiteral("X")}, {QStringLiteral("Text of X")});
    auto first = oneElement<gatecanvas41x::Logic, gatecanvas41x::LogicData, gatecanvas41x::LogicGateData>(0, "X");
    auto second = oneElement<gatecanvas::Logic, gatecanvas::LogicData, gatecanvas::LogicGateData>(0, "X");
    // The record holds only the name X; the text is filled in from the library's own list of
    // inputs.
    onePage.loadLogic(first);
    tabbed.loadLogic(second);
    QCOMPARE(
        onePage.logicData().dataVector().first().gateDataVector().first().signalText(), QStringLiteral("Text of X"));
    // Kept, but with no text from a list that this library never got.
    const gatecanvas::Logic back = tabbed.logicData();
    QCOMPARE(back.dataVector().first().gateDataVector().first().signalName(), QStringLiteral("X"));
    QVERIFY(back.dataVector().first().gateDataVector().first().signalText().isEmpty());
}

void tst_TwoLibraries::separatePools()
{
    gatecanvas41x::LogicView41x onePage;
    gatecanvas::LogicView tabbed;
    auto first = oneElement<gatecanvas41x::Logic, gatecanvas41x::LogicData, gatecanvas41x::LogicGateData>(13, "");
    onePage.loadLogic(first);
    // The one-page library numbers the element from its pool, beginning at 1.
    QCOMPARE(onePage.logicData().dataVector().first().gateDataVector().first().specialId(), 1);
    auto second = oneElement<gatecanvas::Logic, gatecanvas::LogicData, gatecanvas::LogicGateData>(13, "");
    tabbed.loadLogic(second);
    // The tabbed library leaves the id at 0.
    QCOMPARE(tabbed.logicData().dataVector().first().gateDataVector().first().specialId(), 0);
    // A second one-page delay takes 2: the tabbed library took nothing from its pool.
    gatecanvas41x::LogicView41x another;
    auto third = oneElement<gatecanvas41x::Logic, gatecanvas41x::LogicData, gatecanvas41x::LogicGateData>(13, "");
    another.loadLogic(third);
    // The pool belongs to the library and not to a view: the first view is still alive and holds
    // 1.
    QCOMPARE(another.logicData().dataVector().first().gateDataVector().first().specialId(), 2);
}

// A wire being drawn in one editor does not stop the other's double-click from opening its palette.
void tst_TwoLibraries::separateDraggedWire()
{
    gatecanvas41x::LogicView41x onePage;
    onePage.resize(600, 400);
    onePage.show();
    auto first = oneElement<gatecanvas41x::Logic, gatecanvas41x::LogicData, gatecanvas41x::LogicGateData>(2, "");
    onePage.loadLogic(first);
    QGraphicsView *canvas = onePage.canvas();
    // The AND's output pin lies at (84, 30) in the element at (48, 48): press its middle.
    const QPoint pin = canvas->mapFromScene(QPointF(48 + 84 + 6, 48 + 30 + 6));
    // Press and release on the output pin start the wire, and it stays attached to the mouse after
    // the release.
    QTest::mouseClick(canvas->viewport(), Qt::LeftButton, Qt::NoModifier, pin);
    // The one-page editor now draws a wire: its own double-click is refused.
    doubleClick(canvas, canvas->mapFromScene(QPointF(400, 300)));
    // No dialog may be showing here, or the search further down could find that one instead of the
    // tabbed editor's palette.
    QVERIFY(!visibleDialog());

    // Made while the one-page view is still alive with its wire unfinished, which is the state
    // under test.
    gatecanvas::LogicView tabbed;
    tabbed.resize(600, 400);
    tabbed.show();
    auto second = oneElement<gatecanvas::Logic, gatecanvas::LogicData, gatecanvas::LogicGateData>(2, "");
    tabbed.loadLogic(second);
    QGraphicsView *tabCanvas = tabbed.canvas(0);
    // The same scene point as before, well away from the element at (48, 48), so the double-click
    // lands on empty canvas.
    doubleClick(tabCanvas, tabCanvas->mapFromScene(QPointF(400, 300)));
    QWidget *palette = visibleDialog();
    QVERIFY(palette);
    // The palette is a top-level window found by a program-wide search, so it is closed before the
    // test ends.
    palette->close();
}

void tst_TwoLibraries::sameBytes()
{
    auto first = oneElement<gatecanvas41x::Logic, gatecanvas41x::LogicData, gatecanvas41x::LogicGateData>(16, "A");
    const QByteArray fromOnePage = bytesOf(first);
    gatecanvas::Logic read;
    QDataStream in(fromOnePage);
    in >> read;
    // Ok means the reader did not run past the end of the data.
    QCOMPARE(in.status(), QDataStream::Ok);
    // Writing the result again must give the same bytes, which shows that no field was dropped,
    // added or reordered on the way through.
    QCOMPARE(bytesOf(read), fromOnePage);

    // The other direction, with a different element type and name.
    auto second = oneElement<gatecanvas::Logic, gatecanvas::LogicData, gatecanvas::LogicGateData>(9, "B");
    const QByteArray fromTabbed = bytesOf(second);
    gatecanvas41x::Logic back;
    QDataStream again(fromTabbed);
    again >> back;
    QCOMPARE(again.status(), QDataStream::Ok);
    QCOMPARE(bytesOf(back), fromTabbed);
    // Checks one field by value as well, since equal bytes alone do not show that the name landed
    // in the right member.
    QCOMPARE(back.dataVector().first().gateDataVector().first().signalName(), QStringLiteral("B"));
}

// One QApplication serves the widgets of both libraries.
QTEST_MAIN(tst_TwoLibraries)
#include "tst_twolibraries.moc"
