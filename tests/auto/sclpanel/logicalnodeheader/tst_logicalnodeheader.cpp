/*
 * Sends real mouse events to a LogicalNodeHeader inside a shown QTableView and checks its filter
 * icons, its column marks and its context menu. init() fixes the geometry at three sections of 100
 * by 24 pixels, and iconCentre() derives the points to press from that. A press on an icon must
 * lead to filterLeftClicked and leave the table's selection alone, while a press beside it must
 * behave as in a plain header. Marks set with setColumnFiltered() are checked both in the drawn
 * image and in the emitted counts.
 */
#include "logicalnodeheader.h"

#include <QAction>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QtTest>

using namespace sclpanel;

class tst_LogicalNodeHeader : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void iconSquare();
    void iconsAreDrawnAndMarked();
    void titleBesideTheIcon();
    void pressAndReleaseOnAnIcon_data();
    void pressAndReleaseOnAnIcon();
    void clickBesideTheIconSelectsTheColumn();
    void hiddenIconsLeaveThePlainHeader();
    void markingEmitsOnChangeOnly();
    void preferredWidth();
    void menuActions();

private:
    // Centre of the section's icon in viewport coordinates. It follows the current section sizes
    // and the header height, so it needs the layout from init().
    QPoint iconCentre(int section) const;
    // Press and release are separate so that a test can let go at another place. The events go to
    // the viewport, which is the widget that receives the mouse in a scroll area.
    void press(const QPoint &pos) { QTest::mousePress(header->viewport(), Qt::LeftButton, {}, pos); }
    void release(const QPoint &pos) { QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, pos); }

    // The model has no parent and is deleted in cleanup(); the header is a child of the view and
    // goes with it.
    QStandardItemModel *model = nullptr;
    QTableView *view = nullptr;
    LogicalNodeHeader *header = nullptr;
};

void tst_LogicalNodeHeader::init()
{
    model = new QStandardItemModel(3, 3);
    view = new QTableView;
    header = new LogicalNodeHeader(Qt::Horizontal, view);
    header->setFilterIconsVisible(true);
    // QTableView turns these two settings on for the header it creates itself, not for one handed
    // to it. Without clickable sections, no click would select a column.
    header->setSectionsClickable(true);
    header->setHighlightSections(true);
    view->setHorizontalHeader(header);
    header->setMouseTracking(true);
    view->setModel(model);
    view->resize(400, 200);
    // Gives the icon a side of 18 pixels: the height less 3 pixels at the top and 3 at the bottom.
    header->setFixedHeight(24);
    // Sections exist only once the model is set, so the widths come after it. Section n then
    // starts at x = 100 * n.
    for (int c = 0; c < 3; ++c)
        view->setColumnWidth(c, 100);
    view->show();
    // Drawing and mouse input need a window that is really on screen.
    QVERIFY(QTest::qWaitForWindowExposed(view));
}

void tst_LogicalNodeHeader::cleanup()
{
    // The view goes first, so neither it nor the header has to deal with a destroyed model.
    delete view;
    delete model;
}

QPoint tst_LogicalNodeHeader::iconCentre(int section) const
{
    const QRect rect(header->sectionViewportPosition(section), 0, header->sectionSize(section), header->height());
    return LogicalNodeHeader::filterIconRect(rect).center();
}

// For the section from x = 100 to 200, the side is 24 - 2 * 3 = 18 and the left edge is 200 - 3 -
// 18 = 179.
void tst_LogicalNodeHeader::iconSquare()
{
    // 3 pixels inside the right, top and bottom edges of a 24-pixel section.
    QCOMPARE(LogicalNodeHeader::filterIconRect(QRect(100, 0, 100, 24)), QRect(179, 3, 18, 18));
    // The rectangle reported for an index is that of its whole section in the header, here the
    // same one as above.
    QCOMPARE(header->visualRect(model->index(0, 1)), QRect(100, 0, 100, 24));
}

void tst_LogicalNodeHeader::iconsAreDrawnAndMarked()
{
    // Column 0 stays unmarked and serves as the comparison.
    header->setColumnFiltered(2, true);
    const QImage image = header->grab().toImage();
    // The plain icon is dark, the marked one red; the middle of the section shows neither.
    const QColor plain = image.pixelColor(iconCentre(0));
    const QColor marked = image.pixelColor(iconCentre(2));
    // Bounds instead of exact colours; on failure the message names the colour found.
    QVERIFY2(plain.red() < 100 && plain.green() < 100, qPrintable(plain.name()));
    QVERIFY2(marked.red() > 180 && marked.green() < 100, qPrintable(marked.name()));
    QVERIFY(image.pixelColor(QPoint(20, 12)) != plain);
}

void tst_LogicalNodeHeader::titleBesideTheIcon()
{
    // Fitting a section to its contents leaves room for the icon beside the title.
    model->setHeaderData(0, Qt::Horizontal, QStringLiteral("Logical node title"));
    // The same title measured in a header whose icons were not switched on. Model and height are
    // equal, so the difference in the hints comes from the icon, and must be at least 24 - 6 = 18
    // pixels.
    LogicalNodeHeader plain(Qt::Horizontal);
    plain.setFixedHeight(24);
    plain.setModel(model);
    QVERIFY2(header->sectionSizeHint(0) >= plain.sectionSizeHint(0) + header->height() - 6,
        qPrintable(QStringLiteral("%1 %2").arg(header->sectionSizeHint(0)).arg(plain.sectionSizeHint(0))));
    // A selected column keeps the header's background: no pixel of the selection colour in it.
    view->selectColumn(1);
    const QImage image = header->grab().toImage();
    const QColor highlight = header->palette().color(QPalette::Highlight);
    const QRect section(header->sectionViewportPosition(1), 0, header->sectionSize(1), header->height());
    // Scans the middle line of the section, x from 101 to 174, which leaves out its left edge and
    // the icon at its right end.
    for (int x = section.left() + 1; x < section.right() - header->height(); ++x)
        QVERIFY2(image.pixelColor(x, section.center().y()) != highlight, qPrintable(QString::number(x)));
}

void tst_LogicalNodeHeader::pressAndReleaseOnAnIcon_data()
{
    QTest::addColumn<int>("releaseSection");
    QTest::addColumn<bool>("onIcon");
    QTest::addColumn<int>("emitted");
    QTest::newRow("release on the icon") << 1 << true << 1;
    // The release need not hit the icon again; staying in the pressed section is enough.
    QTest::newRow("release elsewhere in the section") << 1 << false << 1;
    // Letting go over another section cancels the click, even when the pointer is on that
    // section's icon.
    QTest::newRow("release in another section") << 2 << true << 0;
}

void tst_LogicalNodeHeader::pressAndReleaseOnAnIcon()
{
    QFETCH(int, releaseSection);
    QFETCH(bool, onIcon);
    QFETCH(int, emitted);
    QSignalSpy clicked(header, &LogicalNodeHeader::filterLeftClicked);
    QSignalSpy sectionPressed(header, &QHeaderView::sectionPressed);
    press(iconCentre(1));
    // The test sends no move beforehand, so the press itself must bring the hover state up to
    // date.
    QVERIFY(header->isFilterIconHovered());
    // Ten pixels into a section is well clear of its icon, which begins 79 pixels in.
    const QPoint to
        = onIcon ? iconCentre(releaseSection) : QPoint(header->sectionViewportPosition(releaseSection) + 10, 12);
    release(to);
    QCOMPARE(clicked.count(), emitted);
    if (emitted)
        QCOMPARE(clicked.at(0).at(0).toInt(), 1);
    // The press is kept from the normal header handling, so no column gets selected, whether or
    // not the click was completed.
    QCOMPARE(sectionPressed.count(), 0);
    QVERIFY(view->selectionModel()->selectedIndexes().isEmpty());
}

void tst_LogicalNodeHeader::clickBesideTheIconSelectsTheColumn()
{
    QSignalSpy clicked(header, &LogicalNodeHeader::filterLeftClicked);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionViewportPosition(1) + 10, 12));
    QCOMPARE(clicked.count(), 0);
    QVERIFY(!header->isFilterIconHovered());
    QVERIFY(view->selectionModel()->isColumnSelected(1, QModelIndex()));
}

void tst_LogicalNodeHeader::hiddenIconsLeaveThePlainHeader()
{
    // With the icons off, the same point is an ordinary part of the section: it selects the column
    // and adds nothing to the preferred width.
    header->setFilterIconsVisible(false);
    QSignalSpy clicked(header, &LogicalNodeHeader::filterLeftClicked);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, iconCentre(1));
    QCOMPARE(clicked.count(), 0);
    QVERIFY(!header->isFilterIconHovered());
    QVERIFY(view->selectionModel()->isColumnSelected(1, QModelIndex()));
    QCOMPARE(header->preferredSectionWidth(1), header->sectionSizeHint(1));
}

void tst_LogicalNodeHeader::markingEmitsOnChangeOnly()
{
    QSignalSpy count(header, &LogicalNodeHeader::filteredColumnCountChanged);
    header->setColumnFiltered(1, true);
    // Marking a marked column again is no change, so the count of signals stays at one.
    header->setColumnFiltered(1, true);
    QCOMPARE(count.count(), 1);
    QCOMPARE(count.at(0).at(0).toInt(), 1);
    // Column 2 was not marked before, yet this first call for it emits as well, with the number of
    // filtered columns still at 1.
    header->setColumnFiltered(2, false);
    QCOMPARE(count.count(), 2);
    QCOMPARE(count.at(1).at(0).toInt(), 1);
    header->setColumnFiltered(1, false);
    QCOMPARE(count.at(2).at(0).toInt(), 0);
    QVERIFY(!header->isColumnFiltered(1));
}

void tst_LogicalNodeHeader::preferredWidth()
{
    model->setHeaderData(1, Qt::Horizontal, QStringLiteral("A rather long heading"));
    // The preferred width adds the full header height to the size hint, here 24 pixels.
    QCOMPARE(header->preferredSectionWidth(1), header->sectionSizeHint(1) + header->height());
    model->setHeaderData(2, Qt::Horizontal, QString());
    // A short or empty title does not make the column narrower than 50 pixels.
    QCOMPARE(header->preferredSectionWidth(2), std::max(50, header->sectionSizeHint(2) + header->height()));
}

void tst_LogicalNodeHeader::menuActions()
{
    LogicalNodeHeaderContextMenu menu;
    const QList<QAction *> actions = menu.actions();
    QStringList texts;
    for (const QAction *a : actions)
        texts.append(a->text());
    QCOMPARE(texts,
        (QStringList {"Select all", "Deselect all", "Add logical device (firmware v2.5.7+)",
            "Remove logical device (firmware v2.5.7+)"}));
    QSignalSpy add(&menu, &LogicalNodeHeaderContextMenu::addTriggered);
    QSignalSpy remove(&menu, &LogicalNodeHeaderContextMenu::removeTriggered);
    QSignalSpy all(&menu, &LogicalNodeHeaderContextMenu::selectAllTriggered);
    QSignalSpy none(&menu, &LogicalNodeHeaderContextMenu::deselectAllTriggered);
    for (QAction *a : actions)
        a->trigger();
    // The four signals share one total, so this alone would not show a mix-up between them; add is
    // also checked by itself.
    QCOMPARE(all.count() + none.count() + add.count() + remove.count(), 4);
    QCOMPARE(add.count(), 1);
    menu.setAddDisabled(true);
    // Positions 2 and 3 are the add and remove actions, as in the list of texts above. Disabling
    // one must leave the other usable.
    QVERIFY(!actions.at(2)->isEnabled());
    QVERIFY(actions.at(3)->isEnabled());
}

QTEST_MAIN(tst_LogicalNodeHeader)
#include "tst_logicalnodeheader.moc"
