/*
 * Shows a bound signal as a pentagon with its text on the left. A choice, a loaded record and a
 * registry refresh all look the name up, set the text and the unknown mark through
 * setSignalState(), and then call fitToSignalText(). That order matters, because the width is
 * measured from displayText(), which depends on the mark. Fitting changes the left margin, leaves
 * the body 60 wide and puts the output pin back on its edge.
 */
#include "items/inputgate.h"

#include "items/itemstyle.h"
#include "items/signalelement.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace GC_NAMESPACE {

InputGate::InputGate(QGraphicsItem *parent)
    : LogicGate(parent)
{
    // Geometry comes before the pins: createPins() places the output pin from the size and margins
    // of that moment.
    SignalElement::setUpGeometry(this);
    minInputCount = 0;
    maxInputCount = 0;
    createPins(0, true);
    gateRecord.setType(Gate::Input);
}

QVector<SignalRegistry::Kind> InputGate::bindingKinds() const
{
#if defined(GATECANVAS_TABBED)
    return {SignalRegistry::InputSignals};
#else
    return {SignalRegistry::InputSignals, SignalRegistry::OutputSignals};
#endif
}

// Narrower than bindingKinds() in the one-page editor: a known output signal keeps its text on a
// refresh, while an unknown name is still looked up in both lists.
QVector<SignalRegistry::Kind> InputGate::refreshKinds() const
{
    return {SignalRegistry::InputSignals};
}

QString InputGate::displayText() const
{
    return SignalElement::shownText(this, unknownSignal);
}

void InputGate::setSignalState(const QString &text, bool unknown)
{
    SignalElement::setState(this, &unknownSignal, text, unknown);
}

void InputGate::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    const qreal w = itemWidth;
    const qreal h = itemHeight;
    const qreal f = (w - marginRight - marginLeft) / 7.0;
    QPainterPath body(QPointF(w - marginRight, itemHeight / 2));
    body.lineTo(w - marginRight - f, marginTop);
    body.lineTo(marginLeft, marginTop);
    body.lineTo(marginLeft, h - marginBottom);
    body.lineTo(w - marginRight - f, h - marginBottom);
    body.lineTo(w - marginRight, itemHeight / 2);
    SignalElement::paintBody(painter, this, body);
    // The text ends 5 units before the body; fitToSignalText() adds the same 5 to the measured
    // width.
    SignalElement::paintText(
        painter, QRectF(0, 0, marginLeft - 5, h), Qt::AlignRight | Qt::AlignVCenter, displayText(), unknownSignal);
    SignalElement::fillBody(painter, body, h - marginTop - marginBottom);
}

void InputGate::fitToSignalText(bool keepRightEdge)
{
    const qreal advance = QFontMetricsF(QApplication::font()).horizontalAdvance(displayText()) + 5;
    // The margin is rounded up to whole steps of 12: a text 40 wide gives 45, then 4 steps, so 48.
    // An empty text still takes 12.
    const int left = 12 * int(std::ceil(advance / 12));
    const int oldWidth = itemWidth;
    prepareGeometryChange();
    marginLeft = left;
    itemWidth = marginLeft + marginRight + 60;
    if (keepRightEdge) {
        // A longer text grows the element to the left, but not past the canvas' left edge: there the
        // view cannot follow and the start of the text would be cut off.
        // The canvas starts at 0 in both editors.
        setPos(qMax(0.0, pos().x() + oldWidth - itemWidth), pos().y());
        placeOnGrid();
        if (pos().x() < 0)
            setPos(pos().x() + 12 * std::ceil(-pos().x() / 12.0), pos().y());
    }
    placeOutputPin();
    update();
}

void InputGate::assignSignal(const QString &name)
{
    gateRecord.setSignalName(name);
    QString text;
    if (!SignalRegistry::findText(bindingKinds(), name, &text))
        return;
    // An unknown element goes on even when the text is equal, since its mark must be cleared.
    if (!unknownSignal && text == gateRecord.signalText())
        return;
    setSignalState(text, false);
    fitToSignalText(true);
}

void InputGate::setGateData(const LogicGateData &record)
{
    // The base call replaces the record and the position, so signalName() below is already the new
    // name. The later fit leaves the right edge free, which keeps the loaded position.
    LogicGate::setGateData(record);
    QString text;
    if (SignalRegistry::findText(bindingKinds(), signalName(), &text)) {
        setSignalState(text, false);
    } else if (!signalName().isEmpty()) {
        // Kept and marked: the host's lists may name it later.
        setSignalState(QString(), true);
    } else {
        gateRecord.setSignalName(QString());
        setSignalState(QString(), false);
        if (!fitsWhenUnbound())
            return;
    }
    fitToSignalText(false);
}

void InputGate::refreshSignalText()
{
    QString text;
    if (unknownSignal) {
        if (SignalRegistry::findText(bindingKinds(), signalName(), &text)) {
            setSignalState(text, false);
            fitToSignalText(true);
        }
        return;
    }
    // A known name that has left the lists keeps its last text and is not marked unknown.
    if (!SignalRegistry::findText(refreshKinds(), signalName(), &text) || text == gateRecord.signalText())
        return;
    setSignalState(text, false);
    fitToSignalText(true);
}

} // namespace GC_NAMESPACE
