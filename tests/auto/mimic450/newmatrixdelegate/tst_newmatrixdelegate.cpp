// The output matrix's cell editor and painter: the mode list a cell offers, how it commits and
// closes, and the wires and circles drawn.

#include "mimic450/newmatrixdelegate.h"

#include <QAction>
#include <QApplication>
#include <QListView>
#include <QPainter>
#include <QPointer>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTreeView>
#include <QtTest>

Q_DECLARE_METATYPE(QAbstractItemDelegate::EndEditHint)

namespace {

const QColor Green(50, 255, 50);
const QColor Red(255, 50, 50);
const QColor Orange(255, 150, 50);

// One cell in a view that edits with the delegate, as the matrix page sets them up.
struct Grid
{
    QStandardItemModel model;
    QTreeView view;
    NewMatrixDelegate *delegate = new NewMatrixDelegate(&view);

    Grid(int colourChoice, const QVariant &mode)
    {
        auto *cell = new QStandardItem;
        cell->setData(colourChoice, NewMatrixDelegate::ColourChoiceRole);
        cell->setData(QStringLiteral("0"), NewMatrixDelegate::LiveValueRole);
        if (mode.isValid())
            cell->setData(mode, NewMatrixDelegate::ModeRole);
        model.appendRow({cell, new QStandardItem});
        view.setModel(&model);
        view.setItemDelegate(delegate);
        view.setEditTriggers(QAbstractItemView::NoEditTriggers);
        view.resize(300, 200);
    }
    QModelIndex cell() const { return model.index(0, 0); }
    int mode() const { return cell().data(NewMatrixDelegate::ModeRole).toInt(); }
    // Opens the list as a click on the cell does.
    QListView *open()
    {
        view.edit(cell());
        return view.viewport()->findChild<QListView *>(QStringLiteral("list"));
    }
};

QStringList texts(const QListView *list)
{
    QStringList result;
    for (int i = 0; i < list->model()->rowCount(); ++i)
        result << list->model()->index(i, 0).data().toString();
    return result;
}

QList<int> ticked(const QListView *list)
{
    QList<int> rows;
    for (int i = 0; i < list->model()->rowCount(); ++i) {
        if (list->model()->index(i, 0).data(Qt::CheckStateRole).toInt() == Qt::Checked)
            rows << i;
    }
    return rows;
}

// One cell of 40 x height pixels painted on `background`.
QImage painted(int mode, const QString &live, int row = 0, QStyle::State state = QStyle::State_Enabled, int height = 20,
    QColor background = Qt::white)
{
    QStandardItemModel model(2, 1);
    QStandardItem *cell = model.item(row, 0);
    if (!cell) {
        cell = new QStandardItem;
        model.setItem(row, 0, cell);
    }
    cell->setData(live, NewMatrixDelegate::LiveValueRole);
    cell->setData(mode, NewMatrixDelegate::ModeRole);
    QImage image(40, height, QImage::Format_ARGB32);
    image.fill(background);
    QPainter painter(&image);
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 40, height);
    option.state = state;
    option.palette = QApplication::palette();
    NewMatrixDelegate delegate;
    delegate.paint(&painter, option, model.index(row, 0));
    painter.end();
    return image;
}

int pixelsOf(const QImage &image, QColor colour)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            n += image.pixelColor(x, y) == colour;
    }
    return n;
}

} // namespace

class tst_NewMatrixDelegate : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { qRegisterMetaType<QAbstractItemDelegate::EndEditHint>(); }

    void entries_data()
    {
        QTest::addColumn<int>("colourChoice");
        QTest::addColumn<QVariant>("mode");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QList<int>>("ticked");

        const QStringList seven
            = {"None", "Connect Green", "Latch Green", "Connect Red", "Latch Red", "Connect Orange", "Latch Orange"};
        const QStringList three = {"None", "Connect", "Latch"};
        QTest::newRow("colours, latch red") << 1 << QVariant(4) << seven << QList<int>({4});
        QTest::newRow("colours, no mode yet") << 1 << QVariant() << seven << QList<int>({0});
        QTest::newRow("colours, connect orange") << 1 << QVariant(5) << seven << QList<int>({5});
        QTest::newRow("one colour, latch") << 0 << QVariant(2) << three << QList<int>({2});
        QTest::newRow("one colour, none") << 0 << QVariant(0) << three << QList<int>({0});
        QTest::newRow("an unlisted mode ticks nothing") << 0 << QVariant(3) << three << QList<int>();
        QTest::newRow("no mode at all ticks nothing") << 1 << QVariant(9) << seven << QList<int>();
        QTest::newRow("a negative mode ticks nothing") << 1 << QVariant(-1) << seven << QList<int>();
    }
    void entries()
    {
        QFETCH(int, colourChoice);
        QFETCH(QVariant, mode);
        QFETCH(QStringList, texts);
        Grid grid(colourChoice, mode);
        QListView *list = grid.open();
        QVERIFY(list);
        QCOMPARE(::texts(list), texts);
        QTEST(ticked(list), "ticked");
        QVERIFY(list->windowFlags() & Qt::ToolTip);
        QCOMPARE(list->windowModality(), Qt::WindowModal);
        QCOMPARE(list->editTriggers(), QAbstractItemView::NoEditTriggers);
        QCOMPARE(list->minimumHeight(), 20 * texts.size());
        int widest = 0;
        for (const QString &text : texts)
            widest = qMax(widest, int(list->fontMetrics().horizontalAdvance(text) * 1.2));
        QCOMPARE(list->minimumWidth(), widest + 20);
        auto *model = qobject_cast<QStandardItemModel *>(list->model());
        QVERIFY(model);
        QCOMPARE(model->item(0)->flags(), Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    }

    void clickCommitsAndCloses()
    {
        Grid grid(1, QVariant(1));
        grid.view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid.view));
        QSignalSpy closed(grid.delegate, &QAbstractItemDelegate::closeEditor);
        QSignalSpy committed(grid.delegate, &QAbstractItemDelegate::commitData);
        QPointer<QListView> list = grid.open();
        QVERIFY(list);
        // The list is a window of its own, which a window manager makes the active one.
        list->activateWindow();
        QApplication::processEvents();
        QTRY_COMPARE(QApplication::activeWindow(), list.data());
        const QRect entry = list->visualRect(list->model()->index(4, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, entry.center());
        QCOMPARE(grid.mode(), 4);
        QCOMPARE(committed.count(), 1);
        QCOMPARE(closed.count(), 1);
        QCOMPARE(closed.first().at(1).value<QAbstractItemDelegate::EndEditHint>(), QAbstractItemDelegate::NoHint);
        QTRY_VERIFY(list.isNull());
        // The grid has the window and the keyboard again: the window's shortcuts work at once.
        QTRY_COMPARE(QApplication::activeWindow(), grid.view.window());
        QCOMPARE(QApplication::focusWidget(), &grid.view);
        QAction save(QStringLiteral("Save"), &grid.view);
        save.setShortcut(QKeySequence::Save);
        save.setShortcutContext(Qt::WindowShortcut);
        grid.view.addAction(&save);
        QSignalSpy saved(&save, &QAction::triggered);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(saved.count(), 1);
        // A click elsewhere than in a list does nothing.
        grid.delegate->editChanged(grid.cell());
        QCOMPARE(closed.count(), 1);
    }

    // The views commit an editor that loses focus; the list then stored its current row as the mode.
    void escapeAndFocusOutChangeNothing_data()
    {
        QTest::addColumn<int>("way");
        QTest::newRow("Escape") << 0;
        QTest::newRow("focus moves away") << 1;
        QTest::newRow("the view commits") << 2;
    }
    void escapeAndFocusOutChangeNothing()
    {
        QFETCH(int, way);
        Grid grid(1, QVariant(2));
        grid.view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid.view));
        QPointer<QListView> list = grid.open();
        QVERIFY(list);
        list->setCurrentIndex(list->model()->index(5, 0));
        QSignalSpy closed(grid.delegate, &QAbstractItemDelegate::closeEditor);
        if (way == 0) {
            QTest::keyClick(list, Qt::Key_Escape);
            QCOMPARE(closed.count(), 1);
        } else if (way == 1) {
            QFocusEvent out(QEvent::FocusOut, Qt::MouseFocusReason);
            QApplication::sendEvent(list, &out);
            QCOMPARE(closed.count(), 1);
        } else {
            emit grid.delegate->commitData(list);
        }
        QCOMPARE(grid.mode(), 2);
    }

    void paintedSymbols_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<bool>("filled");

        QTest::newRow("connect green") << 1 << Green << false;
        QTest::newRow("latch green") << 2 << Green << true;
        QTest::newRow("connect red") << 3 << Red << false;
        QTest::newRow("latch red") << 4 << Red << true;
        QTest::newRow("connect orange") << 5 << Orange << false;
        QTest::newRow("latch orange") << 6 << Orange << true;
    }
    void paintedSymbols()
    {
        QFETCH(int, mode);
        QFETCH(QColor, colour);
        QFETCH(bool, filled);
        const QImage image = painted(mode, "0");
        // Centre (19, 9), radius 7 (three quarters of the row across): a point inside the circle and
        // off both wires, and the ring of a hollow one two pixels wide.
        QCOMPARE(image.pixelColor(21, 7), filled ? colour : QColor(Qt::white));
        QVERIFY(pixelsOf(image, colour) >= (filled ? 110 : 55));
        int ring = 0;
        for (int x = 0; x < 19; ++x)
            ring += image.pixelColor(x, 3) == colour;
        QVERIFY2(ring >= 2, qPrintable(QString::number(ring)));
        // Nothing outside the circle's square.
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (image.pixelColor(x, y) == colour)
                    QVERIFY2(QRect(11, 1, 17, 17).contains(x, y), qPrintable(QString("%1,%2").arg(x).arg(y)));
            }
        }
        // Without a mode no circle.
        QCOMPARE(pixelsOf(painted(0, "0"), colour), 0);
    }

    void wires()
    {
        const QImage idle = painted(0, "0");
        const QImage active = painted(0, "1");
        for (int x : {0, 5, 30, 39}) {
            QCOMPARE(idle.pixelColor(x, 9), QColor(Qt::black));
            QCOMPARE(active.pixelColor(x, 9), Green);
        }
        QCOMPARE(idle.pixelColor(5, 8), QColor(Qt::white));
        // The crossing wire: faint and dashed, its first dash from the top.
        const QColor faint = idle.pixelColor(19, 0);
        QVERIFY2(faint.red() > 150 && faint.red() < 255 && faint.red() == faint.green(), qPrintable(faint.name()));
        int gaps = 0;
        for (int y = 0; y < 20; ++y)
            gaps += y != 9 && idle.pixelColor(19, y) == QColor(Qt::white);
        QVERIFY(gaps > 0);
        // A live value of another kind lights nothing.
        QCOMPARE(painted(0, "2").pixelColor(5, 9), QColor(Qt::black));
        // On a dark theme the wires take its light text colour, not black on dark grey.
        const QPalette before = QApplication::palette();
        QPalette dark = before;
        dark.setColor(QPalette::Text, QColor(230, 230, 230));
        QApplication::setPalette(dark);
        const QImage onDark = painted(0, "0", 0, QStyle::State_Enabled, 20, QColor(65, 64, 68));
        QApplication::setPalette(before);
        QCOMPARE(onDark.pixelColor(5, 9), QColor(230, 230, 230));
    }

    void rowsAndState()
    {
        // Odd rows are lightened a little over the row colour.
        QCOMPARE(painted(0, "0", 1, QStyle::State_Enabled, 20, Qt::black).pixelColor(5, 3), QColor(10, 10, 10));
        QCOMPARE(painted(0, "0", 0, QStyle::State_Enabled, 20, Qt::black).pixelColor(5, 3), QColor(Qt::black));
        // A selected, focused cell looks like any other.
        const QImage plain = painted(2, "1");
        QCOMPARE(painted(2, "1", 0, QStyle::State_Enabled | QStyle::State_Selected | QStyle::State_HasFocus), plain);
        // A row too low for a circle draws none.
        QCOMPARE(pixelsOf(painted(2, "0", 0, QStyle::State_Enabled, 3), Green), 0);
        QVERIFY(pixelsOf(painted(2, "0", 0, QStyle::State_Enabled, 4), Green) > 0);
    }

    void inTheView()
    {
        // The grid as the view draws it: the latch's filled circle in the middle of the cell.
        Grid grid(1, QVariant(4));
        grid.view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid.view));
        const QRect rect = grid.view.visualRect(grid.cell());
        const QImage shot = grid.view.viewport()->grab().toImage();
        const QPoint centre((rect.left() + rect.right()) / 2 + 1, (rect.top() + rect.bottom()) / 2 - 1);
        QCOMPARE(shot.pixelColor(centre * shot.devicePixelRatio()), Red);
    }
};

QTEST_MAIN(tst_NewMatrixDelegate)
#include "tst_newmatrixdelegate.moc"
