#include "view/canvasview.h"

#include "scene/logicscene.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

namespace GC_NAMESPACE {

CanvasView::CanvasView(QWidget *parent)
    : QGraphicsView(parent)
{ }

bool CanvasView::showsHint() const
{
    const auto *logicScene = qobject_cast<const LogicScene *>(scene());
    return logicScene && logicScene->elementCount() == 0;
}

QString CanvasView::hintText()
{
    return QCoreApplication::translate("CanvasView", "Double-click the canvas to add a gate, a signal or a note.");
}

void CanvasView::mousePressEvent(QMouseEvent *event)
{
    lastPos = event->globalPos();
    QGraphicsView::mousePressEvent(event);
}

// The content follows the mouse while the middle button is held.
void CanvasView::mouseMoveEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::MiddleButton)) {
        QGraphicsView::mouseMoveEvent(event);
        return;
    }
    const QPoint global = event->globalPos();
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() + lastPos.x() - global.x());
    verticalScrollBar()->setValue(verticalScrollBar()->value() + lastPos.y() - global.y());
    lastPos = global;
}

// The hint stands in the middle of the visible canvas, whatever the scroll and zoom: it is drawn
// in the viewport's own coordinates, under everything else.
void CanvasView::drawBackground(QPainter *painter, const QRectF &rect)
{
    QGraphicsView::drawBackground(painter, rect);
    if (!showsHint())
        return;
    painter->save();
    painter->resetTransform();
    QFont font = painter->font();
    font.setPointSizeF(font.pointSizeF() > 0 ? font.pointSizeF() * 1.25 : 12);
    painter->setFont(font);
    // The gates' frame colour, dimmed: the canvas is dark under the program's look.
    painter->setPen(QColor(242, 242, 242, 170));
    const QRect area = viewport()->rect().adjusted(24, 24, -24, -24);
    painter->drawText(area, Qt::AlignCenter | Qt::TextWordWrap, hintText());
    painter->restore();
}

void CanvasView::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        viewport()->update();
    QGraphicsView::changeEvent(event);
}

} // namespace GC_NAMESPACE
