#ifndef TIMERPROGRAM_H
#define TIMERPROGRAM_H

#include <QString>
#include <QStringList>
#include <QVector>

#include <limits>

// The relay's timer program ("timerconf.txt"): one switching time a line, eight ":"-separated whole
// numbers (timer, state, year - 1900, month 0..11, month day, week day 0..6 from Sunday, hour,
// minute; -1 is any). The readers never look past the fields a line has.
class TimerProgram
{
public:
    static constexpr int FieldCount = 8;
    static constexpr int TimerCount = 10;

    // One switching time as the calendar computes with it: a full year and a month 1..12, -1 for
    // any; fields that are no whole number count as 0.
    struct Switch
    {
        int timer = 0;
        int state = 0;
        int year = -1;
        int month = -1;
        int monthDay = -1;
        int weekDay = -1;
        int hour = 0;
        int minute = 0;
    };

    // The first eight fields of every line of `text` (lines split at "\n", a line's "\r" end
    // dropped); a line with fewer fields, an empty one included, is skipped. At most `maxRows` rows
    // are taken: `rest`, when given, then receives the text after the last line taken (empty when
    // the text ended first), and `restRows` the number of lines in it that would be rows.
    static QVector<QStringList> rows(const QString &text, int maxRows = std::numeric_limits<int>::max(),
        QString *rest = nullptr, int *restRows = nullptr);
    // The switching times of `timer` among `lines`, in line order; lines with fewer than eight
    // fields, or whose hour and minute are no time of the day, are skipped.
    static QVector<Switch> switches(const QStringList &lines, int timer);
    // The field as a whole number, 0 when it is none.
    static int number(const QString &field);
};

#endif // TIMERPROGRAM_H
