#ifndef PRINTGRAB_H
#define PRINTGRAB_H

#include <QPainter>
#include <QPixmap>
#include <QWidget>

// A graph for paper: the view drawn again at `scale` times its size on screen, so that the printout is
// as wide as the page's content and its curves and axis labels stay sharp there, instead of a
// screen grab enlarged.
inline QPixmap printGrab(QWidget *viewport, int scale = 2)
{
    if (!viewport || viewport->size().isEmpty())
        return QPixmap();
    QPixmap image(viewport->size() * scale);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.scale(scale, scale);
    viewport->render(&painter, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    painter.end();
    return image;
}

#endif // PRINTGRAB_H
