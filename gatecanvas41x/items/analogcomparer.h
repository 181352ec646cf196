#ifndef GC_ANALOGCOMPARER_H
#define GC_ANALOGCOMPARER_H

#include "data/gatelimits.h"
#include "items/logicgate.h"

#include <QStringList>

namespace GC_NAMESPACE {

// Analog comparator: one input compared with a value, or (after growing a second input) two
// inputs compared with each other.
class AnalogComparer : public LogicGate
{
public:
    explicit AnalogComparer(QGraphicsItem *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    QString scriptLine(bool *ok) override;

    // The operator texts; the code is the index (0 "==" to 5 ">=").
    static QStringList operatorTexts();
    static bool isValidOperator(uint code) { return GateLimits::isOperatorCode(code); }
};

} // namespace GC_NAMESPACE

#endif // GC_ANALOGCOMPARER_H
