#include "qlabelvertical.h"

#include <QPainter>

QLabelVertical::QLabelVertical(QWidget *parent)
    : QLabel(parent)
{
    setFixedHeight(30);
}

void QLabelVertical::fitText()
{
    // The card's style sheet sets the font: it must be applied before the text is measured.
    ensurePolished();
    setFixedHeight(qMax(30, fontMetrics().horizontalAdvance(text()) + 2));
}

void QLabelVertical::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    painter.rotate(270);
    painter.drawText(QPointF(-height(), 10.0), text());
}
