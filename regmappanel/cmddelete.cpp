/*
 * Deletes a run of consecutive rows as one command. The constructor sorts the rows, checks that
 * they are consecutive and takes their records from the model, all before redo() removes anything.
 * The kept records also supply the registers for the command text.
 */
#include "cmddelete.h"

#include "dropsqlmodel.h"
#include "modelcells.h"
#include "regmappanellog.h"

#include <QDebug>
#include <QObject>

#include <algorithm>

namespace regmappanel {

CmdDelete::CmdDelete(QWeakPointer<DropSqlModel> model, QList<QPair<int, QSqlRecord>> rowList, QUndoCommand *parent)
    : QUndoCommand(parent)
    , rows(rowList)
    , model(model)
{
    std::sort(rows.begin(), rows.end(),
              [](const QPair<int, QSqlRecord> &a, const QPair<int, QSqlRecord> &b) { return a.first < b.first; });
    const QSharedPointer<DropSqlModel> m = model.toStrongRef();
    // redo() uses rows.first() unchecked, so an empty list has to be ruled out here.
    if (!m || rows.isEmpty()) {
        setObsolete(true);
        return;
    }
    for (int i = 0; i < rows.size(); ++i) {
        // Rows 3, 4, 5 pass; 3, 4, 6 or a repeated 3 make the command obsolete, because redo()
        // removes one block given by first row and count.
        if (i > 0 && rows.at(i).first != rows.at(i - 1).first + 1) {
            setObsolete(true);
            break;
        }
        rows[i].second = m->record(rows.at(i).first);
    }
    if (firstHr() == lastHr())
        setText(QObject::tr("Delete HR%1").arg(firstHr()));
    else
        setText(QObject::tr("Delete HR%1-HR%2").arg(firstHr()).arg(lastHr()));
}

// Taken from the stored record, so the answer stays the same once the row has left the model. It
// is the register of the lowest row, which need not be the lowest register.
int CmdDelete::firstHr() const
{
    if (rows.isEmpty())
        return 0;
    return rows.first().second.value(DbWrapper::columnNames.value(DbWrapper::HrColumn)).toInt();
}

int CmdDelete::lastHr() const
{
    if (rows.isEmpty())
        return 0;
    return rows.last().second.value(DbWrapper::columnNames.value(DbWrapper::HrColumn)).toInt();
}

void CmdDelete::redo()
{
    const QSharedPointer<DropSqlModel> m = model.toStrongRef();
    if (!m)
        return;
    m->removeRows(rows.first().first, rows.size());
    m->submitAndFetch();
}

void CmdDelete::undo()
{
    const QSharedPointer<DropSqlModel> m = model.toStrongRef();
    if (!m)
        return;
    for (const auto &pair : qAsConst(rows))
        qCDebug(lcRegMapPanel) << (m->insertRecord(pair.first, pair.second) ? "true" : "false");
    m->submitAndFetch();
    emit m->newDataInserted(rows.first().first, rows.last().first);
}

} // namespace regmappanel
