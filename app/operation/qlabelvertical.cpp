#include "qlabelvertical.h"

#include <QPainter>

QLabelVertical::QLabelVertical(QWidget *parent)
    : QLabel(parent)
{
    setFixedHeight(30);
}

void QLabelVertical::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    painter.rotate(270);
    painter.drawText(QPointF(-30.0, 10.0), text());
}
