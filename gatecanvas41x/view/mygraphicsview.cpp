/*
 * Pans a graphics view by dragging: a press stores the global mouse position, and each
 * middle-button move scrolls by the distance since then and stores the new one.
 */
#include "view/mygraphicsview.h"

#include <QMouseEvent>
#include <QScrollBar>

namespace GC_NAMESPACE {

MyGraphicsView::MyGraphicsView(QWidget *parent)
    : QGraphicsView(parent)
{ }

void MyGraphicsView::mousePressEvent(QMouseEvent *event)
{
    lastPos = event->globalPos();
    QGraphicsView::mousePressEvent(event);
}

// The content follows the mouse while the middle button is held.
void MyGraphicsView::mouseMoveEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::MiddleButton)) {
        QGraphicsView::mouseMoveEvent(event);
        return;
    }
    const QPoint global = event->globalPos();
    // A mouse moved right by 10 lowers the scroll value by 10, which takes the content right as
    // well.
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() + lastPos.x() - global.x());
    verticalScrollBar()->setValue(verticalScrollBar()->value() + lastPos.y() - global.y());
    lastPos = global;
}

} // namespace GC_NAMESPACE
