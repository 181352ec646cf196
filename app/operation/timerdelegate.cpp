/*
 * Paints the calendar's cells, in the year grid as well as in the day strip. A value holding
 * CalData gets its bars, the today mark or the hour ruler drawn first, and then the standard
 * painting on top, which fetches the day number through displayText(). Other values take the
 * standard path with just the selection changed. bars() turns the percentages of a day into pixel
 * ranges and paint() draws them.
 */
#include "timerdelegate.h"

#include <QLabel>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

bool holdsCalData(const QVariant &value)
{
    return value.userType() == qMetaTypeId<CalData>();
}

// Selection shows as a light grey veil, with no focus frame.
void veilSelection(QStyleOptionViewItem *option)
{
    if (!(option->state & QStyle::State_Selected))
        return;
    // The colour is translucent because the standard painting comes after the bars, which would
    // vanish under a solid selection.
    option->state &= ~QStyle::State_HasFocus;
    option->palette.setColor(QPalette::All, QPalette::Highlight, QColor(150, 150, 150, 100));
}

} // namespace

TimerDelegate::TimerDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{ }

// Does not repaint; the caller has to update the views. While the colour is invalid, paint()
// leaves the palette's text colour as it is.
void TimerDelegate::setTextColor(const QColor &color)
{
    m_textColor = color;
}

// Pairs starts and ends by position; surplus ends are ignored. At width 1440, starts 25 and 80
// with the single end 75 give 360 to 1080 and, as 75 lies before 80, 1152 to 1440. Starts 25 and
// 50 with that end both stop at 1080.
QVector<QPair<qreal, qreal>> TimerDelegate::bars(const CalData &data, qreal width)
{
    QVector<QPair<qreal, qreal>> result;
    const QList<double> &starts = data.onStarts;
    const QList<double> &ends = data.onEnds;
    // A start without an end runs to the largest end when that lies after the largest start,
    // else to the right edge (both as whole percent).
    double largestStart = 0;
    double largestEnd = 0;
    for (double s : starts)
        largestStart = std::max(largestStart, s);
    for (double e : ends)
        largestEnd = std::max(largestEnd, e);
    const double s = std::trunc(largestStart);
    const double e = ends.isEmpty() ? 0 : std::trunc(largestEnd);
    const qreal openEnd = (e >= s && e != 0) ? width * e / 100 : width;
    for (int i = 0; i < starts.size(); ++i) {
        const qreal x0 = width * starts.at(i) / 100;
        qreal x1 = i < ends.size() ? width * ends.at(i) / 100 : openEnd;
        // An end before its own start cannot close the bar, which then runs to the right edge.
        if (x1 < x0)
            x1 = width;
        result << qMakePair(x0, x1);
    }
    return result;
}

void TimerDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QVariant value = index.data(Qt::DisplayRole);
    if (!holdsCalData(value)) {
        QStyleOptionViewItem plain(option);
        veilSelection(&plain);
        QStyledItemDelegate::paint(painter, plain, index);
        return;
    }
    const CalData data = value.value<CalData>();
    QColor barColor = data.color;
    barColor.setAlpha(150);

    painter->save();
    // Moves the origin to the cell's corner, so everything up to restore() uses cell coordinates.
    // The standard painting afterwards expects those of the view.
    painter->translate(option.rect.topLeft());
    painter->setRenderHint(QPainter::Antialiasing, true);
    const int w = option.rect.width();
    const int h = option.rect.height();

    painter->setPen(QPen(barColor, 1));
    painter->setBrush(QBrush(barColor, Qt::Dense5Pattern));
    for (const auto &bar : bars(data, w))
        painter->drawRect(QRectF(bar.first, 0, bar.second - bar.first, h));

    if (data.isToday) {
        painter->setPen(QPen(QColor(250, 50, 50), 3.0, Qt::SolidLine, Qt::RoundCap, Qt::BevelJoin));
        painter->setBrush(Qt::transparent);
        const int a = int(0.1 * w);
        const int b = int(0.1 * h);
        const int aw = int(0.8 * w);
        const int ah = int(0.8 * h);
        // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock: this
        // arc covers 250 degrees from 110, and the next, slightly shifted, 120 degrees from 8.
        // Together they look like a ring drawn by hand.
        painter->drawArc(QRect(a, b, aw, ah), 1760, 4000);
        painter->drawArc(QRect(QPoint(a + int(0.1 * aw), b + int(0.1 * ah)), QPoint(a + aw, b + ah)), 128, 1920);
    }

    if (data.showHours) {
        painter->setPen(m_textColor);
        painter->setBrush(Qt::NoBrush);
        for (int hour = 0; hour < 24; ++hour) {
            // The boxes have a fixed width of 60 pixels and do not scale with the cell, so they
            // line up with the bars only in a section 1440 wide.
            const QRect box(60 * hour, 0, 60, h);
            painter->drawText(box, QString::number(hour) + QLatin1String(":00"), QTextOption());
            painter->drawRect(box);
        }
    }
    painter->restore();

    QStyleOptionViewItem top(option);
    if (m_textColor.isValid())
        top.palette.setBrush(QPalette::All, QPalette::Text, QBrush(m_textColor));
    veilSelection(&top);
    QStyledItemDelegate::paint(painter, top, index);
}

// Fills only a QLabel editor and leaves it untouched for the day strip; other editors get nothing
// from a CalData value.
void TimerDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    const QVariant value = index.data(Qt::DisplayRole);
    if (!holdsCalData(value)) {
        QStyledItemDelegate::setEditorData(editor, index);
        return;
    }
    const CalData data = value.value<CalData>();
    if (auto *label = qobject_cast<QLabel *>(editor); label && !data.showHours)
        label->setText(data.text);
}

// The standard painting asks here for the cell's text. The day strip returns an empty one, so no
// day number is drawn over the hour ruler.
QString TimerDelegate::displayText(const QVariant &value, const QLocale &locale) const
{
    if (!holdsCalData(value))
        return QStyledItemDelegate::displayText(value, locale);
    const CalData data = value.value<CalData>();
    return data.showHours ? QString() : data.text;
}
