/*
 * Feeds synthetic mouse events to a delete button delegate and checks which row its buttonClicked
 * signal reports, whether it consumes the release, and what it paints. The click cases form a
 * table: each row is a list of steps, which clicks() replays in order against one fresh delegate,
 * because a press has to be remembered until its release arrives. Every test uses the cell
 * rectangle from cellOption(), so the coordinates in the steps and in the pixel scan only make
 * sense together with it.
 */
#include "deletebuttondelegate.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QtTest>

using namespace sclpanel;

namespace {

struct Step
{
    QEvent::Type type;
    Qt::MouseButton button;
    QPoint pos;
    int row;
};

using Steps = QVector<Step>;

// Cells are 100 x 22 at the origin of their row: the button spans x 64-98, y 0-20.
QStyleOptionViewItem cellOption()
{
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 100, 22);
    return option;
}

} // namespace

// QTest::addColumn and QFETCH pass the step lists through the meta-type system, which needs this
// declaration at global scope.
Q_DECLARE_METATYPE(Steps)

class tst_DeleteButtonDelegate : public QObject
{
    Q_OBJECT

private slots:
    void clicks_data();
    void clicks();
    void releaseIsConsumedOnlyForLeftButton();
    void paintsRedButtonOverTheCellPanel();
};

void tst_DeleteButtonDelegate::clicks_data()
{
    QTest::addColumn<Steps>("steps");
    QTest::addColumn<QList<int>>("emittedRows");

    const QPoint in(80, 10);
    const auto press = [](QPoint p, int row, Qt::MouseButton b = Qt::LeftButton) {
        return Step {QEvent::MouseButtonPress, b, p, row};
    };
    const auto release = [](QPoint p, int row, Qt::MouseButton b = Qt::LeftButton) {
        return Step {QEvent::MouseButtonRelease, b, p, row};
    };
    QTest::newRow("inside") << Steps {press(in, 1), release(in, 1)} << QList<int> {1};
    // 64 is the button's first column and 0 its first row, so this corner still counts; one pixel
    // to the left, at 63, the next case expects nothing.
    QTest::newRow("left edge") << Steps {press({64, 0}, 0), release({64, 0}, 0)} << QList<int> {0};
    QTest::newRow("left of button") << Steps {press({63, 10}, 0), release({63, 10}, 0)} << QList<int>();
    // The cell is 22 pixels high, so y runs from 0 to 21 and y 21 lies just below the button. The
    // press is a valid one, so the missing signal is due to the release position.
    QTest::newRow("bottom pixel row") << Steps {press(in, 0), release({80, 21}, 0)} << QList<int>();
    QTest::newRow("row above bottom") << Steps {press(in, 0), release({80, 20}, 0)} << QList<int> {0};
    QTest::newRow("rightmost column") << Steps {press(in, 0), release({99, 10}, 0)} << QList<int>();
    QTest::newRow("release on another row") << Steps {press(in, 0), release(in, 1)} << QList<int>();
    QTest::newRow("right button") << Steps {press(in, 0, Qt::RightButton), release(in, 0, Qt::RightButton)}
                                  << QList<int>();
    QTest::newRow("release without press") << Steps {release(in, 0)} << QList<int>();
    // Qt delivers press, release, double click, release: one row goes, not the one that moved up.
    QTest::newRow("double click") << Steps {press(in, 2), release(in, 2),
        Step {QEvent::MouseButtonDblClick, Qt::LeftButton, in, 2}, release(in, 2)}
                                  << QList<int> {2};
}

void tst_DeleteButtonDelegate::clicks()
{
    QFETCH(Steps, steps);
    QFETCH(QList<int>, emittedRows);
    QStandardItemModel model(3, 9);
    DeleteButtonDelegate delegate;
    QSignalSpy spy(&delegate, &DeleteButtonDelegate::buttonClicked);
    for (const Step &step : steps) {
        QMouseEvent event(step.type, step.pos, step.button, step.button, Qt::NoModifier);
        delegate.editorEvent(&event, &model, cellOption(), model.index(step.row, 8));
    }
    QList<int> rows;
    // Each spy entry holds the signal's arguments, row first and then column. Comparing the
    // complete list also catches a second signal, which the double click case depends on.
    for (const QList<QVariant> &args : spy) {
        rows << args.at(0).toInt();
        QCOMPARE(args.at(1).toInt(), 8);
    }
    QCOMPARE(rows, emittedRows);
}

void tst_DeleteButtonDelegate::releaseIsConsumedOnlyForLeftButton()
{
    QStandardItemModel model(1, 9);
    DeleteButtonDelegate delegate;
    const QModelIndex index = model.index(0, 8);
    QMouseEvent press(QEvent::MouseButtonPress, QPoint(80, 21), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    delegate.editorEvent(&press, &model, cellOption(), index);
    QMouseEvent outside(QEvent::MouseButtonRelease, QPoint(80, 21), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    // Outside the button but on its own cell: consumed all the same.
    QVERIFY(delegate.editorEvent(&outside, &model, cellOption(), index));

    QMouseEvent right(QEvent::MouseButtonPress, QPoint(80, 10), Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    delegate.editorEvent(&right, &model, cellOption(), index);
    // This pair lies on the button itself, yet its release is not consumed: here the mouse button
    // decides, not the position.
    QMouseEvent rightUp(QEvent::MouseButtonRelease, QPoint(80, 10), Qt::RightButton, Qt::NoButton, Qt::NoModifier);
    QVERIFY(!delegate.editorEvent(&rightUp, &model, cellOption(), index));
}

void tst_DeleteButtonDelegate::paintsRedButtonOverTheCellPanel()
{
    QStandardItemModel model(1, 9);
    QTableView view;
    view.setModel(&model);
    DeleteButtonDelegate delegate;
    QImage image(100, 22, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QStyleOptionViewItem option = cellOption();
    option.widget = &view;
    option.state |= QStyle::State_Enabled;
    model.setData(model.index(0, 8), QColor(0, 0, 255), Qt::BackgroundRole);
    delegate.paint(&painter, option, model.index(0, 8));
    painter.end();
    // The cell's panel shows left of the button; something red is drawn inside it.
    QCOMPARE(image.pixelColor(10, 10), QColor(0, 0, 255));
    bool red = false;
    for (int x = 64; x <= 98 && !red; ++x) {
        for (int y = 0; y <= 20 && !red; ++y) {
            const QColor c = image.pixelColor(x, y);
            // The cell's blue fails on its red and blue parts and white fails on green, so a hit
            // belongs to the button. The margins leave room for shading, and the scan over 35 x 21
            // pixels ends at the first hit.
            red = c.red() > 200 && c.green() < 80 && c.blue() < 80;
        }
    }
    QVERIFY(red);
}

QTEST_MAIN(tst_DeleteButtonDelegate)
#include "tst_deletebuttondelegate.moc"
