/*
 * Accepts row drags by checking which process the payload came from and signalling the row range,
 * and loads its table in full after a select or submit so that row counts and lookups cover the
 * whole map.
 */
#include "dropsqlmodel.h"

#include "modelcells.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QMimeData>

namespace regmappanel {

DropSqlModel::DropSqlModel(QObject *parent)
    : QSqlRelationalTableModel(parent)
{
}

QStringList DropSqlModel::mimeTypes() const
{
    // Must equal the drag model's type, or Qt's views refuse the drag.
    return {QStringLiteral("application/x-sqlmodelrow")};
}

bool DropSqlModel::dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                                const QModelIndex &parent)
{
    Q_UNUSED(row)
    Q_UNUSED(parent)
    if (action == Qt::IgnoreAction)
        return true;
    // Qt gives column -1 for a drop directly on a cell, which passes this test.
    if (column > 0 || !data)
        return false;
    QByteArray bytes = data->data(mimeTypes().first());
    QDataStream stream(&bytes, QIODevice::ReadOnly);
    qint64 pid = 0;
    qint32 first = -1;
    qint32 last = -1;
    stream >> pid >> first >> last;
    // Only rows dragged from this very process name rows of our own default map.
    if (stream.status() != QDataStream::Ok || pid != qint64(QCoreApplication::applicationPid()))
        return false;
    emit newDropData(first, last);
    return true;
}

Qt::DropActions DropSqlModel::supportedDropActions() const
{
    return Qt::CopyAction;
}

Qt::ItemFlags DropSqlModel::flags(const QModelIndex &index) const
{
    return QSqlRelationalTableModel::flags(index) | Qt::ItemIsDropEnabled;
}

bool DropSqlModel::select()
{
    const bool result = QSqlRelationalTableModel::select();
    fetchAll(this);
    return result;
}

int DropSqlModel::rowOfHr(int hr) const
{
    return rowOfHrIn(this, hr);
}

bool DropSqlModel::submitAndFetch()
{
    // A successful submit repopulates the model, so row numbers taken earlier may no longer fit.
    const bool result = submitAll();
    fetchAll(this);
    return result;
}

} // namespace regmappanel
