/*
 * Draws the chosen digital channels as rows over the time axis that Plotter supplies. drawGrid
 * writes the names and row lines, and drawCurves the states. Both walk curveMap in the same order
 * and space the rows by (h - 101) / (n + 1), so a change to the spacing or the order in one must
 * be made in the other. The list of state changes is kept in the curve itself, so later redraws
 * reuse it.
 */
#include "digitalplotter.h"

#include "cfgproperties.h"
#include "plothost.h"

#include <QLabel>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {
int pixel(double v)
{
    return int(qBound(-1.0e6, v, 1.0e6));
}
} // namespace

DigitalPlotter::DigitalPlotter(QWidget *host)
    : Plotter(host)
{
    kind = QStringLiteral("Digital");
    plotterNumber = 1;
}

void DigitalPlotter::initPlot()
{
    titleLabel->setText(kind + QStringLiteral(" Plotter"));
    titleLabel->setGeometry(70, 30, 100, 20);
    titleLabel->setLineWidth(2);
    titleLabel->setFrameStyle(QFrame::Box);
    titleLabel->show();
    currentSettings = baseSettings;
    PlotSettings::adjustAxis(currentSettings.minX, currentSettings.maxX, currentSettings.numXTicks);
    setPlotSettings(currentSettings);
    // Copied last, so that home holds what the axis adjustment and setPlotSettings leave in
    // currentSettings, not the raw baseSettings.
    homeSettings = currentSettings;
}

void DigitalPlotter::drawGrid(QPainter *painter)
{
    if (!drawTimeTicks(painter))
        return;
    const int h = height();
    const int right = gridRight(), bottom = gridBottom();
    const PlotSettings s = visibleSettings();
    const QPen grid(QColor(150, 150, 150));
    const QPen white(Qt::white);
    const CFGProperties *record = mainWindow ? mainWindow->record() : nullptr;
    if (record) {
        const int t = record->triggerOffsetMs;
        // The left edge is compared in whole milliseconds and the right edge is exclusive: with
        // 10.6 to 50 in view, triggers from 10 to 49 are drawn.
        if (std::trunc(s.minX) <= t && t < s.maxX) {
            const int x = pixel(timeToX(t, 102));
            painter->setPen(QColor(255, 0, 0));
            painter->drawLine(x, 60, x, h);
            painter->drawText(QPoint(x + 5, h - 5), QStringLiteral("Trigger: %1 ms").arg(t));
            painter->setPen(white);
        }
    }
    const int n = curveCount();
    const QList<int> keys = curveMap.keys();
    const QStringList names = record ? record->digitalIds : QStringList();
    // n rows cut the height into n + 1 steps, and the two outer positions carry no channel. With h
    // = 501 and three rows a step is 100 px, so row 1 lies 300 px above the bottom and row 3 100
    // px above it.
    for (int j = 0; j <= n + 1; ++j) {
        const int y = bottom - ((h - 101) * (n + 1 - j)) / (n + 1);
        if (j == 0 || j == n + 1) {
            painter->drawText(
                QRect(QPoint(50, y - 10), QPoint(94, y + 9)), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("  "));
            continue;
        }
        const int key = keys.at(j - 1);
        // A key without a name in the record leaves its row blank, but the row keeps its place.
        if (key < 0 || key >= names.size())
            continue;
        painter->setPen(white);
        painter->drawText(
            QRect(QPoint(0, y - 10), QPoint(94, y + 9)), Qt::AlignRight | Qt::AlignVCenter, names.at(key));
        painter->setPen(grid);
        painter->drawLine(100, y, right, y);
        painter->setPen(white);
        painter->drawLine(95, y, 100, y);
    }
    painter->setPen(white);
    painter->drawRect(QRect(QPoint(100, 60), QPoint(right, bottom)));
}

// Each trace is a run of segments of one state: a line for 0, a 10 px bar for 1. Runs that
// change within one pixel column are merged into the column, so a long record costs one pass
// over its states and a rectangle per change that the eye can see.
void DigitalPlotter::drawCurves(QPainter *painter)
{
    const int w = width(), h = height();
    if (zoomStack.isEmpty() || w - 100 - cursorMargin <= 2 || h <= 100 || curveMap.isEmpty())
        return;
    painter->save();
    painter->setClipRect(QRect(QPoint(101, 61), QPoint(w - 4 - cursorMargin, h - 42)));
    const PlotSettings s = visibleSettings();
    const double span = spanOf(s.minX, s.maxX);
    // Pixels per millisecond. With w = 903, no cursor margin and a span of 200 ms this is 4, so a
    // sample 50 ms after minX lands at x = 300.
    const double xScale = (w - 103 - cursorMargin) / span;
    const int n = curveCount();
    painter->setBrush(QColor(240, 255, 240));
    painter->setPen(QPen(QColor(20, 150, 20), 1));

    struct Run
    {
        int start;
        int end;
        int value;
    };
    int c = 0;
    for (auto it = curveMap.begin(); it != curveMap.end(); ++it) {
        ++c;
        Curve &curve = it.value();
        // Tested after c is counted, so that an empty curve still takes up its row.
        if (curve.count == 0)
            continue;
        if (!curve.changesKnown) {
            // Once per curve: a redraw then visits the changes in the window, not every sample.
            curve.changes.clear();
            // Holds the index of the first sample of each new state: 0, 0, 1, 1, 0 gives 2 and 4.
            for (int i = 1; i < curve.count; ++i) {
                if (int(curve.value(i)) != int(curve.value(i - 1)))
                    curve.changes.append(i);
            }
            curve.changesKnown = true;
        }
        auto rowY = [&](int v) {
            const double rowValue = v == 0 ? double(c) : double(c) * v;
            return 60.0 + (std::trunc(rowValue) - baseSettings.minY) * (h - 101) / (n + 1);
        };
        QVector<Run> runs;
        auto close = [&](int start, int end, int value) {
            if (!runs.isEmpty() && runs.last().value == value && start <= runs.last().end + 1) {
                runs.last().end = qMax(runs.last().end, end);
                return;
            }
            runs.append({start, end, value});
        };
        const double *times = curve.times.constData();
        // Binary searches, so the times must ascend. With samples at 0, 10, 20 and 30 ms and a
        // window from 15 to 25, first is 2, from is 1 and last is 3; the clip rectangle cuts off
        // what sticks out.
        const int first = int(std::lower_bound(times, times + curve.count, s.minX) - times);
        // From the state in force at the window's left edge to the first sample beyond its right.
        const int last
            = qMin(curve.count - 1, int(std::upper_bound(times + first, times + curve.count, s.minX + span) - times));
        const int from = qMax(0, first - 1);
        int value = int(curve.value(from));
        int start = pixel(100.0 + (times[from] - s.minX) * xScale);
        // Skips changes up to and including from, whose state has already been read into value.
        const int *change = std::upper_bound(curve.changes.cbegin(), curve.changes.cend(), from);
        for (; change != curve.changes.cend() && *change <= last; ++change) {
            const double x = 100.0 + (times[*change] - s.minX) * xScale;
            close(start, pixel(x), value);
            value = int(curve.value(*change));
            // An outline includes its end column, so the next run starts one pixel further on.
            start = pixel(x + 1);
        }
        close(start, pixel(100.0 + (times[last] - s.minX) * xScale), value);
        for (const Run &r : qAsConst(runs)) {
            const double y = rowY(r.value);
            // State 1 spans 5 px to either side of the row; otherwise top equals bottom and the
            // rectangle shrinks to a line.
            const int top = r.value == 1 ? pixel(y - 5) : pixel(y);
            const int bottom = r.value == 1 ? pixel(y + 5) : pixel(y);
            painter->drawRect(r.start, top, r.end - r.start, bottom - top);
        }
    }
    painter->restore();
}

void DigitalPlotter::drawCursorTable(QPainter *) { }

void DigitalPlotter::customVZoomIn2() { }

void DigitalPlotter::customVZoomOut2() { }

void DigitalPlotter::wheelEvent(QWheelEvent *event)
{
    if (held(Qt::Key_Control, event->modifiers())) {
        if (event->angleDelta().y() >= 120)
            customZoomIn();
        else
            customZoomOut();
    }
    // Accepted without Ctrl too, so that the turn does not travel on to a parent widget.
    event->accept();
}

void DigitalPlotter::mouseReleaseEvent(QMouseEvent *event)
{
    Plotter::mouseReleaseEvent(event);
}
