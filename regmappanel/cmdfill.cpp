/*
 * Renumbers a run of rows so that each starts where the one before it ends, with either the first
 * or the last row as the fixed point. The constructor computes the whole result beforehand and
 * keeps only the rows whose register changes. redo() and undo() then write the new or the old
 * registers through applyHrs(). The lists oldRecords, newRecords and rows belong together by index
 * and must be changed together.
 */
#include "cmdfill.h"

#include "dropsqlmodel.h"
#include "modelcells.h"

#include <QObject>

namespace regmappanel {

CmdFill::CmdFill(QWeakPointer<DropSqlModel> model, int firstRow, int lastRow, int fillRow, QUndoCommand *parent)
    : QUndoCommand(parent)
    , model(model)
    , firstRow(firstRow)
    , lastRow(lastRow)
    , fillRow(fillRow)
    , hrColumn(DbWrapper::columnNames.value(DbWrapper::HrColumn))
    , lengthColumn(DbWrapper::columnNames.value(DbWrapper::LengthColumn))
{
    const QSharedPointer<DropSqlModel> m = model.toStrongRef();
    if (!m) {
        setObsolete(true);
        return;
    }
    collectRows(m.data());
    if (oldRecords.isEmpty()) {
        setObsolete(true);
    } else {
        computeNewHrs();
        dropUnchanged();
        if (newRecords.isEmpty())
            setObsolete(true);
    }
    // The model still holds the old registers here, so the text names the numbers from before the
    // fill. The other end is the last row if the fill row has the first row's register, otherwise
    // the first row.
    const int fillHr = cellInt(m.data(), fillRow, DbWrapper::HrColumn);
    const int firstRowHr = cellInt(m.data(), firstRow, DbWrapper::HrColumn);
    const int otherHr = fillHr == firstRowHr ? cellInt(m.data(), lastRow, DbWrapper::HrColumn) : firstRowHr;
    setText(QObject::tr("Fill HR%1 until HR%2").arg(fillHr).arg(otherHr));
}

void CmdFill::collectRows(DropSqlModel *m)
{
    for (int row = firstRow; row <= lastRow; ++row) {
        oldRecords.append(m->record(row));
        rows.append(row);
    }
}

// Take HR10, HR15 and HR20 with lengths 2, 1 and 2. Filling from the first row gives 10, 12, 13.
// Filling from the last row starts with the end 22 and works upwards: 20, 19, 17.
void CmdFill::computeNewHrs()
{
    newRecords = oldRecords;
    if (fillRow == firstRow) {
        int h = newRecords.first().value(hrColumn).toInt();
        for (QSqlRecord &record : newRecords) {
            record.setValue(hrColumn, h);
            h += record.value(lengthColumn).toInt();
        }
    } else {
        const QSqlRecord &lastRecord = newRecords.last();
        int e = lastRecord.value(hrColumn).toInt() + lastRecord.value(lengthColumn).toInt();
        for (int i = newRecords.size() - 1; i >= 0; --i) {
            const int h = e - newRecords.at(i).value(lengthColumn).toInt();
            // Registers start at 1. A last row at HR3 with two rows of length 2 before it would
            // need 1 and then -1, so the command becomes obsolete.
            if (h < 1)
                setObsolete(true);
            newRecords[i].setValue(hrColumn, h);
            e = h;
        }
    }
}

void CmdFill::dropUnchanged()
{
    // Going backwards, a removal does not move the entries still to be visited. The fill row keeps
    // its register and so always drops out here.
    for (int i = newRecords.size() - 1; i >= 0; --i) {
        if (newRecords.at(i).value(hrColumn).toInt() == oldRecords.at(i).value(hrColumn).toInt()) {
            newRecords.removeAt(i);
            oldRecords.removeAt(i);
            rows.removeAt(i);
        }
    }
}

// The new register of the first row that changes, which is not the register of firstRow when that
// row stays as it was.
int CmdFill::firstHr() const
{
    return newRecords.isEmpty() ? 0 : newRecords.first().value(hrColumn).toInt();
}

int CmdFill::lastRegister() const
{
    if (newRecords.isEmpty())
        return 0;
    const QSqlRecord &record = newRecords.last();
    // The last register the row covers: HR13 with length 2 gives 14.
    return record.value(hrColumn).toInt() + record.value(lengthColumn).toInt() - 1;
}

void CmdFill::applyHrs(const QList<QSqlRecord> &records)
{
    const QSharedPointer<DropSqlModel> m = model.toStrongRef();
    if (!m)
        return;
    for (int i = 0; i < records.size(); ++i)
        setCell(m.data(), rows.at(i), DbWrapper::HrColumn, records.at(i).value(hrColumn));
    m->submitAndFetch();
    // The whole run is announced, including the rows that kept their register.
    emit m->newDataInserted(firstRow, lastRow);
}

void CmdFill::redo()
{
    applyHrs(newRecords);
}

void CmdFill::undo()
{
    applyHrs(oldRecords);
}

} // namespace regmappanel
