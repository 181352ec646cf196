// The main window's launchers: clearing the output matrix in logic.txt, the relay's own package,
// the record viewer, the help pages and the editor actions of the relay series.

#include "onlinetest.h"
#include "shelltest.h"

#include "devicelink/datathread.h"
#include "devicelink/tunedeskprotocol.h"
#include "shell/editionlinks.h"
#include "ui_mainwindow.h"

#include <view/logicview.h>
#include <view/logicview41x.h>

#include <QAbstractButton>
#include <QDesktopServices>
#include <QPointer>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <memory>

namespace {

// Stands in for the web browser.
class Browser : public QObject
{
    Q_OBJECT
public:
    // Addresses are kept in the order of the calls, which lets a test check which page was opened
    // first.
    QList<QUrl> opened;
public slots:
    // QDesktopServices finds this slot by its name given as text, so the name and the single QUrl
    // argument must agree with the setUrlHandler() call.
    void openUrl(const QUrl &url) { opened << url; }
};

} // namespace

// init() starts a relay and a window for each test and data row but does not connect them; tests
// that need the link call m_on.connect() themselves. The others work on the files in the work
// directory and on the window alone. The edition and the viewer path outlive the window, so
// cleanup() puts them back.
class tst_MainWindowLaunchers : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    std::unique_ptr<TestCa> m_ca;
    onlinetest::Online m_on;

    // Null outside the span from init() to cleanup(), and form() and history() go through it
    // unchecked.
    MainWindow *window() const { return m_on.window.get(); }
    Ui_MainWindow *form() const { return window()->form(); }
    // Worked out anew on each call, so it follows the current work directory.
    QString logicPath() const { return workDirectory() + QLatin1String("/logic.txt"); }
    // Where the message history stood at the end of init(). history() starts from here, which
    // keeps messages from starting the window out of the tests' counts.
    int m_messagesBefore = 0;

    // The messages reported since the test began.
    QStringList history() const { return shelltest::messages(window(), m_messagesBefore); }

private slots:
    void initTestCase() { QVERIFY(onlinetest::setUp(QStringLiteral("KalventoLaunchersTest"), m_dir.path(), m_ca)); }
    void init()
    {
        QVERIFY(m_on.start(*m_ca));
        // QFile::remove() deletes files only. A test that puts a folder at this path has to remove
        // it itself.
        QFile::remove(logicPath());
        QFile::remove(workDirectory() + QLatin1String("/logicdetails.txt"));
        m_messagesBefore = window()->dialogs().errorHistory->messageCount();
    }
    void cleanup()
    {
        // The window goes first, while the relay it may be connected to still exists. QtTest also
        // runs cleanup() after a failed check, so the edition and viewer set by a test that
        // stopped halfway do not reach the next one.
        m_on.window.reset();
        m_on.relay.reset();
        setEdition(EditionOwn);
        setViewerExecutable(QString());
    }

    void actionsAreWired()
    {
        for (QAction *action : {form()->actionClear_Matrix, form()->actionGet_kxs_file, form()->actionLaunch_KXviewer,
                 form()->actionKX_400_Documentation, form()->actionOpenSupport})
            QVERIFY2(MainWindow::isAnswered(action), qPrintable(action->objectName()));
    }

    void clearMatrix_data()
    {
        QTest::addColumn<QByteArray>("logic");
        QTest::addColumn<QByteArray>("expected");
        // The two LED lines go and the "#Matrix script:" heading stays. The CONNECT line under
        // "#Block script:" stays too, so lines are chosen by their section and not by the word
        // CONNECT.
        QTest::newRow("one section")
            << QByteArray("#Logic script:\nX=AND(A,B)\n#Matrix script:\nLED_1=CONNECT(OUT_3)\nLED_2=CONNECT(OUT_4)\n"
                          "#Block script:\nIN1=CONNECT(DI1)\n")
            << QByteArray("#Logic script:\nX=AND(A,B)\n#Matrix script:\n#Block script:\nIN1=CONNECT(DI1)\n");
        // Every matrix section in the file is emptied, not just the first, and a section that runs
        // to the end of the file needs no closing # line.
        QTest::newRow("two sections") << QByteArray(
            "#Matrix script:\nLED_1=CONNECT(OUT_3)\n#Block script:\nIN1=CONNECT(DI1)\n"
            "#Matrix script:\nLED_2=CONNECT(OUT_4)\n")
                                      << QByteArray(
                                             "#Matrix script:\n#Block script:\nIN1=CONNECT(DI1)\n#Matrix script:\n");
        QTest::newRow("a # line ends the section and stays") << QByteArray(
            "#Matrix script:\nA=CONNECT(B)\n# notes\nkept\n") << QByteArray("#Matrix script:\n# notes\nkept\n");
        // The file is written back with LF throughout, including the lines outside the matrix, so
        // the CR goes from "X=NOT(A)" as well.
        QTest::newRow("line ends CR LF") << QByteArray(
            "#Matrix script:\r\nA=CONNECT(B)\r\n#Logic script:\r\nX=NOT(A)\r\n")
                                         << QByteArray("#Matrix script:\n#Logic script:\nX=NOT(A)\n");
    }
    void clearMatrix()
    {
        QFETCH(QByteArray, logic);
        QFETCH(QByteArray, expected);
        QVERIFY(pagestest::writeAll(logicPath(), logic));
        MainWindow *w = window();
        // The package starts unmodified, so the mark found after the clearing comes from the
        // clearing itself.
        QVERIFY(!w->openPackage().isLogicModified());
        QSignalSpy cleared(w, &MainWindow::matrixCleared);
        // A disabled QAction ignores trigger(), and no relay is connected here to enable it.
        form()->actionClear_Matrix->setEnabled(true);
        form()->actionClear_Matrix->trigger();
        QCOMPARE(pagestest::readAll(logicPath()), expected);
        // One signal per clearing, however many sections were emptied: the row with two sections
        // expects 1 as well.
        QCOMPARE(cleared.count(), 1);
        // The write of changed settings offers the cleared matrix.
        QVERIFY(w->openPackage().isLogicModified());
        QVERIFY(history().isEmpty());
    }

    void nothingToClear_data()
    {
        QTest::addColumn<QByteArray>("logic");
        QTest::newRow("no matrix") << QByteArray("#Logic script:\nX=AND(A,B)\n");
        // The heading is there but has no lines under it. As nothing would be removed, this must
        // count as no change: no write, no signal and no modified mark.
        QTest::newRow("empty matrix") << QByteArray("#Logic script:\nX=AND(A,B)\n#Matrix script:\n#Block script:\n");
        // Neither line opens a matrix section: in the first "#Matrix" stands behind other text,
        // and the second starts with it but goes on with "totals" instead of "script:".
        // "Z=CONNECT(Y)" would be lost if a looser match were used.
        QTest::newRow("a line that merely contains #Matrix")
            << QByteArray("#Logic script:\nX=OR(A,B) #Matrix\nY=NOT(X)\n#Matrix totals\nZ=CONNECT(Y)\n");
    }
    void nothingToClear()
    {
        QFETCH(QByteArray, logic);
        QVERIFY(pagestest::writeAll(logicPath(), logic));
        MainWindow *w = window();
        QSignalSpy cleared(w, &MainWindow::matrixCleared);
        // Called directly, so the test does not depend on whether the menu command is enabled.
        w->clearMatrix();
        QCOMPARE(pagestest::readAll(logicPath()), logic);
        QCOMPARE(cleared.count(), 0);
        QVERIFY(!w->openPackage().isLogicModified());
    }

    void missingLogicIsNotCreated()
    {
        MainWindow *w = window();
        QSignalSpy cleared(w, &MainWindow::matrixCleared);
        // A missing file is a quiet no-op. That differs from a file that exists but cannot be
        // used, which the next two tests expect to be reported.
        w->clearMatrix();
        QVERIFY(!QFileInfo::exists(logicPath()));
        QCOMPARE(cleared.count(), 0);
        QVERIFY(!w->openPackage().isLogicModified());
        QVERIFY(history().isEmpty());
    }

    // Clear Matrix read logic.txt up to a zero byte and saved that part alone.
    void zeroByteLogicIsLeftAlone()
    {
        // The length is given because the text holds a zero byte, at which a QByteArray made from
        // the bare literal would end. The parts add up to 16 + 13 + 1 + 15 + 9 = 54 bytes; change
        // the text and the number has to follow.
        const QByteArray logic("#Matrix script:\nA=CONNECT(B)\n\0#Logic script:\nX=NOT(A)\n", 54);
        QVERIFY(pagestest::writeAll(logicPath(), logic));
        MainWindow *w = window();
        QSignalSpy cleared(w, &MainWindow::matrixCleared);
        w->clearMatrix();
        // The comparison covers the bytes behind the zero byte too, so a shortened file would be
        // noticed.
        QCOMPARE(pagestest::readAll(logicPath()), logic);
        QCOMPARE(cleared.count(), 0);
        QVERIFY(!w->openPackage().isLogicModified());
        // Exactly one message: the refusal must be visible to the user, but not reported twice.
        QCOMPARE(history().size(), 1);
        QVERIFY2(history().first().contains("zero byte"), qPrintable(history().first()));
    }

    void unreadableLogicIsLeftAlone()
    {
        // A folder in its place cannot be read as a file.
        QVERIFY(QDir().mkpath(logicPath()));
        MainWindow *w = window();
        QSignalSpy cleared(w, &MainWindow::matrixCleared);
        w->clearMatrix();
        QVERIFY(QFileInfo(logicPath()).isDir());
        QCOMPARE(cleared.count(), 0);
        QVERIFY(!w->openPackage().isLogicModified());
        QCOMPARE(history().size(), 1);
        QVERIFY2(history().first().contains("Could not open logic.txt."), qPrintable(history().first()));
        // init() cannot remove a folder with QFile::remove(). Left here, it would stop later tests
        // from writing their logic.txt.
        QVERIFY(QDir(logicPath()).removeRecursively());
    }

    void relaysOwnPackage()
    {
        QVERIFY(m_on.connect());
        MainWindow *w = window();
        QVERIFY(form()->actionGet_kxs_file->isEnabled());
        // The command is followed in two steps: first the signal inside the program, then the
        // request that reaches the relay. A failure therefore shows which half of the way is
        // broken.
        QSignalSpy asked(&w->linkRequests(), &LinkRequests::packKxs);
        m_on.relay->clearRequests();
        form()->actionGet_kxs_file->trigger();
        QCOMPARE(asked.count(), 1);
        QCOMPARE(asked.first().first().toString(), QString("settingfile.kxs"));
        // The request goes out through the data thread, so it is waited for before the list is
        // read; first() needs a list that is not empty.
        QVERIFY(m_on.relay->waitForRequest(TUNEDESK_REQ_GET_KXS, 5000));
        const QByteArray request = m_on.relay->requests(TUNEDESK_REQ_GET_KXS).first();
        // Only the presence of the file name is checked, which leaves the rest of the request's
        // layout open.
        QVERIFY(request.contains("settingfile.kxs"));
    }

    void viewerProgramBesideThisOne()
    {
        // A bare name is looked up in the folder of the running program and not on the search
        // path, while an absolute path is taken as it is.
        setViewerExecutable(QStringLiteral("KXviewer"));
        QCOMPARE(MainWindow::viewerProgram(), QCoreApplication::applicationDirPath() + "/KXviewer");
        setViewerExecutable(QStringLiteral("/opt/viewer/KXviewer"));
        QCOMPARE(MainWindow::viewerProgram(), QString("/opt/viewer/KXviewer"));
    }

    void missingViewerIsReported_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        // The two messages separate a path where nothing exists from one where something exists
        // but will not start. A folder and a plain file both belong to the second kind.
        QTest::newRow("missing") << "KXviewer-not-here"
                                 << "The record viewer was not found: ";
        QTest::newRow("a folder") << QString() << "The record viewer could not be started: ";
        QTest::newRow("not executable") << "plain"
                                        << "The record viewer could not be started: ";
    }
    void missingViewerIsReported()
    {
        QFETCH(QString, name);
        QFETCH(QString, message);
        QTemporaryDir folder;
        QString program;
        // The name column picks the kind of path: an existing folder, a file written here, or the
        // name as it stands. The first two are inside the temporary folder, which lives until the
        // test returns.
        if (name.isEmpty()) {
            program = folder.path();
        } else if (name == QLatin1String("plain")) {
            program = folder.filePath(name);
            // The file has a valid script line but is never given execute permission, so it exists
            // and still cannot be started.
            QVERIFY(pagestest::writeAll(program, "#!/bin/sh\n"));
        } else {
            program = name;
        }
        setViewerExecutable(program);
        window()->launchKXviewer();
        // The message is there as soon as launchKXviewer() returns, so a failed start is known
        // without waiting for events.
        QCOMPARE(history().size(), 1);
        // The message must end in the resolved path and not the configured name. For the bare name
        // that includes the program's folder, which tells the user where the viewer was expected.
        QVERIFY2(history().first().contains(message + MainWindow::viewerProgram()), qPrintable(history().first()));
    }

    void viewerStarts()
    {
        // A stand-in viewer that notes its arguments and the folder it runs in.
        QTemporaryDir folder;
        const QString program = folder.filePath("viewer.sh");
        const QString marker = folder.filePath("started");
        // The script writes to a .part file and renames it when done. The marker therefore appears
        // with its content complete, and the test cannot read it half written. "$#" is the number
        // of arguments.
        QVERIFY(pagestest::writeAll(
            program, QString("#!/bin/sh\necho \"$#\" > '%1.part' && mv '%1.part' '%1'\n").arg(marker).toUtf8()));
        // Without execute permission the start would fail like the "not executable" row above.
        QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        setViewerExecutable(program);
        form()->actionLaunch_KXviewer->trigger();
        // The viewer is a separate process, so its start is visible only through the marker, some
        // time after trigger() has returned.
        QVERIFY(shelltest::waitFor([&] { return QFileInfo::exists(marker); }));
        // Zero arguments: the viewer is started without being handed a file.
        QCOMPARE(pagestest::readAll(marker), QByteArray("0\n"));
        QVERIFY(history().isEmpty());
    }

    void helpPagesOpenInTheBrowser()
    {
        Browser browser;
        // From here on https addresses go to the recorder and no real browser is opened.
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &browser, "openUrl");
        form()->actionKX_400_Documentation->trigger();
        form()->actionOpenSupport->trigger();
        // The handler must be taken back before browser goes out of scope, as the registration
        // covers the whole program and would otherwise point to a destroyed object.
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        QCOMPARE(browser.opened,
            QList<QUrl>({EditionLinks::documentationPage(EditionOwn), EditionLinks::supportPage(EditionOwn)}));
        QCOMPARE(browser.opened.first().scheme(), QString("https"));
        QVERIFY(history().isEmpty());
    }

    void helpPageFailuresAreReported()
    {
        // The offscreen platform has no browser to hand a page to.
        window()->showRelayDocumentation();
        // The failure is reported during the call, and the text names the full address so that the
        // user can open it by hand.
        QCOMPARE(history().size(), 1);
        QVERIFY2(history().first().contains("Could not open " + EditionLinks::documentationPage(EditionOwn).toString()
                     + " in the web browser."),
            qPrintable(history().first()));
        // The partner editions link to no page of the maker.
        setEdition(EditionLumo);
        // With no address there is nothing to try, so the user gets a message of its own instead
        // of the "Could not open" one. The history goes from 1 to 2.
        QVERIFY(EditionLinks::supportPage(EditionLumo).isEmpty());
        window()->showSupportPage();
        QCOMPARE(history().size(), 2);
        QVERIFY(history().last().contains("This edition has no support page."));
    }

    void seriesActions_data()
    {
        QTest::addColumn<QString>("validator");
        QTest::addColumn<QString>("hardware");
        QTest::addColumn<bool>("logicDetails");
        QTest::addColumn<bool>("is450");
        // Each series comes with and without a logic details file, because that file affects only
        // the 450 series: it brings back the older logic editor there and changes nothing for the
        // others.
        QTest::newRow("older") << QString() << QString() << false << false;
        QTest::newRow("older with details") << QString() << QString() << true << false;
        QTest::newRow("450") << "1" << QString() << false << true;
        QTest::newRow("450 with details") << "1" << QString() << true << true;
        // The relay has a validator: its value decides, not the hardware text.
        QTest::newRow("450 hardware, validator 0") << QString() << "KX450-2B1A" << false << false;
    }
    void seriesActions()
    {
        QFETCH(QString, validator);
        QFETCH(QString, hardware);
        QFETCH(bool, logicDetails);
        QFETCH(bool, is450);
        MainWindow *w = window();
        // The sample relay is of the older series: MODEL_VALIDATOR 0, hardware "KX410-...".
        QVERIFY(w->paramHandle("MODEL_VALIDATOR") != 0);
        // The columns are optional: where a row gives no text, the sample relay's own value stays
        // in force. The values must be written before applyRelaySeries(), which reads them.
        if (!validator.isEmpty())
            w->databaseClient()->writeValue(w->paramHandle("MODEL_VALIDATOR"), validator);
        if (!hardware.isEmpty())
            w->databaseClient()->writeValue(w->paramHandle("DEV_HWCONF_1"), hardware);
        if (logicDetails)
            QVERIFY(pagestest::writeAll(workDirectory() + "/LogicDetails.txt", "#Notes\n"));
        // This one call both returns the series and switches the actions, so the checks below need
        // no event loop.
        const RelaySeries::Series series = w->applyRelaySeries();
        QCOMPARE(series == RelaySeries::Series450, is450);
        Ui_MainWindow *f = form();
        // QAction::isVisible() is a property of the action itself. It can be checked although the
        // window is never shown here.
        QCOMPARE(f->action450_Mimic_Editor->isVisible(), is450);
        QCOMPARE(f->action450_Carousel_Designer->isVisible(), is450);
        QCOMPARE(f->actionHMI_View->isVisible(), is450);
        QCOMPARE(f->actionLogic_Editor_2->isVisible(), is450);
        QCOMPARE(f->actionMimic_editor->isVisible(), !is450);
        QCOMPARE(f->actionCarousel_Designer->isVisible(), !is450);
        // The older logic editor is the exception to the either-or pattern. For a 450 relay with
        // details the expression is false || true, so both logic editors are offered; without
        // details it is false || false and only the new one remains.
        QCOMPARE(f->actionLogic_Editor->isVisible(), !is450 || logicDetails);
        // Hidden ones are disabled; shown ones only when something answers them.
        for (QAction *action : {f->actionMimic_editor, f->actionCarousel_Designer, f->action450_Mimic_Editor,
                 f->action450_Carousel_Designer, f->actionLogic_Editor, f->actionLogic_Editor_2}) {
            // Visibility alone is not enough: a shown action that nothing is connected to has to
            // stay disabled.
            QCOMPARE(action->isEnabled(), action->isVisible() && MainWindow::isAnswered(action));
        }
        // Removed here so that the next row, which may expect no details, does not find it.
        QFile::remove(workDirectory() + "/LogicDetails.txt");
    }

    void oneLogicEditorAtATime()
    {
        MainWindow *w = window();
        QWidget *logicPage = w->form()->stackedWidget->widget(2);
        w->showGateCanvas();
        // QPointer turns null when the editor is destroyed. The later !onePage thus proves that
        // the old editor is really gone, and at once, since no events are processed in between.
        QPointer<gatecanvas41x::LogicView41x> onePage = w->logicEditors().onePage;
        QVERIFY(onePage);
        QVERIFY(!w->logicEditors().tabbed);
        QCOMPARE(onePage->parentWidget(), logicPage);
        QCOMPARE(w->form()->stackedWidget->currentWidget(), logicPage);
        // Mode 2 belongs to the logic page, and it has to change together with the stacked
        // widget's current page.
        QCOMPARE(w->central().centralMode, 2);
        QVERIFY(onePage->styleSheet().contains("#737373"));
        QVERIFY(onePage->styleSheet().contains("Tahoma"));
        // A second trigger shows the same editor.
        w->showGateCanvas();
        // Comparing pointers shows that the editor was reused; a rebuilt one would look the same
        // but have lost the user's work.
        QCOMPARE(w->logicEditors().onePage, onePage.data());

        // The other editor replaces it; nothing was changed, so nothing is asked.
        w->showGateCanvasNew();
        QVERIFY(!onePage);
        QVERIFY(!w->logicEditors().onePage);
        QPointer<gatecanvas::LogicView> tabbed = w->logicEditors().tabbed;
        QVERIFY(tabbed);
        QCOMPARE(tabbed->parentWidget(), logicPage);
        // The two editors carry different style sheets, so colour and font tell that each got its
        // own and not the other's.
        QVERIFY(tabbed->styleSheet().contains("#3673aa"));
        QVERIFY(!tabbed->styleSheet().contains("Tahoma"));
        w->showGateCanvasNew();
        QCOMPARE(w->logicEditors().tabbed, tabbed.data());

        // The editor is destroyed within the call, and with no editor left there can be no unsaved
        // logic either.
        w->discardLogicEditors();
        QVERIFY(!tabbed);
        QVERIFY(!w->hasUnsavedLogic());
    }

    void logicEditorSurvivesPageChanges()
    {
        MainWindow *w = window();
        // The view buttons are built from the menu structure, so it has to be loaded before the
        // list is read.
        w->loadMenuStructure();
        const QList<QAbstractButton *> buttons = w->central().viewButtons;
        QVERIFY(buttons.size() > 1);
        // Button 1 is clicked first so that one button is demonstrably checked; the unchecking
        // tested below would otherwise prove little.
        buttons.at(1)->click();
        QCOMPARE(w->central().centralMode, 3);
        QVERIFY(buttons.at(1)->isChecked());

        w->showGateCanvas();
        QPointer<gatecanvas41x::LogicView41x> editor = w->logicEditors().onePage;
        QCOMPARE(w->central().centralMode, 2);
        QCOMPARE(w->form()->stackedWidget->currentWidget(), editor->parentWidget());
        // Leaving the menu views unchecks their side-bar buttons.
        for (QAbstractButton *button : buttons)
            QVERIFY(!button->isChecked());

        // Back to the views and to the editor again: the same editor, not rebuilt.
        buttons.at(0)->click();
        QCOMPARE(w->central().centralMode, 3);
        // Leaving the page only hides the editor. If it were destroyed, its unsaved logic would go
        // with it.
        QVERIFY(editor);
        // The way back goes through the menu command, which is enabled by hand because a disabled
        // action would ignore trigger().
        w->form()->actionLogic_Editor->setEnabled(true);
        w->form()->actionLogic_Editor->trigger();
        QCOMPARE(w->logicEditors().onePage, editor.data());
        QCOMPARE(w->central().centralMode, 2);
        QCOMPARE(w->form()->stackedWidget->currentWidget(), editor->parentWidget());
        // A refresh of the views gives the editor its live values from the cache.
        w->updateView();
        // The refresh must reach the editor without replacing or destroying it.
        QVERIFY(editor);
    }

    void unsavedLogicIsNotDroppedUnasked_data()
    {
        QTest::addColumn<bool>("discard");
        QTest::newRow("keep") << false;
        QTest::newRow("discard") << true;
    }
    void unsavedLogicIsNotDroppedUnasked()
    {
        QFETCH(bool, discard);
        MainWindow *w = window();
        w->showGateCanvas();
        QPointer<gatecanvas41x::LogicView41x> onePage = w->logicEditors().onePage;
        QString error;
        // Loading logic directly into the editor makes it count as unsaved, which is what brings
        // up the question when the other editor is asked for.
        QVERIFY2(onePage->generateLogicFromFiles("LOGIC_OUT1=AND(DIGI_DI1,DIGI_DI2)\n", QString(), &error),
            qPrintable(error));
        QVERIFY(w->hasUnsavedLogic());
        // The answer is arranged before the call, because the message box blocks inside
        // showGateCanvasNew() until it is answered.
        onlinetest::answerMessageBox(discard ? QMessageBox::Yes : QMessageBox::No);
        w->showGateCanvasNew();
        // Exactly one editor exists afterwards. With "keep" the old one stays and the tabbed one
        // is not created; with "discard" it is the other way round.
        QCOMPARE(!onePage, discard);
        QCOMPARE(!w->logicEditors().tabbed, !discard);
        // No answer is arranged for this part, so a question at this point would be an error:
        // markLogicSaved() has to be enough to let the editor go.
        if (!discard) {
            // Once saved, it goes without a question.
            w->markLogicSaved();
            QVERIFY(!w->hasUnsavedLogic());
            w->showGateCanvasNew();
            QVERIFY(!onePage);
            QVERIFY(w->logicEditors().tabbed);
        }
    }

    void liveLogicEditorNeverAsksForHandleZero()
    {
        // The sample relay has one counter: the editor's second one names no parameter.
        MainWindow *w = window();
        // An unknown name gives handle 0. The test depends on this one being unknown, so it is
        // checked first; a sample relay with a second counter would make the test meaningless.
        QCOMPARE(w->paramDatabase().handleByName("LOGIC_CNTRTRIGG_2"), db_param_handle_t(0));
        DataThread *worker = w->dataThread();
        // The timeout is set in the data thread's own thread. The blocking call makes sure it
        // applies before the connection starts.
        QMetaObject::invokeMethod(
            worker, [worker] { worker->setDirectTimeout(3000); }, Qt::BlockingQueuedConnection);
        QVERIFY(m_on.connect());
        // Entry 0 of the value cache holds the package's CRC and not a parameter. An answer for
        // handle 0 would overwrite it, so it is noted here for comparison.
        const QString crc = w->databaseClient()->currentValues().at(0);
        QVERIFY(!crc.isEmpty());
        // Live mode is on before the editor opens, so that its signals are polled. The requests
        // are cleared just before, which leaves only the ones made from here on.
        w->live().liveEdit = true;
        m_on.relay->clearRequests();
        w->showGateCanvas();
        QVERIFY(w->logicEditors().onePage);
        // The editor's signals are polled; handle 0 is never asked for.
        const db_param_handle_t counter = w->paramDatabase().handleByName("LOGIC_CNTRTRIGG_1");
        // Counts how often a handle was asked for. A request holds the number of handles at byte 8
        // and the handles from byte 12, four bytes each, all little-endian: three handles lie at
        // 12, 16 and 20 and end at 24. The size check keeps the loop inside a request that is
        // shorter than its count says.
        const auto reads = [this](db_param_handle_t handle) {
            int count = 0;
            for (const QByteArray &request : m_on.relay->requests(TUNEDESK_REQ_READ_BY_HANDLE)) {
                const int n = qFromLittleEndian<qint32>(request.constData() + 8);
                for (int i = 0; i < n && 12 + 4 * i + 4 <= request.size(); ++i)
                    count += qFromLittleEndian<quint32>(request.constData() + 12 + 4 * i) == handle;
            }
            return count;
        };
        // Two reads of a known counter show that polling runs and repeats. Only then does a count
        // of zero for handle 0 say anything.
        QVERIFY(shelltest::waitFor([&] { return reads(counter) >= 2; }));
        QCOMPARE(reads(0), 0);
        // Cache entry 0 keeps the package's CRC, and values.txt its first line.
        QCOMPARE(w->databaseClient()->currentValues().at(0), crc);
        // The package is marked open for the save and closed again afterwards. Saving puts cache
        // entry 0 into the first line, so a wrong CRC would end up in the user's file.
        w->openPackage().setFileOpen(true);
        QVERIFY(w->databaseClient()->saveValuesFile());
        QVERIFY(pagestest::readAll(workDirectory() + "/values.txt").startsWith("CRC " + crc.toLatin1() + "\n"));
        w->openPackage().setFileOpen(false);
        w->live().liveEdit = false;
    }

    void logicEditorShowsTheSignalTexts()
    {
        // The sample relay with the user-texted signals in the logic editor's lists.
        QTemporaryDir relay;
        // The sample is copied to a temporary folder because its menu file is changed below; the
        // original serves the other tests.
        for (const char *name : {"language.lan", "parameters.txt", "events.txt", "visibility.txt"})
            QVERIFY(pagestest::copyFile(pagestest::relayDir() + '/' + name, relay.filePath(name)));
        QByteArray menu = pagestest::readAll(pagestest::relayDir() + "/menustruct.xml");
        // The lists are inserted just before the closing tag, so the rest of the logic editor's
        // section stays as it is. This needs the tag to be present in the sample: replace()
        // changes nothing when it finds no match.
        menu.replace("</logic_editor>",
            "<inputa><item>DIGI_DI1</item><item>DIGI_DI2</item><item>GOOSE_IN5</item><item>GOOSE_IN5Q</item>"
            "</inputa><outputa><item>LED_U1</item><item>RELE_T1</item></outputa></logic_editor>");
        QVERIFY(pagestest::writeAll(relay.filePath("menustruct.xml"), menu));
        MainWindow *w = window();
        // A return value of 0 means the description was loaded. This and updateTrans() come before
        // the editor is opened, so that it is built with the new lists and texts.
        QCOMPARE(w->guiDescriptionReader().loadGuiParams(relay.path()), 0);
        w->updateTrans();
        w->showGateCanvas();
        gatecanvas41x::LogicView41x *editor = w->logicEditors().onePage;
        QString error;
        QVERIFY2(editor->generateLogicFromFiles("LED_U1=AND(DIGI_DI1,GOOSE_IN5Q)\nRELE_T1=OR(DIGI_DI2,GOOSE_IN5)\n",
                     "288@96\n288@288\n#Notes\n", &error),
            qPrintable(error));
        // Only the first six are compared, sorted, because their order among themselves does not
        // matter here. mid() copes with a shorter list, which then fails the comparison.
        QStringList used = editor->usedSignals().mid(0, 6);
        used.sort();
        QCOMPARE(used, QStringList({"DIGI_DI1", "DIGI_DI2", "GOOSE_IN5", "GOOSE_IN5Q", "LED_U1", "RELE_T1"}));
        w->resize(1200, 800);
        w->show();
        // The window has to be on screen and painted before it is grabbed, hence the wait for
        // exposure and the 300 ms after it.
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QTest::qWait(300);
        // The picture is saved only when the variable names a folder, so an ordinary run writes
        // none.
        const QString shots = qEnvironmentVariable("KX_SCREENSHOTS");
        if (!shots.isEmpty())
            QVERIFY(w->grab().save(shots + "/logiceditor41x.png"));
    }
};

QTEST_MAIN(tst_MainWindowLaunchers)
#include "tst_mainwindowlaunchers.moc"
