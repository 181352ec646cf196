/*
 * Tests the protection column as a live widget coupled to a wizard model, and single tiles built
 * by hand. Most tests write wizard values as text, let the model announce the change, and then
 * read which tile numbers the column shows. Clicks take the opposite way: a tile's button makes
 * the column request a write, the model stores it, and its announcement redraws the tiles. Where a
 * test needs a state between two updates, it copies the records and drives a tile directly, so no
 * model takes part.
 */
#include "genwiztest.h"

#include "genwizard/protectionmodule.h"
#include "genwizard/protectionview.h"

#include <QFrame>
#include <QLabel>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

#include <memory>

using genwiztest::GenWizard;

namespace {

// The column wired to the wizard as the page wires it: its requests go to the model, and every model
// change is announced to it.
class Column
{
public:
    // Fills `params` from the wizard's records in the order of ParamNames, then closes the loop
    // between view and model. Everything lives in one thread, so the connections are direct calls
    // and a write has come back as an update before the emitting call returns. Connecting does not
    // replay earlier changes, hence the explicit first updateView().
    Column()
    {
        wizard.records(ProtectionView::ParamNames, params);
        view = std::make_unique<ProtectionView>(params);
        QObject::connect(view.get(), &ProtectionView::requestWrite, &wizard.model, &WizardModel::updateValue);
        QObject::connect(&wizard.model, &WizardModel::modelUpdated, view.get(), &ProtectionView::updateView);
        view->updateView();
    }

    void edit(const QString &edits) { wizard.apply(edits, false); }

    // The function numbers of the tiles among `indexes` that the column shows.
    QString shown(const QList<int> &indexes) const
    {
        // isVisibleTo() asks whether a tile would show if the column did. The answer therefore
        // holds for a column that was never shown or is hidden itself, where isVisible() would be
        // false for each tile. The numbers come out in the order of `indexes`, so expected strings
        // must list them the same way.
        QStringList list;
        for (int index : indexes) {
            if (view->module(index)->isVisibleTo(view.get()))
                list << QString::number(index);
        }
        return list.join(',');
    }

    // Searches the whole widget tree below the column, because the captions sit inside frames. The
    // match is on the exact text, and the result is null when no label has it.
    QLabel *caption(const QString &text) const
    {
        for (QLabel *label : view->findChildren<QLabel *>()) {
            if (label->text() == text)
                return label;
        }
        return nullptr;
    }

    // The view holds pointers to records obtained from the wizard, so the wizard is declared
    // first: members are destroyed in reverse order and the view goes before it.
    GenWizard wizard;
    WizardParam *params[ProtectionView::ParamCount];
    std::unique_ptr<ProtectionView> view;
};

// Counts the mouse presses that reach a widget.
class PressCounter : public QObject
{
public:
    // Returning false lets the event go on to its receiver, so counting does not alter what is
    // tested.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonPress)
            ++presses;
        return false;
    }
    int presses = 0;
};

} // namespace

class tst_ProtectionView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The text table's one row for a name the value table does not define.
        GenWizard wizard;
        // When initTestCase() fails, Qt Test skips the other test functions, so a wizard that
        // could not load is reported once with its own error text.
        QVERIFY2(wizard.loaded, qPrintable(wizard.error));
    }

    // The numbering the window's information texts rely on, and the tiles' buttons.
    void tiles()
    {
        Column column;
        QCOMPARE(column.view->moduleCount(), 26);
        // Tile numbers start at 1; a number outside 1 to 26 gives null instead of a tile.
        QVERIFY(!column.view->module(0));
        QVERIFY(!column.view->module(27));
        QCOMPARE(column.view->module(1)->name(), QStringLiteral("21 - Under impedance"));
        QCOMPARE(column.view->module(15)->name(), QStringLiteral("50N/51N Stator earth-fault"));
        QCOMPARE(column.view->module(24)->name(), QStringLiteral("51NR - Rotor earth-fault"));
        QCOMPARE(column.view->module(26)->name(), QStringLiteral("AVR - Aut. voltage regulator"));
        // The column is narrow; the whole name is the tile's tool tip.
        QCOMPARE(column.view->module(13)->toolTip(), QStringLiteral("50/27 - Inadvertent energizing"));
        QStringList swaps;
        QStringList checks;
        // Sorts the buttons by kind while walking the tiles in number order. The lists below thus
        // fix the order as well as the names, and a parameter appears twice where both tiles of a
        // pair carry a button for it.
        for (int index = 1; index <= 26; ++index) {
            ProtectionModule *module = column.view->module(index);
            QCOMPARE(module->index(), index);
            if (!module->button())
                continue;
            (module->button()->isCheckable() ? checks : swaps) << module->modifyParam()->name;
            QCOMPARE(module->button()->iconSize(), QSize(12, 12));
            QCOMPARE(module->button()->width(), 14);
        }
        QCOMPARE(swaps, QStringList({"WIZ2_UIM21", "WIZ2_UIM21", "WIZ2_XEX40", "WIZ2_XEX40"}));
        // The thermal function is not the wizard's: its tile has no check.
        QCOMPARE(checks, QStringList({"WIZ2_BREAKER50BF", "WIZ2_FUSEFAIL60"}));
        QVERIFY(!column.view->module(11)->button());
        // The check buttons show the ticked box while checked: both pictures are there and differ.
        const QIcon check = column.view->module(12)->button()->icon();
        // QIcon may answer with the picture of the other state when one was not supplied, so two
        // non-null pixmaps prove little; only their difference shows that both were given.
        const QImage off = check.pixmap(16, QIcon::Normal, QIcon::Off).toImage();
        const QImage on = check.pixmap(16, QIcon::Normal, QIcon::On).toImage();
        QVERIFY(!off.isNull());
        QVERIFY(!on.isNull());
        QVERIFY(off != on);
        QVERIFY(!column.view->module(1)->button()->icon().pixmap(16).isNull());
    }

    void groundingTiles_data()
    {
        QTest::addColumn<int>("measurement");
        QTest::addColumn<int>("grounding");
        QTest::addColumn<QString>("shown");
        // Tiles 6 (27TN), 15 (50N/51N), 17 (59N) and 23 (87GN).
        const char *expected[5][3] = {
            {"", "", ""},
            {"23", "15,23", "15,23"},
            {"23", "15,23", "15,23"},
            {"6,17", "6,15,17", "6,15,17"},
            {"6,17", "6,15,17", "6,15,17"},
        };
        // Makes 15 rows, the measurement choosing the line of the table and the grounding its
        // column. Measurement 3 with grounding 0 expects "6,17"; grounding 1 adds tile 15 and
        // gives "6,15,17". Measurement 0 expects none of the four tiles, whatever the grounding.
        for (int measurement = 0; measurement <= 4; ++measurement) {
            for (int grounding = 0; grounding <= 2; ++grounding) {
                QTest::addRow("measurement %d, grounding %d", measurement, grounding)
                    << measurement << grounding << QString::fromLatin1(expected[measurement][grounding]);
            }
        }
    }
    void groundingTiles()
    {
        QFETCH(int, measurement);
        QFETCH(int, grounding);
        QFETCH(QString, shown);
        Column column;
        // The grounding fills %1 and the measurement %2, the reverse of the order in the row
        // names.
        column.edit(QStringLiteral("WIZ2_PROT=1;WIZ2_GENGND=%1;WIZ2_GNDMEAS=%2").arg(grounding).arg(measurement));
        QCOMPARE(column.shown({6, 15, 17, 23}), shown);
    }

    // Tiles 14 and 22 exclude each other: with WIZ2_GENDIF at 1 only 22 shows, at 0 only 14.
    void differentialSwapsOverCurrent()
    {
        Column column;
        column.edit(QStringLiteral("WIZ2_PROT=1;WIZ2_GENDIF=1"));
        QCOMPARE(column.shown({14, 22}), QStringLiteral("22"));
        QCOMPARE(column.view->module(22)->name(), QStringLiteral("87G - Generator differential"));
        column.edit(QStringLiteral("WIZ2_GENDIF=0"));
        QCOMPARE(column.shown({14, 22}), QStringLiteral("14"));
        QCOMPARE(column.view->module(14)->name(), QStringLiteral("50/51 - Over current"));
    }

    void hiddenColumnKeepsTilesCurrent()
    {
        Column column;
        // The spy starts after the constructor's own updateView(), so it counts just the updates
        // caused by the edits below, one for each.
        QSignalSpy updates(column.view.get(), &ProtectionView::updateModules);
        column.edit(QStringLiteral("WIZ2_PROT=0"));
        QVERIFY(column.view->isHidden());
        QCOMPARE(updates.count(), 1);
        // The column is hidden here, yet its tiles must follow the edit. Otherwise the column
        // would reappear with tile 14 still in place of 22.
        column.edit(QStringLiteral("WIZ2_GENDIF=1"));
        QCOMPARE(updates.count(), 2);
        QCOMPARE(column.shown({14, 22}), QStringLiteral("22"));
        column.edit(QStringLiteral("WIZ2_PROT=1"));
        QVERIFY(!column.view->isHidden());
        QCOMPARE(column.shown({14, 22}), QStringLiteral("22"));
    }

    // A tile whose first test passes and whose second fails reports both, in that order, in one update.
    void secondTestHidesAfterFirstShows()
    {
        Column column;
        column.edit(QStringLiteral("WIZ2_PROT=1;WIZ2_GENGND=1;WIZ2_GNDMEAS=0"));
        // The edit has already hidden the tile, so the next update changes nothing visible. Two
        // signals are expected all the same: hiddenChanged reports the outcome of each test on
        // every update, not just a change.
        QSignalSpy hidden(column.view->module(15), &ProtectionModule::hiddenChanged);
        column.view->updateView();
        QCOMPARE(hidden.count(), 2);
        QCOMPARE(hidden.at(0).at(0).toBool(), false);
        QCOMPARE(hidden.at(1).at(0).toBool(), true);
        QCOMPARE(column.shown({15}), QString());

        // A caption connected to such a tile ends hidden.
        WizardParam first = *column.wizard.record(QStringLiteral("WIZ2_GENGND"));
        WizardParam second = *column.wizard.record(QStringLiteral("WIZ2_GNDMEAS"));
        ModuleCondition condition;
        condition.param1 = &first;
        condition.value1 = 1;
        condition.compare1 = CompareAtLeast;
        condition.param2 = &second;
        condition.value2 = 1;
        condition.compare2 = CompareAtLeast;
        // The frame is declared before its children so that they are destroyed first and leave it.
        // In the other order the frame would delete objects that live on the stack.
        QWidget frame;
        QLabel caption(QStringLiteral("caption"), &frame);
        ProtectionModule module(QStringLiteral("tile"), 1, condition, nullptr, QIcon(), false, &frame);
        // The label obeys each signal in turn, so the last one decides. With 1 and 0 against the
        // limits of 1 it is told to show, then to hide; the opposite order would leave it visible
        // over a hidden tile.
        connect(&module, &ProtectionModule::hiddenChanged, &caption, &QLabel::setHidden);
        module.updateModule();
        QVERIFY(caption.isHidden());
        QVERIFY(module.isHidden());
        second.value = QStringLiteral("1");
        module.updateModule();
        QVERIFY(!caption.isHidden());
        QVERIFY(!module.isHidden());
    }

    // The blue frames' captions follow their first tile; the frames stay.
    void frameCaptionsFollowTheirTile()
    {
        Column column;
        column.edit(QStringLiteral("WIZ2_PROT=1;WIZ2_GROT=0"));
        QLabel *rotor = column.caption(QStringLiteral("ZUR-HNT"));
        QLabel *field = column.caption(QStringLiteral("KX-HP61"));
        // caption() returns null for an unknown text, so both pointers are checked before they are
        // used.
        QVERIFY(rotor && field);
        QVERIFY(rotor->isHidden());
        QVERIFY(field->isHidden()); // no synchronizer by default
        QVERIFY(!rotor->parentWidget()->isHidden());
        column.edit(QStringLiteral("WIZ2_GROT=1"));
        QVERIFY(!rotor->isHidden());
        QCOMPARE(column.shown({24}), QStringLiteral("24"));
    }

    // A hidden tile does not take over its option's value; the check button catches up on the
    // first update that shows the tile again.
    void hiddenCheckButtonKeepsItsState()
    {
        GenWizard wizard;
        WizardParam island = *wizard.record(QStringLiteral("WIZ2_ISLAND"));
        WizardParam option = *wizard.record(QStringLiteral("WIZ2_FUSEFAIL60"));
        option.value = QStringLiteral("1");
        ModuleCondition condition;
        condition.param1 = &island;
        condition.value1 = 0;
        condition.compare1 = CompareEqual;
        QWidget frame;
        ProtectionModule module(QStringLiteral("tile"), 18, condition, &option, QIcon(), true, &frame);
        module.updateModule();
        QVERIFY(module.button()->isChecked());

        // Both values change before one update: the condition now fails, since 1 is not 0, and the
        // option is off. The button still reads checked because the tile was hidden, not
        // refreshed.
        island.value = QStringLiteral("1");
        option.value = QStringLiteral("0");
        module.updateModule();
        QVERIFY(module.isHidden());
        QVERIFY(module.button()->isChecked());

        island.value = QStringLiteral("0");
        module.updateModule();
        QVERIFY(!module.isHidden());
        QVERIFY(!module.button()->isChecked());
    }

    // Each tile of the pair requests the value that brings up the other: tile 1 shows at 1 and
    // writes 0, tile 2 shows at 0 and writes 1. The column has to be on screen, as the clicks go
    // to real, visible buttons.
    void swapButtonFlipsThePair()
    {
        Column column;
        column.edit(QStringLiteral("WIZ2_PROT=1;WIZ2_UIM21=1"));
        column.view->show();
        QVERIFY(QTest::qWaitForWindowExposed(column.view.get()));
        QCOMPARE(column.shown({1, 2}), QStringLiteral("1"));
        QSignalSpy writes(column.view.get(), &ProtectionView::requestWrite);
        QTest::mouseClick(column.view->module(1)->button(), Qt::LeftButton);
        QCOMPARE(writes.count(), 1);
        QCOMPARE(writes.at(0), QVariantList({"WIZ2_UIM21", "0"}));
        // The model has taken it: the other tile of the pair shows.
        QCOMPARE(column.wizard.value(QStringLiteral("WIZ2_UIM21")), QStringLiteral("0"));
        QCOMPARE(column.shown({1, 2}), QStringLiteral("2"));
        QTest::mouseClick(column.view->module(2)->button(), Qt::LeftButton);
        QCOMPARE(writes.at(1), QVariantList({"WIZ2_UIM21", "1"}));
        QCOMPARE(column.shown({1, 2}), QStringLiteral("1"));
    }

    void checkButtonRequestsItsState()
    {
        Column column;
        column.edit(QStringLiteral("WIZ2_PROT=1"));
        column.edit(QStringLiteral("WIZ2_BREAKER50BF=1"));
        column.view->updateView();
        column.view->show();
        QVERIFY(QTest::qWaitForWindowExposed(column.view.get()));
        QToolButton *breaker = column.view->module(12)->button();
        QToolButton *fuse = column.view->module(18)->button();
        QVERIFY(breaker->isChecked());
        QVERIFY(!fuse->isChecked());
        // Created after the edits, so it records the clicks alone. Exactly two requests also means
        // that the updates coming back from the model do not trigger writes of their own.
        QSignalSpy writes(column.view.get(), &ProtectionView::requestWrite);
        QTest::mouseClick(breaker, Qt::LeftButton);
        QTest::mouseClick(fuse, Qt::LeftButton);
        QCOMPARE(writes.count(), 2);
        QCOMPARE(writes.at(0), QVariantList({"WIZ2_BREAKER50BF", "0"}));
        QCOMPARE(writes.at(1), QVariantList({"WIZ2_FUSEFAIL60", "1"}));
        // Both can be ticked and unticked from the page.
        QVERIFY(fuse->isChecked());
        QVERIFY(!breaker->isChecked());
    }

    void releaseRequestsTheDetails()
    {
        Column column;
        column.edit(QStringLiteral("WIZ2_PROT=1"));
        column.view->show();
        QVERIFY(QTest::qWaitForWindowExposed(column.view.get()));
        ProtectionModule *tile = column.view->module(10);
        PressCounter counter;
        // A press that the tile left unaccepted would be passed on to its parent, where the filter
        // would count it. Zero presses there shows that the tile keeps the press, which it needs
        // in order to receive the release.
        tile->parentWidget()->installEventFilter(&counter);
        QSignalSpy details(column.view.get(), &ProtectionView::detailsRequested);
        QTest::mousePress(tile, Qt::LeftButton, Qt::NoModifier, QPoint(10, 8));
        QCOMPARE(details.count(), 0);
        QCOMPARE(counter.presses, 0);
        QTest::mouseRelease(tile, Qt::LeftButton, Qt::NoModifier, QPoint(10, 8));
        QCOMPARE(details.count(), 1);
        // The signal carries the number of the tile that was released.
        QCOMPARE(details.at(0).at(0).toInt(), 10);
    }

    // The write-out switches pole slip and vector jump off in permanent island mode: the column does not
    // offer them there.
    void islandModeHidesPoleSlipAndVectorJump()
    {
        // Tile 21 is checked along with 19 and 20 to show that island mode removes just those two
        // and leaves their neighbour.
        Column column;
        column.edit(QStringLiteral("WIZ2_PROT=1;WIZ2_ISLAND=1"));
        QCOMPARE(column.shown({19, 20, 21}), QStringLiteral("21"));
        column.edit(QStringLiteral("WIZ2_ISLAND=0"));
        QCOMPARE(column.shown({19, 20, 21}), QStringLiteral("19,20,21"));
    }
};

// Supplies a main() that creates the application object the widgets need. The moc output is
// included afterwards because the Q_OBJECT class is defined in this source file, not in a header.
QTEST_MAIN(tst_ProtectionView)
#include "tst_protectionview.moc"
