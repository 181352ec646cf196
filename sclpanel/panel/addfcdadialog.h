#ifndef SCLPANEL_ADDFCDADIALOG_H
#define SCLPANEL_ADDFCDADIALOG_H

#include "fcda.h"
#include "sclpanel_global.h"

#include <QDialog>
#include <QHash>
#include <QLineEdit>
#include <QMultiHash>
#include <QPushButton>
#include <QTreeWidget>
#include <QVector>
#include <QWeakPointer>

namespace sclpanel {

class DomNode;

// The hash of a member's identity (its reference parts), so that members serve as hash keys.
SCLPANEL_EXPORT uint qHash(const Fcda &fcda, uint seed = 0);

// Chooses the members of one dataset among the relay's mapped signals, shown as a check-box tree of
// logical device, logical node, data object (per functional constraint) and data attribute. Marking
// and reading work without showing the dialog, so that the dataset editor can re-derive a member list.
// No meta-object of its own: its texts are translated in QDialog's context.
class SCLPANEL_EXPORT AddFcdaDialog : public QDialog
{
public:
    AddFcdaDialog();
    ~AddFcdaDialog() override;

    void setRootNodes(const QWeakPointer<DomNode> &root, const QWeakPointer<DomNode> &templateRoot);
    void setSelectedFcdas(const QVector<Fcda> &fcdas);
    QVector<Fcda> selectedFcdas(bool groupToDoLevel) const;
    // The members of the last setSelectedFcdas that the tree does not list, in the order given: the
    // selection cannot hold them, so a caller that must not lose them keeps them itself.
    QVector<Fcda> missingFcdas() const { return missing; }
    // The filter over the logical nodes' texts.
    QLineEdit *filterEdit() { return &filter; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    void buildTree(const QVector<Fcda> &fcdas);
    void onItemChanged(QTreeWidgetItem *item, int column);
    void setChildrenCheckState(QTreeWidgetItem *item, int column);
    QVector<QTreeWidgetItem *> checkedLeafItems(QTreeWidgetItem *item) const;
    void connectItemChanged();
    void applyFilter(const QString &text);

    QWeakPointer<DomNode> rootNode;
    // Handed over with the root and kept; the picker offers the document's own signals only.
    QWeakPointer<DomNode> templateNode;
    // Every item under its key and, for sub-data-object paths, under its alias key as well.
    QMultiHash<Fcda, QTreeWidgetItem *> fcdaItems;
    QHash<QTreeWidgetItem *, Fcda> itemFcdas;
    QLineEdit filter;
    QTreeWidget tree;
    QPushButton okButton;
    QPushButton cancelButton;
    QVector<Fcda> missing;
    QMetaObject::Connection itemChangedConnection;
};

} // namespace sclpanel

#endif // SCLPANEL_ADDFCDADIALOG_H
