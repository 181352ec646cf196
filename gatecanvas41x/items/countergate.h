#ifndef GC_COUNTERGATE_H
#define GC_COUNTERGATE_H

#include "items/logicgate.h"

namespace GC_NAMESPACE {

// Counter with count and reset inputs and a trigger count. In the one-page editor it is
// numbered from counterIdPool; the number names its relay parameter.
class CounterGate : public LogicGate
{
    Q_OBJECT
public:
    explicit CounterGate(QGraphicsItem *parent = nullptr);
#if !defined(GATECANVAS_TABBED)
    ~CounterGate() override;

    void setGateData(const LogicGateData &record) override;
#endif
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    QString scriptLine(bool *ok) override;

#if !defined(GATECANVAS_TABBED)
signals:
    // Sent from the destructor, once the number is free again.
    void gateRemoved();
#endif
};

} // namespace GC_NAMESPACE

#endif // GC_COUNTERGATE_H
