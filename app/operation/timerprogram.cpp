#include "timerprogram.h"

#include <limits>

namespace {

QStringList fieldsOf(QString line)
{
    if (line.endsWith(QLatin1Char('\r')))
        line.chop(1);
    return line.split(QLatin1Char(':'));
}

} // namespace

QVector<TimerProgram::Switch> TimerProgram::switches(const QStringList &lines, int timer)
{
    QVector<Switch> result;
    for (const QString &line : lines) {
        const QStringList f = fieldsOf(line);
        if (f.size() < FieldCount || number(f.at(0)) != timer)
            continue;
        Switch s;
        s.hour = number(f.at(6));
        s.minute = number(f.at(7));
        // Only a time of the day can be drawn into it.
        if (s.hour < 0 || s.hour > 23 || s.minute < 0 || s.minute > 59)
            continue;
        s.timer = timer;
        s.state = number(f.at(1));
        s.year = number(f.at(2));
        // Codes too large to be a date match none, and are not wrapped round into one.
        if (s.year != -1)
            s.year = s.year > std::numeric_limits<int>::max() - 1900 ? std::numeric_limits<int>::max() : s.year + 1900;
        s.month = number(f.at(3));
        if (s.month != -1)
            s.month = s.month == std::numeric_limits<int>::max() ? s.month : s.month + 1;
        s.monthDay = number(f.at(4));
        s.weekDay = number(f.at(5));
        result << s;
    }
    return result;
}

QVector<QStringList> TimerProgram::rows(const QString &text, int maxRows, QString *rest, int *restRows)
{
    QVector<QStringList> result;
    if (rest)
        rest->clear();
    if (restRows)
        *restRows = 0;
    // Line by line, without a list of all lines: only the rows taken cost more than the text.
    const int size = text.size();
    int start = 0;
    while (start <= size && !text.isEmpty()) {
        int end = text.indexOf(QLatin1Char('\n'), start);
        if (end < 0)
            end = size;
        if (result.size() >= maxRows) {
            if (rest)
                *rest = text.mid(start);
            if (restRows) {
                // A line is a row when it has at least eight fields, that is seven ":".
                int colons = 0;
                for (int i = start; i <= size; ++i) {
                    if (i == size || text.at(i) == QLatin1Char('\n')) {
                        *restRows += colons >= FieldCount - 1 ? 1 : 0;
                        colons = 0;
                    } else if (text.at(i) == QLatin1Char(':')) {
                        ++colons;
                    }
                }
            }
            break;
        }
        const QStringList f = fieldsOf(text.mid(start, end - start));
        if (f.size() >= FieldCount)
            result << f.mid(0, FieldCount);
        start = end + 1;
    }
    return result;
}

int TimerProgram::number(const QString &field)
{
    bool ok = false;
    const int value = field.toInt(&ok);
    return ok ? value : 0;
}
