/*
 * Fills item models from a map file's lines in one pass, and afterwards sizes the views' columns.
 * The current table and the count of its lines so far decide whether a line is skipped, becomes
 * the titles or becomes a row; Description cells get their text from the parameter database on the
 * way. Column widths depend on the contents, so fitting comes after reading.
 */
#include "gimaptables.h"

#include "mapfiles.h"
#include "paramdb/paramdatabase.h"

#include <QStandardItemModel>
#include <QTreeView>

int GiMapTables::read(const QStringList &lines, const QList<Table> &tables, const ParamDatabase *db, bool blockTexts)
{
    int cutLines = 0;
    // A second map replaces the first: the tables hold one copy of every point, and a GI file saved
    // from them one line per point.
    for (const Table &table : tables)
        table.model->clear();
    // Stays -1 until a section line is met; whatever precedes the first section is dropped.
    int current = -1;
    int lineCount = 0;
    for (const QString &line : lines) {
        bool isSection = false;
        for (int t = 0; t < tables.size(); ++t) {
            // The whole line must match, case included.
            if (line == tables.at(t).section) {
                current = t;
                lineCount = 0;
                isSection = true;
                break;
            }
        }
        if (isSection || line.isEmpty())
            continue;
        if (current < 0)
            continue;
        const Table &table = tables.at(current);
        bool cut = false;
        const QStringList fields = MapFiles::splitFields(line, QLatin1Char('\t'), &cut);
        cutLines += cut ? 1 : 0;
        // The first non-empty line after a section line gives the titles, also when the section
        // comes a second time.
        if (lineCount++ == 0) {
            table.model->setHorizontalHeaderLabels(fields);
            continue;
        }
        QList<QStandardItem *> row;
        row.reserve(fields.size());
        for (int column = 0; column < fields.size(); ++column) {
            const QString &field = fields.at(column);
            // Looks the title up in the model, so the header line must have been set before any
            // row.
            const bool isDescription = MapFiles::columnTitle(table.model, column) == QLatin1String("Description");
            auto *item = new QStandardItem(isDescription ? description(db, field, blockTexts) : field);
            if (!table.editableColumns.contains(column))
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            row << item;
        }
        table.model->appendRow(row);
    }
    return cutLines;
}

void GiMapTables::fitColumns(const QList<Table> &tables)
{
    for (const Table &table : tables) {
        for (int column = 0; column < table.model->columnCount(); ++column) {
            table.view->resizeColumnToContents(column);
            if (table.view->columnWidth(column) < 50)
                table.view->setColumnWidth(column, 50);
        }
    }
}

QString GiMapTables::description(const ParamDatabase *db, const QString &field, bool blockTexts)
{
    // Without a database the text stays empty, and the field itself is returned below.
    QString text = db ? db->nameOf(db->handleByName(field)) : QString();
    if (blockTexts && field.startsWith(QLatin1String("OBJ"))
        && (field.endsWith(QLatin1String("_OPENBLOCK")) || field.endsWith(QLatin1String("_CLOSEBLOCK"))))
        text.replace(QLatin1String("Block Input"), QLatin1String("Enabled"));
    return text.isEmpty() ? field : text;
}
