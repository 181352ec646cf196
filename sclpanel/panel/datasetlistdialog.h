#ifndef SCLPANEL_DATASETLISTDIALOG_H
#define SCLPANEL_DATASETLISTDIALOG_H

#include "dataset.h"
#include "sclpanel_global.h"

#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStringList>
#include <QVector>
#include <QWeakPointer>

namespace sclpanel {

class DatasetEditDialog;
class DomNode;

// The datasets of the relay's own logical device: rows 0 and 1 are the two GOOSE datasets (checked
// when they exist), the rows after them up to eight report datasets. Works on a copy; nodes the
// dataset editor cloned into the document go again when the list is cancelled.
class SCLPANEL_EXPORT DatasetListDialog : public QDialog
{
    Q_OBJECT

public:
    explicit DatasetListDialog(QWidget *parent = nullptr);
    ~DatasetListDialog() override;

    void setRootNodes(const QWeakPointer<DomNode> &root, const QWeakPointer<DomNode> &templateRoot);
    void setDatasets(const QVector<Dataset> &datasets);
    QVector<Dataset> datasets() const { return workingDatasets; }
    // The names of the datasets the last setDatasets could not place in the list.
    QStringList droppedDatasets() const { return dropped; }

    // The dataset editor while it runs.
    DatasetEditDialog *currentEditor = nullptr;

signals:
    void activeStagesRequired(const QStringList &stages_names);

public slots:
    void enableButtonsForRow(int row);
    void saveNameBeforeEdit(QListWidgetItem *item);
    void itemChanged(QListWidgetItem *item);
    void addClicked();
    void editControlBlockClicked();
    void removeClicked();
    void editDatasetClicked();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void removeEmptyDatasets();
    void removeAddedNodes();
    bool checkName(QListWidgetItem *item);
    void buildLayout();
    void retranslate();
    void restoreText(QListWidgetItem *item, const QString &text);
    int datasetIndex(const QString &name) const;
    QListWidgetItem *newRow(const QString &text, bool checkable);

    QVector<Dataset> workingDatasets;
    QListWidget datasetList;
    QString nameBeforeEdit;
    QListWidgetItem *itemBeforeEdit = nullptr;
    QWeakPointer<DomNode> rootNode;
    QWeakPointer<DomNode> templateNode;
    QPushButton addButton;
    QPushButton removeButton;
    QPushButton editButton;
    QPushButton controlBlockButton;
    QPushButton okButton;
    QPushButton cancelButton;
    QVector<DomNode *> addedNodes;
    QLabel noteLabel;
    QStringList dropped;
};

} // namespace sclpanel

#endif // SCLPANEL_DATASETLISTDIALOG_H
