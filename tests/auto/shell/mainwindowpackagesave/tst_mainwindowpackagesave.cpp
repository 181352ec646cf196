// Saving the package in the main window when things go wrong: a save that fails, a package saved
// meanwhile by another window or program, a package open in another program, a full disk.

#include "packagewindowtest.h"
#include "testpaths.h"

#include "fulldisk.h"
#include "pages/labelitem.h"

#include <QScreen>

#include <cerrno>
#include <sys/file.h>

class tst_MainWindowPackageSave : public QObject, PackageWindowFixture
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (sevenZip().isEmpty())
            QSKIP("7-Zip is not installed");
        QVERIFY(prepare());
    }

    void init() { startTest(); }
    void cleanup() { endTest(); }

private:
    // The sample package copied to `target`, in place of any earlier copy.
    static bool copySample(const QString &target)
    {
        QFile::remove(target);
        return QFile::copy(sample(), target);
    }

private slots:

    // A Save As that fails says why in one sentence, with 7-Zip's words in the box's details; the
    // status is cleared, and the rows stay marked as changed until a save succeeds. A whole-number row
    // refuses "25." (a point in a whole number) and takes "25".
    void failedSaveAsKeepsTheMarks()
    {
        QFile::remove(path("cut.kxs"));
        QVERIFY(copySample(path("a.kxs")));
        auto w = makeWindow();
        QCOMPARE(openAndWait(*w, path("a.kxs")), 0);
        w->show();
        const db_param_handle_t handle = w->paramDatabase().handleByName("CT_PRI");
        LabelItem *ct = nullptr;
        for (LabelItem *row : w->findChildren<LabelItem *>()) {
            if (row->descriptor() && row->descriptor()->handle == handle && row->lineEdit())
                ct = row;
        }
        QVERIFY(ct);
        QVERIFY(ct->lineEdit()->styleSheet().isEmpty());
        ct->lineEdit()->setFocus();
        ct->lineEdit()->selectAll();
        QTest::keyClicks(ct->lineEdit(), "25.");
        QTest::keyClick(ct->lineEdit(), Qt::Key_Return);
        QVERIFY(ct->lineEdit()->styleSheet().isEmpty());
        QVERIFY(!w->databaseClient()->isChanged(handle));
        QVERIFY2(ct->noticeText().contains("not a whole number"), qPrintable(ct->noticeText()));
        ct->lineEdit()->selectAll();
        QTest::keyClicks(ct->lineEdit(), "25");
        QTest::keyClick(ct->lineEdit(), Qt::Key_Return);
        QVERIFY(!ct->lineEdit()->styleSheet().isEmpty());

        w->package()->setArchiverProgram(makeScript(path("full7z"),
            "echo 'Creating archive' \necho 'System ERROR:' >&2\necho 'errno=28 : No space left on device' >&2\n"
            "exit 2\n"));
        answerFileDialog(path("cut"));
        QVERIFY(!w->showFileDialogSaveAs());
        QVERIFY(waitFor([&] { return !m_boxes->texts.isEmpty(); }));
        QCOMPARE(m_boxes->texts, QStringList {"cut.kxs was not saved: " + qt_error_string(ENOSPC) + "."});
        QVERIFY2(m_boxes->details.first().contains("errno=28 : No space left on device"),
            qPrintable(m_boxes->details.first()));
        QVERIFY(m_boxes->details.first().contains(QDir::toNativeSeparators(path("cut.kxs"))));
        QCOMPARE(w->statusBar()->currentMessage(), QString());
        QVERIFY(!ct->lineEdit()->styleSheet().isEmpty());
        QVERIFY(w->databaseClient()->isChanged(handle));
        QVERIFY(!QFileInfo::exists(path("cut.kxs")));
        QCOMPARE(w->package()->currentFilePath(), path("a.kxs"));

        w->package()->setArchiverProgram(sevenZip());
        answerFileDialog(path("cut"));
        QVERIFY(w->showFileDialogSaveAs());
        QCOMPARE(w->statusBar()->currentMessage(), QString("Saved!"));
        QVERIFY(ct->lineEdit()->styleSheet().isEmpty());
        QVERIFY(!w->databaseClient()->isChanged(handle));
        QVERIFY(w->closeFile(false));
        QCOMPARE(openAndWait(*w, path("cut.kxs")), 0);
        QCOMPARE(w->databaseClient()->currentValues().value(int(handle)), QString("25"));
    }

    // Values the program marks as none of their parameters' survive a save of another change exactly as
    // held: reopened, they are still named and marked, and a write to the relay would still refuse them.
    void heldValuesSurviveASaveAsHeld()
    {
        QByteArray values = readFile(relayFile("values.txt"));
        const auto set = [&values](const QByteArray &name, const QByteArray &value) {
            const int at = values.indexOf("\n" + name + " ");
            const int end = values.indexOf('\n', at + 1);
            values = values.left(at + 1) + name + " " + value + values.mid(end);
        };
        set("CT_PRI", "1.");
        set("VT_PRI", "20,5");
        set("OC1_PICKUP_1", "999");
        QVERIFY(makePackage(path("held.kxs"), {{"values.txt", values}}));
        auto w = makeWindow();
        QCOMPARE(openAndWait(*w, path("held.kxs")), 0);
        QCOMPARE(w->package()->invalidStoredValues().size(), 3);
        w->databaseClient()->writeValue(w->paramDatabase().handleByName("DR_PRETRIG"), "35");
        QVERIFY(w->showFileDialogSave());
        QCOMPARE(w->statusBar()->currentMessage(), QString("Saved!"));
        const QByteArray saved = readFile(workDirectory() + "/values.txt");
        for (const char *line : {"\nCT_PRI 1.\n", "\nVT_PRI 20,5\n", "\nOC1_PICKUP_1 999\n", "\nDR_PRETRIG 35\n"})
            QVERIFY2(saved.contains(line), line);
        QVERIFY(w->closeFile(false));
        QCOMPARE(openAndWait(*w, path("held.kxs")), 0);
        const QStringList invalid = w->package()->invalidStoredValues();
        QCOMPARE(invalid.size(), 3);
        for (const char *name : {"CT_PRI: ", "VT_PRI: ", "OC1_PICKUP_1: "})
            QVERIFY2(anyContains(invalid, name), name);
        QVERIFY(anyContains(historyRows(*w), "3 value(s) of held.kxs are not valid values of their parameters"));
        QCOMPARE(w->databaseClient()->values({w->paramDatabase().handleByName("DR_PRETRIG")}), QList<QString> {"35"});
    }

    // Two windows on one package: a save asks before it replaces what the other saved meanwhile.
    void saveOverAnotherSaveAsks()
    {
        const QString a = path("two.kxs");
        QVERIFY(copySample(a));
        auto w = makeWindow();
        QCOMPARE(openAndWait(*w, a), 0);
        // The other window saves its own change of the unit's name.
        QVERIFY(makePackage(path("theirs.kxs"), {{"values.txt", valuesWith("UNIT_NAME_1", "BBB\\00")}}));
        QVERIFY(QFile::remove(a) && QFile::rename(path("theirs.kxs"), a));
        const QByteArray theirs = readFile(a);
        const QString question
            = "two.kxs has been changed on disk since it was opened or saved here, by another window or program.";
        m_boxes->answers = QStringList {"Cancel"};
        QVERIFY(!w->showFileDialogSave());
        QCOMPARE(m_boxes->texts, QStringList {question});
        QCOMPARE(readFile(a), theirs);
        m_boxes->answers = QStringList {"Save Anyway"};
        QVERIFY(w->showFileDialogSave());
        QCOMPARE(m_boxes->texts, (QStringList {question, question}));
        QVERIFY(readFile(a) != theirs);
        // What this window saved last is on disk: the next save does not ask.
        QVERIFY(w->showFileDialogSave());
        QCOMPARE(m_boxes->texts.size(), 2);
    }

    // Opening a package that another program has open says so; the package opens all the same.
    void packageOpenElsewhereIsSaid()
    {
        const QString a = path("shared.kxs");
        QVERIFY(copySample(a));
        auto w = makeWindow();
        const QString said = "shared.kxs is also open in another KalventoPackageTest window.";
        QCOMPARE(openAndWait(*w, a), 0);
        QVERIFY(!anyContains(historyRows(*w), said));
        // The other program's work folder lock, beside this one's, names the package and is held.
        QFile lock(QFileInfo(workDirectory()).absolutePath() + "/01012026000000000_00000aa.lock");
        QVERIFY(lock.open(QIODevice::WriteOnly) && lock.write(QFile::encodeName(a)) > 0 && lock.flush());
        QCOMPARE(::flock(lock.handle(), LOCK_EX | LOCK_NB), 0);
        QCOMPARE(openAndWait(*w, a), 0);
        QVERIFY2(anyContains(historyRows(*w), said), qPrintable(historyRows(*w).join('|')));
        QVERIFY(w->isFileOpen());
        lock.close();
        QVERIFY(lock.remove());
    }

    // With the folder for temporary files full, opening names the disk, not the package.
    void openingOnAFullDiskNamesTheDisk()
    {
        FullDisk disk(512);
        if (!disk.isValid())
            QSKIP("no small file system can be mounted here");
        QSettings(makerName(), productName()).setValue("SettingsDialog/TempPath", disk.path());
        auto w = makeWindow();
        QVERIFY2(workDirectory().startsWith(disk.path()), qPrintable(workDirectory()));
        QVERIFY(disk.fill());
        QVERIFY(openAndWait(*w, sample()) != 0);
        QVERIFY(waitFor([&] { return !m_boxes->texts.isEmpty(); }));
        QCOMPARE(m_boxes->texts.first(),
            "sample.kxs could not be unpacked into " + QDir::toNativeSeparators(disk.path()) + ": "
                + qt_error_string(ENOSPC) + ".");
        QVERIFY(!w->isFileOpen());
        w.reset();
        SettingsPackage::removeDirectory(disk.path() + "/.filler", true);
    }

    // For a look by hand: KX_SCREENSHOTS names a folder for pictures of the screen with each message.
    void screenshots()
    {
        const QString folder = qEnvironmentVariable("KX_SCREENSHOTS");
        if (folder.isEmpty())
            QSKIP("KX_SCREENSHOTS not set");
        m_boxes.reset();
        const auto shoot = [&folder](const QString &name) {
            QTest::qWait(400);
            QGuiApplication::primaryScreen()->grabWindow(0).save(folder + "/" + name + ".png");
        };
        const auto visibleBox = [] {
            for (QWidget *widget : QApplication::topLevelWidgets()) {
                if (auto *box = qobject_cast<QMessageBox *>(widget); box && box->isVisible())
                    return box;
            }
            return static_cast<QMessageBox *>(nullptr);
        };
        const QString a = path("bay 7.kxs");
        QVERIFY(copySample(a));
        auto w = makeWindow();
        w->resize(1400, 900);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QCOMPARE(openAndWait(*w, a), 0);

        // A save that fails, and its details.
        w->package()->setArchiverProgram(makeScript(path("full7z"),
            "echo 'Creating archive: x'\necho >&2\necho 'System ERROR:' >&2\n"
            "echo 'errno=28 : No space left on device' >&2\nexit 2\n"));
        QVERIFY(!w->showFileDialogSave());
        QMessageBox *box = visibleBox();
        QVERIFY(box);
        shoot("save_failed");
        for (QAbstractButton *button : box->buttons()) {
            if (box->buttonRole(button) == QMessageBox::ActionRole)
                button->click();
        }
        shoot("save_failed_details");
        box->close();
        w->package()->setArchiverProgram(sevenZip());

        // Saved over by another window meanwhile.
        QVERIFY(makePackage(path("theirs.kxs"), {{"values.txt", valuesWith("UNIT_NAME_1", "BBB\\00")}}));
        QVERIFY(QFile::remove(a) && QFile::rename(path("theirs.kxs"), a));
        QTimer::singleShot(200, [&] {
            shoot("changed_on_disk");
            if (QMessageBox *question = visibleBox())
                question->reject();
        });
        QVERIFY(!w->showFileDialogSave());

        // Open in another program too.
        QFile lock(QFileInfo(workDirectory()).absolutePath() + "/01012026000000000_00000aa.lock");
        QVERIFY(lock.open(QIODevice::WriteOnly) && lock.write(QFile::encodeName(a)) > 0 && lock.flush());
        QCOMPARE(::flock(lock.handle(), LOCK_EX | LOCK_NB), 0);
        QCOMPARE(openAndWait(*w, a), 0);
        shoot("open_elsewhere");
        lock.close();
        lock.remove();

        // A printout that finds no folder.
        w->dialogs().printFileChooser = [this] { return path("gone/print.pdf"); };
        w->printActiveView();
        shoot("print_failed");
        w->dialogs().errorHistory->hide();
        w.reset();

        // Opening with the folder for temporary files full.
        FullDisk disk(512);
        if (!disk.isValid())
            return;
        QSettings(makerName(), productName()).setValue("SettingsDialog/TempPath", disk.path());
        w = makeWindow();
        w->resize(1400, 900);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QVERIFY(disk.fill());
        QVERIFY(openAndWait(*w, a) != 0);
        shoot("open_full_disk");
        w.reset();
    }
};

QTEST_MAIN(tst_MainWindowPackageSave)
#include "tst_mainwindowpackagesave.moc"
