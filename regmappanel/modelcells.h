/*
 * Reads and writes cells of a QSqlTableModel through column keys, each turned into a field name
 * and then into the model's current column index. Row searches see only the rows the model has
 * fetched so far, so fetchAll must run first when the whole table matters.
 */
#ifndef REGMAPPANEL_MODELCELLS_H
#define REGMAPPANEL_MODELCELLS_H

#include "dbwrapper.h"

#include <QSqlTableModel>

namespace regmappanel {

// Cells of the map models are always found by column name, never by a fixed column number.
inline int columnOf(const QSqlTableModel *model, int columnKey)
{
    return model->fieldIndex(DbWrapper::columnNames.value(columnKey));
}

inline int cellInt(const QSqlTableModel *model, int row, int columnKey)
{
    return model->index(row, columnOf(model, columnKey)).data(Qt::DisplayRole).toInt();
}

inline bool setCell(QSqlTableModel *model, int row, int columnKey, const QVariant &value)
{
    return model->setData(model->index(row, columnOf(model, columnKey)), value, Qt::EditRole);
}

inline int rowOfHrIn(const QSqlTableModel *model, int hr)
{
    // The column is resolved once, ahead of the loop, because it is the same for all rows.
    const int column = columnOf(model, DbWrapper::HrColumn);
    const int rows = model->rowCount();
    for (int row = 0; row < rows; ++row) {
        if (model->index(row, column).data(Qt::DisplayRole).toInt() == hr)
            return row;
    }
    return -1;
}

inline void fetchAll(QSqlTableModel *model)
{
    while (model->canFetchMore(QModelIndex()))
        model->fetchMore(QModelIndex());
}

} // namespace regmappanel

#endif // REGMAPPANEL_MODELCELLS_H
