#ifndef REGMAPPANEL_CMDDROP_H
#define REGMAPPANEL_CMDDROP_H

#include <QList>
#include <QSqlRecord>
#include <QUndoCommand>
#include <QWeakPointer>

namespace regmappanel {

class DbWrapper;
class DropSqlModel;

// A range of default-map rows is appended behind the last row of the configurable map.
class CmdDrop : public QUndoCommand
{
public:
    CmdDrop(QWeakPointer<DbWrapper> store, QWeakPointer<DropSqlModel> model, int defFirstHr, int defLastHr,
            QUndoCommand *parent = nullptr);

    void undo() override;
    void redo() override;

    int firstHr() const { return first; }
    int lastHr() const { return last; }

private:
    void prepare(DbWrapper *store, int defFirstHr, int defLastHr);

    QWeakPointer<DropSqlModel> model;
    QList<QSqlRecord> records;
    int first = 0;
    int last = 0;
    int firstRow = -1;
    int lastRow = -1;
};

} // namespace regmappanel

#endif // REGMAPPANEL_CMDDROP_H
