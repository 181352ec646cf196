#ifndef PROJECTDIALOG_H
#define PROJECTDIALOG_H

#include "packagearchiver.h"

#include <QDialog>
#include <QString>

class QTreeWidgetItem;
class Ui_ProjectDialog;

// The project editor: the settings packages of a plant in a tree Project > Substation > Bay, one
// package per bay. The tree lives as folders inside the project folder ("projects" in the work
// directory), one folder per item named after it; a bay's folder holds a copy of its package. A
// project is saved as and opened from a ".kxp" file, a zip of the project folder.
//
// The tree and its folders change together, and nothing outside the project folder is created,
// renamed or deleted: names typed in the tree must be plain folder names, free in their folder.
class ProjectDialog : public QDialog
{
    Q_OBJECT

public:
    enum Level { ProjectLevel = 0, SubstationLevel = 1, BayLevel = 2 };
    // Column 0 holds the level in Qt::UserRole and the name of the item's folder in FolderRole
    // (the name it had when its folder was last made or renamed).
    static constexpr int FolderRole = Qt::UserRole + 1;

    ProjectDialog(QWidget *parent, const QString &projectDirectory, const QString &settingFilesFolder);
    ~ProjectDialog() override;

    Ui_ProjectDialog *form() const { return ui; }
    QString projectDirectory() const { return m_projectDirectory; }
    // Moves the project folder. When the folder moved along with the work directory (the old one is
    // gone and the new one holds the tree's folders) the tree stays; otherwise the old folder goes
    // and the tree is cleared with it.
    void setWorkDirectory(const QString &path);
    // Where the package question starts.
    void setSettingFilesFolder(const QString &folder) { m_settingFilesFolder = folder; }
    PackageArchiver *archiver() { return &m_archiver; }
    // The program that opens a bay's package (this one when empty).
    void setInstanceProgram(const QString &program) { m_instanceProgram = program; }

    // An item's folder, and a bay's package copy (empty when it has none).
    QString folderOf(const QTreeWidgetItem *item) const;
    QString packagePathOf(const QTreeWidgetItem *bay) const;
    static int levelOf(const QTreeWidgetItem *item);

    // The commands of the buttons and the context menu, without their questions. Each reports its
    // own failure and returns false.
    void newProject();
    bool saveProject(const QString &fileName);
    bool openProject(const QString &fileName);
    QTreeWidgetItem *addSubstation(QTreeWidgetItem *project);
    QTreeWidgetItem *addBay(QTreeWidgetItem *substation);
    bool removeItem(QTreeWidgetItem *item);
    bool applyPackage(QTreeWidgetItem *bay, const QString &path);
    bool openBayPackage(QTreeWidgetItem *bay);

public slots:
    void showContextMenu(const QPoint &p);
    void itemChanged(QTreeWidgetItem *item, int column);
    void selectionChanged();
    void itemDoubleClicked(QTreeWidgetItem *item, int column);

protected:
    void changeEvent(QEvent *event) override;

private slots:
    void on_pushButton_new_clicked();
    void on_pushButton_save_clicked();
    void on_pushButton_open_clicked();
    void on_pushButton_Browse_clicked();
    void on_pushButton_ApplyKxs_clicked();
    void on_pushButton_OpenKxs_clicked();

private:
    QTreeWidgetItem *addProjectItem(const QString &name);
    QTreeWidgetItem *addSubstationItem(const QString &name, QTreeWidgetItem *parent);
    QTreeWidgetItem *addBayItem(const QString &name, QTreeWidgetItem *parent);
    QTreeWidgetItem *addItem(const QString &name, Level level, QTreeWidgetItem *parent);
    // The folder that holds the item's folder.
    QString parentFolderOf(const QTreeWidgetItem *item) const;
    // The first of stem1, stem2, ... that no entry of the folder has.
    QString freeName(const QString &folder, const QString &stem) const;
    // Why `name` cannot name an entry of `folder` in place of `own`, or an empty text.
    QString nameRefusal(const QString &folder, const QString &name, const QString &own) const;
    void setText(QTreeWidgetItem *item, int column, const QString &text);
    void clearTree();
    void rebuildTree();
    bool treeMatches(const QString &folder) const;
    void fitColumns();
    void setBusy(bool busy);
    void showError(const QString &text);
    void showErrorLater(const QString &text);
    // Deletes a file or a folder tree (links are removed, never followed).
    static bool removePath(const QString &path);
    // Deletes everything inside a folder and keeps the folder.
    static bool clearDirectory(const QString &folder);

    Ui_ProjectDialog *ui;
    QString m_projectDirectory;
    QString m_settingFilesFolder;
    QString m_instanceProgram;
    PackageArchiver m_archiver;
    bool m_updating = false;
    bool m_busy = false;
};

#endif // PROJECTDIALOG_H
