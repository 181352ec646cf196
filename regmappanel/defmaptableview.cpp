/*
 * Reports the row under the mouse as it changes, so that a delegate can paint it, and lets a drag
 * start only from a cell that is already selected.
 */
#include "defmaptableview.h"

#include <QMouseEvent>

namespace regmappanel {

DefMapTableView::DefMapTableView(QWidget *parent)
    : QTableView(parent)
{
    setMouseTracking(true);
}

void DefMapTableView::mousePressEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->pos());
    // Settled before the base handler, which changes the selection: with rows 3 to 5 selected,
    // pressing row 8 selects it and cannot drag.
    setDragEnabled(index.isValid() && selectedIndexes().contains(index));
    QTableView::mousePressEvent(event);
}

void DefMapTableView::mouseMoveEvent(QMouseEvent *event)
{
    QTableView::mouseMoveEvent(event);
    const QModelIndex index = indexAt(event->pos());
    if (index.isValid() && index.row() != hoverRow) {
        hoverRow = index.row();
        emit hoverRowChanged(hoverRow);
        viewport()->update();
    }
}

void DefMapTableView::leaveEvent(QEvent *event)
{
    emit leaveTableEvent();
    QTableView::leaveEvent(event);
}

} // namespace regmappanel
