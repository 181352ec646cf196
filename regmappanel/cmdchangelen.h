#ifndef REGMAPPANEL_CMDCHANGELEN_H
#define REGMAPPANEL_CMDCHANGELEN_H

#include <QUndoCommand>
#include <QWeakPointer>

namespace regmappanel {

class DropSqlModel;

// The length of one row toggles between 1 and 2; the rows above it move along.
class CmdChangeLen : public QUndoCommand
{
public:
    CmdChangeLen(QWeakPointer<DropSqlModel> model, int row, QUndoCommand *parent = nullptr);

    void undo() override;
    void redo() override;
    int id() const override { return 1; }
    bool mergeWith(const QUndoCommand *other) override;

private:
    void apply(int from, int to);
    void shiftFollowingRows(DropSqlModel *m, int from, int to);

    QWeakPointer<DropSqlModel> model;
    int row;
    int oldLength = 0;
    int newLength = 0;
};

} // namespace regmappanel

#endif // REGMAPPANEL_CMDCHANGELEN_H
