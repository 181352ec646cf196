#ifndef SCLPANEL_NODEMODEL_H
#define SCLPANEL_NODEMODEL_H

#include <QAbstractItemModel>
#include <QWeakPointer>

namespace sclpanel {

class DomNode;

// The SCL document as a two-column tree: column 0 names each element by its kind and identifying
// attributes, column 1 holds its text. The model keeps nothing but a weak reference to the document
// node and follows the tree through the nodes' own change signals.
class NodeModel : public QAbstractItemModel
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
    void connectNode(DomNode *node);
    void disconnectNode(DomNode *node);
    void onChildAboutToBeAdded(int pos);
    void onChildAdded(int pos);
    void onChildAboutToBeRemoved(int pos);
    void onChildRemoved(int pos);
    void onNameChanged();
    void onTextChanged();

    QWeakPointer<DomNode> m_root;
    // Set between a child's announcement and its arrival: the row is open for insertion.
    bool m_inserting = false;
};

} // namespace sclpanel

#endif // SCLPANEL_NODEMODEL_H
