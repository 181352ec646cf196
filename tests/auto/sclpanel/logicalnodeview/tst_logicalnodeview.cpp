/*
 * Checks how a LogicalNodeView passes on what happens in its header. Pointer events are sent to
 * the header's viewport, and the signals of the view are then counted: a request on a filter icon
 * asks for the filter popup, one beside it for the header's context menu. The other tests cover
 * the header's settings, the column marks and the place where the popup should open. They rely on
 * init() for sections of 120 pixels and a height of 24.
 */
#include "logicalnodeheader.h"
#include "logicalnodeview.h"

#include <QSignalSpy>
#include <QStandardItemModel>
#include <QtTest>

using namespace sclpanel;

class tst_LogicalNodeView : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void installsTheFilterHeader();
    void contextMenuRequests_data();
    void contextMenuRequests();
    void leftClickOnAnIconAsksForThePopup();
    void markingReachesTheHeader();
    void popupPositionIsBelowTheSectionEnd();

private:
    QPoint iconCentre(int section) const;
    void moveTo(const QPoint &pos);

    QStandardItemModel *model = nullptr;
    LogicalNodeView *view = nullptr;
};

void tst_LogicalNodeView::init()
{
    // Lets QSignalSpy record the orientation that headerContextMenuRequested carries as its first
    // argument.
    qRegisterMetaType<Qt::Orientation>();
    model = new QStandardItemModel(4, 3);
    view = new LogicalNodeView;
    view->setModel(model);
    view->resize(500, 200);
    view->header()->setFixedHeight(24);
    for (int c = 0; c < 3; ++c)
        view->setColumnWidth(c, 120);
    view->show();
    QVERIFY(QTest::qWaitForWindowExposed(view));
}

void tst_LogicalNodeView::cleanup()
{
    delete view;
    delete model;
}

QPoint tst_LogicalNodeView::iconCentre(int section) const
{
    const LogicalNodeHeader *h = view->header();
    // The height of 24 is the one fixed in init() and has to change together with it.
    return LogicalNodeHeader::filterIconRect(QRect(h->sectionViewportPosition(section), 0, h->sectionSize(section), 24))
        .center();
}

// Sends the move straight to the viewport, without touching the real pointer. No button is down,
// so this is the plain hover case.
void tst_LogicalNodeView::moveTo(const QPoint &pos)
{
    QMouseEvent move(QEvent::MouseMove, pos, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(view->header()->viewport(), &move);
}

void tst_LogicalNodeView::installsTheFilterHeader()
{
    LogicalNodeHeader *h = view->header();
    QVERIFY(h);
    QCOMPARE(h->parent(), view);
    QVERIFY(h->filterIconsVisible());
    QVERIFY(h->sectionsClickable());
    QVERIFY(h->highlightSections());
    // Without tracking, Qt reports moves only while a button is held, and an icon could not react
    // to mere hovering.
    QVERIFY(h->hasMouseTracking());
    QCOMPARE(h->contextMenuPolicy(), Qt::CustomContextMenu);
}

void tst_LogicalNodeView::contextMenuRequests_data()
{
    QTest::addColumn<bool>("onIcon");
    QTest::newRow("on the icon") << true;
    QTest::newRow("beside the icon") << false;
}

void tst_LogicalNodeView::contextMenuRequests()
{
    QFETCH(bool, onIcon);
    QSignalSpy popup(view, &LogicalNodeView::filterPopupRequested);
    QSignalSpy menu(view, &LogicalNodeView::headerContextMenuRequested);
    const QPoint pos = onIcon ? iconCentre(2) : QPoint(view->header()->sectionViewportPosition(2) + 10, 12);
    // The move comes before the request because the hover state, checked next, must already tell
    // icon from title.
    moveTo(pos);
    QCOMPARE(view->header()->isFilterIconHovered(), onIcon);
    QContextMenuEvent request(QContextMenuEvent::Mouse, pos);
    QApplication::sendEvent(view->header()->viewport(), &request);
    // Exactly one of the two signals may come from a request.
    QCOMPARE(popup.count(), onIcon ? 1 : 0);
    QCOMPARE(menu.count(), onIcon ? 0 : 1);
    if (onIcon) {
        QCOMPARE(popup.at(0).at(0).toInt(), 2);
    } else {
        QCOMPARE(menu.at(0).at(0).toInt(), int(Qt::Horizontal));
        // The point is passed on as it was sent, relative to the header and not to the screen.
        QCOMPARE(menu.at(0).at(1).toPoint(), pos);
    }
}

void tst_LogicalNodeView::leftClickOnAnIconAsksForThePopup()
{
    QSignalSpy popup(view, &LogicalNodeView::filterPopupRequested);
    QTest::mouseClick(view->header()->viewport(), Qt::LeftButton, {}, iconCentre(1));
    QCOMPARE(popup.count(), 1);
    QCOMPARE(popup.at(0).at(0).toInt(), 1);
}

void tst_LogicalNodeView::markingReachesTheHeader()
{
    QSignalSpy count(view->header(), &LogicalNodeHeader::filteredColumnCountChanged);
    view->setColumnFiltered(1, true);
    QVERIFY(view->header()->isColumnFiltered(1));
    view->setColumnFiltered(1, false);
    QVERIFY(!view->header()->isColumnFiltered(1));
    // One signal for setting the mark and one for removing it, both caused through the view.
    QCOMPARE(count.count(), 2);
}

void tst_LogicalNodeView::popupPositionIsBelowTheSectionEnd()
{
    // Columns of 120 pixels: the second ends 240 pixels into the viewport, beside the row header.
    const QPoint local = view->mapFromGlobal(view->filterPopupPosition(1));
    // Mapping back to the view makes the result independent of where the window stands. The x
    // value is the row header plus 2 * 120; the y value lies just under the 24-pixel header.
    QCOMPARE(local, QPoint(view->verticalHeader()->width() + 240, 25));
}

QTEST_MAIN(tst_LogicalNodeView)
#include "tst_logicalnodeview.moc"
