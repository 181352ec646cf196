#ifndef CONDITIONDELEGATE_H
#define CONDITIONDELEGATE_H

#include <QStringList>
#include <QStyledItemDelegate>

class QComboBox;
struct db_param_desc_t;

// The delegate of the properties panel's condition tables (columns "Parameter", "Condition", "Value"):
// parameters shown by display text and stored by name, the four operators, and an enumerated parameter's
// value chosen among its options and stored as the option index. Drop-down lists open at once and commit
// on the first choice; the cells look like closed combo boxes even without an editor.
class ConditionDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit ConditionDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

    // The option texts of a descriptor's option text ("0=Off;1=On;" gives "Off", "On" and ""); none for a
    // descriptor without option text.
    static QStringList optionTexts(const db_param_desc_t *descriptor);

public slots:
    void popUpComboBox(QComboBox *cb);
    void editChanged();

private:
    // The options of the row's parameter when it is enumerated (display format "%e"); false otherwise.
    static bool enumeratedOptions(const QModelIndex &index, QStringList *options);
};

#endif // CONDITIONDELEGATE_H
