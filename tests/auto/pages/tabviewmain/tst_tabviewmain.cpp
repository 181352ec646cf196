#include "pagestest.h"

#include "pages/tabviewmain.h"
#include "paramdb/menurecords.h"

#include <QTabBar>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest>

using pagestest::FakeHost;

class tst_TabViewMain : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    std::unique_ptr<FakeHost> m_host;

    // A node of four pages "A" to "D" with the conditions given as (type, parameter, operator,
    // value, page).
    struct Condition
    {
        const char *type;
        const char *parameter;
        const char *op;
        int value;
        int page;
    };
    static std::shared_ptr<ItemStruct> node(const QList<Condition> &conditions)
    {
        auto n = std::make_shared<ItemStruct>();
        n->kind = "tabviewmain";
        n->tabNames = QStringList {"A", "B", "C", "D"};
        n->tabIcons = QStringList {"io.png", "di.png", "do.png", "info.png"};
        n->tabCount = 4;
        for (const Condition &c : conditions) {
            n->conditionTypes << c.type;
            n->conditionParameters << c.parameter;
            n->conditionOperators << c.op;
            n->conditionValues << c.value;
            n->conditionTargets << c.page;
            n->conditionFlags << true;
        }
        return n;
    }
    static std::unique_ptr<TabViewMain> tabs(PageHost *host, std::shared_ptr<ItemStruct> n)
    {
        auto t = std::make_unique<TabViewMain>();
        t->setMainWindow(host);
        t->setGroupStruct(n);
        for (int i = 0; i < n->tabCount; ++i)
            t->addTab(new QWidget, n->tabNames.at(i));
        t->storeTabs(n->tabCount);
        return t;
    }
    static QStringList shown(const TabViewMain &t)
    {
        QStringList texts;
        for (int i = 0; i < t.count(); ++i)
            texts << t.tabText(i);
        return texts;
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
        m_host->setValue("TIME_SYNC", "1");
        m_host->setValue("SG_EDIT", "1");
    }

    void visiblePageLeavesAndReturnsAtItsPlace()
    {
        auto t = tabs(m_host.get(), node({{"visible", "SG_EDIT", "==", 1, 0}, {"visible", "TIME_SYNC", "==", 1, 2}}));
        const QList<QWidget *> pages = t->storedPages();
        t->updateTabs();
        QCOMPARE(shown(*t), QStringList({"A", "B", "C", "D"}));
        m_host->setValue("TIME_SYNC", "0");
        t->updateTabs();
        QCOMPARE(shown(*t), QStringList({"A", "B", "D"}));
        QVERIFY(!t->isPageShown(2));
        // An earlier page goes too; the later one comes back after B, where it was.
        m_host->setValue("SG_EDIT", "0");
        t->updateTabs();
        QCOMPARE(shown(*t), QStringList({"B", "D"}));
        m_host->setValue("TIME_SYNC", "1");
        t->updateTabs();
        QCOMPARE(shown(*t), QStringList({"B", "C", "D"}));
        QCOMPARE(t->widget(1), pages.at(2));
        m_host->setValue("SG_EDIT", "1");
        t->updateTabs();
        QCOMPARE(shown(*t), QStringList({"A", "B", "C", "D"}));
        QCOMPARE(t->widget(0), pages.at(0));
        QCOMPARE(t->tabIcon(0).isNull(), false);
    }

    void comparisons_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("op");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("cached");
        QTest::addColumn<bool>("kept");
        // clang-format off
        QTest::newRow("== holds")          << "visible" << "==" << 1 << "1"   << true;
        QTest::newRow("== fails")          << "visible" << "==" << 1 << "0"   << false;
        QTest::newRow("1.5 is 0, == 1")    << "visible" << "==" << 1 << "1.5" << false;
        QTest::newRow("1.5 is 0, == 0")    << "visible" << "==" << 0 << "1.5" << true;
        QTest::newRow(">= holds")          << "visible" << ">=" << 2 << "3"   << true;
        QTest::newRow(">= fails")          << "visible" << ">=" << 2 << "1"   << false;
        QTest::newRow("<= holds")          << "visible" << "<=" << 2 << "2"   << true;
        QTest::newRow("<= fails")          << "visible" << "<=" << 2 << "3"   << false;
        QTest::newRow("enable never hides") << "enable" << "==" << 1 << "0"   << true;
        QTest::newRow("unknown operator")  << "visible" << "!=" << 1 << "1"   << true;
        // clang-format on
    }

    void comparisons()
    {
        QFETCH(QString, type);
        QFETCH(QString, op);
        QFETCH(int, value);
        QFETCH(QString, cached);
        QFETCH(bool, kept);
        const QByteArray t8 = type.toLatin1(), op8 = op.toLatin1();
        auto t = tabs(m_host.get(), node({{t8.constData(), "TIME_SYNC", op8.constData(), value, 1}}));
        m_host->setValue("TIME_SYNC", cached);
        t->updateTabs();
        QCOMPARE(t->isPageShown(1), kept);
        QCOMPARE(t->count(), kept ? 4 : 3);
    }

    void noValueKeepsThePage()
    {
        // No settings file: the cache holds nothing.
        FakeHost empty;
        QVERIFY(empty.loadRelay());
        auto t = tabs(&empty, node({{"visible", "TIME_SYNC", "==", 1, 1}}));
        t->updateTabs();
        QCOMPARE(t->count(), 4);
        // No host at all does not hide either.
        auto lone = tabs(nullptr, node({{"visible", "TIME_SYNC", "==", 1, 1}}));
        lone->updateTabs();
        QCOMPARE(lone->count(), 4);
    }

    void unknownParameterKeepsThePage_data()
    {
        QTest::addColumn<QString>("op");
        QTest::newRow("==") << "==";
        QTest::newRow(">=") << ">=";
        QTest::newRow("<=") << "<=";
    }
    void unknownParameterKeepsThePage()
    {
        // A parameter the relay lacks has no value; it must not read as 0 and hide the page.
        QFETCH(QString, op);
        const QByteArray op8 = op.toLatin1();
        auto t = tabs(m_host.get(), node({{"visible", "NO_SUCH_PARAMETER", op8.constData(), op == "<=" ? -1 : 1, 1}}));
        t->updateTabs();
        QVERIFY(t->isPageShown(1));
        QCOMPARE(t->count(), 4);
    }

    void theIndexNotThePageIsRestored()
    {
        auto t = tabs(m_host.get(), node({{"visible", "TIME_SYNC", "==", 1, 1}}));
        const QList<QWidget *> pages = t->storedPages();
        t->setCurrentIndex(2);
        m_host->setValue("TIME_SYNC", "0");
        t->updateTabs();
        QCOMPARE(t->currentIndex(), 2);
        QCOMPARE(t->currentWidget(), pages.at(3));
    }

    void anOuterWidgetKeepsTheInnerPath()
    {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto outerNode = node({});
        auto *outer = tabs(m_host.get(), outerNode).release();
        outer->setAccessibleName("2");
        layout->addWidget(outer);
        auto *inner = tabs(m_host.get(), node({})).release();
        inner->setAccessibleName("2.0");
        outer->widget(0)->setLayout(new QVBoxLayout);
        outer->widget(0)->layout()->addWidget(inner);
        inner->setCurrentIndex(3);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        m_host->viewPath = "2.0.3";
        outer->checkActiveID();
        QCOMPARE(m_host->viewPath, QString("2.0.3"));
        inner->setCurrentIndex(1);
        inner->checkActiveID();
        QCOMPARE(m_host->viewPath, QString("2.0.1"));
        // The outer one writes its own path once nothing deeper is active.
        m_host->viewPath = "2";
        outer->checkActiveID();
        QCOMPARE(m_host->viewPath, QString("2.0"));
        // The timer of the shown widgets keeps the path as it is.
        m_host->viewPath = "2.0.1";
        QTest::qWait(1300);
        QCOMPARE(m_host->viewPath, QString("2.0.1"));
    }

    void hiddenOrUnnamedWidgetsWriteNoPath()
    {
        auto t = tabs(m_host.get(), node({}));
        m_host->viewPath = "5";
        t->checkActiveID();
        t->setAccessibleName("1");
        t->checkActiveID();
        QCOMPARE(m_host->viewPath, QString("5"));
    }

    void namesOfTheMenuStyle()
    {
        TabViewMain t;
        QCOMPARE(t.objectName(), QString("TabViewMain"));
        t.setTabBarName();
        QCOMPARE(t.tabBar()->objectName(), QString("tabIcon"));
        t.setViewId("Protection");
        QCOMPARE(t.viewId(), QString("Protection"));
    }
};

QTEST_MAIN(tst_TabViewMain)
#include "tst_tabviewmain.moc"
