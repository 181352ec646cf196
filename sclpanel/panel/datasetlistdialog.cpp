/*
 * Manages a device's datasets as list rows beside a vector of working copies. A row and its
 * dataset are linked by name, not by position, so names must be unique and every rename must reach
 * both sides. Rows 0 and 1 are fixed GOOSE slots whose check boxes create and drop their datasets;
 * the rows below them hold report datasets. The edit dialogs work on copies that are written back
 * only on OK. Nodes that accepted edits added to the document are collected until the list itself
 * is rejected, which removes them.
 */
#include "datasetlistdialog.h"

#include "dataseteditdialog.h"
#include "domnode.h"
#include "gcbdialog.h"
#include "rcbdialog.h"
#include "sclreader.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMessageBox>
#include <QRegularExpression>
#include <QSpacerItem>
#include <QVBoxLayout>

#include <algorithm>

namespace sclpanel {

namespace {

// Counts the two fixed GOOSE rows, which leaves room for eight report datasets.
const int maximumRows = 10;
const QString reservedPrefix = QStringLiteral("DataSetGOOSE");

} // namespace

DatasetListDialog::DatasetListDialog(QWidget *parent)
    : QDialog(parent)
{
    buildLayout();
    // A double-click is the only way into a rename, because saveNameBeforeEdit hangs on it. The
    // signal comes before the editor opens, so the old name is recorded in time; another trigger
    // would start a rename that itemChanged could not recognise.
    datasetList.setEditTriggers(QAbstractItemView::DoubleClicked);
    connect(&datasetList, &QListWidget::itemDoubleClicked, this, &DatasetListDialog::saveNameBeforeEdit);
    connect(&datasetList, &QListWidget::itemChanged, this, &DatasetListDialog::itemChanged);
    connect(&datasetList, &QListWidget::currentRowChanged, this, &DatasetListDialog::enableButtonsForRow);
    connect(this, &QDialog::rejected, this, &DatasetListDialog::removeAddedNodes);
}

DatasetListDialog::~DatasetListDialog() = default;

void DatasetListDialog::buildLayout()
{
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    auto *buttons = new QVBoxLayout;
    for (QPushButton *button : {&addButton, &removeButton, &editButton, &controlBlockButton})
        buttons->addWidget(button);
    buttons->addItem(new QSpacerItem(0, 0, QSizePolicy::Fixed, QSizePolicy::MinimumExpanding));
    buttons->addWidget(&okButton);
    buttons->addWidget(&cancelButton);
    auto *row = new QHBoxLayout;
    row->addWidget(&datasetList);
    row->addLayout(buttons);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(&noteLabel);
    layout->addLayout(row);
    retranslate();

    // accepted is emitted before exec() returns, so a caller that waits on exec() finds the empty
    // datasets already gone.
    connect(this, &QDialog::accepted, this, &DatasetListDialog::removeEmptyDatasets);
    connect(&okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(&cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(&addButton, &QPushButton::clicked, this, &DatasetListDialog::addClicked);
    connect(&removeButton, &QPushButton::clicked, this, &DatasetListDialog::removeClicked);
    connect(&controlBlockButton, &QPushButton::clicked, this, &DatasetListDialog::editControlBlockClicked);
    connect(&editButton, &QPushButton::clicked, this, &DatasetListDialog::editDatasetClicked);
}

void DatasetListDialog::retranslate()
{
    setWindowTitle(tr("IEC 61850 datasets"));
    addButton.setText(tr("Add"));
    removeButton.setText(tr("Remove"));
    editButton.setText(tr("Edit"));
    controlBlockButton.setText(tr("Control block"));
    okButton.setText(tr("OK"));
    cancelButton.setText(tr("Cancel"));
    noteLabel.setText(tr("*GOOSE datasets' names (checkbox rows) shall only\nbe changed in firmware v2.5.7+"));
}

void DatasetListDialog::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}

// Other keys go on to QDialog; Escape therefore still rejects the list and takes the added nodes
// out of the document.
void DatasetListDialog::keyPressEvent(QKeyEvent *event)
{
    // Return ends an in-place rename; it must not close the list as well.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return;
    QDialog::keyPressEvent(event);
}

void DatasetListDialog::setRootNodes(const QWeakPointer<DomNode> &root, const QWeakPointer<DomNode> &templateRoot)
{
    rootNode = root;
    templateNode = templateRoot;
}

// Setting a check state is what makes the box appear, so report rows get none. The item is set up
// before it joins the list, and so emits no itemChanged.
QListWidgetItem *DatasetListDialog::newRow(const QString &text, bool checkable)
{
    auto *item = new QListWidgetItem(text);
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    if (checkable)
        item->setCheckState(Qt::Unchecked);
    datasetList.addItem(item);
    return item;
}

// Returns -1 if no dataset has the name, as for the row of an unchecked GOOSE slot. The comparison
// is case-sensitive.
int DatasetListDialog::datasetIndex(const QString &name) const
{
    for (int i = 0; i < workingDatasets.size(); ++i) {
        if (workingDatasets.at(i).name() == name)
            return i;
    }
    return -1;
}

// Fills the rows in passes: GOOSE datasets with a fixed name take their own slot first, then the
// others are placed in their given order, and what is left is noted as dropped. Given GOOSE "A",
// GOOSE "DataSetGOOSE2" and report "R", the second takes row 1, "A" then takes the free row 0 and
// renames it, and "R" becomes row 2.
void DatasetListDialog::setDatasets(const QVector<Dataset> &datasets)
{
    // Without this, setting a check state would reach itemChanged, which creates a dataset and
    // opens its editor. It lasts to the end of the method, so currentRowChanged is silent as well
    // and the buttons are updated by hand.
    const QSignalBlocker blocker(&datasetList);
    workingDatasets.clear();
    datasetList.clear();
    dropped.clear();
    // clear() has deleted the items, so a remembered pointer would dangle.
    itemBeforeEdit = nullptr;
    newRow(QStringLiteral("DataSetGOOSE1"), true);
    newRow(QStringLiteral("DataSetGOOSE2"), true);
    bool taken[2] = {false, false};
    QVector<bool> placed(datasets.size(), false);
    // Puts dataset i into fixed row 0 or 1; the row takes over the dataset's name, which keeps the
    // lookup by name working.
    const auto place = [&](int i, int row) {
        workingDatasets.append(datasets.at(i));
        datasetList.item(row)->setText(datasets.at(i).name());
        datasetList.item(row)->setCheckState(Qt::Checked);
        taken[row] = true;
        placed[i] = true;
    };
    for (int i = 0; i < datasets.size(); ++i) {
        const QString name = datasets.at(i).name();
        if (!datasets.at(i).hasGseControl())
            continue;
        if (name == QLatin1String("DataSetGOOSE1") && !taken[0])
            place(i, 0);
        else if (name == QLatin1String("DataSetGOOSE2") && !taken[1])
            place(i, 1);
    }
    bool reserved = false;
    // Stops as soon as the list is full; whatever has no row by then counts as dropped.
    for (int i = 0; i < datasets.size() && datasetList.count() < maximumRows; ++i) {
        const Dataset &dataset = datasets.at(i);
        if (placed[i])
            continue;
        if (!dataset.hasGseControl()) {
            workingDatasets.append(dataset);
            reserved = reserved || dataset.name().startsWith(reservedPrefix);
            newRow(dataset.name(), false);
            placed[i] = true;
        } else if (dataset.name() != QLatin1String("DataSetGOOSE1")
            && dataset.name() != QLatin1String("DataSetGOOSE2")) {
            if (!taken[0])
                place(i, 0);
            else if (!taken[1])
                place(i, 1);
        }
    }
    // Left over here are datasets beyond the row limit, GOOSE datasets that found no free slot,
    // and a second GOOSE dataset with the same fixed name.
    for (int i = 0; i < datasets.size(); ++i) {
        if (!placed[i])
            dropped.append(datasets.at(i).name());
    }
    datasetList.setCurrentRow(0);
    enableButtonsForRow(0);
    // Loading only warns and keeps the name as it is; itemChanged is stricter and refuses such a
    // name for a report dataset.
    if (reserved) {
        QMessageBox::warning(this, tr("Dataset list dialog"),
            tr("Names starting with DataSetGOOSE are reserved for GOOSE datasets."), QMessageBox::Ok);
    }
}

// The fixed rows can never be removed, and there is something to edit only while their box is
// checked. Other values, even -1 for no row, enable everything; the click handlers check the row
// or item themselves.
void DatasetListDialog::enableButtonsForRow(int row)
{
    if (row == 0 || row == 1) {
        const QListWidgetItem *item = datasetList.item(row);
        const bool checked = item && item->checkState() == Qt::Checked;
        removeButton.setEnabled(false);
        editButton.setEnabled(checked);
        controlBlockButton.setEnabled(checked);
    } else {
        removeButton.setEnabled(true);
        editButton.setEnabled(true);
        controlBlockButton.setEnabled(true);
    }
}

// Marks a rename as pending. itemChanged needs the old name to find the dataset, since by then the
// row already shows the new text.
void DatasetListDialog::saveNameBeforeEdit(QListWidgetItem *item)
{
    itemBeforeEdit = item;
    nameBeforeEdit = item ? item->text() : QString();
}

// Blocks signals so that putting the old text back is not taken for another change.
void DatasetListDialog::restoreText(QListWidgetItem *item, const QString &text)
{
    const QSignalBlocker blocker(&datasetList);
    item->setText(text);
}

// Accepts "Set_1" but refuses "Set-1", an empty text and anything of 33 characters or more. On
// refusal it shows the reason and restores nameBeforeEdit, so the caller has only to stop.
bool DatasetListDialog::checkName(QListWidgetItem *item)
{
    // Names the relay keeps: ASCII letters, digits and underscores only.
    static const QRegularExpression rule(QStringLiteral("\\A[A-Za-z0-9_]{1,32}\\z"));
    const QString text = item->text();
    QString error;
    if (!rule.match(text).hasMatch()) {
        error = tr("At least 1 but no more than 32 characters.\nCharacters shall be limited to a-z, A-Z, 0-9 and "
                   "underscore (\"_\").");
    } else {
        // Compares with the row texts rather than the datasets, so the name of an unchecked GOOSE
        // slot counts as taken too.
        for (int i = 0; i < datasetList.count(); ++i) {
            if (datasetList.item(i) != item && datasetList.item(i)->text() == text) {
                error = tr("Dataset name already exists.");
                break;
            }
        }
    }
    if (error.isEmpty())
        return true;
    QMessageBox::critical(this, tr("Rename dataset"), error, QMessageBox::Ok);
    restoreText(item, nameBeforeEdit);
    return false;
}

// Renames and check box changes arrive through the same signal. A pending item whose text differs
// from the saved name is a rename; anything else is treated as a change of the box.
void DatasetListDialog::itemChanged(QListWidgetItem *item)
{
    if (!item)
        return;
    // editDatasetClicked works on the current item, so the changed row must be current before a
    // new dataset is opened below.
    datasetList.setCurrentItem(item);
    // A double-click without a new text leaves no rename pending: the change is the check box's.
    if (item == itemBeforeEdit && item->text() != nameBeforeEdit) {
        itemBeforeEdit = nullptr;
        const QString oldName = nameBeforeEdit;
        if (!checkName(item))
            return;
        // An unchecked GOOSE slot has no dataset yet: its new text simply stays in the row and
        // becomes the dataset's name when the box is checked.
        const int index = datasetIndex(oldName);
        if (index < 0)
            return;
        Dataset &dataset = workingDatasets[index];
        if (!dataset.hasGseControl() && item->text().startsWith(reservedPrefix)) {
            QMessageBox::critical(this, tr("Rename dataset"),
                tr("Names starting with DataSetGOOSE are reserved for GOOSE datasets."), QMessageBox::Ok);
            restoreText(item, oldName);
            return;
        }
        // Completes the rename on the dataset's side; without it the lookup by row text would fail
        // from here on.
        dataset.setName(item->text());
        return;
    }
    if (item == itemBeforeEdit)
        itemBeforeEdit = nullptr;
    // Only the two fixed rows have a check box, so a change in a lower row ends here.
    const int row = datasetList.row(item);
    if (row > 1)
        return;
    // Unchecking discards the dataset with its members and control block; checking again starts
    // from the defaults below.
    if (item->checkState() != Qt::Checked) {
        const int index = datasetIndex(item->text());
        if (index >= 0)
            workingDatasets.remove(index);
        enableButtonsForRow(row);
        return;
    }
    // The slot already has its dataset, so the change was a different one; going on would add a
    // second dataset with the same name.
    if (datasetIndex(item->text()) >= 0)
        return;
    // The slot number goes into each default that has to differ between the two slots: row 1 gives
    // "2", hence application id "0002", a MAC address ending in "00-02" and the control block
    // "GSE_CB2".
    const QString n = QString::number(row + 1);
    Gse gse;
    SclReader reader;
    reader.setRootNode(rootNode);
    const DomNode *device = rootNode.isNull() ? nullptr : reader.mainLDevice();
    gse.setLdInst(device ? device->attributes().value(QStringLiteral("inst")) : QString());
    gse.setAppId(QStringLiteral("000") + n);
    gse.setVlanPriority(QStringLiteral("4"));
    gse.setVlanId(QStringLiteral("000"));
    gse.setMacAddress(QStringLiteral("01-0C-CD-01-00-0") + n);
    gse.setMinTime(200);
    gse.setMaxTime(4000);
    GseControl gcb;
    gcb.setName(QStringLiteral("GSE_CB") + n);
    gcb.setAppId(QStringLiteral("GSE_CB_ID"));
    gcb.setConfRev(1);
    gcb.setGse(gse);
    Dataset dataset;
    dataset.setName(item->text());
    dataset.setGseControl(gcb);
    // The dataset must be in the list before the editor opens, which finds it by name. If the
    // editor is cancelled it stays there empty, and removeEmptyDatasets drops it on OK.
    workingDatasets.append(dataset);
    editDatasetClicked();
    // Checking the box of a row that was already current emits no currentRowChanged, so the
    // buttons need this call.
    enableButtonsForRow(row);
}

void DatasetListDialog::addClicked()
{
    if (datasetList.count() >= maximumRows) {
        QMessageBox::warning(this, tr("Add dataset"), tr("Max datasets reached."), QMessageBox::Ok);
        return;
    }
    QStringList names;
    QStringList blocks;
    for (const Dataset &d : qAsConst(workingDatasets)) {
        names.append(d.name());
        if (!d.hasGseControl())
            blocks.append(d.reportControl().name());
    }
    QString name;
    QString block;
    // Starts at the number the next report row would have: with only the two fixed rows, n is 1
    // and gives "DataSet1" and "DataSet1RCB". It counts on until neither the dataset name nor the
    // control block name is in use.
    for (int n = datasetList.count() - 1;; ++n) {
        name = QStringLiteral("DataSet%1").arg(n);
        block = name + QLatin1String("RCB");
        if (!names.contains(name) && !blocks.contains(block))
            break;
    }
    {
        // Signals are held back while the row has no dataset behind it yet; the buttons are
        // therefore updated by hand afterwards.
        const QSignalBlocker blocker(&datasetList);
        datasetList.setCurrentItem(newRow(name, false));
    }
    enableButtonsForRow(datasetList.currentRow());
    ReportControl rcb;
    rcb.setName(block);
    rcb.setRptId(block);
    rcb.setDchg(true);
    rcb.setDupd(true);
    rcb.setPeriod(true);
    rcb.setQchg(true);
    Dataset dataset;
    dataset.setName(name);
    dataset.setReportControl(rcb);
    workingDatasets.append(dataset);
    editDatasetClicked();
}

void DatasetListDialog::removeClicked()
{
    const int row = datasetList.currentRow();
    if (row < 2)
        return;
    const QString name = datasetList.item(row)->text();
    // takeItem hands the item over to the caller, who must delete it. The name was copied before,
    // because the dataset is looked up after the row has gone.
    delete datasetList.takeItem(row);
    const int index = datasetIndex(name);
    if (index >= 0)
        workingDatasets.remove(index);
}

// Opens the editor on a copy of the current row's dataset and stores the result only on OK. The
// editor is modal, so the index still fits when it returns.
void DatasetListDialog::editDatasetClicked()
{
    const QListWidgetItem *item = datasetList.currentItem();
    const int index = item ? datasetIndex(item->text()) : -1;
    if (index < 0)
        return;
    DatasetEditDialog editor;
    // The editor lives on the stack, so this pointer is valid only while exec() runs and is reset
    // before the method ends.
    currentEditor = &editor;
    editor.setRootNodes(rootNode, templateNode);
    editor.setDataset(workingDatasets.at(index));
    // Passes the editor's question about active stages on to this dialog's own listeners; the
    // answer must come while the editor is still open.
    connect(&editor, &DatasetEditDialog::activeStagesRequired, this, &DatasetListDialog::activeStagesRequired);
    if (editor.exec() == QDialog::Accepted) {
        workingDatasets[index] = editor.dataset();
        // A cancelled editor has already removed its own clones. Accepted ones stay in the
        // document and are remembered here, so that rejecting the list can still take them out.
        addedNodes += editor.addedNodes();
    }
    currentEditor = nullptr;
}

void DatasetListDialog::editControlBlockClicked()
{
    const int row = datasetList.currentRow();
    const QListWidgetItem *item = datasetList.item(row);
    const int index = item ? datasetIndex(item->text()) : -1;
    if (index < 0)
        return;
    QStringList gooseNames;
    QStringList reportNames;
    for (int i = 0; i < workingDatasets.size(); ++i) {
        // Leaves out the dataset being edited, so that keeping its own control block name does not
        // count as a clash. GOOSE and report names are gathered apart, and each dialog gets only
        // its own kind.
        if (i == index)
            continue;
        const Dataset &d = workingDatasets.at(i);
        if (d.hasGseControl())
            gooseNames.append(d.gseControl().name());
        else
            reportNames.append(d.reportControl().name());
    }
    // The reference holds because nothing is added to or removed from the vector while the modal
    // dialog is open.
    Dataset &dataset = workingDatasets[index];
    if (row < 2) {
        GcbDialog dialog;
        dialog.setGseControl(dataset.gseControl());
        dialog.setUsedNames(gooseNames);
        dialog.setWindowTitle(dataset.name() + QLatin1String(" GSE and GSEControl"));
        if (dialog.exec() == QDialog::Accepted)
            dataset.setGseControl(dialog.gseControl());
    } else {
        RcbDialog dialog;
        dialog.setReportControl(dataset.reportControl());
        dialog.setUsedNames(reportNames);
        dialog.setWindowTitle(dataset.name() + QLatin1String(" ReportControl"));
        if (dialog.exec() == QDialog::Accepted)
            dataset.setReportControl(dialog.reportControl());
    }
}

// Also drops new datasets whose editor was cancelled. The rows are left alone, as the dialog is
// closing.
void DatasetListDialog::removeEmptyDatasets()
{
    workingDatasets.erase(std::remove_if(workingDatasets.begin(), workingDatasets.end(),
                              [](const Dataset &d) { return d.fcdas().isEmpty(); }),
        workingDatasets.end());
}

// Undoes what the accepted editors added to the document since the list was filled; a node that no
// longer has a parent is passed over.
void DatasetListDialog::removeAddedNodes()
{
    // The document may have gone while the list was open; its nodes went with it.
    if (rootNode.isNull()) {
        addedNodes.clear();
        return;
    }
    for (DomNode *node : qAsConst(addedNodes)) {
        if (DomNode *parent = node->parentNode())
            parent->removeChild(node);
    }
    addedNodes.clear();
}

} // namespace sclpanel
