/*
 * Toggles one row's length between 1 and 2 and moves the higher registers by the difference, so
 * that the row grows or shrinks without overlapping or leaving a new gap. The constructor reads
 * the old length from the model; redo() and undo() run the same apply() with the two lengths
 * swapped. A second toggle of the same row cancels the first through mergeWith().
 */
#include "cmdchangelen.h"

#include "dropsqlmodel.h"
#include "modelcells.h"

#include <QObject>

namespace regmappanel {

CmdChangeLen::CmdChangeLen(QWeakPointer<DropSqlModel> model, int row, QUndoCommand *parent)
    : QUndoCommand(parent)
    , model(model)
    , row(row)
{
    const QSharedPointer<DropSqlModel> m = model.toStrongRef();
    int hr = 0;
    if (m) {
        oldLength = cellInt(m.data(), row, DbWrapper::LengthColumn);
        hr = cellInt(m.data(), row, DbWrapper::HrColumn);
    }
    // An expired model leaves oldLength at 0, which like every length except 1 and 2 makes the
    // command obsolete.
    if (oldLength == 1)
        newLength = 2;
    else if (oldLength == 2)
        newLength = 1;
    else
        setObsolete(true);
    setText(QObject::tr("Length HR%1 to %2").arg(hr).arg(newLength));
}

// Rows are chosen by register, not by position. With the edited row at HR10 growing from 1 to 2,
// HR11 and HR12 become HR12 and HR13; undo has delta -1 and brings them back. The strict
// comparison leaves the edited row itself in place.
void CmdChangeLen::shiftFollowingRows(DropSqlModel *m, int from, int to)
{
    const int delta = to - from;
    if (delta == 0)
        return;
    const int h0 = cellInt(m, row, DbWrapper::HrColumn);
    const int rows = m->rowCount();
    for (int r = 0; r < rows; ++r) {
        const int hr = cellInt(m, r, DbWrapper::HrColumn);
        if (hr > h0)
            setCell(m, r, DbWrapper::HrColumn, hr + delta);
    }
}

void CmdChangeLen::apply(int from, int to)
{
    const QSharedPointer<DropSqlModel> m = model.toStrongRef();
    if (!m)
        return;
    setCell(m.data(), row, DbWrapper::LengthColumn, to);
    shiftFollowingRows(m.data(), from, to);
    m->submitAndFetch();
}

void CmdChangeLen::redo()
{
    apply(oldLength, newLength);
}

void CmdChangeLen::undo()
{
    apply(newLength, oldLength);
}

bool CmdChangeLen::mergeWith(const QUndoCommand *other)
{
    // The id is tested first because the static_cast below checks nothing.
    if (other->id() != 1)
        return false;
    const auto *next = static_cast<const CmdChangeLen *>(other);
    const QSharedPointer<DropSqlModel> m = model.toStrongRef();
    const QSharedPointer<DropSqlModel> n = next->model.toStrongRef();
    if (!m || !n)
        return false;
    // Equal indexes mean the same model as well as the same row.
    const QModelIndex mine = m->index(row, columnOf(m.data(), DbWrapper::LengthColumn));
    const QModelIndex theirs = n->index(next->row, columnOf(n.data(), DbWrapper::LengthColumn));
    if (mine != theirs)
        return false;
    // The second toggle of the same row has undone the first: nothing is left to undo.
    setObsolete(true);
    return true;
}

} // namespace regmappanel
