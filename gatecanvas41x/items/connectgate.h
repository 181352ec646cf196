#ifndef GC_CONNECTGATE_H
#define GC_CONNECTGATE_H

#include "items/logicgate.h"

namespace GC_NAMESPACE {

// Connection: passes its input on.
class ConnectGate : public LogicGate
{
public:
    explicit ConnectGate(QGraphicsItem *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    QString scriptLine(bool *ok) override;
};

} // namespace GC_NAMESPACE

#endif // GC_CONNECTGATE_H
