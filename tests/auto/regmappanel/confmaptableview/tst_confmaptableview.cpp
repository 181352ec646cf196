/*
 * Tests the table view of the ConfigurableMap rows together with its drag and drop models and its
 * cell delegate. Before each test init() builds a fresh store, a model on it and a shown view;
 * cleanup() takes them down in reverse. The gesture tests send mouse events straight to the
 * viewport at positions computed from the row geometry, then read the cursor, the selection and
 * the emitted signals. The drop and drag tests call the models directly and share payload() as the
 * expected byte layout.
 */
#include "confmapdelegate.h"
#include "confmaptableview.h"
#include "dbwrapper.h"
#include "dragsqlmodel.h"
#include "dropsqlmodel.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDataStream>
#include <QHeaderView>
#include <QMimeData>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTest>

#include <memory>

using namespace regmappanel;

namespace {

// The field order and widths are the format: 8 bytes of process id, then two 4-byte row numbers,
// 16 bytes in all. The drag test compares byte for byte, so a change of type here breaks it.
QByteArray payload(qint64 pid, qint32 first, qint32 last)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << pid << first << last;
    return bytes;
}

// Uses the default database connection, so init() creates the DbWrapper first. A failed QVERIFY
// returns from this helper only; the caller runs on.
void addConf(int hr, int length)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("INSERT INTO ConfigurableMap(hr, data, length, parameter) VALUES(?, ?, ?, 'P')"));
    query.addBindValue(hr);
    query.addBindValue(hr);
    query.addBindValue(length);
    QVERIFY(query.exec());
}

} // namespace

class tst_ConfMapTableView : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void dropFromAnotherProcessIsRefused();
    void dragPayloadNamesFirstAndLastRow();
    void hrEditorRange();
    void fillGesture();
    void pressWithoutMoveStartsNothing();
    void handleBandBelowLastRow_data();
    void handleBandBelowLastRow();
    void pressOnEmptyAreaKeepsSelection();
    void doubleClicks();

private:
    void mouse(QEvent::Type type, int row, int dy, Qt::MouseButton button, Qt::MouseButtons buttons);
    // The first viewport pixel below the row, so a negative offset from it lies inside the row.
    // With 24-pixel rows and no scrolling, row 1 covers 24 to 47 and this gives 48.
    int bottomEdge(int row) const { return view->rowViewportPosition(row) + view->rowHeight(row); }

    // Declared so that implicit destruction, which runs backwards, also drops the view before the
    // model and the model before the store.
    std::unique_ptr<DbWrapper> store;
    std::unique_ptr<DropSqlModel> model;
    std::unique_ptr<ConfMapTableView> view;
};

void tst_ConfMapTableView::init()
{
    store.reset(new DbWrapper);
    // Five rows, numbered 0 to 4 in the tests; only row 0 has length 2, which hrEditorRange()
    // relies on.
    for (int hr : {10, 12, 13, 20, 30})
        addConf(hr, hr == 10 ? 2 : 1);
    model.reset(new DropSqlModel);
    model->setTable(QStringLiteral("ConfigurableMap"));
    model->setEditStrategy(QSqlTableModel::OnManualSubmit);
    model->select();
    view.reset(new ConfMapTableView);
    view->setModel(model.get());
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::ContiguousSelection);
    // A fixed height of 24 makes the pixel offsets in the tests meaningful: 12 above a bottom edge
    // is the middle of a row.
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->verticalHeader()->setDefaultSectionSize(24);
    view->setEditColumns({model->fieldIndex("hr"), model->fieldIndex("length")});
    view->resize(400, 400);
    view->show();
    QVERIFY(QTest::qWaitForWindowExposed(view.get()));
}

void tst_ConfMapTableView::cleanup()
{
    // setModel() does not hand over ownership, so the view goes before the model it points to, and
    // the model before the store it reads from.
    view.reset();
    model.reset();
    store.reset();
}

// Sends one event synchronously, with exactly the button state given. A row below 0 means the
// empty area 5 pixels above the viewport's bottom, and dy is then ignored. The x position lies in
// the "parameter" column, which is not among the edit columns.
void tst_ConfMapTableView::mouse(QEvent::Type type, int row, int dy, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    const int x = view->columnViewportPosition(model->fieldIndex("parameter")) + 5;
    const int y = row < 0 ? view->viewport()->height() - 5 : bottomEdge(row) + dy;
    const QPoint pos(x, y);
    QMouseEvent event(type, pos, view->viewport()->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &event);
}

void tst_ConfMapTableView::dropFromAnotherProcessIsRefused()
{
    QSignalSpy drops(model.get(), &DropSqlModel::newDropData);
    const qint64 pid = QCoreApplication::applicationPid();
    QMimeData foreign;
    foreign.setData(QStringLiteral("application/x-sqlmodelrow"), payload(pid + 1, 0, 2));
    QVERIFY(!model->dropMimeData(&foreign, Qt::CopyAction, -1, -1, QModelIndex()));
    QMimeData garbage;
    // Two bytes cannot hold even the process id, so reading the payload must fail.
    garbage.setData(QStringLiteral("application/x-sqlmodelrow"), QByteArray("\x01\x02", 2));
    QVERIFY(!model->dropMimeData(&garbage, Qt::CopyAction, -1, -1, QModelIndex()));
    QMimeData own;
    own.setData(QStringLiteral("application/x-sqlmodelrow"), payload(pid, 1, 3));
    // A valid row and column with no parent index mean a drop between rows. That is refused even
    // for the process's own payload.
    QVERIFY(!model->dropMimeData(&own, Qt::CopyAction, 0, 2, QModelIndex()));
    QCOMPARE(drops.count(), 0);
    // An ignored action counts as handled, yet announces nothing.
    QVERIFY(model->dropMimeData(&own, Qt::IgnoreAction, -1, -1, QModelIndex()));
    QCOMPARE(drops.count(), 0);
    // Row and column -1 with a valid parent mean a drop onto a cell. This is the accepted case,
    // and the signal carries the first and last source rows, 1 and 3.
    QVERIFY(model->dropMimeData(&own, Qt::CopyAction, -1, -1, model->index(0, 1)));
    QCOMPARE(drops.count(), 1);
    QCOMPARE(drops.first().at(0).toInt(), 1);
    QCOMPARE(drops.first().at(1).toInt(), 3);
    // The drop only reports the rows; the model itself inserts none.
    QCOMPARE(model->rowCount(), 5);
}

void tst_ConfMapTableView::dragPayloadNamesFirstAndLastRow()
{
    DragSqlModel source;
    source.setTable(QStringLiteral("ConfigurableMap"));
    source.select();
    // Row 3 is left out on purpose of the indexes given, yet the payload holds only the ends, 2
    // and 4. The caller owns the returned object.
    std::unique_ptr<QMimeData> data(source.mimeData({source.index(2, 1), source.index(4, 1)}));
    QVERIFY(data->hasFormat(QStringLiteral("application/x-sqlmodelrow")));
    QCOMPARE(data->data(QStringLiteral("application/x-sqlmodelrow")),
             payload(QCoreApplication::applicationPid(), 2, 4));
    QCOMPARE(source.supportedDragActions(), Qt::CopyAction);
}

void tst_ConfMapTableView::hrEditorRange()
{
    const int hr = model->fieldIndex("hr");
    ConfMapDelegate delegate(hr, model->fieldIndex("length"));
    QWidget parent;
    // The upper limit is 65535 minus the row's length: 65535 - 2 = 65533 for row 0 and 65535 - 1 =
    // 65534 for row 1.
    for (const auto &expected : QList<QPair<int, int>>{{0, 65533}, {1, 65534}}) {
        std::unique_ptr<QWidget> editor(
            delegate.createEditor(&parent, QStyleOptionViewItem(), model->index(expected.first, hr)));
        auto *spinBox = qobject_cast<QSpinBox *>(editor.get());
        QVERIFY(spinBox);
        QCOMPARE(spinBox->minimum(), 1);
        QCOMPARE(spinBox->maximum(), expected.second);
    }
}

void tst_ConfMapTableView::fillGesture()
{
    QSignalSpy tips(view.get(), &ConfMapTableView::tooltipTextNeeded);
    QSignalSpy done(view.get(), &ConfMapTableView::fillingDone);
    view->selectRow(1);
    mouse(QEvent::MouseMove, 1, -2, Qt::NoButton, Qt::NoButton);
    QCOMPARE(view->cursor().shape(), Qt::CrossCursor);
    mouse(QEvent::MouseButtonPress, 1, -2, Qt::LeftButton, Qt::LeftButton);
    // 12 pixels above row 3's bottom edge is the middle of that row, so the drag has crossed row 2
    // and ended in row 3.
    mouse(QEvent::MouseMove, 3, -12, Qt::NoButton, Qt::LeftButton);
    QCOMPARE(tips.count(), 1);
    // The tip request still names row 1 three times although the pointer is in row 3; only the
    // release below reports row 3, as its last argument.
    QCOMPARE(tips.first(), QVariantList({1, 1, 1}));
    mouse(QEvent::MouseButtonRelease, 3, -12, Qt::LeftButton, Qt::NoButton);
    QCOMPARE(done.count(), 1);
    QCOMPARE(done.first(), QVariantList({1, 1, 3}));

    // A drag that stays in the fill row names that row three times.
    done.clear();
    view->selectRow(2);
    mouse(QEvent::MouseMove, 2, 0, Qt::NoButton, Qt::NoButton);
    // Offset 0 is already the top pixel of row 3, but it belongs to the handle of the selected row
    // 2, so the gesture starts from row 2.
    mouse(QEvent::MouseButtonPress, 2, 0, Qt::LeftButton, Qt::LeftButton);
    mouse(QEvent::MouseMove, 2, -3, Qt::NoButton, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, 2, -3, Qt::LeftButton, Qt::NoButton);
    QCOMPARE(done.count(), 1);
    QCOMPARE(done.first(), QVariantList({2, 2, 2}));
}

void tst_ConfMapTableView::pressWithoutMoveStartsNothing()
{
    QSignalSpy tips(view.get(), &ConfMapTableView::tooltipTextNeeded);
    QSignalSpy done(view.get(), &ConfMapTableView::fillingDone);
    mouse(QEvent::MouseMove, 1, -2, Qt::NoButton, Qt::NoButton);
    QCOMPARE(view->cursor().shape(), Qt::ArrowCursor); // nothing selected: no handle
    view->selectRow(1);
    mouse(QEvent::MouseMove, 1, -2, Qt::NoButton, Qt::NoButton);
    mouse(QEvent::MouseButtonPress, 1, -2, Qt::LeftButton, Qt::LeftButton);
    // The release comes at the very point of the press. Without a move between them there is
    // neither a tip nor a finished fill.
    mouse(QEvent::MouseButtonRelease, 1, -2, Qt::LeftButton, Qt::NoButton);
    QCOMPARE(tips.count(), 0);
    QCOMPARE(done.count(), 0);
}

void tst_ConfMapTableView::handleBandBelowLastRow_data()
{
    QTest::addColumn<int>("dy");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<int>("selectedRow");
    // Row 1 ends at 48. At 55 the pointer is over row 2 but still on the handle, so the press
    // leaves row 1 selected; at 56 the handle is out of reach and the press selects row 2.
    QTest::newRow("7 below") << 7 << int(Qt::CrossCursor) << 1;
    QTest::newRow("8 below") << 8 << int(Qt::ArrowCursor) << 2;
    QTest::newRow("7 above") << -7 << int(Qt::CrossCursor) << 1;
}

void tst_ConfMapTableView::handleBandBelowLastRow()
{
    QFETCH(int, dy);
    QFETCH(int, cursor);
    QFETCH(int, selectedRow);
    view->selectRow(1);
    mouse(QEvent::MouseMove, 1, dy, Qt::NoButton, Qt::NoButton);
    QCOMPARE(int(view->cursor().shape()), cursor);
    mouse(QEvent::MouseButtonPress, 1, dy, Qt::LeftButton, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, 1, dy, Qt::LeftButton, Qt::NoButton);
    QCOMPARE(view->firstSelectedRow(), selectedRow);
    QCOMPARE(view->lastSelectedRow(), selectedRow);
}

void tst_ConfMapTableView::pressOnEmptyAreaKeepsSelection()
{
    view->selectRow(1);
    // Select without Clear adds row 2 to row 1, where selectRow() would replace it. With two rows
    // selected, both ends of the range are checked.
    view->selectionModel()->select(model->index(2, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    mouse(QEvent::MouseButtonPress, -1, 0, Qt::LeftButton, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, -1, 0, Qt::LeftButton, Qt::NoButton);
    QCOMPARE(view->firstSelectedRow(), 1);
    QCOMPARE(view->lastSelectedRow(), 2);
}

void tst_ConfMapTableView::doubleClicks()
{
    QSignalSpy clicks(view.get(), &QAbstractItemView::doubleClicked);
    auto doubleClick = [this](int column, Qt::MouseButton button) {
        // The middle of row 2, clear of the 7-pixel handle band at its bottom edge. No press comes
        // before, so the selection checked at the end results from double clicks alone.
        const QPoint pos(view->columnViewportPosition(column) + 3, bottomEdge(2) - 12);
        QMouseEvent event(QEvent::MouseButtonDblClick, pos, view->viewport()->mapToGlobal(pos), button, button,
                          Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &event);
    };
    // Each of these two fails one condition: the right button in an edit column, then the left
    // button in a column that is not one. Neither may emit doubleClicked.
    doubleClick(model->fieldIndex("hr"), Qt::RightButton);
    doubleClick(model->fieldIndex("parameter"), Qt::LeftButton);
    QCOMPARE(clicks.count(), 0);
    doubleClick(model->fieldIndex("length"), Qt::LeftButton);
    QCOMPARE(clicks.count(), 1);
    QCOMPARE(clicks.first().first().toModelIndex(), model->index(2, model->fieldIndex("length")));
    QCOMPARE(view->firstSelectedRow(), 2);
}

QTEST_MAIN(tst_ConfMapTableView)
#include "tst_confmaptableview.moc"
