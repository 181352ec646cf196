#ifndef REGMAPPANEL_CMDSORT_H
#define REGMAPPANEL_CMDSORT_H

#include <QList>
#include <QPair>
#include <QUndoCommand>
#include <QWeakPointer>

namespace regmappanel {

class DbWrapper;
class DropSqlModel;

// Renumbers the row ids so that the configurable map lists its rows in register order.
class CmdSort : public QUndoCommand
{
public:
    CmdSort(QWeakPointer<DbWrapper> store, QWeakPointer<DropSqlModel> model, QUndoCommand *parent = nullptr);

    void undo() override;
    void redo() override;
    int id() const override { return 2; }
    bool mergeWith(const QUndoCommand *other) override;

private:
    using IdHr = QPair<int, int>;
    QList<IdHr> idHrPairs(DropSqlModel *m) const;
    void prepare(const QList<IdHr> &pairs);
    void applyIds(const QList<IdHr> &target);

    QWeakPointer<DbWrapper> store;
    QWeakPointer<DropSqlModel> model;
    QList<IdHr> oldIds;
    QList<IdHr> newIds;
    QList<IdHr> tempIds;
};

} // namespace regmappanel

#endif // REGMAPPANEL_CMDSORT_H
