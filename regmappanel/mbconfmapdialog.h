#ifndef REGMAPPANEL_MBCONFMAPDIALOG_H
#define REGMAPPANEL_MBCONFMAPDIALOG_H

#include "regmappanel_global.h"

#include <packageeditor.h>

#include <QDialog>
#include <QList>
#include <QModelIndex>
#include <QSharedPointer>
#include <QToolBar>
#include <QVariant>
#include <QVector>

class QAction;
class QGroupBox;
class QLabel;
class QMessageBox;
class QPushButton;
class QSqlQueryModel;
class QToolButton;
class QUndoStack;
class QUndoView;

namespace regmappanel {

class CmdDelete;
class ConfMapTableView;
class DbWrapper;
class DefMapTableView;
class DragSqlModel;
class DropSqlModel;

// The window in which the user lays the relay's default Modbus data points out on destination
// holding registers. It reads modbusmap.txt and mbd.cfg from the folder the host names, writes
// mbd.cfg itself and asks the host to send it; it never talks to the relay. As one of the package's
// editors it holds unsaved work while its undo history is away from the step that mbd.cfg holds.
class REGMAPPANEL_EXPORT MbConfMapDialog : public QDialog, public PackageEditor
{
    Q_OBJECT
    Q_INTERFACES(PackageEditor)
public:
    explicit MbConfMapDialog(QWidget *parent = nullptr);
    ~MbConfMapDialog() override;

    void setDefMapFile(QString path);
    void setConfMapDirectory(QString dir);
    void setNetworkActionsEnabled(bool enabled);
    void clear();

    void makeToolBar();
    void makeDefMapBox();
    void makeConfMapBox();
    void makeLogBox();
    // The map as the preview shows it and the export writes it, every row fetched.
    QSqlQueryModel *makePreviewModel(QObject *parent);
    QDialog *makePreviewDialog();
    void parseOldConfMap();
    bool handleNewConfigLine(QString line);
    bool handleOldConfigLine(QString line, int &nextHr);
    QList<CmdDelete *> getOverlapDeleteCmds(int firstHr, int lastHr, int firstRow, int lastRow);
    QMessageBox *createDuplicateWarning(QList<CmdDelete *> cmds);
    void setStatusLabel(QString text);
    void disableFurtherChanges(bool disable);

    // The file operations behind the choosers, for a path already chosen. Each returns false, with
    // the reason shown, when nothing was written or loaded.
    bool saveTo(const QString &path);
    bool openConfigFile(const QString &path);
    bool exportTo(const QString &path);
    bool saveLogTo(const QString &path);

    bool hasUnsavedPackageWork() const override;
    QString packageEditorName() const override;
    // "Save to .kxs"; a map that cannot be saved is said in a box, as for a send.
    bool takeInPackageWork() override;
    void markPackageWorkSaved() override;

signals:
    void defMapPathSet();
    void confMapPathSet();
    void sendRequested();

public slots:
    void parseDefMap();
    void parseConfMap();
    void newDropData(int beginRow, int endRow);
    void selectRows(int beginRow, int endRow);
    void hrEditingDone(QModelIndex topLeft, QModelIndex bottomRight, QVector<int> roles);
    void confMapDoubleClicked(QModelIndex index);
    void setConfMapViewTooltip(int fillingRow, int firstSelectedRow, int lastSelectedRow);
    void tableViewFillingDone(int fillRow, int beginSelectedRow, int endSelectedRow);
    void confMapDeletePressed();
    bool saveClicked();
    void saveAsClicked();
    void previewClicked();
    void logButtonClicked();
    void exportClicked();
    void loadOldConfClicked();
    void openExistingFileClicked();
    void sortClicked();
    void checkLimits();
    void dbErrorLog(QString errorText);
    void sendClicked();

protected:
    void changeEvent(QEvent *event) override;

private:
    struct ConfigLine;
    bool readConfigFile(const QString &path, QList<ConfigLine> &lines, QStringList &texts, bool &opened);
    bool loadConfigFile(const QString &path, bool emptyMeansDefault);
    void copyDefaultLayout();
    void showFileError(const QString &text);
    // Written through the checked save; a failure is shown in the status with its cause.
    bool writeTextFile(const QString &path, const QString &text);
    void retranslate();
    bool confirmOverlapDeletion(const QList<CmdDelete *> &cmds);

    QString defMapFile;
    QString oldConfMapFile;
    QString confMapFile;
    QSharedPointer<DbWrapper> dbWrapper;
    QUndoStack *undoStack = nullptr;
    QUndoView *undoView = nullptr;
    QAction *undoAction = nullptr;
    QAction *redoAction = nullptr;
    QAction *sendAction = nullptr;
    QAction *saveKxsAction = nullptr;
    QAction *saveAsAction = nullptr;
    QAction *previewAction = nullptr;
    QAction *exportAction = nullptr;
    QAction *sortAction = nullptr;
    QAction *deleteAction = nullptr;
    QAction *oldConfAction = nullptr;
    QAction *existingFileAction = nullptr;
    QGroupBox *defMapBox = nullptr;
    DragSqlModel *defMapModel = nullptr;
    DefMapTableView *defMapView = nullptr;
    QGroupBox *confMapBox = nullptr;
    QSharedPointer<DropSqlModel> confMapModel;
    ConfMapTableView *confMapView = nullptr;
    QVariant editedHrValue;
    int editingRow = -1;
    bool hrEditing = false;
    QSqlQueryModel *previewModel = nullptr;
    QString exportPath;
    QGroupBox *logBox = nullptr;
    QLabel *limitLabel = nullptr;
    QPushButton *saveLogButton = nullptr;
    QString logPath;
    QString errorSuffix;
    QToolBar toolBar;
    QLabel *statusLabel = nullptr;
    QToolButton *openButton = nullptr;
    QString saveError;
};

} // namespace regmappanel

#endif // REGMAPPANEL_MBCONFMAPDIALOG_H
