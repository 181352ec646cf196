#ifndef CALDATA_H
#define CALDATA_H

#include <QColor>
#include <QList>
#include <QMetaType>
#include <QString>

// The content of one timer-calendar cell: the day's on periods as percent of the day (0 is
// 00:00:00, 100 is 24:00), the i-th start with the i-th end.
struct CalData
{
    QColor color;
    QString text;
    QList<double> onStarts;
    QList<double> onEnds;
    bool isToday = false;
    // The day strip: the hour ruler, no day number.
    bool showHours = false;
};

Q_DECLARE_METATYPE(CalData)

#endif // CALDATA_H
