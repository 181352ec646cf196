#include "mimic450/alarmgraphicsitem.h"
#include "mimic450/mimicitem.h"
#include "mimic450/mimicview.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QGraphicsScene>
#include <QMenu>
#include <QSignalSpy>
#include <QtTest>

#include <algorithm>
#include <limits>

namespace {

const QSize Frame(800, 480);

QAction *entry(MimicView &view, const QString &text)
{
    for (QAction *action : view.menu()->actions())
        if (action->text() == text)
            return action;
    return nullptr;
}

// A right-click at a point of the (unscrolled) viewport; the menu it opens is closed again.
void rightClick(MimicView &view, QPoint at)
{
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, view.viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(view.viewport(), &event);
    view.menu()->hide();
}

QList<uintptr_t> ids(const QSignalSpy &spy)
{
    QList<uintptr_t> list;
    for (const QList<QVariant> &arguments : spy)
        list << arguments.at(0).value<uintptr_t>();
    return list;
}

ItemProperties stored(const QString &name, QPointF pos)
{
    ItemProperties p;
    p.setName(name);
    p.setPos(pos);
    return p;
}

} // namespace

class tst_MimicView : public QObject
{
    Q_OBJECT

private:
    // Each test has its own view, shown at its full size so that viewport points are scene points.
    std::unique_ptr<MimicView> view;

private slots:
    void init()
    {
        view.reset(new MimicView(Frame));
        view->resize(view->maximumSize());
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    }

    void cleanup() { view.reset(); }

    void constructed()
    {
        QCOMPARE(view->scene()->sceneRect(), QRectF(0, 0, 780, 450));
        QCOMPARE(view->maximumSize(), QSize(785, 455));
        QStringList texts;
        for (QAction *action : view->menu()->actions())
            texts << action->text();
        QCOMPARE(texts,
            QStringList({"Add Item", "Add Measurements", "Add Measurement Bar", "Add Centered Measurement Bar",
                "Remove Item"}));
        QVERIFY(!view->useGrid());
        QCOMPARE(view->gridSize(), 0);
        QVERIFY(!view->showAlarms());
    }

    void menuItemsAreNamedByTheSceneCount()
    {
        QSignalSpy added(view.get(), &MimicView::itemAdded);
        rightClick(*view, QPoint(10, 10));
        entry(*view, "Add Item")->trigger();
        rightClick(*view, QPoint(200, 10));
        entry(*view, "Add Measurements")->trigger();
        QCOMPARE(added.count(), 2);
        const auto first = added.at(0).at(1).value<ItemProperties>();
        const auto second = added.at(1).at(1).value<ItemProperties>();
        QCOMPARE(first.name(), QStringLiteral("Item_1"));
        QCOMPARE(second.name(), QStringLiteral("Item_2"));
        QVERIFY(!first.isMeasurement());
        QVERIFY(second.isMeasurement());
        QCOMPARE(first.pos(), QPointF(10, 10));
        // Menu items are selected and keep stacking value 0; the indicator stays above them.
        MimicItem *item = view->item(added.at(1).at(0).value<uintptr_t>());
        QVERIFY(item && item->isSelected());
        QCOMPARE(item->zValue(), 0.0);
        QCOMPARE(view->alarmIndicator()->zValue(), 3.0);
    }

    void barEntriesMakeBars()
    {
        QSignalSpy added(view.get(), &MimicView::itemAdded);
        view->addMeasurementBar();
        view->addCenteredMeasurementBar();
        const auto bar = added.at(0).at(1).value<ItemProperties>();
        const auto centred = added.at(1).at(1).value<ItemProperties>();
        QVERIFY(bar.isMeasBar() && !bar.isMeasurement());
        QCOMPARE(bar.measBarType(), 0);
        QVERIFY(centred.isMeasBar());
        QCOMPARE(centred.measBarType(), 1);
    }

    void menuPlacementSnapsDown()
    {
        view->setUseGrid(true);
        view->setGridSize(20);
        QSignalSpy added(view.get(), &MimicView::itemAdded);
        rightClick(*view, QPoint(57, 33));
        entry(*view, "Add Item")->trigger();
        QCOMPARE(added.at(0).at(1).value<ItemProperties>().pos(), QPointF(40, 20));
        QCOMPARE(view->lastMenuPos(), QPoint(40, 20));
        MimicItem *item = view->item(added.at(0).at(0).value<uintptr_t>());
        QVERIFY(item->useGrid());
        QCOMPARE(item->gridSize(), 20);
    }

    // With the grid on at size 0 or less, placing, snapping and drawing act as with the grid off
    // (before, the placing divided by zero and the grid drawing never ended).
    void gridOfSizeZeroActsAsOff()
    {
        view->setUseGrid(true);
        view->setGridSize(0);
        QSignalSpy added(view.get(), &MimicView::itemAdded);
        rightClick(*view, QPoint(57, 33));
        entry(*view, "Add Item")->trigger();
        QCOMPARE(added.at(0).at(1).value<ItemProperties>().pos(), QPointF(57, 33));
        MimicItem *item = view->item(added.at(0).at(0).value<uintptr_t>());
        item->setPos(31, 49);
        QCOMPARE(item->pos(), QPointF(31, 49));
        QCOMPARE(item->boundingRect(), QRectF(0, 0, 100, 100));

        view->setGridSize(-4);
        const QImage image = view->grab().toImage();
        QVERIFY(!image.isNull());
    }

    void gridLinesFollowTheGrid()
    {
        auto blueish = [](const QImage &image, int x, int y) {
            const QColor c = image.pixelColor(x, y);
            return c.blue() > c.red() + 5;
        };
        view->setBackgroundBrush(Qt::white);
        QImage image = view->viewport()->grab().toImage();
        QVERIFY(!blueish(image, 40, 13));
        view->setUseGrid(true);
        view->setGridSize(20);
        image = view->viewport()->grab().toImage();
        QVERIFY(blueish(image, 40, 13));
        QVERIFY(blueish(image, 13, 60));
        QVERIFY(!blueish(image, 41, 13));
        QVERIFY(!blueish(image, 13, 61));
    }

    void storedItemsStackInLoadOrder()
    {
        QSignalSpy prepended(view.get(), &MimicView::itemPrepended);
        QSignalSpy selected(view.get(), &MimicView::itemSelected);
        for (int i = 0; i < 3; ++i)
            view->addItem(stored(QStringLiteral("Stored %1").arg(i), QPointF(900, 10 * i)));
        QCOMPARE(prepended.count(), 3);
        for (int i = 0; i < 3; ++i) {
            MimicItem *item = view->item(prepended.at(i).at(0).value<uintptr_t>());
            QCOMPARE(item->zValue(), double(i + 1));
            QVERIFY(!item->isSelected());
            QCOMPARE(item->properties().name(), QStringLiteral("Stored %1").arg(i));
            // Taken as stored: the item was on no scene yet.
            QCOMPARE(item->pos(), QPointF(900, 10 * i));
        }
        QCOMPARE(selected.count(), 0);
        QCOMPARE(view->alarmIndicator()->zValue(), 4.0);

        // The panel's row 0 is drawn on top.
        const uintptr_t last = prepended.at(2).at(0).value<uintptr_t>();
        view->changeZOrder(last, 0);
        QCOMPARE(view->item(last)->zValue(), 3.0);
        view->changeZOrder(0xdead, 1);
    }

    void clearItemsInAscendingIdOrder()
    {
        for (int i = 0; i < 4; ++i)
            view->addItem();
        QList<uintptr_t> expected = view->itemIds();
        std::sort(expected.begin(), expected.end());
        QSignalSpy removed(view.get(), &MimicView::itemRemoved);
        view->clearItems();
        QCOMPARE(ids(removed), expected);
        QVERIFY(view->itemIds().isEmpty());
        // The items leave the scene with their deferred deletion; the indicator stays.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(view->scene()->items().size(), 1);
        QCOMPARE(view->scene()->items().first(), static_cast<QGraphicsItem *>(view->alarmIndicator()));
    }

    void removingByIdAndByMenu()
    {
        QSignalSpy added(view.get(), &MimicView::itemAdded);
        QSignalSpy removed(view.get(), &MimicView::itemRemoved);
        rightClick(*view, QPoint(300, 100));
        view->addItem();
        rightClick(*view, QPoint(500, 100));
        view->addItem();
        const uintptr_t first = added.at(0).at(0).value<uintptr_t>();
        const uintptr_t second = added.at(1).at(0).value<uintptr_t>();

        // Over an item: it alone is selected and can be removed.
        rightClick(*view, QPoint(520, 120));
        QVERIFY(entry(*view, "Remove Item")->isVisible());
        QVERIFY(view->item(second)->isSelected());
        QVERIFY(!view->item(first)->isSelected());
        entry(*view, "Remove Item")->trigger();
        QCOMPARE(ids(removed), QList<uintptr_t>({second}));
        QVERIFY(!view->item(second));

        // Over empty space the entry is hidden.
        rightClick(*view, QPoint(700, 300));
        QVERIFY(!entry(*view, "Remove Item")->isVisible());
        view->removeItem();
        QCOMPARE(removed.count(), 1);

        view->removeItemWithId(0xbeef);
        QCOMPARE(removed.count(), 1);
        view->removeItemWithId(first);
        QCOMPARE(ids(removed), QList<uintptr_t>({second, first}));
        QVERIFY(view->itemIds().isEmpty());
    }

    void selection()
    {
        view->addItem(stored("a", QPointF(10, 10)));
        view->addItem(stored("b", QPointF(200, 10)));
        const QList<uintptr_t> all = view->itemIds();
        QSignalSpy selected(view.get(), &MimicView::itemSelected);
        view->selectItem(all.at(0));
        QCOMPARE(ids(selected), QList<uintptr_t>({all.at(0)}));
        view->selectItem(all.at(1));
        QCOMPARE(ids(selected), QList<uintptr_t>({all.at(0), 0, all.at(1)}));
        view->selectItem(0);
        QCOMPARE(ids(selected).last(), uintptr_t(0));
    }

    void editedPropertiesReachTheItem()
    {
        view->addItem(stored("a", QPointF(10, 10)));
        const uintptr_t id = view->itemIds().first();
        QSignalSpy changed(view.get(), &MimicView::itemChanged);
        ItemProperties p = view->item(id)->properties();
        p.setName(QStringLiteral("renamed"));
        p.setPos(QPointF(1000, 20));
        view->udpateProperties(id, p);
        QCOMPARE(view->item(id)->properties().name(), QStringLiteral("renamed"));
        // Now on the scene: clamped, and reported once.
        QCOMPARE(view->item(id)->pos(), QPointF(779, 20));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).value<uintptr_t>(), id);
        view->udpateProperties(0x1234, p);
        QCOMPARE(changed.count(), 1);
    }

    void gridSignalsReachTheItems()
    {
        view->addItem();
        MimicItem *item = view->item(view->itemIds().first());
        QSignalSpy use(view.get(), &MimicView::useGridChanged);
        QSignalSpy size(view.get(), &MimicView::gridSizeChanged);
        view->setGridSize(25);
        view->setUseGrid(true);
        view->setUseGrid(true);
        QCOMPARE(use.count(), 2);
        QCOMPARE(size.count(), 1);
        QVERIFY(item->useGrid());
        QCOMPARE(item->gridSize(), 25);
        QCOMPARE(item->pos(), QPointF(0, 0));
    }

    void versionTable_data()
    {
        QTest::addColumn<int>("version");
        QTest::addColumn<bool>("bar");
        QTest::addColumn<bool>("centred");
        QTest::newRow("8") << 8 << false << false;
        QTest::newRow("9") << 9 << true << false;
        QTest::newRow("10") << 10 << true << false;
        QTest::newRow("11") << 11 << true << true;
    }

    void versionTable()
    {
        QFETCH(int, version);
        QFETCH(bool, bar);
        QFETCH(bool, centred);
        const MimicVersionScope device(hmiMimicVersion, 0);
        const MimicVersionScope writer(mimicWriteVersion, 0);
        view->setHmiMimicVersion(version);
        QCOMPARE(hmiMimicVersion, version);
        QCOMPARE(mimicWriteVersion, version);
        QCOMPARE(entry(*view, "Add Measurement Bar")->isVisible(), bar);
        QCOMPARE(entry(*view, "Add Centered Measurement Bar")->isVisible(), centred);
        // Hidden entries are never shown again.
        view->setHmiMimicVersion(12);
        QCOMPARE(entry(*view, "Add Measurement Bar")->isVisible(), bar);
        QCOMPARE(entry(*view, "Add Centered Measurement Bar")->isVisible(), centred);
    }

    void alarmIndicatorPlaceAndColour()
    {
        AlarmGraphicsItem *alarm = view->alarmIndicator();
        QCOMPARE(alarm->pos(), QPointF(190, 408));
        QCOMPARE(view->alarmPosX(), 190);
        QCOMPARE(view->alarmPosY(), 408);
        QVERIFY(!alarm->isVisible());
        QVERIFY(!(alarm->flags() & (QGraphicsItem::ItemIsMovable | QGraphicsItem::ItemIsSelectable)));
        QCOMPARE(alarm->boundingRect(), QRectF(0, 0, 400, 40));
        QCOMPARE(alarm->color(), QColor(255, 255, 230));

        view->setShowAlarms(true);
        QVERIFY(view->showAlarms());
        QVERIFY(alarm->isVisible());
        view->setAlarmPosX(50);
        view->setAlarmPosY(60);
        QCOMPARE(alarm->pos(), QPointF(50, 60));
        view->setAlarmColor(Qt::red);
        QCOMPARE(alarm->color(), QColor(Qt::red));
        view->addItem();
        view->addItem(stored("s", QPointF(0, 0)));
        QCOMPARE(alarm->zValue(), 3.0);

        // Drawn as its outline in its colour, with a centred "-".
        view->setBackgroundBrush(Qt::black);
        const QImage image = view->viewport()->grab().toImage();
        QCOMPARE(image.pixelColor(250, 60), QColor(Qt::red));
        QCOMPARE(image.pixelColor(50, 80), QColor(Qt::red));
        QCOMPARE(image.pixelColor(449, 80), QColor(Qt::red));
        QCOMPARE(image.pixelColor(300, 80), QColor(Qt::black));
    }

    // "Remove Item" over the alarm indicator deleted it while the view kept using it: only items of the
    // map can be removed.
    void alarmIndicatorSurvivesARightClick()
    {
        view->setShowAlarms(true);
        view->addItem(stored("a", QPointF(10, 10)));
        QSignalSpy removed(view.get(), &MimicView::itemRemoved);
        rightClick(*view, QPoint(390, 428));
        QVERIFY(!entry(*view, "Remove Item")->isVisible());
        view->removeItem();
        QCOMPARE(removed.count(), 0);
        QVERIFY(view->scene()->items().contains(view->alarmIndicator()));
        view->setAlarmColor(Qt::green);
        view->setAlarmPosX(10);
        QCOMPARE(view->alarmIndicator()->pos(), QPointF(10, 408));
        QCOMPARE(view->itemIds().size(), 1);
    }

    // The scene dies with the view's children, after the view's own part: the selection changes of its
    // dying items reached a half-destroyed view, which still reported them.
    void destroyedViewReportsNothing()
    {
        view->addItem();
        view->addItem(stored("a", QPointF(200, 10)));
        view->selectItem(view->itemIds().last());
        QObject receiver;
        int reports = 0;
        connect(view.get(), &MimicView::itemSelected, &receiver, [&reports] { ++reports; });
        view.reset();
        QCOMPARE(reports, 0);
    }

    // Records no editor writes (sizes, places and fonts far out of range) load and draw without harm,
    // and the items stay at finite places.
    void corruptRecordsDrawSafely()
    {
        QImage tiny(4, 4, QImage::Format_ARGB32);
        tiny.fill(Qt::blue);
        ItemProperties huge;
        huge.setImagePixmap(0, QPixmap::fromImage(tiny));
        huge.setImageWidth(0, std::numeric_limits<int>::max());
        huge.setImageHeight(0, std::numeric_limits<int>::max());
        huge.setPos(QPointF(qQNaN(), qInf()));
        ItemProperties text;
        text.setTextString(0, QString(200, QLatin1Char('W')));
        text.setTextPos(0, QPointF(1e300, -1e300));
        text.setTextFontSize(0, std::numeric_limits<int>::max());
        text.setRotation(std::numeric_limits<int>::min());
        ItemProperties bar;
        bar.setMeasBar(true);
        bar.setMeasBarWidth(std::numeric_limits<int>::min());
        bar.setMeasBarHeight(std::numeric_limits<int>::max());
        bar.setMeasurementFontSize(-5);
        bar.setMeasBarMin(qQNaN());
        bar.setMeasBarMax(-qInf());
        bar.setPos(QPointF(-1e308, 5e307));
        ItemProperties lines;
        lines.setMeasurement(true);
        lines.setMeasurementFontSize(std::numeric_limits<int>::max());
        for (int i = 0; i < 8; ++i)
            lines.setMeasurementLine(i, QString(300, QLatin1Char('x')), QString());
        ItemProperties odd;
        odd.setMeasBar(true);
        odd.setMeasBarType(-1);

        view->setUseGrid(true);
        view->setGridSize(-128);
        view->setShowAlarms(true);
        for (const ItemProperties &p : {huge, text, bar, lines, odd})
            view->addItem(p);
        QVERIFY(!view->viewport()->grab().isNull());
        view->setGridSize(std::numeric_limits<int>::max());
        QVERIFY(!view->viewport()->grab().isNull());
        view->setUseGrid(false);
        for (uintptr_t id : view->itemIds()) {
            MimicItem *item = view->item(id);
            QVERIFY(qIsFinite(item->pos().x()) && qIsFinite(item->pos().y()));
            QVERIFY(qAbs(item->pos().x()) <= 1e6 && qAbs(item->pos().y()) <= 1e6);
            QVERIFY(qIsFinite(item->boundingRect().width()) && qIsFinite(item->boundingRect().height()));
            item->setPos(1e300, qQNaN());
            QCOMPARE(item->pos(), QPointF(779, 0));
        }
    }
};

QTEST_MAIN(tst_MimicView)
#include "tst_mimicview.moc"
