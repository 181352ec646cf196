/*
 * Builds a TabViewList from a parsed menu entry and checks its buttons, its pages and the calls it
 * makes on its host. A FakeHost stands in for the main window: it supplies parameter values and
 * records built pages, progress steps, stack switches and the view path. The usual course is
 * node() for the menu entry, list() to build the widget, then clicks or a changed TIME_SYNC
 * followed by updateButtons(). One host serves the whole run, so init() resets its records before
 * each test.
 */
#include "pagestest.h"

#include "pages/tabviewlist.h"
#include "paramdb/menurecords.h"

#include <QCommandLinkButton>
#include <QGraphicsDropShadowEffect>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest>

using pagestest::FakeHost;

class tst_TabViewList : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    std::unique_ptr<FakeHost> m_host;
    // Owns the list and its buttons. Declared after m_host, so it is destroyed first and the list
    // does not outlive the host it points to.
    std::unique_ptr<QWidget> m_page;

    // The sample relay's button list (top-level entry 3, four pages) with visibility conditions on
    // the given pages, all on TIME_SYNC == 1.
    std::shared_ptr<ItemStruct> node(const QList<int> &conditionPages)
    {
        std::shared_ptr<ItemStruct> n = m_host->description.parseMenu("3");
        for (int page : conditionPages) {
            // The six lists run in parallel: the same index in each describes one condition.
            // node({1, 2}) gives two conditions, index 0 for page 1 and index 1 for page 2.
            n->conditionTypes << "visible";
            n->conditionParameters << "TIME_SYNC";
            n->conditionOperators << "==";
            n->conditionValues << 1;
            n->conditionTargets << page;
            n->conditionFlags << true;
        }
        return n;
    }
    // A list built as the main window builds it on the top-level page "3".
    TabViewList *list(std::shared_ptr<ItemStruct> n)
    {
        // Replacing the page deletes the previous one together with its list, so a pointer from an
        // earlier list() call is dead after this line.
        m_page = std::make_unique<QWidget>();
        m_page->setAccessibleName("3");
        new QVBoxLayout(m_page.get());
        auto *l = new TabViewList(m_page.get());
        m_page->layout()->addWidget(l);
        l->setAccessibleName("3");
        l->setViewId("3");
        l->setMainWindow(m_host.get());
        l->setGroupStruct(n);
        // Set before build(), whose pages are expected to come out as 3.0 to 3.3.
        m_host->buildPath = "3";
        l->build(m_page.get());
        return l;
    }
    static QList<bool> checked(const TabViewList &l)
    {
        QList<bool> states;
        for (QCommandLinkButton *b : l.buttons())
            states << b->isChecked();
        return states;
    }
    // isHidden() reports whether the button itself was hidden, so it also works while the page has
    // not been shown. isVisible() would be false for every button then.
    static QList<bool> hidden(const TabViewList &l)
    {
        QList<bool> states;
        for (QCommandLinkButton *b : l.buttons())
            states << b->isHidden();
        return states;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_host = pagestest::sampleHost(m_dir.path());
        QVERIFY(m_host);
    }

    void init()
    {
        // With 1 the conditions from node() hold, so a test starts with its pages allowed and sets
        // 0 to make them fail.
        m_host->setValue("TIME_SYNC", "1");
        m_host->built.clear();
        m_host->printItems.clear();
        m_host->stacks.clear();
        m_host->stackSwitches.clear();
        m_host->progressSteps.clear();
        m_host->systemColors = false;
        m_host->viewPath.clear();
        m_host->viewUpdates = 0;
    }

    void buildsButtonsAndPages()
    {
        TabViewList *l = list(node({}));
        QCOMPARE(l->buttons().size(), 4);
        QStringList texts;
        for (QCommandLinkButton *b : l->buttons()) {
            QCOMPARE(b->objectName(), QString("tabButton"));
            QCOMPARE(b->size(), QSize(200, 35));
            QVERIFY(b->isCheckable());
            QVERIFY(!b->icon().isNull());
            texts << b->text();
        }
        QCOMPARE(texts, QStringList({"Digital inputs", "Output relays", "Output matrix", "Blocking"}));
        QCOMPARE(l->stack()->count(), 4);
        // No button has been clicked yet, so the stack is still hidden and current() below is -1.
        QVERIFY(l->stack()->isHidden());
        QCOMPARE(l->stack()->accessibleName(), QString("3"));
        QCOMPARE(m_host->stacks, QList<QStackedWidget *>({l->stack()}));
        // Each page is named by its path and filled by the page builder with its element.
        QCOMPARE(m_host->built, QStringList({"3.0 tabviewmain", "3.1 view", "3.2 matrix", "3.3 blockinput"}));
        for (int i = 0; i < 4; ++i)
            QCOMPARE(l->pages().at(i)->accessibleName(), QString("3.%1").arg(i));
        QCOMPARE(m_host->printItems.first(), QString("3.0 Digital inputs"));
        QCOMPARE(m_host->printItems.size(), 4);
        // A top-level list reports the first-level share once per button.
        QCOMPARE(m_host->progressSteps, QStringList({"1/4", "1/4", "1/4", "1/4"}));
        QCOMPARE(l->buttonText(l->pages().at(1)), QString("Output relays"));
        // A widget that is not one of the pages gives an empty text.
        QCOMPARE(l->buttonText(m_page.get()), QString());
        QCOMPARE(l->current(), -1);
    }

    void progressByLevel_data()
    {
        QTest::addColumn<QString>("container");
        QTest::addColumn<QStringList>("steps");
        // clang-format off
        QTest::newRow("first level")  << "12"    << QStringList({"1/4", "1/4", "1/4", "1/4"});
        // The depth is the number of dotted parts, not the length of the name: "12" counts as
        // first level, "3.0" and "10.0" as second. From three parts on, or with no name, nothing
        // is reported.
        QTest::newRow("second level") << "3.0"   << QStringList({"2/4", "2/4", "2/4", "2/4"});
        QTest::newRow("second, four") << "10.0"  << QStringList({"2/4", "2/4", "2/4", "2/4"});
        QTest::newRow("deeper")       << "3.0.1" << QStringList();
        QTest::newRow("no name")      << ""      << QStringList();
        // clang-format on
    }

    void progressByLevel()
    {
        QFETCH(QString, container);
        QFETCH(QStringList, steps);
        QWidget page;
        page.setAccessibleName(container);
        // Declared after its parent, so it is destroyed first and leaves the parent's child list.
        // In the other order the page would try to delete an object on the stack.
        TabViewList l(&page);
        l.setMainWindow(m_host.get());
        l.setGroupStruct(node({}));
        m_host->buildPath = "3";
        l.build(&page);
        QCOMPARE(m_host->progressSteps, steps);
    }

    void clickingSelects()
    {
        TabViewList *l = list(node({}));
        m_page->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
        l->buttons().at(1)->click();
        QCOMPARE(m_host->viewPath, QString("3.1"));
        QCOMPARE(checked(*l), QList<bool>({false, true, false, false}));
        QCOMPARE(l->current(), 1);
        QCOMPARE(m_host->stackSwitches.last(), QString("3 1 0"));
        QVERIFY(m_host->viewUpdates > 0);
        // The selected button clicked again stays selected.
        l->buttons().at(1)->click();
        QCOMPARE(checked(*l), QList<bool>({false, true, false, false}));
        QCOMPARE(m_host->viewPath, QString("3.1"));
        l->buttons().at(3)->click();
        QCOMPARE(checked(*l), QList<bool>({false, false, false, true}));
        QCOMPARE(m_host->viewPath, QString("3.3"));
    }

    void aFailingPageHidesItsButtonAtBuild()
    {
        // Set before the list is built, so build() itself has to evaluate the condition: 0 == 1
        // fails for page 2 and hides the third button, with no updateButtons() call.
        m_host->setValue("TIME_SYNC", "0");
        TabViewList *l = list(node({2}));
        QCOMPARE(hidden(*l), QList<bool>({false, false, true, false}));
    }

    void unknownParameterKeepsTheButton()
    {
        // A parameter the relay lacks has no value, at build and on every update: the button stays.
        std::shared_ptr<ItemStruct> n = node({1, 2});
        // Index 0 keeps == 1 for page 1, and index 1 becomes <= -1 for page 2. A missing value
        // taken as 0 would fail both and hide two buttons, so the test shows that such conditions
        // are passed over.
        n->conditionParameters = QStringList({"NO_SUCH_PARAMETER", "NO_SUCH_PARAMETER"});
        n->conditionOperators[1] = "<=";
        n->conditionValues[1] = -1;
        TabViewList *l = list(n);
        QCOMPARE(hidden(*l), QList<bool>({false, false, false, false}));
        l->updateButtons();
        QCOMPARE(hidden(*l), QList<bool>({false, false, false, false}));
    }

    void theSelectedPageFailing()
    {
        // Page 0 fails along with the selected page 1, so the takeover has to skip the hidden
        // first button and land on page 2.
        TabViewList *l = list(node({0, 1}));
        m_page->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
        l->buttons().at(1)->click();
        m_host->setValue("TIME_SYNC", "0");
        l->updateButtons();
        QCOMPARE(hidden(*l), QList<bool>({true, true, false, false}));
        // The first visible page takes over.
        QCOMPARE(checked(*l), QList<bool>({false, false, true, false}));
        QCOMPARE(m_host->viewPath, QString("3.2"));
        m_host->setValue("TIME_SYNC", "1");
        l->updateButtons();
        QCOMPARE(hidden(*l), QList<bool>({false, false, false, false}));
        // The buttons come back, but the selection stays on page 2 and does not return to page 1.
        QCOMPARE(checked(*l), QList<bool>({false, false, true, false}));
    }

    void everyPageFailing()
    {
        TabViewList *l = list(node({0, 1, 2, 3}));
        m_page->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
        l->buttons().at(2)->click();
        m_host->setValue("TIME_SYNC", "0");
        l->updateButtons();
        QCOMPARE(hidden(*l), QList<bool>({true, true, true, true}));
        // The first button was clicked and left unchecked.
        QCOMPARE(checked(*l), QList<bool>({false, false, false, false}));
        // With no visible page to take over, index 0 becomes current although its button is hidden
        // and unchecked. Here current() and the checked states disagree.
        QCOMPARE(l->current(), 0);
        QCOMPARE(m_host->stackSwitches.last(), QString("3 0 1"));
    }

    void shadows()
    {
        TabViewList *l = list(node({}));
        auto *shadow = qobject_cast<QGraphicsDropShadowEffect *>(l->buttons().first()->graphicsEffect());
        QVERIFY(shadow);
        QCOMPARE(shadow->color(), m_host->shadowColor);
        QCOMPARE(shadow->offset(), QPointF(1, 1));
        m_host->systemColors = true;
        // A new list is built after the switch to system colours, since the effects are checked
        // straight after building. The old list and its buttons are gone from here on.
        l = list(node({}));
        for (QCommandLinkButton *b : l->buttons())
            QVERIFY(!b->graphicsEffect());
    }

    void showingClicksTheSelectedButton()
    {
        TabViewList *l = list(node({}));
        m_page->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
        l->buttons().at(1)->click();
        m_page->hide();
        // Drops the switch made by the click above, so the records that follow come from showing
        // the page alone.
        m_host->stackSwitches.clear();
        // This is the path of the selected button's own page, the case in which showing the list
        // clicks that button again.
        m_host->viewPath = "3.1";
        m_page->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
        // The click's own follow-up clicks the selected button once more.
        QCOMPARE(m_host->stackSwitches, QStringList({"3 1 0", "3 1 0"}));
        // A deeper page on screen keeps its path: the list does not click.
        m_page->hide();
        m_host->stackSwitches.clear();
        // Lies below page 3.0, while button 1 is still selected. A click on showing would replace
        // this path with 3.1.
        m_host->viewPath = "3.0.1.4";
        m_page->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
        QVERIFY(m_host->stackSwitches.isEmpty());
    }

    void noNodeBuildsNothing()
    {
        TabViewList l;
        // Neither a menu entry nor a host was set, so build() has to return before it needs either
        // one, and also cope with a null page.
        l.build(nullptr);
        QVERIFY(!l.stack());
        QVERIFY(l.buttons().isEmpty());
    }
};

QTEST_MAIN(tst_TabViewList)
#include "tst_tabviewlist.moc"
