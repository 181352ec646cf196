/*
 * Checks the generator wizard's page: which layers, places and choices it shows for given
 * parameter values, how it handles files and closing, and how a write to the relay runs with its
 * animation. Most tests use Page, where the view works on the model's records with no controller,
 * so a test writes records, refreshes and looks at the result. Assembled is for the case where an
 * edit has to reach the model. Dialogs are replaced by a file chooser, question boxes are answered
 * by clicking their buttons, and the frame timer is fired by hand so that no test waits for real
 * frames. The edition is shared global state, which cleanup() resets.
 */
#include "genwiztest.h"

#include "genwizard/genwizcontroller.h"
#include "genwizard/genwizview.h"
#include "genwizard/protectionview.h"

#include "wizard/logicaloperator.h"
#include "wizard/wizarddiagramitem.h"
#include "wizard/wizardgroup.h"
#include "wizard/wizarditem.h"
#include "wizard/wizardproblemline.h"
#include "wizard/wizardwritewatch.h"

#include "base/appglobals.h"

#include "messageboxcatcher.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QSignalSpy>
#include <QMessageBox>
#include <QPushButton>
#include <QStateMachine>
#include <QTextBrowser>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {

// The page on a model with the built-in tables, nothing else connected: what the page's rows report reaches no
// model, so the records keep exactly what a test puts into them.
struct Page
{
    // The view gets a pointer to the model's own map, before it is built. That sharing is what
    // lets set() change a record behind the view's back and have updateView() show it.
    Page()
    {
        view.setParameters(wizard.model.parameters());
        view.buildView();
    }

    // Puts the texts into the records as they stand, then lets the page refresh.
    void set(const QList<QPair<const char *, const char *>> &values)
    {
        // operator[] creates a record for a name that is not in the table, so a misspelt name
        // raises no error here. The texts are copied, so the pointers need to live only for the
        // call.
        for (const auto &value : values)
            (*wizard.model.parameters())[QLatin1String(value.first)].value = QLatin1String(value.second);
        view.updateView();
    }

    // Layers and places are numbered from 1, the lists from 0. A layer's isVisible() can be true
    // on a page that is not shown, but a place is a widget and would report false there;
    // isHidden() asks for its own flag instead.
    bool layerShown(int number) const { return view.layers().at(number - 1)->isVisible(); }
    bool placeShown(int number) const { return !view.places().at(number - 1)->isHidden(); }

    // Declared before the view, which points into this model's map, so the map outlives the view.
    genwiztest::GenWizard wizard {false};
    GenWizView view;
};

// The wizard as the main window puts it together.
struct Assembled
{
    Assembled()
        : controller(&model, &view, &calculator)
    {
        view.buildView();
    }

    // The controller stands last, so the objects it points to are constructed before it and
    // destroyed after it.
    WizardModel model;
    GenWizView view;
    GenWizCalculator calculator;
    GenWizController controller;
};

// Returns the open question about unsaved edits, or nullptr. The visibility test matters because
// an answered box may remain a child of the view until its deletion is processed.
QMessageBox *quitQuestion(GenWizView &view)
{
    for (QMessageBox *box : view.findChildren<QMessageBox *>()) {
        if (box->isVisible() && box->text().contains(QLatin1String("unsaved changes")))
            return box;
    }
    return nullptr;
}

// QTimer::timeout is a private signal and cannot be emitted from outside, so it is invoked by
// name. The connected slots run before this returns. The timer's own countdown is not awaited,
// which lets a test step through frames at once.
void fire(const QTimer &timer)
{
    QVERIFY(QMetaObject::invokeMethod(const_cast<QTimer *>(&timer), "timeout"));
}

} // namespace

class tst_GenWizView : public QObject
{
    Q_OBJECT

private slots:
    void cleanup()
    {
        // Reset here and not at the end of the test that changes it, because a failed check
        // returns early and would leave the other edition to the tests that follow.
        setEdition(EditionOwn);
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (qobject_cast<QMessageBox *>(widget))
                widget->deleteLater();
        }
    }

    void pageHasItsParts()
    {
        Page page;
        QCOMPARE(page.view.groups().size(), 2);
        QCOMPARE(page.view.layers().size(), 30);
        QCOMPARE(page.view.places().size(), 45);
        QVERIFY(page.view.protectionView());
        QVERIFY(page.view.pqDiagram() && page.view.zoneDiagram());
        for (WizardDiagramItem *layer : page.view.layers())
            QVERIFY(!layer->pixmap().isNull());
        // Both groups in column 0, the P-Q and zone diagrams in column 2.
        int row, column, rows, columns;
        page.view.grid()->getItemPosition(
            page.view.grid()->indexOf(page.view.groups().at(1)), &row, &column, &rows, &columns);
        // The second group starts in row 2 of column 0 and spans two rows and one column.
        QCOMPARE(QList<int>({row, column, rows, columns}), QList<int>({2, 0, 2, 1}));
    }

    void lessOrEqual_data()
    {
        QTest::addColumn<QString>("trafo");
        QTest::addColumn<bool>("holds");
        QTest::newRow("0") << "0" << true;
        QTest::newRow("1") << "1" << true;
        QTest::newRow("2") << "2" << false;
        // Only integer texts are read: "1.0" is no integer and reads as 0.
        QTest::newRow("1.0") << "1.0" << true;
    }

    // The record is changed after the condition was parsed, so the tree must read the value on
    // each evaluate() and not keep the one it saw while parsing. For "2" it finds 2<=1 and fails;
    // "1.0" reads as 0, so both <=1 and ==0 hold. An empty condition gives a null tree.
    void lessOrEqual()
    {
        QFETCH(QString, trafo);
        QFETCH(bool, holds);
        Page page;
        const QSharedPointer<LogicalOperator> tree = page.view.parseCondition(QStringLiteral("WIZ2_TRAFO<=1"));
        QVERIFY(tree);
        (*page.wizard.model.parameters())[QStringLiteral("WIZ2_TRAFO")].value = trafo;
        QCOMPARE(tree->evaluate(), holds);
        const QSharedPointer<LogicalOperator> equal = page.view.parseCondition(QStringLiteral("WIZ2_TRAFO==0"));
        QCOMPARE(equal->evaluate(), trafo == QLatin1String("0") || trafo == QLatin1String("1.0"));
        QVERIFY(!page.view.parseCondition(QString()));
    }

    void notTurnsTheOrPartBeforeTheLastComparisons()
    {
        Page page;
        page.set({{"WIZ2_GNDMEAS", "3"}, {"WIZ2_SYNC", "0"}, {"WIZ2_TRAFO", "0"}, {"WIZ2_GRIDGEN", "0"}});
        QVERIFY(page.layerShown(6));
        QVERIFY(!page.layerShown(7));
        // The other three values stay from the first call, so the layer's disappearance is due to
        // WIZ2_SYNC alone.
        page.set({{"WIZ2_SYNC", "1"}});
        QVERIFY(!page.layerShown(6));
    }

    // Goes through all 15 combinations; the layer may be hidden in just one of them, 0 and 0.
    void groundLayerHiddenOnlyWithoutGroundingAndMeasurement()
    {
        Page page;
        for (int ground = 0; ground <= 2; ++ground) {
            for (int measurement = 0; measurement <= 4; ++measurement) {
                // Kept in named arrays because constData() points into them and set() reads the
                // pointers afterwards.
                const QByteArray g = QByteArray::number(ground);
                const QByteArray m = QByteArray::number(measurement);
                page.set({{"WIZ2_GENGND", g.constData()}, {"WIZ2_GNDMEAS", m.constData()}});
                QCOMPARE(page.layerShown(20), ground != 0 || measurement != 0);
            }
        }
    }

    void layersThatBeginWithAnd_data()
    {
        QTest::addColumn<QString>("dif");
        QTest::addColumn<QString>("ct2");
        QTest::addColumn<QString>("pol");
        QTest::addColumn<bool>("up");
        QTest::addColumn<bool>("down");
        QTest::newRow("all hold, up") << "1"
                                      << "1"
                                      << "0" << true << false;
        QTest::newRow("all hold, down") << "1"
                                        << "1"
                                        << "1" << false << true;
        QTest::newRow("no differential") << "0"
                                         << "1"
                                         << "0" << false << false;
        // The polarity 1 would select layer 11, as in the second row, but CT2 at 0 keeps both
        // layers hidden.
        QTest::newRow("CT2 on the top") << "1"
                                        << "0"
                                        << "1" << false << false;
    }

    void layersThatBeginWithAnd()
    {
        QFETCH(QString, dif);
        QFETCH(QString, ct2);
        QFETCH(QString, pol);
        Page page;
        page.set({{"WIZ2_GENDIF", qPrintable(dif)}, {"WIZ2_CT2", qPrintable(ct2)}, {"M2CT1_L1_POL", qPrintable(pol)}});
        // QTEST compares with the column of that name in the current row, so "up" and "down" need
        // no QFETCH.
        QTEST(page.layerShown(10), "up");
        QTEST(page.layerShown(11), "down");
    }

    void protectionHidesThePlacesButTheFirst()
    {
        Page page;
        page.set({{"WIZ2_GROT", "1"}, {"WIZ2_SYNC", "0"}, {"WIZ2_PROT", "0"}});
        QVector<bool> items;
        // Remembers which rows are hidden while the protection is off, for the comparison at the
        // end.
        for (WizardItem *item : page.view.groupItems())
            items << item->isHidden();
        // Place 32 is visible here, which shows that the loop below sees it hidden by the
        // protection switch and not by the other values.
        QVERIFY(page.placeShown(32));
        QVERIFY(!page.layerShown(29) && !page.layerShown(30));

        page.set({{"WIZ2_PROT", "1"}});
        QVERIFY(page.view.protectionToggle()->isChecked());
        for (int place = 1; place <= 45; ++place)
            QVERIFY2(page.placeShown(place) == (place == 1), qPrintable(QString::number(place)));
        QVERIFY(page.layerShown(29));
        QVERIFY(!page.layerShown(30));
        // Layers 29 and 30 trade places with these two values while the protection stays on.
        page.set({{"WIZ2_SYNC", "1"}, {"WIZ2_GROT", "0"}});
        QVERIFY(!page.layerShown(29));
        QVERIFY(page.layerShown(30));
        // WIZ2_GROT and WIZ2_SYNC are back at their first values and WIZ2_PROT is still 1, so a
        // difference from the first list could come only from the switch. The rows must not depend
        // on it.
        page.set({{"WIZ2_SYNC", "0"}, {"WIZ2_GROT", "1"}});
        QVector<bool> after;
        for (WizardItem *item : page.view.groupItems())
            after << item->isHidden();
        QCOMPARE(after, items);
    }

    void residualVoltagePlacesNeverBoth()
    {
        Page page;
        for (const char *measurement : {"0", "1", "2", "3", "4"}) {
            for (const char *sync : {"0", "1"}) {
                page.set({{"WIZ2_GNDMEAS", measurement}, {"WIZ2_SYNC", sync}, {"WIZ2_PROT", "0"}});
                QVERIFY(!(page.placeShown(44) && page.placeShown(45)));
                // Measurements 3 and 4 call for one of the two places, and WIZ2_SYNC picks it: 3
                // with 1 shows place 44, 3 with 0 shows place 45. Measurements 0 to 2 show
                // neither.
                const bool voltage = measurement[0] == '3' || measurement[0] == '4';
                QCOMPARE(page.placeShown(44), voltage && sync[0] == '1');
                QCOMPARE(page.placeShown(45), voltage && sync[0] == '0');
            }
        }
    }

    void measurementFollowsTheGrounding()
    {
        Page page;
        WizardItem *measurement = nullptr;
        for (WizardItem *item : page.view.groupItems()) {
            if (item->parameter()->name == QLatin1String("WIZ2_GNDMEAS"))
                measurement = item;
        }
        QVERIFY(measurement);
        auto *combo = qobject_cast<QComboBox *>(measurement->editor());
        QVERIFY(combo);
        // Choices are hidden in the popup list and stay in the combo box, so the row numbers mean
        // the same choices under every grounding. With grounding 1 rows 3 and 4 go; with 0 rows 1
        // and 2 go and 3 returns.
        auto *list = qobject_cast<QListView *>(combo->view());
        page.set({{"WIZ2_GENGND", "1"}, {"WIZ2_GNDMEAS", "1"}});
        QVERIFY(list->isRowHidden(3) && list->isRowHidden(4) && !list->isRowHidden(1));
        page.set({{"WIZ2_GENGND", "0"}, {"WIZ2_GNDMEAS", "3"}});
        QVERIFY(!list->isRowHidden(3) && list->isRowHidden(1) && list->isRowHidden(2));
    }

    // ---- Files and closing ----

    void cancelledSaveEmitsNothing()
    {
        Page page;
        // An empty path is what a cancelled dialog returns. The save must then stop before its
        // request and leave the edit marked as unsaved.
        page.view.setFileChooser([](GenWizView::FileDialogKind) { return QString(); });
        QSignalSpy saves(&page.view, &GenWizView::saveRequested);
        emit page.view.dataChanged(QStringLiteral("WIZ2_GMVA"), QStringLiteral("5"));
        QVERIFY(!page.view.saveFile());
        page.view.saveFileAs();
        QCOMPARE(saves.count(), 0);
        QVERIFY(page.view.isModified());
    }

    void closeWithSaveAndCancelledDialogAsksAgain()
    {
        Page page;
        page.view.setFileChooser([](GenWizView::FileDialogKind) { return QString(); });
        page.view.show();
        emit page.view.dataChanged(QStringLiteral("WIZ2_GMVA"), QStringLiteral("5"));
        // The question does not block: close() returns with the window still open and the box
        // waiting for its answer.
        page.view.close();
        QMessageBox *question = quitQuestion(page.view);
        QVERIFY(question);
        question->button(QMessageBox::Save)->click();
        QVERIFY(page.view.isVisible());
        // The cancelled dialog has to undo the answer "Save" completely. Were it remembered, a
        // later ordinary save could close the window, or the next close might skip its question.
        QCOMPARE(page.view.quitAnswerCode(), 0);
        QVERIFY(!page.view.closesAfterSave());
        // The answered box goes away through the event loop. Without the wait, the search after
        // the next close could find the old one.
        QTRY_VERIFY(!quitQuestion(page.view));
        page.view.close();
        QVERIFY(quitQuestion(page.view));
        quitQuestion(page.view)->button(QMessageBox::Cancel)->click();
        QVERIFY(page.view.isVisible());
    }

    void discardClosesAndTheNextCloseAsksAgain()
    {
        Page page;
        page.view.show();
        emit page.view.dataChanged(QStringLiteral("WIZ2_GMVA"), QStringLiteral("5"));
        page.view.close();
        quitQuestion(page.view)->button(QMessageBox::Discard)->click();
        QVERIFY(!page.view.isVisible());
        QTRY_VERIFY(!quitQuestion(page.view));
        page.view.show();
        // A new edit after a discard. The earlier answer holds for one close, so this close must
        // be stopped and asked about again.
        emit page.view.dataChanged(QStringLiteral("WIZ2_GMVA"), QStringLiteral("6"));
        page.view.close();
        QVERIFY(page.view.isVisible());
        QVERIFY(quitQuestion(page.view));
        quitQuestion(page.view)->button(QMessageBox::Discard)->click();
    }

    void saveAfterACloseSaveKeepsTheWindow()
    {
        Page page;
        const QString path = QStringLiteral("/tmp/plant.kxgwz");
        page.view.setFileChooser([path](GenWizView::FileDialogKind) { return path; });
        // Nothing answers a save request in Page, so the request is wired straight to fileSaved.
        // No file is written and the path serves as a name. The connection is direct, so the whole
        // save and the close that follows finish within the click.
        connect(&page.view, &GenWizView::saveRequested, &page.view, &GenWizView::fileSaved);
        page.view.show();
        emit page.view.dataChanged(QStringLiteral("WIZ2_GMVA"), QStringLiteral("5"));
        page.view.close();
        quitQuestion(page.view)->button(QMessageBox::Save)->click();
        QVERIFY(!page.view.isVisible());
        QCOMPARE(page.view.currentFile(), path);
        page.view.show();
        emit page.view.dataChanged(QStringLiteral("WIZ2_GMVA"), QStringLiteral("6"));
        // This save is confirmed like the one before it, but was not started by a close, so the
        // window has to stay open.
        QVERIFY(page.view.saveFile());
        QVERIFY(page.view.isVisible());
        QVERIFY(!page.view.isModified());
    }

    void protectionButtonWritesTheSwitch()
    {
        // The assembled wizard is needed here: the click emits dataChanged, and the controller's
        // wiring carries it to the model's record. In Page it would end at the signal.
        Assembled wizard;
        QSignalSpy changes(&wizard.view, &GenWizView::dataChanged);
        QVERIFY(!wizard.view.protectionToggle()->isChecked());
        wizard.view.protectionToggle()->click();
        QCOMPARE(changes.first(), QVariantList({QStringLiteral("WIZ2_PROT"), QStringLiteral("1")}));
        QCOMPARE(wizard.model.parameters()->value(QStringLiteral("WIZ2_PROT")).value, QStringLiteral("1"));
        QVERIFY(wizard.view.protectionToggle()->isChecked());
    }

    void connectAsksForWhatTheModeOffers()
    {
        Page page;
        QSignalSpy connects(&page.view, &GenWizView::connectRequest);
        QSignalSpy disconnects(&page.view, &GenWizView::disconnectRequest);
        page.view.setIp(QStringLiteral("127.0.0.1"));
        page.view.connectClicked();
        QCOMPARE(connects.count(), 1);
        QCOMPARE(connects.first().first().toString(), QStringLiteral("127.0.0.1"));
        // Mode 1 turns the same button into a disconnect, so the connect count must stay at 1
        // after the second click.
        page.view.setOnlineMode(1);
        QVERIFY(page.view.writeValuesButton()->isEnabled());
        page.view.connectClicked();
        QCOMPARE(connects.count(), 1);
        QCOMPARE(disconnects.count(), 1);
        // Offline the write goes into the open package: Write stays on.
        page.view.setOnlineMode(0);
        QVERIFY(page.view.writeValuesButton()->isEnabled());
    }

    // A hidden record is no row of the page: none reads "(This is hidden value)".
    void hiddenRecordsHaveNoRow()
    {
        Page page;
        // Makes sure the record is in the table; otherwise its missing row would prove nothing
        // about the page.
        QVERIFY(page.wizard.model.parameters()->contains(QStringLiteral("WIZ2_RELRINT")));
        const QList<WizardItem *> rows = page.view.findChildren<WizardItem *>();
        QVERIFY(!rows.isEmpty());
        for (WizardItem *row : rows) {
            QVERIFY2(!row->parameter()->text.contains(QLatin1String("hidden value")),
                qPrintable(row->parameter()->name));
            for (QLabel *label : row->findChildren<QLabel *>())
                QVERIFY(!label->text().contains(QLatin1String("hidden value")));
        }
    }

    // A refused entry's note takes no room from its field: the field stays where it was, so the next
    // click lands in it and what is typed then goes there, not into the field clicked before.
    void refusedNoteLeavesTheFieldInPlace()
    {
        Page page;
        page.view.resize(1400, 900);
        page.view.show();
        page.view.activateWindow();
        // Focus moves only in an active window, and leaving the field is what triggers the refusal
        // tested here.
        QVERIFY(QTest::qWaitForWindowActive(&page.view));
        WizardItem *item = nullptr;
        WizardItem *other = nullptr;
        for (WizardItem *row : page.view.findChildren<WizardItem *>()) {
            if (row->parameter()->name == QLatin1String("WIZ2_CTRINT"))
                item = row;
            if (row->parameter()->name == QLatin1String("WIZ2_CTWIREL"))
                other = row;
        }
        QVERIFY(item && other);
        auto *edit = qobject_cast<QLineEdit *>(item->editor());
        auto *edit2 = qobject_cast<QLineEdit *>(other->editor());
        const QRect before = edit->geometry();
        QTest::mouseClick(edit, Qt::LeftButton, {}, edit->rect().center());
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("abc"));
        // Leaving the field refuses the text and shows the note.
        QTest::mouseClick(edit2, Qt::LeftButton, {}, edit2->rect().center());
        // Lets the pending layout and show events run, so that the geometry read below is the
        // final one.
        QCoreApplication::processEvents();
        QVERIFY(item->note()->isVisible());
        QVERIFY(item->note()->text().contains(QLatin1String("abc")));
        QCOMPARE(edit->geometry(), before);
        QVERIFY(!item->note()->geometry().intersects(edit->geometry()));
        // Asks which widget lies at the old centre of the field, and so which one would get the
        // next click there.
        QCOMPARE(item->childAt(before.center()), edit);
        // Created after the refusal, so the single signal expected below is the one for the
        // accepted 0.2.
        QSignalSpy changed(item, &WizardItem::dataChanged);
        QTest::mouseClick(edit, Qt::LeftButton, {}, edit->rect().center());
        QVERIFY(edit->hasFocus());
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("0.2"));
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(1).toString(), QStringLiteral("0.2"));
        QVERIFY(!edit2->text().contains(QLatin1String("0.2")));
    }

    void informationTexts_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("expected");
        QTest::newRow("4") << 4 << "No info available";
        // An empty text is the real expectation for 30. For 19 and 1 the column is a placeholder
        // which the test replaces with a text built from the values it sets.
        QTest::newRow("30") << 30 << "";
        QTest::newRow("19") << 19 << "";
        QTest::newRow("1 with transformer") << 1 << "";
        QTest::newRow("1 without transformer") << 1 << "";
    }

    void informationTexts()
    {
        QFETCH(int, index);
        QFETCH(QString, expected);
        Page page;
        if (index == 19) {
            // These six values appear in the text, for example 120 as the blinder angle and 0.08
            // as the I2 limit. The remaining lines, such as the pulse number, show what the table
            // holds.
            page.set({{"WIZ2_XFWD", "1.25"}, {"WIZ2_XREV", "2.5"}, {"WIZ2_RFWD", "3.75"}, {"WIZ2_PSA", "120"},
                {"WIZ2_X5", "4.5"}, {"WIZ2_CUB1_PU", "0.08"}});
            expected
                = QString::fromUtf8("Pole slip (78PS)\nForward reactive reach: 1.25 Ω(pri)\nReverse reactive "
                                    "reach: 2.5 Ω(pri)\nForward resistive reach: 3.75 Ω(pri)\nPole slip blinder "
                                    "angle: 120 °\nSystem side swing reach: 4.5 Ω(pri)\nSlip pulse number: 2 "
                                    "cycles\nBlinder/locus time setting: 0.050 s\nMaximum single slip time: 2.00 "
                                    "s\nMin. current blocking limit: 0.20 xIn\nMax. I2 blocking limit: 0.08 xIn\n");
        }
        if (index == 1) {
            // Named as the relay gets it, and the second stage only as sent: off without the transformer.
            const bool transformer = QByteArray(QTest::currentDataTag()).endsWith("with transformer")
                && !QByteArray(QTest::currentDataTag()).contains("without");
            // The second reach is set to 0.094 in both rows. Without the transformer it must not
            // be printed, and the text says that the stage is off.
            page.set({{"WIZ2_UIM21", "1"}, {"WIZ2_TXENABLE", transformer ? "1" : "0"}, {"WIZ2_UIM1_Z1", "1.25"},
                {"WIZ2_UIM2_Z2", "0.094"}});
            const QString first = QStringLiteral(
                "Underimpedance Z< (21)\nPick-up setting Zset(pri)<: 1.25 ohm\nOperation mode: 0\nProtected line "
                "angle: 85 deg\nPower swing blocking: Enabled\nDefinite operating time delay: 1.0 s\nDelayed "
                "Pick-up release: No\n\nUnderimpedance Z<< (21)\n");
            expected = first
                + (transformer ? QStringLiteral("Pick-up setting Zset(pri)<<: 0.094 ohm\nOperation mode: 0\nProtected "
                                                "line angle: 90 deg\nPower swing blocking: Enabled\nDefinite "
                                                "operating time delay: 0.5 s\nDelayed Pick-up release: No")
                               : QStringLiteral("Off: without the step-up transformer's reactance there is no "
                                                "second reach."));
        }
        page.view.showInfo(index);
        auto *dialog = page.view.findChild<QDialog *>(QStringLiteral("genWizInfo"));
        QVERIFY(dialog && dialog->isVisible());
        // The information must not block the page, so the dialog is looked up by its object name
        // while it is open.
        QVERIFY(!dialog->isModal());
        QCOMPARE(dialog->findChild<QTextBrowser *>()->toPlainText(), expected);
        dialog->close();
    }

    // ---- The write animation ----

    void framesThenTheLastTwoAlternate()
    {
        Page page;
        page.view.setOnlineMode(1);
        QSignalSpy requests(&page.view, &GenWizView::writeToRelayRequest);
        page.view.writeClicked();
        // The animation starts from the event loop, not within writeClicked(). After this wait the
        // loop is not run again, so neither the frame timer nor the 4000 ms delay can expire by
        // itself and each step below is made by fire().
        QTRY_VERIFY(page.view.writeAnimation()->isRunning());
        QVERIFY(page.view.writeAnimationLabel()->isVisible());
        QVERIFY(page.view.writeAnimationLabel()->windowFlags() & Qt::WindowStaysOnTopHint);
        QCOMPARE(page.view.writeDelayTimer().interval(), 4000);
        // The picture number for each of the 47 frames, in order; the loop counts frames from 1,
        // hence the index minus one.
        const int pictures[] = {1, 2, 1, 2, 1, 3, 11, 3, 10, 3, 8, 3, 7, 3, 6, 3, 5, 3, 4, 3, 5, 3, 5, 3, 6, 3, 6, 3, 7,
            3, 7, 3, 8, 3, 8, 3, 10, 10, 3, 11, 3, 11, 3, 12, 3, 12, 13};
        for (int frame = 1; frame <= 47; ++frame) {
            QCOMPARE(page.view.animationPicture(), QStringLiteral(":/genwizres/Anime%1.png").arg(pictures[frame - 1]));
            // Frames 1 to 6 have their own durations, 7 to 18 last 20 ms, 19 to 43 last 40 ms and
            // 44 to 47 again 20 ms. Frame 5, for example, stays for 1000 ms.
            const int ms = frame <= 6 ? QList<int>({1000, 100, 100, 100, 1000, 500}).at(frame - 1)
                : frame <= 18         ? 20
                : frame <= 43         ? 40
                                      : 20;
            QCOMPARE(page.view.frameTimer().interval(), ms);
            QVERIFY(page.view.frameTimer().isActive());
            fire(page.view.frameTimer());
        }
        // Firing frame 47, picture 13, goes back to picture 12 and then to 13 again, so the
        // animation waits on its last two pictures until the write is answered.
        QCOMPARE(page.view.animationPicture(), QStringLiteral(":/genwizres/Anime12.png"));
        fire(page.view.frameTimer());
        QCOMPARE(page.view.animationPicture(), QStringLiteral(":/genwizres/Anime13.png"));
        QCOMPARE(page.view.writeAnimationLabel()->minimumSize(),
            page.view.writeAnimationLabel()->pixmap(Qt::ReturnByValue).size());
        QCOMPARE(requests.count(), 0);
    }

    // The edition changes only the suffix of the closing pictures, for example Anime14.png and
    // Anime14_b.png.
    void confirmedWriteLoopsUntilTheBoxCloses_data()
    {
        QTest::addColumn<int>("edition");
        QTest::addColumn<QString>("suffix");
        QTest::newRow("own") << int(EditionOwn) << "";
        QTest::newRow("partner") << 2 << "_b";
    }

    void confirmedWriteLoopsUntilTheBoxCloses()
    {
        QFETCH(int, edition);
        QFETCH(QString, suffix);
        setEdition(edition);
        Page page;
        page.view.setOnlineMode(1);
        // With no delay the request follows at the next turn of the event loop, and the test can
        // answer it.
        page.view.setWriteDelayMs(0);
        QSignalSpy requests(&page.view, &GenWizView::writeToRelayRequest);
        QSignalSpy finished(&page.view, &GenWizView::writeFinished);
        page.view.writeClicked();
        QTRY_COMPARE(requests.count(), 1);
        QVERIFY(page.view.writeAnimation()->isRunning());
        // Plays the part of the relay's confirmation. It switches from the waiting pictures to 14
        // and 15, which alternate once a second while the box is open.
        page.view.valuesWritten(true);
        QCOMPARE(finished.count(), 1);
        QCOMPARE(page.view.animationPicture(), QStringLiteral(":/genwizres/Anime14%1.png").arg(suffix));
        QCOMPARE(page.view.frameTimer().interval(), 1000);
        fire(page.view.frameTimer());
        QCOMPARE(page.view.animationPicture(), QStringLiteral(":/genwizres/Anime15%1.png").arg(suffix));
        fire(page.view.frameTimer());
        QCOMPARE(page.view.animationPicture(), QStringLiteral(":/genwizres/Anime14%1.png").arg(suffix));
        QMessageBox *box = page.view.writeMessage();
        QVERIFY(box && box->isModal());
        QCOMPARE(box->text(), QStringLiteral("Values written to relay"));
        // Closing the box is what ends the loop: the animation, its label and the frame timer must
        // all stop together.
        box->button(QMessageBox::Ok)->click();
        QVERIFY(!page.view.writeAnimation()->isRunning());
        QVERIFY(!page.view.writeAnimationLabel()->isVisible());
        QVERIFY(!page.view.frameTimer().isActive());
        // A second write starts from the first frame again.
        page.view.writeClicked();
        QTRY_VERIFY(page.view.writeAnimation()->isRunning());
        QCOMPARE(page.view.animationPicture(), QStringLiteral(":/genwizres/Anime1.png"));
        // Ends the second write, which nobody answers, before the page is destroyed.
        page.view.close();
    }

    void failedWriteEndsTheAnimationWithTheFailure()
    {
        Page page;
        page.view.setOnlineMode(1);
        page.view.setWriteDelayMs(0);
        QSignalSpy finished(&page.view, &GenWizView::writeFinished);
        page.view.writeClicked();
        // Pending means that the request is out and its answer awaited; a result reported now
        // belongs to this write.
        QTRY_VERIFY(page.view.writeWatch()->isPending());
        page.view.valuesWritten(false);
        // writeFinished stands for success, so a failure must stop the animation and show its text
        // without it.
        QCOMPARE(finished.count(), 0);
        QVERIFY(!page.view.writeAnimation()->isRunning());
        QVERIFY(!page.view.writeAnimationLabel()->isVisible());
        QVERIFY(page.view.writeMessage());
        QVERIFY(page.view.writeMessage()->text().startsWith(WizardWriteWatch::failedText()));
        QVERIFY(page.view.writeMessage()->text() != QLatin1String("Values written to relay"));
    }

    void unconfirmedWriteEndsAfterTheGuard()
    {
        Page page;
        page.view.setOnlineMode(1);
        page.view.setWriteDelayMs(0);
        // Nothing answers the request, so the shortened guard expires and has to end the animation
        // and report the missing confirmation.
        page.view.writeWatch()->setGuardMs(20);
        page.view.writeClicked();
        QTRY_VERIFY(page.view.writeWatch()->isPending());
        QTRY_VERIFY(!page.view.writeAnimation()->isRunning());
        QVERIFY(page.view.writeMessage()->text().contains(QLatin1String("did not confirm")));
    }

    void writeEndsWithoutARequest_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("offline during the delay") << "offline";
        QTest::newRow("window closed") << "close";
    }

    void writeEndsWithoutARequest()
    {
        QFETCH(QString, how);
        Page page;
        page.view.show();
        page.view.setOnlineMode(1);
        // Long enough that the delay cannot run out during the test; a request seen below would
        // come from going offline or closing.
        page.view.setWriteDelayMs(60000);
        QSignalSpy requests(&page.view, &GenWizView::writeToRelayRequest);
        page.view.writeClicked();
        QTRY_VERIFY(page.view.writeAnimation()->isRunning());
        if (how == QLatin1String("offline")) {
            page.view.setOnlineMode(0);
        } else if (how == QLatin1String("close")) {
            page.view.close();
        }
        QVERIFY(!page.view.writeDelayTimer().isActive());
        QVERIFY(!page.view.writeAnimation()->isRunning());
        QVERIFY(!page.view.writeAnimationLabel()->isVisible());
        // One turn of the event loop, so that a request still queued would be delivered and
        // counted.
        QTest::qWait(0);
        QCOMPARE(requests.count(), 0);
        QVERIFY(!page.view.writeWatch()->isPending());
        // After going offline the user is told that nothing was written; for the closed window no
        // message is required.
        if (how != QLatin1String("close"))
            QVERIFY(page.view.writeMessage()->text().contains(QLatin1String("not written")));
    }

    void writeRefusedWhileTheCalculationBlocksIt()
    {
        Page page;
        page.view.setOnlineMode(1);
        page.view.setCalculationProblems({QStringLiteral("WIZ2_GMVA could not be computed.")}, true);
        // The page is not shown, so isVisible() would be false; isVisibleTo() tells whether the
        // line would appear along with it.
        QVERIFY(page.view.problemLine()->isVisibleTo(&page.view));
        QSignalSpy requests(&page.view, &GenWizView::writeToRelayRequest);
        page.view.writeClicked();
        QVERIFY(!page.view.writeDelayTimer().isActive());
        // A short text, the problems in the details.
        QVERIFY(page.view.writeMessage()->text().contains(QLatin1String("has 1 problem")));
        QVERIFY(page.view.writeMessage()->detailedText().contains(QLatin1String("WIZ2_GMVA could not be computed.")));
        // The animation starts from the event loop, so it gets a turn before its absence is
        // checked.
        QTest::qWait(0);
        QVERIFY(!page.view.writeAnimation()->isRunning());
        // Clearing the problems must lift the block: the same click now leads to a request.
        page.view.setCalculationProblems({}, false);
        page.view.setWriteDelayMs(0);
        page.view.writeClicked();
        QTRY_COMPARE(requests.count(), 1);
    }
};

QTEST_MAIN(tst_GenWizView)
#include "tst_genwizview.moc"
