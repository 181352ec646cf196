// The plot's two layers: grid, curves, trigger and cursor table in one, the cursors' time
// differences in the other; paintEvent only puts them on the screen.
#include "plotter.h"

#include "cfgproperties.h"
#include "plothost.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QPolygonF>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOption>
#include <QStylePainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr double Pi = 3.1415926;

// Pixel positions far outside the widget are held where integer conversion stays defined.
int pixel(double v)
{
    return int(qBound(-1.0e6, v, 1.0e6));
}

// Collects a curve's points column by column: of the points that fall into one pixel column only
// the first, the lowest, the highest and the last are kept. With a 1-px pen they draw the same
// line as all of them, however many samples a column holds.
class ColumnReducer
{
public:
    explicit ColumnReducer(QPolygonF &out)
        : out_(out)
    { }
    ~ColumnReducer() { flush(); }

    void add(double x, double y)
    {
        const int column = pixel(x);
        if (open_ && column == column_) {
            last_ = QPointF(x, y);
            if (y < low_.y())
                low_ = last_;
            if (y > high_.y())
                high_ = last_;
            ++count_;
            return;
        }
        flush();
        open_ = true;
        column_ = column;
        first_ = low_ = high_ = last_ = QPointF(x, y);
        count_ = 1;
    }

    void flush()
    {
        if (!open_)
            return;
        open_ = false;
        put(first_);
        if (count_ > 1) {
            put(low_);
            put(high_);
            put(last_);
        }
    }

private:
    void put(const QPointF &p)
    {
        if (out_.isEmpty() || out_.last() != p)
            out_.append(p);
    }

    QPolygonF &out_;
    bool open_ = false;
    int column_ = 0;
    int count_ = 0;
    QPointF first_, low_, high_, last_;
};

// The first sample at or after minX.
int firstVisible(const Plotter::Curve &curve, double minX)
{
    const double *begin = curve.times.constData();
    return int(std::lower_bound(begin, begin + curve.count, minX) - begin);
}

// Each block's highest and lowest of the first count values; false when one is no number.
bool summarise(const float *v, int count, QVector<float> &blockHigh, QVector<float> &blockLow)
{
    const int block = Plotter::SummaryBlock;
    const int blocks = (count + block - 1) / block;
    blockHigh.resize(blocks);
    blockLow.resize(blocks);
    bool finite = true;
    for (int k = 0; k < blocks; ++k) {
        const int end = qMin(count, (k + 1) * block);
        float high = v[k * block], low = high;
        for (int i = k * block; i < end; ++i) {
            finite = finite && std::isfinite(v[i]);
            high = v[i] > high ? v[i] : high;
            low = v[i] < low ? v[i] : low;
        }
        blockHigh[k] = high;
        blockLow[k] = low;
    }
    return finite;
}

void makeSummary(const Plotter::Curve &curve)
{
    curve.summaryKnown = true;
    curve.allFinite = summarise(curve.values.constData(), curve.count, curve.blockHigh, curve.blockLow);
}

// The highest or lowest of v[a] ... v[b - 1], by the blocks where they lie whole.
float rangeExtreme(const float *v, const QVector<float> &blocks, int a, int b, bool highest)
{
    const int block = Plotter::SummaryBlock;
    float m = v[a];
    auto take = [&](float value) { m = highest ? (value > m ? value : m) : (value < m ? value : m); };
    int i = a;
    for (; i < b && i % block != 0; ++i)
        take(v[i]);
    for (; i + block <= b; i += block)
        take(blocks[i / block]);
    for (; i < b; ++i)
        take(v[i]);
    return m;
}

// The first sample after a that lies beyond a's pixel column, or end: a doubling search, then
// halving (the columns grow with the samples). The columns of one plot hold nearly the same
// number of samples, so the width of the one before (guess) is tried first.
template<typename ColumnOf> int columnEnd(int a, int end, const ColumnOf &columnOf, int guess = 0)
{
    const int column = columnOf(a);
    if (guess > 1 && guess + 1 < end - a) {
        const int g = a + guess;
        const bool inside = columnOf(g - 1) == column;
        const bool beyond = columnOf(g) != column;
        if (inside && beyond)
            return g;
        if (!beyond && columnOf(g + 1) != column)
            return g + 1;
        if (!inside && columnOf(g - 2) == column)
            return g - 1;
    }
    int lo = a, hi = a + 1, step = 1;
    while (hi < end && columnOf(hi) == column) {
        lo = hi;
        step *= 2;
        hi = step < end - a ? a + step : end;
    }
    while (hi - lo > 1) {
        const int mid = lo + (hi - lo) / 2;
        if (columnOf(mid) == column)
            lo = mid;
        else
            hi = mid;
    }
    return hi;
}

// The last sample the walks visit: the first beyond the span, or the curve's last.
int lastVisited(const Plotter::Curve &curve, int first, double minX, double span)
{
    const double *times = curve.times.constData();
    const double *beyond
        = std::partition_point(times + first, times + curve.count, [&](double t) { return !(t - minX > span); });
    return qMin(curve.count - 1, int(beyond - times));
}

// The points the walk over every visible sample gives a curve of numbers only, drawn with a
// positive factor and scales: per pixel column its first sample, the first of its lowest and of
// its highest points on the screen and its last sample, each found through the blocks' highest
// and lowest values. The samples of a column and the visible range are bounded by the very
// expressions the walk uses, so every point is one the walk takes.
class SummaryDraw
{
public:
    SummaryDraw(
        const Plotter::Curve &curve, double f, const PlotSettings &s, double xScale, double yScale, double bottom)
        : c(curve)
        , v(curve.values.constData())
        , t(curve.times.constData())
        , f(f)
        , s(s)
        , xScale(xScale)
        , yScale(yScale)
        , bottom(bottom)
    { }

    double x(int i) const { return 100.0 + (t[i] - s.minX) * xScale; }
    double yOf(float value) const { return bottom - (double(value) * f - s.minY) * yScale; }

    // Walks the columns of samples first ... last; returns the largest magnitude met.
    double draw(int first, int last, QPolygonF &line) const
    {
        double largest = 0.0;
        ColumnReducer reducer(line);
        const auto column = [this](int i) { return pixel(x(i)); };
        for (int a = first, width = 0; a <= last;) {
            const int b = columnEnd(a, last + 1, column, width);
            width = b - a;
            const float high = rangeExtreme(v, c.blockHigh, a, b, true);
            const float low = rangeExtreme(v, c.blockLow, a, b, false);
            largest = qMax(largest, qMax(std::fabs(double(high) * f), std::fabs(double(low) * f)));
            if (b - a == 1) {
                reducer.add(x(a), yOf(v[a]));
            } else {
                // Fed in time order, the reducer keeps the same four points as it does from all.
                const int top = firstAt(a, b, yOf(high), true);
                const int foot = firstAt(a, b, yOf(low), false);
                int picks[4] = {a, top, foot, b - 1};
                std::sort(picks, picks + 4);
                for (int k = 0; k < 4; ++k) {
                    if (k == 0 || picks[k] != picks[k - 1])
                        reducer.add(x(picks[k]), yOf(v[picks[k]]));
                }
            }
            a = b;
        }
        return largest;
    }

private:
    // The first sample of a ... b - 1 drawn at y, the screen's top (lowest y, from the highest
    // value) or foot. No sample of a block lies beyond its highest or lowest value's y.
    int firstAt(int a, int b, double y, bool top) const
    {
        const int block = Plotter::SummaryBlock;
        int i = a;
        for (; i < b && i % block != 0; ++i) {
            if (yOf(v[i]) == y)
                return i;
        }
        for (; i + block <= b; i += block) {
            if (yOf(top ? c.blockHigh[i / block] : c.blockLow[i / block]) != y)
                continue;
            for (int j = i; j < i + block; ++j) {
                if (yOf(v[j]) == y)
                    return j;
            }
        }
        for (; i < b; ++i) {
            if (yOf(v[i]) == y)
                return i;
        }
        return a;
    }

    const Plotter::Curve &c;
    const float *v;
    const double *t;
    double f;
    const PlotSettings &s;
    double xScale, yScale, bottom;
};

} // namespace

QString Plotter::valueText(double value)
{
    // From a million on, the short exponent form: the label keeps its sign and its digits in the
    // column's width for any finite range.
    if (std::fabs(value) >= 1.0e6)
        return QString::number(value, 'g', 4);
    static const QRegularExpression zeros(QStringLiteral("[0]*$"));
    QString text = QString::number(value, 'f', 6).remove(zeros);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

// A tick's value; what rounding leaves of zero in a wide range is zero.
QString Plotter::tickValueText(double value, double span)
{
    return valueText(std::fabs(value) < 1.0e-9 * std::fabs(span) ? 0.0 : value);
}

QString Plotter::timeText(double ms)
{
    return QString::number(ms, 'g', 6) + QStringLiteral(" ms");
}

void Plotter::holdRedraws(bool hold)
{
    redrawsHeld = hold;
    if (!hold && redrawPending) {
        redrawPending = false;
        refreshPixmap();
    }
}

void Plotter::refreshPixmap()
{
    if (redrawsHeld) {
        redrawPending = true;
        return;
    }
    // A plot not laid out yet has no size; a null pixmap cannot be painted on, and the layout steps below still run.
    const QSize size = QWidget::size().expandedTo(QSize(1, 1));
    if (!overlayOnly) {
        // Kept between redraws: fresh memory of the window's size each time costs more than
        // filling it.
        if (staticLayer.size() != size)
            staticLayer = QPixmap(size);
        staticLayer.fill(Qt::transparent);
        QPainter painter(&staticLayer);
        drawGrid(&painter);
        drawCurves(&painter);
        drawTrigger(&painter);
        layoutCursorLines();
        drawCursorTable(&painter);
        positionSaveMarkers();
        // A cursor added or removed narrows or widens the grid, a zoom or scroll step moves the
        // window: the read-out names the time now under its line.
        if (!timeLabel->isHidden() && !zoomStack.isEmpty()) {
            cursorTime = xToTime(timeLine->x(), 103);
            placeTimeReadout(timeLine->x());
        }
    }
    if (overlayLayer.size() != size)
        overlayLayer = QPixmap(size);
    overlayLayer.fill(Qt::transparent);
    {
        QPainter painter(&overlayLayer);
        drawCursorDeltas(&painter);
    }
    update();
    if (mainWindow)
        mainWindow->refreshVectors();
}

void Plotter::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    refreshPixmap();
}

void Plotter::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOption option;
    option.initFrom(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    painter.drawPixmap(0, 0, staticLayer);
    painter.drawPixmap(0, 0, overlayLayer);
    if (rubberBandShown) {
        painter.setPen(palette().light().color());
        painter.drawRect(rubberBandRect.normalized().adjusted(0, 0, -1, -1));
    }
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.backgroundColor = palette().dark().color();
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}

void Plotter::updateRubberBandRegion()
{
    const QRect rect = rubberBandRect.normalized();
    update(rect.left(), rect.top(), rect.width(), 1);
    update(rect.left(), rect.top(), 1, rect.height());
    update(rect.left(), rect.bottom(), rect.width(), 1);
    update(rect.right(), rect.top(), 1, rect.height());
}

// The time ticks with their grey grid lines and labels; false when the plot is too small or has
// no settings yet, and nothing is drawn.
bool Plotter::drawTimeTicks(QPainter *painter)
{
    const int w = width(), h = height();
    const int bottom = gridBottom();
    if (gridRight() <= 99 || bottom <= 59 || zoomStack.isEmpty())
        return false;
    const PlotSettings s = visibleSettings();
    const QPen grid(QColor(150, 150, 150));
    const QPen white(Qt::white);
    const int xTicks = qMax(1, int(s.numXTicks));
    struct Label
    {
        int left, right;
        QString text;
    };
    QVector<Label> labels;
    for (int i = 0; i <= xTicks; ++i) {
        const int x = 100 + i * (w - 103 - cursorMargin) / xTicks;
        painter->setPen(grid);
        painter->drawLine(x, 60, x, bottom);
        painter->setPen(white);
        painter->drawLine(x, bottom, x, h - 36);
        // Centred under its tick, unless that would cut it at the plot's right edge.
        const QString text = timeText(s.minX + i * s.spanX() / xTicks);
        const int width = painter->fontMetrics().horizontalAdvance(text);
        const int left = qMin(x - width / 2 - 1, w - 2 - width);
        labels.append({left, left + width, text});
    }
    // Where the times are longer than the ticks are apart, a label that would run into the one
    // before it is left out; the last tick's time always shows, in place of the one before if need be.
    constexpr int gap = 6;
    QVector<const Label *> shown;
    for (const Label &label : qAsConst(labels)) {
        const bool last = &label == &labels.last();
        while (last && !shown.isEmpty() && shown.last()->right + gap > label.left)
            shown.removeLast();
        if (shown.isEmpty() || shown.last()->right + gap <= label.left)
            shown.append(&label);
    }
    for (const Label *label : qAsConst(shown))
        painter->drawText(QRect(QPoint(label->left, h - 36), QPoint(label->right, h - 22)),
            Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, label->text);
    return true;
}

void Plotter::drawGrid(QPainter *painter)
{
    if (!drawTimeTicks(painter))
        return;
    const int h = height();
    const int right = gridRight(), bottom = gridBottom();
    const PlotSettings s = visibleSettings();
    const QPen grid(QColor(150, 150, 150));
    const QPen white(Qt::white);
    const int yTicks = qMax(1, int(s.numYTicks));
    QFont font = painter->font();
    for (int j = 0; j <= yTicks; ++j) {
        font.setPixelSize(10);
        painter->setFont(font);
        const int y = bottom - j * (h - 101) / yTicks;
        painter->setPen(grid);
        painter->drawLine(100, y, right, y);
        painter->setPen(white);
        painter->drawLine(95, y, 100, y);
        painter->drawText(QRect(QPoint(50, y - 10), QPoint(94, y + 9)), Qt::AlignRight | Qt::AlignVCenter,
            tickValueText(s.minY + j * s.spanY() / yTicks, s.spanY()));
    }
    painter->drawRect(QRect(QPoint(100, 60), QPoint(right, bottom)));
}

void Plotter::drawCurves(QPainter *painter)
{
    qDeleteAll(channelLabels);
    channelLabels.clear();
    channelColours.clear();
    const int w = width(), h = height();
    if (gridBottom() <= 59 || w - 100 - cursorMargin <= 0 || zoomStack.isEmpty())
        return;
    painter->save();
    painter->setClipRect(QRect(QPoint(101, 61), QPoint(w - 2 - cursorMargin, h - 42)));
    maxAbsValue = 0;
    const PlotSettings s = visibleSettings();
    const CFGProperties *record = mainWindow ? mainWindow->record() : nullptr;
    const int analog = record ? record->analogCount : 0;
    int labelX = titleLabel->x() + titleLabel->width() + 15;
    for (auto it = curveMap.cbegin(); it != curveMap.cend(); ++it) {
        const int key = it.key();
        const bool fft = record && key >= analog;
        const int channel = fft ? key - analog : key;
        if (fft)
            drawFftCurve(painter, it.value(), channel, s);
        else
            drawPlainCurve(painter, it.value(), channel, s);

        const int colour = fft ? analog + channel : channel;
        QString text = channelNames.value(channel) + QLatin1Char('(') + channelUnits.value(channel) + QLatin1Char(')');
        if (fft)
            text += QStringLiteral("_FFT");
        auto *label = new QLabel(text, this);
        label->setObjectName(QStringLiteral("channelLabel"));
        QFont bold = label->font();
        bold.setWeight(75);
        label->setFont(bold);
        QPalette pal = label->palette();
        pal.setColor(QPalette::WindowText, colours.at(((colour % 13) + 13) % 13));
        label->setPalette(pal);
        label->setStyleSheet(QStringLiteral("QLabel{color: %1;}").arg(colours.at(((colour % 13) + 13) % 13).name()));
        label->adjustSize();
        label->move(labelX, titleLabel->y());
        label->show();
        labelX += label->width() + 5;
        channelLabels.append(label);
        channelColours.append(colour);
    }
    painter->restore();
}

qint64 Plotter::visibleMagnitude() const
{
    const double largest = visibleExtent();
    return largest < 9.0e18 ? qint64(largest) : qint64(9.0e18);
}

double Plotter::visibleExtent() const
{
    // The values of the time window only: a plot that is not laid out yet (a record just opened)
    // is scaled to the same values as one on the screen.
    if (zoomStack.isEmpty())
        return double(maxAbsValue);
    const PlotSettings s = visibleSettings();
    const CFGProperties *record = mainWindow ? mainWindow->record() : nullptr;
    const int analog = record ? record->analogCount : 0;
    const double span = spanOf(s.minX, s.maxX);
    double largest = 0.0;
    for (auto it = curveMap.cbegin(); it != curveMap.cend(); ++it) {
        const Curve &curve = it.value();
        const bool fft = record && it.key() >= analog;
        const int channel = fft ? it.key() - analog : it.key();
        if (fft && channel >= record->analogChannels.size())
            continue;
        const double f = displayFactor(channel);
        const int first = firstVisible(curve, s.minX);
        const int last = lastVisited(curve, first, s.minX, span);
        if (first > last)
            continue;
        // Numbers only, with a factor that cannot overflow them: the blocks' extremes are the
        // extremes of the walk.
        if (!curve.values.isEmpty() && std::isfinite(f) && std::fabs(f) < 1.0e250) {
            if (!curve.summaryKnown)
                makeSummary(curve);
            if (curve.allFinite) {
                const float *v = curve.values.constData();
                const float high = rangeExtreme(v, curve.blockHigh, first, last + 1, true);
                const float low = rangeExtreme(v, curve.blockLow, first, last + 1, false);
                largest = qMax(largest, qMax(std::fabs(double(high) * f), std::fabs(double(low) * f)));
                continue;
            }
        }
        // As the walks go: up to the first sample beyond the window, which counts.
        for (int i = first; i < curve.count; ++i) {
            const double v = curve.value(i) * f;
            if (std::isfinite(v))
                largest = qMax(largest, std::fabs(v));
            if (curve.times[i] - s.minX > span)
                break;
        }
    }
    return largest;
}

void Plotter::drawPlainCurve(QPainter *painter, const Curve &curve, int channel, const PlotSettings &s)
{
    const double f = displayFactor(channel);
    const double span = spanOf(s.minX, s.maxX);
    const double xScale = (width() - 101 - cursorMargin) / span;
    const double yScale = (height() - 101) / spanOf(s.minY, s.maxY);
    const double bottom = gridBottom();
    QPolygonF line;
    const int first = firstVisible(curve, s.minX);
    const int columns = qMax(1, width() - 101 - cursorMargin);
    // The walk stops after the first sample beyond the span: the same range, by binary search.
    const int last = lastVisited(curve, first, s.minX, span);
    if (!curve.values.isEmpty() && first <= last && f > 0.0 && f < 1.0e250 && xScale > 0.0 && std::isfinite(xScale)
        && yScale > 0.0 && std::isfinite(yScale) && double(last - first + 1) >= summaryFromSamplesPerColumn * columns) {
        if (!curve.summaryKnown)
            makeSummary(curve);
        if (curve.allFinite) {
            const double magnitude = SummaryDraw(curve, f, s, xScale, yScale, bottom).draw(first, last, line);
            if (magnitude > double(maxAbsValue))
                maxAbsValue = magnitude < 9.0e18 ? qint64(magnitude) : qint64(9.0e18);
            painter->setPen(QPen(colours.at(((channel % 13) + 13) % 13), 1));
            painter->drawPolyline(line);
            return;
        }
    }
    painter->setPen(QPen(colours.at(((channel % 13) + 13) % 13), 1));
    {
        // A sample that is no number ends the line: the curve has a gap there.
        ColumnReducer reducer(line);
        for (int i = first; i < curve.count; ++i) {
            const double t = curve.times[i];
            const double v = curve.value(i) * f;
            if (!std::isfinite(v)) {
                reducer.flush();
                painter->drawPolyline(line);
                line.clear();
                if (t - s.minX > span)
                    break;
                continue;
            }
            const double magnitude = std::fabs(v);
            if (magnitude > double(maxAbsValue))
                maxAbsValue = magnitude < 9.0e18 ? qint64(magnitude) : qint64(9.0e18);
            // Far outside the plot a point is drawn at its edge's side, never at an overflowing pixel.
            reducer.add(100.0 + (t - s.minX) * xScale, qBound(-1.0e7, bottom - (v - s.minY) * yScale, 1.0e7));
            if (t - s.minX > span)
                break;
        }
    }
    painter->drawPolyline(line);
}

// The fundamental of a channel as a staircase of its RMS values, with the phase angle in degrees
// on the same axis when the window shows angles (relative to the reference channel if chosen).
void Plotter::drawFftCurve(QPainter *painter, const Curve &curve, int channel, const PlotSettings &s)
{
    CFGProperties *record = mainWindow->record();
    if (channel < 0 || channel >= record->analogChannels.size())
        return;
    AnalogChannel &ch = record->analogChannels[channel];
    ch.searchHint = 1;
    ch.ensurePhasors();
    const bool angles = mainWindow->anglesShown();
    const int reference = mainWindow->referenceIndex();
    AnalogChannel *ref = (angles && reference > 0 && reference - 1 < record->analogChannels.size())
        ? &record->analogChannels[reference - 1]
        : nullptr;
    if (ref)
        ref->ensurePhasors();
    // A curve made from the channel itself is looked up by index, others by time.
    const bool ownAxis = curve.times.constData() == ch.times().constData();
    const bool refAxis = ref && curve.times.constData() == ref->times().constData();

    const double f = displayFactor(channel);
    const double span = spanOf(s.minX, s.maxX);
    const double xScale = (width() - 101 - cursorMargin) / span;
    const double yScale = (height() - 101) / spanOf(s.minY, s.maxY);
    const double bottom = gridBottom();
    auto degrees = [](float radians) {
        double d = double(radians) * 180.0 / Pi;
        return d < 0 ? d + 360.0 : d;
    };

    QPolygonF steps, angleLine;
    const int from = firstVisible(curve, s.minX);
    const int to = lastVisited(curve, from, s.minX, span);
    const int columns = qMax(1, width() - 101 - cursorMargin);
    if (ownAxis && !angles && !curve.values.isEmpty() && ch.rmsValues.size() >= curve.count && from <= to && f > 0.0
        && f < 1.0e250 && xScale > 0.0 && std::isfinite(xScale) && yScale > 0.0 && std::isfinite(yScale)
        && double(to - from + 1) >= summaryFromSamplesPerColumn * columns) {
        if (!curve.summaryKnown)
            makeSummary(curve);
        if (!curve.rmsSummaryKnown) {
            curve.rmsSummaryKnown = true;
            curve.rmsAllFinite = summarise(ch.rmsValues.constData(), curve.count, curve.rmsHigh, curve.rmsLow);
        }
        if (curve.allFinite && curve.rmsAllFinite) {
            // A column of the staircase is one x: its points are the step in, the lowest and the
            // highest level and the last one, whichever samples they come from.
            const float *v = curve.values.constData();
            const float *rms = ch.rmsValues.constData();
            const double *t = curve.times.constData();
            auto column = [&](int i) { return pixel(100.0 + (t[i] - s.minX) * xScale); };
            auto level = [&](float r) { return pixel(bottom - (f * r - s.minY) * yScale); };
            double largest = 0.0;
            {
                ColumnReducer stepReducer(steps);
                for (int a = from, width = 0; a <= to;) {
                    const int b = columnEnd(a, to + 1, column, width);
                    width = b - a;
                    const int xi = column(a);
                    const float high = rangeExtreme(v, curve.blockHigh, a, b, true);
                    const float low = rangeExtreme(v, curve.blockLow, a, b, false);
                    largest = qMax(largest, qMax(std::fabs(double(high) * f), std::fabs(double(low) * f)));
                    stepReducer.add(xi, level(rms[a == from ? a : a - 1]));
                    stepReducer.add(xi, level(rangeExtreme(rms, curve.rmsHigh, a, b, true)));
                    stepReducer.add(xi, level(rangeExtreme(rms, curve.rmsLow, a, b, false)));
                    stepReducer.add(xi, level(rms[b - 1]));
                    a = b;
                }
            }
            if (largest > double(maxAbsValue))
                maxAbsValue = largest < 9.0e18 ? qint64(largest) : qint64(9.0e18);
            painter->setPen(QPen(colours.at((record->analogCount + channel) % 13), 1));
            painter->drawPolyline(steps);
            return;
        }
    }
    {
        ColumnReducer stepReducer(steps);
        ColumnReducer angleReducer(angleLine);
        bool first = true;
        int yPrev = 0;
        for (int i = from; i < curve.count; ++i) {
            const double t = curve.times[i];
            const double v = curve.value(i) * f;
            if (std::isfinite(v)) {
                const double magnitude = std::fabs(v);
                if (magnitude > double(maxAbsValue))
                    maxAbsValue = magnitude < 9.0e18 ? qint64(magnitude) : qint64(9.0e18);
            }
            const int k = ownAxis ? i : ch.sampleIndexAt(t);
            const float rms = (k >= 0 && k < ch.rmsValues.size()) ? ch.rmsValues[k] : 0.0f;
            const float angle = (k >= 0 && k < ch.angles.size()) ? ch.angles[k] : 0.0f;
            const double x = 100.0 + (t - s.minX) * xScale;
            const double yValue = bottom - (f * rms - s.minY) * yScale;
            const int xi = pixel(x);
            const int yi = std::isfinite(yValue) ? pixel(yValue) : yPrev;
            // The staircase starts at its first point.
            stepReducer.add(xi, first ? yi : yPrev);
            stepReducer.add(xi, yi);
            yPrev = yi;
            first = false;
            if (angles) {
                double a = degrees(angle);
                if (ref) {
                    const int r = refAxis ? i : ref->sampleIndexAt(t);
                    const float refAngle = (r >= 0 && r < ref->angles.size()) ? ref->angles[r] : 0.0f;
                    a -= degrees(refAngle);
                    if (a < 0)
                        a += 360.0;
                }
                angleReducer.add(x, bottom - (a - s.minY) * yScale);
            }
            if (t - s.minX > span)
                break;
        }
    }
    const int analog = record->analogCount;
    painter->setPen(QPen(colours.at((analog + channel) % 13), 1));
    painter->drawPolyline(steps);
    if (angles)
        painter->drawPolyline(angleLine);
}

void Plotter::drawTrigger(QPainter *painter)
{
    painter->setClipping(false);
    const CFGProperties *record = mainWindow ? mainWindow->record() : nullptr;
    if (!record || zoomStack.isEmpty())
        return;
    const PlotSettings s = visibleSettings();
    const int t = record->triggerOffsetMs;
    if (!(std::trunc(s.minX) <= t && t < s.maxX))
        return;
    const int x = pixel(timeToX(t, 100));
    painter->setPen(QColor(255, 0, 0));
    painter->drawLine(x, 60, x, height());
    painter->drawText(QPoint(x + 5, height() - 5), QStringLiteral("Trigger: %1 ms").arg(t));
}

void Plotter::drawCursorDeltas(QPainter *painter)
{
    if (zoomStack.isEmpty() || cursorTimes.size() < 2)
        return;
    const QPen shadow(QColor(80, 80, 80), 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    const QPen yellow(QColor(255, 250, 80), 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    for (int i = 0; i + 1 < cursorTimes.size(); ++i) {
        const double a = cursorTimes.at(i), b = cursorTimes.at(i + 1);
        const double x1 = timeToX(a, 103), x2 = timeToX(b, 103);
        const QString text = QStringLiteral("dT=") + QString::number(std::fabs(b - a), 'g', 6);
        const int left = pixel(x2 - (x2 - x1) / 2 - 50);
        painter->setPen(shadow);
        // Centred on the pair under the line that joins it, inside the grid: the band above it
        // is the time read-out's, which follows the mouse. A longer text may stand over the
        // box's edges.
        painter->drawText(QRect(left + 1, 63, 70, 18), Qt::AlignCenter | Qt::TextDontClip, text);
        painter->setPen(yellow);
        painter->drawLine(QPointF(x1, 60), QPointF(x2, 60));
        painter->drawText(QRect(left, 62, 70, 18), Qt::AlignCenter | Qt::TextDontClip, text);
    }
}

void Plotter::drawCursorTable(QPainter *painter)
{
    if (cursorTimes.isEmpty())
        return;
    CFGProperties *record = mainWindow ? mainWindow->record() : nullptr;
    const int analog = record ? record->analogCount : 0;
    const int columns = cursorTimes.size() + 1;
    const int c = cursorMargin / columns;
    const int x0 = width() - cursorMargin;
    painter->setPen(Qt::white);
    // A column is narrower than the cursor's name with its time: the time goes on a line of its
    // own, in a smaller font, and a header is cut short only where even that does not fit.
    painter->save();
    QFont small = painter->font();
    small.setPixelSize(9);
    painter->setFont(small);
    const QFontMetrics metrics(small);
    painter->drawText(QRect(QPoint(x0, 60), QPoint(x0 + c - 1, 83)), Qt::AlignCenter,
        metrics.elidedText(tr("Parameter"), Qt::ElideRight, c - 4));
    for (int j = 0; j < cursorTimes.size(); ++j) {
        const int left = x0 + c * (j + 1);
        const QString name = QStringLiteral("P%1").arg(j);
        const QString time = QStringLiteral("(%1)").arg(QString::number(cursorTimes.at(j), 'g', 6));
        painter->drawText(QRect(QPoint(left, 60), QPoint(left + c - 1, 83)), Qt::AlignCenter,
            metrics.elidedText(name, Qt::ElideRight, c - 4) + QLatin1Char('\n')
                + metrics.elidedText(time, Qt::ElideRight, c - 4));
    }
    painter->restore();
    int row = 0;
    for (auto it = curveMap.cbegin(); it != curveMap.cend(); ++it, ++row) {
        const int key = it.key();
        const bool fft = record && key >= analog;
        const int channel = fft ? key - analog : key;
        const int top = 84 + 24 * row;
        painter->setPen(colours.at(((key % 13) + 13) % 13));
        QString name = channelNames.value(channel);
        if (fft)
            name += QStringLiteral(" FFT");
        painter->drawText(QRect(QPoint(x0, top), QPoint(x0 + c - 1, top + 23)), Qt::AlignCenter, name);
        AnalogChannel *ch = (record && channel >= 0 && channel < record->analogChannels.size())
            ? &record->analogChannels[channel]
            : nullptr;
        if (ch && fft)
            ch->ensurePhasors();
        const double f = displayFactor(channel);
        for (int j = 0; j < cursorTimes.size(); ++j) {
            double value = 0.0;
            if (ch) {
                if (fft) {
                    const int k = ch->sampleIndexAt(cursorTimes.at(j));
                    value = (k >= 0 && k < ch->rmsValues.size()) ? ch->rmsValues.at(k) : 0.0;
                } else {
                    value = ch->valueAt(cursorTimes.at(j));
                }
            }
            const int left = x0 + c * (j + 1);
            painter->drawText(QRect(QPoint(left, top), QPoint(left + c - 1, top + 23)), Qt::AlignCenter,
                QStringLiteral("%1").arg(value * f, 0, 'g', 6));
        }
    }
}
