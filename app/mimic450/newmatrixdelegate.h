#ifndef NEWMATRIXDELEGATE_H
#define NEWMATRIXDELEGATE_H

#include <QStyledItemDelegate>

class QListView;

// The output matrix's cells: drawn as two crossing wires with the mode's circle (hollow for
// connect, filled for latch) and edited with a small floating list of the modes the cell's column
// allows. The list's row number is the new mode.
class NewMatrixDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    // The cells' values (nothing is kept in the display role).
    enum Role {
        ColourChoiceRole = Qt::UserRole + 1, // int 1: the column offers red and orange
        LiveValueRole = Qt::UserRole + 2, // the row signal's value text; "1" is active
        ModeRole = Qt::UserRole + 3, // int 0 to 6: none, then connect and latch in green, red, orange
    };

    explicit NewMatrixDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void updateEditorGeometry(
        QWidget *editor, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // The editor's entries, row = mode: seven with colours, three without.
    static QStringList entries(bool colourChoice);

public slots:
    // A click on an entry: the mode is taken and the list closes.
    void editChanged(const QModelIndex &index);

private:
    // Set while a click commits: the views also commit when the list loses focus, which must not
    // change the cell.
    bool clickCommit = false;
};

#endif // NEWMATRIXDELEGATE_H
