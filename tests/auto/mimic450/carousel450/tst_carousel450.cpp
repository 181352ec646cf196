// The 450-series carousel designer: its pages in the list and the stack, moves by dragging, the views'
// widths, and what it saves of types and measurements the relay does not offer.

#include "mimic450/alarmsettingsview.h"
#include "mimic450/carousel450.h"
#include "mimic450/carousel450view.h"
#include "mimic450/carouselpage.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QMimeData>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QSplitter>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QToolButton>
#include <QtTest>

// Drives the carousel designer through its widgets and slots, and checks that the page list's
// model, the page stack and the saved data stay in step. Pages come in through addPage() or
// loadCarousel(), are changed by way of the model, the selection or a view, and are read back from
// the saveRequested signal. The view types and measurement names are lists shared by the whole
// process, so init() fills them before each test and cleanup() empties them. A test that needs
// other lists sets them before it builds its designer. Panel checks use isHidden() where the
// dialog is never shown.
class tst_Carousel450 : public QObject
{
    Q_OBJECT

private:
    static QStringList names(const Carousel450 &d)
    {
        QStringList result;
        for (int i = 0; i < d.pageModel()->rowCount(); ++i)
            result << d.pageModel()->item(i)->text();
        return result;
    }
    // ClearAndSelect both makes the row current and selects it alone, since the remove button
    // depends on the selection and not on a current row by itself.
    static void select(Carousel450 &d, int row)
    {
        d.pageList()->selectionModel()->setCurrentIndex(
            d.pageModel()->index(row, 0), QItemSelectionModel::ClearAndSelect);
    }
    // The spy is read straight after saveCarousel(), so the signal has to be emitted within that
    // call. An empty result stands for no signal as well as for no pages; callers use value(0),
    // which then gives a default page instead of failing an assertion.
    static QVector<CarouselData> saved(Carousel450 &d)
    {
        QSignalSpy spy(&d, &Carousel450::saveRequested);
        d.saveCarousel();
        return spy.isEmpty() ? QVector<CarouselData>() : spy.first().first().value<QVector<CarouselData>>();
    }

private slots:
    void init()
    {
        // The spy stores arguments as QVariant, which needs the vector's type to be known to the
        // meta-object system.
        qRegisterMetaType<QVector<CarouselData>>();
        // Names and texts run in parallel: the name at an index is what gets saved, the text at
        // the same index is what the selector shows. Type index 2, for example, reads "Time" and
        // saves "Clock".
        setCarouselViewTypes({QStringLiteral("Measurements"), QStringLiteral("Alarms"), QStringLiteral("Clock")});
        setCarouselViewTypeTexts(
            {QStringLiteral("Measured values"), QStringLiteral("Alarm tiles"), QStringLiteral("Time")});
        // The first entry, "-", is what an untouched measurement row saves.
        setCarouselMeasurementNames({QStringLiteral("-"), QStringLiteral("MEAS_IL1"), QStringLiteral("MEAS_IL2")});
        setCarouselMeasurementTexts({QStringLiteral("-"), QStringLiteral("IL1"), QStringLiteral("IL2")});
    }
    void cleanup() { clearCarouselLists(); }

    void removePageFollowsTheSelection()
    {
        Carousel450 d;
        QVERIFY(!d.removeButton()->isEnabled());
        d.addPage();
        d.addPage();
        QVERIFY(!d.removeButton()->isEnabled()); // a new page is not selected
        select(d, 1);
        QVERIFY(d.removeButton()->isEnabled());
        QCOMPARE(d.pageStack()->currentIndex(), 1);
        d.removeClicked();
        QVERIFY(!d.removeButton()->isEnabled());
        QCOMPARE(d.pageStack()->count(), 1);
        // The remaining page has to be selected afresh, because a removal leaves no row selected.
        select(d, 0);
        QVERIFY(d.removeButton()->isEnabled());
        d.pageList()->selectionModel()->clearSelection();
        QVERIFY(!d.removeButton()->isEnabled());
        d.removePage(5); // no such page
        QCOMPARE(d.pageStack()->count(), 1);
    }

    // Page names are not unique. With three pages less one, two are left and the next page is
    // again "Page 3", so a page can't be looked up by its name.
    void namesAfterARemoval()
    {
        Carousel450 d;
        for (int i = 0; i < 3; ++i)
            d.addPage();
        QCOMPARE(names(d), QStringList({"Page 1", "Page 2", "Page 3"}));
        d.removePage(1);
        d.addPage();
        QCOMPARE(names(d), QStringList({"Page 1", "Page 3", "Page 3"}));
        QCOMPARE(d.pageStack()->count(), 3);
    }

    // The model can reorder in two ways: with the drop first it holds four rows for a moment, with
    // the removal first only two. The stack must end up right after either.
    void dragMovesTheStackPage_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to"); // the row the page ends on
        QTest::addColumn<bool>("dropFirst"); // the view's drop, then the removal; else removal first
        QTest::newRow("first below the last, drop first") << 0 << 2 << true;
        QTest::newRow("last to the top, drop first") << 2 << 0 << true;
        QTest::newRow("first below the last, removal first") << 0 << 2 << false;
        QTest::newRow("last to the top, removal first") << 2 << 0 << false;
    }
    void dragMovesTheStackPage()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(bool, dropFirst);
        Carousel450 d;
        for (int i = 0; i < 3; ++i)
            d.addPage();
        // The widgets are remembered by pointer, so the checks below prove that the same page
        // moved and was not rebuilt under the same name.
        QVector<QWidget *> pages;
        for (int i = 0; i < 3; ++i)
            pages << d.pageStack()->widget(i);
        select(d, from);
        QStandardItemModel *model = d.pageModel();
        if (dropFirst) {
            // What the list view does for an internal move: the dragged row dropped, then its old row removed.
            std::unique_ptr<QMimeData> mime(model->mimeData({model->index(from, 0)}));
            // The drop row counts the dragged row, which is still there. Going from 0 to 2, the
            // copy is dropped at 3 and slides to 2 once row 0 is removed.
            const int dropRow = to > from ? to + 1 : to;
            QVERIFY(model->dropMimeData(mime.get(), Qt::MoveAction, dropRow, 0, QModelIndex()));
            // A drop above pushes the old row down by one: from 2 to 0, the copy lands on 0 and
            // the original is now row 3.
            model->removeRow(to > from ? from : from + 1);
        } else {
            // The taken items belong to the caller until insertRow() hands them back. With the row
            // already out, the target needs no correction.
            const QList<QStandardItem *> row = model->takeRow(from);
            model->insertRow(to, row);
        }
        // Retries while events run, so the stack may catch up after the model's change; once this
        // holds, the plain comparisons below can follow.
        QTRY_COMPARE(d.pageStack()->widget(to), pages.at(from));
        QCOMPARE(d.pageStack()->currentWidget(), pages.at(from));
        // With nothing selected, value(0) is an invalid index whose row is -1, so the comparison
        // fails cleanly.
        QCOMPARE(d.pageList()->selectionModel()->selectedRows().value(0).row(), to);
        // The list and the stack still tell the same pages.
        QStringList expected {"Page 1", "Page 2", "Page 3"};
        expected.move(from, to);
        QCOMPARE(names(d), expected);
        QVector<QWidget *> order = pages;
        order.move(from, to);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(d.pageStack()->widget(i), order.at(i));
    }

    void renamingMovesNothing()
    {
        Carousel450 d;
        d.addPage();
        d.addPage();
        QWidget *first = d.pageStack()->widget(0);
        d.pageModel()->item(0)->setText(QStringLiteral("Feeder"));
        // Gives any update queued by the rename the chance to run before the order is checked.
        QCoreApplication::processEvents();
        QCOMPARE(d.pageStack()->widget(0), first);
        QCOMPARE(saved(d).value(0).name, QStringLiteral("Feeder"));
    }

    void equalViewsSaveHalfEach()
    {
        Carousel450 d;
        d.addPage();
        d.page(0)->addView();
        d.page(0)->addView();
        // Never shown: the splitter was never laid out and its sizes are 0.
        QCOMPARE(saved(d).value(0).viewWidths, QVector<int>({50, 50}));
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QCOMPARE(saved(d).value(0).viewWidths, QVector<int>({50, 50}));
    }

    // Sizes that are all 0 share 100 equally, rounded down, so three views give 33 each and a sum
    // of 99. Otherwise each is its part of the sum: 600 of 800 is 75.
    void percentWidthsOfAnUnlaidSplitter()
    {
        QCOMPARE(CarouselPage::percentWidths({0, 0, 0}), QVector<int>({33, 33, 33}));
        QCOMPARE(CarouselPage::percentWidths({}), QVector<int>());
        QCOMPARE(CarouselPage::percentWidths({600, 200}), QVector<int>({75, 25}));
        QCOMPARE(CarouselPage::percentWidths({1, 1, 2}), QVector<int>({25, 25, 50}));
    }

    void loadedWidthsArePixelsOfTheStack()
    {
        QCOMPARE(Carousel450::pixelWidths({60, 40}, 800), QVector<int>({480, 320}));
        // Widths round to the nearest pixel: 33% of 801 is 264.33 and 67% is 536.67, giving 264
        // and 537, which still add up to 801.
        QCOMPARE(Carousel450::pixelWidths({33, 67}, 801), QVector<int>({264, 537}));
        Carousel450 d;
        // Fixes the width that the percentages are taken of, whatever size the dialog gets.
        d.pageStack()->setFixedWidth(800);
        CarouselData page;
        page.name = QStringLiteral("Two");
        // Views without panels, whose minimum widths leave the splitter free.
        page.viewTypes << QStringLiteral("Clock") << QStringLiteral("Clock");
        // The page's four lists run in parallel, with one entry per view in each, even for views
        // that use neither measurements nor alarm settings.
        page.viewWidths << 60 << 40;
        page.measurements << qMakePair(QStringList(), QStringList()) << qMakePair(QStringList(), QStringList());
        page.alarmSettings << CarouselAlarmSettings() << CarouselAlarmSettings();
        d.loadCarousel({page});
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        const QList<int> sizes = d.page(0)->splitter()->sizes();
        QCOMPARE(sizes.size(), 2);
        // 60 to 40 is 3 to 2, so twice the first should equal three times the second, as with 480
        // and 320. One pixel moved between them shifts the difference by 5, so 10 allows for two.
        QVERIFY2(qAbs(sizes.at(0) * 2 - sizes.at(1) * 3) <= 10, qPrintable(QString::number(sizes.at(0))));
        QCOMPARE(saved(d).value(0).viewWidths, QVector<int>({60, 40}));
    }

    void typesAndMeasurementsTheRelayLacks()
    {
        Carousel450 d;
        CarouselData page;
        page.name = QStringLiteral("Old");
        page.viewTypes << QStringLiteral("Gauges") << QStringLiteral("Measurements") << QStringLiteral("Alarms");
        page.viewWidths << 30 << 40 << 30;
        // In each pair the first list holds the captions and the second the measurement names,
        // both by row.
        page.measurements << qMakePair(QStringList {QStringLiteral("kept")}, QStringList {QStringLiteral("MEAS_IL1")})
                          << qMakePair(QStringList {QStringLiteral("a"), QStringLiteral("b")},
                                 QStringList {QStringLiteral("MEAS_GONE"), QStringLiteral("MEAS_IL2")})
                          << qMakePair(QStringList(), QStringList());
        CarouselAlarmSettings alarms;
        alarms.rows = 4;
        alarms.colorActive = 0xFF32C832;
        page.alarmSettings << CarouselAlarmSettings() << CarouselAlarmSettings() << alarms;
        d.loadCarousel({page});

        const QVector<Carousel450View *> views = d.page(0)->views();
        QCOMPARE(views.size(), 3);
        // A type the relay lacks is named, with no panel of its own.
        QCOMPARE(views.at(0)->typeIndex(), -1);
        QCOMPARE(views.at(0)->typeSelector()->currentText(), QStringLiteral("Gauges (not offered by the relay)"));
        // The dialog is never shown, so isVisible() would be false for every panel; isHidden()
        // tells only whether the panel itself was hidden.
        QVERIFY(views.at(0)->measurementGrid()->isHidden() && views.at(0)->alarmView()->isHidden());
        // A loaded view of the first type shows its panel at once.
        QCOMPARE(views.at(1)->typeIndex(), 0);
        QVERIFY(!views.at(1)->measurementGrid()->isHidden());
        QVERIFY(views.at(1)->alarmView()->isHidden());
        QVERIFY(!views.at(2)->alarmView()->isHidden());
        // So is a measurement it lacks.
        QCOMPARE(
            views.at(1)->measurementSelector(0)->currentText(), QStringLiteral("MEAS_GONE (not offered by the relay)"));
        QCOMPARE(views.at(1)->keptMeasurement(0), QStringLiteral("MEAS_GONE"));
        QCOMPARE(views.at(1)->measurementSelector(1)->currentText(), QStringLiteral("IL2"));

        const CarouselData back = saved(d).value(0);
        QCOMPARE(back.name, QStringLiteral("Old"));
        QCOMPARE(back.viewTypes, page.viewTypes);
        QCOMPARE(back.measurements.size(), 3);
        QCOMPARE(back.alarmSettings.size(), 3);
        // A view saves all of its rows, not just the two loaded, so only the start is compared;
        // the third row shows the defaults, "-" and an empty caption.
        QCOMPARE(back.measurements.at(1).second.mid(0, 3), QStringList({"MEAS_GONE", "MEAS_IL2", "-"}));
        QCOMPARE(back.measurements.at(1).first.mid(0, 3), QStringList({"a", "b", ""}));
        QCOMPARE(back.alarmSettings.at(2).rows, 4);
        QCOMPARE(back.alarmSettings.at(2).colorActive, 0xFF32C832u);

        // Choosing a type or a measurement the relay has takes it instead.
        views.at(0)->setTypeIndex(2);
        // Index 1 is still MEAS_IL1, as a kept name is not put in front of the list's own entries.
        views.at(1)->measurementSelector(0)->setCurrentIndex(1);
        const CarouselData edited = saved(d).value(0);
        QCOMPARE(edited.viewTypes.value(0), QStringLiteral("Clock"));
        QCOMPARE(edited.measurements.at(1).second.value(0), QStringLiteral("MEAS_IL1"));
    }

    // A relay without the two types that have panels: views of those types keep their panel and
    // every setting, and an empty measurement name stays empty.
    void keptTypesKeepTheirPanels()
    {
        // Replaces the lists from init() before the designer is built, leaving Clock as the one
        // type on offer.
        setCarouselViewTypes({QStringLiteral("Clock")});
        setCarouselViewTypeTexts({QStringLiteral("Time")});
        Carousel450 d;
        CarouselData page;
        page.name = QStringLiteral("Both");
        page.viewTypes << QStringLiteral("Measurements") << QStringLiteral("Alarms");
        page.viewWidths << 50 << 50;
        page.measurements << qMakePair(
            QStringList {QStringLiteral("I"), QString()}, QStringList {QStringLiteral("MEAS_IL1"), QString()})
                          << qMakePair(QStringList(), QStringList());
        CarouselAlarmSettings alarms;
        // Below the 500 floor that applies to an edited blinking period, so the comparison at the
        // end also proves that an untouched value is saved as loaded.
        alarms.blinkTime = 300;
        page.alarmSettings << CarouselAlarmSettings() << alarms;
        d.loadCarousel({page});
        const QVector<Carousel450View *> views = d.page(0)->views();
        QCOMPARE(views.size(), 2);
        QCOMPARE(views.at(0)->typeSelector()->currentText(), QStringLiteral("Measurements (not offered by the relay)"));
        QVERIFY(!views.at(0)->measurementGrid()->isHidden());
        QVERIFY(!views.at(1)->alarmView()->isHidden());
        // An empty name selects nothing, which keeps it apart from "-": the saved rows below hold
        // "" for this one and "-" for the row never loaded.
        QCOMPARE(views.at(0)->measurementSelector(1)->currentIndex(), -1);
        const CarouselData back = saved(d).value(0);
        QCOMPARE(back.viewTypes, page.viewTypes);
        QCOMPARE(back.measurements.at(0).second.mid(0, 3), QStringList({"MEAS_IL1", "", "-"}));
        QCOMPARE(back.alarmSettings.at(1), alarms);
    }

    // A Measurements view, new or loaded, shows its 16 rows on a page of the dialog's size; the last
    // ones are reached by scrolling, not cut off.
    void allSixteenRowsCanBeReached()
    {
        Carousel450 d;
        CarouselData page;
        page.name = QStringLiteral("Values");
        page.viewTypes << QStringLiteral("Measurements");
        page.viewWidths << 100;
        page.measurements << qMakePair(QStringList {QStringLiteral("Phase 1"), QStringLiteral("U12")},
            QStringList {QStringLiteral("MEAS_IL1"), QStringLiteral("MEAS_IL2")});
        page.alarmSettings << CarouselAlarmSettings();
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        d.loadCarousel({page});
        // Puts a new view beside the loaded one, so the loop below checks both kinds at half the
        // page's width.
        d.page(0)->addView();
        QApplication::processEvents();
        // Selecting the row brings its page to the front of the stack; the events are then run so
        // that the layout has settled before positions are measured.
        select(d, 0);
        QApplication::processEvents();
        const QVector<Carousel450View *> views = d.page(0)->views();
        QCOMPARE(views.size(), 2);
        for (Carousel450View *view : views) {
            QWidget *panel = view->measurementGrid();
            QVERIFY(panel->isVisible());
            QVERIFY(view->captionEdit(0)->isVisible());
            // The panel lies inside its view, the view inside the page, the page inside the dialog.
            QVERIFY(view->rect().contains(QRect(panel->mapTo(view, QPoint()), panel->size())));
            QVERIFY(d.page(0)->rect().contains(QRect(view->mapTo(d.page(0), QPoint()), view->size())));
            QVERIFY(d.rect().contains(QRect(view->mapTo(&d, QPoint()), view->size())));
            auto *area = qobject_cast<QScrollArea *>(panel);
            QVERIFY(area);
            // Rows count from 0, so 15 is the last of the sixteen.
            area->ensureWidgetVisible(view->captionEdit(15));
            QApplication::processEvents();
            const QLineEdit *last = view->captionEdit(15);
            // Mapped to the viewport and not to the scrolled contents, so the rectangle tells what
            // can be seen; it must lie inside completely.
            const QRect shown(last->mapTo(area->viewport(), QPoint()), last->size());
            QVERIFY(area->viewport()->rect().contains(shown));
        }
        QCOMPARE(views.at(0)->captionEdit(1)->text(), QStringLiteral("U12"));
        QCOMPARE(views.at(0)->measurementSelector(0)->currentText(), QStringLiteral("IL1"));
    }

    // With no lists at all the selectors have nothing to choose, yet the view still saves one
    // type, sixteen names and one alarm record, which keeps the page's lists parallel.
    void rowsWithoutEntriesSaveEmptyNames()
    {
        setCarouselMeasurementNames({});
        setCarouselMeasurementTexts({});
        setCarouselViewTypes({});
        setCarouselViewTypeTexts({});
        Carousel450 d;
        d.addPage();
        d.page(0)->addView();
        const CarouselData back = saved(d).value(0);
        QCOMPARE(back.viewTypes, QStringList {QString()});
        QCOMPARE(back.measurements.value(0).second, QStringList(QVector<QString>(16).toList()));
        QCOMPARE(back.alarmSettings.size(), 1);
    }

    void viewPanelsFollowTheType()
    {
        Carousel450View view;
        // New, of the first type: its rows are there from the start.
        QVERIFY(!view.measurementGrid()->isHidden() && view.alarmView()->isHidden());
        view.setTypeIndex(1);
        QVERIFY(view.measurementGrid()->isHidden() && !view.alarmView()->isHidden());
        view.setTypeIndex(0);
        QVERIFY(!view.measurementGrid()->isHidden() && view.alarmView()->isHidden());
        QSignalSpy removal(&view, &Carousel450View::removeRequest);
        // The view only asks to be removed; taking it out is up to the page that holds it, as the
        // next test shows.
        view.removePressed();
        QCOMPARE(removal.count(), 1);
    }

    // The view must be gone from the page's list, and its share from the widths, as soon as
    // removePressed() returns. The one left then gets the full 100.
    void removedViewLeavesThePage()
    {
        CarouselPage page;
        page.addView();
        page.addView();
        Carousel450View *first = page.views().first();
        first->removePressed();
        QCOMPARE(page.views().size(), 1);
        QCOMPARE(page.settings().widths, QVector<int>({100}));
    }

    // Both ways emit the same signal, even with no pages; its second argument is false for a plain
    // save and true for sending. The button has to be enabled first, since click() does nothing on
    // a disabled one.
    void saveAndSend()
    {
        Carousel450 d;
        QVERIFY(!d.sendButton()->isEnabled());
        QSignalSpy spy(&d, &Carousel450::saveRequested);
        d.saveCarousel();
        d.setNetworkActionsEnabled(true);
        QVERIFY(d.sendButton()->isEnabled());
        d.sendButton()->click();
        QCOMPARE(spy.count(), 2);
        QCOMPARE(spy.at(0).at(1).toBool(), false);
        QCOMPARE(spy.at(1).at(1).toBool(), true);
        d.setNetworkActionsEnabled(false);
        QVERIFY(!d.sendButton()->isEnabled());
    }

    void clearEmptiesTheDesigner()
    {
        Carousel450 d;
        d.addPage();
        // Selecting first enables the remove button, so the check below shows that clear()
        // disables it again.
        select(d, 0);
        d.clear();
        QCOMPARE(d.pageStack()->count(), 0);
        QCOMPARE(d.pageModel()->rowCount(), 0);
        QVERIFY(!d.removeButton()->isEnabled());
        QVERIFY(saved(d).isEmpty());
    }
};

// Supplies main() with an application object, which the widgets need; the moc file is included
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(tst_Carousel450)
#include "tst_carousel450.moc"
