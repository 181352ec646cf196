#ifndef REGMAPPANEL_CMDCHANGEHR_H
#define REGMAPPANEL_CMDCHANGEHR_H

#include <QUndoCommand>
#include <QWeakPointer>

namespace regmappanel {

class DropSqlModel;

// The destination register of one row was edited.
class CmdChangeHr : public QUndoCommand
{
public:
    CmdChangeHr(QWeakPointer<DropSqlModel> model, int row, int oldHr, int newHr, QUndoCommand *parent = nullptr);

    void undo() override;
    void redo() override;

private:
    void apply(int hr);

    QWeakPointer<DropSqlModel> model;
    int row;
    int oldHr;
    int newHr;
};

} // namespace regmappanel

#endif // REGMAPPANEL_CMDCHANGEHR_H
