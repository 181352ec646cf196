/*
 * Declares a widget that pairs a tree view with its item model and addresses rows by plain
 * integers, a slave index and, below it, a virtual input index. Callers push slaves and inputs in
 * through the append and change methods. User actions travel the other way as signals carrying
 * those integers, so a receiver must map them back to its own objects.
 */
#ifndef GATEWAY_SLAVETREE_H
#define GATEWAY_SLAVETREE_H

#include "bridgepanel/bridgepanel_global.h"

#include <QStandardItemModel>
#include <QTreeView>
#include <QWidget>

class QStandardItem;

namespace gateway {

class Slave;
class VirtualInput;

// The slaves and their inputs as rows with add and delete buttons; it holds texts only, never gateway data.
class BRIDGEPANEL_EXPORT SlaveTree : public QWidget
{
    Q_OBJECT

public:
    explicit SlaveTree(QWidget *parent = nullptr);

    void appendSlave(gateway::Slave *slave);
    void changeSlave(int slave_index, gateway::Slave *slave);
    void appendVirtualInput(int slave_index, gateway::VirtualInput *input);
    void changeVirtualInput(int slave_index, int virtual_input_index, gateway::VirtualInput *input);
    QString getVirtualInputDisplayName(gateway::VirtualInput *input) const;
    void clear();

    void appendRow(QStandardItem *parent, const QString &text);
    void createAddButton(const QModelIndex &index);
    void createDeleteButton(const QModelIndex &index);
    void setupLayout();
    void treeViewClicked(const QModelIndex &index);

    // Points at a member, so the caller must not delete it or keep it beyond the life of this
    // widget.
    QTreeView *view() { return &m_view; }
    QStandardItemModel *model() { return &m_model; }

signals:
    void slaveDeleted(int slave_index);
    void virtualInputDeleted(int slave_index, int virtual_input_index);
    void slaveAddClicked();
    void virtualInputAddClicked(int slave_index);
    void rowClicked(int slave_index, int virtual_input_index);
    void treeViewRightClicked(const QModelIndex &index);

public slots:
    void deleteClicked(const QModelIndex &index);
    void addClicked(const QModelIndex &index);
    void treeViewCustomMenuRequested(const QPoint &pos);

protected:
    void changeEvent(QEvent *event) override;

private:
    void createButton(const QModelIndex &index, bool add);
    QString slaveText(gateway::Slave *slave) const;
    void selectRow(const QModelIndex &index);

    // Declared before the view, so it is destroyed after it and the view never outlives the model
    // it shows.
    QStandardItemModel m_model;
    QTreeView m_view;
};

} // namespace gateway

#endif // GATEWAY_SLAVETREE_H
