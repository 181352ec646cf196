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

// The sizes and margins the signal elements start with (24 high, 108 wide).
void setUpGeometry(LogicGate *element);
// What the element shows: its signal's text, or its name marked when the lists lack it.
QString shownText(const LogicGate *element, bool unknown);
// Takes the signal's text and whether its name is unknown; the tool tip says so.
void setState(LogicGate *element, bool *unknownFlag, const QString &text, bool unknown);
// Outlines the body in the frame pen, green while the signal is on and the element not selected.
void paintBody(QPainter *painter, const LogicGate *element, const QPainterPath &body);
void paintText(QPainter *painter, const QRectF &rect, int alignment, const QString &text, bool unknown);
void fillBody(QPainter *painter, const QPainterPath &body, qreal gradientHeight);

} // namespace SignalElement
} // namespace GC_NAMESPACE

#endif // GC_SIGNALELEMENT_H
