/*
 * Drives CenterCheckboxDelegate with simulated mouse and key events on a shown table view, then
 * checks the model and the painted pixels. Qt Test runs init() before and cleanup() after each
 * test function and data row, so no state carries over. Column 0 has checkable items drawn by the
 * delegate. Events are aimed with boxCentre() or cellCorner(), and state() reads back what reached
 * the model.
 */
#include "centercheckboxdelegate.h"

#include <QApplication>
#include <QStandardItemModel>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTableView>
#include <QtTest>

using sclpanel::CenterCheckboxDelegate;

class tst_CenterCheckboxDelegate : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void clickInsideToggles_data();
    void clickInsideToggles();
    void clickOutsideConsumed();
    void doubleClickTogglesTwice();
    void keys();
    void missingStateBecomesChecked();
    void paints();

private:
    // visualRect() is in viewport coordinates, so these points must be sent to viewport(), not to
    // the view itself.
    QPoint boxCentre(int row) const { return m_view->visualRect(m_model->index(row, 0)).center(); }
    QPoint cellCorner(int row) const { return m_view->visualRect(m_model->index(row, 0)).topLeft() + QPoint(2, 2); }
    // An item without check state also reads as 0, which equals Qt::Unchecked.
    int state(int row) const { return m_model->index(row, 0).data(Qt::CheckStateRole).toInt(); }

    QStandardItemModel *m_model = nullptr;
    QTableView *m_view = nullptr;
    CenterCheckboxDelegate *m_delegate = nullptr;
};

void tst_CenterCheckboxDelegate::init()
{
    m_model = new QStandardItemModel(3, 2);
    for (int row = 0; row < 3; ++row) {
        auto *item = new QStandardItem;
        item->setCheckable(true);
        item->setEditable(false);
        item->setCheckState(Qt::Unchecked);
        m_model->setItem(row, 0, item);
        m_model->setItem(row, 1, new QStandardItem(QStringLiteral("row %1").arg(row)));
    }
    m_view = new QTableView;
    m_view->setModel(m_model);
    // The view does not take ownership of a delegate or a model, so cleanup() deletes all three.
    m_delegate = new CenterCheckboxDelegate;
    m_view->setItemDelegateForColumn(0, m_delegate);
    // The width keeps the cell's left edge and corner well clear of the centred box.
    m_view->setColumnWidth(0, 120);
    m_view->resize(400, 200);
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view));
}

void tst_CenterCheckboxDelegate::cleanup()
{
    // The view goes first because it still refers to the delegate and the model.
    delete m_view;
    delete m_delegate;
    delete m_model;
}

void tst_CenterCheckboxDelegate::clickInsideToggles_data()
{
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("after");
    QTest::newRow("unchecked") << int(Qt::Unchecked) << int(Qt::Checked);
    QTest::newRow("partial") << int(Qt::PartiallyChecked) << int(Qt::Checked);
    QTest::newRow("checked") << int(Qt::Checked) << int(Qt::Unchecked);
    // 7 is not a Qt::CheckState value, and a click must leave it alone.
    QTest::newRow("other value") << 7 << 7;
}

void tst_CenterCheckboxDelegate::clickInsideToggles()
{
    QFETCH(int, before);
    QFETCH(int, after);
    m_model->setData(m_model->index(1, 0), before, Qt::CheckStateRole);
    QTest::mouseClick(m_view->viewport(), Qt::LeftButton, {}, boxCentre(1));
    // The click must still make the cell current as well as toggle it.
    QCOMPARE(m_view->currentIndex(), m_model->index(1, 0));
    QCOMPARE(state(1), after);
}

void tst_CenterCheckboxDelegate::clickOutsideConsumed()
{
    QTest::mouseClick(m_view->viewport(), Qt::LeftButton, {}, cellCorner(0));
    QCOMPARE(state(0), int(Qt::Unchecked));
    // Pressed on another cell, released inside this box: no toggle.
    QTest::mousePress(m_view->viewport(), Qt::LeftButton, {}, boxCentre(2));
    QTest::mouseRelease(m_view->viewport(), Qt::LeftButton, {}, boxCentre(0));
    QCOMPARE(state(0), int(Qt::Unchecked));
}

void tst_CenterCheckboxDelegate::doubleClickTogglesTwice()
{
    QTest::mouseClick(m_view->viewport(), Qt::LeftButton, {}, boxCentre(0));
    QCOMPARE(state(0), int(Qt::Checked));
    // The cell is Checked before and after, so toggles made by the double click must cancel out.
    QTest::mouseDClick(m_view->viewport(), Qt::LeftButton, {}, boxCentre(0));
    QTest::mouseRelease(m_view->viewport(), Qt::LeftButton, {}, boxCentre(0));
    QCOMPARE(state(0), int(Qt::Checked));
}

void tst_CenterCheckboxDelegate::keys()
{
    m_view->setFocus();
    m_view->setCurrentIndex(m_model->index(2, 0));
    QTest::keyClick(m_view, Qt::Key_Space);
    QCOMPARE(state(2), int(Qt::Checked));
    QTest::keyClick(m_view, Qt::Key_F2);
    QCOMPARE(state(2), int(Qt::Unchecked));
    // F2 must toggle without leaving an editor open on the cell.
    QVERIFY(!m_view->indexWidget(m_model->index(2, 0)));
}

void tst_CenterCheckboxDelegate::missingStateBecomesChecked()
{
    // No setCheckState() call here, so the item has no check state data at all; setItem() deletes
    // the item it replaces.
    auto *bare = new QStandardItem;
    bare->setEditable(false);
    m_model->setItem(0, 0, bare);
    m_view->setFocus();
    m_view->setCurrentIndex(m_model->index(0, 0));
    QTest::keyClick(m_view, Qt::Key_Space);
    QCOMPARE(state(0), int(Qt::Checked));
}

void tst_CenterCheckboxDelegate::paints()
{
    m_model->item(1, 0)->setCheckState(Qt::Checked);
    const QImage image = m_view->viewport()->grab().toImage();
    const QRect cell = m_view->visualRect(m_model->index(1, 0));
    // Something is drawn at the centre of the cell, nothing at its left edge where a plain check box would be.
    const QColor background = image.pixelColor(cell.left() + 1, cell.center().y());
    bool centreDrawn = false;
    // Nine pixels are tried, since a single one could match the background inside the box.
    for (int dx = -4; dx <= 4 && !centreDrawn; ++dx)
        centreDrawn = image.pixelColor(cell.center() + QPoint(dx, 0)) != background;
    QVERIFY(centreDrawn);
    for (int x = cell.left() + 1; x < cell.left() + 12; ++x)
        QCOMPARE(image.pixelColor(x, cell.center().y()), background);
}

QTEST_MAIN(tst_CenterCheckboxDelegate)
#include "tst_centercheckboxdelegate.moc"
