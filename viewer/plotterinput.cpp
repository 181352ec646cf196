// The plot's mouse, wheel and keys: time read-out, rubber-band zoom, cursors, title editing and
// colour choice; linked plots echo what concerns them.
#include "plotter.h"

#include "customlabel.h"
#include "plothost.h"

#include <QColorDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include <cmath>

// A band zooms when the mouse travelled more than 2 px both ways (the rectangle's corners are
// both inside it, so it is one pixel wider than the travel).
bool Plotter::bandIsLarge(const QRect &band)
{
    // A band from x 100 to 102 has width 3 and fails (2 > 2); one to 103 has width 4 and passes,
    // provided the height passes too.
    return band.width() - 1 > 2 && band.height() - 1 > 2;
}

// Either source is enough: lastKey is cleared by any key release, while the event's modifiers
// still report a key that stays down. Any key other than Qt::Key_Control is tested as Shift.
bool Plotter::held(int key, Qt::KeyboardModifiers modifiers) const
{
    if (lastKey == key)
        return true;
    return key == Qt::Key_Control ? modifiers.testFlag(Qt::ControlModifier) : modifiers.testFlag(Qt::ShiftModifier);
}

void Plotter::mouseMoveEvent(QMouseEvent *event)
{
    handleMouseMove(event);
}

void Plotter::handleMouseMove(QMouseEvent *event)
{
    // The plot under the mouse takes the keyboard, so arrows and plus/minus act on it until
    // leaveEvent gives it back. While the title editor is visible it holds its own grab, which
    // must not be taken away in mid-edit.
    if (titleEditor->isHidden())
        grabKeyboard();
    const QPoint p = event->pos();
    // A cursor drag comes first and returns early, so neither band nor read-out moves. Linked
    // plots find their own copy of the line by its object name. Both conditions are needed, since
    // draggedLine is null if the cast in mousePressEvent failed.
    if (draggingCursor && draggedLine) {
        const QString name = draggedLine->objectName();
        moveCursorLine(p.x(), p.y(), name);
        for (Plotter *other : qAsConst(linkedPlotters))
            other->moveCursorLine(p.x(), p.y(), name);
        return;
    }
    if (rubberBandShown) {
        // Called once with the old rectangle and once with the new one, so that both places are
        // covered.
        updateRubberBandRegion();
        rubberBandRect.setBottomRight(p);
        updateRubberBandRegion();
    }
    if (!zoomStack.isEmpty()) {
        // The grid is gridRight() - 100 = width() - 103 - cursorMargin pixels wide, hence 103.
        // cursorTime must be set before placeTimeReadout, which reads it for the text.
        cursorTime = xToTime(p.x(), 103);
        placeTimeReadout(p.x());
        timeLabel->show();
        timeLabel->lower();
        timeLine->setGeometry(QRect(QPoint(p.x(), 60), QPoint(p.x(), height() + 18)));
        timeLine->show();
        // The line stands right under the pointer; at the bottom of the stack it does not hide a
        // cursor line or label from the childAt lookups of a press or double click.
        timeLine->lower();
        update();
    }
    for (Plotter *other : qAsConst(linkedPlotters))
        other->followTimeCursor(p.x(), p.y());
}

// The read-out of cursorTime beside the time line at x, wide enough for its text, in the band
// above the grid (the cursors' differences stand below its top edge).
void Plotter::placeTimeReadout(int x)
{
    const QString text = QStringLiteral("t = ") + timeText(cursorTime);
    timeLabel->setText(text);
    const int width = qMax(70, timeLabel->fontMetrics().horizontalAdvance(text) + 4);
    timeLabel->setGeometry(QRect(QPoint(x + 15, 40), QSize(width, 20)));
}

// Takes the leader's pixel position but converts it with this plot's own time window. It does not
// pass the move on to linkedPlotters, so plots linked to each other do not echo endlessly.
void Plotter::followTimeCursor(int x, int y)
{
    if (rubberBandShown) {
        updateRubberBandRegion();
        rubberBandRect.setBottomRight(QPoint(x, y));
        updateRubberBandRegion();
    }
    if (zoomStack.isEmpty())
        return;
    cursorTime = xToTime(x, 103);
    placeTimeReadout(x);
    timeLabel->show();
    timeLabel->lower();
    timeLine->setGeometry(QRect(QPoint(x, 60), QPoint(x, height() + 18)));
    timeLine->show();
    timeLine->lower();
    update();
}

void Plotter::mousePressEvent(QMouseEvent *event)
{
    QWidget *child = childAt(event->pos());
    if (child && child->objectName().contains(QLatin1String("lineLabel"))) {
        // The drag starts with dragTime cleared in this plot and its linked ones. Returning here
        // keeps a press on a cursor line from starting a rubber band as well.
        dragTime = 0;
        for (Plotter *other : qAsConst(linkedPlotters))
            other->dragTime = 0;
        draggingCursor = true;
        draggedLine = qobject_cast<CustomLabel *>(child);
        return;
    }
    if (event->button() == Qt::LeftButton) {
        QPoint p = event->pos();
        // The two axes are pulled in separately: y 41 to 59 becomes 60, whereas y 40 stays outside
        // the grid and starts no band here.
        const int right = gridRight(), bottom = gridBottom();
        // Near the grid's edge counts as on it.
        if (p.y() < 60 && p.y() >= 60 - 19)
            p.setY(60);
        if (p.y() > bottom && p.y() <= bottom + 19)
            p.setY(bottom);
        if (p.x() < 100 && p.x() >= 100 - 19)
            p.setX(100);
        if (p.x() > right && p.x() <= right + 19)
            p.setX(right);
        if (QRect(QPoint(100, 60), QPoint(right, bottom)).contains(p)) {
            rubberBandShown = true;
            rubberBandRect.setTopLeft(p);
            rubberBandRect.setBottomRight(p);
            updateRubberBandRegion();
            setCursor(Qt::CrossCursor);
        }
    }
    // The linked plots get the raw position, not the adjusted p, and startRubberBandAt limits it
    // to their own height.
    for (Plotter *other : qAsConst(linkedPlotters))
        other->startRubberBandAt(event->pos());
}

void Plotter::startRubberBandAt(const QPoint &at)
{
    QPoint p = at;
    const int bottom = gridBottom();
    // The inner qMax keeps the bounds in order on a very low plot: at height 90 gridBottom() is
    // 49, so both bounds become 60. Only y is limited; x is taken as it comes.
    if (p.y() < 60 || p.y() > bottom)
        p.setY(qBound(60, p.y(), qMax(60, bottom)));
    rubberBandShown = true;
    rubberBandRect.setTopLeft(p);
    rubberBandRect.setBottomRight(p);
    updateRubberBandRegion();
    setCursor(Qt::CrossCursor);
}

// Clears the flag but leaves rubberBandRect as it was, because mouseReleaseEvent and
// applyRubberBand read the rectangle after calling this.
void Plotter::dropRubberBand()
{
    if (!rubberBandShown)
        return;
    rubberBandShown = false;
    updateRubberBandRegion();
    unsetCursor();
}

void Plotter::mouseReleaseEvent(QMouseEvent *event)
{
    Q_UNUSED(event)
    if (draggingCursor) {
        // The drag state is cleared before the redraws. The static layers and the host's vectors
        // are refreshed once here, at the end of the drag.
        draggingCursor = false;
        draggedLine = nullptr;
        refreshPixmap();
        for (Plotter *other : qAsConst(linkedPlotters))
            other->refreshPixmap();
        if (mainWindow)
            mainWindow->refreshVectors();
        return;
    }
    if (!rubberBandShown)
        return;
    dropRubberBand();
    const QRect rect = rubberBandRect.normalized();
    if (bandIsLarge(rect) && !zoomStack.isEmpty()) {
        const PlotSettings prev = visibleSettings();
        PlotSettings s = prev;
        s.minX = xToTime(rect.left(), 101);
        s.maxX = xToTime(rect.right(), 101);
        // Value per pixel over the grid's height, gridBottom() - 60 = height() - 101. At height
        // 301 with values 0 to 100 it is 0.5, so a band from y 110 to 210 gives maxY (260 - 110) *
        // 0.5 = 75 and minY 25.
        const double yScale = spanOf(prev.minY, prev.maxY) / qMax(1, height() - 101);
        s.minY = prev.minY + (gridBottom() - rect.bottom()) * yScale;
        s.maxY = prev.minY + (gridBottom() - rect.top()) * yScale;
        // Both factors come from the band's exact spans, before adjust() is applied. A 250 ms band
        // on a 1000 ms home window gives xZoom 0.25; yZoom takes half its share, so half the home
        // value range also gives 0.25.
        xZoom = s.spanX() / spanOf(homeSettings.minX, homeSettings.maxX);
        yZoom = 0.5 * s.spanY() / spanOf(homeSettings.minY, homeSettings.maxY);
        s.adjust();
        setVisibleSettings(s);
        // Each plot redraws once, with this plot's new time window (their own bands may differ:
        // this one's start was pulled onto the grid's edge).
        refreshPixmap();
        for (Plotter *other : qAsConst(linkedPlotters))
            other->dropRubberBand();
        shareTimeWindow(false, false);
        updateScrollBar(s);
    } else {
        // A band too small to zoom here zooms none of the linked plots either.
        for (Plotter *other : qAsConst(linkedPlotters))
            other->dropRubberBand();
    }
}

// Zooms time only: minY, maxY and yZoom stay as they are. The flag is saved first because
// dropRubberBand clears it, and a plot without a visible band must not zoom to an old rectangle.
void Plotter::applyRubberBand()
{
    const bool shown = rubberBandShown;
    dropRubberBand();
    const QRect rect = rubberBandRect.normalized();
    if (!shown || !bandIsLarge(rect) || zoomStack.isEmpty())
        return;
    PlotSettings s = visibleSettings();
    s.minX = xToTime(rect.left(), 101);
    s.maxX = xToTime(rect.right(), 101);
    xZoom = s.spanX() / spanOf(homeSettings.minX, homeSettings.maxX);
    s.adjust();
    setVisibleSettings(s);
    refreshPixmap();
}

void Plotter::mouseDoubleClickEvent(QMouseEvent *event)
{
    QWidget *child = childAt(event->pos());
    if (child && child->objectName() == QLatin1String("channelLabel")) {
        const int index = channelLabels.indexOf(static_cast<QLabel *>(child));
        if (index >= 0) {
            const QColor colour = QColorDialog::getColor(Qt::white, this, QString());
            // A cancelled dialog returns an invalid colour and the old one stays. The double
            // modulo maps any number, even a negative one, to 0 to 12: -1 gives 12, 14 gives 1. So
            // colours needs 13 entries, and channelColours must run parallel to channelLabels.
            if (colour.isValid())
                colours[((channelColours.at(index) % 13) + 13) % 13] = colour;
        }
        refreshPixmap();
        return;
    }
    if (child && child->objectName() == QLatin1String("Plotter Label")) {
        titleEditor->move(mapToGlobal(event->pos()));
        titleEditor->setText(titleLabel->text());
        titleEditor->show();
        titleEditor->raise();
        // Takes the keyboard from the plot, which grabbed it on mouse move, so that typing reaches
        // the editor.
        titleEditor->grabKeyboard();
        return;
    }
    addCursorAt(event->pos());
    for (Plotter *other : qAsConst(linkedPlotters)) {
        other->addCursorAt(event->pos());
        other->dropRubberBand();
    }
    if (mainWindow)
        mainWindow->refreshVectors();
}

// Ctrl: time zoom; Shift: value zoom; otherwise a vertical turn moves the value axis by whole
// notches. A purely horizontal turn leaves the window alone.
void Plotter::wheelEvent(QWheelEvent *event)
{
    const int delta = event->angleDelta().y();
    if (held(Qt::Key_Control, event->modifiers())) {
        if (delta >= 120)
            customZoomIn();
        else
            customZoomOut();
    } else if (held(Qt::Key_Shift, event->modifiers())) {
        if (delta >= 120)
            customVZoomIn();
        else
            customVZoomOut();
    } else {
        // Integer division drops part of a notch: 240 gives 2, -120 gives -1, 60 gives 0 and moves
        // nothing. Unlike the Up and Down keys, the wheel scrolls this plot alone.
        const int notches = delta / 120;
        if (notches != 0 && !zoomStack.isEmpty()) {
            zoomStack[0].scroll(-100, notches);
            refreshPixmap();
        }
    }
    event->accept();
}

void Plotter::keyPressEvent(QKeyEvent *event)
{
    // Remembered for held(), so that a wheel turn during the key press counts as Ctrl or Shift.
    lastKey = event->key();
    switch (event->key()) {
    case Qt::Key_Plus:
        customZoomIn();
        break;
    case Qt::Key_Minus:
        customZoomOut();
        break;
    case Qt::Key_Left:
    case Qt::Key_Right:
        // Time is scrolled through the host's scroll bar, one step per key press; without a host
        // or bar the plots are only redrawn.
        if (QScrollBar *bar = mainWindow ? mainWindow->plotScrollBar() : nullptr)
            bar->setValue(bar->value() + (event->key() == Qt::Key_Left ? -1 : 1));
        refreshPixmap();
        for (Plotter *other : qAsConst(linkedPlotters))
            other->refreshPixmap();
        break;
    case Qt::Key_Up:
    case Qt::Key_Down: {
        const int dy = event->key() == Qt::Key_Up ? -1 : 1;
        if (!zoomStack.isEmpty()) {
            zoomStack[0].scroll(-100, dy);
            refreshPixmap();
        }
        // Each linked plot moves its own visible settings by the same step, so plots with
        // different value ranges keep them.
        for (Plotter *other : qAsConst(linkedPlotters)) {
            if (!other->zoomStack.isEmpty()) {
                other->zoomStack[0].scroll(-100, dy);
                other->refreshPixmap();
            }
        }
        break;
    }
    default:
        QWidget::keyPressEvent(event);
    }
}

void Plotter::keyReleaseEvent(QKeyEvent *event)
{
    // -1 stands for no key; releasing any key resets it, not just the one remembered.
    lastKey = -1;
    QWidget::keyReleaseEvent(event);
}

void Plotter::leaveEvent(QEvent *event)
{
    releaseKeyboard();
    QWidget::leaveEvent(event);
}
