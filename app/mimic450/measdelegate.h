#ifndef MEASDELEGATE_H
#define MEASDELEGATE_H

#include <QStyledItemDelegate>

class QComboBox;

// The delegate of the properties panel's measurement table: column 1 ("Measurement parameter") shows a
// measurement by its display text, stores its name, and is chosen from a drop-down list that opens at
// once and commits on the first choice.
class MeasDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit MeasDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

public slots:
    void popUpComboBox(QComboBox *cb);
    void editChanged();
};

#endif // MEASDELEGATE_H
