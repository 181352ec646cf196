/*
 * Paints the stored pixmap stretched over the whole widget without keeping its aspect ratio; a
 * null pixmap leaves just the widget's background.
 */
#include "wirewidget.h"

#include <QPainter>

WireWidget::WireWidget(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("WireWidget"));
    resize(400, 300);
    setWindowTitle(tr("Form"));
}

void WireWidget::setPixmap(const QPixmap &pixmap)
{
    m_pixmap = pixmap;
    repaint();
}

void WireWidget::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    if (!m_pixmap.isNull())
        painter.drawPixmap(rect(), m_pixmap);
}
