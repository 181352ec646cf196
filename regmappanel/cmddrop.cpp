/*
 * Copies a range of default-map records to the end of the configurable map. The constructor
 * fetches the records once through prepare(), and the store is not kept after that. redo() inserts
 * them, submits, and then notes which rows they occupy, which is what undo() relies on to remove
 * them.
 */
#include "cmddrop.h"

#include "dbwrapper.h"
#include "dropsqlmodel.h"
#include "modelcells.h"

#include <QObject>

namespace regmappanel {

CmdDrop::CmdDrop(QWeakPointer<DbWrapper> store, QWeakPointer<DropSqlModel> model, int defFirstHr, int defLastHr,
                 QUndoCommand *parent)
    : QUndoCommand(parent)
    , model(model)
{
    const QSharedPointer<DbWrapper> s = store.toStrongRef();
    if (s)
        prepare(s.data(), defFirstHr, defLastHr);
    // No records are left when the store or the model has expired, or when the range yields
    // nothing.
    if (records.isEmpty())
        setObsolete(true);
    setText(QObject::tr("Append HR%1-HR%2").arg(defFirstHr).arg(defLastHr));
}

void CmdDrop::prepare(DbWrapper *store, int defFirstHr, int defLastHr)
{
    const QSharedPointer<DropSqlModel> m = model.toStrongRef();
    if (!m)
        return;
    const QString confMap = DbWrapper::tableNames.value(DbWrapper::ConfMapTable);
    const int maxHr = store->findMax(confMap);
    const int lastRowNow = m->rowOfHr(maxHr);
    // The new block starts right behind the last used register: a highest HR10 of length 2 gives
    // 12. If no row has the highest register, it starts at 1.
    first = lastRowNow == -1 ? 1 : maxHr + cellInt(m.data(), lastRowNow, DbWrapper::LengthColumn);
    records = store->getRecords(DbWrapper::tableNames.value(DbWrapper::DefMapTable), defFirstHr, defLastHr, first);
    if (!records.isEmpty())
        last = records.last().value(DbWrapper::columnNames.value(DbWrapper::HrColumn)).toInt();
}

void CmdDrop::redo()
{
    const QSharedPointer<DropSqlModel> m = model.toStrongRef();
    if (!m)
        return;
    for (const QSqlRecord &record : qAsConst(records))
        m->insertRecord(-1, record);
    m->submitAndFetch();
    // New rows get ids above every existing one, so they are the last rows of the id order; counting
    // from the end also holds when an earlier row of length 0 shares the first register.
    lastRow = m->rowCount() - 1;
    // With 8 rows after the insert and 3 records, lastRow is 7 and firstRow is 5.
    firstRow = lastRow - records.size() + 1;
    emit m->newDataInserted(firstRow, lastRow);
}

void CmdDrop::undo()
{
    const QSharedPointer<DropSqlModel> m = model.toStrongRef();
    if (!m)
        return;
    // Before the first redo() both rows are -1, and the test for row >= 0 keeps the loop from
    // running.
    for (int row = firstRow; row <= lastRow && row >= 0; ++row)
        m->removeRows(row, 1);
    m->submitAndFetch();
}

} // namespace regmappanel
