#ifndef SCLPANEL_DATASETEDITDIALOG_H
#define SCLPANEL_DATASETEDITDIALOG_H

#include "dataset.h"
#include "deletebuttondelegate.h"
#include "sclpanel_global.h"

#include <QCheckBox>
#include <QDialog>
#include <QPointer>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStringList>
#include <QTableView>
#include <QVector>
#include <QWeakPointer>

namespace sclpanel {

class DomNode;

// Edits the member list of one dataset: adds members through the FCDA picker, deletes, moves and
// clears them, groups them to data-object level, and adds the members of the protection stages in use
// from the stage file "stages.csv" in the current folder. Logical nodes the document lacks are cloned
// from the template; they leave the document again when the editor is rejected.
class SCLPANEL_EXPORT DatasetEditDialog : public QDialog
{
    Q_OBJECT

public:
    DatasetEditDialog();
    ~DatasetEditDialog() override;

    void setRootNodes(const QWeakPointer<DomNode> &document, const QWeakPointer<DomNode> &templateDocument);
    void setDataset(const Dataset &dataset);
    Dataset dataset() const { return workDataset; }
    QVector<DomNode *> addedNodes() const { return clonedNodes; }
    // The answer to activeStagesRequired: one flag per stage name, true for a stage in use.
    void selectActiveStages(const QVector<bool> &stages);

    // A stage file larger than this is refused with the same warning as a missing one.
    static void setMaximumStageFileSize(qint64 bytes);
    static qint64 maximumStageFileSize();

signals:
    void activeStagesRequired(const QStringList &stages_names);

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    bool readStageFile(QVector<QStringList> &lines);
    void readStageNames();
    void fillTable();
    void renumberRows();
    void updateTitle();
    void setMembers(const QVector<Fcda> &members);
    QList<QStandardItem *> rowItems(const Fcda &fcda) const;
    void connectGroupCheckBox();

    void addClicked();
    void clearClicked();
    void selectActiveStagesClicked();
    void groupToDoLevelChanged(int state);
    void deleteClicked(int row);
    void moveUpClicked();
    void moveDownClicked();
    void okClicked();
    void removeAddedNodes();

    QStandardItemModel model;
    QTableView table;
    DeleteButtonDelegate deleteDelegate;
    QCheckBox groupCheckBox;
    QWeakPointer<DomNode> documentRoot;
    QWeakPointer<DomNode> templateRoot;
    QVector<DomNode *> clonedNodes;
    QStringList stageNames;
    Dataset workDataset;
    int maxMembers = 65;
    QPushButton clearButton;
    QPushButton selectStagesButton;
    QPushButton okButton;
    QPushButton cancelButton;
    QPushButton *addButton = nullptr;
    QPushButton *upButton = nullptr;
    QPushButton *downButton = nullptr;
    // Watches the clones, so that removing them never touches one the document has dropped itself.
    QVector<QPointer<DomNode>> clonedGuards;
    QMetaObject::Connection groupConnection;
};

} // namespace sclpanel

#endif // SCLPANEL_DATASETEDITDIALOG_H
