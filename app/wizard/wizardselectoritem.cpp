#include "wizardselectoritem.h"

#include <QMouseEvent>

WizardSelectorItem::WizardSelectorItem(QWidget *parent)
    : QLabel(parent)
{ }

WizardSelectorItem::~WizardSelectorItem() = default;

void WizardSelectorItem::setNormalPixmap(const QPixmap &pixmap)
{
    m_normal = pixmap;
    setPixmap(m_normal);
}

void WizardSelectorItem::setHoverPixmap(const QPixmap &pixmap)
{
    m_hover = pixmap;
}

void WizardSelectorItem::enterEvent(QEvent *event)
{
    setPixmap(m_hover);
    emit hovered();
    QLabel::enterEvent(event);
}

void WizardSelectorItem::leaveEvent(QEvent *event)
{
    setPixmap(m_normal);
    emit cleared();
    QLabel::leaveEvent(event);
}

void WizardSelectorItem::mousePressEvent(QMouseEvent *event)
{
    // Taking the press makes the release come here, wherever the pointer is let go.
    event->accept();
}

void WizardSelectorItem::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    emit clicked();
}
