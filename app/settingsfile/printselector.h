#ifndef PRINTSELECTOR_H
#define PRINTSELECTOR_H

#include <QDialog>
#include <QHash>
#include <QList>
#include <QStringList>

class QTreeWidgetItem;
namespace Ui {
class PrintSelector;
}

// The choice of the settings pages to print: a tree of check boxes that mirrors the settings menu.
// The page builders add one entry per menu entry under its path key ("2", "2.3"); checking an entry
// checks its sub-entries, unchecking a sub-entry unchecks its parent.
class PrintSelector : public QDialog
{
    Q_OBJECT

public:
    explicit PrintSelector(QWidget *parent = nullptr);
    ~PrintSelector() override;

    void addPrintItem(const QString &key, const QString &text);
    QStringList checkedItems() const;
    void clear();

    QList<QTreeWidgetItem *> items() const { return m_items; }
    QStringList keys() const { return m_keys; }
    Ui::PrintSelector *form() const { return ui; }

public slots:
    void checkCheckState(QTreeWidgetItem *item, int column);
    // Ticks every entry, or clears every tick.
    void selectAll(bool all);

protected:
    void changeEvent(QEvent *event) override;

private:
    void setState(QTreeWidgetItem *item, Qt::CheckState state);
    // "Select all" shows whether every entry is ticked.
    void showSelectAll();

    Ui::PrintSelector *ui;
    QList<QTreeWidgetItem *> m_items;
    QStringList m_keys;
    // Where each key's first entry stands in m_items: a parent is found without walking the list.
    QHash<QString, int> m_indexOfKey;
    bool m_guard = false;
};

#endif // PRINTSELECTOR_H
