// The main window's central area: the pages built from the sample relay's GUI description,
// navigation by view path and the page kinds.

#include "viewstest.h"

using namespace viewstest;

// Drives real main windows and compares the widget tree, the list of registered widgets and the
// active view path with what is expected. Tests that need pages get a window from the base class,
// which stores the settings before it constructs the window, loads the relay's description and
// values and then builds the pages. Pages and widgets are found by accessible name, which holds a
// dotted path of zero-based indexes. Slots ending in _data supply the rows of the slot with the
// same stem. Test windows are local to their slot, except for one kept across the rows of the
// clicked-button test.
class tst_MainWindowViews : public QObject, public ViewsTest
{
    Q_OBJECT

private slots:
    // Qt Test runs this once before the other slots, and a failure here keeps them from running.
    // The directory is checked first because its path goes into the set-up and later holds the
    // altered relays.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(onlinetest::setUp("KalventoMainWindowViewsTest", m_dir.path(), m_ca));
    }

    // Works on a window with no pages loaded, so the list holds just what the test registers. Both
    // widgets are children of the window, which deletes the one that is left.
    void deletedWidgetsAreSkipped()
    {
        MainWindow w;
        auto *kept = new QWidget(&w);
        auto *gone = new QWidget(&w);
        w.registerViewWidget(kept);
        w.registerViewWidget(gone);
        // A null pointer may be registered but must not show up in the list: the comparison below
        // expects two entries after three calls.
        w.registerViewWidget(nullptr);
        QCOMPARE(w.central().viewWidgetList(), QList<QWidget *>({kept, gone}));
        // Deleted directly, with no call to take it off the list. The list has to notice by
        // itself, or callers would walk over a dangling pointer.
        delete gone;
        QCOMPARE(w.central().viewWidgetList(), QList<QWidget *>({kept}));
        w.setActiveViewPath("1.2");
        QCOMPARE(w.activeViewPath(), QString("1.2"));
        QVERIFY(w.eventSequenceNumbers(3).isEmpty());
        QCOMPARE(w.dateFormat(), QString("dd.MM.yyyy"));
    }

    // The first two columns become settings of the window, the third is the accessible name to
    // look up, and the last holds the class names expected under it.
    void kindsOfTheSampleRelay_data()
    {
        QTest::addColumn<bool>("htabs");
        QTest::addColumn<bool>("cmode");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("widgets");
        const QStringList tabs {"TabViewMain"}, none;
        // clang-format off
        QTest::newRow("icon view as tabs")      << true  << true  << "1"   << tabs;
        // With tabs off, the icon view's own container is not registered, so path 1 finds nothing,
        // while the next row shows that its pages still are.
        QTest::newRow("icon view")              << false << true  << "1"   << none;
        QTest::newRow("icon view, its pages")   << false << true  << "1.0" << QStringList{"Group"};
        QTest::newRow("button list as tabs")    << true  << true  << "3"   << tabs;
        // Same path as the row before. Turning cmode off changes the container from a tab widget
        // to a button list.
        QTest::newRow("button list")            << true  << false << "3"   << QStringList{"TabViewList"};
        QTest::newRow("nested tabs")            << true  << true  << "3.0" << tabs;
        QTest::newRow("nested tabs in a list")  << true  << false << "3.0" << tabs;
        QTest::newRow("two levels down")        << true  << true  << "3.0.1" << QStringList{"Group"};
        QTest::newRow("groups without rows")    << true  << true  << "0"   << QStringList{"Group"};
        QTest::newRow("condition page")         << true  << true  << "2"   << QStringList{"Group"};
        QTest::newRow("rows: view")             << true  << true  << "6"   << QStringList{"View"};
        QTest::newRow("rows and a debug table") << true  << true  << "7"   << QStringList{"View"};
        QTest::newRow("register table")         << true  << true  << "8"   << QStringList{"RegisterView"};
        QTest::newRow("block inputs")           << true  << true  << "3.3" << QStringList{"SelectBlock"};
        QTest::newRow("block inputs in a list") << false << false << "3.3" << QStringList{"SelectBlock"};
        QTest::newRow("output matrix")          << true  << true  << "3.2" << QStringList{"NewMatrix"};
        QTest::newRow("output matrix in a list") << false << false << "3.2" << QStringList{"NewMatrix"};
        // clang-format on
    }

    // Builds a fresh window for each row. The look-up lists a class once however many widgets
    // share the path: page 2 holds three groups named "2", yet the expected list is a single
    // "Group".
    void kindsOfTheSampleRelay()
    {
        QFETCH(bool, htabs);
        QFETCH(bool, cmode);
        QFETCH(QString, path);
        QFETCH(QStringList, widgets);
        std::unique_ptr<MainWindow> w = window(htabs, cmode);
        // The helper returns null when the relay's description or values fail to load, so this
        // check has to come before the window is used.
        QVERIFY(w);
        QCOMPARE(registered(*w, path), widgets);
    }

    void tabContainers()
    {
        std::unique_ptr<MainWindow> w = window();
        QVERIFY(w);
        // Stack pages count from 0, so index 1 is the page whose path is "1".
        QWidget *page = mainStack(*w)->widget(1);
        QCOMPARE(laidOut(page), QStringList({"QLabel", "TabViewMain"}));
        // The layout check above has already fixed the class of both items, and a failed
        // comparison leaves the test, so this cast and the one to the tab widget cannot give null.
        auto *title = qobject_cast<QLabel *>(page->layout()->itemAt(0)->widget());
        QCOMPARE(title->text(), QString("Protection"));
        // The colour is read from the window's options instead of being written out, so the check
        // holds for whatever colours are loaded.
        QCOMPARE(title->styleSheet(), QString("QLabel{color: %1; font: 10pt; font: bold;}").arg(w->options().colorSettings[2].name()));
        auto *tabs = qobject_cast<TabViewMain *>(page->layout()->itemAt(1)->widget());
        QCOMPARE(tabs->objectName(), QString("tabViewMain"));
        QCOMPARE(tabs->accessibleName(), QString("1"));
        QCOMPARE(tabs->viewId(), QString("Protection"));
        QCOMPARE(tabs->tabPosition(), QTabWidget::North);
        QCOMPARE(tabs->font().pointSize(), 9);
        QCOMPARE(tabs->count(), 4);
        QCOMPARE(tabs->storedPages().size(), 4);
        QCOMPARE(tabs->tabText(2), QString("Group 3"));
        QVERIFY(!tabs->tabIcon(2).isNull());
        // A page's name is its container's path plus its own index: the tab at index 2, "Group 3",
        // is named "1.2".
        for (int j = 0; j < 4; ++j)
            QCOMPARE(tabs->widget(j)->accessibleName(), QString("1.%1").arg(j));
        QVERIFY(tabs->groupStruct());

        // The icon view: tabs on the west side, in the layout before its tabs, not registered.
        w = window(false, true);
        QVERIFY(w);
        // Assigning the second window destroyed the first along with its widgets. The page and tab
        // pointers from above are dangling by now and must be fetched again before use.
        page = mainStack(*w)->widget(1);
        QCOMPARE(laidOut(page), QStringList({"TabViewMain"}));
        tabs = qobject_cast<TabViewMain *>(page->layout()->itemAt(0)->widget());
        QCOMPARE(tabs->objectName(), QString("tabIcon"));
        QCOMPARE(tabs->tabBar()->objectName(), QString("tabIcon"));
        QCOMPARE(tabs->tabPosition(), QTabWidget::West);
        QCOMPARE(tabs->count(), 4);
        QVERIFY(!w->central().viewWidgetList().contains(tabs));
    }

    // A row's note (an entry pulled to a bound) adds its one line to its own group; the page's other groups
    // keep their heights, and all are as before once the note is gone. The window closing with the entry
    // still in the field takes nothing.
    void aNoteAddsNoBands()
    {
        // The last argument shows the window before the load. Without it isVisible() would be
        // false for the rows and groups, and the searches below would find none.
        std::unique_ptr<MainWindow> w = window(true, true, pagestest::relayDir(), false, true);
        QVERIFY(w);
        w->resize(1400, 900);
        // A layout change posts requests that can lead to further ones in the parent widgets, so
        // one pass may leave heights half updated. Five rounds let them work their way up.
        const auto settle = [] {
            for (int i = 0; i < 5; ++i) {
                QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
                QCoreApplication::processEvents();
            }
        };
        settle();
        LabelItem *ct = nullptr;
        // Rows on stack pages that are not showing are passed over by the visibility test. The
        // loop does not stop at a match, so with several the last one is used.
        for (LabelItem *r : w->findChildren<LabelItem *>()) {
            if (r->isVisible() && r->attributeText() == "Phase CT primary current")
                ct = r;
        }
        QVERIFY(ct);
        Group *own = nullptr;
        // Climbs from the row towards the window and stops at the first group met, which is the
        // innermost one around the row.
        for (QWidget *p = ct->parentWidget(); p && !own; p = p->parentWidget())
            own = qobject_cast<Group *>(p);
        QVERIFY(own);
        // Maps visible groups to their heights. A group that has vanished from a later map reads
        // as 0 there, so the comparison with its earlier height fails instead of passing
        // unnoticed.
        const auto heights = [&w] {
            QMap<Group *, int> h;
            for (Group *g : w->findChildren<Group *>()) {
                if (g->isVisible())
                    h.insert(g, g->height());
            }
            return h;
        };
        const QMap<Group *, int> before = heights();
        // At least one group besides the row's own is needed, or the check that other groups keep
        // their heights would compare nothing.
        QVERIFY(before.size() >= 2);
        ct->lineEdit()->setFocus();
        // Selecting the old text makes the typed digits replace it. Return then commits 6000, and
        // the notice checked below shows that the entry was pulled to a bound.
        ct->lineEdit()->selectAll();
        QTest::keyClicks(ct->lineEdit(), "6000");
        QTest::keyClick(ct->lineEdit(), Qt::Key_Return);
        settle();
        QVERIFY(!ct->noticeText().isEmpty());
        const QMap<Group *, int> noted = heights();
        for (auto it = before.constBegin(); it != before.constEnd(); ++it) {
            // The row's own group may grow by up to twice the note's height, which leaves room for
            // spacing: with a 16 pixel note, a group of 200 may reach 232. Other groups must match
            // exactly. Both macros expand to a single statement, so the else still belongs to this
            // if without braces.
            if (it.key() == own)
                QVERIFY2(noted.value(own) <= it.value() + 2 * ct->noticeLabel()->height(),
                    qPrintable(QString("%1 -> %2").arg(it.value()).arg(noted.value(own))));
            else
                QCOMPARE(noted.value(it.key()), it.value());
        }
        // Editing the field again takes the note away, and the full map, including the row's own
        // group, must return to the first measurement.
        QTest::keyClick(ct->lineEdit(), Qt::Key_Backspace);
        settle();
        QCOMPARE(heights(), before);
        // The typed "500" stays in the field as the window closes.
        w.reset();
    }

    void scrollingGroupPage()
    {
        std::unique_ptr<MainWindow> w = window();
        QVERIFY(w);
        QWidget *page = mainStack(*w)->widget(2);
        QCOMPARE(laidOut(page), QStringList({"QScrollArea"}));
        auto *scroll = qobject_cast<QScrollArea *>(page->layout()->itemAt(0)->widget());
        QVERIFY(scroll->widgetResizable());
        QVERIFY(scroll->accessibleName().isEmpty());
        QWidget *content = scroll->widget();
        QCOMPARE(content->objectName(), QString("scrollWidget"));
        // Three groups, then the closing spacer.
        QCOMPARE(content->layout()->count(), 4);
        // spacerItem() gives null for an item that holds a widget, so this proves that the fourth
        // item is the spacer before its size is read.
        QVERIFY(content->layout()->itemAt(3)->spacerItem());
        QCOMPARE(content->layout()->itemAt(3)->spacerItem()->sizeHint(), QSize(1000, 1000));
        QList<Group *> groups;
        for (int i = 0; i < 3; ++i)
            groups << qobject_cast<Group *>(content->layout()->itemAt(i)->widget());
        QCOMPARE(groups.at(2)->title(), QString("Breaker wear"));
        // The page's condition went to the group it names.
        const GroupStruct &wear = *groups.at(2)->groupStruct();
        QVERIFY(wear.hasRule);
        QCOMPARE(wear.ruleType, QString("visible"));
        QCOMPARE(wear.ruleOperator, QString("=="));
        QCOMPARE(wear.ruleValue, 1);
        // The handle is looked up by name, so the test does not depend on how the database numbers
        // its parameters.
        QCOMPARE(wear.ruleHandle, int(w->paramDatabase().handleByName("CB_SUPERVISION")));
        QVERIFY(!groups.at(0)->groupStruct()->hasRule);
        // The groups share the page's path, with no index of their own added. A look-up for "2"
        // therefore meets all three.
        for (Group *g : groups)
            QCOMPARE(g->accessibleName(), QString("2"));
    }

    // The rows and groups columns say what the element is filled with. When a view has both, the
    // rows decide and a View is built; groups alone give a scroll area; with neither, an empty
    // View still appears.
    void builtKinds_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("rows");
        QTest::addColumn<bool>("groups");
        QTest::addColumn<QStringList>("widgets");
        const QStringList scroll {"QScrollArea"}, view {"View"}, none;
        // clang-format off
        QTest::newRow("view, groups")             << "view"             << false << true  << scroll;
        QTest::newRow("view, rows")               << "view"             << true  << false << view;
        QTest::newRow("view, rows and groups")    << "view"             << true  << true  << view;
        QTest::newRow("view, nothing")            << "view"             << false << false << view;
        QTest::newRow("protection set, groups")   << "T_PTOC_SET_view"  << false << true  << scroll;
        QTest::newRow("protection set, rows")     << "T_PTOC_SET_view"  << true  << true  << view;
        QTest::newRow("protection info, groups")  << "T_PTOC_INFO_view" << false << true  << scroll;
        // The SET and INFO forms above are handled like a plain view, but this name without either
        // part builds nothing, although it also ends in "_view".
        QTest::newRow("another view, groups")     << "T_PTOC_view"      << false << true  << none;
        QTest::newRow("register")                 << "REGISTER_view"    << true  << false << QStringList{"RegisterView"};
        QTest::newRow("block inputs")             << "blockinput"       << false << false << QStringList{"SelectBlock"};
        QTest::newRow("matrix")                   << "matrix"           << false << false << QStringList{"NewMatrix"};
        QTest::newRow("unknown")                  << "somethingview"    << true  << true  << none;
        QTest::newRow("case matters")             << "View"             << true  << false << none;
        // clang-format on
    }

    // Fills a menu element by hand and gives it straight to createViewWidget, so kinds and
    // combinations can be tried without a menu file that contains them.
    void builtKinds()
    {
        QFETCH(QString, kind);
        QFETCH(bool, rows);
        QFETCH(bool, groups);
        QFETCH(QStringList, widgets);
        std::unique_ptr<MainWindow> w = window();
        QVERIFY(w);
        auto element = std::make_shared<ItemStruct>();
        element->kind = kind;
        element->blockInput = std::make_shared<BlockInputStruct>();
        if (rows) {
            element->itemNames << "CT_PRI";
            element->itemHandles << int(w->paramDatabase().handleByName("CT_PRI"));
        }
        if (groups) {
            auto g = std::make_shared<GroupStruct>();
            g->header = "Built";
            g->itemNames << "CT_SEC";
            g->itemHandles << int(w->paramDatabase().handleByName("CT_SEC"));
            element->pageGroups << g;
            // A condition that names no group of the page is skipped.
            element->conditionTypes << "visible";
            element->conditionParameters << "CT_SEC";
            element->conditionOperators << "==";
            element->conditionValues << 1;
            // The page has one group, so target 4 matches none. The six condition lists run in
            // parallel: one value is appended to each, so that index 0 describes the same
            // condition throughout.
            element->conditionTargets << 4;
            element->conditionFlags << true;
        }
        // Declared after the window and so destroyed before it. The registered widgets built into
        // this page go while the window still exists.
        QWidget page;
        page.setAccessibleName("8");
        // The layout installs itself on the page. It has to be there before the build, as
        // laidOut() reads the page's layout without testing for null.
        new QVBoxLayout(&page);
        w->setCurrentViewPath("8");
        // The sample relay's own pages are registered already, including one at path 8. The count
        // marks where the new entries begin, so mid(before) looks only at what this call added.
        const int before = w->central().viewWidgetList().size();
        w->createViewWidget(element, &page);
        QCOMPARE(laidOut(&page), widgets);
        if (!widgets.isEmpty() && widgets.first() != "QScrollArea") {
            // The widget itself is registered (a view registers its groups as well).
            QWidget *built = page.layout()->itemAt(0)->widget();
            QVERIFY(w->central().viewWidgetList().mid(before).contains(built));
            QCOMPARE(built->accessibleName(), QString("8"));
        }
        if (widgets == QStringList {"QScrollArea"}) {
            // Exactly one more entry: the group is registered, the scroll area around it is not.
            QCOMPARE(w->central().viewWidgetList().size(), before + 1);
            QVERIFY(!element->pageGroups.first()->hasRule);
        }
        // Neither a missing element nor a missing page may bring the window down. Nothing is
        // compared afterwards; returning from both calls is the test.
        w->createViewWidget(nullptr, &page);
        w->createViewWidget(element, nullptr);
    }

    // The top-level container is present but has no entries. The load must still run to its end:
    // the message is recorded, the progress bar reaches 100 and the refresh timer starts, with no
    // page or button made.
    void anEmptyMenu()
    {
        const QString relay = relayWithTopLevel("empty", QString());
        QVERIFY(!relay.isEmpty());
        std::unique_ptr<MainWindow> w = window(true, true, relay);
        QVERIFY(w);
        ErrorDialog *history = w->dialogs().errorHistory;
        QVERIFY(history->messageCount() > 0);
        bool reported = false;
        // Loading may record other messages too, so the history is searched for the text instead
        // of expecting it at a fixed place.
        for (int i = 0; i < history->messageCount(); ++i)
            reported = reported || history->messageAt(i).contains("The menustruct file is empty");
        QVERIFY(reported);
        QCOMPARE(mainStack(*w)->count(), 0);
        QVERIFY(w->central().viewButtons.isEmpty());
        QCOMPARE(w->form()->progressBar->value(), 100);
        QCOMPARE(w->form()->actionClose->isEnabled(), MainWindow::isAnswered(w->form()->actionClose));
        QVERIFY(w->central().refreshTimer->isActive());
    }

    // A click keeps the active path if it is the button's own or lies below it, and otherwise
    // replaces it with the button's number. Whole path parts count, not leading characters: "11.0"
    // starts with "1" but is not below button 1, so it becomes "1".
    void clickedButtonKeepsOrReplacesThePath_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("after");
        // clang-format off
        QTest::newRow("none")                     << ""       << 1  << "1";
        QTest::newRow("the button's own")         << "1"      << 1  << "1";
        QTest::newRow("below it")                 << "1.2"    << 1  << "1.2";
        QTest::newRow("two below it")             << "1.2.3"  << 1  << "1.2.3";
        QTest::newRow("below another")            << "2.1"    << 1  << "1";
        QTest::newRow("below 11, button 1")       << "11.0"   << 1  << "1";
        QTest::newRow("10, button 1")             << "10"     << 1  << "1";
        QTest::newRow("below 10, button 1")       << "10.3.1" << 1  << "1";
        QTest::newRow("below 1, button 10")       << "1.0"    << 10 << "10";
        QTest::newRow("below 1, button 11")       << "1"      << 11 << "11";
        QTest::newRow("below 10, button 10")      << "10.3"   << 10 << "10.3";
        QTest::newRow("below 11, button 11")      << "11.0.2" << 11 << "11.0.2";
        QTest::newRow("below 11, button 10")      << "11.0"   << 10 << "10";
        QTest::newRow("below 0")                  << "0.1"    << 0  << "0.1";
        // The test releases its shared window when it meets this row's tag. Keep the row last, and
        // change the tag in both places, or later rows would build the window again.
        QTest::newRow("below 10, button 0")       << "10.1"   << 0  << "0";
        // clang-format on
    }

    void clickedButtonKeepsOrReplacesThePath()
    {
        QFETCH(QString, before);
        QFETCH(int, button);
        QFETCH(QString, after);
        // Shared by the rows, so the twelve pages are built once. Each row sets its own starting
        // path, which keeps the rows independent of each other.
        static std::unique_ptr<MainWindow> w;
        if (!w) {
            // Twelve entries give the two-digit indexes 10 and 11 that the rows need. One arg()
            // call fills both places of %1, so the last entry is "Entry 11" in its name and its
            // header.
            QString entries;
            for (int i = 0; i < 12; ++i)
                entries += QString("<tab name=\"Entry %1\" icon=\"info.png\"><view header=\"Entry %1\">"
                                   "<item>CT_PRI</item></view></tab>")
                               .arg(i);
            const QString relay = relayWithTopLevel("twelve", entries);
            QVERIFY(!relay.isEmpty());
            w = window(true, true, relay);
            QVERIFY(w);
            QCOMPARE(w->central().viewButtons.size(), 12);
        }
        w->setActiveViewPath(before);
        w->central().viewButtons.at(button)->click();
        QCOMPARE(w->activeViewPath(), after);
        // The two paths can differ: after a click on button 1 with "1.2.3" active, the active path
        // stays "1.2.3" while the current one is "1".
        QCOMPARE(w->currentViewPath(), QString::number(button));
        QCOMPARE(w->central().currentViewButton, button);
        QCOMPARE(mainStack(*w)->currentIndex(), button);
        QCOMPARE(w->form()->stackedWidget->currentWidget(), mainStack(*w)->parentWidget());
        for (int i = 0; i < 12; ++i)
            QCOMPARE(w->central().viewButtons.at(i)->isChecked(), i == button);
        // Releases the window while the application object still exists. A static left to program
        // exit would be destroyed after it, which widgets do not survive.
        if (QTest::currentDataTag() == QByteArray("below 10, button 0"))
            w.reset();
    }

    void theCheckedButtonStaysChecked()
    {
        std::unique_ptr<MainWindow> w = window();
        QVERIFY(w);
        const QList<QAbstractButton *> &buttons = w->central().viewButtons;
        buttons.at(4)->click();
        QVERIFY(buttons.at(4)->isChecked());
        // isHidden() is used because this window is never shown: isVisible() would be false for
        // its widgets whatever the page area does.
        QVERIFY(!mainStack(*w)->parentWidget()->isHidden());
        // A second click on a checkable button would normally uncheck it. Here the button has to
        // stay checked, since its page is still the one showing.
        buttons.at(4)->click();
        QVERIFY(buttons.at(4)->isChecked());
        QCOMPARE(w->central().currentViewButton, 4);
        buttons.at(6)->click();
        QVERIFY(!buttons.at(4)->isChecked());
        QVERIFY(buttons.at(6)->isChecked());
        QCOMPARE(w->activeViewPath(), QString("6"));
        // Back to the page area as the other modes left it: every button unchecked, then the one.
        w->resetCentralView();
        for (QAbstractButton *b : buttons)
            QVERIFY(!b->isChecked());
    }

    void tabChangesNameTheView()
    {
        std::unique_ptr<MainWindow> w = window();
        QVERIFY(w);
        w->central().viewButtons.at(3)->click();
        QCOMPARE(w->activeViewPath(), QString("3"));
        auto *outer = named<TabViewMain>(mainStack(*w), "3");
        auto *inner = named<TabViewMain>(mainStack(*w), "3.0");
        QVERIFY(outer && inner);
        QCOMPARE(inner->count(), 2);
        // Goes to tab 1 first so that the return to tab 0 is a real change; selecting the tab that
        // is already current emits no signal.
        outer->setCurrentIndex(1);
        QCOMPARE(w->activeViewPath(), QString("3.1"));
        outer->setCurrentIndex(0);
        QCOMPARE(w->activeViewPath(), QString("3.0"));
        inner->setCurrentIndex(1);
        QCOMPARE(w->activeViewPath(), QString("3.0.1"));
        // The deeper page stays when the button is clicked again.
        w->central().viewButtons.at(3)->click();
        QCOMPARE(w->activeViewPath(), QString("3.0.1"));
        QVERIFY(!w->central().refreshRunning);
    }

    void buttonListStacks()
    {
        std::unique_ptr<MainWindow> w = window(true, false);
        QVERIFY(w);
        auto *list = named<TabViewList>(mainStack(*w), "3");
        QVERIFY(list);
        // Index 0 is the main stack, which mainStack() relies on; the button list adds its own
        // stack after it.
        QCOMPARE(w->central().viewStacks.size(), 2);
        QCOMPARE(w->central().viewStacks.at(1), list->stack());
        QCOMPARE(list->stack()->accessibleName(), QString("3"));
        QCOMPARE(list->buttons().size(), 4);
        QCOMPARE(list->pages().at(0)->accessibleName(), QString("3.0"));
        QVERIFY(named<TabViewMain>(list->pages().at(0), "3.0"));
        w->switchStackPage("3", 2, false);
        QCOMPARE(list->stack()->currentIndex(), 2);
        QVERIFY(!list->stack()->isHidden());
        // The stack is found by its accessible name, and the last argument hides it after the page
        // has been set. An unknown name, as in the next call, leaves page and visibility alone.
        w->switchStackPage("3", 1, true);
        QCOMPARE(list->stack()->currentIndex(), 1);
        QVERIFY(list->stack()->isHidden());
        w->switchStackPage("none", 3, false);
        QCOMPARE(list->stack()->currentIndex(), 1);
        // A click on a list button names the page and shows it.
        w->central().viewButtons.at(3)->click();
        // The stack is still hidden from the call above, so this also shows that a click brings it
        // back.
        list->buttons().at(1)->click();
        QCOMPARE(w->activeViewPath(), QString("3.1"));
        QCOMPARE(list->stack()->currentIndex(), 1);
        QVERIFY(!list->stack()->isHidden());
    }

    void outputMatrixPage()
    {
        std::unique_ptr<MainWindow> w = window();
        QVERIFY(w);
        // The package's logic file, then the pages built again as a load does.
        const QString logic = workDirectory() + "/logic.txt";
        // The file has to exist before the pages are built again, because the matrix takes its
        // connections from it at that moment.
        QVERIFY(pagestest::writeAll(logic, "#Logic script:\nX=NOT(OC1_TRIP_1)\n#Matrix script:\n"
                                           "LED_RU1=CONNECT(OC1_TRIP_1)\nRELE_T2=LATCH(LOGIC_OUT1)\n"));
        w->loadMenuStructure();
        // Looked up after the second load, so that the pointer belongs to the rebuilt pages and
        // not to the earlier ones.
        auto *matrix = named<NewMatrix>(mainStack(*w), "3.2");
        QVERIFY(matrix);
        QVERIFY(w->central().viewWidgetList().contains(matrix));
        QCOMPARE(matrix->inputNames(), QStringList({"OC1_TRIP_1", "EF1_TRIP_1", "LOGIC_OUT1"}));
        QCOMPARE(matrix->outputNames(),
            QStringList({"LED_U1", "LED_U2", "RELE_T1", "RELE_T2", "ALARM_SIGNAL1", "BTN_UBTN_LEDG_1"}));
        // One column can stand for three output names, so a line for any of the three lands in the
        // same column.
        QCOMPARE(matrix->columnTargets().at(1), QStringList({"LED_U2", "LED_RU2", "LED_OU2"}));
        QCOMPARE(matrix->columnTargets().at(5), QStringList({"BTN_UBTN_LEDG_1", "BTN_UBTN_LEDR_1", "BTN_UBTN_LEDO_1"}));
        // Loaded when built.
        QCOMPARE(matrix->mode(0, 0), 3);
        QCOMPARE(matrix->mode(2, 3), 2);

        // The refresh of the page on screen brings the live values.
        const db_param_handle_t trip = w->paramDatabase().handleByName("OC1_TRIP_1");
        w->databaseClient()->setCurrentValue(int(trip), "1");
        // With another page active, updateView() must leave the matrix alone: row 0 still reads
        // "0" although its parameter is now 1. Only after the switch to "3.2" does the value
        // arrive.
        w->setActiveViewPath("3.1");
        w->updateView();
        QCOMPARE(matrix->matrixModel()->index(0, 0).data(NewMatrixDelegate::LiveValueRole).toString(), QString("0"));
        w->setActiveViewPath("3.2");
        w->updateView();
        QCOMPARE(matrix->matrixModel()->index(0, 2).data(NewMatrixDelegate::LiveValueRole).toString(), QString("1"));
        QCOMPARE(matrix->matrixModel()->index(1, 2).data(NewMatrixDelegate::LiveValueRole).toString(), QString("0"));

        // Texts follow a change of language.
        const db_param_desc_t *led = nullptr;
        QCOMPARE(w->paramDatabase().descriptorByName("LED_U1", led), 0);
        QCOMPARE(w->paramDatabase().setNameOfDescriptor(led, "Breaker fail"), 0);
        const db_param_desc_t *out = nullptr;
        QCOMPARE(w->paramDatabase().descriptorByName("LOGIC_OUT1", out), 0);
        QCOMPARE(w->paramDatabase().setNameOfDescriptor(out, "Interlock"), 0);
        // Renaming two descriptors and emitting the signal by hand stands in for loading another
        // language. The headers must take up the new names without the page being rebuilt.
        emit w->translationChanged();
        QCOMPARE(matrix->matrixModel()->horizontalHeaderItem(0)->text(), QString("Breaker fail"));
        QCOMPARE(matrix->inputModel()->item(2)->text(), QString("Interlock"));

        // An edit goes to logic.txt through the window and counts as a change of the logic.
        QVERIFY(!w->openPackage().isLogicModified());
        // Row 1 is EF1_TRIP_1, column 4 is ALARM_SIGNAL1 and mode 1 is a plain connection, which
        // gives the CONNECT line expected at the end of the file.
        matrix->matrixModel()->setData(matrix->matrixModel()->index(1, 4), 1, NewMatrixDelegate::ModeRole);
        QVERIFY(pagestest::readAll(logic).endsWith("ALARM_SIGNAL1=CONNECT(EF1_TRIP_1)\n"));
        QVERIFY(w->openPackage().isLogicModified());

        // Clear Matrix empties the page.
        w->form()->actionClear_Matrix->setEnabled(true);
        w->form()->actionClear_Matrix->trigger();
        // Only the connections go. The logic section and the heading of the matrix section stay in
        // the file.
        QCOMPARE(pagestest::readAll(logic), QByteArray("#Logic script:\nX=NOT(OC1_TRIP_1)\n#Matrix script:\n"));
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 6; ++c)
                QCOMPARE(matrix->mode(r, c), 0);
        }
        // The work directory is shared with later tests, whose matrix pages would otherwise start
        // with this file's connections.
        QVERIFY(QFile::remove(logic));
    }

    // The pop-up holds a second group under the same path, so the count of registered widgets
    // rises while it is open and must fall back once it is closed.
    void aPopOutGroup()
    {
        std::unique_ptr<MainWindow> w = window();
        QVERIFY(w);
        auto *group = named<Group>(mainStack(*w), "0");
        QVERIFY(group);
        const int before = registeredCount(*w, "0");
        auto *popUp = group->findChild<QPushButton *>("pushButton_popup");
        QVERIFY(popUp);
        popUp->click();
        // The dialog is a child of the group's parent, not of the group itself. Searching direct
        // children only keeps dialogs deeper down out of the count.
        QList<QDialog *> dialogs
            = group->parentWidget()->findChildren<QDialog *>(QString(), Qt::FindDirectChildrenOnly);
        QCOMPARE(dialogs.size(), 1);
        QDialog *dialog = dialogs.first();
        QVERIFY(dialog->isVisible());
        QVERIFY(!dialog->isModal());
        QCOMPARE(dialog->size(), QSize(600, 800));
        QVERIFY(dialog->testAttribute(Qt::WA_DeleteOnClose));
        QVERIFY(dialog->windowFlags() & Qt::WindowStaysOnTopHint);
        auto *content = dialog->findChild<QWidget *>("ScrollingWidget");
        QVERIFY(content);
        QCOMPARE(content->styleSheet(), QString("#ScrollingWidget{background: transparent;}"));
        auto *copy = content->findChild<Group *>();
        QVERIFY(copy);
        QCOMPARE(copy->title(), group->title());
        QCOMPARE(copy->accessibleName(), QString("0"));
        QVERIFY(copy->findChild<QPushButton *>("pushButton_popup")->isHidden());
        QVERIFY(registeredCount(*w, "0") > before);
        QCOMPARE(w->currentViewPath(), QString("0"));
        dialog->close();
        // Closing only schedules the deletion. Delivering the deferred delete here destroys the
        // dialog at once, so the count below no longer includes its widgets.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(registeredCount(*w, "0"), before);
    }

    void pictures()
    {
        // For a look by hand: KX_SCREENSHOTS names a folder for the grabbed windows.
        const QString folder = qEnvironmentVariable("KX_SCREENSHOTS");
        if (folder.isEmpty())
            QSKIP("KX_SCREENSHOTS not set");
        std::unique_ptr<MainWindow> w = window();
        QVERIFY(w);
        w->resize(1400, 900);
        w->dialogs().errorHistory->hide();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        w->central().viewButtons.at(0)->click();
        // Keeps the event loop running for a while, so that pending layout and paint work is done
        // before the window is grabbed.
        QTest::qWait(600);
        QVERIFY(w->grab().save(folder + "/mainwindow_pages.png"));
        w->central().viewButtons.at(6)->click();
        QTest::qWait(600);
        QVERIFY(w->grab().save(folder + "/mainwindow_view.png"));
        w->central().viewButtons.at(3)->click();
        named<TabViewMain>(mainStack(*w), "3")->setCurrentIndex(0);
        named<TabViewMain>(mainStack(*w), "3.0")->setCurrentIndex(1);
        QTest::qWait(600);
        QCOMPARE(w->activeViewPath(), QString("3.0.1"));
        QVERIFY(w->grab().save(folder + "/mainwindow_two_levels.png"));

        // Replaces the first window, so the button list below has to be looked up in the new one.
        w = window(false, false);
        QVERIFY(w);
        w->resize(1400, 900);
        w->dialogs().errorHistory->hide();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        w->central().viewButtons.at(3)->click();
        auto *list = named<TabViewList>(mainStack(*w), "3");
        list->buttons().at(1)->click();
        QTest::qWait(600);
        QVERIFY(w->grab().save(folder + "/mainwindow_button_list.png"));
        w->central().viewButtons.at(1)->click();
        QTest::qWait(600);
        QVERIFY(w->grab().save(folder + "/mainwindow_icon_view.png"));
    }
};

// Supplies main() with the application object that widgets need. The moc file is included after
// the class because the class, with its Q_OBJECT macro, is declared in a source file and not in a
// header.
QTEST_MAIN(tst_MainWindowViews)
#include "tst_mainwindowviews.moc"
