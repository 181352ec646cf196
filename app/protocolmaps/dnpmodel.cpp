#include "dnpmodel.h"

DnpModel::DnpModel(QObject *parent)
    : QStandardItemModel(parent)
{ }

bool DnpModel::dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int, const QModelIndex &parent)
{
    // The lists are flat: a drop onto a row goes before it, never into it as a child.
    if (parent.isValid() && row < 0)
        row = parent.row();
    else if (parent.isValid())
        row = parent.row() + 1;
    // No row named: the empty space below the last row.
    if (row < 0 || row > rowCount())
        row = rowCount();
    // Whole rows, from column 0, at the top level.
    return QStandardItemModel::dropMimeData(data, action, row, 0, QModelIndex());
}
