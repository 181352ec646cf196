#include "projectdialog.h"

#include "filechooser.h"
#include "packagemembers.h"
#include "settingsfileresources.h"
#include "settingspackage.h"
#include "ui_projectdialog.h"

#include <QCollator>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

#include <algorithm>

namespace {

const QString ProjectFileEnding = QStringLiteral(".kxp");

// The visible entries of a folder in the order a reader expects: "Bay_2" before "Bay_10".
QFileInfoList visibleEntries(const QString &folder, QDir::Filters filters)
{
    QFileInfoList entries = QDir(folder).entryInfoList(filters | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    QCollator collator;
    collator.setNumericMode(true);
    std::sort(entries.begin(), entries.end(), [&collator](const QFileInfo &a, const QFileInfo &b) {
        return collator.compare(a.fileName(), b.fileName()) < 0;
    });
    return entries;
}

QString canonicalOrClean(const QString &path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(QFileInfo(path).absoluteFilePath()) : canonical;
}

bool isInside(const QString &path, const QString &folder)
{
    return path == folder || path.startsWith(folder + QLatin1Char('/'));
}

} // namespace

ProjectDialog::ProjectDialog(QWidget *parent, const QString &projectDirectory, const QString &settingFilesFolder)
    : QDialog(parent)
    , ui(new Ui_ProjectDialog)
    , m_projectDirectory(QDir::cleanPath(projectDirectory))
    , m_settingFilesFolder(settingFilesFolder)
{
    initSettingsFileResources();
    ui->setupUi(this);
    QTreeWidget *tree = ui->treeWidget_project;
    tree->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(tree, &QWidget::customContextMenuRequested, this, &ProjectDialog::showContextMenu);
    connect(tree, &QTreeWidget::itemChanged, this, &ProjectDialog::itemChanged);
    connect(tree, &QTreeWidget::itemSelectionChanged, this, &ProjectDialog::selectionChanged);
    connect(tree, &QTreeWidget::itemDoubleClicked, this, &ProjectDialog::itemDoubleClicked);
    // The editor expands the items itself.
    tree->setItemsExpandable(false);
    ui->horizontalLayout_Right->setAlignment(Qt::AlignTop);
    QDir().mkpath(m_projectDirectory);
    clearDirectory(m_projectDirectory);
}

ProjectDialog::~ProjectDialog()
{
    m_archiver.cancel();
    delete ui;
}

void ProjectDialog::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        ui->retranslateUi(this);
    QDialog::changeEvent(event);
}

// --- Folders ---------------------------------------------------------------------------------

int ProjectDialog::levelOf(const QTreeWidgetItem *item)
{
    return item ? item->data(0, Qt::UserRole).toInt() : -1;
}

QString ProjectDialog::parentFolderOf(const QTreeWidgetItem *item) const
{
    return item && item->parent() ? folderOf(item->parent()) : m_projectDirectory;
}

QString ProjectDialog::folderOf(const QTreeWidgetItem *item) const
{
    return parentFolderOf(item) + QLatin1Char('/') + item->data(0, FolderRole).toString();
}

QString ProjectDialog::packagePathOf(const QTreeWidgetItem *bay) const
{
    if (levelOf(bay) != BayLevel || bay->text(1).isEmpty())
        return QString();
    // From the folders as they are now: a renamed bay or substation keeps its package.
    return folderOf(bay) + QLatin1Char('/') + bay->text(1);
}

bool ProjectDialog::removePath(const QString &path)
{
    return SettingsPackage::removeDirectory(path, true);
}

bool ProjectDialog::clearDirectory(const QString &folder)
{
    bool ok = true;
    const QFileInfoList entries
        = QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries)
        ok = removePath(entry.filePath()) && ok;
    return ok;
}

QString ProjectDialog::nameRefusal(const QString &folder, const QString &name, const QString &own) const
{
    if (!PackageMembers::isPlainName(name) || name.startsWith(QLatin1Char('.')))
        return tr("\"%1\" cannot be a name: a name must not be empty, begin with \".\" or hold \"/\", \"\\\" "
                  "or \"..\".")
            .arg(name);
    // Names that differ only in case are one on the relays' and Windows' file systems.
    const QStringList entries
        = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        if (entry != own && entry.compare(name, Qt::CaseInsensitive) == 0)
            return tr("\"%1\" is taken in its folder.").arg(name);
    }
    return QString();
}

QString ProjectDialog::freeName(const QString &folder, const QString &stem) const
{
    const QStringList entries
        = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    QSet<QString> taken;
    for (const QString &entry : entries)
        taken.insert(entry.toCaseFolded());
    int number = 1;
    while (taken.contains((stem + QString::number(number)).toCaseFolded()))
        ++number;
    return stem + QString::number(number);
}

// --- Items -----------------------------------------------------------------------------------

void ProjectDialog::setText(QTreeWidgetItem *item, int column, const QString &text)
{
    const bool updating = m_updating;
    m_updating = true;
    item->setText(column, text);
    m_updating = updating;
}

void ProjectDialog::fitColumns()
{
    ui->treeWidget_project->resizeColumnToContents(1);
    ui->treeWidget_project->resizeColumnToContents(0);
}

QTreeWidgetItem *ProjectDialog::addItem(const QString &name, Level level, QTreeWidgetItem *parent)
{
    static const char *const icons[] = {":/images/project.png", ":/images/substation.png", ":/images/bay.png"};
    const QString folder = (parent ? folderOf(parent) : m_projectDirectory) + QLatin1Char('/') + name;
    if (!QDir().mkpath(folder)) {
        showError(tr("The folder %1 cannot be made.").arg(QDir::toNativeSeparators(folder)));
        return nullptr;
    }
    const bool updating = m_updating;
    m_updating = true;
    auto *item = new QTreeWidgetItem;
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    item->setIcon(0, QIcon(QString::fromLatin1(icons[level])));
    item->setText(0, name);
    item->setData(0, Qt::UserRole, int(level));
    item->setData(0, FolderRole, name);
    if (!parent) {
        ui->treeWidget_project->addTopLevelItem(item);
        ui->treeWidget_project->expandAll();
    } else {
        parent->addChild(item);
        if (level == BayLevel)
            parent->setExpanded(true);
    }
    m_updating = updating;
    fitColumns();
    return item;
}

QTreeWidgetItem *ProjectDialog::addProjectItem(const QString &name)
{
    return addItem(name, ProjectLevel, nullptr);
}

QTreeWidgetItem *ProjectDialog::addSubstationItem(const QString &name, QTreeWidgetItem *parent)
{
    return addItem(name, SubstationLevel, parent);
}

QTreeWidgetItem *ProjectDialog::addBayItem(const QString &name, QTreeWidgetItem *parent)
{
    return addItem(name, BayLevel, parent);
}

QTreeWidgetItem *ProjectDialog::addSubstation(QTreeWidgetItem *project)
{
    if (levelOf(project) != ProjectLevel)
        return nullptr;
    return addSubstationItem(freeName(folderOf(project), QStringLiteral("Substation_")), project);
}

QTreeWidgetItem *ProjectDialog::addBay(QTreeWidgetItem *substation)
{
    if (levelOf(substation) != SubstationLevel)
        return nullptr;
    return addBayItem(freeName(folderOf(substation), QStringLiteral("Bay_")), substation);
}

bool ProjectDialog::removeItem(QTreeWidgetItem *item)
{
    if (!item)
        return false;
    const QString folder = folderOf(item);
    if (!removePath(folder)) {
        // What is left stays in the tree, so that tree and folders still agree.
        showError(tr("The folder %1 cannot be removed.").arg(QDir::toNativeSeparators(folder)));
        return false;
    }
    delete item;
    return true;
}

void ProjectDialog::clearTree()
{
    const bool updating = m_updating;
    m_updating = true;
    ui->treeWidget_project->clear();
    m_updating = updating;
    ui->lineEdit_Kxs->clear();
    ui->frame_KxsSelect->setEnabled(false);
}

void ProjectDialog::rebuildTree()
{
    clearTree();
    const QFileInfoList projects = visibleEntries(m_projectDirectory, QDir::Dirs);
    for (const QFileInfo &project : projects) {
        QTreeWidgetItem *projectItem = addProjectItem(project.fileName());
        if (!projectItem)
            continue;
        const QFileInfoList substations = visibleEntries(project.filePath(), QDir::Dirs);
        for (const QFileInfo &substation : substations) {
            QTreeWidgetItem *substationItem = addSubstationItem(substation.fileName(), projectItem);
            if (!substationItem)
                continue;
            const QFileInfoList bays = visibleEntries(substation.filePath(), QDir::Dirs);
            for (const QFileInfo &bay : bays) {
                QTreeWidgetItem *bayItem = addBayItem(bay.fileName(), substationItem);
                const QFileInfoList files = visibleEntries(bay.filePath(), QDir::Files);
                if (!bayItem || files.isEmpty())
                    continue;
                setText(bayItem, 1, files.first().fileName());
                bayItem->setData(1, Qt::UserRole, files.first().filePath());
            }
        }
    }
    fitColumns();
}

bool ProjectDialog::treeMatches(const QString &folder) const
{
    QSet<QString> folders;
    const QFileInfoList entries = visibleEntries(folder, QDir::AllEntries);
    for (const QFileInfo &entry : entries)
        folders.insert(entry.fileName());
    QSet<QString> items;
    for (int i = 0; i < ui->treeWidget_project->topLevelItemCount(); ++i)
        items.insert(ui->treeWidget_project->topLevelItem(i)->data(0, FolderRole).toString());
    return folders == items;
}

void ProjectDialog::setWorkDirectory(const QString &path)
{
    const QString next = QDir::cleanPath(path);
    const QString current = m_projectDirectory;
    if (next == current)
        return;
    m_projectDirectory = next;
    // The work directory was moved with its project folder: the folders are the tree's still.
    if (!QFileInfo::exists(current) && QFileInfo(next).isDir() && treeMatches(next))
        return;
    // The old folder belongs to a work directory that is given up; the tree goes with it.
    removePath(current);
    clearTree();
    QDir().mkpath(next);
    clearDirectory(next);
}

// --- Tree signals ------------------------------------------------------------------------------

void ProjectDialog::showContextMenu(const QPoint &p)
{
    QTreeWidgetItem *item = ui->treeWidget_project->itemAt(p);
    if (!item || m_busy)
        return;
    const int level = levelOf(item);
    QMenu menu(this);
    QAction *substation = menu.addAction(tr("Add Substation"));
    QAction *bay = menu.addAction(tr("Add Bay"));
    QAction *remove = menu.addAction(tr("Remove"));
    substation->setEnabled(level == ProjectLevel);
    bay->setEnabled(level == SubstationLevel);
    QAction *chosen = menu.exec(ui->treeWidget_project->viewport()->mapToGlobal(p));
    if (chosen == substation)
        addSubstation(item);
    else if (chosen == bay)
        addBay(item);
    else if (chosen == remove)
        removeItem(item);
}

void ProjectDialog::itemChanged(QTreeWidgetItem *item, int column)
{
    Q_UNUSED(column)
    if (m_updating || !item)
        return;
    const QString name = item->text(0);
    const QString old = item->data(0, FolderRole).toString();
    if (name == old)
        return;
    const QString folder = parentFolderOf(item);
    QString refusal = nameRefusal(folder, name, old);
    if (refusal.isEmpty()) {
        QDir dir(folder);
        const QFileInfo oldEntry(dir.filePath(old));
        const bool done = (oldEntry.exists() || oldEntry.isSymLink()) ? dir.rename(old, name) : dir.mkpath(name);
        if (!done)
            refusal = tr("The folder %1 cannot be renamed to \"%2\".")
                          .arg(QDir::toNativeSeparators(oldEntry.filePath()), name);
    }
    if (!refusal.isEmpty()) {
        setText(item, 0, old);
        // The tree's editor is still closing: the message waits until it has.
        showErrorLater(refusal);
        return;
    }
    const bool updating = m_updating;
    m_updating = true;
    item->setData(0, FolderRole, name);
    m_updating = updating;
    fitColumns();
    if (item == ui->treeWidget_project->currentItem())
        selectionChanged();
}

void ProjectDialog::selectionChanged()
{
    const QTreeWidgetItem *item = ui->treeWidget_project->currentItem();
    if (!item)
        return;
    const bool bay = levelOf(item) == BayLevel;
    ui->lineEdit_Kxs->setText(bay ? packagePathOf(item) : QString());
    ui->frame_KxsSelect->setEnabled(bay);
}

void ProjectDialog::itemDoubleClicked(QTreeWidgetItem *item, int column)
{
    if (!item)
        return;
    const bool updating = m_updating;
    m_updating = true;
    item->setFlags(column == 0 ? item->flags() | Qt::ItemIsEditable : item->flags() & ~Qt::ItemIsEditable);
    m_updating = updating;
}

// --- Buttons -----------------------------------------------------------------------------------

void ProjectDialog::newProject()
{
    QDir().mkpath(m_projectDirectory);
    clearDirectory(m_projectDirectory);
    clearTree();
    addProjectItem(QStringLiteral("Project"));
}

void ProjectDialog::on_pushButton_new_clicked()
{
    if (!m_busy)
        newProject();
}

void ProjectDialog::on_pushButton_save_clicked()
{
    if (m_busy)
        return;
    const QString name
        = FileChooser::saveFileName(this, tr("Select .kxs file"), QString(), QStringLiteral("KX Project file (*.kxp)"));
    if (!name.isEmpty())
        saveProject(name);
}

bool ProjectDialog::saveProject(const QString &fileName)
{
    const QString target
        = QFileInfo(fileName.endsWith(ProjectFileEnding) ? fileName : fileName + ProjectFileEnding).absoluteFilePath();
    const QString shown = QDir::toNativeSeparators(target);
    // The archive would take itself in.
    if (isInside(canonicalOrClean(QFileInfo(target).absolutePath()), canonicalOrClean(m_projectDirectory))) {
        showError(tr("The project cannot be saved as %1: that is inside the project's own folder.").arg(shown));
        return false;
    }
    if (QFileInfo(target).isDir()) {
        showError(tr("The project cannot be saved as %1: that is a folder.").arg(shown));
        return false;
    }
    QStringList entries;
    const QFileInfoList top = visibleEntries(m_projectDirectory, QDir::AllEntries);
    for (const QFileInfo &entry : top)
        entries.append(entry.fileName());
    if (entries.isEmpty()) {
        showError(tr("The project is empty; %1 was not written.").arg(shown));
        return false;
    }
    // 7-Zip adds to an archive that exists: the project is packed anew beside the old file, which
    // it replaces only when 7-Zip succeeded.
    const QString temporary = SettingsPackage::temporaryBeside(target);
    QString why;
    if (!m_archiver.pack(temporary, m_projectDirectory, entries)) {
        why = m_archiver.errorString();
    } else if (SettingsPackage::replaceFile(temporary, target, &why)) {
        return true;
    }
    QFile::remove(temporary);
    showError(tr("The project was not saved as %1. %2").arg(shown, why));
    return false;
}

void ProjectDialog::on_pushButton_open_clicked()
{
    if (m_busy)
        return;
    const QString name
        = FileChooser::openFileName(this, tr("Select .kxs file"), QString(), QStringLiteral("KX Project file (*.kxp)"));
    if (!name.isEmpty())
        openProject(name);
}

bool ProjectDialog::openProject(const QString &fileName)
{
    if (m_busy)
        return false;
    const QString shown = QDir::toNativeSeparators(fileName);
    // Unpacked beside the project folder first, with the archive's checks: the open project stays
    // until the new one is complete, and a ".kxp" inside the project folder is read before it goes.
    QTemporaryDir staging(QFileInfo(m_projectDirectory).absolutePath() + QLatin1String("/.kxp-open-XXXXXX"));
    if (!staging.isValid()) {
        showError(tr("The project %1 cannot be opened: %2").arg(shown, staging.errorString()));
        return false;
    }
    const QString unpacked = staging.path() + QLatin1String("/project");
    setBusy(true);
    const bool ok = m_archiver.unpack(fileName, unpacked, PackageArchiver::KeepFolders);
    setBusy(false);
    if (!ok) {
        showError(tr("The project %1 cannot be opened. %2").arg(shown, m_archiver.errorString()));
        return false;
    }
    QDir().mkpath(m_projectDirectory);
    clearDirectory(m_projectDirectory);
    QStringList failed;
    const QFileInfoList entries
        = QDir(unpacked).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        if (!QDir().rename(entry.filePath(), m_projectDirectory + QLatin1Char('/') + entry.fileName()))
            failed.append(entry.fileName());
    }
    rebuildTree();
    if (!failed.isEmpty()) {
        showError(tr("Of the project %1 these entries could not be taken over: %2")
                      .arg(shown, failed.join(QStringLiteral(", "))));
        return false;
    }
    return true;
}

void ProjectDialog::on_pushButton_Browse_clicked()
{
    const QString name = FileChooser::openFileName(
        this, tr("Select .kxs file"), m_settingFilesFolder, QStringLiteral(".kxs file (*.kxs)"));
    if (!name.isEmpty())
        ui->lineEdit_Kxs->setText(name);
}

void ProjectDialog::on_pushButton_ApplyKxs_clicked()
{
    QTreeWidgetItem *item = ui->treeWidget_project->currentItem();
    if (!m_busy && levelOf(item) == BayLevel)
        applyPackage(item, ui->lineEdit_Kxs->text());
}

bool ProjectDialog::applyPackage(QTreeWidgetItem *bay, const QString &path)
{
    if (levelOf(bay) != BayLevel)
        return false;
    const QFileInfo source(path);
    if (path.isEmpty() || !source.isFile()) {
        showError(tr("%1 is no settings file that can be applied.").arg(QDir::toNativeSeparators(path)));
        return false;
    }
    const QString folder = folderOf(bay);
    const QString name = source.fileName();
    // The copy is made before the bay's old package goes, so that applying the bay's own file
    // keeps it.
    const QString temporary = SettingsPackage::temporaryBeside(folder + QLatin1Char('/') + name);
    // A copy that a full disk cut short is no package.
    if (!QDir().mkpath(folder) || !QFile::copy(source.absoluteFilePath(), temporary)
        || QFileInfo(temporary).size() != source.size()) {
        QFile::remove(temporary);
        showError(tr("%1 cannot be copied into the bay %2.").arg(QDir::toNativeSeparators(path), bay->text(0)));
        return false;
    }
    const QFileInfoList old
        = QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : old) {
        if (entry.filePath() != temporary)
            removePath(entry.filePath());
    }
    const QString copy = folder + QLatin1Char('/') + name;
    QString why;
    if (!SettingsPackage::replaceFile(temporary, copy, &why)) {
        QFile::remove(temporary);
        setText(bay, 1, QString());
        bay->setData(1, Qt::UserRole, QVariant());
        showError(tr("%1 cannot be copied into the bay %2: %3").arg(QDir::toNativeSeparators(path), bay->text(0), why));
        return false;
    }
    setText(bay, 1, name);
    bay->setData(1, Qt::UserRole, copy);
    fitColumns();
    return true;
}

void ProjectDialog::on_pushButton_OpenKxs_clicked()
{
    QTreeWidgetItem *item = ui->treeWidget_project->currentItem();
    if (levelOf(item) == BayLevel)
        openBayPackage(item);
}

bool ProjectDialog::openBayPackage(QTreeWidgetItem *bay)
{
    const QString path = packagePathOf(bay);
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        showError(tr("The bay %1 has no settings file.").arg(bay ? bay->text(0) : QString()));
        return false;
    }
    const QString program = m_instanceProgram.isEmpty() ? QCoreApplication::applicationFilePath() : m_instanceProgram;
    // The path goes as it is: a second instance opens it from its command line.
    if (!QProcess::startDetached(program, {path})) {
        showError(tr("%1 cannot be started.").arg(QDir::toNativeSeparators(program)));
        return false;
    }
    return true;
}

// --- Messages ----------------------------------------------------------------------------------

void ProjectDialog::setBusy(bool busy)
{
    m_busy = busy;
    // The archive work keeps events running: the editor takes no commands meanwhile.
    for (QWidget *widget : {static_cast<QWidget *>(ui->treeWidget_project), static_cast<QWidget *>(ui->pushButton_new),
             static_cast<QWidget *>(ui->pushButton_save), static_cast<QWidget *>(ui->pushButton_open)})
        widget->setEnabled(!busy);
}

void ProjectDialog::showError(const QString &text)
{
    QMessageBox::critical(this, tr("Error"), text, QMessageBox::Ok);
}

void ProjectDialog::showErrorLater(const QString &text)
{
    QMetaObject::invokeMethod(
        this, [this, text] { showError(text); }, Qt::QueuedConnection);
}
