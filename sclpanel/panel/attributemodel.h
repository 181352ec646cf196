#ifndef SCLPANEL_ATTRIBUTEMODEL_H
#define SCLPANEL_ATTRIBUTEMODEL_H

#include "sclpanel_global.h"

#include <QAbstractItemModel>

namespace sclpanel {

class DomNode;

// The attributes of one SCL element as a two-column table, name and value. The element's own list of
// editable attributes decides which Value cells may be edited; the model follows the element's change
// signals and empties itself before the element is destroyed. It does not own the element.
class SCLPANEL_EXPORT AttributeModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    AttributeModel();
    ~AttributeModel() override;

    DomNode *node() const { return m_node; }
    void setNode(DomNode *node);

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &index) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

signals:
    // The Value text a table edit is about to replace.
    void dataAboutToChanged(const QString &value);

private:
    void onAttributeAdded(const QString &name, const QString &value, int pos);
    void onAttributeRemoved(const QString &name, int pos);
    void onAttributeValueChanged(const QString &name, const QString &value, int pos);
    void onNodeAboutToBeDestroyed();
    void connectNode();
    void disconnectNode();
    bool isCell(const QModelIndex &index) const;
    bool isEditableName(const QString &name) const;

    DomNode *m_node = nullptr;
};

} // namespace sclpanel

#endif // SCLPANEL_ATTRIBUTEMODEL_H
