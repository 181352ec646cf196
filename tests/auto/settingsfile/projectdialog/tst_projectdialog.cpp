// The project editor: its tree and folders, the ".kxp" files made and opened with the real 7-Zip,
// the packages of the bays, and the project folder following the main window's work directory.
#include "testpaths.h"
#include "../filetoolstest.h"
#include "packagetest.h"
#include "messageboxcatcher.h"

#include "settingsfile/filechooser.h"
#include "settingsfile/projectdialog.h"
#include "base/appglobals.h"
#include "shell/mainwindow.h"
#include "shell/settingsdialog.h"
#include "ui_mainwindow.h"
#include "ui_projectdialog.h"

#include <QMenu>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

// Lets a test data column and QFETCH carry the member lists; the macro has to stand outside any
// namespace.
Q_DECLARE_METATYPE(QVector<packagetest::Member>)

namespace {

// The tree as "name[=package]" entries with their children in brackets.
QString describe(const QTreeWidgetItem *item)
{
    // A bay with a package gives "Bay_1=a.kxs" and one without gives "Bay_1", so one string
    // compares both the names and the packages.
    QString text = item->text(0);
    if (!item->text(1).isEmpty())
        text += QLatin1Char('=') + item->text(1);
    // The brackets appear only with children: "Project(Substation_1(Bay_1),Substation_2)".
    if (item->childCount() > 0) {
        QStringList children;
        for (int i = 0; i < item->childCount(); ++i)
            children << describe(item->child(i));
        text += QLatin1Char('(') + children.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    return text;
}

// Gives an empty string for an empty tree; a second top-level item would show up after a ";".
QString describe(const QTreeWidget *tree)
{
    QStringList top;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        top << describe(tree->topLevelItem(i));
    return top.join(QLatin1Char(';'));
}

} // namespace

// The tests share one temporary folder for the whole run, but get a new dialog each. init()
// removes only "work" below it, so packages and project files written beside "work" are still
// there for later tests.
class tst_ProjectDialog : public QObject
{
    Q_OBJECT

private:
    // Declared before the dialog, so it is destroyed after it and the dialog's folders exist as
    // long as the dialog does.
    QTemporaryDir m_dir;
    // The project folder given to the dialog, set by init(). It does not follow the dialog when a
    // test moves it with setWorkDirectory().
    QString m_projects;
    // Null between tests, and in the tests that use the main window's own editor instead.
    std::unique_ptr<ProjectDialog> m_dialog;

    QTreeWidget *tree() const { return m_dialog->form()->treeWidget_project; }
    // Null while no project is open. Looked up anew at each call, because newProject() replaces
    // the item and a kept pointer would dangle.
    QTreeWidgetItem *project() const { return tree()->topLevelItem(0); }

    // Writes a package to apply, outside the project folder, so that a test can tell the source
    // from the bay's copy. An empty path means it could not be written.
    QString package(const QString &name, const QByteArray &content = "package")
    {
        const QString path = m_dir.filePath("packages/" + name);
        // QFile creates no folders, so the parent has to be there first.
        QDir().mkpath(QFileInfo(path).absolutePath());
        return packagetest::writeFile(path, content) ? path : QString();
    }

    // Opens the item's context menu, notes its entries (" (off)" for a disabled one) and chooses
    // the entry `choice`, or none.
    QStringList contextMenu(QTreeWidgetItem *item, const QString &choice)
    {
        // Relies on showContextMenu() returning once the menu has closed: the answer is queued
        // before the call and runs inside the menu's own event loop, filling this list through a
        // reference.
        QStringList seen;
        const QPoint point = tree()->visualItemRect(item).center();
        // A named std::function, so that the lambda can queue itself again while the menu is not
        // up yet.
        std::function<void()> answer;
        answer = [&] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu) {
                // Tries again 10 ms later, leaving the event loop free to open the menu.
                QTimer::singleShot(10, answer);
                return;
            }
            QAction *chosen = nullptr;
            for (QAction *action : menu->actions()) {
                // Noted before the click or close below, while the menu and its actions surely
                // exist.
                seen << action->text() + (action->isEnabled() ? QString() : QStringLiteral(" (off)"));
                if (action->text() == choice)
                    chosen = action;
            }
            // A disabled or unknown choice closes the menu instead, since a click on a disabled
            // entry would leave it open and the test hanging.
            if (chosen && chosen->isEnabled())
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(chosen).center());
            else
                menu->close();
        };
        // With a delay of 0 the answer runs as soon as an event loop does, which is the menu's.
        QTimer::singleShot(0, answer);
        m_dialog->showContextMenu(point);
        return seen;
    }

    // Project > Substation_1 > Bay_1 (a.kxs), Bay_2 (b.kxs); Substation_2.
    void buildPlant()
    {
        // The common start of most tests. A QVERIFY that fails in here leaves only this function;
        // the calling test is marked as failed but goes on.
        m_dialog->newProject();
        QTreeWidgetItem *s1 = m_dialog->addSubstation(project());
        m_dialog->addSubstation(project());
        // The contents "A" and "B" differ, so that a test can tell which package ended up in which
        // bay.
        QVERIFY(m_dialog->applyPackage(m_dialog->addBay(s1), package("a.kxs", "A")));
        QVERIFY(m_dialog->applyPackage(m_dialog->addBay(s1), package("b.kxs", "B")));
        QCOMPARE(describe(tree()), QStringLiteral("Project(Substation_1(Bay_1=a.kxs,Bay_2=b.kxs),Substation_2)"));
    }

private slots:
    // Runs once before the tests; when it fails, QtTest runs none of them.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY2(!PackageArchiver::defaultProgram().isEmpty(), "7-Zip is needed");
    }
    // Runs before each test, and before each row of a test with data.
    void init()
    {
        m_projects = m_dir.filePath("work/projects");
        // Removed before the dialog is made, because its constructor creates the project folder
        // and a later removal would take that away.
        QDir(m_dir.filePath("work")).removeRecursively();
        m_dialog = std::make_unique<ProjectDialog>(nullptr, m_projects, m_dir.filePath("settingfiles"));
        m_dialog->show();
    }
    // Runs after a failed test too, so the next one does not inherit its dialog or its answers.
    void cleanup()
    {
        m_dialog.reset();
        // The answerer outlives the test that set it and holds references to that test's local
        // variables, so it must go before anything asks for a file again.
        FileChooser::setAnswerer({});
    }

    void form()
    {
        Ui_ProjectDialog *f = m_dialog->form();
        QCOMPARE(m_dialog->objectName(), QStringLiteral("ProjectDialog"));
        QCOMPARE(m_dialog->windowTitle(), QStringLiteral("Project Editor"));
        // The size is taken from a dialog that was not shown, since showing can change it. This
        // one has the same project folder, which is still empty here.
        ProjectDialog fresh(nullptr, m_projects, QString());
        QCOMPARE(fresh.size(), QSize(759, 613));
        QCOMPARE(f->pushButton_new->text(), QStringLiteral("New Project"));
        QCOMPARE(f->pushButton_save->text(), QStringLiteral("Save Project"));
        QCOMPARE(f->pushButton_open->text(), QStringLiteral("Open Project"));
        QCOMPARE(f->label->text(), QStringLiteral("Select Kxs:"));
        QCOMPARE(f->pushButton_Browse->text(), QStringLiteral("..."));
        QCOMPARE(f->pushButton_Browse->minimumWidth(), 42);
        QCOMPARE(f->pushButton_Browse->styleSheet(), QStringLiteral("QPushButton{min-width: 40px;}"));
        QCOMPARE(f->pushButton_ApplyKxs->text(), QStringLiteral("Apply"));
        QCOMPARE(f->pushButton_OpenKxs->text(), QStringLiteral("Open Kxs"));
        // The position is row 1, column 1: "Open Kxs" stands in the row below "Apply".
        QCOMPARE(f->gridLayout->itemAtPosition(1, 1)->widget(), f->pushButton_OpenKxs);
        QCOMPARE(f->gridLayout->itemAtPosition(0, 3)->widget(), f->pushButton_ApplyKxs);
        QVERIFY(!f->frame_KxsSelect->isEnabled());
        QCOMPARE(f->frame_KxsSelect->maximumHeight(), 100);
        QCOMPARE(f->frame_KxsSelect->frameShape(), QFrame::NoFrame);
        QTreeWidget *t = f->treeWidget_project;
        QCOMPARE(t->columnCount(), 2);
        QVERIFY(t->isHeaderHidden());
        QCOMPARE(t->maximumWidth(), 300);
        // With this policy the tree reports a right click with its position instead of showing a
        // menu itself.
        QCOMPARE(t->contextMenuPolicy(), Qt::CustomContextMenu);
        QVERIFY(!t->rootIsDecorated());
        QVERIFY(!t->itemsExpandable());
        QVERIFY(t->isAnimated());
        QCOMPARE(t->autoExpandDelay(), 0);
        QVERIFY(t->styleSheet().contains(":/images/branch-end.png"));
        QCOMPARE(f->horizontalLayout_Right->contentsMargins().top(), 40);
        QVERIFY(!QIcon(":/images/bay.png").isNull());
        QVERIFY(!QIcon(":/images/vline.png").isNull());
        // The project folder is made and emptied.
        QVERIFY(QFileInfo(m_projects).isDir());
        // Planted while the first dialog is open; it is the construction of the second one on the
        // same folder that has to remove it.
        QVERIFY(packagetest::writeFile(m_projects + "/stale", "x"));
        ProjectDialog again(nullptr, m_projects, QString());
        QVERIFY(packagetest::tree(m_projects).isEmpty());
    }

    void newProject()
    {
        m_dialog->form()->pushButton_new->click();
        QCOMPARE(describe(tree()), QStringLiteral("Project"));
        QCOMPARE(ProjectDialog::levelOf(project()), int(ProjectDialog::ProjectLevel));
        QVERIFY(project()->flags() & Qt::ItemIsEditable);
        // The tree item and its folder are made together: each item of the project stands for a
        // folder of the same name on disk.
        QCOMPARE(packagetest::tree(m_projects), QStringList {"Project/"});
        // Again: the old project goes.
        m_dialog->addSubstation(project());
        m_dialog->form()->pushButton_new->click();
        QCOMPARE(describe(tree()), QStringLiteral("Project"));
        // The folder of Substation_1 went with the old project, not just its tree item.
        QCOMPARE(packagetest::tree(m_projects), QStringList {"Project/"});
    }

    void namesOfNewItems()
    {
        m_dialog->newProject();
        for (int i = 0; i < 3; ++i)
            QVERIFY(m_dialog->addSubstation(project()));
        QCOMPARE(describe(tree()), QStringLiteral("Project(Substation_1,Substation_2,Substation_3)"));
        // Frees the number 2 in the middle. The next name takes the lowest free number, so it is
        // Substation_2 again and not Substation_4.
        QVERIFY(m_dialog->removeItem(project()->child(1)));
        QCOMPARE(m_dialog->addSubstation(project())->text(0), QStringLiteral("Substation_2"));
        QTreeWidgetItem *s = project()->child(0);
        QCOMPARE(m_dialog->addBay(s)->text(0), QStringLiteral("Bay_1"));
        // The parent opens with its first bay, which would otherwise stay hidden.
        QVERIFY(s->isExpanded());
        // The names taken are those of the folder on disk, in any case.
        QDir().mkpath(m_dialog->folderOf(s) + "/BAY_2");
        // "BAY_2" has no tree item, yet it takes the number: Bay_1 is there, Bay_2 matches it
        // without regard to case, so Bay_3 is the first free one.
        QCOMPARE(m_dialog->addBay(s)->text(0), QStringLiteral("Bay_3"));
        // Sorting is by character code, so "BAY_2/" comes before "Bay_1/".
        QCOMPARE(packagetest::tree(m_projects),
            (QStringList {"Project/", "Project/Substation_1/", "Project/Substation_1/BAY_2/",
                "Project/Substation_1/Bay_1/", "Project/Substation_1/Bay_3/", "Project/Substation_2/",
                "Project/Substation_3/"}));
        // Items of the wrong level get no children.
        QVERIFY(!m_dialog->addBay(project()));
        // A substation goes under the project and a bay under a substation; anything else gives
        // null.
        QVERIFY(!m_dialog->addSubstation(s));
    }

    void contextMenuPerLevel()
    {
        m_dialog->newProject();
        // The list holds the menu as it was before the choice. The choice has taken effect when
        // the helper returns, so the new child can be read next.
        QCOMPARE(contextMenu(project(), "Add Substation"), (QStringList {"Add Substation", "Add Bay (off)", "Remove"}));
        QTreeWidgetItem *substation = project()->child(0);
        QVERIFY(substation);
        QCOMPARE(contextMenu(substation, "Add Bay"), (QStringList {"Add Substation (off)", "Add Bay", "Remove"}));
        QTreeWidgetItem *bay = substation->child(0);
        QVERIFY(bay);
        // An empty choice matches no entry, so the menu is closed without an action.
        QCOMPARE(contextMenu(bay, QString()), (QStringList {"Add Substation (off)", "Add Bay (off)", "Remove"}));
        QCOMPARE(describe(tree()), QStringLiteral("Project(Substation_1(Bay_1))"));
        // Remove takes the item with its children and their folders, without a question.
        contextMenu(substation, "Remove");
        QCOMPARE(describe(tree()), QStringLiteral("Project"));
        QCOMPARE(packagetest::tree(m_projects), QStringList {"Project/"});
        // No item at the point: no menu.
        m_dialog->showContextMenu(QPoint(5, tree()->viewport()->height() - 5));
        QVERIFY(!QApplication::activePopupWidget());
    }

    void renaming()
    {
        buildPlant();
        QTreeWidgetItem *bay = project()->child(0)->child(1);
        // Stands for the end of an edit in the tree: the dialog notices the changed text and
        // renames the folder.
        bay->setText(0, "Feeder 7");
        // The role keeps the folder's present name beside the shown text, which after an edit
        // already holds the new name.
        QCOMPARE(bay->data(0, ProjectDialog::FolderRole).toString(), QStringLiteral("Feeder 7"));
        QVERIFY(QFile::exists(m_projects + "/Project/Substation_1/Feeder 7/b.kxs"));
        QVERIFY(!QFile::exists(m_projects + "/Project/Substation_1/Bay_2"));
        // The bay keeps its package when a folder above it is renamed.
        project()->setText(0, "Plant");
        // Both the project's new name and the bay's have to appear in the path, although only the
        // project was renamed in this step.
        QCOMPARE(m_dialog->packagePathOf(bay), m_projects + "/Plant/Substation_1/Feeder 7/b.kxs");
        QVERIFY(QFile::exists(m_dialog->packagePathOf(bay)));
        // A change of case is a rename of the same folder.
        bay->setText(0, "FEEDER 7");
        // Names are compared without regard to case, so the item must not count as its own rival
        // here, or "FEEDER 7" would be refused as taken.
        QVERIFY(QFile::exists(m_projects + "/Plant/Substation_1/FEEDER 7/b.kxs"));
    }

    void refusedNames_data()
    {
        // The names are typed for Bay_2, whose neighbour in the same folder is Bay_1.
        QTest::addColumn<QString>("name");
        QTest::newRow("empty") << "";
        QTest::newRow("slash") << "a/b";
        QTest::newRow("backslash") << "a\\b";
        QTest::newRow("dot dot") << "..";
        // Two dots are refused anywhere in a name, not only as the whole of it.
        QTest::newRow("dot dot inside") << "x..y";
        QTest::newRow("leading dot") << ".hidden";
        QTest::newRow("parent path") << "../../escape";
        QTest::newRow("taken") << "Bay_1";
        QTest::newRow("taken in another case") << "bay_1";
    }
    void refusedNames()
    {
        QFETCH(QString, name);
        buildPlant();
        // Covers the whole temporary folder and not just the project, so that a folder moved out
        // by a name like "../../escape" would be noticed.
        const QStringList before = packagetest::tree(m_dir.path());
        QTreeWidgetItem *bay = project()->child(0)->child(1);
        MessageBoxCatcher catcher;
        bay->setText(0, name);
        // The shown text returns to the old name, so that tree and disk still agree.
        QCOMPARE(bay->text(0), QStringLiteral("Bay_2"));
        QCOMPARE(bay->data(0, ProjectDialog::FolderRole).toString(), QStringLiteral("Bay_2"));
        QCOMPARE(packagetest::tree(m_dir.path()), before);
        // Waits, because the message may come after setText() has returned.
        QTRY_COMPARE(catcher.titles, QStringList {"Error"});
    }

    void selection()
    {
        buildPlant();
        Ui_ProjectDialog *f = m_dialog->form();
        QTreeWidgetItem *bay = project()->child(0)->child(0);
        tree()->setCurrentItem(bay);
        QVERIFY(f->frame_KxsSelect->isEnabled());
        // The line edit shows the path of the bay's copy inside the project, not where the package
        // came from.
        QCOMPARE(f->lineEdit_Kxs->text(), m_projects + "/Project/Substation_1/Bay_1/a.kxs");
        tree()->setCurrentItem(project()->child(1));
        QVERIFY(!f->frame_KxsSelect->isEnabled());
        // The path of the bay selected before must not stay, or it would seem to belong to the
        // substation.
        QVERIFY(f->lineEdit_Kxs->text().isEmpty());
        QTreeWidgetItem *empty = m_dialog->addBay(project()->child(1));
        tree()->setCurrentItem(empty);
        // An empty bay enables the frame as well, since this is where it gets its first package.
        QVERIFY(f->frame_KxsSelect->isEnabled());
        QVERIFY(f->lineEdit_Kxs->text().isEmpty());
        // Choosing a package only fills the line edit.
        QStringList asked;
        // Takes the place of the file dialog: it notes what was asked and answers at once.
        FileChooser::setAnswerer(
            [&](FileChooser::Mode mode, const QString &caption, const QString &folder, const QString &filter) {
                asked << QString::number(mode) << caption << folder << filter;
                return QStringLiteral("/some/where.kxs");
            });
        f->pushButton_Browse->click();
        // Mode 0 is the one for opening; saving a project asks with mode 1. The folder is the one
        // given to the dialog's constructor.
        QCOMPARE(asked, (QStringList {"0", "Select .kxs file", m_dir.filePath("settingfiles"), ".kxs file (*.kxs)"}));
        QCOMPARE(f->lineEdit_Kxs->text(), QStringLiteral("/some/where.kxs"));
        // The bay gets its package with "Apply", not by choosing a file.
        QVERIFY(empty->text(1).isEmpty());
        // Editing by double click: column 0 makes the item editable, another column read-only.
        m_dialog->itemDoubleClicked(empty, 1);
        QVERIFY(!(empty->flags() & Qt::ItemIsEditable));
        m_dialog->itemDoubleClicked(empty, 0);
        QVERIFY(empty->flags() & Qt::ItemIsEditable);
    }

    void applyPackage()
    {
        buildPlant();
        Ui_ProjectDialog *f = m_dialog->form();
        QTreeWidgetItem *bay = project()->child(0)->child(0);
        tree()->setCurrentItem(bay);
        // The line edit names the bay's own package: applying it keeps it.
        f->pushButton_ApplyKxs->click();
        // Source and target are the same file here. Removing the old package before copying would
        // destroy it, so the content is checked as well as the name.
        QCOMPARE(bay->text(1), QStringLiteral("a.kxs"));
        QCOMPARE(packagetest::readFile(m_projects + "/Project/Substation_1/Bay_1/a.kxs"), QByteArray("A"));
        // Another package replaces it.
        f->lineEdit_Kxs->setText(package("c.kxs", "C"));
        f->pushButton_ApplyKxs->click();
        QCOMPARE(bay->text(1), QStringLiteral("c.kxs"));
        // Column 1 shows the file name, and its user role holds the full path of the copy.
        QCOMPARE(bay->data(1, Qt::UserRole).toString(), m_projects + "/Project/Substation_1/Bay_1/c.kxs");
        // A bay holds one package: a.kxs is gone from its folder and not left beside c.kxs.
        QCOMPARE(packagetest::tree(m_projects + "/Project/Substation_1/Bay_1"), QStringList {"c.kxs"});
        // The package was copied and not moved, so the source is still there.
        QCOMPARE(packagetest::readFile(m_dir.filePath("packages/c.kxs")), QByteArray("C"));
        // A file that is not there changes nothing.
        MessageBoxCatcher catcher;
        QVERIFY(!m_dialog->applyPackage(bay, m_dir.filePath("packages/missing.kxs")));
        QCOMPARE(catcher.titles, QStringList {"Error"});
        // The source has to be checked before the old package is given up; here the bay still has
        // c.kxs, in the tree and on disk.
        QCOMPARE(bay->text(1), QStringLiteral("c.kxs"));
        QCOMPARE(packagetest::tree(m_projects + "/Project/Substation_1/Bay_1"), QStringList {"c.kxs"});
        // Not on a project or substation.
        QVERIFY(!m_dialog->applyPackage(project(), m_dir.filePath("packages/a.kxs")));
    }

    void saveAndOpen()
    {
        buildPlant();
        // A name that is not a default one shows that opening takes the names from the archive and
        // does not number the bays anew.
        project()->child(0)->child(1)->setText(0, "Feeder 7");
        QStringList asked;
        // The answerer reads this variable by reference, so a later assignment changes the next
        // answer without setting a new answerer.
        QString answer = m_dir.filePath("plant");
        FileChooser::setAnswerer(
            [&](FileChooser::Mode mode, const QString &caption, const QString &folder, const QString &filter) {
                asked << QString::number(mode) << caption << folder << filter;
                return answer;
            });
        m_dialog->form()->pushButton_save->click();
        // The answer was "plant" without an ending; the file looked for next is "plant.kxp", so
        // the dialog has to add it.
        QCOMPARE(asked, (QStringList {"1", "Select .kxs file", QString(), "KX Project file (*.kxp)"}));
        const QString kxp = m_dir.filePath("plant.kxp");
        QStringList listed = packagetest::listZip(PackageArchiver::defaultProgram(), kxp);
        // The order in which 7-Zip lists the members does not matter.
        listed.sort();
        // The folders are members of their own. Without that an empty one like Substation_2 would
        // be lost on opening.
        QCOMPARE(listed,
            (QStringList {"Project", "Project/Substation_1", "Project/Substation_1/Bay_1",
                "Project/Substation_1/Bay_1/a.kxs", "Project/Substation_1/Feeder 7",
                "Project/Substation_1/Feeder 7/b.kxs", "Project/Substation_2"}));

        // Clears the tree and the project folder, so that what is found after opening can come
        // only from the file.
        m_dialog->newProject();
        asked.clear();
        answer = kxp;
        m_dialog->form()->pushButton_open->click();
        QCOMPARE(asked, (QStringList {"0", "Select .kxs file", QString(), "KX Project file (*.kxp)"}));
        QCOMPARE(describe(tree()), QStringLiteral("Project(Substation_1(Bay_1=a.kxs,Feeder 7=b.kxs),Substation_2)"));
        QTreeWidgetItem *bay = project()->child(0)->child(1);
        // The path leads into the project folder, where the archive was unpacked.
        QCOMPARE(bay->data(1, Qt::UserRole).toString(), m_projects + "/Project/Substation_1/Feeder 7/b.kxs");
        QCOMPARE(packagetest::readFile(m_dialog->packagePathOf(bay)), QByteArray("B"));
        // What a ".kxp" names "plant.kxp" is saved under that name.
        answer = m_dir.filePath("second.kxp");
        m_dialog->form()->pushButton_save->click();
        QVERIFY(QFile::exists(m_dir.filePath("second.kxp")));
        QVERIFY(!QFile::exists(m_dir.filePath("second.kxp.kxp")));
    }

    void saveReplacesTheOldFile()
    {
        buildPlant();
        const QString kxp = m_dir.filePath("replace.kxp");
        QVERIFY(m_dialog->saveProject(kxp));
        // Makes the second save smaller than the first. 7-Zip adds to an archive that exists, so
        // packing straight onto the old file would keep the members of Substation_1.
        QVERIFY(m_dialog->removeItem(project()->child(0)));
        QVERIFY(m_dialog->saveProject(kxp));
        QCOMPARE(packagetest::listZip(PackageArchiver::defaultProgram(), kxp),
            (QStringList {"Project", "Project/Substation_2"}));
    }

    void failedSaveKeepsTheOldFile_data()
    {
        // Three ways to fail: an exit code, an end by a signal, which gives no exit code of its
        // own, and a program that cannot be started.
        QTest::addColumn<QByteArray>("script");
        QTest::newRow("exit 2") << QByteArray("exit 2\n");
        QTest::newRow("crash") << QByteArray("kill -SEGV $$\n");
        // The empty script makes the test name a program that does not exist.
        QTest::newRow("no archiver") << QByteArray();
    }
    void failedSaveKeepsTheOldFile()
    {
        QFETCH(QByteArray, script);
        buildPlant();
        // In a folder of its own, so that the listing at the end shows any partly written file
        // left beside it.
        const QString kxp = m_dir.filePath("kept/old.kxp");
        QDir().mkpath(m_dir.filePath("kept"));
        QVERIFY(packagetest::writeFile(kxp, "old project"));
        m_dialog->archiver()->setProgram(script.isEmpty()
                ? m_dir.filePath("no-such-7z")
                : packagetest::makeScript(m_dir.filePath("failing7z"), script));
        MessageBoxCatcher catcher;
        QVERIFY(!m_dialog->saveProject(kxp));
        QCOMPARE(catcher.titles, QStringList {"Error"});
        QVERIFY(catcher.texts.value(0).contains("old.kxp"));
        // The old content must survive, so the new archive may take the file's place only once the
        // archiver has succeeded.
        QCOMPARE(packagetest::readFile(kxp), QByteArray("old project"));
        QCOMPARE(packagetest::tree(m_dir.filePath("kept")), QStringList {"old.kxp"});
    }

    void refusedSaves()
    {
        MessageBoxCatcher catcher;
        // Nothing to save.
        QVERIFY(!m_dialog->saveProject(m_dir.filePath("empty.kxp")));
        // Without a project no file is made, not even an empty one.
        QVERIFY(!QFile::exists(m_dir.filePath("empty.kxp")));
        // Inside the project's own folder, the archive would pack itself.
        buildPlant();
        QVERIFY(!m_dialog->saveProject(m_projects + "/Project/Substation_2/self.kxp"));
        // Outside "Project" but still in the project folder, which is refused as well, and without
        // the ending.
        QVERIFY(!m_dialog->saveProject(m_projects + "/self"));
        // One message for each of the three refusals.
        QCOMPARE(catcher.titles.size(), 3);
        QCOMPARE(describe(tree()), QStringLiteral("Project(Substation_1(Bay_1=a.kxs,Bay_2=b.kxs),Substation_2)"));
    }

    void openKxpInsideTheProjectFolder()
    {
        buildPlant();
        const QString kxp = m_dir.filePath("inside.kxp");
        // Saved outside and copied in afterwards, as saving into the project folder is refused.
        QVERIFY(m_dialog->saveProject(kxp));
        const QString moved = m_projects + "/Project/Substation_2/inside.kxp";
        QVERIFY(QFile::copy(kxp, moved));
        // Opening replaces what is in the project folder, this file included, so it has to be
        // unpacked before the old project is removed.
        QVERIFY(m_dialog->openProject(moved));
        QCOMPARE(describe(tree()), QStringLiteral("Project(Substation_1(Bay_1=a.kxs,Bay_2=b.kxs),Substation_2)"));
        // The copy was not part of the saved project, so it goes with the old one.
        QVERIFY(!QFile::exists(moved));
    }

    void hostileProjectFiles_data()
    {
        QTest::addColumn<QVector<packagetest::Member>>("members");
        // The first member is an ordinary one: a single bad member must refuse the whole file.
        // "Project/.." is the folder unpacked into, and the other two steps lead above it.
        QTest::newRow("parent part") << QVector<packagetest::Member> {
            packagetest::file("Project/x"), packagetest::file("Project/../../../outside.kxs")};
        QTest::newRow("absolute") << QVector<packagetest::Member> {packagetest::file("/tmp/outside.kxs")};
        // The member is stored as a symbolic link, with "/etc" as its target.
        QTest::newRow("link") << QVector<packagetest::Member> {packagetest::link("Project/l", "/etc")};
        // The empty list tells the test to write a broken file instead of making a zip.
        QTest::newRow("not a zip") << QVector<packagetest::Member>();
    }
    void hostileProjectFiles()
    {
        QFETCH(QVector<packagetest::Member>, members);
        buildPlant();
        const QString kxp = m_dir.filePath("hostile.kxp");
        if (members.isEmpty())
            QVERIFY(packagetest::writeFile(kxp, "PK\x03\x04 truncated"));
        else
            QVERIFY(packagetest::makeZip(kxp, members));
        // Taken after the project file is written, so that the file itself is part of both
        // listings.
        const QStringList before = packagetest::tree(m_dir.path());
        MessageBoxCatcher catcher;
        QVERIFY(!m_dialog->openProject(kxp));
        QCOMPARE(catcher.titles, QStringList {"Error"});
        // The open project and everything around it are as they were.
        QCOMPARE(describe(tree()), QStringLiteral("Project(Substation_1(Bay_1=a.kxs,Bay_2=b.kxs),Substation_2)"));
        // Also shows that no folder used for unpacking is left behind in the temporary folder.
        QCOMPARE(packagetest::tree(m_dir.path()), before);
        // The absolute name points outside the temporary folder, where the listings cannot see it.
        QVERIFY(!QFile::exists("/tmp/outside.kxs"));
    }

    void openBayPackageInASecondInstance()
    {
        m_dialog->newProject();
        QTreeWidgetItem *bay = m_dialog->addBay(m_dialog->addSubstation(project()));
        // A name outside Latin-1 reaches the second instance as it is.
        const QString name = QString::fromUtf8("Ωmega ☃ feeder.kxs");
        QVERIFY(m_dialog->applyPackage(bay, package(name)));
        const QString args = m_dir.filePath("args.txt");
        m_dialog->setInstanceProgram(
            packagetest::makeScript(m_dir.filePath("instance"), "printf '%s\\n' \"$@\" > '" + args.toUtf8() + "'\n"));
        tree()->setCurrentItem(bay);
        m_dialog->form()->pushButton_OpenKxs->click();
        // The program runs on its own, so the test waits. The shell creates the file empty before
        // printing into it, so the size is checked and not just that it exists.
        QTRY_VERIFY(QFileInfo(args).size() > 0);
        // One line means one argument: the spaces in the name have not split it.
        QCOMPARE(QString::fromUtf8(packagetest::readFile(args)), m_dialog->packagePathOf(bay) + "\n");
        QVERIFY(m_dialog->packagePathOf(bay).endsWith(name));

        MessageBoxCatcher catcher;
        m_dialog->setInstanceProgram(m_dir.filePath("no-such-program"));
        QVERIFY(!m_dialog->openBayPackage(bay));
        // A bay without a package is refused too, which makes the second message.
        QVERIFY(!m_dialog->openBayPackage(m_dialog->addBay(project()->child(0))));
        QCOMPARE(catcher.titles.size(), 2);
    }

    void workDirectoryMoves()
    {
        buildPlant();
        // The same folder: nothing changes.
        m_dialog->setWorkDirectory(m_projects + "/");
        QCOMPARE(describe(tree()), QStringLiteral("Project(Substation_1(Bay_1=a.kxs,Bay_2=b.kxs),Substation_2)"));
        // The work directory moved with its project folder: the tree stays with its folders.
        QVERIFY(QDir().rename(m_dir.filePath("work"), m_dir.filePath("moved")));
        m_dialog->setWorkDirectory(m_dir.filePath("moved/projects"));
        QCOMPARE(m_dialog->projectDirectory(), m_dir.filePath("moved/projects"));
        QCOMPARE(describe(tree()), QStringLiteral("Project(Substation_1(Bay_1=a.kxs,Bay_2=b.kxs),Substation_2)"));
        // The paths of the bays are now below the new folder, without the project being opened
        // again.
        QCOMPARE(packagetest::readFile(m_dialog->packagePathOf(project()->child(0)->child(0))), QByteArray("A"));
        // Another folder: the old one goes and the tree is cleared with it.
        QDir().mkpath(m_dir.filePath("other/projects"));
        QVERIFY(packagetest::writeFile(m_dir.filePath("other/projects/stale"), "x"));
        // Here the old folder is still in its place, so this counts as a change to another folder
        // and not as a move.
        m_dialog->setWorkDirectory(m_dir.filePath("other/projects"));
        QCOMPARE(tree()->topLevelItemCount(), 0);
        QVERIFY(!QFileInfo::exists(m_dir.filePath("moved/projects")));
        QVERIFY(QFileInfo(m_dir.filePath("other/projects")).isDir());
        // The new folder is emptied just as at construction, so "stale" is gone.
        QVERIFY(packagetest::tree(m_dir.filePath("other/projects")).isEmpty());
        // The selected bay went with the tree, so there is nothing left to apply a package to.
        QVERIFY(!m_dialog->form()->frame_KxsSelect->isEnabled());
        // init() clears only "work", so these two are removed here.
        QDir(m_dir.filePath("moved")).removeRecursively();
        QDir(m_dir.filePath("other")).removeRecursively();
    }

    void mainWindowMovesTheProjectFolder()
    {
        // The main window has an editor of its own, which is the one tested here.
        m_dialog.reset();
        // A stored temporary folder: the work directory made at construction is replaced, and
        // nothing of it stays behind.
        const QString stored = m_dir.filePath("stored-temp");
        QString defaultTemp;
        QStringList defaultBefore;
        // The callback notes what the default temporary folder holds and stores another one in the
        // settings, for the comparison once the window is there.
        auto window = filetoolstest::makeWindow("KalventoProjectsTest", [&] {
            defaultTemp = QStandardPaths::writableLocation(QStandardPaths::DataLocation) + "/tmp";
            defaultBefore = QDir(defaultTemp).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
            QSettings(makerName(), productName()).setValue("SettingsDialog/TempPath", stored);
        });
        ProjectDialog *editor = window->dialogs().projectEditor;
        QCOMPARE(editor->projectDirectory(), workDirectory() + "/projects");
        QVERIFY(workDirectory().startsWith(stored + "/"));
        // An equal listing shows that no work directory stayed behind in the default folder.
        QCOMPARE(QDir(defaultTemp).entryList(QDir::Dirs | QDir::NoDotAndDotDot), defaultBefore);

        // The settings move the temporary folder: the project folder follows into the new work
        // directory, the old work directory goes.
        editor->newProject();
        // Kept now, because workDirectory() gives the new path once the settings are applied.
        const QString oldWork = workDirectory();
        window->dialogs().settings->tempPath = m_dir.filePath("new-temp");
        window->applySettings();
        QVERIFY(workDirectory().startsWith(m_dir.filePath("new-temp") + "/"));
        QCOMPARE(editor->projectDirectory(), workDirectory() + "/projects");
        QVERIFY(QFileInfo(editor->projectDirectory()).isDir());
        QVERIFY(!QFileInfo::exists(oldWork));
        // The open project does not come along: the editor was given another folder, so its tree
        // is cleared as in workDirectoryMoves().
        QCOMPARE(editor->form()->treeWidget_project->topLevelItemCount(), 0);
        filetoolstest::dropWindow(window);
    }

    void picture()
    {
        // The main window's own editor, with the program's style and icons: a small plant, a bay
        // selected, and the ".kxp" it saves kept beside the picture.
        const QString folder = qEnvironmentVariable("KX_SCREENSHOTS");
        // Unset and empty are treated alike. QSKIP leaves the test here, so an ordinary run writes
        // no picture.
        if (folder.isEmpty())
            QSKIP("KX_SCREENSHOTS names no folder for the picture");
        m_dialog.reset();
        auto window = filetoolstest::makeWindow("KalventoProjectsPicture");
        ProjectDialog *editor = window->dialogs().projectEditor;
        editor->newProject();
        QTreeWidget *t = editor->form()->treeWidget_project;
        QTreeWidgetItem *plant = t->topLevelItem(0);
        QTreeWidgetItem *north = editor->addSubstation(plant);
        editor->addSubstation(plant);
        QTreeWidgetItem *bay = editor->addBay(north);
        // A real package from the test data; the other bay gets a small made-up file, and the last
        // one stays empty.
        QVERIFY(editor->applyPackage(bay, kxTestData("/relay/sample.kxs")));
        QVERIFY(editor->applyPackage(editor->addBay(north), package("feeder 2.kxs")));
        editor->addBay(plant->child(1));
        window->form()->actionProject_Editor->trigger();
        // The window has to be on screen and laid out before its picture is taken.
        QVERIFY(QTest::qWaitForWindowExposed(editor));
        // Selecting the bay enables the package frame and fills its line edit for the picture.
        t->setCurrentItem(bay);
        QVERIFY(editor->grab().save(folder + "/projectdialog.png"));
        QVERIFY(editor->saveProject(folder + "/plant.kxp"));
        filetoolstest::dropWindow(window);
    }
};

// Makes the QApplication that widgets need. The include after it brings in the meta-object code,
// as the class is declared in this source file.
QTEST_MAIN(tst_ProjectDialog)
#include "tst_projectdialog.moc"
