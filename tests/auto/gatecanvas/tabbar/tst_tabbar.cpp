// The tabbed editor's strip: adding, selecting, closing, renaming, wrapping rows.
#include "view/logicview.h"
#include "view/tabbar.h"

#include "scenehelpers.h"
#include "screenshot.h"

#include <QInputDialog>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

using namespace gatecanvas;

namespace {

// Sends a press and a release at one point straight to the strip. sendEvent() runs the handlers
// before it returns, so a caller can check the result on the next line, and the strip need not be
// shown. The events live on the stack because sendEvent() takes no ownership.
void release(TabBar *strip, const QPoint &at)
{
    QMouseEvent press(
        QEvent::MouseButtonPress, at, strip->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(strip, &press);
    // On a release the button is already up, so the set of held buttons is empty while the button
    // that caused the event is still the left one.
    QMouseEvent up(
        QEvent::MouseButtonRelease, at, strip->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(strip, &up);
}

// The middle of the cell of a tab index.
QPoint cellCentre(TabBar *strip, int index)
{
    // The cell counts columns in x and rows in y, not pixels. With four tabs to a row, tab 5 is
    // cell (1, 1), so its middle lies one and a half tab widths across and one and a half rows
    // down.
    const QPoint cell = strip->cellOf(index);
    return QPoint(cell.x() * strip->tabWidthPixels() + strip->tabWidthPixels() / 2,
        cell.y() * strip->rowHeightPixels() + strip->rowHeightPixels() / 2);
}

} // namespace

class tst_TabBar : public QObject
{
    Q_OBJECT

private slots:
    // Runs after each test function and each data row, also when a check has failed and returned
    // early, so a dialog left open cannot reach the next test.
    void cleanup() { closeAllDialogs(); }

    void newWidgetHasNoPage();
    void ctrlT();
    void closeIndex_data();
    void closeIndex();
    void narrowStrip();
    void manyTabsScroll();
    void rows();
    void renameSecondRow();
    void clickNewTab();
    void closeArea();
    void picture();
};

void tst_TabBar::newWidgetHasNoPage()
{
    LogicView view;
    QCOMPARE(view.pageCount(), 0);
    QVERIFY(view.tabStrip()->tabTitles().isEmpty());
    QVERIFY(view.logicData().dataVector().isEmpty());
    QVERIFY(view.usedSignals().isEmpty());
    // Starts false, so the check below shows that an empty logic sets it to true: no pages means
    // an empty script, not an error.
    bool ok = false;
    QCOMPARE(view.logicScript(&ok), QString());
    QVERIFY(ok);
    // One row of 24 pixels plus 4: the new-tab button takes a cell even when there are no tabs.
    QCOMPARE(view.tabStrip()->minimumHeight(), 28);
}

void tst_TabBar::ctrlT()
{
    LogicView view;
    view.show();
    // Keyboard shortcuts only work in the active window, so the test waits for activation before
    // it sends keys.
    QApplication::setActiveWindow(&view);
    QVERIFY(QTest::qWaitForWindowActive(&view));
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(&view, Qt::Key_T, Qt::ControlModifier);
    QCOMPARE(view.pageTitles(), QStringList({"Logic 1", "Logic 2", "Logic 3"}));
    QCOMPARE(view.pageCount(), 3);
    // A new tab becomes the current one, in the strip and in the view alike.
    QCOMPARE(view.tabStrip()->current(), 2);
    QCOMPARE(view.currentPage(), 2);
    view.tabStrip()->selectTab(0);
    // Ctrl+W removes the current tab at once, without the question that a click on the close area
    // brings up.
    QTest::keyClick(&view, Qt::Key_W, Qt::ControlModifier);
    QCOMPARE(view.pageTitles(), QStringList({"Logic 2", "Logic 3"}));
    QTest::keyClick(&view, Qt::Key_T, Qt::ControlModifier);
    // The number in a new title follows the page count, 2 + 1 = 3, not the highest number in use,
    // so a title can occur twice. Titles do not identify pages.
    QCOMPARE(view.pageTitles(), QStringList({"Logic 2", "Logic 3", "Logic 3"}));
    QCOMPARE(view.pageCount(), 3);
}

// Tabs 0, 1, 2: which one is current after closing one.
void tst_TabBar::closeIndex_data()
{
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("closed");
    QTest::addColumn<int>("after");
    // Whether removing the tab emits tabSelected, which closeIndex() expects once or not at all.
    QTest::addColumn<bool>("selected");
    // A tab behind the current one goes: the index stays 1, yet the selection is still announced.
    QTest::newRow("close the last, 1 current") << 1 << 2 << 1 << true;
    // A tab before the current one goes: the same page stays current, but its index drops from 1
    // to 0.
    QTest::newRow("close the first, 1 current") << 1 << 0 << 0 << true;
    // The tab to the left takes over, 1 - 1 = 0.
    QTest::newRow("close the current") << 1 << 1 << 0 << true;
    // There is no tab to the left, so the index becomes -1 and nothing is announced, although two
    // tabs remain.
    QTest::newRow("close the first, it current") << 0 << 0 << -1 << false;
}

void tst_TabBar::closeIndex()
{
    QFETCH(int, current);
    QFETCH(int, closed);
    QFETCH(int, after);
    QFETCH(bool, selected);
    LogicView view;
    TabBar *strip = view.tabStrip();
    for (int i = 0; i < 3; ++i)
        strip->newTab();
    strip->resize(1000, 100);
    strip->selectTab(current);
    // The spies start after the set-up, so signals from newTab() and selectTab() are not counted.
    QSignalSpy selections(strip, &TabBar::tabSelected);
    QSignalSpy closes(strip, &TabBar::tabClosed);
    // A release on the tab's close area makes it the target without selecting it.
    const QPoint cell = strip->cellOf(closed);
    // Three pixels in from the tab's right edge and six below its top, which is inside the close
    // area.
    const QPoint inClose(
        cell.x() * strip->tabWidthPixels() + strip->tabWidthPixels() - 3, cell.y() * strip->rowHeightPixels() + 6);
    release(strip, inClose);
    QCOMPARE(strip->target(), closed);
    QCOMPARE(selections.count(), 0);
    // Called directly, so the close question is not answered here; closeArea() covers that path.
    strip->removeTargetTab();
    QCOMPARE(closes.count(), 1);
    // The signal carries the index the tab had before it was removed.
    QCOMPARE(closes.first().first().toInt(), closed);
    QCOMPARE(strip->current(), after);
    QCOMPARE(selections.count(), selected ? 1 : 0);
    QCOMPARE(view.pageCount(), 2);
}

void tst_TabBar::narrowStrip()
{
    LogicView view;
    TabBar *strip = view.tabStrip();
    // Narrower than a single tab, where width divided by tab width gives 0. The strip must still
    // count one tab per row.
    strip->resize(5, 30);
    for (int i = 0; i < 3; ++i)
        strip->appendTab(QStringLiteral("A rather long title %1").arg(i));
    QCOMPARE(strip->tabsPerRow(), 1);
    QCOMPARE(strip->cellOf(2), QPoint(0, 2));
    // Three tabs and the new-tab button make four cells, one to a row: 4 * 24 + 4 = 100.
    QCOMPARE(strip->minimumHeight(), 4 * 24 + 4);
    QImage image(200, 200, QImage::Format_ARGB32_Premultiplied);
    // Makes the strip paint itself at this width; the picture is not compared with anything.
    strip->render(&image);
    // y is 53, and 53 / 24 gives row 2, which holds tab 2.
    release(strip, QPoint(2, 2 * 24 + 5));
    QCOMPARE(strip->current(), 2);
}

void tst_TabBar::rows()
{
    TabBar bar;
    TabBar *strip = &bar;
    for (int i = 0; i < 6; ++i)
        strip->newTab();
    strip->show();
    // The 10 spare pixels are too few for a fifth tab, so each row holds four.
    strip->resize(10 + 4 * strip->tabWidthPixels(), 100);
    QCoreApplication::processEvents();
    QCOMPARE(strip->tabsPerRow(), 4);
    // Six tabs and the button are seven cells, which need two rows of four: 2 * 24 + 4 = 52.
    QCOMPARE(strip->minimumHeight(), 52);
    // Index 6 is one past the last tab, the cell of the new-tab button: column 6 % 4 = 2, row 6 /
    // 4 = 1.
    QCOMPARE(strip->cellOf(6), QPoint(2, 1));
    QCOMPARE(strip->cellOf(4), QPoint(0, 1));
}

void tst_TabBar::renameSecondRow()
{
    LogicView view;
    TabBar *strip = view.tabStrip();
    for (int i = 0; i < 6; ++i)
        strip->newTab();
    strip->resize(10 + 4 * strip->tabWidthPixels(), 100);
    // Tab 5 sits in the second row, so the strip must use y as well as x to find it; by x alone it
    // would be tab 1.
    const QPoint at = cellCentre(strip, 5);
    QMouseEvent twice(
        QEvent::MouseButtonDblClick, at, strip->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(strip, &twice);
    QInputDialog *dialog = strip->renameDialog();
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->textValue(), QStringLiteral("Logic 6"));
    QCOMPARE(dialog->labelText(), QStringLiteral("Rename logic:"));
    dialog->setTextValue(QStringLiteral("Breaker failure"));
    dialog->accept();
    // Accepting the dialog renames only the tab that was double-clicked, and the page's scheme
    // name follows the tab title.
    QCOMPARE(strip->tabTitles().at(5), QStringLiteral("Breaker failure"));
    QCOMPARE(strip->tabTitles().at(4), QStringLiteral("Logic 5"));
    QCOMPARE(view.logicData().dataVector().at(5).schemeName(), QStringLiteral("Breaker failure"));
}

void tst_TabBar::clickNewTab()
{
    LogicView view;
    TabBar *strip = view.tabStrip();
    strip->resize(600, 40);
    // With no tabs the new-tab button is in the first cell, so this point adds a page.
    release(strip, QPoint(12, 12));
    QCOMPARE(strip->tabTitles(), QStringList {"Logic 1"});
    QCOMPARE(view.pageCount(), 1);
    // The next cell holds the new-tab button now.
    release(strip, QPoint(strip->tabWidthPixels() + 12, 12));
    QCOMPARE(view.pageCount(), 2);
    // The point that added the first page now lies on tab 0, so the same click selects and adds
    // nothing.
    release(strip, QPoint(12, 12));
    QCOMPARE(strip->current(), 0);
    QCOMPARE(view.currentPage(), 0);
}

void tst_TabBar::closeArea()
{
    LogicView view;
    view.show();
    TabBar *strip = view.tabStrip();
    strip->newTab();
    strip->newTab();
    strip->resize(600, 40);
    const QPoint inClose(strip->tabWidthPixels() - 3, 6);
    release(strip, inClose);
    QMessageBox *box = strip->closeQuestion();
    QVERIFY(box->isVisible());
    QCOMPARE(box->text(), QStringLiteral("Close tab?"));
    // Cancel leaves the pages alone. The same box pointer answers the second question below, so
    // the box has to outlive its first closing.
    box->done(QMessageBox::Cancel);
    QCOMPARE(view.pageCount(), 2);
    release(strip, inClose);
    box->done(QMessageBox::Ok);
    QCOMPARE(view.pageCount(), 1);
    // The tab that is left keeps its title; closing does not renumber.
    QCOMPARE(strip->tabTitles(), QStringList {"Logic 2"});
}

// A logic of many pages keeps the window as high as it was: five rows of tabs show, the others
// scroll, and the selected tab's row scrolls into sight.
void tst_TabBar::manyTabsScroll()
{
    LogicView view;
    view.resize(700, 400);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // Taken before loading, to show that 300 tabs do not stretch the window.
    const int windowHeight = view.height();
    Logic logic;
    for (int i = 0; i < 300; ++i) {
        LogicData page;
        page.setSchemeName(QStringLiteral("Logic %1").arg(i + 1));
        logic.addLogicData(page);
    }
    QString error;
    QVERIFY2(view.loadLogic(logic, &error), qPrintable(error));
    QCoreApplication::processEvents();
    TabBar *strip = view.tabStrip();
    // QScrollArea puts its widget inside its viewport, so the area is the strip's grandparent.
    auto *area = qobject_cast<QScrollArea *>(strip->parentWidget()->parentWidget());
    QVERIFY(area);
    QCOMPARE(area->height(), 5 * strip->rowHeightPixels() + 4);
    // The strip itself keeps its full height for all its rows; only the area around it stops at
    // five.
    QVERIFY(strip->minimumHeight() > 20 * strip->rowHeightPixels());
    QCOMPARE(view.height(), windowHeight);
    // The scroll bar's value is the strip's y at the top of the viewport. Both the top and the
    // bottom pixels of the row must be inside, so a half-hidden row counts as not shown.
    const auto rowShown = [&](int index) {
        const int top = strip->cellOf(index).y() * strip->rowHeightPixels();
        const QRect shown(0, area->verticalScrollBar()->value(), strip->width(), area->viewport()->height());
        return shown.contains(QPoint(1, top + 1)) && shown.contains(QPoint(1, top + strip->rowHeightPixels() - 1));
    };
    // Loading leaves the last page current, and its row must already be in sight.
    QCOMPARE(view.currentPage(), 299);
    QVERIFY(rowShown(299));
    view.setCurrentTab(0);
    QVERIFY(rowShown(0));
    // Selecting through the strip must scroll just as selecting through the view does above.
    strip->selectTab(150);
    QVERIFY(rowShown(150));
    saveScreenshot(&view, QStringLiteral("manytabs"));
}

void tst_TabBar::picture()
{
    LogicView view;
    view.resize(700, 400);
    view.show();
    TabBar *strip = view.tabStrip();
    for (int i = 0; i < 9; ++i)
        strip->newTab();
    strip->selectTab(6);
    QCoreApplication::processEvents();
    saveScreenshot(&view, QStringLiteral("tabbed"));
    // Nine tabs and the button do not fit one row at this width, so at least two rows are needed:
    // 2 * 24 + 4 = 52.
    QVERIFY(strip->minimumHeight() >= 52);
}

QTEST_MAIN(tst_TabBar)
#include "tst_tabbar.moc"
