/*
 * Gives signal elements a common look and one way to change their signal state, working on the
 * element passed in and keeping no state of its own. paintBody() has to come before paintText(),
 * because it sets the pen in which a known signal's text is drawn.
 */
#include "items/signalelement.h"

#include "items/itemstyle.h"
#include "items/logicgate.h"
#include "registry/signalregistry.h"

#include <QCoreApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace GC_NAMESPACE {
namespace SignalElement {

namespace {

// Names the lists do not hold are drawn in amber, so they stand out from bound signals.
const QColor unknownColour(255, 190, 60);

} // namespace

void setUpGeometry(LogicGate *element)
{
    element->itemHeight = 24;
    element->marginLeft = 24;
    element->marginTop = 6;
    element->marginRight = 24;
    element->marginBottom = 6;
    // Summed last, from the margins set above: 24 + 24 + 60 = 108.
    element->itemWidth = element->marginLeft + element->marginRight + 60;
}

QString shownText(const LogicGate *element, bool unknown)
{
    return unknown ? QStringLiteral("? %1").arg(element->signalName()) : element->gateRecord.signalText();
}

// The signal name must already be in the record: an unknown signal's tool tip and shown text are
// built from it, not from the text passed here.
void setState(LogicGate *element, bool *unknownFlag, const QString &text, bool unknown)
{
    element->gateRecord.setSignalText(text);
    *unknownFlag = unknown;
    // An element of a known signal, the rule, holds no empty tip: Qt would keep one for each.
    if (unknown)
        element->setToolTip(QCoreApplication::translate("InputGate", "Signal \"%1\" is not in the device's signal lists.")
                                .arg(element->signalName()));
    else if (!element->toolTip().isEmpty())
        element->setToolTip(QString());
    element->update();
}

void paintBody(QPainter *painter, const LogicGate *element, const QPainterPath &body)
{
    painter->setRenderHint(QPainter::Antialiasing, true);
    QPen pen = element->framePen();
    // Selection takes precedence: a selected element keeps its frame pen even while its signal's
    // value is not 0.
    if (!element->isSelected() && SignalRegistry::value(element->signalName()) != SignalRegistry::Value(0))
        pen.setColor(ItemStyle::liveColour());
    painter->setPen(pen);
    painter->drawPath(body);
}

void paintText(QPainter *painter, const QRectF &rect, int alignment, const QString &text, bool unknown)
{
    if (unknown) {
        // Saved and restored so that the amber pen does not carry over into whatever is drawn
        // next.
        painter->save();
        painter->setPen(unknownColour);
        painter->drawText(rect, alignment, text);
        painter->restore();
        return;
    }
    painter->drawText(rect, alignment, text);
}

void fillBody(QPainter *painter, const QPainterPath &body, qreal gradientHeight)
{
    // The brush goes straight to fillPath(), so the painter's own pen and brush stay as they were.
    QLinearGradient gradient(QPointF(0, 0), QPointF(0, gradientHeight));
    gradient.setColorAt(0, ItemStyle::signalGradientTop());
    gradient.setColorAt(1, ItemStyle::signalGradientBottom());
    painter->fillPath(body, gradient);
}

} // namespace SignalElement
} // namespace GC_NAMESPACE
