#ifndef TIMERDELEGATE_H
#define TIMERDELEGATE_H

#include "caldata.h"

#include <QPair>
#include <QStyledItemDelegate>
#include <QVector>

// Paints the timer calendar's cells: the day's on periods as hatched bars, a circle on today,
// and in the day strip an hour ruler.
class TimerDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit TimerDelegate(QObject *parent = nullptr);

    void setTextColor(const QColor &color);
    QColor textColor() const { return m_textColor; }

    // The bars of `data` in a cell `width` wide, as (left, right) pairs: starts and ends pair by
    // index; a start without an end reaches the largest end or the cell's right edge.
    static QVector<QPair<qreal, qreal>> bars(const CalData &data, qreal width);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    QString displayText(const QVariant &value, const QLocale &locale) const override;

private:
    QColor m_textColor;
};

#endif // TIMERDELEGATE_H
