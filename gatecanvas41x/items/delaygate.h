#ifndef GC_DELAYGATE_H
#define GC_DELAYGATE_H

#include "items/logicgate.h"

namespace GC_NAMESPACE {

// Delay timer with high and low delay times. In the one-page editor it is numbered from
// delayIdPool; the number names its relay parameters.
class DelayGate : public LogicGate
{
    Q_OBJECT
public:
    explicit DelayGate(QGraphicsItem *parent = nullptr);
#if !defined(GATECANVAS_TABBED)
    ~DelayGate() override;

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

#endif // GC_DELAYGATE_H
