/*
 * Shows slaves and their inputs as a two-level tree, with a button in column 0 and the caption in
 * column 1. Each level ends in a row with an empty caption that carries the add button, and that
 * empty caption is how the rest of the code recognises it. Clicks leave as signals with row
 * numbers, where -1 stands for no slave or no input. An add click only asks for a new entry, which
 * appears once appendSlave() or appendVirtualInput() is called, while a delete click removes the
 * row itself and then reports it.
 */
#include "bridgepanel/widgets/slavetree.h"

#include "bridgepanel/records/slave.h"
#include "bridgepanel/records/virtualinput.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QPersistentModelIndex>
#include <QPushButton>
#include <QStandardItem>

namespace gateway {

namespace {

const char addButtonStyle[] =
    "QPushButton{    color: white;    border: 1px solid #66BB6A;    border-radius: 10px;    background-color: "
    "#66BB6A;    min-height: 10px;    max-height: 10px;    max-width: 10px;    min-width: 10px;}QPushButton:hover{ "
    "   border: 1px solid #4CAF50;    background-color: #4CAF50;}QPushButton:pressed{    border: 1px solid #43A047; "
    "   background-color: #43A047;}";
const char deleteButtonStyle[] =
    "QPushButton{    color: white;    border: 1px solid #F44336;    border-radius: 10px;    background-color: "
    "#F44336;    min-height: 10px;    max-height: 10px;    max-width: 10px;    min-width: 10px;}QPushButton:hover{ "
    "   border: 1px solid #E53935;    background-color: #E53935;}QPushButton:pressed{    border: 1px solid #D32F2F; "
    "   background-color: #D32F2F;}";

} // namespace

SlaveTree::SlaveTree(QWidget *parent)
    : QWidget(parent)
{
    setupLayout();
}

void SlaveTree::setupLayout()
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::MinimumExpanding);

    m_view.setFixedSize(400, 500);
    m_view.setSizePolicy(QSizePolicy::Fixed, QSizePolicy::MinimumExpanding);
    m_view.setContextMenuPolicy(Qt::CustomContextMenu);
    m_view.setModel(&m_model);
    m_view.setHeaderHidden(true);
    m_view.setIndentation(20);
    m_view.setUniformRowHeights(true);
    m_view.setFocusPolicy(Qt::NoFocus);
    m_view.setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view.setExpandsOnDoubleClick(false);

    auto *layout = new QHBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(&m_view);

    // The view needs its model by now, because the button is attached to an index of that model.
    appendRow(m_model.invisibleRootItem(), QString());

    connect(&m_view, &QTreeView::clicked, this, &SlaveTree::treeViewClicked);
    connect(&m_view, &QWidget::customContextMenuRequested, this, &SlaveTree::treeViewCustomMenuRequested);
}

QString SlaveTree::slaveText(Slave *slave) const
{
    return tr("Slave ") + QString::number(slave->slaveNumber());
}

// An empty text makes an add row and any other text a row with a delete button. The items must be
// in the model before the button is created, as they have no valid index until then.
void SlaveTree::appendRow(QStandardItem *parent, const QString &text)
{
    auto *buttonItem = new QStandardItem;
    auto *textItem = new QStandardItem(text);
    buttonItem->setEditable(false);
    textItem->setEditable(false);
    parent->appendRow({buttonItem, textItem});
    if (text.isEmpty())
        createAddButton(buttonItem->index());
    else
        createDeleteButton(buttonItem->index());
}

void SlaveTree::createAddButton(const QModelIndex &index)
{
    createButton(index, true);
}

void SlaveTree::createDeleteButton(const QModelIndex &index)
{
    createButton(index, false);
}

void SlaveTree::createButton(const QModelIndex &index, bool add)
{
    auto *button = new QPushButton(add ? QStringLiteral("+") : QStringLiteral("-"), this);
    button->setStyleSheet(QLatin1String(add ? addButtonStyle : deleteButtonStyle));
    auto *container = new QWidget(this);
    container->setFixedSize(20, 30);
    auto *layout = new QHBoxLayout(container);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(button, 0, Qt::AlignLeft | Qt::AlignVCenter);
    // The view takes ownership of the container, and with it the button, and drops both when the
    // row goes.
    m_view.setIndexWidget(index, container);

    // The persistent index follows the row when rows above it go, so the button reports its present row.
    const QPersistentModelIndex row(index);
    // The button is also the context object, so the connection ends with it.
    if (add)
        connect(button, &QPushButton::clicked, button, [this, row] { addClicked(row); });
    else
        connect(button, &QPushButton::clicked, button, [this, row] { deleteClicked(row); });
}

// Expects an index in column 0 and selects both columns, so button and caption are highlighted
// together.
void SlaveTree::selectRow(const QModelIndex &index)
{
    m_view.selectionModel()->clearSelection();
    const QModelIndex last = index.sibling(index.row(), 1);
    m_view.selectionModel()->select(QItemSelection(index, last), QItemSelectionModel::SelectCurrent);
}

void SlaveTree::appendSlave(Slave *slave)
{
    QStandardItem *root = m_model.invisibleRootItem();
    // The add row is taken off and put back at the end. With two slaves there are three rows: row
    // 2 goes, the new slave becomes row 2, and the add row returns as row 3.
    if (root->rowCount() > 0)
        root->removeRow(root->rowCount() - 1);
    const int row = root->rowCount();
    appendRow(root, slaveText(slave));

    const QVector<VirtualInput *> inputs = slave->virtualInputs();
    if (inputs.isEmpty()) {
        appendRow(root->child(row, 0), QString());
    } else {
        for (VirtualInput *input : inputs)
            appendVirtualInput(row, input);
    }

    // Adding the inputs selected each of them in turn and emitted rowClicked for it. Selecting the
    // slave afterwards leaves it as the final choice.
    selectRow(m_model.index(row, 0));
    emit rowClicked(row, -1);

    appendRow(root, QString());
    m_view.setColumnWidth(0, 70);
    m_view.scrollTo(m_model.index(root->rowCount() - 1, 0), QAbstractItemView::EnsureVisible);
}

// The index is the slave's row in the tree. It must name a real slave, because the add row has a
// caption item too and would accept the text.
void SlaveTree::changeSlave(int slave_index, Slave *slave)
{
    QStandardItem *item = m_model.item(slave_index, 1);
    if (item)
        item->setText(slaveText(slave));
}

void SlaveTree::appendVirtualInput(int slave_index, VirtualInput *input)
{
    // Child rows hang from the item in column 0; an index without a row gives null and the call
    // does nothing.
    QStandardItem *slaveItem = m_model.item(slave_index, 0);
    if (!slaveItem)
        return;
    if (slaveItem->rowCount() > 0)
        slaveItem->removeRow(slaveItem->rowCount() - 1);
    // With the add row gone, the row count equals the number of inputs, so it is also the new
    // input's index.
    const int row = slaveItem->rowCount();
    appendRow(slaveItem, getVirtualInputDisplayName(input));

    selectRow(slaveItem->child(row, 0)->index());
    emit rowClicked(slave_index, row);

    appendRow(slaveItem, QString());
    // scrollTo() also opens a collapsed parent, so the new input comes into view under its slave.
    m_view.scrollTo(slaveItem->child(slaveItem->rowCount() - 1, 0)->index(), QAbstractItemView::EnsureVisible);
}

void SlaveTree::changeVirtualInput(int slave_index, int virtual_input_index, VirtualInput *input)
{
    QStandardItem *slaveItem = m_model.item(slave_index, 0);
    if (!slaveItem)
        return;
    QStandardItem *item = slaveItem->child(virtual_input_index, 1);
    if (item)
        item->setText(getVirtualInputDisplayName(input));
}

// Builds for example "Measurement 3 - Boiler" from a FLOAT with number 3 and that description. The
// result must not be empty, or appendRow() would take the input for an add row.
QString SlaveTree::getVirtualInputDisplayName(VirtualInput *input) const
{
    QString pattern;
    switch (input->dataType()) {
    case VirtualInput::UINT16:
    case VirtualInput::UINT32:
        pattern = tr("Counter %1");
        break;
    case VirtualInput::INT16:
    case VirtualInput::INT32:
        pattern = tr("Integer %1");
        break;
    case VirtualInput::FLOAT:
        pattern = tr("Measurement %1");
        break;
    case VirtualInput::FLOAT_CONV_1:
    case VirtualInput::FLOAT_CONV_2:
    case VirtualInput::FLOAT_CONV_3:
    case VirtualInput::FLOAT_CONV_4:
        pattern = tr("Measurement %1 (converted)");
        break;
    case VirtualInput::SINGLE_POINT:
    case VirtualInput::SINGLE_POINT_2:
        pattern = tr("Single bit %1");
        break;
    case VirtualInput::DOUBLE_POINT:
    case VirtualInput::DOUBLE_POINT_2:
        pattern = tr("Double bit %1");
        break;
    }
    QString text = pattern.arg(input->inputNumber());
    // The description is joined on after arg(), so a "%1" typed into it stays as it is.
    if (!input->description().isEmpty())
        text += QStringLiteral(" - ") + input->description();
    return text;
}

void SlaveTree::clear()
{
    m_model.clear();
    // Clearing takes the add row as well; without a new one the user could not add the first
    // slave. No rowClicked is emitted here.
    appendRow(m_model.invisibleRootItem(), QString());
}

void SlaveTree::treeViewClicked(const QModelIndex &index)
{
    if (!index.isValid()) {
        emit rowClicked(-1, -1);
        return;
    }
    // A click may land on either column, but only the caption tells an add row from a real one.
    const QModelIndex textIndex = index.column() == 1 ? index : index.sibling(index.row(), 1);
    if (textIndex.data(Qt::DisplayRole).toString().isEmpty()) {
        emit rowClicked(-1, -1);
        return;
    }
    // The third slave's own row reports (2, -1) and its first input (2, 0).
    if (index.parent().isValid())
        emit rowClicked(index.parent().row(), index.row());
    else
        emit rowClicked(index.row(), -1);
}

void SlaveTree::addClicked(const QModelIndex &index)
{
    // The index comes from a persistent one and is invalid if its row has already gone.
    if (!index.isValid())
        return;
    if (index.parent().isValid())
        emit virtualInputAddClicked(index.parent().row());
    else
        emit slaveAddClicked();
}

void SlaveTree::deleteClicked(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    // Parent and row are read before the removal, since the index no longer names the row
    // afterwards. The parent is persistent so that it stays usable for the signal.
    const QPersistentModelIndex parent(index.parent());
    const int row = index.row();

    // A deleted slave takes its input rows along: when one of them was selected, the panel must hear of it
    // as well, or its editor would stay on an input that is about to go.
    const QModelIndex target = index.sibling(row, 0);
    bool selected = false;
    const QModelIndexList selectedIndexes = m_view.selectionModel()->selectedIndexes();
    for (const QModelIndex &candidate : selectedIndexes) {
        // Climbs from each selected cell to the top level, comparing column 0 at every step. If
        // input 2 of slave 1 is selected and slave 1 is deleted, the input itself does not match
        // but its parent does.
        for (QModelIndex walk = candidate; walk.isValid() && !selected; walk = walk.parent())
            selected = walk.sibling(walk.row(), 0) == target;
        if (selected)
            break;
    }

    // The row is gone before the signal is emitted, so receivers find the shorter tree; the number
    // they get is the row's position before the removal.
    m_model.removeRow(row, parent);
    if (parent.isValid())
        emit virtualInputDeleted(parent.row(), row);
    else
        emit slaveDeleted(row);

    if (selected) {
        // On removal the view may move the selection to a neighbouring row; clearing it keeps the
        // tree in line with the (-1, -1) that follows.
        m_view.selectionModel()->clearSelection();
        emit rowClicked(-1, -1);
    }
}

void SlaveTree::treeViewCustomMenuRequested(const QPoint &pos)
{
    const QModelIndex index = m_view.indexAt(pos);
    if (!index.isValid())
        return;
    // Add rows get no context menu. For other rows the index passed on may be in either column.
    if (index.sibling(index.row(), 1).data(Qt::DisplayRole).toString().isEmpty())
        return;
    emit treeViewRightClicked(index);
}

void SlaveTree::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        QStandardItem *root = m_model.invisibleRootItem();
        for (int row = 0; row < root->rowCount(); ++row) {
            QStandardItem *item = root->child(row, 1);
            // Add rows have to keep their empty caption, or clicks on them would be reported as a
            // slave.
            if (!item || item->text().isEmpty())
                continue;
            const QString number = item->text().section(QLatin1Char(' '), 1);
            item->setText(tr("Slave ") + number);
        }
    }
    QWidget::changeEvent(event);
}

} // namespace gateway
