#ifndef MIMICIMPORTDIALOG_H
#define MIMICIMPORTDIALOG_H

#include "itemproperties.h"

#include <QDialog>
#include <QVector>

class QListView;
class QStandardItemModel;

// Shows the records of a library file as ticked icons; the ticked ones go to the item library.
class MimicImportDialog : public QDialog
{
    Q_OBJECT

public:
    explicit MimicImportDialog(QWidget *parent = nullptr);

    void setItems(const QVector<ItemProperties> &items);

    QListView *view() const { return importView; }
    QStandardItemModel *model() const { return importModel; }

public slots:
    void okClicked();

signals:
    void importSelected(QVector<ItemProperties> selected);

private:
    QListView *importView = nullptr;
    QStandardItemModel *importModel = nullptr;
};

#endif // MIMICIMPORTDIALOG_H
