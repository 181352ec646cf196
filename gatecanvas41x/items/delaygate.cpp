/*
 * Draws a delay element with its two times and writes its script line. In the one-page editor it
 * also holds a number from delayIdPool, taken in the constructor and given back in the destructor.
 */
#include "items/delaygate.h"

#include "registry/numberpool.h"
#include "script/scriptwriter.h"

#include <QPainter>

namespace GC_NAMESPACE {

DelayGate::DelayGate(QGraphicsItem *parent)
    : LogicGate(parent)
{
    itemWidth = marginLeft + marginRight + 96;
    setUpGate(Gate::Delay, 1, 1, 1);
#if !defined(GATECANVAS_TABBED)
    gateRecord.setSpecialId(delayIdPool.take());
#endif
}

#if !defined(GATECANVAS_TABBED)
DelayGate::~DelayGate()
{
    // Released before the signal, so that a slot called by it already finds the number free.
    delayIdPool.release(gateRecord.specialId());
    emit gateRemoved();
}

void DelayGate::setGateData(const LogicGateData &record)
{
    setNumberedGateData(delayIdPool, record);
}
#endif

void DelayGate::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    LogicGate::paint(painter, option, widget);
    // Times are kept in thousandths of a second: 1500 is shown as 1.500 s.
    const QString text = QStringLiteral("DELAY\nH: %1 s\nL: %2 s")
                             .arg(delayTimeHigh() / 1000.0, 0, 'f', 3)
                             .arg(delayTimeLow() / 1000.0, 0, 'f', 3);
    painter->drawText(boundingRect(), Qt::AlignCenter, text);
}

// The one-page editor names the delay by its number (its times are relay parameters); the tabbed
// editor writes the low and high times into the line.
QString DelayGate::scriptLine(bool *ok)
{
#if defined(GATECANVAS_TABBED)
    // Low goes first, unlike in the drawing, and in undivided units: low 200 and high 1500 give
    // "200,1500".
    return ScriptWriter::gateLines(this, ok, QStringLiteral("DELAY"), ScriptWriter::Continued,
        QStringLiteral("%1,%2").arg(delayTimeLow()).arg(delayTimeHigh()));
#else
    return ScriptWriter::gateLines(
        this, ok, QStringLiteral("DELAY%1").arg(gateRecord.specialId()), ScriptWriter::Single);
#endif
}

} // namespace GC_NAMESPACE
