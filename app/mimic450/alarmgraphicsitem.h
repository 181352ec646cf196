#ifndef ALARMGRAPHICSITEM_H
#define ALARMGRAPHICSITEM_H

#include <QColor>
#include <QGraphicsItem>

// The alarm indicator of the 450-series mimic scene: where the display shows its alarm line. Neither
// movable nor selectable, and no mimic item: the view places, shows and colours it.
class AlarmGraphicsItem : public QGraphicsItem
{
public:
    explicit AlarmGraphicsItem(QGraphicsItem *parent = nullptr);

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    // Shows at the next repaint of the view; requests none.
    void setColor(const QColor &color) { m_color = color; }
    QColor color() const { return m_color; }

private:
    QColor m_color {255, 255, 230};
};

#endif // ALARMGRAPHICSITEM_H
