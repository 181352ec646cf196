#ifndef GC_CANVASVIEW_H
#define GC_CANVASVIEW_H

#include "gatecanvas_global.h"

#include <QGraphicsView>
#include <QPoint>

namespace GC_NAMESPACE {

// The editor's canvas: a graphics view that pans with the middle mouse button and, while its
// diagram holds no element, tells in its background how one is added.
class CanvasView : public QGraphicsView
{
public:
    explicit CanvasView(QWidget *parent = nullptr);

    // Whether the canvas shows the hint now: a logic scene without elements.
    bool showsHint() const;
    static QString hintText();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void drawBackground(QPainter *painter, const QRectF &rect) override;
    void changeEvent(QEvent *event) override;

private:
    // The global mouse position at the last press or the last step of a middle-button drag.
    QPoint lastPos;
};

} // namespace GC_NAMESPACE

#endif // GC_CANVASVIEW_H
