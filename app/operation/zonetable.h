#ifndef ZONETABLE_H
#define ZONETABLE_H

#include <QString>
#include <QStringList>
#include <QVector>

// The time zones of the IANA database's "zone.tab" and "iso3166.tab" as the time zone dialog
// offers them: regions (a zone name's part before the first "/"), each with its countries (by the
// country table's name for the zone's code), each with its zone names, all in UTF-16 code-unit
// order. Comment lines ("#") and lines with too few fields are skipped.
class ZoneTable
{
public:
    struct Country
    {
        QString name;
        QStringList zones;
    };
    struct Region
    {
        QString name;
        QVector<Country> countries;
    };

    // Larger files are no tables of the database and are not read.
    static constexpr qint64 MaxFileSize = 1024 * 1024;

    // The regions from the two files' lines.
    static QVector<Region> build(const QStringList &countryLines, const QStringList &zoneLines);
    // The regions from the files in `folder`; a missing country table leaves the country names
    // empty, a missing zone table gives no regions.
    static QVector<Region> read(const QString &folder);
    // The lines of a text file (UTF-8); none when it cannot be opened or is too large.
    static QStringList fileLines(const QString &path);
};

#endif // ZONETABLE_H
