// The plot's state, its operations for the window and for linked plots, and its zoom and
// scroll slots. Drawing is in plotterpaint.cpp, mouse and keys in plotterinput.cpp.
#include "plotter.h"

#include "cfgproperties.h"
#include "customlabel.h"
#include "plothost.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPen>
#include <QScrollBar>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The parent owns the frame. A child that is not hidden explicitly appears when its parent is
// first shown, so the callers hide each line at once.
QFrame *makeLine(QWidget *parent, const QString &name, const QString &sheet)
{
    auto *line = new QFrame(parent);
    line->setObjectName(name);
    line->setLineWidth(1);
    line->setFrameStyle(QFrame::VLine | QFrame::Plain);
    line->setStyleSheet(sheet);
    return line;
}

} // namespace

Plotter::Plotter(QWidget *host)
    : QWidget(host)
    , kind(QStringLiteral("Analog"))
    , hostWidget(host)
{
    setObjectName(QStringLiteral("Plotter"));
    setStyleSheet(QStringLiteral("Plotter{background-color: #313034; border: 2px outset qlineargradient(x1: 0, y1: 0, "
                                 "x2: 0, y2: 1, stop: 0 #616064, stop: 1 #313034);}"));
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setFocusPolicy(Qt::StrongFocus);

    colours = {QColor(245, 30, 18), QColor(220, 220, 0), QColor(66, 66, 255), QColor(0, 255, 0), QColor(223, 105, 209),
        QColor(250, 140, 20), QColor(80, 150, 180), QColor(193, 137, 62), QColor(60, 150, 0), QColor(0, 255, 255),
        QColor(112, 146, 190), QColor(200, 191, 231), QColor(177, 177, 177)};

    titleLabel = new QLabel(this);
    titleLabel->setObjectName(QStringLiteral("Plotter Label"));
    titleLabel->setStyleSheet(QStringLiteral("QLabel{border: 1px solid #00b9f2; color:white;}"));
    timeLabel = new QLabel(this);
    timeLabel->setObjectName(QStringLiteral("timelabel"));
    timeLabel->setStyleSheet(QStringLiteral("QLabel{color: white;}"));
    timeLabel->lower();
    timeLabel->hide();
    timeLine = makeLine(this, QStringLiteral("timeline"), QStringLiteral("QFrame{color: white; border-color: white;}"));
    timeLine->lower();
    timeLine->hide();
    const QString red = QStringLiteral("QFrame{color: red; border-color: red;}");
    startMarker = makeLine(this, QStringLiteral("startMarker"), red);
    startMarker->hide();
    endMarker = makeLine(this, QStringLiteral("endMarker"), red);
    endMarker->hide();
    // A frameless window of its own, so that it may stand over the plot's edge.
    titleEditor = new QLineEdit(this);
    titleEditor->setWindowFlags(titleEditor->windowFlags() | Qt::FramelessWindowHint);
    titleEditor->setStyleSheet(QStringLiteral("QLineEdit{background-color: black; color: white;}"));
    titleEditor->hide();
    // Return emits both signals, and the confirm slot then copies the text into the title. Losing
    // the focus emits editingFinished alone, which leaves the title as it was.
    connect(titleEditor, &QLineEdit::editingFinished, this, &Plotter::labelEditFinished);
    connect(titleEditor, &QLineEdit::returnPressed, this, &Plotter::labelEditConfirm);
    // The layers come with the first drawing, of the plot's own size (refreshPixmap()): two of
    // the host's size made here would stay until then.
}

Plotter::~Plotter()
{
    // Deleted here, the editor goes while the Plotter part of the object, whose slots it is
    // connected to, still exists; the other children go later, in the QWidget destructor.
    delete titleEditor;
}

QSize Plotter::sizeHint() const
{
    return QSize(600, 400);
}

QSize Plotter::minimumSizeHint() const
{
    return QSize(300, 200);
}

void Plotter::setMainWindow(PlotHost *host)
{
    mainWindow = host;
}

// Linking works one way: only this plot's list changes, so two plots that must follow each other
// need a call on each of them.
void Plotter::linkPlotter(Plotter *other)
{
    linkedPlotters.append(other);
}

void Plotter::unlinkPlotter(const QString &kindName)
{
    // Searched from the back, so of several linked plots of one kind only the last one linked is
    // removed. The plot itself is not deleted.
    for (int i = linkedPlotters.size() - 1; i >= 0; --i) {
        if (linkedPlotters.at(i)->kind == kindName) {
            linkedPlotters.removeAt(i);
            return;
        }
    }
}

void Plotter::setPlotSettings(const PlotSettings &settings)
{
    // Entry 0 is the window that zooming and scrolling rewrite in place. Any deeper levels are
    // dropped here, so zoomOut() has nothing to return to.
    zoomStack.clear();
    zoomStack.append(settings);
    zoomLevel = 0;
    refreshPixmap();
}

void Plotter::setVisibleSettings(const PlotSettings &s)
{
    if (zoomStack.isEmpty())
        zoomStack.append(s);
    else
        zoomStack[0] = s;
}

namespace {
// The digital plot is as tall as its rows need, and has no height without curves.
void sizeDigital(Plotter *p, bool settings)
{
    // Three curves give a height of 160 pixels and a value range that ends at 3 with 3 ticks, one
    // unit for each row. The new range goes into baseSettings, so it reaches the visible window
    // only at the next initPlot().
    if (p->kind != QLatin1String("Digital"))
        return;
    const int n = p->curveCount();
    p->setFixedHeight(n > 0 ? 20 * n + 100 : 0);
    if (settings) {
        p->baseSettings.maxY = n;
        p->baseSettings.numYTicks = n;
    }
}
} // namespace

void Plotter::setCurveData(int key, const QVector<QPointF> &points)
{
    Curve c;
    c.times.reserve(points.size());
    c.exact.reserve(points.size());
    for (const QPointF &p : points) {
        c.times.append(p.x());
        c.exact.append(p.y());
    }
    c.count = points.size();
    curveMap[key] = c;
    refreshPixmap();
    sizeDigital(this, true);
}

void Plotter::setCurveData(int key, const QVector<double> &times, const QVector<float> &values, int count)
{
    Curve c;
    c.times = times;
    c.values = values;
    // Limited to the shorter list, so that the first count entries exist in both: a count of 500
    // with 400 times and 500 values becomes 400. A negative count becomes 0.
    c.count = qBound(0, count, qMin(times.size(), values.size()));
    curveMap[key] = c;
    refreshPixmap();
    sizeDigital(this, true);
}

void Plotter::setCurveData(int key, const QVector<double> &times, const QVector<int> &states, int count)
{
    Curve c;
    c.times = times;
    c.states = states;
    c.count = qBound(0, count, qMin(times.size(), states.size()));
    curveMap[key] = c;
    refreshPixmap();
    sizeDigital(this, true);
}

void Plotter::clearCurve(int key)
{
    curveMap.remove(key);
    refreshPixmap();
    sizeDigital(this, false);
}

void Plotter::clearPlot()
{
    // The reset must come before the stack is cleared: it ends in setVisibleSettings(), which
    // would append a window to an empty stack again. It also draws, so it runs while the curves
    // are still there.
    customResetZoom();
    curveMap.clear();
    zoomStack.clear();
    zoomLevel = 0;
    cursorTime = 0;
    cursorCount = 0;
    lastScrollValue = 0;
    qDeleteAll(cursorLines);
    cursorLines.clear();
}

void Plotter::removeCursorLines()
{
    // Only the labels go; the cursor times stay, and layoutCursorLines() makes new labels for
    // them. The margin is counted from the times, so a caller that has just removed a time gets
    // the narrower margin here.
    qDeleteAll(cursorLines);
    cursorLines.clear();
    cursorMargin = CursorColumn * cursorTimes.size();
}

void Plotter::hideTimeCursor()
{
    timeLabel->hide();
    timeLine->hide();
    refreshPixmap();
}

void Plotter::hideTimeCursors()
{
    hideTimeCursor();
    // Calls the single-plot version, so plots linked to each other do not call back and forth
    // without end.
    for (Plotter *p : qAsConst(linkedPlotters))
        p->hideTimeCursor();
}

void Plotter::initPlot()
{
    titleLabel->setText(kind + QStringLiteral(" Plotter"));
    titleLabel->setGeometry(70, 20, 100, 20);
    titleLabel->show();
    // The home window is this plot's own rounded base range, even when the visible window is taken
    // over from another plot. Zooming and resetting are measured from home.
    currentSettings = baseSettings;
    currentSettings.adjust();
    homeSettings = currentSettings;
    // An end time of 0 marks a shared window that nobody has set yet: the first plot publishes its
    // own, and later ones start from that.
    if (sharedSettings.maxX == 0.0)
        sharedSettings = currentSettings;
    else
        currentSettings = sharedSettings;
    setPlotSettings(currentSettings);
    xZoom = sharedXZoom;
    yZoom = sharedYZoom;
    // A new record's scroll bar covers its own time axis from the start, not a default range.
    updateScrollBar(visibleSettings());
}

double Plotter::spanOf(double min, double max)
{
    // A range that is empty, reversed or not finite counts as 1, so the conversions between pixels
    // and values never divide by zero.
    const double span = max - min;
    return (span > 0.0 && std::isfinite(span)) ? span : 1.0;
}

// The grid starts at pixel 100, and each cursor takes a column off its width. With a width of 803,
// a loss of 103, no cursors and a window of 0 to 200 ms, 100 ms lies at 100 + 100 * 700 / 200 =
// 450. xToTime() reverses this only when given the same widthLoss.
double Plotter::timeToX(double t, int widthLoss) const
{
    const PlotSettings s = visibleSettings();
    return 100.0 + (t - s.minX) * (width() - widthLoss - cursorMargin) / spanOf(s.minX, s.maxX);
}

double Plotter::xToTime(double x, int widthLoss) const
{
    const PlotSettings s = visibleSettings();
    const int w = width() - widthLoss - cursorMargin;
    return s.minX + (x - 100.0) * spanOf(s.minX, s.maxX) / (w != 0 ? w : 1);
}

double Plotter::valueToY(double v, const PlotSettings &s) const
{
    // Pixels grow downwards, so values are subtracted from the grid's bottom. At a height of 401
    // the range covers 300 pixels, and 0 in a range of -10 to 10 lies 150 above the bottom.
    return gridBottom() - (v - s.minY) * (height() - 101) / spanOf(s.minY, s.maxY);
}

double Plotter::displayFactor(int channel) const
{
    const CFGProperties *record = mainWindow ? mainWindow->record() : nullptr;
    if (!record || channel < 0 || channel >= record->analogChannels.size())
        return 1.0;
    const AnalogChannel &ch = record->analogChannels.at(channel);
    double f = 1.0;
    switch (mainWindow->primSecMode()) {
    case 0:
        f = ch.toPrimary;
        break;
    case 1:
        f = ch.toSecondary;
        break;
    case 2: {
        // The rating is taken from the side the flag names. With "P" and a primary rating of 1000
        // the factor is 0.001, so a recorded 500 is shown as 0.5. Any other flag leaves the value
        // unchanged.
        const QString ps = record->psFlags.value(channel);
        const double rating = ps == QLatin1String("S") ? ch.secondaryRating
            : ps == QLatin1String("P")                 ? ch.primaryRating
                                                       : 1.0;
        // A rating of 0 gives no per-unit value: the value is shown as recorded.
        f = rating != 0.0 ? 1.0 / rating : 1.0;
        break;
    }
    default:
        break;
    }
    return std::isfinite(f) ? f : 1.0;
}

// --- slots --------------------------------------------------------------------------------

void Plotter::zoomIn()
{
    refreshPixmap();
    for (Plotter *p : qAsConst(linkedPlotters)) {
        if (p != this)
            p->refreshPixmap();
    }
}

void Plotter::zoomIn2()
{
    refreshPixmap();
}

void Plotter::zoomOut()
{
    if (zoomLevel > 0) {
        --zoomLevel;
        refreshPixmap();
    }
}

void Plotter::zoomOut2()
{
    zoomOut();
}

void Plotter::refreshSlot()
{
    refreshPixmap();
}

void Plotter::scrolling(int r)
{
    // Setting the same position again costs no redraw.
    if (r == lastScrollValue)
        return;
    if (!zoomStack.isEmpty()) {
        // r is an absolute position counted from time 0, not a movement: with a window of 0 to 200
        // ms and 10 ticks, r = 5 shows 100 to 300 ms. The value range is shifted by 0 steps.
        zoomStack[0].scroll(r, 0);
        refreshPixmap();
    }
    lastScrollValue = r;
}

// The time axis zoomed by two: the window keeps its start and takes half (or twice) the home
// window's length.
void Plotter::zoomTime(bool in)
{
    // The length comes from the home window and the running factor, not from the visible window,
    // so rounding does not add up over repeated zooms. With a home end of 200 and a factor going
    // from 1 to 0.5, a window starting at 45 becomes 45 to 145, which adjustAxis() rounds outwards
    // to 40 to 150.
    xZoom = in ? xZoom * 0.5 : xZoom * 2.0;
    sharedXZoom = xZoom;
    PlotSettings s = visibleSettings();
    s.maxX = s.minX + xZoom * homeSettings.maxX;
    PlotSettings::adjustAxis(s.minX, s.maxX, s.numXTicks);
    setVisibleSettings(s);
}

void Plotter::followTimeWindow(const Plotter &leader)
{
    if (zoomStack.isEmpty() || leader.zoomStack.isEmpty())
        return;
    const PlotSettings &t = leader.zoomStack.first();
    PlotSettings &s = zoomStack[0];
    s.minX = t.minX;
    s.maxX = t.maxX;
    s.numXTicks = t.numXTicks;
    // With the leader's factor taken over as well, the next zoom started from this plot continues
    // from the same length. The value range remains this plot's own.
    xZoom = leader.xZoom;
}

// The linked plots do not work their window out themselves: each copies this one's, so that no
// difference of their own (home window, tick count, rounding) lets them drift apart.
void Plotter::shareTimeWindow(bool zoomIn, bool zoomOut)
{
    for (Plotter *p : qAsConst(linkedPlotters)) {
        p->followTimeWindow(*this);
        // Each matching plot overwrites the shared window, so the last one in the list decides
        // which value range new plots start with.
        if ((zoomIn && p->kind.contains(QLatin1String("Analog")))
            || (zoomOut && !p->kind.contains(QLatin1String("Digital"))))
            sharedSettings = p->visibleSettings();
        p->refreshPixmap();
    }
}

// Every plot of the group takes the new window and redraws once: this one, then each linked one.
void Plotter::customZoomIn()
{
    zoomTime(true);
    const PlotSettings s = visibleSettings();
    sharedSettings = s;
    refreshPixmap();
    shareTimeWindow(true, false);
    // The window's tick step has changed, and the bar counts in these steps; without new limits
    // its position would stand for another time.
    updateScrollBar(s);
}

void Plotter::customZoomOut()
{
    zoomTime(false);
    const PlotSettings s = visibleSettings();
    if (!kind.contains(QLatin1String("Digital")))
        sharedSettings = s;
    refreshPixmap();
    shareTimeWindow(false, true);
    updateScrollBar(s);
}

// Changes this plot alone: neither the linked plots nor the scroll bar follow.
void Plotter::customZoomIn2()
{
    zoomTime(true);
    if (kind.contains(QLatin1String("Analog")))
        sharedSettings = visibleSettings();
    refreshPixmap();
}

void Plotter::customZoomOut2()
{
    zoomTime(false);
    if (!kind.contains(QLatin1String("Digital")))
        sharedSettings = visibleSettings();
    refreshPixmap();
}

// The value axis zoomed by two around the home range, re-centred on the visible middle.
void Plotter::zoomValues(bool in, bool recentre)
{
    // Taken before the zoom, because the middle of the old window is needed for the shift. With a
    // home range of -10 to 10, a factor going to 0.5 and a visible middle of 4, the range becomes
    // -5 to 5 and is then shifted to -1 to 9.
    const PlotSettings before = visibleSettings();
    yZoom = in ? yZoom * 0.5 : yZoom * 2.0;
    sharedYZoom = yZoom;
    PlotSettings s = before;
    s.minY = yZoom * homeSettings.minY;
    s.maxY = yZoom * homeSettings.maxY;
    PlotSettings::adjustAxis(s.minY, s.maxY, s.numYTicks);
    // The shift comes after the rounding, so span and tick count stay as rounded. Without it the
    // range falls back around home, and a vertical scroll is lost.
    if (recentre) {
        const double shift = (before.minY + before.maxY) / 2.0 - (s.minY + s.maxY) / 2.0;
        s.minY += shift;
        s.maxY += shift;
    }
    if (kind.contains(QLatin1String("Analog")))
        sharedSettings = s;
    setVisibleSettings(s);
    // Only this plot's values change: the linked plots keep their picture.
    refreshPixmap();
}

void Plotter::customVZoomIn()
{
    zoomValues(true, true);
}

void Plotter::customVZoomOut()
{
    zoomValues(false, true);
}

void Plotter::customVZoomIn2()
{
    zoomValues(true, false);
}

void Plotter::customVZoomOut2()
{
    zoomValues(false, false);
}

void Plotter::customResetZoom()
{
    xZoom = 1.0;
    yZoom = baseYZoom;
    sharedXZoom = 1.0;
    sharedYZoom = baseYZoom;
    const bool analog = kind.contains(QLatin1String("Analog"));
    if (analog)
        sharedSettings = homeSettings;
    PlotSettings s = homeSettings;
    s.minY = yZoom * homeSettings.minY;
    s.maxY = yZoom * homeSettings.maxY;
    // Only analog plots are rounded; the others keep the tick count of their home window. Rounding
    // may move the middle, so the shift below puts it back on the home middle.
    if (analog)
        PlotSettings::adjustAxis(s.minY, s.maxY, s.numYTicks);
    const double shift = (homeSettings.minY + homeSettings.maxY) / 2.0 - (s.minY + s.maxY) / 2.0;
    s.minY += shift;
    s.maxY += shift;
    if (analog)
        sharedSettings = s;
    setVisibleSettings(s);
    refreshPixmap();
    if (QScrollBar *bar = mainWindow ? mainWindow->plotScrollBar() : nullptr) {
        // Set first, because updateScrollBar() leaves the bar untouched when there is no record or
        // no usable tick step.
        bar->setValue(0);
        updateScrollBar(s);
    }
}

// The scroll bar covers the record in steps of one time tick of the window: at its end the window's right edge is at
// the record's end or less than a step past it (twice the record's length, as once, let it scroll into nothing).
void Plotter::updateScrollBar(const PlotSettings &s)
{
    QScrollBar *bar = mainWindow ? mainWindow->plotScrollBar() : nullptr;
    const CFGProperties *record = mainWindow ? mainWindow->record() : nullptr;
    if (!bar || !record)
        return;
    const qint64 d = qMin<qint64>(record->durationMs, std::numeric_limits<qint64>::max() / 4);
    const double e = double(d);
    const double step = s.numXTicks > 0.0 ? s.spanX() / s.numXTicks : 0.0;
    if (!(step > 0.0) || !std::isfinite(step))
        return;
    auto toInt = [](double v) {
        return int(
            qBound(double(std::numeric_limits<int>::min()), std::trunc(v), double(std::numeric_limits<int>::max())));
    };
    // Scrolling to r puts the window's start at r steps.
    bar->setRange(0, qMax(0, toInt(std::ceil((e - s.spanX()) / step - 1e-9))));
    bar->setValue(toInt(s.minX / step));
}

void Plotter::labelEditConfirm()
{
    titleLabel->setText(titleEditor->text());
    titleEditor->hide();
    titleEditor->releaseKeyboard();
}

void Plotter::labelEditFinished()
{
    titleEditor->hide();
    titleEditor->releaseKeyboard();
}

void Plotter::setStartPoint(double time)
{
    startMarkerSet = true;
    startMarker->show();
    // Limited before the cast, since converting a double outside the range of int is undefined.
    // Fractions of a millisecond are cut off: 12.7 becomes 12.
    startPointMs = int(qBound(double(std::numeric_limits<int>::min()), time, double(std::numeric_limits<int>::max())));
    positionSaveMarkers();
}

void Plotter::setEndPoint(double time)
{
    endMarkerSet = true;
    endMarker->show();
    endPointMs = int(qBound(double(std::numeric_limits<int>::min()), time, double(std::numeric_limits<int>::max())));
    positionSaveMarkers();
}

void Plotter::clearSaveMarkers()
{
    startPointMs = endPointMs = 0;
    // The flags must fall too, or positionSaveMarkers() would show the markers again on the next
    // redraw. A time of 0 cannot stand for "not set", as it is a valid point.
    startMarkerSet = endMarkerSet = false;
    startMarker->hide();
    endMarker->hide();
}

// A marker right of the grid is hidden; the markers follow the window on every redraw.
void Plotter::positionSaveMarkers()
{
    const struct
    {
        QFrame *marker;
        bool set;
        int ms;
    } markers[] = {{startMarker, startMarkerSet, startPointMs}, {endMarker, endMarkerSet, endPointMs}};
    for (const auto &m : markers) {
        if (!m.set)
            continue;
        const double x = timeToX(m.ms, 100);
        if (x > width() - cursorMargin) {
            m.marker->hide();
        } else {
            // Far outside the window x can exceed the range of int, so it is limited before the
            // cast. Both corners share one x, which makes the marker one pixel wide.
            const int xi = int(qBound(-1.0e6, x, 1.0e6));
            m.marker->setGeometry(QRect(QPoint(xi, 60), QPoint(xi, gridBottom())));
            m.marker->show();
        }
    }
}

// --- cursors ------------------------------------------------------------------------------

namespace {
// A time and its point belong together by index alone. The lists are sorted separately, by time
// and by x, so they stay paired only while both orders agree.
template<typename T> void sortTogether(QList<double> &times, QList<T> &points)
{
    std::stable_sort(times.begin(), times.end());
    std::stable_sort(points.begin(), points.end(), [](const QPoint &a, const QPoint &b) { return a.x() < b.x(); });
}
} // namespace

void Plotter::addCursorAt(const QPoint &p)
{
    if (cursorCount >= MaxCursors)
        return;
    ++cursorCount;
    cursorPoints.append(p);
    // Converted before the margin grows, because p was picked on the grid as it is drawn now,
    // without the new cursor's column. dragTime keeps the new time, so that moveCursorLine() can
    // find it.
    dragTime = xToTime(p.x(), 103);
    cursorTimes.append(dragTime);
    cursorMargin = CursorColumn * cursorTimes.size();
    sortTogether(cursorTimes, cursorPoints);
    refreshPixmap();
}

void Plotter::moveCursorLine(int x, int y, const QString &lineName)
{
    // Raised only for the redraw below: a drag changes the cursors, not the time window or the
    // curves.
    overlayOnly = true;
    for (CustomLabel *line : qAsConst(cursorLines)) {
        if (line->objectName() != lineName)
            continue;
        line->move(x - 5, line->y());
        bool ok = false;
        const int n = QString(lineName).remove(QStringLiteral("lineLabel")).toInt(&ok);
        if (ok && n >= 0 && n < cursorPoints.size())
            cursorPoints[n] = QPoint(x, y);
        const double t = xToTime(x, 103);
        // Sorting can move an entry away from the number in its label's name, so the time is
        // looked up by its last value. The exact comparison works because dragTime is a copy of
        // the stored number. The name's number serves when nothing matches.
        int index = cursorTimes.indexOf(dragTime);
        if (index < 0)
            index = n;
        if (index >= 0 && index < cursorTimes.size())
            cursorTimes[index] = t;
        dragTime = t;
        sortTogether(cursorTimes, cursorPoints);
    }
    refreshPixmap();
    overlayOnly = false;
}

void Plotter::layoutCursorLines()
{
    if (zoomStack.isEmpty())
        return;
    const int h = height();
    for (int i = 0; i < cursorTimes.size(); ++i) {
        const double x = timeToX(cursorTimes.at(i), 103);
        CustomLabel *line = nullptr;
        if (i < cursorLines.size()) {
            // Labels are reused by position and new ones are only appended, so the number in a
            // label's name is its index in the list.
            line = cursorLines.at(i);
        } else {
            line = new CustomLabel(this);
            line->setMouseTracking(true);
            line->setPlotter(this);
            line->setObjectName(QStringLiteral("lineLabel") + QString::number(i));
            cursorLines.append(line);
        }
        // At least 1, because a pixmap without height is null and cannot be painted on. A new
        // label has no pixmap, so its height of 0 differs and it is painted too; later the picture
        // is made again only when the plot's height changes.
        const int lineHeight = qMax(1, h - 41);
        if (line->pixmap(Qt::ReturnByValue).height() != lineHeight) {
            QPixmap pix(11, lineHeight);
            pix.fill(Qt::transparent);
            QPainter painter(&pix);
            painter.setPen(QPen(QColor(255, 250, 80), 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
            // Column 5 is the middle of the 11 pixels, which is why the label is placed 5 pixels
            // left of the cursor's x. The dark dots go over the yellow line, so the solid line
            // must be drawn first.
            painter.drawLine(5, 60, 5, h - 41);
            painter.setPen(QPen(QColor(80, 80, 80), 1, Qt::DotLine, Qt::SquareCap, Qt::BevelJoin));
            painter.drawLine(5, 60, 5, h - 41);
            painter.end();
            line->setPixmap(pix);
            line->setFixedSize(pix.size());
        }
        const int xi = int(qBound(-1.0e6, x - 5, 1.0e6));
        line->move(xi, 0);
        // Needed for new labels as well, since a child added to a visible widget stays hidden
        // until it is shown. Cursors to the right of the grid are hidden, not removed, and return
        // when the window reaches their time again.
        line->setVisible(x <= width() - cursorMargin);
    }
}
