#include "items/countergate.h"

#include "registry/numberpool.h"
#include "script/scriptwriter.h"

#include <QPainter>

namespace GC_NAMESPACE {

CounterGate::CounterGate(QGraphicsItem *parent)
    : LogicGate(parent)
{
    setUpGate(Gate::Counter, 2, 2, 2);
#if !defined(GATECANVAS_TABBED)
    gateRecord.setSpecialId(counterIdPool.take());
#endif
}

#if !defined(GATECANVAS_TABBED)
CounterGate::~CounterGate()
{
    counterIdPool.release(gateRecord.specialId());
    emit gateRemoved();
}

void CounterGate::setGateData(const LogicGateData &record)
{
    setNumberedGateData(counterIdPool, record);
}
#endif

void CounterGate::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    LogicGate::paint(painter, option, widget);
    drawSymbol(painter, QString::number(counterTrigger()), 10);
    drawSideLabels(painter, QStringLiteral("CNT"), QStringLiteral("R"), false, false, 1);
}

// The one-page editor names the counter by its number (its trigger is a relay parameter); the
// tabbed editor writes the trigger into the line.
QString CounterGate::scriptLine(bool *ok)
{
#if defined(GATECANVAS_TABBED)
    return ScriptWriter::gateLines(
        this, ok, QStringLiteral("COUNTER"), ScriptWriter::Continued, QString::number(counterTrigger()));
#else
    return ScriptWriter::gateLines(
        this, ok, QStringLiteral("COUNTER%1").arg(gateRecord.specialId()), ScriptWriter::Joined);
#endif
}

} // namespace GC_NAMESPACE
