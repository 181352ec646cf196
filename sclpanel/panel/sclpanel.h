#ifndef SCLPANEL_SCLPANEL_H
#define SCLPANEL_SCLPANEL_H

#include "attributemodel.h"
#include "configurationdialog.h"
#include "filechooser.h"
#include "goosesettings.h"
#include "goosesubscriptioneditdialog.h"
#include "logicalnodedialog.h"
#include "nodemodel.h"
#include "objectcontrolmodel.h"
#include "scdhandler.h"
#include "sclpanel_global.h"
#include "sclreader.h"
#include "sclwriter.h"
#include "toolbar.h"

#include <packageeditor.h>

#include <QDialog>
#include <QSharedPointer>
#include <QStringList>
#include <QTableView>
#include <QTreeView>
#include <QVector>

#include <functional>

namespace sclpanel {

class DatasetEditDialog;
class DatasetListDialog;
class DomNode;

// The IEC 61850 configuration panel: owns at most one SCL document, shows it as a tree beside an
// attribute table, and offers the tool bar's commands on it. It never talks to the relay: the
// program drives it through the setters below and hears from it through its five signals. As one of
// the package's editors it holds unsaved work while its document differs from what the program last
// told it the package holds (markPackageWorkSaved, after loading the package and after storing what
// saveToKxs handed it).
class SCLPANEL_EXPORT SclPanel : public QDialog, public PackageEditor
{
    Q_OBJECT
    Q_INTERFACES(PackageEditor)

public:
    SclPanel();
    ~SclPanel() override;

    // The operations the program calls.
    void openCidFile(const QString &path);
    void clear();
    int fileEdition() const;
    ObjectControlModel objectControlModel() const;
    void setSaveToKxsEnabled(bool enabled);
    void setSendToRelayEnabled(bool enabled);
    void setEditGooseEnabled(bool enabled);
    void setFileEditActionsEnabled(bool enabled);
    void setGooseSubscriptionInfo(const GooseSettings &settings);
    void emitSendToRelay();
    void selectActiveStages(const QVector<bool> &stages);
    // True when the document differs from what was last opened, created or saved (to a file or into
    // the settings file).
    bool hasUnsavedEdits() const;
    bool hasUnsavedPackageWork() const override;
    QString packageEditorName() const override;
    bool takeInPackageWork() override;
    void markPackageWorkSaved() override;
    QString fileName() const { return filePath; }
    void setFileName(const QString &path);
    void setCurrentFileName(const QString &path) { setFileName(path); }

    // Every file question of the panel and its editors goes through this chooser (a dialog by default).
    void setFileChooser(const FileChooser &chooser);
    QString chooseFile(const FileRequest &request) const;
    // Picks the IED of an SCD file (the handler's own list dialog by default).
    void setIedChooser(const ScdHandler::IedChooser &chooser) { iedChooser = chooser; }
    // Files larger than this are refused before they are read.
    void setMaximumFileSize(qint64 bytes) { maximumFileSize = bytes; }
    qint64 maximumFileSizeLimit() const { return maximumFileSize; }

    // Tool bar and model handlers.
    void openExistingFileHandler();
    void openEmptyFileHandler(int edition);
    void openIcdFileHandler(int edition);
    void populateData();
    QSharedPointer<DomNode> extractCidFile(const QString &path);
    bool isAnyFcdaWithoutDoName() const;
    static bool hasFcdaWithoutDoName(const DomNode *document);
    void saveHandler();
    void saveAsHandler();
    void saveKxsHandler();
    void exportDatasetHandler();
    void exportLogicalNodeHandler();
    void sendToRelayHandler();
    void getDefaultFileHandler(int edition);
    void editConfigurationHandler();
    void attributeChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight, const QVector<int> &roles);
    void gooseSetttingHandler();
    void editDatasetHandler();
    void clearEmptyDatasets();
    void editLogicalNodeHandler();

    // After an SCD extraction: the user keeps at most one control block per dataset and two GOOSE
    // control blocks in all; the others are removed. The chooser is run by the runner when one is set
    // (it answers Accepted or Rejected, the choices left in the chooser's combo boxes), else by exec().
    void checkMultipleControlBlocks();
    using ChooserRunner = std::function<int(QDialog &chooser)>;
    void setControlBlockChooserRunner(const ChooserRunner &runner) { controlBlockChooserRunner = runner; }

    // The loaded document, null while the panel is empty; and the template of its edition.
    QSharedPointer<DomNode> document() const { return rootNode; }
    QSharedPointer<DomNode> templateOfEdition(int edition) const;
    // The configuration and GOOSE subscription editors the panel keeps for its lifetime.
    ConfigurationDialog *configurationEditor() { return &configurationDialog; }
    GooseSubscriptionEditDialog *gooseEditor() { return &gooseDialog; }

    // The relay parameters that carry an address: eight words of four characters.
    static QStringList addressWords(const QString &text);
    // The GOOSE_IN_* pairs that turn the relay's inputs from one list into the other, in batches of
    // at most 16.
    static QVector<QPair<QStringList, QStringList>> gooseParameterChanges(
        const GooseSettings &before, const GooseSettings &after);

signals:
    void newStatusText(const QString &status);
    void saveToKxs(const DomNode *root_node);
    void sendToRelay(const DomNode *root_node);
    void writeToDatabase(const QStringList &param_names, const QStringList &values);
    void activeStagesRequired(const QStringList &stages_names);

protected:
    void changeEvent(QEvent *event) override;

private:
    QSharedPointer<DomNode> loadTemplate(const QString &fileName, const QString &resource);
    void dropDocument();
    void reviewExtractedGoose();
    bool writeTextFile(const QString &path, const QString &text, QString *error);
    void exportText(const QString &caption, const QString &text, const QString &savedStatus);
    QByteArray documentFingerprint() const;
    void markSaved();
    // Asks before unsaved edits are given up for another document; true to go on.
    bool mayDiscardEdits();
    bool checkFileSize(const QString &path);
    bool haveTemplate(int edition);
    // Whether the document already carries the list the subscription editor accepted.
    bool documentHoldsSubscriptions(const GooseSettings &before, const GooseSettings &after) const;
    void warn(const QString &text);
    void showNodeAttributes(DomNode *node);
    QString logicalNodeRuleError(
        DomNode *ln, const QString &attribute, const QString &value, const QString &oldValue) const;
    QString logicalDeviceRuleError(DomNode *ld, const QString &inst) const;
    void renameInDatasets(DomNode *ln, const QString &attribute, const QString &oldValue);
    void renameLogicalDevice(DomNode *ld, const QString &oldInst);
    DatasetEditDialog *openDatasetEditor() const;

    QSharedPointer<DomNode> rootNode;
    QSharedPointer<DomNode> edition1Template;
    QSharedPointer<DomNode> edition2Template;
    QSharedPointer<DomNode> editionTemplate;
    QTreeView treeView;
    NodeModel nodeModel;
    QTableView attributeView;
    AttributeModel attributeModel;
    ToolBar toolBar;
    ConfigurationDialog configurationDialog;
    QString lastAttributeValue;
    QString filePath;
    // The document as last opened or saved; empty for one that was never saved.
    QByteArray savedFingerprint;
    // The document as the settings package holds it; empty while it holds none.
    QByteArray packageFingerprint;
    SclReader reader;
    SclWriter writer;
    bool gooseEditDisabled = false;
    GooseSubscriptionEditDialog gooseDialog;
    FileChooser fileChooser;
    ScdHandler::IedChooser iedChooser;
    qint64 maximumFileSize = qint64(512) << 20;
    // The dataset list while editDatasetHandler runs it.
    DatasetListDialog *openDatasetList = nullptr;
    ChooserRunner controlBlockChooserRunner;

public:
    // The logical-node editor the panel keeps for its lifetime.
    LogicalNodeDialog *logicalNodeEditor() { return &logicalNodeDialog; }

private:
    QVector<DomNode *> editableLogicalDevices();
    void keepReferencedTypes(const DomNode *oldTemplates, DomNode *newTemplates, const QVector<const DomNode *> &kept);

    LogicalNodeDialog logicalNodeDialog;
};

} // namespace sclpanel

#endif // SCLPANEL_SCLPANEL_H
