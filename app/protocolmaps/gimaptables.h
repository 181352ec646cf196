#ifndef GIMAPTABLES_H
#define GIMAPTABLES_H

#include <QList>
#include <QString>
#include <QStringList>

class ParamDatabase;
class QStandardItemModel;
class QTreeView;

// The point tables of the IEC 103 and IEC 101/104 map windows, as their map files fill them: each
// table has a section line of its own, then a header line with its column titles, then one point
// line per row, all tab-separated.
class GiMapTables
{
public:
    struct Table
    {
        QString section;
        QStandardItemModel *model;
        QTreeView *view;
        // The columns that a new cell may be edited in (the GI settings).
        QList<int> editableColumns;
    };

    // Replaces the tables' rows and titles with those of the map's lines. A section that comes again
    // in the same lines adds its rows after the earlier ones. A column titled "Description" holds
    // parameter names and shows their texts (`db` may be none: then the names). With `blockTexts`
    // the texts of the relay's open and close blocking objects read "Enabled" for "Block Input".
    // A line's fields after the first MapFiles::MaxFields are not shown; the lines so cut are counted
    // in the result.
    static int read(const QStringList &lines, const QList<Table> &tables, const ParamDatabase *db, bool blockTexts);
    // Each column as wide as its contents, and at least 50 pixels.
    static void fitColumns(const QList<Table> &tables);
    // The text a Description cell shows for a field.
    static QString description(const ParamDatabase *db, const QString &field, bool blockTexts);
};

#endif // GIMAPTABLES_H
