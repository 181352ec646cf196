/*
 * Keeps a working copy of one dataset and a table model in step: row n of the table is member n of
 * the copy, so code that changes one side changes the other too. The root nodes must be set before
 * members are added, regrouped or taken from stages, because these steps look into the document
 * and the template. Stage selection is a round trip: the button emits the stage names, and the
 * owner answers through selectActiveStages while the dialog is open. That call may put cloned
 * nodes into the live document at once; rejecting the dialog takes them out again.
 */
#include "dataseteditdialog.h"

#include "addfcdadialog.h"
#include "domnode.h"
#include "ied.h"
#include "logicalnode.h"
#include "sclreader.h"

#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QMessageBox>
#include <QSet>
#include <QSpacerItem>
#include <QTextStream>
#include <QVBoxLayout>

#include <algorithm>

namespace sclpanel {

namespace {

const QString stageFileName = QStringLiteral("stages.csv");
// A stage file holds a few lines per protection stage; anything near this size is not one.
qint64 stageFileLimit = qint64(1) << 20;

// Builds the text of the Reference column. With fc "ST", ldInst "LD0", prefix "A", lnClass "PTOC",
// lnInst "1", doName "Op" and daName "general" it gives "[ST] LD0/APTOC1.Op.general"; with an
// empty daName it stops at "Op".
QString referenceText(const Fcda &fcda)
{
    QString text = QLatin1Char('[') + fcda.fc() + QLatin1String("] ") + fcda.ldInst() + QLatin1Char('/') + fcda.prefix()
        + fcda.lnClass() + fcda.lnInst() + QLatin1Char('.') + fcda.doName();
    if (!fcda.daName().isEmpty())
        text += QLatin1Char('.') + fcda.daName();
    return text;
}

// Only a daName that is exactly "t" counts; a longer path that ends in ".t" does not match.
bool isTimeStamp(const Fcda &fcda)
{
    return fcda.daName() == QLatin1String("t");
}

// Takes up spare width but no height. Ownership passes to the layout it is added to.
QSpacerItem *spacer()
{
    return new QSpacerItem(0, 0, QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
}

// A logical node with the relay-internal index it is known by; nodes without private objects have none.
struct IndexedNode
{
    int index;
    DomNode *node;
};

// Leaves out nodes that have no GenericPrivateObject at any depth, and keeps the others in their
// given order.
QVector<IndexedNode> indexed(const QVector<LogicalNode *> &nodes)
{
    QVector<IndexedNode> result;
    result.reserve(nodes.size());
    for (LogicalNode *ln : nodes) {
        if (!ln->firstChildNamedRecursively(QStringLiteral("GenericPrivateObject")))
            continue;
        result.append({ln->privateIndex(), ln});
    }
    return result;
}

// The first match wins if several nodes share an index; null means that none has it.
DomNode *nodeWithIndex(const QVector<IndexedNode> &nodes, int index)
{
    for (const IndexedNode &n : nodes) {
        if (n.index == index)
            return n.node;
    }
    return nullptr;
}

} // namespace

// Most widgets here are plain members placed in layouts. Members are destroyed before the QWidget
// base deletes its children, and each takes itself out of the parent as it goes, so none is
// deleted twice.
DatasetEditDialog::DatasetEditDialog()
    : QDialog(nullptr)
{
    resize(600, 300);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    model.setColumnCount(3);
    table.setModel(&model);
    table.setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The move buttons ask for selectedRows(), which reports a row only when all its cells are
    // selected; selecting single cells would leave them without a row.
    table.setSelectionBehavior(QAbstractItemView::SelectRows);
    table.setShowGrid(false);
    QHeaderView *vertical = table.verticalHeader();
    vertical->hide();
    vertical->setSectionResizeMode(QHeaderView::Fixed);
    vertical->setMinimumSectionSize(22);
    vertical->setMaximumSectionSize(22);
    vertical->setDefaultSectionSize(22);
    QHeaderView *horizontal = table.horizontalHeader();
    horizontal->setSectionResizeMode(QHeaderView::ResizeToContents);
    horizontal->setSectionResizeMode(1, QHeaderView::Stretch);
    horizontal->setMinimumSectionSize(50);
    // Column 2 holds no item of its own: rowItems supplies two cells, and this delegate serves the
    // third.
    table.setItemDelegateForColumn(2, &deleteDelegate);

    addButton = new QPushButton(QStringLiteral("+"));
    addButton->setStyleSheet(
        addButton->styleSheet() + QLatin1String("border: 1px solid #00FF00;color: #00FF00;min-width: 25px;"));
    upButton = new QPushButton(QString(QChar(0x25B2)));
    downButton = new QPushButton(QString(QChar(0x25BC)));
    for (QPushButton *arrow : {upButton, downButton}) {
        arrow->setStyleSheet(arrow->styleSheet() + QLatin1String("min-width: 25px;"));
        arrow->setFixedWidth(25);
    }

    auto *top = new QHBoxLayout;
    top->addWidget(&groupCheckBox);
    top->addItem(spacer());
    top->addWidget(&clearButton);
    top->addWidget(&selectStagesButton);
    top->addWidget(addButton);
    auto *arrows = new QHBoxLayout;
    arrows->addItem(spacer());
    arrows->addWidget(upButton);
    arrows->addWidget(downButton);
    arrows->addItem(spacer());
    auto *bottom = new QHBoxLayout;
    bottom->addItem(spacer());
    bottom->addWidget(&okButton);
    bottom->addWidget(&cancelButton);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(&table);
    layout->addLayout(arrows);
    layout->addLayout(bottom);
    retranslate();

    connect(addButton, &QPushButton::clicked, this, &DatasetEditDialog::addClicked);
    connect(&clearButton, &QPushButton::clicked, this, &DatasetEditDialog::clearClicked);
    connect(&selectStagesButton, &QPushButton::clicked, this, &DatasetEditDialog::selectActiveStagesClicked);
    // Goes through a method of its own because setDataset has to cut this connection and make it
    // again.
    connectGroupCheckBox();
    connect(&deleteDelegate, &DeleteButtonDelegate::buttonClicked, this, [this](int row, int) { deleteClicked(row); });
    connect(upButton, &QPushButton::clicked, this, &DatasetEditDialog::moveUpClicked);
    connect(downButton, &QPushButton::clicked, this, &DatasetEditDialog::moveDownClicked);
    connect(&okButton, &QPushButton::clicked, this, &DatasetEditDialog::okClicked);
    connect(&cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    readStageNames();
    // Escape and closing the window also end in rejected, so the clones leave the document on
    // these paths too.
    connect(this, &QDialog::rejected, this, &DatasetEditDialog::removeAddedNodes);
}

DatasetEditDialog::~DatasetEditDialog() = default;

// The limit is one variable for the whole process, so a change applies to every dialog that reads
// the stage file afterwards.
void DatasetEditDialog::setMaximumStageFileSize(qint64 bytes)
{
    stageFileLimit = bytes;
}

qint64 DatasetEditDialog::maximumStageFileSize()
{
    return stageFileLimit;
}

void DatasetEditDialog::retranslate()
{
    groupCheckBox.setText(tr("Group to DO level"));
    clearButton.setText(tr("Clear"));
    selectStagesButton.setText(tr("Select active stages"));
    okButton.setText(tr("OK"));
    cancelButton.setText(tr("Cancel"));
    model.setHorizontalHeaderLabels({tr("Data Idx"), tr("Reference"), QString()});
}

void DatasetEditDialog::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

// Keeps the connection handle, which setDataset needs to cut exactly this connection.
void DatasetEditDialog::connectGroupCheckBox()
{
    groupConnection
        = connect(&groupCheckBox, &QCheckBox::stateChanged, this, &DatasetEditDialog::groupToDoLevelChanged);
}

// Appends each line of exactly four comma-separated fields to lines and skips the rest without a
// message: "a,b,c" is dropped, while "a,,c,d" is kept with an empty second field. Returns false
// only after a warning has been shown; an empty file is a success without lines.
bool DatasetEditDialog::readStageFile(QVector<QStringList> &lines)
{
    QFile file(stageFileName);
    QString error;
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        error = file.errorString();
    else if (file.size() > stageFileLimit)
        error = tr("The file is larger than %1 bytes").arg(stageFileLimit);
    if (!error.isEmpty()) {
        QMessageBox::warning(this, tr("IEC 61850 dialog"),
            tr("Error handling %1: %2").arg(QFileInfo(file).absoluteFilePath(), error), QMessageBox::Ok);
        return false;
    }
    QTextStream in(&file);
    in.setCodec("UTF-8");
    QString line;
    while (in.readLineInto(&line)) {
        const QStringList fields = line.split(QLatin1Char(','), Qt::KeepEmptyParts);
        if (fields.size() == 4)
            lines.append(fields);
    }
    return true;
}

// Collects each stage name once, in order of first appearance. This order is a contract with
// selectActiveStages, whose flags are matched by position: lines for A, A and B give the names [A,
// B], and the flags {false, true} then stand for B alone.
void DatasetEditDialog::readStageNames()
{
    QVector<QStringList> lines;
    if (!readStageFile(lines))
        return;
    QSet<QString> seen;
    for (const QStringList &fields : qAsConst(lines)) {
        if (!seen.contains(fields.at(0))) {
            seen.insert(fields.at(0));
            stageNames.append(fields.at(0));
        }
    }
}

// Weak pointers: the dialog does not keep either tree alive, so code that follows them must expect
// them to be gone.
void DatasetEditDialog::setRootNodes(
    const QWeakPointer<DomNode> &document, const QWeakPointer<DomNode> &templateDocument)
{
    documentRoot = document;
    templateRoot = templateDocument;
}

void DatasetEditDialog::setDataset(const Dataset &dataset)
{
    // setChecked below would otherwise call groupToDoLevelChanged, which rebuilds the member list
    // through a picker while the dataset is still being loaded.
    QObject::disconnect(groupConnection);
    workDataset = dataset;
    if (!workDataset.hasGseControl()) {
        groupCheckBox.setEnabled(true);
        // Grouping starts checked and is cleared by the first member that names a data attribute,
        // so an empty dataset stays grouped.
        groupCheckBox.setChecked(true);
        maxMembers = 65;
        for (const Fcda &fcda : qAsConst(workDataset.fcdas())) {
            if (!fcda.daName().isEmpty()) {
                groupCheckBox.setChecked(false);
                break;
            }
        }
    } else {
        groupCheckBox.setEnabled(false);
        groupCheckBox.setChecked(false);
        QVector<Fcda> &members = workDataset.fcdas();
        // Time stamps leave the working copy as it is loaded, so dataset() lacks them even if the
        // user changes nothing.
        members.erase(std::remove_if(members.begin(), members.end(), isTimeStamp), members.end());
        maxMembers = 64;
    }
    connectGroupCheckBox();
    fillTable();
    updateTitle();
}

// Returns two cells for a three-column model. The first stays blank until renumberRows fills it;
// the model takes ownership of both once the row is appended.
QList<QStandardItem *> DatasetEditDialog::rowItems(const Fcda &fcda) const
{
    auto *reference = new QStandardItem(referenceText(fcda));
    reference->setData(int(Qt::AlignLeft | Qt::AlignVCenter), Qt::TextAlignmentRole);
    return {new QStandardItem, reference};
}

void DatasetEditDialog::fillTable()
{
    // Removing the rows, rather than calling clear() on the model, keeps the column count and the
    // header labels.
    model.removeRows(0, model.rowCount());
    for (const Fcda &fcda : qAsConst(workDataset.fcdas()))
        model.appendRow(rowItems(fcda));
    renumberRows();
}

// Numbers count from 0 and follow the row position, so this must run after each insertion, removal
// or move.
void DatasetEditDialog::renumberRows()
{
    for (int row = 0; row < model.rowCount(); ++row) {
        if (QStandardItem *item = model.item(row, 0))
            item->setData(row, Qt::EditRole);
    }
}

// Shows the count against the limit: "DS1" with 3 members and a limit of 64 reads "DS1 (3/64)".
// The count may exceed the limit, since it is enforced only on OK. The arguments are filled in
// before the name is joined, so a "%1" in the name stays as it is.
void DatasetEditDialog::updateTitle()
{
    setWindowTitle(workDataset.name() + QStringLiteral(" (%1/%2)").arg(workDataset.fcdas().size()).arg(maxMembers));
}

void DatasetEditDialog::setMembers(const QVector<Fcda> &members)
{
    workDataset.setFcdas(members);
    fillTable();
    updateTitle();
}

void DatasetEditDialog::addClicked()
{
    AddFcdaDialog picker;
    picker.setRootNodes(documentRoot, templateRoot);
    picker.setSelectedFcdas(workDataset.fcdas());
    if (picker.exec() != QDialog::Accepted)
        return;
    QVector<Fcda> selection = picker.selectedFcdas(groupCheckBox.isChecked());
    // Members kept from before lead in their old order; the new ones follow in the picker's order.
    const QVector<Fcda> &current = workDataset.fcdas();
    // Going backwards and moving each kept member to the front restores the old order. With
    // current [A, B, C] and selection [B, X, C, A], the steps give [C, B, X, A], [B, C, X, A] and
    // [A, B, C, X]. Position -1 means the member was deselected, and 0 means it already leads.
    for (int i = current.size() - 1; i >= 0; --i) {
        const int at = selection.indexOf(current.at(i));
        if (at > 0)
            selection.move(at, 0);
    }
    // The picker cannot show the members it does not list; they stay until the user deletes them.
    selection += picker.missingFcdas();
    // Applies the same filter as setDataset, so that adding members cannot bring time stamps into
    // a GOOSE dataset.
    if (workDataset.hasGseControl())
        selection.erase(std::remove_if(selection.begin(), selection.end(), isTimeStamp), selection.end());
    setMembers(selection);
}

// Uses the picker as a converter without showing it: it is loaded with the present members and
// read back at the wanted level. Members it does not list are kept and go to the end. Unlike
// addClicked, this does not restore the earlier order.
void DatasetEditDialog::groupToDoLevelChanged(int state)
{
    AddFcdaDialog picker;
    picker.setRootNodes(documentRoot, templateRoot);
    picker.setSelectedFcdas(workDataset.fcdas());
    setMembers(picker.selectedFcdas(state != 0) + picker.missingFcdas());
}

void DatasetEditDialog::deleteClicked(int row)
{
    if (row < 0 || row >= workDataset.fcdas().size())
        return;
    workDataset.fcdas().remove(row);
    model.removeRow(row);
    renumberRows();
    updateTitle();
}

void DatasetEditDialog::clearClicked()
{
    workDataset.fcdas().clear();
    model.removeRows(0, model.rowCount());
    updateTitle();
}

// Moves the first selected row up by one and swaps the same two members, so row 2 becomes row 1 in
// both places. Taking the row out loses its selection; selecting it again lets repeated clicks
// carry the same member further.
void DatasetEditDialog::moveUpClicked()
{
    const QModelIndexList rows = table.selectionModel()->selectedRows(0);
    if (rows.isEmpty())
        return;
    const int row = rows.first().row();
    if (row > 0 && row < workDataset.fcdas().size()) {
        model.insertRow(row - 1, model.takeRow(row));
        table.selectRow(row - 1);
        workDataset.fcdas().swapItemsAt(row, row - 1);
    }
    renumberRows();
}

void DatasetEditDialog::moveDownClicked()
{
    const QModelIndexList rows = table.selectionModel()->selectedRows(0);
    if (rows.isEmpty())
        return;
    const int row = rows.first().row();
    if (row >= 0 && row < workDataset.fcdas().size() - 1) {
        // takeRow has already shifted the lower rows up when the insertion happens. With [A, B, C]
        // and row 0, taking A leaves [B, C], and inserting at 1 gives [B, A, C].
        model.insertRow(row + 1, model.takeRow(row));
        table.selectRow(row + 1);
        workDataset.fcdas().swapItemsAt(row, row + 1);
    }
    renumberRows();
}

// The only place that enforces the member limit. A count equal to the limit passes; a larger one
// leaves the dialog open so that members can be deleted.
void DatasetEditDialog::okClicked()
{
    const int count = workDataset.fcdas().size();
    if (count <= maxMembers) {
        accept();
        return;
    }
    QMessageBox::warning(this, tr("IEC 61850 edit dataset dialog"),
        tr("Too many signals (max %1, selecting %2)").arg(maxMembers).arg(count), QMessageBox::Ok);
}

// A guard is null once its node has been destroyed, and a node without a parent is already
// detached; both are skipped. Both lists are emptied, so addedNodes() reports nothing after a
// rejection.
void DatasetEditDialog::removeAddedNodes()
{
    for (const QPointer<DomNode> &node : qAsConst(clonedGuards)) {
        if (node && node->parentNode())
            node->parentNode()->removeChild(node.data());
    }
    clonedGuards.clear();
    clonedNodes.clear();
}

// Only asks; members are added when the owner calls selectActiveStages. Without stage names, as
// after a failed read, the button does nothing.
void DatasetEditDialog::selectActiveStagesClicked()
{
    if (!stageNames.isEmpty())
        emit activeStagesRequired(stageNames);
}

// Appends the members of each active stage, cloning logical nodes the document lacks, then
// rebuilds the list. Flags whose number differs from the stage names sent out are ignored, since
// they could not be matched by position.
void DatasetEditDialog::selectActiveStages(const QVector<bool> &stages)
{
    if (stages.size() != stageNames.size())
        return;
    // Without a live document and template, an IED to look up and a device to clone from, there is
    // nothing to answer: the list stays as it is.
    const QSharedPointer<DomNode> document = documentRoot.toStrongRef();
    // Both strong references last until the method returns, which keeps the trees alive while the
    // raw node pointers below are in use.
    const QSharedPointer<DomNode> templateDocument = templateRoot.toStrongRef();
    if (!document || !templateDocument)
        return;
    const DomNode *ied = document->firstChildNamedRecursively(QStringLiteral("IED"));
    const DomNode *templateDevice = templateDocument->firstChildNamedRecursively(QStringLiteral("LDevice"));
    if (!ied || !templateDevice)
        return;

    QVector<QStringList> lines;
    if (!readStageFile(lines))
        return;

    SclReader reader;
    reader.setRootNode(documentRoot);
    const QString iedName = ied->attributes().value(QStringLiteral("name"));
    QVector<LogicalNode *> documentNodes;
    for (const DomNode *device : reader.findLDevices(iedName, QString(), QString())) {
        documentNodes += reader.findLogicalNodes(
            iedName, device->attributes().value(QStringLiteral("inst")), QString(), QString());
    }
    // This list grows as clones are made, so a later line with the same index reuses the clone
    // instead of making another.
    QVector<IndexedNode> known = indexed(documentNodes);

    SclReader templateReader;
    templateReader.setRootNode(templateRoot);
    // In SCL an LDevice sits in a Server, which sits in an AccessPoint, which sits in the IED:
    // three steps up, each of which may end in null.
    const DomNode *templateIed = templateDevice->parentNode() && templateDevice->parentNode()->parentNode()
        ? templateDevice->parentNode()->parentNode()->parentNode()
        : nullptr;
    const QVector<IndexedNode> templateNodes = indexed(templateReader.findLogicalNodes(
        templateIed ? templateIed->attributes().value(QStringLiteral("name")) : QString(),
        templateDevice->attributes().value(QStringLiteral("inst")), QString(), QString()));

    QHash<QString, int> stageIndex;
    for (int i = stageNames.size() - 1; i >= 0; --i)
        stageIndex.insert(stageNames.at(i), i);
    const bool goose = workDataset.hasGseControl();
    const int edition = IED::edition(ied);
    // Without a main device only cloning is impossible; lines whose node already exists in the
    // document still add their members.
    DomNode *mainDevice = reader.mainLDevice();
    for (const QStringList &fields : qAsConst(lines)) {
        // Names that were not in the file when the dialog was built give -1 and are skipped before
        // the flags are indexed.
        const int stage = stageIndex.value(fields.at(0), -1);
        if (stage < 0 || !stages.at(stage))
            continue;
        // With KeepEmptyParts even an empty field splits into one part, so constLast() always has
        // an element.
        if (goose && fields.at(2).split(QLatin1Char('.'), Qt::KeepEmptyParts).constLast() == QLatin1String("t"))
            continue;
        const int index = fields.at(1).toInt(nullptr, 10);
        DomNode *ln = nodeWithIndex(known, index);
        if (!ln) {
            DomNode *original = nodeWithIndex(templateNodes, index);
            // A clone needs the relay's own device to live in.
            if (!original || !mainDevice)
                continue;
            // The clone joins the live document at once, before OK. It is recorded twice: as a
            // plain pointer for addedNodes(), and as a guard for removal on rejection.
            ln = original->clone(true);
            mainDevice->appendChild(ln);
            known.append({index, ln});
            clonedNodes.append(ln);
            clonedGuards.append(ln);
        }
        QStringList path = fields.at(edition == 1 ? 2 : 3).split(QLatin1Char('.'), Qt::KeepEmptyParts);
        Fcda fcda;
        reader.expandFcda(ln, path, fcda);
        workDataset.fcdas().append(fcda);
    }
    // Called directly, although the check box has not changed: it brings the new members to the
    // present grouping level and refreshes the table and title, which the loop above left alone.
    groupToDoLevelChanged(groupCheckBox.checkState());
}

} // namespace sclpanel
