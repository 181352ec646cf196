#include "sidebarbutton.h"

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
    const int side = qBound(int(LeastIcon), event->size().height() - (FullHeight - FullIcon), int(FullIcon));
    if (iconSize().height() != side)
        setIconSize(QSize(side, side));
}
