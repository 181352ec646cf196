/*
 * Draws a strip of slanted tabs of equal width, wrapped into rows, with a "+" button in the cell
 * after the last tab, and turns clicks and shortcuts into changes of the title list. Listeners
 * know a tab by its index alone, so each change of the list is announced before a tab is selected:
 * their own list is then in step when the selection arrives. The current tab is the one shown, the
 * target tab the one a rename or a close is meant for. A change of titles alters the tab width
 * first and the number of rows after it.
 */
#include "view/tabbar.h"

#include <QEvent>
#include <QFontMetrics>
#include <QKeySequence>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <QShortcut>

#include <cmath>

namespace GC_NAMESPACE {

TabBar::TabBar(QWidget *parent)
    : QWidget(parent)
    , titleDialog(this)
    , closeBox(this)
{
    // Without tracking, move events come only while a button is held, and the highlight would not
    // follow the pointer.
    setMouseTracking(true);
    setMinimumHeight(28);
    titleDialog.setInputMode(QInputDialog::TextInput);
    titleDialog.setModal(true);
    titleDialog.setWindowFlags(titleDialog.windowFlags() | Qt::FramelessWindowHint);
    connect(&titleDialog, &QInputDialog::accepted, this, &TabBar::tabTitleEdited);
    closeBox.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
    closeBox.setWindowFlags(closeBox.windowFlags() | Qt::FramelessWindowHint);
    connect(&closeBox, &QMessageBox::finished, this, &TabBar::closeQuestionFinished);
    retranslate();
    // The width comes first: the number of rows is worked out from it.
    computeTabWidth();
    updateMinimumHeight();
    auto *add = new QShortcut(QKeySequence(tr("Ctrl+T", "New tab")), this);
    // The keys work while the window is active, without the strip having the focus.
    add->setContext(Qt::WindowShortcut);
    connect(add, &QShortcut::activated, this, &TabBar::newTab);
    auto *close = new QShortcut(QKeySequence(tr("Ctrl+W", "Close tab")), this);
    close->setContext(Qt::WindowShortcut);
    connect(close, &QShortcut::activated, this, &TabBar::removeTargetTab);
}

TabBar::~TabBar() = default;

// Covers the two dialogs. The shortcut keys are translated once, in the constructor, and stay as
// they are when the language changes.
void TabBar::retranslate()
{
    titleDialog.setLabelText(tr("Rename logic:"));
    closeBox.setText(tr("Close tab?"));
}

void TabBar::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

int TabBar::tabsPerRow() const
{
    if (tabWidth < 1)
        return 1;
    // The slant is taken off because a row's last tab leans out by that much. With a width of 410,
    // a slant of 10 and tabs of 100, four fit. The result is at least 1, as callers divide by it.
    return qMax(1, (QWidget::width() - slant) / tabWidth);
}

// Painting and the hit test both place tab i by this rule, so that what is drawn under the
// pointer is what a click reaches.
QPoint TabBar::cellOf(int index) const
{
    const int perRow = tabsPerRow();
    // With four tabs per row, index 6 lies in column 2 of row 1.
    return QPoint(index % perRow, index / perRow);
}

void TabBar::computeTabWidth()
{
    tabWidth = 24;
    const QFontMetrics metrics(font());
    for (const QString &title : qAsConst(titles))
        tabWidth = qMax(tabWidth, metrics.horizontalAdvance(title) + 20);
    // One rectangle, relative to a cell, serves all tabs, so it has to move whenever the shared
    // width changes.
    closeRect.moveLeft(tabWidth - closeRect.width() / 2);
    update();
}

void TabBar::updateMinimumHeight()
{
    const int perRow = tabsPerRow();
    // Rounded up, with one cell more for the "+" button: at four per row, 7 titles need (7 + 1 +
    // 3) / 4 = 2 rows and 8 titles need 3.
    const int rows = (titles.size() + 1 + perRow - 1) / perRow;
    const int height = rows * rowHeight + 4;
    // A new height can resize the strip, and resizeEvent() calls this method again; the repeated
    // call ends here.
    if (height == minimumHeight())
        return;
    setMinimumHeight(height);
    emit heightNeeded(height);
}

void TabBar::appendTab(const QString &title)
{
    titles.append(title);
    // The new tab takes the cell where the button was, so its highlight goes until the pointer
    // moves again.
    hoverNew = false;
    computeTabWidth();
    updateMinimumHeight();
    emit tabAdded();
    selectTab(titles.size() - 1);
}

// The titles one after another as appendTab() adds one, but measured once and with one selection, the
// last tab's: a page need not be shown for every tab a whole logic brings.
void TabBar::appendTabs(const QStringList &added)
{
    if (added.isEmpty())
        return;
    hoverNew = false;
    for (const QString &title : added) {
        // The list grows by one title per signal, so a listener sees the count it has been told
        // of.
        titles.append(title);
        emit tabAdded();
    }
    computeTabWidth();
    updateMinimumHeight();
    selectTab(titles.size() - 1);
}

void TabBar::newTab()
{
    appendTab(tr("Logic %1").arg(titles.size() + 1));
}

// Every tab at once, the last first, so that each index announced still names its page; no tab is
// selected on the way (the pages are going) and none is current afterwards.
void TabBar::closeAllTabs()
{
    if (titles.isEmpty())
        return;
    const int count = titles.size();
    // The titles go before the signals: a listener that asks for them meanwhile finds none.
    titles.clear();
    for (int i = count - 1; i >= 0; --i)
        emit tabClosed(i);
    // An index outside the list announces nothing and only resets the current and the target tab.
    selectTab(-1);
    computeTabWidth();
    updateMinimumHeight();
}

// Current and target are set together, so that the close shortcut acts on the tab just selected.
// The signal goes out even when the tab was current already.
void TabBar::selectTab(int index)
{
    currentIndex = index;
    targetIndex = index;
    if (index >= 0 && index < titles.size())
        emit tabSelected(index);
    update();
}

void TabBar::removeTargetTab()
{
    if (targetIndex < 0 || targetIndex >= titles.size())
        return;
    // Copies, since a slot of tabClosed that selects a tab would change both members.
    const int current = currentIndex;
    const int removed = targetIndex;
    titles.removeAt(removed);
    emit tabClosed(removed);
    // Tabs behind the removed one move down by one. With tab 3 current, removing tab 1 gives 2,
    // the same tab; removing tab 3 gives 2, its left neighbour; removing tab 5 leaves 3.
    selectTab(removed <= current ? current - 1 : current);
    computeTabWidth();
    updateMinimumHeight();
}

void TabBar::tabTitleEdited()
{
    if (targetIndex < 0 || targetIndex >= titles.size())
        return;
    // The text is taken as typed, and no signal tells of it: LogicView reads the titles when it
    // needs them.
    titles[targetIndex] = titleDialog.textValue();
    computeTabWidth();
    updateMinimumHeight();
    update();
}

bool TabBar::mouseInCloseButton(QPoint p)
{
    if (tabWidth < 1)
        return false;
    return closeRect.contains(QPoint(p.x() % tabWidth, p.y() % rowHeight));
}

bool TabBar::mouseInNewButton(QPoint p)
{
    if (tabWidth < 1)
        return false;
    return newRect.contains(QPoint(p.x() % tabWidth, p.y() % rowHeight));
}

void TabBar::closeQuestionFinished(int result)
{
    // finished() brings the code of the button pressed; with another answer than Ok the tab stays.
    if (result == QMessageBox::Ok)
        removeTargetTab();
}

TabBar::Hit TabBar::hitTest(const QPoint &point) const
{
    Hit hit;
    // Integer division rounds towards zero, so a point just left of or above the strip would
    // otherwise fall into the first column or row.
    if (tabWidth < 1 || point.x() < 0 || point.y() < 0)
        return hit;
    hit.row = point.y() / rowHeight;
    hit.column = point.x() / tabWidth;
    const int perRow = tabsPerRow();
    hit.inside = hit.column <= perRow;
    hit.index = perRow * hit.row + hit.column;
    // Relative to the cell, to be compared with the close and "+" rectangles. With tabs of 100 by
    // 24, four per row, the point (230, 30) gives row 1, column 2, index 6 and (30, 6) here.
    hit.inner = QPoint(point.x() % tabWidth, point.y() % rowHeight);
    return hit;
}

void TabBar::updateHover(const QPoint &point)
{
    hoverNew = false;
    const Hit hit = hitTest(point);
    if (hit.column != hoverColumn || hit.row != hoverRow) {
        hoverColumn = hit.column;
        hoverRow = hit.row;
        update();
    }
    if (!hit.inside)
        return;
    // The index after the last tab is the cell of the "+" button.
    if (hit.index == titles.size()) {
        hoverNew = newRect.contains(hit.inner);
        update();
    }
    const bool close = closeRect.contains(hit.inner);
    if (close != hoverClose) {
        hoverClose = close;
        update();
    }
}

void TabBar::mousePressEvent(QMouseEvent *event)
{
    QWidget::mousePressEvent(event);
    if (event->buttons() & Qt::LeftButton) {
        // Only changes how the buttons are drawn; the click takes effect on release.
        pressed = true;
        update();
    }
}

void TabBar::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() & Qt::LeftButton)
        pressed = true;
    updateHover(event->pos());
}

void TabBar::enterEvent(QEvent *event)
{
    // The event is taken as a plain QEvent, which has no position, so the cursor is asked.
    updateHover(mapFromGlobal(QCursor::pos()));
    update();
    QWidget::enterEvent(event);
}

void TabBar::leaveEvent(QEvent *event)
{
    // No cell has column -1, so painting highlights no tab.
    hoverColumn = -1;
    hoverRow = -1;
    update();
    QWidget::leaveEvent(event);
}

void TabBar::mouseReleaseEvent(QMouseEvent *event)
{
    // These are the buttons still down after this release: nothing happens until the last one is
    // up.
    if (event->buttons() != Qt::NoButton)
        return;
    if (pressed) {
        pressed = false;
        update();
    }
    const Hit hit = hitTest(event->pos());
    if (!hit.inside)
        return;
    if (hit.index >= 0 && hit.index < titles.size()) {
        if (closeRect.contains(hit.inner)) {
            // The tab asked about need not be the current one. show() returns at once, and
            // removeTargetTab() reads this index after the answer.
            targetIndex = hit.index;
            closeBox.move(event->globalPos());
            closeBox.show();
        } else {
            selectTab(hit.index);
        }
    } else if (hit.index == titles.size() && newRect.contains(hit.inner)) {
        newTab();
    }
}

void TabBar::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    const Hit hit = hitTest(event->pos());
    if (!hit.inside || hit.index < 0 || hit.index >= titles.size())
        return;
    // Kept for tabTitleEdited(), which runs once the dialog is accepted.
    targetIndex = hit.index;
    titleDialog.setTextValue(titles.at(hit.index));
    titleDialog.show();
}

void TabBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Another width can change how many tabs fit in a row, and with it the number of rows.
    updateMinimumHeight();
}

void TabBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const int w = tabWidth;
    const int h = rowHeight;
    for (int i = 0; i < titles.size(); ++i) {
        const QPoint cell = cellOf(i);
        const int column = cell.x();
        const int row = cell.y();
        // The top edge lies one slant to the right of the bottom edge; neighbours share their
        // slanted side.
        const QPolygon tab({QPoint(slant + column * w, row * h), QPoint(slant + (column + 1) * w, row * h),
            QPoint((column + 1) * w, (row + 1) * h), QPoint(column * w, (row + 1) * h)});
        painter.setPen(QPen(QColor(50, 50, 50), 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        painter.setBrush(i == currentIndex ? QColor(0, 180, 255) : QColor(60, 60, 60));
        painter.drawPolygon(tab);
        painter.setPen(Qt::white);
        // The upright part between the two slanted sides, so that the title stays inside the tab.
        painter.drawText(QRect(QPoint(slant + column * w, row * h), QPoint((column + 1) * w - 1, (row + 1) * h - 1)),
            Qt::AlignCenter, titles.at(i));
        if (column != hoverColumn || row != hoverRow)
            continue;
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 255, 255, 50));
        painter.drawPolygon(tab);
        if (!hoverClose)
            continue;
        // While pressed, the box shifts by one pixel and its light and dark edges swap, so that it
        // looks sunk.
        const int p = pressed ? 1 : 0;
        const QRect button = closeRect.translated(column * w + p, row * h + p);
        painter.fillRect(button, QColor(150, 80, 80));
        const QColor light(255, 120, 120);
        const QColor dark(40, 40, 40);
        painter.setPen(QPen(pressed ? dark : light, 1));
        painter.drawLine(button.topLeft(), button.topRight());
        painter.drawLine(button.topLeft(), button.bottomLeft());
        painter.setPen(QPen(pressed ? light : dark, 1));
        painter.drawLine(button.bottomLeft(), button.bottomRight());
        painter.drawLine(button.topRight(), button.bottomRight());
        const QRect cross = button.adjusted(3, 3, -3, -3);
        painter.setPen(QPen(QColor(0, 0, 0, 200), 1));
        painter.drawLine(cross.topLeft(), cross.bottomRight());
        painter.drawLine(cross.topRight(), cross.bottomLeft());
    }

    const QPoint cell = cellOf(titles.size());
    const int column = cell.x();
    const int row = cell.y();
    const int p = hoverNew && pressed ? 1 : 0;
    const int n = newRect.width();
    const QPolygon button({QPoint(slant + column * w + p, row * h + p), QPoint(n + column * w + slant + p, row * h + p),
        QPoint(n + column * w + p, (row + 1) * h + p), QPoint(column * w + p, (row + 1) * h + p)});
    painter.setPen(QPen(QColor(50, 50, 50), 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter.setBrush(hoverNew ? QColor(255, 255, 255, 50) : QColor(60, 60, 60));
    painter.drawPolygon(button);
    // The plus sign keeps 8 pixels from each side of the button's rectangle, moved by half the
    // slant to sit in the middle of the leaning shape.
    const double x = column * w + slant / 2 + p + newRect.left() + 8;
    const double y = row * h + p + newRect.top() + 8;
    const double width = n - 16;
    const double height = newRect.height() - 16;
    painter.setPen(QPen(QColor(0, 0, 0, 200), 1));
    painter.drawLine(int(x), int(y + height / 2), int(x + width), int(y + height / 2));
    painter.drawLine(int(x + width / 2), int(y), int(x + width / 2), int(y + height));
}

} // namespace GC_NAMESPACE
