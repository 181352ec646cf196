/*
 * Drives a real MainWindow through opening, writing from, closing and reopening its transformer,
 * generator and motor wizards. Control enters either through actionWizard and a mouse release sent
 * to a selector item, or directly through showTrafoWizard, showGeneratorWizard and
 * showMotorWizard. Results are read back from the WindowDialogs pointers, the visible disclaimers
 * and the cached relay values. The tests build their own window, but they share the process-wide
 * setup of initTestCase and the edition, which cleanup puts back. Steps that finish later in the
 * event loop are awaited with the QTRY macros; plain checks mean the result must be there at once.
 */
#include "testpaths.h"

#include "genwizard/genwizcalculator.h"
#include "genwizard/genwizcontroller.h"
#include "genwizard/genwizview.h"
#include "pages/databaseclient.h"
#include "base/appglobals.h"
#include "shell/mainwindow.h"
#include "ui_mainwindow.h"
#include "wizard/thermalgraph.h"
#include "wizard/thermalwizcontroller.h"
#include "wizard/thermalwizview.h"
#include "wizard/disclaimerdialog.h"
#include "wizard/wizardcalculator.h"
#include "wizard/wizardcontroller.h"
#include "wizard/wizardmodel.h"
#include "wizard/wizardselector.h"
#include "wizard/wizardselectoritem.h"
#include "wizard/wizardview.h"
#include "wizard/wizardwritewatch.h"
#include "soundsink.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QToolButton>

#include <QCloseEvent>
#include <QStandardPaths>
#include <QUdpSocket>
#include <QtTest>

#include <memory>

class tst_MainWindowWizards : public QObject
{
    Q_OBJECT

private:
    static QList<WizardSelector *> selectors(MainWindow &w)
    {
        // Limited to direct children, so the count also proves that the selector belongs to the
        // window itself and that repeated commands add no second one.
        return w.findChildren<WizardSelector *>(QString(), Qt::FindDirectChildrenOnly);
    }

    // The wizards' sounds: the write animation's and the disclaimer figure's.
    SoundSink m_sounds;

private slots:
    // Qt Test calls this once, before the first test, so the settings are in place before any
    // MainWindow is constructed.
    void initTestCase()
    {
        // The sink is a member of the test object, so it outlives the windows that the tests
        // create on their stacks.
        SoundPlayer::setProgram(&m_sounds);
        // Test mode moves the writable QStandardPaths locations to separate test directories,
        // which keeps the user's own settings and files out of the run.
        QStandardPaths::setTestModeEnabled(true);
        setMakerName(QStringLiteral("Tovenz"));
        setProductName(QStringLiteral("KalventoWizardsTest"));
        QUdpSocket probe;
        // Port 0 lets the system pick a free loopback port. The probe closes when this function
        // returns, so only the port number is carried on.
        QVERIFY(probe.bind(QHostAddress(QHostAddress::LocalHost), 0));
        MainWindow::setDeviceDiscovery(probe.localPort(), false);
    }

    // Runs after every test and every data row, even a failed one, so an edition set by one row
    // can't change the command's visibility in the next test.
    void cleanup() { setEdition(EditionOwn); }

    // The documentation command's icon comes from the wizards' resources.
    void documentationIconIsStillThere()
    {
        MainWindow w;
        const QImage expected = QIcon(QStringLiteral(":/res/info.png")).pixmap(32).toImage();
        // Two missing icons would give two null images that compare equal, so the expected one
        // must be proved to exist first.
        QVERIFY(!expected.isNull());
        QCOMPARE(w.form()->actionKX_400_Documentation->icon().pixmap(32).toImage(), expected);
    }

    void wizardCommandOpensTheSelector()
    {
        MainWindow w;
        Ui_MainWindow *f = w.form();
        QVERIFY(MainWindow::isAnswered(f->actionWizard));
        QVERIFY(f->actionWizard->isEnabled());
        QVERIFY(selectors(w).isEmpty());

        f->actionWizard->trigger();
        QCOMPARE(selectors(w).size(), 1);
        WizardSelector *selector = selectors(w).first();
        QVERIFY(selector->isVisible());
        QVERIFY(!selector->isModal());
        QCOMPARE(selector->parentWidget(), &w);

        // A choice hides it; the command shows the same one again.
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        // sendEvent delivers synchronously, so the hiding can be checked on the next line without
        // waiting.
        QApplication::sendEvent(selector->findChild<WizardSelectorItem *>(QStringLiteral("motorItem")), &release);
        QVERIFY(!selector->isVisible());
        f->actionWizard->trigger();
        // The second trigger comes while the selector is already showing, so both the hidden and
        // the visible case must reuse the one selector.
        f->actionWizard->trigger();
        QCOMPARE(selectors(w).size(), 1);
        QCOMPARE(selectors(w).first(), selector);
        QVERIFY(selector->isVisible());
    }

    // Qt Test runs only private slots that return void and take no arguments, so this helper isn't
    // run as a test although it stands among the slots.
    static QList<DisclaimerDialog *> disclaimers()
    {
        QList<DisclaimerDialog *> found;
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            // Hidden dialogs are left out because a closed one can stay in the top-level list
            // until its deferred deletion runs.
            if (auto *tos = qobject_cast<DisclaimerDialog *>(widget); tos && tos->isVisible())
                found << tos;
        }
        return found;
    }

    void transformerWizardIsMadeOnceAtStartUp()
    {
        MainWindow w;
        const WindowDialogs &d = w.dialogs();
        QVERIFY(d.trafoWizard && d.trafoWizardModel && d.trafoWizardCalculator && d.trafoWizardController);
        QCOMPARE(d.trafoWizard->parentWidget(), &w);
        QCOMPARE(d.trafoWizardModel->parent(), &w);
        QCOMPARE(d.trafoWizardCalculator->parent(), &w);
        QVERIFY(!d.trafoWizardController->parent());
        // Loaded and calculated before anyone opens it; offline its Write goes into the open package.
        QVERIFY(!d.trafoWizard->isVisible());
        // A value above zero on a window that was never shown is the evidence that loading and
        // calculating didn't wait for an opening.
        QVERIFY(d.trafoWizardModel->parameters()->value("WIZ1_HVINOMC").value.toDouble() > 0);
        QVERIFY(d.trafoWizard->findChildren<QWidget *>().size() > 100);
        QCOMPARE(d.trafoWizard->onlineMode(), WizardView::Offline);
        QVERIFY(d.trafoWizard->writeButton()->isEnabled());
    }

    void transformerChoiceShowsTheWindowThenTheDisclaimer()
    {
        MainWindow w;
        WizardView *view = w.dialogs().trafoWizard;
        w.form()->actionWizard->trigger();
        WizardSelector *selector = selectors(w).first();
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(selector->findChild<WizardSelectorItem *>(QStringLiteral("trafoItem")), &release);
        // The window and its disclaimer may appear only after the event loop has run, so both are
        // polled for.
        QTRY_VERIFY(view->isVisible());
        QTRY_COMPARE(disclaimers().size(), 1);
        DisclaimerDialog *tos = disclaimers().first();
        QVERIFY(tos->isModal());
        QVERIFY(!tos->parentWidget());
        // With this attribute Qt deletes the dialog after it closes, so the pointer must not be
        // used once close() has been called and events have run.
        QVERIFY(tos->testAttribute(Qt::WA_DeleteOnClose));
        tos->close();
        QTRY_VERIFY(disclaimers().isEmpty());
        // Every opening shows the same window and a new disclaimer.
        w.showTrafoWizard();
        // Called directly, the opening must have shown its disclaimer by the time it returns, so
        // there is no polling here.
        QCOMPARE(disclaimers().size(), 1);
        QCOMPARE(w.dialogs().trafoWizard, view);
        disclaimers().first()->close();
    }

    // Offline with no package holding the wizard's names nothing is written, and the window says so.
    void wizardWriteOfflineWithoutPackageFails()
    {
        MainWindow w;
        WizardView *view = w.dialogs().trafoWizard;
        view->writeClicked();
        QTRY_VERIFY(view->writeMessage());
        QVERIFY(view->writeMessage()->text().contains("No relay is connected and no package"));
        // A failed write must also end its watch, or the window would go on waiting for a write
        // that never started.
        QVERIFY(!view->writeWatch()->isPending());
        view->writeMessage()->close();
    }

    // The program's exit stops at a wizard with unsaved edits when the user stays.
    void exitStaysForAWizardsUnsavedEdits()
    {
        MainWindow w;
        w.showGeneratorWizard();
        // The loop walks a list built beforehand, so closing dialogs doesn't disturb the
        // iteration.
        for (DisclaimerDialog *tos : disclaimers())
            tos->close();
        GenWizView *gen = w.dialogs().genWizard;
        // Emitting the view's signal stands in for a user's edit and gives the wizard something
        // unsaved.
        emit gen->dataChanged(QStringLiteral("WIZ2_GMVA"), QStringLiteral("50"));
        int asked = 0;
        // Replaces the question with a canned Cancel, so no message box blocks the test; the
        // counter shows that it was asked exactly once.
        gen->exitQuestion = [&asked] {
            ++asked;
            return int(QMessageBox::Cancel);
        };
        QCloseEvent close;
        // The event is sent by hand because its accepted flag must still be readable afterwards;
        // refusing it is what keeps the program open.
        QApplication::sendEvent(&w, &close);
        QCOMPARE(asked, 1);
        QVERIFY(!close.isAccepted());
    }

    // Offline, a wizard's Write is an edit of the open package (the sample relay has the wizards' names):
    // every value lands in the cache, and the window says where they went.
    void wizardWriteOfflineGoesIntoThePackage()
    {
        MainWindow w;
        QCOMPARE(w.paramDatabase().loadParameterFile(kxTestData("/relay/parameters.txt")), 0);
        // QFile::copy doesn't overwrite, so a file left by an earlier run would make the copy
        // below fail.
        QFile::remove(workDirectory() + "/values.txt");
        QVERIFY(QFile::copy(kxTestData("/relay/values.txt"), workDirectory() + "/values.txt"));
        QVERIFY(w.databaseClient()->loadValuesFile());
        // Resolves the name to its handle and reads the cache afresh on each call, so the same
        // lambda serves before and after a write.
        auto cached = [&w](const char *name) {
            return w.databaseClient()->currentValues().value(int(w.paramDatabase().handleByName(name)));
        };

        // The transformer wizard: the 2nd harmonic at the 15 % it shows.
        WizardView *trafo = w.dialogs().trafoWizard;
        trafo->writeClicked();
        QTRY_VERIFY(!trafo->writeWatch()->isPending());
        QCOMPARE(cached("DIF1_PICKUP_2NDH_3").toDouble(), 15.0);
        QCOMPARE(cached("DIF1_MODE").toDouble(), 1.0);
        // In the parameters' own form (four decimals), as the pages show them: not "1" or "15.0".
        QCOMPARE(cached("DIF1_PICKUP_2NDH_3"), QString("15.0000"));
        QCOMPARE(cached("DIF1_MODE"), QString("1.0000"));

        // The generator wizard, through its window.
        w.showGeneratorWizard();
        for (DisclaimerDialog *tos : disclaimers())
            tos->close();
        GenWizView *gen = w.dialogs().genWizard;
        gen->setWriteDelayMs(0);
        // click() does nothing on a disabled button, so this check tells a disabled button apart
        // from a write that failed.
        QVERIFY(gen->writeValuesButton()->isEnabled());
        gen->writeValuesButton()->click();
        QTRY_VERIFY(gen->writeMessage());
        QVERIFY2(gen->writeMessage()->text().contains("open package"), qPrintable(gen->writeMessage()->text()));
        QCOMPARE(cached("UV1_PICK_UP_PU_1").toDouble(), 80.0);
        QCOMPARE(cached("NOC1_MODE").toDouble(), 1.0);
        QCOMPARE(cached("UV1_PICK_UP_PU_1"), QString("80.0000"));
        QCOMPARE(cached("NOC1_MODE"), QString("1.0000"));
        gen->writeMessage()->close();
    }

    void motorChoiceMakesTheWizardOnceWithoutDisclaimer()
    {
        MainWindow w;
        // Unlike the transformer wizard, this one doesn't exist until its first opening.
        QVERIFY(!w.dialogs().motorWizard);
        // Set before the opening, since the new window's address field is expected to start with
        // this address.
        w.session().setLastConnect(QStringLiteral("10.1.2.3"), 1551);
        w.form()->actionWizard->trigger();
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(
            selectors(w).first()->findChild<WizardSelectorItem *>(QStringLiteral("motorItem")), &release);
        // A reference, not a copy: the pointers may be filled in while the next line polls, and
        // the polling must see them change.
        const WindowDialogs &d = w.dialogs();
        QTRY_VERIFY(d.motorWizard && d.motorWizard->isVisible());
        QVERIFY(disclaimers().isEmpty());
        QCOMPARE(d.motorWizard->parentWidget(), &w);
        QCOMPARE(d.motorWizardModel->parent(), &w);
        QCOMPARE(d.motorWizardController->parent(), &w);
        // Built, calculated and drawn; offline, at the window's address.
        QVERIFY(d.motorWizard->graph());
        QCOMPARE(d.motorWizardModel->parameters()->value("WIZ3_TTRIP").value, QStringLiteral("226.9"));
        QCOMPARE(d.motorWizard->onlineMode(), 0);
        QVERIFY(d.motorWizard->writeButton()->isEnabled());
        QCOMPARE(d.motorWizard->addressField()->text(), QStringLiteral("10.1.2.3"));

        // A later opening shows the same window with its values.
        ThermalWizView *view = d.motorWizard;
        // 500 is set from outside the window so that reopening can be told from rebuilding; a
        // freshly made model would have its own starting value.
        d.motorWizardModel->updateValue("WIZ3_INJECTED_I", "500");
        view->close();
        w.showMotorWizard();
        QCOMPARE(w.dialogs().motorWizard, view);
        QVERIFY(view->isVisible());
        QCOMPARE(w.findChildren<ThermalWizView *>().size(), 1);
        QCOMPARE(d.motorWizardModel->parameters()->value("WIZ3_INJECTED_I").value, QStringLiteral("500"));
        QVERIFY(disclaimers().isEmpty());
        view->close();
    }

    // Before the window exists and after.
    void motorWizardSwitchesLiveEditOffEveryTime()
    {
        MainWindow w;
        QCheckBox *live = w.indicators().liveEditSwitch;
        live->setEnabled(true);
        for (int i = 0; i < 2; ++i) {
            // In live edit as the switch leaves it (without its question and the relay read).
            {
                // Keeps setChecked from running the switch's handlers. The inner scope ends the
                // blocking before the wizard opens, so signals work again when the opening
                // switches live edit off.
                const QSignalBlocker quiet(live);
                live->setChecked(true);
            }
            // With the signals blocked, the state flag has to be set by hand to agree with the
            // switch.
            w.live().liveEdit = true;
            w.showMotorWizard();
            QVERIFY(!live->isChecked());
            QVERIFY(!w.live().liveEdit);
        }
        w.dialogs().motorWizard->close();
    }

    void motorWizardFollowsTheLinkAndTheConnectBar()
    {
        MainWindow w;
        w.showMotorWizard();
        ThermalWizView *view = w.dialogs().motorWizard;
        // Starts from a mode other than 0, so the 0 checked below can only come from the main
        // window passing its offline state on.
        view->setOnlineMode(1);
        w.setOnlineMode(false);
        QCOMPARE(view->onlineMode(), 0);
        // Emitting the signal alone is enough for the address to reach an open wizard; the field
        // is expected to change before emit returns.
        emit w.connectToRelay(QStringLiteral("10.9.8.7"), 1551);
        QCOMPARE(view->addressField()->text(), QStringLiteral("10.9.8.7"));
        view->close();
    }

    void motorWizardWriteOfflineFailsAtOnce()
    {
        MainWindow w;
        w.showMotorWizard();
        ThermalWizView *view = w.dialogs().motorWizard;
        view->writeClicked();
        QTRY_VERIFY(view->message());
        QCOMPARE(view->message()->icon(), QMessageBox::Critical);
        QVERIFY(view->message()->text().contains("No relay is connected and no package"));
        QVERIFY(!view->writeWatch()->isPending());
        view->message()->close();
        view->close();
    }

    void generatorWizardIsMadeOnTheFirstOpening()
    {
        MainWindow w;
        QVERIFY(!w.dialogs().genWizard);
        // Searches the object tree as well as the pointer, so a window that was made but not
        // recorded would be noticed.
        QVERIFY(w.findChildren<GenWizView *>().isEmpty());
        w.form()->actionWizard->trigger();
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        auto *item = selectors(w).first()->findChild<WizardSelectorItem *>(QStringLiteral("generatorItem"));
        QApplication::sendEvent(item, &release);
        // The null check comes first because the condition is evaluated repeatedly, starting
        // before the window may have been made.
        QTRY_VERIFY(w.dialogs().genWizard && w.dialogs().genWizard->isVisible());
        const WindowDialogs &d = w.dialogs();
        GenWizView *view = d.genWizard;
        QVERIFY(d.genWizardModel && d.genWizardCalculator && d.genWizardController);
        QCOMPARE(view->parentWidget(), &w);
        QCOMPARE(d.genWizardModel->parent(), &w);
        QCOMPARE(d.genWizardCalculator->parent(), &w);
        QCOMPARE(d.genWizardController->parent(), &w);
        // Built, calculated and offline.
        QCOMPARE(view->layers().size(), 30);
        QVERIFY(d.genWizardModel->parameters()->value("WIZ2_GMW").value.toDouble() > 0);
        QCOMPARE(view->onlineState(), 0);
        QVERIFY(view->writeValuesButton()->isEnabled());
        QTRY_COMPARE(disclaimers().size(), 1);
        DisclaimerDialog *tos = disclaimers().first();
        QVERIFY(tos->isModal() && !tos->parentWidget() && tos->testAttribute(Qt::WA_DeleteOnClose));
        tos->close();
        QTRY_VERIFY(disclaimers().isEmpty());

        // A second opening finds the same objects and shows the disclaimer again.
        view->close();
        w.showGeneratorWizard();
        // The recursive search would find a second view or controller even if the dialogs pointer
        // still named the first.
        QCOMPARE(w.findChildren<GenWizView *>().size(), 1);
        QCOMPARE(w.findChildren<GenWizController *>().size(), 1);
        QCOMPARE(w.dialogs().genWizard, view);
        QVERIFY(view->isVisible());
        QCOMPARE(disclaimers().size(), 1);
        disclaimers().first()->close();
    }

    // Supplies the rows for the test of the same name. Editions travel as int, a type Qt Test can
    // store without registration; Orvo and Salvint are the two rows that expect the command
    // hidden.
    void editionsThatHideTheCommandKeepHidingIt_data()
    {
        QTest::addColumn<int>("edition");
        QTest::addColumn<bool>("visible");
        QTest::newRow("own") << int(EditionOwn) << true;
        QTest::newRow("Lumo") << int(EditionLumo) << true;
        QTest::newRow("Orvo") << int(EditionOrvo) << false;
        QTest::newRow("Varda") << int(EditionVarda) << true;
        QTest::newRow("Salvint") << int(EditionSalvint) << false;
    }

    void editionsThatHideTheCommandKeepHidingIt()
    {
        QFETCH(int, edition);
        QFETCH(bool, visible);
        // Must come before the window is built, so that the window is constructed under the
        // edition being tested.
        setEdition(edition);
        MainWindow w;
        // An action's visibility is its own property, so it can be read although the window is
        // never shown.
        QCOMPARE(w.form()->actionWizard->isVisible(), visible);
    }
};

// Supplies main() with the application object that widgets need. The moc file is included after it
// because the Q_OBJECT class is defined in a source file, not a header.
QTEST_MAIN(tst_MainWindowWizards)
#include "tst_mainwindowwizards.moc"
