#ifndef GC_EDGEGATE_H
#define GC_EDGEGATE_H

#include "items/logicgate.h"

namespace GC_NAMESPACE {

// Edge detector: input above, rising/falling choice below.
class EdgeGate : public LogicGate
{
public:
    explicit EdgeGate(QGraphicsItem *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    QString scriptLine(bool *ok) override;
};

} // namespace GC_NAMESPACE

#endif // GC_EDGEGATE_H
