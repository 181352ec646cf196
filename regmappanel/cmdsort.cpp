/*
 * Sorts the map by register by giving the rows new ids, while the registers stay as they are. The
 * constructor compares the present id and register pairs with the sorted ones and keeps just the
 * differences, as newIds for redo() and oldIds for undo(). Both go through applyIds(), which
 * writes to the store directly, so the model has to be selected again afterwards to show the
 * result.
 */
#include "cmdsort.h"

#include "dbwrapper.h"
#include "dropsqlmodel.h"
#include "modelcells.h"

#include <QObject>

#include <algorithm>

namespace regmappanel {

CmdSort::CmdSort(QWeakPointer<DbWrapper> store, QWeakPointer<DropSqlModel> model, QUndoCommand *parent)
    : QUndoCommand(parent)
    , store(store)
    , model(model)
{
    const QSharedPointer<DropSqlModel> m = model.toStrongRef();
    const QList<IdHr> pairs = m ? idHrPairs(m.data()) : QList<IdHr>();
    if (pairs.isEmpty()) {
        setObsolete(true);
        return;
    }
    prepare(pairs);
    // Nothing differs when the rows are already in register order with the ids 1 to n.
    if (newIds.isEmpty())
        setObsolete(true);
    setText(QObject::tr("Sort by HR"));
}

QList<CmdSort::IdHr> CmdSort::idHrPairs(DropSqlModel *m) const
{
    QList<IdHr> pairs;
    const int rows = m->rowCount();
    for (int row = 0; row < rows; ++row)
        pairs.append({cellInt(m, row, DbWrapper::IdColumn), cellInt(m, row, DbWrapper::HrColumn)});
    return pairs;
}

// The rows sorted by register get the ids 1, 2, 3 and so on. Pairs of id and register (1,30),
// (2,10), (3,20) become (1,10), (2,20), (3,30). Since no pair is the same as before, newIds holds
// all three new ones, oldIds the three former ones and tempIds (-1,10), (-2,20), (-3,30).
void CmdSort::prepare(const QList<IdHr> &pairs)
{
    QList<IdHr> sorted = pairs;
    std::stable_sort(sorted.begin(), sorted.end(), [](const IdHr &a, const IdHr &b) { return a.second < b.second; });
    for (int i = 0; i < sorted.size(); ++i)
        sorted[i].first = i + 1;
    // Both lists are ascending by id, so the set differences keep that order.
    QList<IdHr> before = pairs;
    // set_difference needs both ranges sorted by the whole pair, and the sort above went by
    // register only.
    std::sort(before.begin(), before.end());
    std::sort(sorted.begin(), sorted.end());
    std::set_difference(sorted.begin(), sorted.end(), before.begin(), before.end(), std::back_inserter(newIds));
    std::set_difference(before.begin(), before.end(), sorted.begin(), sorted.end(), std::back_inserter(oldIds));
    for (const IdHr &pair : qAsConst(newIds))
        tempIds.append({-pair.first, pair.second});
}

// Rows are looked up by register because that is the part of the pair that stays the same while
// ids change. The same tempIds serve redo and undo, as both touch the same registers. A row whose
// register is in neither list keeps its id.
void CmdSort::applyIds(const QList<IdHr> &target)
{
    const QSharedPointer<DbWrapper> s = store.toStrongRef();
    const QSharedPointer<DropSqlModel> m = model.toStrongRef();
    if (!s || !m)
        return;
    const int rows = m->rowCount();
    if (rows == 0)
        return;
    auto findByHr = [](const QList<IdHr> &list, int hr) {
        return std::find_if(list.cbegin(), list.cend(), [hr](const IdHr &pair) { return pair.second == hr; });
    };
    // Negative ids first free every id that changes, so the second pass never clashes.
    for (int row = 0; row < rows; ++row) {
        const int hr = cellInt(m.data(), row, DbWrapper::HrColumn);
        const auto it = findByHr(tempIds, hr);
        if (it != tempIds.cend())
            s->updateId(hr, it->first);
    }
    for (int row = 0; row < rows; ++row) {
        const int hr = cellInt(m.data(), row, DbWrapper::HrColumn);
        const auto it = findByHr(target, hr);
        if (it != target.cend())
            s->updateId(hr, it->first);
    }
}

void CmdSort::redo()
{
    applyIds(newIds);
    if (const QSharedPointer<DropSqlModel> m = model.toStrongRef())
        m->select();
}

void CmdSort::undo()
{
    applyIds(oldIds);
    if (const QSharedPointer<DropSqlModel> m = model.toStrongRef())
        m->select();
}

bool CmdSort::mergeWith(const QUndoCommand *other)
{
    if (other->id() != 2)
        return false;
    const auto *next = static_cast<const CmdSort *>(other);
    // A following sort that changed no id is absorbed into this one; one with changes remains a
    // separate undo step.
    return next->newIds.isEmpty();
}

} // namespace regmappanel
