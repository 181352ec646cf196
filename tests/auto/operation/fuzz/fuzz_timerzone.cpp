// libFuzzer target for the readers of the timer program ("timerconf.txt") and of the time zone
// tables ("iso3166.tab", "zone.tab"). The input is one text; a NUL byte, where there is one,
// divides the country table from the zone table. Seeds: tests/data/operation/timerconf.txt,
// zone.tab. Built only with clang (-DKX_FUZZ=ON).
#include "operation/timerprogram.h"
#include "operation/zonetable.h"

#include <QString>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    const QString text = QString::fromUtf8(bytes);
    const QStringList lines = text.split(QLatin1Char('\n'));

    // At most one row a line, each of eight fields.
    const QVector<QStringList> rows = TimerProgram::rows(text);
    if (rows.size() > lines.size())
        std::abort();
    for (const QStringList &row : rows) {
        if (row.size() != TimerProgram::FieldCount)
            std::abort();
    }
    // Taken up to a bound, the same first rows; the rest counts the others and starts a line.
    const int bound = int(size % 7);
    QString rest;
    int restRows = -1;
    const QVector<QStringList> first = TimerProgram::rows(text, bound, &rest, &restRows);
    if (first.size() > bound || first != rows.mid(0, first.size()) || first.size() + restRows != rows.size()
        || TimerProgram::rows(rest) != rows.mid(first.size()) || !text.endsWith(rest))
        std::abort();
    for (int timer = 0; timer <= TimerProgram::TimerCount; ++timer) {
        for (const TimerProgram::Switch &s : TimerProgram::switches(lines, timer)) {
            if (s.timer != timer || s.hour < 0 || s.hour > 23 || s.minute < 0 || s.minute > 59)
                std::abort();
        }
    }

    const int split = bytes.indexOf('\0');
    const QStringList countries
        = split < 0 ? QStringList() : QString::fromUtf8(bytes.left(split)).split(QLatin1Char('\n'));
    const QStringList zones = split < 0 ? lines : QString::fromUtf8(bytes.mid(split + 1)).split(QLatin1Char('\n'));
    // Every zone from one line, under the region its name begins with.
    int count = 0;
    for (const ZoneTable::Region &region : ZoneTable::build(countries, zones)) {
        for (const ZoneTable::Country &country : region.countries) {
            for (const QString &zone : country.zones) {
                if (zone.isEmpty() || zone.section(QLatin1Char('/'), 0, 0) != region.name)
                    std::abort();
                ++count;
            }
        }
    }
    if (count > zones.size())
        std::abort();
    return 0;
}
