#ifndef REGMAPPANEL_CMDDELETE_H
#define REGMAPPANEL_CMDDELETE_H

#include <QList>
#include <QPair>
#include <QSqlRecord>
#include <QUndoCommand>
#include <QWeakPointer>

namespace regmappanel {

class DropSqlModel;

// A run of consecutive rows is deleted; undo puts them back with their former ids.
class CmdDelete : public QUndoCommand
{
public:
    CmdDelete(QWeakPointer<DropSqlModel> model, QList<QPair<int, QSqlRecord>> rows, QUndoCommand *parent = nullptr);

    void undo() override;
    void redo() override;

    int firstHr() const;
    int lastHr() const;

private:
    QList<QPair<int, QSqlRecord>> rows;
    QWeakPointer<DropSqlModel> model;
};

} // namespace regmappanel

#endif // REGMAPPANEL_CMDDELETE_H
