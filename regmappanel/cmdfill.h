#ifndef REGMAPPANEL_CMDFILL_H
#define REGMAPPANEL_CMDFILL_H

#include <QList>
#include <QSqlRecord>
#include <QString>
#include <QUndoCommand>
#include <QWeakPointer>

namespace regmappanel {

class DropSqlModel;

// Closes the gaps of a run of rows towards its first row (fill row = first row) or its last row.
class CmdFill : public QUndoCommand
{
public:
    CmdFill(QWeakPointer<DropSqlModel> model, int firstRow, int lastRow, int fillRow, QUndoCommand *parent = nullptr);

    void undo() override;
    void redo() override;

    int firstHr() const;
    int lastRegister() const;

private:
    void collectRows(DropSqlModel *m);
    void computeNewHrs();
    void dropUnchanged();
    void applyHrs(const QList<QSqlRecord> &records);

    QWeakPointer<DropSqlModel> model;
    int firstRow;
    int lastRow;
    int fillRow;
    QList<QSqlRecord> oldRecords;
    QList<QSqlRecord> newRecords;
    QList<int> rows;
    QString hrColumn;
    QString lengthColumn;
};

} // namespace regmappanel

#endif // REGMAPPANEL_CMDFILL_H
