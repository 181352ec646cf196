#include "shadowlabel.h"

#include "base/appglobals.h"
#include "base/colorsettings.h"

#include <QPainter>
#include <QPainterPath>
#include <QSettings>

#include <cmath>

ShadowLabel::ShadowLabel(QWidget *parent)
    : QLabel(parent)
{ }

void ShadowLabel::paintEvent(QPaintEvent *event)
{
    // Read on every paint: the settings dialog may change the theme at any time.
    QSettings settings(makerName(), productName());
    settings.beginGroup(QStringLiteral("SettingsDialog"));
    ColorSettings colors;
    // A stored value that does not read whole leaves the default shadow.
    if (settings.contains(QStringLiteral("colors")))
        readStoredColors(settings.value(QStringLiteral("colors")), &colors);
    const QVariant systemColors = settings.value(QStringLiteral("system_colors"));
    if (!systemColors.isValid() || systemColors.toBool() || text().isEmpty()) {
        QLabel::paintEvent(event);
        return;
    }

    QColor shadow = colors[8];
    if (!shadow.isValid())
        shadow = QColor(0x00, 0xFF, 0x00);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double middle = height() / 2.0 + fontMetrics().height() / 2.0;
    QPainterPath path;
    path.addText(QPointF(1, std::floor(middle + 0.5) - 2), font(), text());
    painter.setPen(shadow);
    painter.setBrush(shadow);
    painter.drawPath(path);
    painter.end();

    QLabel::paintEvent(event);
}
