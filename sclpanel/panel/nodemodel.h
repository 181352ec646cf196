#ifndef SCLPANEL_NODEMODEL_H
#define SCLPANEL_NODEMODEL_H

#include "domnode.h"

#include <QAbstractItemModel>
#include <QWeakPointer>

namespace sclpanel {

class DomNode;

// The SCL document as a two-column tree: column 0 names each element by its kind and identifying
// attributes, column 1 holds its text. The model keeps nothing but a weak reference to the document
// node and follows the tree as the observer of the document node (one registration for the whole tree).
class NodeModel : public QAbstractItemModel, private DomNodeObserver
{
    Q_OBJECT

public:
    explicit NodeModel(QObject *parent = nullptr);
    ~NodeModel() override;

    void setRootNode(const QWeakPointer<DomNode> &root);
    QWeakPointer<DomNode> rootNode() const { return m_root; }

    DomNode *nodeFromIndex(const QModelIndex &index) const;
    QModelIndex indexFromNode(DomNode *node, int column) const;

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &index) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // The column-0 text of an element; empty for a kind whose text would be its name alone.
    static QString nodeDisplayText(const DomNode *node);

signals:
    void dataAboutToChanged(const QString &text);

private:
    QModelIndex buildIndex(DomNode *node, int column) const;
    void childAboutToBeAdded(DomNode *parent, int pos) override;
    void childAdded(DomNode *parent, int pos) override;
    void childAboutToBeRemoved(DomNode *parent, int pos) override;
    void childRemoved(DomNode *parent, int pos) override;
    void nameChanged(DomNode *node) override;
    void textChanged(DomNode *node) override;

    QWeakPointer<DomNode> m_root;
    // Set between a child's announcement and its arrival: the row is open for insertion.
    bool m_inserting = false;
    // The node setData writes the text of: that change is reported by setData itself.
    const DomNode *m_ownTextEdit = nullptr;
};

} // namespace sclpanel

#endif // SCLPANEL_NODEMODEL_H
