/*
 * Shows one signal as a body with a single input pin and no output pin. Assigning a name, loading
 * a record and refreshing each look the name up in the signal lists, and a result that changes the
 * display goes through setSignalState(), so that record text, unknown flag and tool tip change
 * together. Of the three, only loading can mark a name as unknown.
 */
#include "items/outputgate.h"

#include "items/gatepin.h"
#include "items/signalelement.h"

#include <QPainter>
#include <QPainterPath>

namespace GC_NAMESPACE {

OutputGate::OutputGate(QGraphicsItem *parent)
    : LogicGate(parent)
{
    SignalElement::setUpGeometry(this);
    minInputCount = 1;
    maxInputCount = 1;
    createPins(1, false);
    gateRecord.setType(Gate::Output);
}

QVector<SignalRegistry::Kind> OutputGate::bindingKinds() const
{
#if defined(GATECANVAS_TABBED)
    return {SignalRegistry::OutputSignals};
#else
    // Without GATECANVAS_TABBED an output may also be bound to an input signal.
    return {SignalRegistry::OutputSignals, SignalRegistry::InputSignals};
#endif
}

QString OutputGate::displayText() const
{
    return SignalElement::shownText(this, unknownSignal);
}

void OutputGate::setSignalState(const QString &text, bool unknown)
{
    SignalElement::setState(this, &unknownSignal, text, unknown);
}

void OutputGate::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    const qreal w = itemWidth;
    const qreal h = itemHeight;
    // With a width of 108 and side margins of 24, f is 60 / 7, about 8.6: the slanted edges run
    // from x 24 to about 32.6.
    const qreal f = (w - marginRight - marginLeft) / 7.0;
    QPainterPath body(QPointF(marginLeft, itemHeight / 2));
    body.lineTo(marginLeft + f, marginTop);
    body.lineTo(w - marginRight, marginTop);
    body.lineTo(w - marginRight, h - marginBottom);
    body.lineTo(marginLeft + f, h - marginBottom);
    body.lineTo(marginLeft, itemHeight / 2);
    SignalElement::paintBody(painter, this, body);
    SignalElement::paintText(painter, QRectF(w - marginRight + 4, 0, w + 50, h), Qt::AlignLeft | Qt::AlignVCenter,
        displayText(), unknownSignal);
    SignalElement::fillBody(painter, body, h - marginTop - marginBottom);
}

void OutputGate::assignSignal(const QString &name)
{
    gateRecord.setSignalName(name);
    QString text;
    if (!SignalRegistry::findText(bindingKinds(), name, &text))
        return;
    if (!unknownSignal && text == gateRecord.signalText())
        return;
    setSignalState(text, false);
}

void OutputGate::setGateData(const LogicGateData &record)
{
    // Runs first, because the lookup below reads the name from gateRecord.
    LogicGate::setGateData(record);
    QString text;
    if (SignalRegistry::findText(bindingKinds(), signalName(), &text)) {
        setSignalState(text, false);
    } else if (!signalName().isEmpty()) {
        setSignalState(QString(), true);
    } else {
        gateRecord.setSignalName(QString());
        setSignalState(QString(), false);
    }
}

void OutputGate::refreshSignalText()
{
    QString text;
    // A known signal is looked up among the outputs alone, an unknown one in every list it may
    // bind to. A name that is not found changes nothing, so a refresh never turns a known signal
    // unknown.
    const QVector<SignalRegistry::Kind> kinds
        = unknownSignal ? bindingKinds() : QVector<SignalRegistry::Kind> {SignalRegistry::OutputSignals};
    if (!SignalRegistry::findText(kinds, signalName(), &text) || (!unknownSignal && text == gateRecord.signalText()))
        return;
    setSignalState(text, false);
}

} // namespace GC_NAMESPACE
