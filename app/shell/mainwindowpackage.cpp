// The main window's side of the settings package: the commands that open, load, save and close it,
// their questions and messages, and what the window shows of a loaded package. The package's state
// and steps live in SettingsPackage.

#include "mainwindow.h"

#include "operation/alarmdialog.h"
#include "operation/auditlogviewer.h"
#include "operation/confchangelog.h"
#include "operation/eventlistdialog.h"
#include "operation/eventwidget.h"
#include "operation/recorddialog.h"
#include "operation/timerdialog.h"
#include "operation/timezonedialog.h"

#include "base/appglobals.h"
#include "base/packageeditor.h"
#include "devicelink/datathread.h"
#include "hostededitor.h"
#include "mimic/mimiceditor.h"
#include "mimic/mimicfile.h"
#include "mimic450/carousel450.h"
#include "mimic450/carouseldesigner.h"
#include "mimic450/mimic450.h"
#include "mimic450/mimiceditorlists.h"
#include "pages/databaseclient.h"
#include "protocolmaps/dnpdialog.h"
#include "protocolmaps/iec103map.h"
#include "protocolmaps/iec104map.h"
#include "protocolmaps/modbusmap.h"
#include "protocolmaps/spamap.h"
#include "settingsdialog.h"
#include "settingsfile/logichandler.h"
#include "settingsfile/packagemembers.h"
#include "settingsfile/printselector.h"
#include "settingsfile/settingspackage.h"
#include "settingsfile/textmembers.h"
#include "shelllog.h"
#include "ui_mainwindow.h"

#include <bridgepanel/panel/bridgepanel.h>
#include <sclpanel/panel/sclpanel.h>
#include <mbconfmapdialog.h>
#include <model/domnode.h>
#include <uanodepanel.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QStatusBar>

namespace area {
struct Package;
}

// The steps of opening, loading, saving and closing the package.
template<> struct MainWindow::Steps<area::Package>
{
    // True (and said so) while a package is being loaded.
    static bool refusedWhileLoading(MainWindow &mw);
    // fileOpen of the package and of the window together.
    static void setPackageState(MainWindow &mw, int state);
    static void showPackageError(MainWindow &mw, const QString &text, const QString &details = QString());
    static bool loadPackageTexts(MainWindow &mw);
    static void loadPackage(MainWindow &mw);
    static void setLoadedActions(MainWindow &mw);
    // Whether a save may replace `target`: asked when it has been changed on disk meanwhile.
    static bool confirmOverwrite(MainWindow &mw, const QString &target);
    static bool packTo(MainWindow &mw, const QString &target, bool saveAs);
    // The work of every editor of the package's members (PackageEditor) that the members do not hold
    // yet, asked for one editor after the other ("Save" takes it into its member); false when the user
    // cancelled the save or an editor could not take its work in.
    static bool takeInEditorWork(MainWindow &mw);
    enum WorkChoice { TakeWork, LeaveWork, CancelSave };
    static WorkChoice askForEditorWork(MainWindow &mw, const QString &text);
    static QString editorWorkText(const PackageEditor &editor);
    // The editors whose work the window measures itself: the logic editors and the older mimic's work copy.
    static void setupHostedEditors(MainWindow &mw);
    // The older mimic's work copy, left by an editor that is gone, when it holds another mimic than
    // mimic.xml (or the package has none).
    static bool olderMimicWorkCopyPending();
    static bool takeInOlderMimicWorkCopy(MainWindow &mw);
    static bool writePackageMember(MainWindow &mw, const QString &name, const QString &text);
    // The close and exit questions: "Save", "Save As..", "Don't Save", "Cancel".
    static SettingsPackage::CloseChoice askToSave(MainWindow &mw, const QString &text);
    static void unloadPackage(MainWindow &mw);
    static void setNoPackageActions(MainWindow &mw);
    static void endZip(MainWindow &mw, int state);
    static void showFileDialogOpen(MainWindow &mw);
    static void zipFinished(MainWindow &mw, bool ok);
};

namespace {

// Marks a package as being loaded for as long as it lives.
class LoadingScope
{
public:
    explicit LoadingScope(SettingsPackage *package)
        : m_package(package)
    {
        m_package->setLoading(true);
    }
    ~LoadingScope() { m_package->setLoading(false); }
    LoadingScope(const LoadingScope &) = delete;
    LoadingScope &operator=(const LoadingScope &) = delete;

private:
    SettingsPackage *m_package;
};

} // namespace

void MainWindow::setupPackage()
{
    m_settingsPackage = new SettingsPackage(m_paramDb, m_guiDescription, *m_dbClient, this);
    connect(m_settingsPackage, &SettingsPackage::zipEnded, this,
        [this](int state) { Steps<area::Package>::endZip(*this, state); });
    connect(m_settingsPackage, &SettingsPackage::unzipEnded, this,
        [this](bool ok) { Steps<area::Package>::zipFinished(*this, ok); });
    // A package of many members takes a while to unpack; the window answers and says how far it is
    // (the progress bar is the page builder's).
    connect(m_settingsPackage->archiver(), &PackageArchiver::progress, this, [this](int done, int total) {
        if (total <= 0)
            return;
        setStatusText(tr("Unpacking %1: %2 of %3 files").arg(QFileInfo(m_settingsPackage->currentFilePath()).fileName())
                          .arg(done)
                          .arg(total));
    });
    Ui_MainWindow &f = *m_ui;
    connect(f.actionOpen, &QAction::triggered, this, [this] { Steps<area::Package>::showFileDialogOpen(*this); });
    connect(f.actionSave, &QAction::triggered, this, &MainWindow::showFileDialogSave);
    connect(f.actionSave_As, &QAction::triggered, this, &MainWindow::showFileDialogSaveAs);
    connect(f.actionClose, &QAction::triggered, this, [this] { closeFile(true); });
    connect(m_dialogs.sclPanel, &sclpanel::SclPanel::saveToKxs, this, &MainWindow::saveCidToPackage);
    connect(m_dialogs.gatewayPanel, &gateway::BridgePanel::saveToKxs, this, &MainWindow::saveGatewayToPackage);
    connect(m_dialogs.opcuaPanel, &uanodepanel::UaNodePanel::saveToKxs, this, &MainWindow::saveOpcuaToPackage);
    Steps<area::Package>::setupHostedEditors(*this);
}

void MainWindow::Steps<area::Package>::setupHostedEditors(MainWindow &mw)
{
    // The logic editor's own save; a diagram it refuses (and has said why) stores nothing.
    new HostedEditor([] { return tr("Logic Editor"); }, [&mw] { return mw.hasUnsavedLogic(); },
        [&mw] {
            if (mw.m_logicEditors.onePage)
                mw.m_logicFiles->saveLogicToKxs41x();
            else
                mw.m_logicFiles->saveLogicToKxs();
            return !mw.hasUnsavedLogic();
        },
        &mw);
    // While the older mimic editor is open it answers itself.
    new HostedEditor([] { return tr("Mimic Editor"); },
        [&mw] { return mw.isFileOpen() && !mw.m_central.mimicEditor && olderMimicWorkCopyPending(); },
        [&mw] { return takeInOlderMimicWorkCopy(mw); }, &mw);
}

bool MainWindow::Steps<area::Package>::refusedWhileLoading(MainWindow &mw)
{
    // Pages are built with events running between them: a command that replaced or removed the
    // package now would pull the description away under the builder.
    if (!mw.m_settingsPackage->isLoading())
        return false;
    mw.setStatusText(tr("The settings file is still being loaded; try again when it has been loaded."));
    return true;
}

void MainWindow::Steps<area::Package>::setPackageState(MainWindow &mw, int state)
{
    mw.m_settingsPackage->setFileOpen(state);
    mw.m_package.setFileOpen(state != SettingsPackage::NoFile);
}

void MainWindow::Steps<area::Package>::showPackageError(MainWindow &mw, const QString &text, const QString &details)
{
    auto *box = new QMessageBox(QMessageBox::Critical, tr("Error"), text, QMessageBox::NoButton, &mw);
    if (!details.isEmpty() && details != text)
        box->setDetailedText(details);
    box->addButton(tr("Close"), QMessageBox::RejectRole);
    box->setStyleSheet(mw.styleSheetFor());
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    box->show();
}

// ---- Opening ----

// Unpacks a package into the work directory and loads it; with `tmp` into "fwtmp", not
// loaded (with `fw` the work directory keeps its files).
void MainWindow::openFile(const QString &filePath, bool tmp, bool fw)
{
    if (filePath.isEmpty() || Steps<area::Package>::refusedWhileLoading(*this))
        return;
    // A name given on the command line or by a project may name nothing: say so, and keep what is
    // loaded.
    if (!tmp && !QFileInfo::exists(filePath)) {
        showErrorMessage(
            tr("The file %1 does not exist.").arg(QDir::toNativeSeparators(filePath)), MessageKind::Critical);
        return;
    }
    if (isFileOpen())
        closeFile(false);
    m_dialogs.writeDialog->setSendEnabled(false);
    m_indicators.liveEditSwitch->setChecked(false);
    clearPrintSelection();
    if (!tmp)
        setWindowTitle(productName() + QLatin1String(" - ") + QFileInfo(filePath).fileName());
    if (!tmp && m_settingsPackage->isOpenElsewhere(filePath)) {
        // A save over what the other saved asks first (confirmOverwrite).
        showErrorMessage(tr("%1 is also open in another %2 window.").arg(QFileInfo(filePath).fileName(), productName()),
            MessageKind::Warning);
    }
    m_settingsPackage->open(filePath, tmp, fw);
}

// File > Open; and its second half for a package chosen elsewhere (false: the user kept the
// loaded one).
void MainWindow::Steps<area::Package>::showFileDialogOpen(MainWindow &mw)
{
    if (Steps<area::Package>::refusedWhileLoading(mw))
        return;
    QFileDialog &dialog = *mw.m_dialogs.packageFile;
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(QStringLiteral("*.kxs"));
    dialog.setDirectory(mw.m_options.dialogFolder(QStringLiteral("open")));
    dialog.setWindowTitle(tr("Open"));
    // The file is chosen before the loaded package is closed: cancelling the dialog keeps it.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    mw.m_options.rememberDialogFolder(QStringLiteral("open"), dialog.selectedFiles().constFirst());
    mw.openChosenFile(dialog.selectedFiles().constFirst());
}

bool MainWindow::openChosenFile(const QString &filePath)
{
    if (filePath.isEmpty() || Steps<area::Package>::refusedWhileLoading(*this))
        return false;
    if (isFileOpen() && !closeFile(true))
        return false;
    // What a failed earlier load left on screen goes before the chosen package comes.
    Steps<area::Package>::unloadPackage(*this);
    openFile(filePath);
    return true;
}

// Unpacks the members named by `member` (a name or pattern) of an archive into "fwtmp", or a
// whole archive into `destination` (returns when done; true when unpacked).
void MainWindow::extractPackageMember(const QString &zipFile, const QString &member)
{
    if (zipFile.isEmpty() || Steps<area::Package>::refusedWhileLoading(*this))
        return;
    if (isFileOpen())
        closeFile(false);
    clearPrintSelection();
    m_settingsPackage->extractMember(zipFile, member);
}

bool MainWindow::unzip(const QString &zipFile, const QString &destination)
{
    return m_settingsPackage->unzip(zipFile, destination);
}

void MainWindow::Steps<area::Package>::zipFinished(MainWindow &mw, bool ok)
{
    // The callers check for the members they need; the reason stays in the log.
    if (!ok)
        qCDebug(lcShell) << "unzip failed:" << mw.m_settingsPackage->zipOutput();
}

// ---- The end of the archiver's job, and loading ----

// The main archiver's job ended with `state` (0, or 7-Zip's exit code, or -1).
void MainWindow::Steps<area::Package>::endZip(MainWindow &mw, int state)
{
    switch (mw.m_settingsPackage->endAction(state)) {
    case SettingsPackage::ReportFailure: {
        // One sentence; 7-Zip's listing goes into the box's details, which scroll. The window's title
        // no longer names the file that did not open. A cause the system named (a full disk, a folder
        // without rights) is the disk's, not the package's.
        const QString name = QFileInfo(mw.m_settingsPackage->currentFilePath()).fileName();
        const QString cause = mw.m_settingsPackage->zipCause();
        QString text;
        if (!cause.isEmpty()) {
            text = tr("%1 could not be unpacked into %2: %3.")
                       .arg(name, QDir::toNativeSeparators(QFileInfo(workDirectory()).absolutePath()), cause);
        } else if (const QString damage = mw.m_settingsPackage->archiver()->damageText(name); !damage.isEmpty()) {
            // 7-Zip found the archive damaged (a member that unpacks to other data than the archive states).
            text = damage;
        } else if (mw.m_settingsPackage->zipFailureKind() == PackageArchiver::ArchiverFailed)
            text = tr("%1 is not a complete settings file: %2").arg(name, mw.m_settingsPackage->zipFailure());
        else
            text = tr("%1 cannot be opened: %2").arg(name, mw.m_settingsPackage->zipFailure());
        if (mw.m_settingsPackage->zipMode() == SettingsPackage::UnpackMode && mw.m_settingsPackage->loadAfterUnzip())
            mw.setWindowTitle(productName());
        Steps<area::Package>::showPackageError(mw, text, mw.m_settingsPackage->zipOutput());
        break;
    }
    case SettingsPackage::FinishSave:
        mw.setWindowTitle(
            productName() + QLatin1String(" - ") + QFileInfo(mw.m_settingsPackage->currentFilePath()).fileName());
        mw.m_central.refreshTimer->start(mw.m_options.updateInterval);
        mw.setStatusText(tr("Saved!"));
        break;
    case SettingsPackage::FinishTemporaryUnpack:
        // The firmware update and a waiting script follow the package's temporaryUnpackEnded().
        break;
    case SettingsPackage::LoadPackage:
        Steps<area::Package>::loadPackage(mw);
        break;
    case SettingsPackage::NoAction:
        break;
    }
}

bool MainWindow::Steps<area::Package>::loadPackageTexts(MainWindow &mw)
{
    if (mw.m_dialogs.settings->kxsLanguage != 0) {
        if (mw.m_settingsPackage->loadLanguageTexts())
            return true;
        QMessageBox box(QMessageBox::NoIcon, QString(),
            tr("Unable to load language.lan GUI translations. Using English instead."), QMessageBox::Ok);
        box.setStyleSheet(mw.styleSheetFor());
        box.exec();
    }
    if (mw.m_settingsPackage->loadEnglishTexts())
        return true;
    QMessageBox box(QMessageBox::NoIcon, QString(), tr("Unable to load GUI translations"), QMessageBox::Ok);
    box.setStyleSheet(mw.styleSheetFor());
    box.exec();
    return false;
}

void MainWindow::Steps<area::Package>::loadPackage(MainWindow &mw)
{
    const LoadingScope loading(mw.m_settingsPackage);
    // Members doubled in case or stored under Windows paths: said so, not as the first one missing.
    const QString misplaced = mw.m_settingsPackage->memberProblem();
    if (!misplaced.isEmpty()) {
        showPackageError(mw, misplaced);
        return;
    }
    if (!loadPackageTexts(mw))
        return;
    const QString error = mw.m_settingsPackage->loadDescription();
    if (!error.isEmpty()) {
        showPackageError(mw, error);
        return;
    }
    // Live edit writes the pages' values straight into the relay: only into the parameter set
    // they were made for.
    const bool differs = mw.m_settingsPackage->differsFromRelay(mw.isOnline(), mw.m_worker->relayCrc());
    mw.allowLiveEdit(!differs);
    if (differs) {
        mw.showErrorMessage(tr("The setting file used is different than the one in the relay. Please download a new "
                               "setting file from the relay."));
    }
    if (mw.m_settingsPackage->needsNewerProgram()) {
        QMessageBox box(QMessageBox::NoIcon, QString(),
            tr("%1 version is too old for this setting file. It is recommended to get a newer version of this "
               "software. Proceed at your own risk.")
                .arg(productName()),
            QMessageBox::Ok);
        box.setStyleSheet(mw.styleSheetFor());
        box.exec();
    }
    if (mw.isOnline()) {
        mw.setCommandEnabled(mw.m_ui->actionWrite_Settings, true);
        mw.setCommandEnabled(mw.m_ui->actionWrite_To_Relay, true);
        mw.m_dialogs.writeDialog->setSendEnabled(true);
    }
    // Nothing after the values stops the load: a missing member leaves its panel empty.
    mw.loadPackageMembers();
    setPackageState(mw, SettingsPackage::LoadedFile);
    // The editors' signal names follow the new parameter set before the pages are built.
    mw.updateTrans();
    mw.loadMenuStructure();
    // Values the parameters cannot hold are shown as held and marked on their rows; the summary names them.
    const QStringList invalid = mw.m_settingsPackage->invalidStoredValues();
    // What the package file holds: a close after nothing was changed asks nothing.
    mw.m_settingsPackage->markMembersSaved();
    if (!invalid.isEmpty()) {
        mw.showErrorMessage(tr("%n value(s) of %1 are not valid values of their parameters; their rows are marked:",
                                nullptr, invalid.size())
                                .arg(QFileInfo(mw.m_settingsPackage->currentFilePath()).fileName())
                + QLatin1Char('\n') + listedNames(invalid),
            MessageKind::Warning);
    }
    // A values file cut short, or one of another parameter set, leaves parameters without a value: they
    // show blank and a save would keep the package so. Said once, here, with the names.
    const QStringList missing = mw.m_settingsPackage->missingValues();
    if (!missing.isEmpty()) {
        mw.showErrorMessage(tr("%n of the relay's %1 parameter(s) have no value in %2; their rows show blank, and "
                               "the package is saved without them:",
                                nullptr, missing.size())
                                .arg(mw.paramDatabase().parameterCount())
                                .arg(QFileInfo(mw.m_settingsPackage->currentFilePath()).fileName())
                + QLatin1Char('\n') + listedNames(missing),
            MessageKind::Warning);
    }
    setLoadedActions(mw);
    mw.applyRelaySeries();
    if (!mw.isOnline())
        mw.m_indicators.addressBox->setEditText(mw.m_settingsPackage->parameterText(QStringLiteral("NCOM1_IP_1")));
    // What the editors show now is what the package holds: a close without an edit asks nothing.
    PackageEditor::markAllSaved(&mw);
}

void MainWindow::Steps<area::Package>::setLoadedActions(MainWindow &mw)
{
    Ui_MainWindow &f = *mw.m_ui;
    for (QAction *action :
        {f.actionEvent_List, f.actionModbus_Map, f.actionModbus_Configurator, f.actionSave, f.actionSave_As,
            f.actionExport_settings, f.actionImport_settings, f.actionClear_Matrix, f.actionFind_Signal_Usage,
            f.actionCopy_SG_settings, f.actionRear_Panel, f.actionSet_Alarm_Events, f.actionCalibrations})
        mw.setCommandEnabled(action, true);
    mw.m_dialogs.sclPanel->setSaveToKxsEnabled(true);
    mw.m_dialogs.gatewayPanel->setKxsActionsEnabled(true);
    mw.m_dialogs.opcuaPanel->setKxsActionsEnabled(true);
}

// ---- Saving ----

bool MainWindow::Steps<area::Package>::confirmOverwrite(MainWindow &mw, const QString &target)
{
    if (!mw.m_settingsPackage->changedOnDisk(target))
        return true;
    QMessageBox box(QMessageBox::Warning, tr("Save"),
        tr("%1 has been changed on disk since it was opened or saved here, by another window or program.")
            .arg(QFileInfo(target).fileName()),
        QMessageBox::NoButton, &mw);
    box.setInformativeText(tr("Saving now replaces those changes with the settings of this window."));
    box.setStyleSheet(mw.styleSheetFor());
    QAbstractButton *overwrite = box.addButton(tr("Save Anyway"), QMessageBox::AcceptRole);
    box.setDefaultButton(box.addButton(tr("Cancel"), QMessageBox::RejectRole));
    box.exec();
    return box.clickedButton() == overwrite;
}

MainWindow::Steps<area::Package>::WorkChoice MainWindow::Steps<area::Package>::askForEditorWork(
    MainWindow &mw, const QString &text)
{
    QMessageBox box(QMessageBox::Question, tr("Save"), text, QMessageBox::NoButton, &mw);
    box.setInformativeText(tr("Save it into the settings file as well?"));
    box.setStyleSheet(mw.styleSheetFor());
    QAbstractButton *save = box.addButton(tr("Save"), QMessageBox::AcceptRole);
    QAbstractButton *leave = box.addButton(tr("Don't Save"), QMessageBox::DestructiveRole);
    QPushButton *cancel = box.addButton(tr("Cancel"), QMessageBox::RejectRole);
    box.setDefaultButton(qobject_cast<QPushButton *>(save));
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == save)
        return TakeWork;
    if (box.clickedButton() == leave)
        return LeaveWork;
    return CancelSave;
}

bool MainWindow::Steps<area::Package>::olderMimicWorkCopyPending()
{
    const QString copy = PackageMembers::path(workDirectory(), MimicFile::workCopyName());
    if (!QFileInfo(copy).isFile())
        return false;
    const QString mimic = PackageMembers::path(workDirectory(), MimicFile::memberName());
    QByteArray copyBytes;
    QByteArray mimicBytes;
    QString error;
    if (!PackageMembers::readBytes(copy, QIODevice::NotOpen, &copyBytes, &error))
        return false;
    return !QFileInfo(mimic).isFile() || !PackageMembers::readBytes(mimic, QIODevice::NotOpen, &mimicBytes, &error)
        || copyBytes != mimicBytes;
}

bool MainWindow::Steps<area::Package>::takeInOlderMimicWorkCopy(MainWindow &mw)
{
    // Through an editor of its own, not shown: the writer puts the carousel of the package's
    // mimic.xml into the member, and removes the work copy.
    MimicEditor editor(&mw, &mw);
    editor.hide();
    const QString copy = PackageMembers::path(workDirectory(), MimicFile::workCopyName());
    return editor.readMimic(copy) && editor.saveIntoPackage();
}

QString MainWindow::Steps<area::Package>::editorWorkText(const PackageEditor &editor)
{
    const QString part = editor.unsavedPackagePart();
    if (!part.isEmpty()) {
        return tr("The %1 holds changes to %2 that are not in the settings file yet.")
            .arg(editor.packageEditorName(), part);
    }
    return tr("The %1 holds changes that are not in the settings file yet.").arg(editor.packageEditorName());
}

bool MainWindow::Steps<area::Package>::takeInEditorWork(MainWindow &mw)
{
    // Held by guarded pointers: a question runs events, and an editor may go meanwhile.
    QList<QPointer<QObject>> editors;
    for (QObject *editor : PackageEditor::editorObjectsOf(&mw))
        editors.append(editor);
    for (const QPointer<QObject> &object : qAsConst(editors)) {
        auto *editor = qobject_cast<PackageEditor *>(object.data());
        if (!editor || !editor->hasUnsavedPackageWork())
            continue;
        switch (askForEditorWork(mw, editorWorkText(*editor))) {
        case TakeWork:
            // A write that failed has been told and stops the package's save.
            if (!editor->takeInPackageWork())
                return false;
            break;
        case LeaveWork:
            break;
        case CancelSave:
            return false;
        }
    }
    return true;
}

bool MainWindow::Steps<area::Package>::packTo(MainWindow &mw, const QString &target, bool saveAs)
{
    if (!confirmOverwrite(mw, target))
        return false;
    if (!takeInEditorWork(mw))
        return false;
    mw.m_central.refreshTimer->stop();
    mw.setStatusText(tr("Saving..."));
    if (!mw.m_settingsPackage->save(target)) {
        mw.statusBar()->clearMessage();
        showPackageError(mw, mw.m_settingsPackage->errorString(), mw.m_settingsPackage->errorDetails());
        // The package stays loaded: its pages go on refreshing.
        if (mw.isFileOpen())
            mw.m_central.refreshTimer->start(mw.m_options.updateInterval);
        return false;
    }
    if (saveAs) {
        mw.m_settingsPackage->setCurrentFilePath(target);
        setPackageState(mw, SettingsPackage::SavedAsFile);
    }
    // A save ends as the archiver's jobs end.
    endZip(mw, 0);
    return true;
}

// Save, Save As and close: false when cancelled, failed or (closing) kept.
bool MainWindow::showFileDialogSave()
{
    if (Steps<area::Package>::refusedWhileLoading(*this))
        return false;
    m_settingsPackage->setZipMode(SettingsPackage::PackMode);
    if (m_settingsPackage->fileOpen() == SettingsPackage::NoFile)
        return showFileDialogSaveAs();
    return Steps<area::Package>::packTo(*this, SettingsPackage::saveTarget(m_settingsPackage->currentFilePath()), false);
}

bool MainWindow::showFileDialogSaveAs()
{
    if (Steps<area::Package>::refusedWhileLoading(*this))
        return false;
    m_settingsPackage->setZipMode(SettingsPackage::PackMode);
    QFileDialog &dialog = *m_dialogs.packageFile;
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(QStringLiteral("*.kxs"));
    dialog.setDirectory(m_options.dialogFolder(QStringLiteral("save")));
    // The name offered is the package's own: the dialog is also Open's, and a close on the way to opening
    // another package would offer the name just chosen to open.
    const QString current = m_settingsPackage->currentFilePath();
    dialog.selectFile(current.isEmpty() ? QString() : QFileInfo(current).fileName());
    dialog.setWindowTitle(tr("Save as"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    m_options.rememberDialogFolder(QStringLiteral("save"), dialog.selectedFiles().constFirst());
    return Steps<area::Package>::packTo(
        *this, SettingsPackage::saveAsTarget(dialog.selectedFiles().constFirst()), true);
}

// The panels' own members into the work directory.
void MainWindow::saveCidToPackage(const sclpanel::DomNode *root)
{
    if (!root)
        return;
    const QString path = workDirectory() + QLatin1String("/SERVER.CID");
    QString error;
    if (!root->saveToFile(path, error)) {
        reportSaveFailure(error.isEmpty() ? tr("Could not save %1.").arg(QDir::toNativeSeparators(path)) : error);
        return;
    }
    // The relay's "server.cid" and this one are one member.
    PackageMembers::removeOtherSpellings(workDirectory(), path);
    m_dialogs.sclPanel->markPackageWorkSaved();
    setStatusText(tr(".CID file saved."));
}

void MainWindow::saveGatewayToPackage(const QString &text)
{
    m_dialogs.gatewayPanel->setCurrentConfigFile(m_settingsPackage->memberPath(QStringLiteral("gateway.csv")));
    if (!Steps<area::Package>::writePackageMember(*this, QStringLiteral("gateway.csv"), text))
        return;
    m_dialogs.gatewayPanel->markPackageWorkSaved();
    setStatusText(tr("Gateway configuration file saved."));
}

void MainWindow::saveOpcuaToPackage(const QString &text)
{
    if (!Steps<area::Package>::writePackageMember(*this, QStringLiteral("opcua.csv"), text))
        return;
    m_dialogs.opcuaPanel->openConfigFile(m_settingsPackage->memberPath(QStringLiteral("opcua.csv")));
    m_dialogs.opcuaPanel->markPackageWorkSaved();
    setStatusText(tr("OPCUA configuration file saved."));
}

bool MainWindow::Steps<area::Package>::writePackageMember(MainWindow &mw, const QString &name, const QString &text)
{
    // A lost panel save is reported: the user would otherwise pack the old member believing it new.
    QString error;
    if (TextMembers::write(workDirectory(), name, text, false, &error))
        return true;
    mw.reportSaveFailure(tr("Could not write %1: %2").arg(name, error));
    return false;
}

// ---- Closing ----

SettingsPackage::CloseChoice MainWindow::Steps<area::Package>::askToSave(MainWindow &mw, const QString &text)
{
    QMessageBox box;
    box.setStyleSheet(mw.styleSheetFor());
    QAbstractButton *save = box.addButton(tr("Save"), QMessageBox::ActionRole);
    QAbstractButton *saveAs = box.addButton(tr("Save As.."), QMessageBox::ActionRole);
    QAbstractButton *dontSave = box.addButton(tr("Don't Save"), QMessageBox::ActionRole);
    box.addButton(tr("Cancel"), QMessageBox::ActionRole);
    box.setText(text);
    box.exec();
    // A box closed by the window manager counts as "Cancel".
    const QAbstractButton *clicked = box.clickedButton();
    if (clicked == save)
        return SettingsPackage::SaveChoice;
    if (clicked == saveAs)
        return SettingsPackage::SaveAsChoice;
    if (clicked == dontSave)
        return SettingsPackage::DontSaveChoice;
    return SettingsPackage::CancelChoice;
}

bool MainWindow::hasUnsavedWork()
{
    if (!isFileOpen())
        return false;
    return m_settingsPackage->valuesChanged() || m_settingsPackage->membersChanged() || PackageEditor::anyUnsaved(this);
}

bool MainWindow::closeFile(bool showMsg)
{
    if (Steps<area::Package>::refusedWhileLoading(*this))
        return false;
    // Nothing to lose: no question.
    if (showMsg && !hasUnsavedWork())
        showMsg = false;
    const auto ask = [this] {
        return Steps<area::Package>::askToSave(
            *this, tr("You're about to close this file.\nSave the file before closing?"));
    };
    if (!SettingsPackage::confirmClose(
            showMsg, ask, [this] { return showFileDialogSave(); }, [this] { return showFileDialogSaveAs(); }))
        return false;
    Steps<area::Package>::unloadPackage(*this);
    return true;
}

// The exit question with a package loaded; true when the program may end.
bool MainWindow::closeFileForExit()
{
    if (Steps<area::Package>::refusedWhileLoading(*this))
        return false;
    if (!hasUnsavedWork()) {
        // Nothing to save: the question of a window without a package.
        QMessageBox box;
        box.setStyleSheet(styleSheetFor());
        box.setText(tr("Exit the program?"));
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::Cancel);
        if (box.exec() != QMessageBox::Yes)
            return false;
        return closeFile(false);
    }
    const auto ask = [this] {
        return Steps<area::Package>::askToSave(
            *this, tr("You're about to exit the program.\nSave the file before exiting?"));
    };
    if (!SettingsPackage::confirmClose(
            true, ask, [this] { return showFileDialogSave(); }, [this] { return showFileDialogSaveAs(); }))
        return false;
    return closeFile(false);
}

void MainWindow::Steps<area::Package>::unloadPackage(MainWindow &mw)
{
    mw.m_indicators.liveEditSwitch->setChecked(false);
    // The protocol map views, the logs, the record dialog and the event
    // widget are emptied here once they are part of the program.
    mw.m_dialogs.modbusConfigurator->clear();
    mw.m_dialogs.dnp->clear();
    mw.m_dialogs.auditLog->clear();
    mw.m_dialogs.confChangeLog->clear();
    mw.m_dialogs.recorder->clear();
    mw.m_dialogs.iec103Map->clear();
    mw.m_dialogs.iec104Map->clear();
    mw.m_dialogs.modbusMap->clear();
    mw.m_dialogs.spaMap->clear();
    mw.m_dialogs.sclPanel->setSaveToKxsEnabled(false);
    mw.m_dialogs.sclPanel->clear();
    mw.m_dialogs.gatewayPanel->setKxsActionsEnabled(false);
    mw.m_dialogs.gatewayPanel->clear();
    mw.m_dialogs.opcuaPanel->setKxsActionsEnabled(false);
    mw.m_dialogs.carouselDesigner->clear();
    mw.m_dialogs.carousel450->clear();
    clearCarouselLists();
    // What the member readers kept for the dialogs.
    mw.m_package.forgetMembers();
    mw.m_dialogs.timers->setTimerConfig(QString());
    mw.m_dialogs.timeZone->clear();
    mw.clearSignalLocator();
    // The 450-series mimic editor and its condition and measurement lists describe the parameters of this
    // package; its slot files stay in the work directory.
    delete mw.m_mimic450.editor;
    clearMimicEditorLists();
    mw.m_dialogs.eventList->clear();
    mw.m_dialogs.eventWidget->clearLiveEvents();
    mw.m_dialogs.eventWidget->clearHistory();
    mw.m_dialogs.alarms->clear();
    emit mw.timerInputsLoaded(QStringList(), QStringList());
    mw.clearPrintSelection();

    mw.resetCentralView();
    mw.m_ui->stackedWidget->setCurrentWidget(mw.m_central.viewContainer);
    mw.m_central.centralMode = -1;
    mw.m_central.refreshTimer->stop();
    mw.m_central.dropPages();
    mw.m_central.viewPath.clear();
    mw.m_central.selectedMenuIndex.clear();
    // The editors show the package's logic: what they hold unsaved goes with the package.
    mw.discardLogicEditors();
    // Description, values, the stored CRC and the work directory ("projects" stays).
    mw.m_settingsPackage->unload();
    if (mw.m_logicIndex)
        mw.m_logicIndex->invalidate();
    setPackageState(mw, SettingsPackage::NoFile);

    setNoPackageActions(mw);
    mw.setWindowTitle(productName());
}

void MainWindow::Steps<area::Package>::setNoPackageActions(MainWindow &mw)
{
    Ui_MainWindow &f = *mw.m_ui;
    for (QAction *action : {f.actionEvent_List, f.actionModbus_Map, f.actionModbus_Configurator, f.actionSPA_Map,
             f.actionDNP, f.actionIEC103_Map, f.actionClose, f.actionSave, f.actionSave_As, f.action450_Mimic_Editor,
             f.actionLogic_Editor_2, f.action450_Carousel_Designer, f.actionClear_Matrix, f.actionFind_Signal_Usage,
             f.actionCopy_SG_settings, f.actionRear_Panel, f.actionCalibrations, f.actionDI_Configurator,
             f.actionWrite_Settings, f.actionWrite_To_Relay, f.actionSet_Alarm_Events})
        action->setEnabled(false);
    mw.m_dialogs.writeDialog->setSendEnabled(false);
    for (QAction *action : {f.actionMimic_editor, f.actionLogic_Editor, f.actionCarousel_Designer}) {
        action->setVisible(false);
        action->setEnabled(false);
    }
    if (mw.isOnline())
        mw.setCommandEnabled(f.actionUpgrade_Firmware, true);
}

QString MainWindow::listedNames(const QStringList &names)
{
    const int shown = 20;
    QString list = names.mid(0, shown).join(QLatin1Char('\n'));
    if (names.size() > shown)
        list += QLatin1Char('\n') + tr("... and %n more.", nullptr, names.size() - shown);
    return list;
}
