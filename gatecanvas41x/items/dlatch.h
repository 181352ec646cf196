#ifndef GC_DLATCH_H
#define GC_DLATCH_H

#include "items/logicgate.h"

namespace GC_NAMESPACE {

// D flip-flop: data above, clock below.
class DLatch : public LogicGate
{
public:
    explicit DLatch(QGraphicsItem *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    QString scriptLine(bool *ok) override;
};

} // namespace GC_NAMESPACE

#endif // GC_DLATCH_H
