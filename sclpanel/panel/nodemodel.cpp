/*
 * Presents a DomNode tree as an item model with two columns: a label built from the node's name
 * and attributes, and the node's text. The root itself has no row; it stands behind the invalid
 * index, and its children are the top rows. Each index carries a raw node pointer, while the model
 * holds the tree only weakly. As an observer of the root, the model turns the tree's before and
 * after calls into the matching begin and end calls for views.
 */
#include "nodemodel.h"

#include "domnode.h"

#include <QBrush>

namespace sclpanel {

namespace {

QString attr(const DomNode *node, const char *name)
{
    return node->attributes().value(QLatin1String(name));
}

bool oneOf(const QString &name, std::initializer_list<const char *> names)
{
    for (const char *n : names) {
        if (name == QLatin1String(n))
            return true;
    }
    return false;
}

} // namespace

NodeModel::NodeModel(QObject *parent)
    : QAbstractItemModel(parent)
{ }

NodeModel::~NodeModel()
{
    // If the tree outlives the model, it must not keep calling a destroyed observer; if the tree
    // is already gone, there is nothing to undo.
    if (const QSharedPointer<DomNode> root = m_root.toStrongRef())
        root->removeObserver(this);
}

void NodeModel::setRootNode(const QWeakPointer<DomNode> &root)
{
    // The reset makes views drop their indexes, whose pointers lead into the old tree.
    beginResetModel();
    if (const QSharedPointer<DomNode> old = m_root.toStrongRef())
        old->removeObserver(this);
    // An insertion announced by the old tree may never be completed; a flag left set would make
    // childAdded() end an insertion that was not begun.
    m_inserting = false;
    // The document node reports the changes of every node below it: no connection per node.
    if (const QSharedPointer<DomNode> fresh = root.toStrongRef())
        fresh->addObserver(this);
    m_root = root;
    endResetModel();
}

// An invalid index means the root, and the result is null once the tree is gone. The strong
// reference ends with the statement, so the pointer is good only while someone else owns the tree.
DomNode *NodeModel::nodeFromIndex(const QModelIndex &index) const
{
    if (index.isValid() && index.internalPointer())
        return static_cast<DomNode *>(index.internalPointer());
    return m_root.toStrongRef().data();
}

// Gives an invalid index for null, for the root and for a node outside this tree. The climb ends
// at the topmost ancestor, which must be the root, so the node given to setRootNode() has to be
// one without a parent.
QModelIndex NodeModel::indexFromNode(DomNode *node, int column) const
{
    const QSharedPointer<DomNode> root = m_root.toStrongRef();
    if (!node || !root || !node->parentNode())
        return QModelIndex();
    DomNode *top = node;
    while (top->parentNode())
        top = top->parentNode();
    if (top != root.data())
        return QModelIndex();
    return buildIndex(node, column);
}

// Works up to the root and builds the parent indexes on the way back, all in column 0. The third
// child of the root's first child becomes index(2, column, index(0, 0, invalid)). The root has no
// parent and ends the recursion.
QModelIndex NodeModel::buildIndex(DomNode *node, int column) const
{
    DomNode *parentNode = node->parentNode();
    if (!parentNode)
        return QModelIndex();
    const int row = parentNode->childNodes().indexOf(node);
    if (row < 0)
        return QModelIndex();
    return index(row, column, buildIndex(parentNode, 0));
}

QModelIndex NodeModel::index(int row, int column, const QModelIndex &parent) const
{
    // Children hang under column 0 only, in agreement with rowCount().
    if (parent.isValid() && parent.column() != 0)
        return QModelIndex();
    const DomNode *node = nodeFromIndex(parent);
    if (!node || row < 0 || row >= node->childNodes().size() || column < 0)
        return QModelIndex();
    DomNode *child = node->childNodes().at(row);
    if (!child)
        return QModelIndex();
    return createIndex(row, column, child);
}

QModelIndex NodeModel::parent(const QModelIndex &index) const
{
    if (!index.isValid())
        return QModelIndex();
    const DomNode *node = nodeFromIndex(index);
    DomNode *p = node ? node->parentNode() : nullptr;
    // A top-level node's parent is the root, which is expressed as an invalid index.
    if (!p || p == m_root.toStrongRef().data() || !p->parentNode())
        return QModelIndex();
    // The row is the parent's place among its own siblings, and the column is 0 so that it equals
    // the index that index() hands out.
    return createIndex(p->parentNode()->childNodes().indexOf(p), 0, p);
}

int NodeModel::rowCount(const QModelIndex &parent) const
{
    // Rows hang under column 0 only: a count under column 1 would promise children that index()
    // does not hand out.
    if (parent.isValid() && parent.column() != 0)
        return 0;
    const DomNode *node = nodeFromIndex(parent);
    return node ? node->childNodes().size() : 0;
}

int NodeModel::columnCount(const QModelIndex &) const
{
    return 2;
}

// Names are compared exactly, and a name without a rule below is shown as it is. An LN with prefix
// "Q0", lnClass "XCBR", inst "1" and desc "Main" reads "Q0 XCBR 1 - Main"; without prefix and desc
// it is "XCBR 1".
QString NodeModel::nodeDisplayText(const DomNode *node)
{
    const QString n = node->name();
    const QString dash = QStringLiteral(" - ");
    if (oneOf(n, {"LN", "LN0"})) {
        QString text = QStringLiteral("%1 %2").arg(attr(node, "lnClass"), attr(node, "inst"));
        const QString prefix = attr(node, "prefix");
        if (!prefix.isEmpty())
            text.prepend(prefix + QLatin1Char(' '));
        const QString desc = attr(node, "desc");
        if (!desc.isEmpty())
            text += dash + desc;
        return text;
    }
    if (oneOf(n,
            {"ReportControl", "GSEControl", "DataSet", "DOI", "DO", "SDI", "SDO", "DAI", "BDA", "DA", "IED",
                "AccessPoint", "SubNetwork"}))
        return n + dash + attr(node, "name");
    if (oneOf(n, {"LNodeType", "DOType", "DAType", "EnumType"}))
        return n + dash + attr(node, "id");
    if (n == QLatin1String("GSE"))
        return n + dash + attr(node, "ldInst") + QLatin1Char('/') + attr(node, "cbName");
    if (n == QLatin1String("ConnectedAP"))
        return n + dash + attr(node, "iedName") + QLatin1Char('/') + attr(node, "apName");
    if (n == QLatin1String("LDevice"))
        return n + dash + attr(node, "inst");
    if (n == QLatin1String("P"))
        return n + dash + attr(node, "type");
    if (n == QLatin1String("EnumVal"))
        return n + dash + attr(node, "ord");
    if (n == QLatin1String("ExtRef")) {
        // Passing all values to one arg() call fills the places in a single pass, so a percent
        // sign inside an attribute is not taken for a place. Example: "ExtRef - IED1LD0/MMXU1.A",
        // with ".q" added when daName is "q".
        QString text = QStringLiteral("%1 - %2%3/%4%5%6.%7")
                           .arg(n, attr(node, "iedName"), attr(node, "ldInst"), attr(node, "prefix"),
                               attr(node, "lnClass"), attr(node, "lnInst"), attr(node, "doName"));
        const QString daName = attr(node, "daName");
        if (!daName.isEmpty())
            text += QLatin1Char('.') + daName;
        return text;
    }
    if (n == QLatin1String("FCDA")) {
        // The sixth value, fc, is placed second, as in "FCDA - [MX] LD0/MMXU1.A.q". Unlike in
        // ExtRef, the dot before doName appears only if there is a doName.
        QString text = QStringLiteral("%1 - [%6] %2/%3%4%5")
                           .arg(n, attr(node, "ldInst"), attr(node, "prefix"), attr(node, "lnClass"),
                               attr(node, "lnInst"), attr(node, "fc"));
        const QString doName = attr(node, "doName");
        if (!doName.isEmpty())
            text += QLatin1Char('.') + doName;
        const QString daName = attr(node, "daName");
        if (!daName.isEmpty())
            text += QLatin1Char('.') + daName;
        return text;
    }
    return n;
}

QVariant NodeModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return QVariant();
    if (role != Qt::DisplayRole && role != Qt::EditRole && role != Qt::ForegroundRole)
        return QVariant();
    const DomNode *node = nodeFromIndex(index);
    if (!node)
        return QVariant();
    // Green marks the label of a node whose text or at least one attribute can be edited; the text
    // column keeps the view's own colour.
    if (role == Qt::ForegroundRole) {
        if (index.column() == 0 && (node->isTextEditable() || !node->editableAttributes().isEmpty()))
            return QBrush(QColor(0, 255, 0));
        return QVariant();
    }
    if (index.column() == 0) {
        const QString text = nodeDisplayText(node);
        return text.isEmpty() ? node->name() : text;
    }
    if (index.column() == 1)
        return node->text();
    return QVariant();
}

bool NodeModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Only the text column is written here; anything else is left to the base class, which refuses
    // it.
    if (!index.isValid() || index.column() != 1 || (role != Qt::DisplayRole && role != Qt::EditRole))
        return QAbstractItemModel::setData(index, value, role);
    DomNode *node = nodeFromIndex(index);
    if (!node || node == m_root.toStrongRef().data())
        return false;
    // Sends the old text, so it has to come before setText() replaces it.
    emit dataAboutToChanged(index.model()->data(index, Qt::DisplayRole).toString());
    // The model reports the change itself, with the edit role only.
    m_ownTextEdit = node;
    node->setText(value.toString());
    m_ownTextEdit = nullptr;
    emit dataChanged(index, index, {Qt::EditRole});
    return true;
}

QVariant NodeModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    if (section == 0)
        return tr("Node");
    if (section == 1)
        return tr("Data");
    return QVariant();
}

// Only column 1 can become editable, and only if the node allows its text to be edited; views ask
// for this flag before they open an editor.
Qt::ItemFlags NodeModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractItemModel::flags(index);
    if (index.isValid() && index.column() == 1) {
        const DomNode *node = nodeFromIndex(index);
        if (node && node->isTextEditable())
            f |= Qt::ItemIsEditable;
    }
    return f;
}

void NodeModel::childAboutToBeAdded(DomNode *node, int pos)
{
    // The row is announced while the tree does not hold it yet, as the model contract asks.
    beginInsertRows(indexFromNode(node, 0), pos, pos);
    m_inserting = true;
}

void NodeModel::childAdded(DomNode *node, int pos)
{
    if (pos < 0 || pos >= node->childNodes().size())
        return;
    // endInsertRows() may follow only a matching beginInsertRows(), which the flag records.
    if (m_inserting) {
        m_inserting = false;
        endInsertRows();
    }
}

void NodeModel::childAboutToBeRemoved(DomNode *node, int pos)
{
    // The parent's index is taken while the child is still in the tree. childRemoved() ends the
    // removal without a check of its own, so the two calls must come as a pair.
    beginRemoveRows(indexFromNode(node, 0), pos, pos);
}

void NodeModel::childRemoved(DomNode *, int)
{
    endRemoveRows();
}

void NodeModel::nameChanged(DomNode *node)
{
    // The label in column 0 is built from the name, so that is the cell to refresh.
    const QModelIndex i = indexFromNode(node, 0);
    emit dataChanged(i, i, {Qt::DisplayRole, Qt::EditRole});
}

void NodeModel::textChanged(DomNode *node)
{
    // Changes made through setData() are reported there; this path serves text changed elsewhere
    // in the program.
    if (node == m_ownTextEdit)
        return;
    const QModelIndex i = indexFromNode(node, 1);
    emit dataChanged(i, i, {Qt::DisplayRole, Qt::EditRole});
}

} // namespace sclpanel
