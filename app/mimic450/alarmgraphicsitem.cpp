#include "alarmgraphicsitem.h"

#include <QPainter>

AlarmGraphicsItem::AlarmGraphicsItem(QGraphicsItem *parent)
    : QGraphicsItem(parent)
{ }

QRectF AlarmGraphicsItem::boundingRect() const
{
    return QRectF(0, 0, 400, 40);
}

void AlarmGraphicsItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    painter->setPen(m_color);
    painter->setBrush(Qt::NoBrush);
    // A one-pixel outline on the rectangle's own last row and column, inside what the item claims.
    painter->drawRect(boundingRect().adjusted(0, 0, -1, -1));
    painter->drawText(boundingRect(), Qt::AlignCenter, QStringLiteral("-"));
}
