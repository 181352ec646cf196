#ifndef DNPDELEGATE_H
#define DNPDELEGATE_H

#include <QStringList>
#include <QStyledItemDelegate>

class QIntValidator;

// Edits and paints the rows of one DNP3 point list: the point cell is chosen from the kind's point
// descriptions, the class cell takes the classes 0 to 3; every row shows its position in a small box
// before the point.
class DnpDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    // Item data role of the point cell: the position of the chosen entry in the kind's choice list.
    static constexpr int PositionRole = Qt::UserRole + 1;
    // Width of the row-number box.
    static constexpr int NumberBoxWidth = 15;

    explicit DnpDelegate(QObject *parent = nullptr);
    ~DnpDelegate() override;

    void setItems(const QStringList &items) { m_items = items; }
    QStringList items() const { return m_items; }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

private:
    QStringList m_items;
    QIntValidator *m_classValidator = nullptr;
};

#endif // DNPDELEGATE_H
