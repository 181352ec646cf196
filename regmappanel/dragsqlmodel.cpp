/*
 * Turns a selection into a 16-byte drag payload that the drop model unpacks, and loads the rows in
 * full after each select so that row lookups cover the whole table.
 */
#include "dragsqlmodel.h"

#include "modelcells.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QMimeData>

namespace regmappanel {

DragSqlModel::DragSqlModel(QObject *parent)
    : QSqlRelationalTableModel(parent)
{
}

QStringList DragSqlModel::mimeTypes() const
{
    return {QStringLiteral("application/x-sqlmodelrow")};
}

QMimeData *DragSqlModel::mimeData(const QModelIndexList &indexes) const
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    const qint32 first = indexes.isEmpty() ? -1 : indexes.first().row();
    const qint32 last = indexes.isEmpty() ? -1 : indexes.last().row();
    // The reader takes the fields in this order and width: dragging rows 4 to 7 writes the pid, 4
    // and 7, and an empty list writes -1 twice.
    stream << qint64(QCoreApplication::applicationPid()) << first << last;
    auto *data = new QMimeData;
    data->setData(mimeTypes().first(), bytes);
    return data;
}

Qt::DropActions DragSqlModel::supportedDragActions() const
{
    return Qt::CopyAction;
}

Qt::ItemFlags DragSqlModel::flags(const QModelIndex &index) const
{
    return QSqlRelationalTableModel::flags(index) | Qt::ItemIsDragEnabled;
}

bool DragSqlModel::select()
{
    const bool result = QSqlRelationalTableModel::select();
    // Qt may fetch only a first batch, so the rest follows here.
    fetchAll(this);
    return result;
}

int DragSqlModel::rowOfHr(int hr) const
{
    return rowOfHrIn(this, hr);
}

} // namespace regmappanel
