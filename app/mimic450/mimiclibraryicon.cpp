#include "mimiclibraryicon.h"

#include <QColor>
#include <QImage>
#include <QPainter>

namespace {

const QColor DarkTile(32, 32, 32);

// How many pixels of the picture stand out from a background of that colour.
int visibleOn(const QImage &image, const QColor &background)
{
    int visible = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = QColor::fromRgba(image.pixel(x, y));
            const double a = c.alphaF();
            const double difference = a
                * (qAbs(c.red() - background.red()) + qAbs(c.green() - background.green())
                    + qAbs(c.blue() - background.blue()));
            visible += difference > 120;
        }
    }
    return visible;
}

// Pictures drawn for the dark mimic background (in white, mostly) vanish on the light list: those that
// show better on the dark tile get one behind them, the others show as they are.
bool showsBetterOnDark(const QPixmap &pixmap)
{
    QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    if (image.width() > 64 || image.height() > 64)
        image = image.scaled(64, 64, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return visibleOn(image, DarkTile) > visibleOn(image, QColor(Qt::white));
}

} // namespace

QIcon mimicLibraryIcon(const QPixmap &pixmap)
{
    if (pixmap.isNull())
        return QIcon();
    if (!showsBetterOnDark(pixmap))
        return QIcon(pixmap);
    // The tile takes no room of its own: a taller icon would leave one line for the name.
    QPixmap tile(pixmap.size());
    tile.fill(Qt::transparent);
    QPainter painter(&tile);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(DarkTile);
    painter.drawRoundedRect(tile.rect(), 3, 3);
    painter.drawPixmap(0, 0, pixmap);
    painter.end();
    return QIcon(tile);
}
