/*
 * Shows the attributes of one DomNode to a view as a flat table and writes edited values back to
 * the node. No attribute is copied: the row count, texts and flags are read from the node on each
 * call, and the node's signals are merely turned into model notifications. setNode exchanges the
 * node inside a model reset and moves the signal connections along with it. A table edit goes
 * through setData, a change made elsewhere arrives through the slots.
 */
#include "attributemodel.h"

#include "domnode.h"

#include <QBrush>
#include <QColor>

namespace sclpanel {

AttributeModel::AttributeModel()
    : QAbstractItemModel(nullptr)
{ }

AttributeModel::~AttributeModel()
{
    disconnectNode();
}

void AttributeModel::setNode(DomNode *node)
{
    beginResetModel();
    // Has to come before the new pointer is stored, since disconnectNode works on the current
    // m_node. A null node is allowed and leaves an empty table.
    disconnectNode();
    m_node = node;
    connectNode();
    endResetModel();
}

void AttributeModel::connectNode()
{
    if (!m_node)
        return;
    connect(m_node, &DomNode::attributeAdded, this, &AttributeModel::onAttributeAdded);
    connect(m_node, &DomNode::attributeRemoved, this, &AttributeModel::onAttributeRemoved);
    connect(m_node, &DomNode::attributeValueChanged, this, &AttributeModel::onAttributeValueChanged);
    connect(m_node, &DomNode::nodeAboutToBeDestroyed, this, &AttributeModel::onNodeAboutToBeDestroyed);
}

void AttributeModel::disconnectNode()
{
    // The null signal and null slot stand for all connections from this node to this model.
    if (m_node)
        disconnect(m_node, nullptr, this, nullptr);
}

// Gate for data, setData and flags: once it returns true, m_node is set and the row can be passed
// to attributes().at().
bool AttributeModel::isCell(const QModelIndex &index) const
{
    return index.isValid() && m_node && index.model() == this && index.row() >= 0
        && index.row() < m_node->attributes().size() && index.column() >= 0 && index.column() < 2;
}

bool AttributeModel::isEditableName(const QString &name) const
{
    return m_node && m_node->editableAttributes().contains(name);
}

QModelIndex AttributeModel::index(int row, int column, const QModelIndex &parent) const
{
    if ((parent.isValid() && parent.column() != 0) || !m_node)
        return QModelIndex();
    // The node serves as the internal pointer, so an index made for one node does not compare
    // equal to an index made for another.
    return createIndex(row, column, m_node);
}

QModelIndex AttributeModel::parent(const QModelIndex &index) const
{
    Q_UNUSED(index)
    return QModelIndex();
}

int AttributeModel::rowCount(const QModelIndex &parent) const
{
    Q_UNUSED(parent)
    return m_node ? m_node->attributes().size() : 0;
}

int AttributeModel::columnCount(const QModelIndex &parent) const
{
    Q_UNUSED(parent)
    return 2;
}

QVariant AttributeModel::data(const QModelIndex &index, int role) const
{
    // Rows beyond the attribute count have no cell: the index itself is not checked on creation.
    if (!isCell(index))
        return QVariant();
    const NodeAttribute &attribute = m_node->attributes().at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return index.column() == 0 ? attribute.name() : attribute.value();
    case Qt::ForegroundRole:
        if (index.column() == 0 && isEditableName(attribute.name()))
            return QBrush(QColor(0, 255, 0));
        return QVariant();
    default:
        return QVariant();
    }
}

bool AttributeModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Other columns and roles go to the base class, which changes nothing and returns false.
    if (!isCell(index) || index.column() != 1 || (role != Qt::DisplayRole && role != Qt::EditRole))
        return QAbstractItemModel::setData(index, value, role);
    const QString name = index.sibling(index.row(), 0).data(Qt::DisplayRole).toString();
    // Sent before the write, while the cell still returns the old text.
    emit dataAboutToChanged(index.data(Qt::DisplayRole).toString());
    // The write below must not come back as a second change report.
    disconnect(m_node, &DomNode::attributeValueChanged, this, &AttributeModel::onAttributeValueChanged);
    m_node->setAttribute(name, value.toString());
    connect(m_node, &DomNode::attributeValueChanged, this, &AttributeModel::onAttributeValueChanged);
    // Names the Value cell, whereas onAttributeValueChanged names the Attribute cell. Listeners
    // can tell a table edit from a change made elsewhere by the column.
    emit dataChanged(index, index, {Qt::EditRole});
    return true;
}

QVariant AttributeModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    if (section == 0)
        return tr("Attribute");
    if (section == 1)
        return tr("Value");
    return QVariant();
}

Qt::ItemFlags AttributeModel::flags(const QModelIndex &index) const
{
    const Qt::ItemFlags base = QAbstractItemModel::flags(index);
    // isCell must stay first in this condition, because the lookup after it needs a node and a row
    // in range.
    if (isCell(index) && index.column() == 1 && isEditableName(m_node->attributes().at(index.row()).name()))
        return base | Qt::ItemIsEditable;
    return base;
}

void AttributeModel::onAttributeAdded(const QString &name, const QString &value, int pos)
{
    Q_UNUSED(name)
    Q_UNUSED(value)
    beginInsertRows(QModelIndex(), pos, pos);
    // Nothing stands between begin and end because the model keeps no rows of its own to insert.
    endInsertRows();
}

void AttributeModel::onAttributeRemoved(const QString &name, int pos)
{
    Q_UNUSED(name)
    beginRemoveRows(QModelIndex(), pos, pos);
    endRemoveRows();
}

void AttributeModel::onAttributeValueChanged(const QString &name, const QString &value, int pos)
{
    Q_UNUSED(name)
    Q_UNUSED(value)
    // Reported on the Attribute cell: the panel validates edits of Value cells only.
    const QModelIndex cell = index(pos, 0);
    emit dataChanged(cell, cell, {Qt::EditRole});
}

void AttributeModel::onNodeAboutToBeDestroyed()
{
    // Works only while the node still exists: disconnectNode uses the old pointer once more before
    // it is replaced.
    setNode(nullptr);
}

} // namespace sclpanel
