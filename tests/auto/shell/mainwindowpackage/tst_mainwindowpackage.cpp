// The main window's settings package: opening and loading the sample relay's package, Save and Save As,
// the close and exit questions, the drop, the commands refused while pages are built, and the panels and
// editors that follow the package.

#include "testpaths.h"
#include "packagewindowtest.h"

// QObject comes first among the bases because moc requires it, and the fixture is a second,
// private base, so its helpers are callable here without being run as tests. A test builds a
// window of its own, arms the answers for message boxes or the file dialog, calls the command, and
// then compares the window, the work directory and m_boxes. The order matters: a box or dialog is
// answered while the command is still running, so an answer set afterwards comes too late.
class tst_MainWindowPackage : public QObject, PackageWindowFixture
{
    Q_OBJECT

private slots:
    // QtTest runs this once before the tests. A skip or a failure here keeps the test functions
    // from running at all, which suits tests that need a working archiver and the prepared sample.
    void initTestCase()
    {
        if (sevenZip().isEmpty())
            QSKIP("7-Zip is not installed");
        QVERIFY(prepare());
    }

    // QtTest calls init and cleanup around each test function and, for the data-driven ones,
    // around each row, so the rows of closeQuestion do not build on one another. cleanup also runs
    // when a check has failed and left the test early.
    void init() { startTest(); }
    void cleanup() { endTest(); }

    // Being answered and being enabled are separate states: Save, Save As and Close are answered
    // from the start but stay disabled until there is a package to act on.
    void commandsAnswerFromTheStart()
    {
        auto w = makeWindow();
        Ui_MainWindow *f = w->form();
        QVERIFY(MainWindow::isAnswered(f->actionOpen));
        QVERIFY(f->actionOpen->isEnabled());
        for (QAction *a : {f->actionSave, f->actionSave_As, f->actionClose}) {
            QVERIFY(MainWindow::isAnswered(a));
            QVERIFY(!a->isEnabled());
        }
    }

    void sampleOpensWithPages()
    {
        auto w = makeWindow();
        // openAndWait gives the result code of the unpacking, 0 for success. The checks that
        // follow look at state that is only there once loading has finished.
        QCOMPARE(openAndWait(*w, sample()), 0);
        // The joined texts become the failure message, so a failing run shows which unexpected box
        // came up.
        QVERIFY2(m_boxes->texts.isEmpty(), qPrintable(m_boxes->texts.join('|')));
        QVERIFY(w->isFileOpen());
        QCOMPARE(w->package()->fileOpen(), int(SettingsPackage::LoadedFile));
        QVERIFY(!w->package()->isLoading());
        QCOMPARE(w->windowTitle(), QString("KalventoPackageTest - sample.kxs"));
        QVERIFY(hasPages(*w));
        // The first stack holds one page for each button of the side bar, so a button's index can
        // serve as its page's index.
        QCOMPARE(w->central().viewStacks.first()->count(), w->central().viewButtons.size());
        QVERIFY(w->central().refreshTimer->isActive());
        Ui_MainWindow *f = w->form();
        // The first page shows without a click on the side bar.
        QCOMPARE(f->stackedWidget->currentWidget(), w->central().viewContainer);
        QVERIFY(w->central().viewButtons.first()->isChecked());
        QCOMPARE(w->central().currentViewButton, 0);
        QCOMPARE(w->central().viewStacks.first()->currentIndex(), 0);
        for (QAction *a :
            {f->actionOpen, f->actionSave, f->actionSave_As, f->actionClose, f->actionModbus_Configurator})
            QVERIFY2(a->isEnabled(), qPrintable(a->objectName()));
        // An open package is not enough for the firmware upgrade; it stays disabled while the
        // other commands become available.
        QVERIFY(!f->actionUpgrade_Firmware->isEnabled());
        // The logic tools answer for the loaded package.
        for (QAction *a : {f->actionExport_settings, f->actionImport_settings, f->actionFind_Signal_Usage})
            QVERIFY2(a->isEnabled(), qPrintable(a->objectName()));
        QVERIFY(!w->dialogs().signalLocator->signalNames().isEmpty());
        // The locator and the logic editors must offer the same names in the same order, since the
        // lists are compared whole.
        QCOMPARE(w->dialogs().signalLocator->signalNames(), w->logicEditors().locatorSignalNames);
        // Offline, live edit may be switched on.
        QVERIFY(w->live().allowed);
        QVERIFY(!w->indicators().liveEditSwitch->isHidden());
        QVERIFY(w->indicators().liveEditNotAllowed->isHidden());
        // Offline, the connection bar offers the relay's own address.
        const db_param_handle_t ip = w->paramDatabase().handleByName("NCOM1_IP_1");
        // The handle is checked before use: with 0 the address comparison would not be about this
        // parameter.
        QVERIFY(ip != 0);
        QCOMPARE(w->indicators().addressBox->currentText(), w->databaseClient()->values({ip}).value(0));
        // Two empty strings would also pass the comparison above, because value(0) of an empty
        // list is an empty string. This check rules that out.
        QVERIFY(!w->indicators().addressBox->currentText().isEmpty());
        // Every member is in the work directory, which stays private.
        for (const QString &member : qAsConst(m_sampleMembers))
            QVERIFY2(workEntries().contains(member), qPrintable(member));
        // The mask 0x0077 covers the group bits (0x0070) and the bits for others (0x0007) of
        // QFile::Permissions. A directory open to its owner alone, 0x7700, gives 0; a group read
        // right would leave 0x0040 and fail.
        QCOMPARE(QFileInfo(workDirectory()).permissions() & 0x0077, QFile::Permissions());
    }

    void openingReplacesTheLoadedPackage()
    {
        auto w = makeWindow();
        QCOMPARE(openAndWait(*w, sample()), 0);
        // This file belongs to neither package, so its absence later shows that opening clears the
        // work directory instead of unpacking over it. The folder made next has to survive the
        // same clearing.
        QVERIFY(writeFile(workDirectory() + "/stale.txt", "from the first"));
        QVERIFY(QDir(workDirectory()).mkpath("projects/p1"));
        QVERIFY(makePackage(path("second.kxs")));
        // No question: the first package goes without one.
        QCOMPARE(openAndWait(*w, path("second.kxs")), 0);
        QVERIFY(m_boxes->texts.isEmpty());
        QVERIFY(w->isFileOpen());
        QCOMPARE(w->windowTitle(), QString("KalventoPackageTest - second.kxs"));
        // Loose files of the first package are gone while "projects" stays: the user's projects
        // outlive a change of package.
        QVERIFY(!workEntries().contains("stale.txt"));
        QVERIFY(QFileInfo::exists(workDirectory() + "/projects/p1"));
    }

    // A name that names nothing (as a command line may give) is said not to exist; the loaded
    // package stays.
    void missingFileIsNamed()
    {
        auto w = makeWindow();
        QCOMPARE(openAndWait(*w, sample()), 0);
        // The history is emptied so that the comparison below can demand exactly one row, whatever
        // opening the sample has put there.
        w->dialogs().errorHistory->on_pushButtonClear_clicked();
        const QString missing = path("missing.kxs");
        w->openFile(missing);
        // The row is waited for, up to 5000 ms, as it need not be there yet when openFile returns.
        QVERIFY(waitFor([&] { return !historyRows(*w).isEmpty(); }, 5000));
        QCOMPARE(historyRows(*w),
            QStringList {QString("The file %1 does not exist.").arg(QDir::toNativeSeparators(missing))});
        // A missing file goes to the error history only; a box would stop the user for nothing.
        QVERIFY(m_boxes->texts.isEmpty());
        QVERIFY(w->isFileOpen());
        QCOMPARE(w->windowTitle(), QString("KalventoPackageTest - sample.kxs"));
        QCOMPARE(w->package()->currentFilePath(), sample());
    }

    // The print selection lists the package's pages when first asked for, and nothing once it is closed,
    // asked for before or not.
    void closingEmptiesThePrintSelection()
    {
        auto w = makeWindow();
        QVERIFY(QFile::copy(sample(), path("print.kxs")));
        // The two rounds differ in when the list is first built. In the first it exists before the
        // close and has to be dropped; in the second keys() is first called after the close, and
        // building it then must not bring back pages of the closed package.
        for (const bool askedBefore : {true, false}) {
            QCOMPARE(openAndWait(*w, path("print.kxs")), 0);
            if (askedBefore)
                QCOMPARE(w->printSelector()->keys().size(), 23);
            QVERIFY(w->closeFile(false));
            QVERIFY(w->printSelector()->keys().isEmpty());
        }
    }

    void closingEmptiesTheMimicEditorLists()
    {
        auto w = makeWindow();
        QVERIFY(QFile::copy(sample(), path("mimiclists.kxs")));
        QCOMPARE(openAndWait(*w, path("mimiclists.kxs")), 0);
        // Both lists get a name by hand, so that their being empty after the close is the work of
        // closeFile and does not depend on what the sample puts there.
        setMimicWriteObjectNames({QStringLiteral("OBJ1_OBJECTNAME_1")});
        setMimicConditionNames({QStringLiteral("CB1_STATUS")});
        QVERIFY(w->closeFile(false));
        QVERIFY(mimicWriteObjectNames().isEmpty());
        QVERIFY(mimicConditionNames().isEmpty());
    }

    void cidOpensInTheIec61850Panel_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<int>("edition");
        QTest::newRow("edition 2") << "relay_ed2.cid" << 2;
        QTest::newRow("edition 1") << "relay_ed1.cid" << 1;
    }
    // Follows one CID document through the panel: loaded with the package, saved back as a member,
    // and dropped on close. The rows differ in the edition that the panel has to recognise from
    // the file.
    void cidOpensInTheIec61850Panel()
    {
        QFETCH(QString, fixture);
        QFETCH(int, edition);
        auto w = makeWindow();
        sclpanel::SclPanel *panel = w->dialogs().sclPanel;
        QVERIFY(panel);
        // The panel is a child of the main window, which therefore deletes it, and still a
        // top-level window of its own.
        QCOMPARE(panel->parentWidget(), w.get());
        QVERIFY(panel->isWindow());
        const QAction *saveToKxs = nullptr;
        // The action is looked up by its visible text, so a change of that text makes the check on
        // saveToKxs fail.
        for (const QAction *a : panel->findChildren<QAction *>()) {
            if (a->text() == QLatin1String("Save to .kxs"))
                saveToKxs = a;
        }
        // With no document loaded there is nothing to save, so the action has to start disabled.
        // The null check comes first to keep a failed lookup from crashing the test.
        QVERIFY(saveToKxs && !saveToKxs->isEnabled());

        const QByteArray cid = readFile(kxTestData("/scl/") + fixture);
        // The document goes into the package as "server.cid", in lower case; the panel later
        // writes "SERVER.CID".
        QVERIFY(makePackage(path("withcid.kxs"), {}, {}, {file("server.cid", cid)}));
        QCOMPARE(openAndWait(*w, path("withcid.kxs")), 0);
        QVERIFY2(m_boxes->texts.isEmpty(), qPrintable(m_boxes->texts.join('|')));
        QVERIFY(panel->document());
        QCOMPARE(panel->fileName(), workDirectory() + "/server.cid");
        QCOMPARE(panel->fileEdition(), edition);
        QCOMPARE(w->live().liveEdit, false);
        QVERIFY(saveToKxs->isEnabled());
        // Save to .kxs writes the panel's document into the package.
        QVERIFY(QFile::remove(workDirectory() + "/server.cid"));
        // The unpacked file was removed just before, so the "SERVER.CID" read below can only come
        // from this save, even on a file system that ignores case.
        panel->saveKxsHandler();
        QCOMPARE(w->statusBar()->currentMessage(), QString(".CID file saved."));
        QVERIFY(readFile(workDirectory() + "/SERVER.CID").contains("<IED"));

        QVERIFY(w->closeFile(false));
        // Closing the package must take the panel's document along, or a later save could write
        // the old relay's document into another package.
        QVERIFY(!panel->document());
        QCOMPARE(panel->windowTitle(), QString("IEC 61850"));
        QVERIFY(!saveToKxs->isEnabled());

        // The Tools command shows it.
        w->form()->action61850_Editor->trigger();
        QVERIFY(panel->isVisible());
        panel->hide();
    }

    // Walks through a Save As and what follows from it: the suffix, the members chosen, the new
    // current file, the start folder of the next dialog, a plain save to the new name, and
    // reopening the result.
    void saveAsPlant()
    {
        // The work is done on a copy, which can be compared with the sample at the end to show
        // that Save As leaves the source file alone.
        QVERIFY(QFile::copy(sample(), path("a.kxs")));
        auto w = makeWindow();
        QCOMPARE(openAndWait(*w, path("a.kxs")), 0);
        // Folders and hidden files of the work directory are no members.
        QVERIFY(QDir(workDirectory()).mkpath("fwtmp"));
        QVERIFY(writeFile(workDirectory() + "/fwtmp/fw.kxs", "fw"));
        QVERIFY(QDir(workDirectory()).mkpath("projects/p1"));
        QVERIFY(QDir(workDirectory()).mkpath("kxs_gen"));
        QVERIFY(writeFile(workDirectory() + "/kxs_gen/values.txt", "gen"));
        // This is the one addition that counts as a member: a plain file directly in the work
        // directory. It is therefore the only name added to the expected list.
        QVERIFY(writeFile(workDirectory() + "/logic.txt", "#Block script:\n"));
        QString title;
        // The answer is armed before the call, because showFileDialogSaveAs returns only after the
        // dialog has been closed. The name is given without a suffix on purpose.
        answerFileDialog(path("plant"), &title);
        QVERIFY(w->showFileDialogSaveAs());
        QCOMPARE(title, QString("Save as"));
        QVERIFY(QFileInfo::exists(path("plant.kxs")));
        // The suffix is added before anything is written: "plant" becomes "plant.kxs", and no file
        // is left under the bare name.
        QVERIFY(!QFileInfo::exists(path("plant")));
        QStringList expected = m_sampleMembers;
        expected << "logic.txt";
        // Both lists are sorted, since the order of the members inside the archive is of no
        // interest. An entry from fwtmp, projects or kxs_gen would still show up as a surplus
        // name.
        expected.sort();
        QStringList members = listZip(sevenZip(), path("plant.kxs"));
        members.sort();
        QCOMPARE(members, expected);
        QCOMPARE(w->windowTitle(), QString("KalventoPackageTest - plant.kxs"));
        QCOMPARE(w->statusBar()->currentMessage(), QString("Saved!"));
        // The state moves from LoadedFile to SavedAsFile, and the current path moves with it; the
        // plain save further down relies on that path.
        QCOMPARE(w->package()->fileOpen(), int(SettingsPackage::SavedAsFile));
        QCOMPARE(w->package()->currentFilePath(), path("plant.kxs"));
        // The pages must go on refreshing once the save is over.
        QVERIFY(w->central().refreshTimer->isActive());
        QVERIFY(m_boxes->texts.isEmpty());
        // The next Save As starts where this one saved.
        QString folder;
        // An empty path stands for a cancelled dialog, so the call returns false; only the folder
        // in which the dialog started is wanted here.
        answerFileDialog(QString(), nullptr, &folder);
        QVERIFY(!w->showFileDialogSaveAs());
        QCOMPARE(folder, QFileInfo(path("plant.kxs")).absolutePath());

        // A plain save now goes to plant.kxs without asking, and replaces it.
        QVERIFY(QFile::remove(workDirectory() + "/logic.txt"));
        // logic.txt has just been removed from the work directory. Had the save merely updated the
        // existing archive, the old member would still be in it; its absence shows that the
        // package is built anew.
        QVERIFY(w->showFileDialogSave());
        members = listZip(sevenZip(), path("plant.kxs"));
        QVERIFY(!members.contains("logic.txt"));
        QProcess test;
        // The archiver's own "t" command reads the whole archive and checks it; exit code 0 means
        // that it found no error.
        test.start(sevenZip(), {"t", path("plant.kxs")});
        QVERIFY(test.waitForFinished(30000));
        QCOMPARE(test.exitCode(), 0);
        // a.kxs is as it was.
        QCOMPARE(readFile(path("a.kxs")), readFile(sample()));

        // The saved package opens again.
        QVERIFY(w->closeFile(false));
        QCOMPARE(openAndWait(*w, path("plant.kxs")), 0);
        QVERIFY(w->isFileOpen());
        QVERIFY(hasPages(*w));
    }

    // A cancelled Save As must leave the state at LoadedFile and the path at the sample, or the
    // next plain save would go to a name that was never chosen.
    void saveAsCancelledWritesNothing()
    {
        auto w = makeWindow();
        QCOMPARE(openAndWait(*w, sample()), 0);
        answerFileDialog(QString());
        QVERIFY(!w->showFileDialogSaveAs());
        QCOMPARE(w->package()->fileOpen(), int(SettingsPackage::LoadedFile));
        QCOMPARE(w->package()->currentFilePath(), sample());
        QVERIFY(w->isFileOpen());
    }

    void failedSaveKeepsThePackage()
    {
        // QFile::copy does not overwrite, so a file already there under this name has to go first.
        QFile::remove(path("a.kxs"));
        QVERIFY(QFile::copy(sample(), path("a.kxs")));
        const QByteArray before = readFile(path("a.kxs"));
        auto w = makeWindow();
        QCOMPARE(openAndWait(*w, path("a.kxs")), 0);
        // Without a change there would be no question, and the Save answer below would never be
        // used.
        QVERIFY(changeAMember());
        // The archiver is replaced only after opening, which needs the real one. The script writes
        // to its error output and ends with code 2; the code has to appear in the box's text and
        // the output in its details.
        w->package()->setArchiverProgram(makeScript(path("fail7z"), "echo 'no room' >&2\nexit 2\n"));

        // Save from the close question fails: nothing is unloaded.
        m_boxes->answers = QStringList {"Save"};
        // A failed save counts as a refusal to close: closeFile returns false and unloads nothing,
        // since the work directory then holds the only copy of the change.
        QVERIFY(!w->closeFile(true));
        // Two boxes are expected, the question and then the failure report. The wait allows for
        // the second one coming up after closeFile has returned.
        QVERIFY(waitFor([&] { return m_boxes->texts.size() >= 2; }));
        QCOMPARE(m_boxes->texts.first(), CloseQuestion);
        QCOMPARE(m_boxes->texts.at(1), QString("a.kxs was not saved: 7-Zip ended with exit code 2."));
        QVERIFY2(m_boxes->details.at(1).contains("no room"), qPrintable(m_boxes->details.at(1)));
        // No "Saved!" may be left standing beside the report of a failure.
        QCOMPARE(w->statusBar()->currentMessage(), QString());
        QCOMPARE(readFile(path("a.kxs")), before);
        QVERIFY(w->isFileOpen());
        QVERIFY(hasPages(*w));
        QVERIFY(QFileInfo::exists(workDirectory() + "/values.txt"));
        // The pages go on refreshing.
        QVERIFY(w->central().refreshTimer->isActive());

        // So does the exit question's Save: the program stays.
        m_boxes->texts.clear();
        m_boxes->answers = QStringList {"Save"};
        w->show();
        QVERIFY(!w->close());
        // value(0) gives an empty string if no box came up, so the comparison fails plainly where
        // first() would stop the program.
        QCOMPARE(m_boxes->texts.value(0), ExitQuestion);
        QVERIFY(w->isFileOpen());
        QVERIFY(QFileInfo::exists(workDirectory()));
        QCOMPARE(readFile(path("a.kxs")), before);
        // Looks for temporary files that the failed saves may have left beside the package.
        // QDir::Hidden is needed because names that start with a dot are not listed otherwise.
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Hidden | QDir::Files).filter(".tmp"), QStringList());
    }

    void closeQuestion_data()
    {
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<bool>("showMsg");
        // "closed" is both the expected result of closeFile and the choice of which set of checks
        // applies; "questions" is the number of boxes expected.
        QTest::addColumn<bool>("closed");
        QTest::addColumn<int>("questions");
        QTest::newRow("Cancel") << QStringList {"Cancel"} << true << false << 1;
        QTest::newRow("Don't Save") << QStringList {"Don't Save"} << true << true << 1;
        QTest::newRow("no question") << QStringList() << false << true << 0;
        // Choosing to save is not enough to close: when the file dialog is then cancelled, nothing
        // has been saved and the package has to stay.
        QTest::newRow("Save As.., dialog cancelled") << QStringList {"Save As.."} << true << false << 1;
    }

    void closeQuestion()
    {
        QFETCH(QStringList, answers);
        QFETCH(bool, showMsg);
        QFETCH(bool, closed);
        QFETCH(int, questions);
        auto w = makeWindow();
        QCOMPARE(openAndWait(*w, sample()), 0);
        QVERIFY(QDir(workDirectory()).mkpath("projects/p1"));
        QVERIFY(writeFile(workDirectory() + "/projects/p1/a.kxp", "project"));
        // Makes the package unsaved, so that closeFile(true) has a reason to ask. The row with
        // showMsg false closes in spite of the change.
        QVERIFY(changeAMember());
        // Taken after the change and the projects folder, so a refused close must keep the entries
        // as they are at this point.
        const QStringList before = workEntries();
        // An editor shows the package's logic.
        w->showGateCanvas();
        QVERIFY(w->logicEditors().onePage);
        m_boxes->answers = answers;
        // value(0) copes with the row that has no answers. Only the Save As row opens a file
        // dialog, which is cancelled here.
        if (answers.value(0) == "Save As..")
            answerFileDialog(QString());
        QCOMPARE(w->closeFile(showMsg), closed);
        QCOMPARE(m_boxes->texts.size(), questions);
        if (questions)
            QCOMPARE(m_boxes->texts.first(), CloseQuestion);
        Ui_MainWindow *f = w->form();
        if (closed) {
            QVERIFY(!w->isFileOpen());
            QVERIFY(!hasPages(*w));
            QVERIFY(w->central().viewStacks.isEmpty());
            QCOMPARE(w->windowTitle(), QString("KalventoPackageTest"));
            // The project written above still exists, as the next check shows, so workEntries
            // leaves "projects" out and this speaks of the package's own entries.
            QVERIFY(workEntries().isEmpty());
            QCOMPARE(readFile(workDirectory() + "/projects/p1/a.kxp"), QByteArray("project"));
            QVERIFY(!w->central().refreshTimer->isActive());
            // The parameter database and its client are emptied too, so no value of the closed
            // package can be read through an old handle.
            QCOMPARE(w->paramDatabase().crc(), 0);
            QCOMPARE(w->databaseClient()->count(), 0);
            for (QAction *a : {f->actionSave, f->actionSave_As, f->actionClose, f->actionModbus_Configurator,
                     f->actionFind_Signal_Usage, f->actionLogic_Editor, f->actionLogic_Editor_2})
                QVERIFY2(!a->isEnabled(), qPrintable(a->objectName()));
            QVERIFY(f->actionOpen->isEnabled());
            // The editors and the signal locator showed the package.
            QVERIFY(!w->logicEditors().onePage);
            QVERIFY(!w->logicEditors().tabbed);
            QVERIFY(w->dialogs().signalLocator->signalNames().isEmpty());
            QVERIFY(!w->indicators().liveEditSwitch->isChecked());
            // Closing again unloads the empty state without trouble.
            QVERIFY(w->closeFile(false));
            QVERIFY(workEntries().isEmpty());
        } else {
            QVERIFY(w->isFileOpen());
            QVERIFY(hasPages(*w));
            // A refused close may not have begun any unloading: the entries, the pages, the open
            // editor and the signal names are all still there.
            QCOMPARE(workEntries(), before);
            QVERIFY(f->actionSave->isEnabled());
            QVERIFY(w->logicEditors().onePage);
            QVERIFY(!w->dialogs().signalLocator->signalNames().isEmpty());
        }
    }

    void generatedPackageOpensAsFileOpenDoes_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("replaced");
        QTest::newRow("Cancel keeps the package") << "Cancel" << false;
        QTest::newRow("Don't Save opens the generated one") << "Don't Save" << true;
    }
    // The generator's request takes the same path as File, Open: the close question comes first,
    // and unpacking starts only if the answer lets the loaded package go.
    void generatedPackageOpensAsFileOpenDoes()
    {
        QFETCH(QString, answer);
        QFETCH(bool, replaced);
        auto w = makeWindow();
        QCOMPARE(openAndWait(*w, sample()), 0);
        QVERIFY(changeAMember());
        // The value 777 marks the generated package, so finding it in the database later shows
        // that this package was loaded and not merely that the title changed.
        QVERIFY(makePackage(path("generated.kxs"), {{"values.txt", valuesWith("CT_PRI", "777")}}));
        const QString title = w->windowTitle();
        m_boxes->answers = QStringList {answer};
        // The generator's "open now?" answered yes.
        QSignalSpy ended(w->package(), &SettingsPackage::zipEnded);
        emit w->dialogs().kxsGenerator->openFileRequested(path("generated.kxs"));
        // The question has been asked and answered by the time the emit returns, so no wait is
        // needed here; the unpacking afterwards is waited for.
        QCOMPARE(m_boxes->texts, QStringList {CloseQuestion});
        if (replaced) {
            QVERIFY(ended.wait(30000));
            QVERIFY(waitFor([&] { return w->isFileOpen(); }));
            QVERIFY(w->windowTitle().endsWith("generated.kxs"));
            const db_param_handle_t ct = w->paramDatabase().handleByName("CT_PRI");
            // The value is polled for, because the database client may receive it some time after
            // the package counts as open.
            QVERIFY(waitFor([&] { return w->databaseClient()->values({ct}).value(0) == "777"; }));
        } else {
            QVERIFY(w->isFileOpen());
            QCOMPARE(w->windowTitle(), title);
            // On Cancel no unpacking has ended, so the work directory was not touched by the
            // generated package.
            QCOMPARE(ended.count(), 0);
        }
    }

    void exitQuestion()
    {
        auto w = makeWindow();
        QCOMPARE(openAndWait(*w, sample()), 0);
        QVERIFY(QDir(workDirectory()).mkpath("projects/p1"));
        QVERIFY(changeAMember());
        // The path is kept now because it is needed after the window has closed, to see that the
        // directory is gone.
        const QString work = workDirectory();
        w->show();
        m_boxes->answers = QStringList {"Cancel"};
        // Cancel makes the close event refused, so close() returns false and the same window can
        // be asked again below.
        QVERIFY(!w->close());
        QCOMPARE(m_boxes->texts, QStringList {ExitQuestion});
        QVERIFY(w->isFileOpen());
        m_boxes->texts.clear();
        m_boxes->answers = QStringList {"Don't Save"};
        QVERIFY(w->close());
        // One question only, and the whole work directory goes, "projects" too.
        QCOMPARE(m_boxes->texts, QStringList {ExitQuestion});
        QVERIFY(!QFileInfo::exists(work));
    }

    // Close and exit ask to save only what is unsaved: nothing right after opening or after a save; a
    // value typed, a member written or an editor's work since does.
    void questionsOnlyWhenSomethingIsUnsaved()
    {
        QFile::remove(path("q.kxs"));
        QVERIFY(QFile::copy(sample(), path("q.kxs")));
        // QFile::copy takes over the permissions of the sample, which may be read-only, while this
        // test saves over the copy.
        QVERIFY(QFile::setPermissions(path("q.kxs"), QFile::ReadOwner | QFile::WriteOwner));
        auto w = makeWindow();
        QCOMPARE(openAndWait(*w, path("q.kxs")), 0);
        // The editors shown as they are change nothing.
        w->showGateCanvas();
        w->showMimicEditor();
        w->showMimic450Editor();
        // Lets work that the editors have queued while being shown run first, so that a change
        // they make late would be seen by the check below.
        QApplication::processEvents();
        QVERIFY(!w->hasUnsavedWork());
        // closeFile is allowed to ask here, unlike with false, so the empty list of boxes shows
        // that it found nothing to ask about.
        QVERIFY(w->closeFile(true));
        QVERIFY(m_boxes->texts.isEmpty());
        QVERIFY(!w->isFileOpen());

        // A value typed: asked; saved: not asked again.
        QCOMPARE(openAndWait(*w, path("q.kxs")), 0);
        const db_param_handle_t ct = w->paramDatabase().handleByName("CT_PRI");
        w->databaseClient()->writeValue(ct, "321");
        QVERIFY(w->hasUnsavedWork());
        m_boxes->answers = QStringList {"Cancel"};
        // The cancelled close must leave the typed value both loaded and unsaved, as the save that
        // follows is what clears the unsaved state.
        QVERIFY(!w->closeFile(true));
        QCOMPARE(m_boxes->texts, QStringList {CloseQuestion});
        QVERIFY(w->showFileDialogSave());
        QVERIFY(!w->hasUnsavedWork());
        m_boxes->texts.clear();
        w->show();
        // The exit asks as without a package.
        m_boxes->answers = QStringList {"Cancel"};
        QVERIFY(!w->close());
        // With nothing unsaved the program still confirms the exit, but without the question about
        // saving that ExitQuestion holds.
        QCOMPARE(m_boxes->texts, QStringList {"Exit the program?"});
        QVERIFY(w->isFileOpen());
        m_boxes->texts.clear();
        QVERIFY(w->closeFile(true));
        QVERIFY(m_boxes->texts.isEmpty());
    }

    // Calls the commands from inside the loading itself, through the progress bar's signal. Each
    // must be refused without disturbing the package that is being built.
    void refusedWhileLoading()
    {
        auto w = makeWindow();
        w->show();
        QVERIFY(makePackage(path("other.kxs")));
        QList<bool> results;
        QStringList statuses;
        bool tried = false;
        // Half-way through building the pages, the user asks for each command.
        connect(w->findChild<QProgressBar *>("progressBar"), &QProgressBar::valueChanged, w.get(), [&](int value) {
            // Only a value from 10 to 99 sets off the attempt: 9 is passed over, 10 is taken, and
            // 100 is too late. The flag is set before the commands are called, so progress
            // reported meanwhile does not start a second round.
            if (tried || value < 10 || value >= 100)
                return;
            tried = true;
            // A failed QVERIFY leaves only this lambda, not the test; the checks after loading
            // therefore look at the collected results.
            QVERIFY(w->package()->isLoading());
            results << w->closeFile(false) << w->showFileDialogSave() << w->showFileDialogSaveAs() << w->close();
            // The text is read at once, before the loading that goes on can replace it.
            statuses << w->statusBar()->currentMessage();
            // These two calls give no result to collect. That they were refused shows afterwards:
            // the title and path are still the sample's, and the archiver is not running.
            w->openFile(path("other.kxs"));
            w->extractPackageMember(path("other.kxs"), "values.txt");
        });
        QCOMPARE(openAndWait(*w, sample()), 0);
        // Tells a run in which the progress never fell into the range from one in which the
        // commands were wrongly carried out.
        QVERIFY(tried);
        QCOMPARE(results, (QList<bool> {false, false, false, false}));
        QCOMPARE(
            statuses.value(0), QString("The settings file is still being loaded; try again when it has been loaded."));
        QVERIFY(m_boxes->texts.isEmpty());
        // The first package is the one that loaded; nothing else was started.
        QVERIFY(!w->package()->isLoading());
        QVERIFY(!w->package()->archiver()->isRunning());
        QVERIFY(w->isFileOpen());
        QCOMPARE(w->windowTitle(), QString("KalventoPackageTest - sample.kxs"));
        QCOMPARE(w->package()->currentFilePath(), sample());
        QVERIFY(QFileInfo::exists(workDirectory()));
        // Once loaded, the commands answer again.
        QVERIFY(w->closeFile(false));
    }

    void dropOpensAfterTheQuestion()
    {
        auto w = makeWindow();
        QCOMPARE(openAndWait(*w, sample()), 0);
        QVERIFY(changeAMember());
        QVERIFY(makePackage(path("dropped.kxs")));
        // Sends a drop as the window system would, but synchronously, so the mime data on the
        // stack outlives its use. The cast to QObject is needed because event() is public there
        // and protected in QWidget.
        const auto drop = [&](const QString &file) {
            QMimeData data;
            data.setUrls({QUrl::fromLocalFile(file)});
            QDropEvent event(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            // Straight to the window: the application sends drops only to the drag's target.
            static_cast<QObject *>(w.get())->event(&event);
        };
        m_boxes->answers = QStringList {"Cancel"};
        drop(path("dropped.kxs"));
        QCOMPARE(m_boxes->texts, QStringList {CloseQuestion});
        QCOMPARE(w->windowTitle(), QString("KalventoPackageTest - sample.kxs"));
        // Not a package: nothing happens.
        m_boxes->texts.clear();
        // A bare values.txt lacks the package suffix. It has to be ignored before the close
        // question, or the user would be asked to give up a package for nothing.
        drop(relayFile("values.txt"));
        QVERIFY(m_boxes->texts.isEmpty());
        // The spy is created after the two drops that open nothing, so what it records belongs to
        // the last one.
        QSignalSpy ended(w->package(), &SettingsPackage::zipEnded);
        m_boxes->answers = QStringList {"Don't Save"};
        drop(path("dropped.kxs"));
        QVERIFY(ended.wait(30000));
        QCOMPARE(m_boxes->texts, QStringList {CloseQuestion});
        QCOMPARE(w->windowTitle(), QString("KalventoPackageTest - dropped.kxs"));
        QVERIFY(w->isFileOpen());
    }

    void openDialog()
    {
        auto w = makeWindow();
        QString title;
        // The spy has to exist before the command is triggered, or an unpacking that ended early
        // would be missed.
        QSignalSpy ended(w->package(), &SettingsPackage::zipEnded);
        answerFileDialog(sample(), &title);
        w->form()->actionOpen->trigger();
        QCOMPARE(title, QString("Open"));
        QVERIFY(ended.wait(30000));
        QVERIFY(w->isFileOpen());
        QCOMPARE(w->dialogs().packageFile->nameFilters(), QStringList {"*.kxs"});
        // Cancelling the dialog keeps the loaded package, without a question.
        answerFileDialog(QString());
        // The close question belongs after the choice of a file: a cancelled dialog has to end the
        // command before anything is asked.
        w->form()->actionOpen->trigger();
        QVERIFY(m_boxes->texts.isEmpty());
        QVERIFY(w->isFileOpen());
        QVERIFY(hasPages(*w));
        // Choosing one asks to close the loaded package first when it holds a change; Cancel keeps it.
        QVERIFY(changeAMember());
        QVERIFY(makePackage(path("chosen.kxs")));
        m_boxes->answers = QStringList {"Cancel"};
        answerFileDialog(path("chosen.kxs"));
        w->form()->actionOpen->trigger();
        QCOMPARE(m_boxes->texts, QStringList {CloseQuestion});
        QCOMPARE(w->windowTitle(), QString("KalventoPackageTest - sample.kxs"));
    }

    // Opening another package with a change in the loaded one: Save As in the close question offers the
    // loaded package's name, not the one chosen to open (the two share one file dialog).
    void saveAsOnTheWayToAnotherOffersTheLoadedName()
    {
        QVERIFY(QFile::copy(sample(), path("loaded.kxs")));
        QVERIFY(makePackage(path("chosen.kxs")));
        auto w = makeWindow();
        QCOMPARE(openAndWait(*w, path("loaded.kxs")), 0);
        QVERIFY(changeAMember());
        QString offered;
        bool saveAsShown = false;
        QTimer answer;
        // Two dialogs open one after the other inside a single trigger() call, so one prepared
        // answer is not enough. The timer goes on firing in the dialogs' own event loops and
        // handles whichever is visible: "Open" is given chosen.kxs, any other has its offered name
        // noted and is then rejected.
        connect(&answer, &QTimer::timeout, [&] {
            for (QWidget *top : QApplication::topLevelWidgets()) {
                auto *dialog = qobject_cast<QFileDialog *>(top);
                if (!dialog || !dialog->isVisible())
                    continue;
                if (dialog->windowTitle() == "Open") {
                    dialog->setDirectory(m_dir.path());
                    dialog->selectFile(path("chosen.kxs"));
                    // "fileNameEdit" is the object name that Qt's own file dialog gives its name
                    // field; a native dialog has no such child, hence the null check.
                    if (auto *name = dialog->findChild<QLineEdit *>("fileNameEdit"))
                        name->setText("chosen.kxs");
                    // accept() is protected in QFileDialog, but as a slot it can still be called
                    // by name.
                    QMetaObject::invokeMethod(dialog, "accept");
                } else {
                    saveAsShown = true;
                    if (auto *name = dialog->findChild<QLineEdit *>("fileNameEdit"))
                        offered = name->text();
                    dialog->reject();
                }
            }
        });
        answer.start(10);
        m_boxes->answers = QStringList {"Save As.."};
        // Returns only after both dialogs and the question between them are done, so the timer can
        // be stopped straight afterwards.
        w->form()->actionOpen->trigger();
        answer.stop();
        QVERIFY(saveAsShown);
        // The shared dialog last held chosen.kxs, so the loaded package's name has to be set anew
        // before it is shown for saving.
        QCOMPARE(offered, QString("loaded.kxs"));
        // The Save As was cancelled: the loaded package stays.
        QCOMPARE(w->windowTitle(), QString("KalventoPackageTest - loaded.kxs"));
    }

    void temporaryUnpacks()
    {
        auto w = makeWindow();
        const QString title = w->windowTitle();
        QVERIFY(writeFile(workDirectory() + "/kept.txt", "kept"));
        QSignalSpy temporary(w->package(), &SettingsPackage::temporaryUnpackEnded);
        // A firmware unpack keeps the work directory's files and loads nothing.
        QCOMPARE(openAndWait(*w, sample(), true, true), 0);
        // The temporary unpacking reports through a signal of its own, exactly once, with true for
        // success.
        QCOMPARE(temporary.count(), 1);
        QCOMPARE(temporary.first().first().toBool(), true);
        QVERIFY(QFileInfo::exists(workDirectory() + "/kept.txt"));
        QVERIFY(QFileInfo::exists(workDirectory() + "/fwtmp/values.txt"));
        QCOMPARE(w->windowTitle(), title);
        QVERIFY(!w->isFileOpen());
        QVERIFY(!hasPages(*w));
        // Extracting members empties the work directory first.
        QSignalSpy ended(w->package(), &SettingsPackage::zipEnded);
        // Follows the unpacking above on purpose: kept.txt and the other members in fwtmp are
        // there to be cleared, and afterwards only the requested values.txt may remain in that
        // folder.
        w->extractPackageMember(sample(), "values.txt");
        QVERIFY(ended.wait(30000));
        QCOMPARE(ended.first().first().toInt(), 0);
        QCOMPARE(workEntries(), QStringList {"fwtmp"});
        QCOMPARE(QDir(workDirectory() + "/fwtmp").entryList(QDir::Files), QStringList {"values.txt"});
        QVERIFY(!w->isFileOpen());
        // unzip waits for its own archiver.
        QVERIFY(w->unzip(sample(), path("compare")));
        QVERIFY(QFileInfo::exists(path("compare/menustruct.xml")));
        // A plain text file is no archive, so unzip has to return false rather than report an
        // empty success.
        QVERIFY(!w->unzip(relayFile("values.txt"), path("compare2")));
    }

    void panelsSaveTheirMembers()
    {
        auto w = makeWindow();
        QCOMPARE(openAndWait(*w, sample()), 0);
        w->saveGatewayToPackage("gateway;1\n");
        QCOMPARE(readFile(workDirectory() + "/gateway.csv"), QByteArray("gateway;1\n"));
        QCOMPARE(w->statusBar()->currentMessage(), QString("Gateway configuration file saved."));
        // The umlaut takes two bytes in UTF-8, so a save in a one-byte encoding would fail the
        // comparison below.
        w->saveOpcuaToPackage("node;ä\n");
        QCOMPARE(readFile(workDirectory() + "/opcua.csv"), QString("node;ä\n").toUtf8());
        QCOMPARE(w->statusBar()->currentMessage(), QString("OPCUA configuration file saved."));

        // The relay's "server.cid" and the panel's "SERVER.CID" stay one member.
        QVERIFY(writeFile(workDirectory() + "/server.cid", "<SCL/>"));
        QVERIFY(writeFile(path("in.cid"),
            "<?xml version=\"1.0\"?>\n<SCL xmlns=\"http://www.iec.ch/61850/2003/SCL\"><Header id=\"x\"/></SCL>\n"));
        QString error;
        // The parsed tree belongs to the test: the unique_ptr deletes it, and saveCidToPackage is
        // merely lent the pointer.
        std::unique_ptr<sclpanel::DomNode> root(sclpanel::DomNode::parseFile(path("in.cid"), error));
        QVERIFY2(root, qPrintable(error));
        w->saveCidToPackage(root.get());
        QCOMPARE(w->statusBar()->currentMessage(), QString(".CID file saved."));
        // Both spellings are searched and exactly one file may be found. Two members that differ
        // only in case would overwrite each other where the package is unpacked on a file system
        // that ignores case.
        QCOMPARE(QDir(workDirectory()).entryList({"*.cid", "*.CID"}, QDir::Files), QStringList {"SERVER.CID"});
        QVERIFY(readFile(workDirectory() + "/SERVER.CID").contains("Header"));

        // A member that cannot be written is reported.
        const int rows = w->dialogs().errorHistory->messageCount();
        QVERIFY(QDir(workDirectory()).mkpath("opcua.csv.dir"));
        QVERIFY(QFile::remove(workDirectory() + "/opcua.csv"));
        // A directory now stands where the file should go, so opening it for writing fails
        // whatever rights the user running the test has.
        QVERIFY(QDir(workDirectory()).rename("opcua.csv.dir", "opcua.csv"));
        w->saveOpcuaToPackage("x");
        QVERIFY(anyContains(historyRows(*w).mid(rows), "Could not write opcua.csv"));
    }

    // The package's timer program and time zone show in their dialogs and go when it closes.
    void timersAndTimeZoneFollowThePackage()
    {
        auto w = makeWindow();
        TimerDialog *timers = w->dialogs().timers;
        TimeZoneDialog *zones = w->dialogs().timeZone;
        if (zones->regions().isEmpty())
            QSKIP("No zone.tab beside the test program");
        const QString first = zones->selectedZone();
        // The zone selected at the start has to differ from the package's, or neither the change
        // on opening nor the return on closing could be seen.
        QVERIFY(first != QLatin1String("Europe/Helsinki"));
        // The two lines are joined by CR LF, while the dialog is expected to give them back with a
        // plain LF.
        const QByteArray program("1:1:126:2:15:-1:7:5\r\n3:0:-1:-1:-1:1:18:0");
        QVERIFY(makePackage(path("clock.kxs"), {}, {},
            {file("timerconf.txt", program), file("timezone.txt", "Asia/Tokyo\nEurope/Helsinki\n\n")}));
        QCOMPARE(openAndWait(*w, path("clock.kxs")), 0);
        QCOMPARE(timers->timerConfig(), QString("1:1:126:2:15:-1:7:5\n3:0:-1:-1:-1:1:18:0"));
        w->form()->actionSet_Timers->trigger();
        QCOMPARE(timers->rows().size(), 2);
        QCOMPARE(timers->rows().at(1)->timerLine(), QString("3:0:-1:-1:-1:1:18:0"));
        // timezone.txt names two zones followed by an empty line. The later one, Europe/Helsinki,
        // is selected; the empty line does not undo it.
        QCOMPARE(zones->selectedZone(), QString("Europe/Helsinki"));

        // Hidden first so that the command after the close shows the dialog again, now without a
        // timer program: the two rows have to become none.
        timers->hide();
        QVERIFY(w->closeFile(false));
        QVERIFY(timers->timerConfig().isEmpty());
        w->form()->actionSet_Timers->trigger();
        QVERIFY(timers->rows().isEmpty());
        // Without a package the selection goes back to the zone that was selected before opening,
        // not to an empty one.
        QCOMPARE(zones->selectedZone(), first);
    }
};

// Supplies main() with the application object and runs the slots above. The moc output is included
// after it because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(tst_MainWindowPackage)
#include "tst_mainwindowpackage.moc"
