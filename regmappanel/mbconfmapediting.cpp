// MbConfMapDialog: the user's gestures on the two tables, turned into undo commands.
#include "mbconfmapdialog.h"

#include "cmdchangehr.h"
#include "cmdchangelen.h"
#include "cmddelete.h"
#include "cmddrop.h"
#include "cmdfill.h"
#include "cmdsort.h"
#include "confmaptableview.h"
#include "dbwrapper.h"
#include "dragsqlmodel.h"
#include "dropsqlmodel.h"
#include "modelcells.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QUndoStack>

#include <algorithm>

namespace regmappanel {

namespace {

using RowRecord = QPair<int, QSqlRecord>;

// Pairs in falling row order, cut into runs of adjacent rows; the run with the highest rows first.
QList<QList<RowRecord>> runsOf(QList<RowRecord> pairs)
{
    // Highest rows first, so that when the runs are deleted in list order, no deletion shifts the
    // rows of a later one. Rows 3, 7 and 2 sort to 7, 3, 2 and give the runs [7] and [3, 2].
    std::sort(pairs.begin(), pairs.end(), [](const RowRecord &a, const RowRecord &b) { return a.first > b.first; });
    QList<QList<RowRecord>> runs;
    for (const RowRecord &pair : qAsConst(pairs)) {
        if (runs.isEmpty() || runs.last().last().first - 1 != pair.first)
            runs.append(QList<RowRecord>());
        runs.last().append(pair);
    }
    return runs;
}

} // namespace

void MbConfMapDialog::newDropData(int beginRow, int endRow)
{
    // The rows are checked against the table as it is now; the -1 of an empty drag stops here too.
    const int rows = defMapModel->rowCount();
    if (beginRow < 0 || endRow < 0 || beginRow >= rows || endRow >= rows)
        return;
    // A selection dragged upwards may name its rows the other way round.
    const int firstHr = cellInt(defMapModel, qMin(beginRow, endRow), DbWrapper::HrColumn);
    const int lastHr = cellInt(defMapModel, qMax(beginRow, endRow), DbWrapper::HrColumn);
    undoStack->push(new CmdDrop(dbWrapper, confMapModel, firstHr, lastHr));
}

// Answers newDataInserted by selecting the given rows. Multi selection is set for the loop because
// selectRow would otherwise replace the row before instead of adding to it.
void MbConfMapDialog::selectRows(int beginRow, int endRow)
{
    confMapView->setSelectionMode(QAbstractItemView::NoSelection);
    confMapView->setSelectionMode(QAbstractItemView::MultiSelection);
    confMapView->clearSelection();
    // Beyond 101 rows only the first is selected: 0 to 100 selects them all, 0 to 101 just row 0.
    if (endRow - beginRow > 100) {
        confMapView->selectRow(beginRow);
    } else if (endRow >= beginRow) {
        for (int row = beginRow; row <= endRow; ++row)
            confMapView->selectRow(row);
    }
    confMapView->setSelectionMode(QAbstractItemView::ContiguousSelection);
}

void MbConfMapDialog::confMapDoubleClicked(QModelIndex index)
{
    if (!index.isValid())
        return;
    const int hrColumn = columnOf(confMapModel.data(), DbWrapper::HrColumn);
    const int lengthColumn = columnOf(confMapModel.data(), DbWrapper::LengthColumn);
    if (index.column() == lengthColumn) {
        undoStack->push(new CmdChangeLen(confMapModel, index.row()));
    } else if (index.column() == hrColumn) {
        // Noted before the editor opens, because hrEditingDone compares the new value with the old
        // one and restores it.
        editingRow = index.row();
        editedHrValue = index.data(Qt::DisplayRole);
        hrEditing = true;
        confMapView->setCurrentIndex(index);
        confMapView->edit(index);
    }
}

bool MbConfMapDialog::confirmOverlapDeletion(const QList<CmdDelete *> &cmds)
{
    QMessageBox *box = createDuplicateWarning(cmds);
    bool yes = false;
    connect(box, &QMessageBox::buttonClicked, this,
            [box, &yes](QAbstractButton *button) { yes = box->buttonRole(button) == QMessageBox::YesRole; });
    connect(box, &QMessageBox::buttonClicked, box, &QMessageBox::close);
    // Deferred deletion waits for the event loop outside exec(), so the box lives as long as it is
    // shown and is removed afterwards. Closing it without a button leaves the answer at no.
    box->deleteLater();
    box->exec();
    return yes;
}

void MbConfMapDialog::hrEditingDone(QModelIndex topLeft, QModelIndex bottomRight, QVector<int> roles)
{
    Q_UNUSED(roles)
    if (!hrEditing || topLeft != bottomRight)
        return;
    // Cleared before the setData below, whose own dataChanged would otherwise enter this slot
    // again.
    hrEditing = false;
    const int hrColumn = columnOf(confMapModel.data(), DbWrapper::HrColumn);
    if (topLeft.column() != hrColumn)
        return;
    const int newHr = topLeft.data(Qt::DisplayRole).toInt();
    if (QVariant(newHr) == editedHrValue)
        return;
    // Take the view's cached edit back: the change is made by a command only.
    confMapModel->setData(confMapModel->index(editingRow, hrColumn), editedHrValue, Qt::EditRole);
    const int oldHr = editedHrValue.toInt();
    const QModelIndex lengthIndex
        = confMapModel->index(editingRow, columnOf(confMapModel.data(), DbWrapper::LengthColumn));
    const int length = confMapModel->itemData(lengthIndex).value(Qt::DisplayRole).toInt();

    // The range is inclusive: HR 100 with length 2 takes 100 to 101. The edited row is excluded,
    // as it may overlap its own old place.
    const QList<CmdDelete *> overlaps = getOverlapDeleteCmds(newHr, newHr + length - 1, editingRow, editingRow);
    if (overlaps.isEmpty()) {
        undoStack->push(new CmdChangeHr(confMapModel, editingRow, oldHr, newHr));
        return;
    }
    if (confirmOverlapDeletion(overlaps)) {
        for (CmdDelete *cmd : overlaps)
            undoStack->push(cmd);
        // The deletions may have moved the edited row, so it is found again by its unchanged HR.
        // The stack owns the pushed commands; undo takes back the HR change first, then the
        // deletions.
        undoStack->push(new CmdChangeHr(confMapModel, confMapModel->rowOfHr(oldHr), oldHr, newHr));
    } else {
        qDeleteAll(overlaps);
    }
}

void MbConfMapDialog::setConfMapViewTooltip(int fillingRow, int firstSelectedRow, int lastSelectedRow)
{
    // Sums the lengths of the selected rows except the last, which is the distance from the first
    // HR to the last after filling. With lengths 1, 2, 1 the sum is 3: filling down from HR 100
    // shows 103, filling up from it shows 97.
    int sum = 0;
    for (int row = firstSelectedRow; row < lastSelectedRow; ++row)
        sum += cellInt(confMapModel.data(), row, DbWrapper::LengthColumn);
    const int hr = cellInt(confMapModel.data(), fillingRow, DbWrapper::HrColumn);
    int value = 0;
    if (fillingRow == firstSelectedRow)
        value = hr + sum;
    else if (fillingRow == lastSelectedRow)
        value = hr - sum;
    else
        return;
    confMapView->showTooltip(QStringLiteral("%1").arg(value));
}

void MbConfMapDialog::tableViewFillingDone(int fillRow, int beginSelectedRow, int endSelectedRow)
{
    // Built first to learn whether there is anything to fill and which registers it would take; it
    // is pushed as it is when nothing is in the way.
    auto *fill = new CmdFill(confMapModel, beginSelectedRow, endSelectedRow, fillRow);
    if (fill->isObsolete()) {
        delete fill;
        return;
    }
    const QList<CmdDelete *> overlaps
        = getOverlapDeleteCmds(fill->firstHr(), fill->lastRegister(), beginSelectedRow, endSelectedRow);
    if (overlaps.isEmpty()) {
        undoStack->push(fill);
        return;
    }
    // Read before anything is deleted: the deletions can shift rows, so the first command's row
    // numbers might no longer fit and a new one is built from the HRs.
    const int fillHr = cellInt(confMapModel.data(), fillRow, DbWrapper::HrColumn);
    const int beginHr = cellInt(confMapModel.data(), beginSelectedRow, DbWrapper::HrColumn);
    const int endHr = cellInt(confMapModel.data(), endSelectedRow, DbWrapper::HrColumn);
    delete fill;
    if (confirmOverlapDeletion(overlaps)) {
        for (CmdDelete *cmd : overlaps)
            undoStack->push(cmd);
        undoStack->push(new CmdFill(confMapModel, confMapModel->rowOfHr(beginHr), confMapModel->rowOfHr(endHr),
                                    confMapModel->rowOfHr(fillHr)));
    } else {
        qDeleteAll(overlaps);
    }
}

// Collects the entries in the way of firstHr to lastHr: the one occupying firstHr, and those found
// within the range. Rows firstRow to lastRow are about to change themselves and are left out, as
// is row -1, an HR not found in the model. The caller owns the commands and must push them in list
// order or delete them.
QList<CmdDelete *> MbConfMapDialog::getOverlapDeleteCmds(int firstHr, int lastHr, int firstRow, int lastRow)
{
    const QString hrKey = DbWrapper::columnNames.value(DbWrapper::HrColumn);
    auto outside = [firstRow, lastRow](int row) { return row != -1 && (row < firstRow || row > lastRow); };
    QList<RowRecord> pairs;
    const QSqlRecord occupying = dbWrapper->getOccupyingRecord(firstHr);
    if (!occupying.isEmpty()) {
        const int row = confMapModel->rowOfHr(occupying.value(hrKey).toInt());
        if (outside(row))
            pairs.append({row, occupying});
    }
    const QList<QSqlRecord> inside
        = dbWrapper->getRecords(DbWrapper::tableNames.value(DbWrapper::ConfMapTable), firstHr, lastHr, firstHr);
    for (const QSqlRecord &record : inside) {
        const int row = confMapModel->rowOfHr(record.value(hrKey).toInt());
        if (outside(row))
            pairs.append({row, record});
    }
    QList<CmdDelete *> cmds;
    for (const QList<RowRecord> &run : runsOf(pairs))
        cmds.append(new CmdDelete(confMapModel, run));
    return cmds;
}

QMessageBox *MbConfMapDialog::createDuplicateWarning(QList<CmdDelete *> cmds)
{
    QStringList entries;
    for (const CmdDelete *cmd : qAsConst(cmds)) {
        if (cmd->isObsolete())
            continue;
        QString entry = QStringLiteral("HR%1").arg(cmd->firstHr());
        if (cmd->lastHr() != cmd->firstHr())
            entry += QStringLiteral("-HR%1").arg(cmd->lastHr());
        entries.append(entry);
    }
    const QString text = tr("The destination is already occupied by ") + entries.join(QStringLiteral(", "))
        + tr(".\nDo you want to delete the old data?");
    auto *box = new QMessageBox(QMessageBox::Warning, tr("Destination not available"), text,
                                QMessageBox::Yes | QMessageBox::No, this,
                                Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    box->setObjectName(QStringLiteral("duplicateWarning"));
    return box;
}

void MbConfMapDialog::confMapDeletePressed()
{
    QModelIndexList indexes = confMapView->selectionModel() ? confMapView->selectionModel()->selectedIndexes()
                                                            : QModelIndexList();
    if (indexes.isEmpty())
        return;
    std::sort(indexes.begin(), indexes.end(),
              [](const QModelIndex &a, const QModelIndex &b) { return a.row() < b.row(); });
    const int lowest = indexes.first().row();
    const int highest = indexes.last().row();
    const QString confMap = DbWrapper::tableNames.value(DbWrapper::ConfMapTable);
    QList<RowRecord> pairs;
    // The selection is contiguous, so its lowest and highest row bound it. A row without a record
    // in the store is skipped and splits the run, giving one command per part.
    for (int row = highest; row >= lowest; --row) {
        const int hr = cellInt(confMapModel.data(), row, DbWrapper::HrColumn);
        const QList<QSqlRecord> records = dbWrapper->getRecords(confMap, hr, hr, hr);
        if (!records.isEmpty())
            pairs.append({row, records.first()});
    }
    for (const QList<RowRecord> &run : runsOf(pairs))
        undoStack->push(new CmdDelete(confMapModel, run));
}

void MbConfMapDialog::sortClicked()
{
    // Sorting goes on the stack as a command, so it is one step in the history.
    undoStack->push(new CmdSort(dbWrapper, confMapModel));
}

} // namespace regmappanel
