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

QString unknownText(const QString &name)
{
    return QStringLiteral("? %1").arg(name);
}

QString unknownToolTip(const QString &name)
{
    return QCoreApplication::translate("InputGate", "Signal \"%1\" is not in the device's signal lists.").arg(name);
}

void paintBody(QPainter *painter, const LogicGate *element, const QPainterPath &body)
{
    painter->setRenderHint(QPainter::Antialiasing, true);
    QPen pen = element->framePen();
    if (!element->isSelected() && SignalRegistry::value(element->signalName()) != SignalRegistry::Value(0))
        pen.setColor(ItemStyle::liveColour());
    painter->setPen(pen);
    painter->drawPath(body);
}

void paintText(QPainter *painter, const QRectF &rect, int alignment, const QString &text, bool unknown)
{
    if (unknown) {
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
    QLinearGradient gradient(QPointF(0, 0), QPointF(0, gradientHeight));
    gradient.setColorAt(0, ItemStyle::signalGradientTop());
    gradient.setColorAt(1, ItemStyle::signalGradientBottom());
    painter->fillPath(body, gradient);
}

} // namespace SignalElement
} // namespace GC_NAMESPACE
