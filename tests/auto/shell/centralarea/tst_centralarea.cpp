// The main window's central area without a window: the registry of page widgets, dropping the
// pages, and the progress of building them.

#include "shell/centralarea.h"

#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QtTest>

class tst_CentralArea : public QObject
{
    Q_OBJECT

private slots:
    void registryKeepsOrderAndSkipsTheGone();
    void dropPagesDeletesButtonsAndStack();
    void loadProgress_data();
    void loadProgress();
};

void tst_CentralArea::registryKeepsOrderAndSkipsTheGone()
{
    CentralArea area;
    QWidget parent;
    QList<QWidget *> kept;
    // Past the first sweep, so that the dropping of gone entries runs as a menu build would.
    for (int i = 0; i < 200; ++i) {
        auto *w = new QWidget(&parent);
        w->setAccessibleName(i % 2 ? QStringLiteral("1.0") : QStringLiteral("2"));
        area.registerViewWidget(w);
        if (i % 3 == 0)
            delete w;
        else
            kept << w;
    }
    area.registerViewWidget(nullptr);
    QCOMPARE(area.viewWidgetList(), kept);
    // The sweeps dropped gone entries: fewer than were registered are held.
    QVERIFY(area.registeredCount() < 200);
    QList<QWidget *> ofPath;
    for (const QPointer<QWidget> &w : area.viewWidgetsOf(QStringLiteral("1.0")))
        ofPath << w.data();
    QList<QWidget *> expected;
    for (QWidget *w : kept) {
        if (w->accessibleName() == QLatin1String("1.0"))
            expected << w;
    }
    QCOMPARE(ofPath, expected);
    QVERIFY(area.viewWidgetsOf(QStringLiteral("1")).isEmpty());
}

void tst_CentralArea::dropPagesDeletesButtonsAndStack()
{
    CentralArea area;
    QPointer<QStackedWidget> stack = new QStackedWidget;
    QPointer<QStackedWidget> inner = new QStackedWidget(stack);
    area.viewStacks << stack << inner;
    QPointer<QPushButton> button = new QPushButton;
    area.viewButtons << button;
    area.currentViewButton = 0;
    area.buildPath = QStringLiteral("0.1");
    area.currentMenuIndex = QStringLiteral("0");
    area.viewPath = QStringLiteral("0.1");
    auto *page = new QWidget(stack);
    area.registerViewWidget(page);

    area.dropPages();
    // The first stack holds the pages and the stacks below it.
    QVERIFY(stack.isNull());
    QVERIFY(inner.isNull());
    QVERIFY(button.isNull());
    QVERIFY(area.viewStacks.isEmpty());
    QVERIFY(area.viewButtons.isEmpty());
    QCOMPARE(area.currentViewButton, -1);
    QVERIFY(area.buildPath.isEmpty());
    QVERIFY(area.currentMenuIndex.isEmpty());
    QCOMPARE(area.registeredCount(), 0);
    // The page on screen is the window's to forget.
    QCOMPARE(area.viewPath, QString("0.1"));
    area.dropPages();
    QVERIFY(area.viewStacks.isEmpty());
}

void tst_CentralArea::loadProgress_data()
{
    // Steps: "b" begins a top-level page, "e" ends it, "a<n>" advances by one of n entries, "1:<n>"
    // and "2:<n>" step level 1 or 2 of n entries, "9:<n>" another level. Each gives the bar's value
    // (-1: the bar does not move).
    QTest::addColumn<int>("pages");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QList<int>>("values");

    QTest::newRow("levels") << 4 << QStringList {"b", "1:5", "2:2", "2:2", "1:5", "e", "b", "e"}
                            << QList<int> {0, 5, 7, 9, 10, 25, 25, 50};
    QTest::newRow("entries of a top-level page")
        << 2 << QStringList {"b", "a3", "a3", "e", "b", "a0", "e"} << QList<int> {0, 16, 32, 50, 50, 50, 100};
    QTest::newRow("no entries, other levels")
        << 5 << QStringList {"b", "1:0", "2:0", "9:3", "e"} << QList<int> {0, -1, -1, -1, 20};
    QTest::newRow("a level-2 step before any level 1")
        << 1 << QStringList {"b", "2:4", "1:2", "2:4", "e"} << QList<int> {0, 0, 50, 62, 100};
    QTest::newRow("an empty menu") << 0 << QStringList {"a2"} << QList<int> {0};
}

void tst_CentralArea::loadProgress()
{
    QFETCH(int, pages);
    QFETCH(QStringList, steps);
    QFETCH(QList<int>, values);

    CentralArea area;
    area.startLoadProgress(pages);
    QCOMPARE(area.loadProgress(), 0);
    int start = 0;
    QList<int> seen;
    for (const QString &step : steps) {
        if (step == QLatin1String("b")) {
            start = area.beginTopLevelPage();
            seen << start;
        } else if (step == QLatin1String("e")) {
            seen << area.endTopLevelPage(start);
        } else if (step.startsWith(QLatin1Char('a'))) {
            seen << area.advanceLoadProgress(step.mid(1).toInt());
        } else {
            seen << area.stepLoadProgress(
                step.section(QLatin1Char(':'), 0, 0).toInt(), step.section(QLatin1Char(':'), 1).toInt());
        }
    }
    QCOMPARE(seen, values);
}

QTEST_MAIN(tst_CentralArea)
#include "tst_centralarea.moc"
