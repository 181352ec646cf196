/*
 * Hands mouse moves over a cursor line to its plot, adding the label's own position to the rounded
 * local point.
 */
#include "customlabel.h"

#include "plotter.h"

#include <QMouseEvent>

#include <cmath>

CustomLabel::CustomLabel(QWidget *parent)
    : QLabel(parent)
{ }

void CustomLabel::setPlotter(QObject *object)
{
    plotter = qobject_cast<Plotter *>(object);
}

void CustomLabel::mouseMoveEvent(QMouseEvent *event)
{
    if (!plotter)
        return;
    const QPointF local = event->localPos();
    const QPoint at(pos().x() + int(std::floor(local.x() + 0.5)), pos().y() + int(std::floor(local.y() + 0.5)));
    // Carries neither buttons nor modifiers, whatever the real event held.
    QMouseEvent moved(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    plotter->handleMouseMove(&moved);
}
