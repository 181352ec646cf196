/*
 * Turns mouse events into hover, fill-drag and edit signals for the table. A press sets
 * mousePressed, a move under the cross cursor latches fillingRow and asks for tooltip text, and
 * the release emits fillingDone and resets both. The cursor shape is updated only while no button
 * press is active, so it decides at press time whether the drag is a fill.
 */
#include "confmaptableview.h"

#include <QMouseEvent>
#include <QToolTip>

#include <algorithm>

namespace regmappanel {

namespace {

// The same event at another position: the snapped point must reach the base handlers as well.
QMouseEvent movedEvent(const QMouseEvent *event, const QPoint &pos)
{
    // All three positions shift by the same delta, so they stay consistent with each other.
    const QPointF delta = QPointF(pos) - event->localPos();
    return QMouseEvent(event->type(), QPointF(pos), event->windowPos() + delta, event->screenPos() + delta,
                       event->button(), event->buttons(), event->modifiers());
}

} // namespace

ConfMapTableView::ConfMapTableView(QWidget *parent)
    : QTableView(parent)
{
    setMouseTracking(true);
}

void ConfMapTableView::setEditColumns(QList<int> columns)
{
    editColumns = columns;
}

void ConfMapTableView::showTooltip(QString text)
{
    // A point of (0, 0) means that no fill drag has set a position yet. mouseMoveEvent stores it
    // before emitting tooltipTextNeeded, so a directly connected slot can call this at once.
    if (tooltipPos != QPoint(0, 0))
        QToolTip::showText(tooltipPos, text, this);
}

void ConfMapTableView::setHoverRow(int row)
{
    hoverRow = row;
    // Listeners learn the new row before the viewport is repainted.
    emit hoverRowChanged(row);
    viewport()->update();
}

int ConfMapTableView::firstSelectedRow() const
{
    QModelIndexList indexes = selectedIndexes();
    if (indexes.isEmpty())
        return -1;
    std::sort(indexes.begin(), indexes.end(),
              [](const QModelIndex &a, const QModelIndex &b) { return a.row() < b.row(); });
    return indexes.first().row();
}

int ConfMapTableView::lastSelectedRow() const
{
    QModelIndexList indexes = selectedIndexes();
    if (indexes.isEmpty())
        return -1;
    std::sort(indexes.begin(), indexes.end(),
              [](const QModelIndex &a, const QModelIndex &b) { return a.row() < b.row(); });
    return indexes.last().row();
}

bool ConfMapTableView::nearBottomEdge(int row, int y) const
{
    const int edge = rowViewportPosition(row) + rowHeight(row);
    // One unsigned comparison tests both sides: with edge 100, y from 93 to 107 gives 14 down to
    // 0, while y 108 gives -1, which wraps to a huge value.
    return unsigned(edge - y + 7) <= 14u;
}

void ConfMapTableView::updateCursor(int row, int y)
{
    cursorShape = (row != -1 && nearBottomEdge(row, y)) ? Qt::CrossCursor : Qt::ArrowCursor;
    setCursor(cursorShape);
}

void ConfMapTableView::snap(QPoint &pos, QModelIndex &index) const
{
    // The 7-pixel band below the last selected row belongs to that row, not to the next one.
    const int last = lastSelectedRow();
    if (last != -1 && nearBottomEdge(last, pos.y()) && index.row() == last + 1) {
        // With the edge at 100 and a next row 30 high, y 104 becomes 74, and the index is then
        // looked up again.
        pos.ry() -= rowHeight(last + 1);
        index = indexAt(pos);
    }
}

void ConfMapTableView::mousePressEvent(QMouseEvent *event)
{
    QPoint pos = event->localPos().toPoint();
    QModelIndex index = indexAt(pos);
    if (!index.isValid() || !model())
        return;
    snap(pos, index);
    mousePressed = true;
    QMouseEvent moved = movedEvent(event, pos);
    QAbstractItemView::mousePressEvent(&moved);
}

void ConfMapTableView::mouseMoveEvent(QMouseEvent *event)
{
    QPoint pos = event->localPos().toPoint();
    QModelIndex index = indexAt(pos);
    if (!index.isValid() || !model())
        return;
    const int last = lastSelectedRow();
    if (cursorShape == Qt::CrossCursor && mousePressed) {
        tooltipPos = event->screenPos().toPoint();
        // Latched on the first move of the drag, before the base handler extends the selection, so
        // it keeps the row where the drag began.
        if (fillingRow == -1)
            fillingRow = last;
        emit tooltipTextNeeded(fillingRow, firstSelectedRow(), last);
    } else if (!mousePressed) {
        updateCursor(last, pos.y());
        snap(pos, index);
    }
    QMouseEvent moved = movedEvent(event, pos);
    QAbstractItemView::mouseMoveEvent(&moved);
    if (index.isValid() && index.row() != hoverRow)
        setHoverRow(index.row());
}

void ConfMapTableView::mouseReleaseEvent(QMouseEvent *event)
{
    // Without a fill drag fillingRow is still -1 and nothing is emitted. The signal must come
    // before the reset below, which clears the start row.
    if (fillingRow != -1)
        emit fillingDone(fillingRow, firstSelectedRow(), lastSelectedRow());
    mousePressed = false;
    fillingRow = -1;
    QTableView::mouseReleaseEvent(event);
}

void ConfMapTableView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton)
        return;
    QPoint pos = event->localPos().toPoint();
    QModelIndex index = indexAt(pos);
    if (!index.isValid() || !model())
        return;
    snap(pos, index);
    // The base handler is not called, so doubleClicked is emitted here for the edit columns alone,
    // with the snapped index.
    if (index.isValid() && editColumns.contains(index.column())) {
        emit doubleClicked(index);
        selectRow(index.row());
    }
}

void ConfMapTableView::leaveEvent(QEvent *event)
{
    emit leaveTableEvent();
    QTableView::leaveEvent(event);
}

} // namespace regmappanel
