#ifndef BLOCKDIALOG_H
#define BLOCKDIALOG_H

#include <QDialog>
#include <QList>
#include <QStringList>

class PageHost;
class QTreeWidgetItem;
namespace Ui {
class BlockDialog;
}

// The signal chooser of a block selector: the offered signals by their display texts as checkable
// items, narrowed by a filter, with several ticks allowed or at most one by the selector's kind.
// The owner gives it the names and the selection and reads the ticked names back after OK.
class BlockDialog : public QDialog
{
    Q_OBJECT

public:
    // The role under which each tree item keeps the name it was made for.
    static constexpr int NameRole = Qt::UserRole + 1;

    explicit BlockDialog(QWidget *parent = nullptr);
    ~BlockDialog() override;

    void setMainWindow(PageHost *host);
    // The owner's own name first (never shown), then the offered names in display order.
    void setItems(const QStringList &items) { m_items = items; }
    QStringList items() const { return m_items; }
    void setSelected(const QStringList &selected) { m_selected = selected; }
    QStringList selected() const { return m_selected; }
    // A SelectBlock::Kind: 0 and 3 allow several ticks, every other value at most one.
    void setMode(int mode) { m_mode = mode; }
    int mode() const { return m_mode; }

    bool isFilled() const { return m_filled; }
    const QList<QTreeWidgetItem *> &treeItems() const { return m_treeItems; }
    // The name a tree item stands for.
    static QString nameOf(const QTreeWidgetItem *item);
    // A parameter's display text; empty for a name that is no parameter.
    static QString displayTextOf(PageHost *host, const QString &name);
    void fillItems();

    Ui::BlockDialog *form() const { return ui; }

public slots:
    void on_buttonBox_accepted();
    void changedSlot(QTreeWidgetItem *item, int column);
    void updateItems();
    void on_lineEdit_filter_textChanged(const QString &text);
    void on_pushButtonClear_clicked();

protected:
    void changeEvent(QEvent *event) override;

private:
    Ui::BlockDialog *ui;
    PageHost *m_host = nullptr;
    QStringList m_selected;
    QStringList m_items;
    int m_mode = 0;
    bool m_filled = false;
    bool m_guard = false;
    QList<QTreeWidgetItem *> m_treeItems;
};

#endif // BLOCKDIALOG_H
