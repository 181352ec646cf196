#include "verticallabel.h"

#include <QPainter>

VerticalLabel::VerticalLabel(QWidget *parent)
    : QLabel(parent)
{
    setFixedHeight(30);
}

void VerticalLabel::fitText()
{
    // The card's style sheet sets the font: it must be applied before the text is measured.
    ensurePolished();
    setFixedHeight(qMax(30, fontMetrics().horizontalAdvance(text()) + 2));
}

void VerticalLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    painter.rotate(270);
    painter.drawText(QPointF(-height(), 10.0), text());
}
