/*
 * Lets side bar buttons shrink with the window and paints one hard shadow for the whole bar. The
 * size hints tell the layout how far a button may give way, and the resize handler then fits the
 * icon to the height it got. The effect renders the bar to a pixmap, draws a tinted copy of it
 * shifted by the offset, then the bar itself on top.
 */
#include "sidebarbutton.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QResizeEvent>

SideBarButton::SideBarButton(const QString &text, QWidget *parent)
    : QCommandLinkButton(text, parent)
{
    setMinimumHeight(LeastHeight);
    setMaximumHeight(FullHeight);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setIconSize(QSize(FullIcon, FullIcon));
}

QSize SideBarButton::sizeHint() const
{
    // The hint stays that of the full button whatever the icon is now, so that a smaller icon does
    // not make the layout give the button still less room.
    return QSize(QCommandLinkButton::sizeHint().width(), FullHeight);
}

QSize SideBarButton::minimumSizeHint() const
{
    return QSize(QCommandLinkButton::minimumSizeHint().width(), LeastHeight);
}

void SideBarButton::resizeEvent(QResizeEvent *event)
{
    QCommandLinkButton::resizeEvent(event);
    // The icon keeps 20 pixels less than the button's height: 70 gives 50, 55 gives 35, and 30
    // would give 10 but is held at 20.
    const int side = qBound(int(LeastIcon), event->size().height() - (FullHeight - FullIcon), int(FullIcon));
    if (iconSize().height() != side)
        setIconSize(QSize(side, side));
}

SideBarShadow::SideBarShadow(const QColor &color, QObject *parent)
    : QGraphicsDropShadowEffect(parent)
{
    setBlurRadius(0);
    setOffset(2, 2);
    setColor(color);
}

void SideBarShadow::cast(QWidget *bar, const QColor &color)
{
    if (!color.isValid()) {
        // The widget owns its effect, so setting null also deletes the old one.
        bar->setGraphicsEffect(nullptr);
        return;
    }
    if (auto *shadow = qobject_cast<SideBarShadow *>(bar->graphicsEffect())) {
        shadow->setColor(color);
        return;
    }
    bar->setGraphicsEffect(new SideBarShadow(color, bar));
}

// The base class would widen the rectangle by the offset; leaving it as it is keeps the effect's
// area to the bar's own.
QRectF SideBarShadow::boundingRectFor(const QRectF &rect) const
{
    return rect;
}

void SideBarShadow::draw(QPainter *painter)
{
    // In the painter's device pixels, so that the pixmap is not scaled on the way.
    QPoint at;
    const QPixmap bar = sourcePixmap(Qt::DeviceCoordinates, &at, QGraphicsEffect::NoPad);
    if (bar.isNull())
        return;
    const QTransform transform = painter->worldTransform();
    // Position and pixmap are already in device coordinates, so a remaining transform would apply
    // twice.
    painter->setWorldTransform(QTransform());
    if (color().alpha() > 0) {
        QImage shadow = bar.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        {
            QPainter fill(&shadow);
            // SourceIn keeps the bar's alpha and replaces its colours, which leaves a silhouette
            // in the shadow colour.
            fill.setCompositionMode(QPainter::CompositionMode_SourceIn);
            fill.fillRect(shadow.rect(), color());
        }
        const qreal ratio = bar.devicePixelRatioF();
        painter->save();
        // Cuts off the part of the shifted copy that would pass the bar's edge. The pixmap's size
        // is in physical pixels, hence the division by the ratio.
        painter->setClipRect(QRectF(at, QSizeF(bar.size()) / ratio), Qt::IntersectClip);
        painter->drawImage(QPointF(at) + offset(), shadow);
        painter->restore();
    }
    painter->drawPixmap(at, bar);
    painter->setWorldTransform(transform);
}
