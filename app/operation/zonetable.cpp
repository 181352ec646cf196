/*
 * Groups the flat lines of the zone table into a sorted tree of regions, countries and zones.
 * read() fetches the lines of both files through fileLines() and hands them to build(), which
 * first maps country codes to names and then files each zone under its region and country.
 */
#include "zonetable.h"

#include <QFile>
#include <QHash>

#include <algorithm>

namespace {

bool isComment(const QString &line)
{
    return line.startsWith(QLatin1Char('#'));
}

template<class T> void sortByName(QVector<T> &list)
{
    std::stable_sort(list.begin(), list.end(), [](const T &a, const T &b) { return a.name < b.name; });
}

} // namespace

QVector<ZoneTable::Region> ZoneTable::build(const QStringList &countryLines, const QStringList &zoneLines)
{
    // The first line of a code names its country.
    QHash<QString, QString> countryNames;
    for (const QString &line : countryLines) {
        if (isComment(line))
            continue;
        const QStringList f = line.split(QLatin1Char('\t'));
        if (f.size() < 2)
            continue;
        if (!countryNames.contains(f.at(0)))
            countryNames.insert(f.at(0), f.at(1));
    }

    QVector<Region> regions;
    QHash<QString, int> regionIndex;
    // Runs parallel to regions: entry r maps the country names of region r to their positions, so
    // both must grow together. Positions are kept instead of pointers because appending may move
    // the elements.
    QVector<QHash<QString, int>> countryIndex;
    for (const QString &line : zoneLines) {
        if (isComment(line))
            continue;
        const QStringList f = line.split(QLatin1Char('\t'));
        // A zone without a name could be chosen but names nothing the relay knows.
        if (f.size() < 3 || f.at(2).isEmpty())
            continue;
        const QString &zone = f.at(2);
        // "America/Argentina/Salta" goes to the region "America"; a name without a slash is a
        // region of its own.
        const QString regionName = zone.section(QLatin1Char('/'), 0, 0);
        int r = regionIndex.value(regionName, -1);
        if (r < 0) {
            r = regions.size();
            regionIndex.insert(regionName, r);
            regions.append(Region {regionName, {}});
            countryIndex.append(QHash<QString, int>());
        }
        // A code without a known name gives an empty string, so all such codes of a region share
        // one unnamed country.
        const QString countryName = countryNames.value(f.at(0));
        int c = countryIndex[r].value(countryName, -1);
        if (c < 0) {
            c = regions[r].countries.size();
            countryIndex[r].insert(countryName, c);
            regions[r].countries.append(Country {countryName, {}});
        }
        regions[r].countries[c].zones.append(zone);
    }

    // Only after the last line, because sorting makes the stored positions invalid.
    sortByName(regions);
    for (Region &region : regions) {
        sortByName(region.countries);
        for (Country &country : region.countries)
            std::stable_sort(country.zones.begin(), country.zones.end());
    }
    return regions;
}

QStringList ZoneTable::fileLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text) || file.size() > MaxFileSize)
        return {};
    // Asks for one byte more than allowed, so a file that grew after the size check is still
    // noticed and turned down, not cut short.
    const QByteArray bytes = file.read(MaxFileSize + 1);
    if (bytes.size() > MaxFileSize)
        return {};
    // A line end at the end of the file yields a last empty line, which build() drops for its lack
    // of fields.
    QStringList lines = QString::fromUtf8(bytes).split(QLatin1Char('\n'));
    for (QString &line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    return lines;
}

QVector<ZoneTable::Region> ZoneTable::read(const QString &folder)
{
    return build(fileLines(folder + QLatin1String("/iso3166.tab")), fileLines(folder + QLatin1String("/zone.tab")));
}
