/*
 * Changes the register number of one row as an undoable step: redo() and undo() pass the new or
 * old number to apply(), which writes the cell, submits the model and announces the row.
 */
#include "cmdchangehr.h"

#include "dropsqlmodel.h"
#include "modelcells.h"

#include <QObject>

namespace regmappanel {

CmdChangeHr::CmdChangeHr(QWeakPointer<DropSqlModel> model, int row, int oldHr, int newHr, QUndoCommand *parent)
    : QUndoCommand(parent)
    , model(model)
    , row(row)
    , oldHr(oldHr)
    , newHr(newHr)
{
    setText(QObject::tr("Change HR%1 to HR%2").arg(oldHr).arg(newHr));
    // An undo stack does not keep an obsolete command.
    if (oldHr < 1)
        setObsolete(true);
}

void CmdChangeHr::apply(int hr)
{
    const QSharedPointer<DropSqlModel> m = model.toStrongRef();
    if (!m)
        return;
    setCell(m.data(), row, DbWrapper::HrColumn, hr);
    m->submitAndFetch();
    emit m->newDataInserted(row, row);
}

void CmdChangeHr::redo()
{
    apply(newHr);
}

void CmdChangeHr::undo()
{
    apply(oldHr);
}

} // namespace regmappanel
