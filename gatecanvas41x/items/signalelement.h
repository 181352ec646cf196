#ifndef GC_SIGNALELEMENT_H
#define GC_SIGNALELEMENT_H

#include "gatecanvas_global.h"

#include <QRectF>
#include <QString>

class QPainter;
class QPainterPath;

namespace GC_NAMESPACE {

class LogicGate;

// Drawing and texts shared by the input, analog input and output elements.
namespace SignalElement {

QString unknownText(const QString &name);
QString unknownToolTip(const QString &name);
// Outlines the body in the frame pen, green while the signal is on and the element not selected.
void paintBody(QPainter *painter, const LogicGate *element, const QPainterPath &body);
void paintText(QPainter *painter, const QRectF &rect, int alignment, const QString &text, bool unknown);
void fillBody(QPainter *painter, const QPainterPath &body, qreal gradientHeight);

} // namespace SignalElement
} // namespace GC_NAMESPACE

#endif // GC_SIGNALELEMENT_H
