#ifndef PLOTTER_H
#define PLOTTER_H

#include "plotsettings.h"

#include <QColor>
#include <QList>
#include <QMap>
#include <QPixmap>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QStringList>
#include <QVector>
#include <QWidget>

class CustomLabel;
class PlotHost;
class QFrame;
class QLabel;
class QLineEdit;
class QPainter;

// One plot of a disturbance record: a time grid in milliseconds, one curve per chosen analog
// channel, FFT magnitude staircases with optional angles, the trigger line, up to 20 cursors with
// a value table and their time differences, a moving time read-out, the save markers, a rubber
// band for zooming and an editable title. Linked plots follow each other's zoom, scrolling,
// cursors and read-out.
//
// Drawing goes into two cached layers (grid, curves, trigger and table; cursor differences) that
// paintEvent only blits. A curve is looked up from its first visible sample by binary search and
// reduced to what one pixel column can show, so a redraw costs the visible samples once.
class Plotter : public QWidget
{
    Q_OBJECT
public:
    // A curve: its times (ms, ascending) and values, as the record holds them (shared, not copied)
    // or as given as points.
    struct Curve
    {
        QVector<double> times;
        QVector<float> values;
        QVector<int> states;
        QVector<double> exact;
        int count = 0;
        // The samples whose value differs from the one before (for traces of states); made when
        // first needed.
        QVector<int> changes;
        bool changesKnown = false;
        // The highest and lowest value of each block of SummaryBlock samples, and whether every
        // value is a number (values curves only); made when first drawn zoomed out.
        mutable QVector<float> blockHigh;
        mutable QVector<float> blockLow;
        mutable bool summaryKnown = false;
        mutable bool allFinite = false;
        // The same for the RMS values of the fundamental that the curve is drawn with.
        mutable QVector<float> rmsHigh;
        mutable QVector<float> rmsLow;
        mutable bool rmsSummaryKnown = false;
        mutable bool rmsAllFinite = false;

        double value(int i) const
        {
            if (!values.isEmpty())
                return double(values[i]);
            if (!states.isEmpty())
                return double(states[i]);
            return exact[i];
        }
    };

    explicit Plotter(QWidget *host = nullptr);
    ~Plotter() override;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    void setMainWindow(PlotHost *host);
    void linkPlotter(Plotter *other);
    void unlinkPlotter(const QString &kindName);
    void setPlotSettings(const PlotSettings &settings);
    void setCurveData(int key, const QVector<QPointF> &points);
    // The first count samples of a record channel, without copying its arrays.
    void setCurveData(int key, const QVector<double> &times, const QVector<float> &values, int count);
    void setCurveData(int key, const QVector<double> &times, const QVector<int> &states, int count);
    void clearCurve(int key);
    int curveCount() const { return curveMap.size(); }
    void clearPlot();
    void removeCursorLines();
    void hideTimeCursor();
    void hideTimeCursors();
    void positionSaveMarkers();
    void followTimeCursor(int x, int y);
    void startRubberBandAt(const QPoint &p);
    void moveCursorLine(int x, int y, const QString &lineName);
    // A mouse move at a point of this plot, also from a cursor line over it.
    void handleMouseMove(QMouseEvent *event);
    // While held, redraws wait and run once when released (several curves set in one go).
    void holdRedraws(bool hold);
    // Takes the time window (start, end, ticks) and the time zoom of another plot, keeping its
    // own value range; no redraw. All linked plots show one time window.
    void followTimeWindow(const Plotter &leader);

    virtual void initPlot();
    virtual void refreshPixmap();
    virtual void drawGrid(QPainter *painter);
    virtual void drawCurves(QPainter *painter);
    virtual void drawTrigger(QPainter *painter);
    virtual void addCursorAt(const QPoint &p);
    virtual void applyRubberBand();
    virtual void drawCursorTable(QPainter *painter);

    // What a redraw leaves in maxAbsValue, found without drawing: the largest magnitude of the
    // shown values among the samples the curves' walks visit (the time window and the display
    // factors decide it, not the value range), whether or not the plot is laid out yet. Unchanged
    // when the plot has no time window yet.
    qint64 visibleMagnitude() const;
    // The same magnitude unbounded (visibleMagnitude stops at 9e18): what the value axis fits.
    double visibleExtent() const;

    const QPixmap &staticPixmap() const { return staticLayer; }
    const QPixmap &overlayPixmap() const { return overlayLayer; }
    // The visible settings (the first of the zoom stack); the home settings when there is none.
    PlotSettings visibleSettings() const { return zoomStack.isEmpty() ? homeSettings : zoomStack.first(); }

    // The texts of the grid: values with the zeros after the point dropped ("12.5", "10", "0"),
    // times with six significant digits.
    static QString valueText(double value);
    static QString tickValueText(double value, double span);
    static QString timeText(double ms);
    // The factor from a recorded value to the value shown (primary, secondary, per unit); the
    // phasor diagrams read their magnitudes in the same units.
    double displayFactor(int channel) const;

    static constexpr int MaxCursors = 20;
    static constexpr int SummaryBlock = 32;
    static constexpr int CursorColumn = 100;

    PlotSettings currentSettings;
    PlotSettings homeSettings;
    PlotSettings baseSettings;
    QVector<PlotSettings> zoomStack;
    int zoomLevel = 0;
    QString kind;
    int plotterNumber = 0;
    QMap<int, Curve> curveMap;
    qint64 maxAbsValue = 0;
    // A curve with at least this many visible samples per pixel column is drawn from its block
    // summary (the same points as the walk over every sample, found without visiting them).
    double summaryFromSamplesPerColumn = 8.0;
    QStringList channelNames;
    QStringList channelUnits;
    QLabel *titleLabel = nullptr;
    QLabel *timeLabel = nullptr;
    QFrame *timeLine = nullptr;
    QFrame *startMarker = nullptr;
    QFrame *endMarker = nullptr;
    QLineEdit *titleEditor = nullptr;
    int startPointMs = 0;
    int endPointMs = 0;
    QList<double> cursorTimes;
    QList<QPoint> cursorPoints;
    int cursorCount = 0;
    QList<CustomLabel *> cursorLines;
    int cursorMargin = 0;
    double dragTime = 0.0;
    bool draggingCursor = false;
    CustomLabel *draggedLine = nullptr;
    double cursorTime = 0.0;
    QList<QLabel *> channelLabels;
    QList<int> channelColours;
    QVector<QColor> colours;
    double xZoom = 1.0;
    double yZoom = 1.0;
    double baseYZoom = 1.0;
    int lastKey = -1;
    bool rubberBandShown = false;
    QRect rubberBandRect;
    int lastScrollValue = 0;
    bool overlayOnly = false;
    QList<Plotter *> linkedPlotters;
    PlotHost *mainWindow = nullptr;
    QWidget *hostWidget = nullptr;

public slots:
    void zoomIn();
    void zoomIn2();
    void zoomOut();
    void zoomOut2();
    void scrolling(int r);
    void customZoomIn();
    void customZoomOut();
    void customResetZoom();
    void customZoomIn2();
    void customZoomOut2();
    void labelEditFinished();
    void labelEditConfirm();
    virtual void customVZoomIn();
    virtual void customVZoomOut();
    virtual void customVZoomIn2();
    virtual void customVZoomOut2();
    void refreshSlot();
    void setStartPoint(double time);
    void setEndPoint(double time);
    void clearSaveMarkers();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

    // Plot-area geometry: the grid spans x 100 ... gridRight(), y 60 ... gridBottom().
    int gridRight() const { return width() - 3 - cursorMargin; }
    int gridBottom() const { return height() - 41; }
    // Time to x with the width the drawing uses (the widths differ by a pixel or two).
    double timeToX(double t, int widthLoss) const;
    double xToTime(double x, int widthLoss) const;
    double valueToY(double v, const PlotSettings &s) const;
    // A usable span of the time and value ranges (never 0).
    static double spanOf(double min, double max);
    void setVisibleSettings(const PlotSettings &s);
    void updateScrollBar(const PlotSettings &s);
    // Whether a modifier is held for the wheel: the last key pressed, or the event's own state.
    bool held(int key, Qt::KeyboardModifiers modifiers) const;
    void dropRubberBand();
    bool drawTimeTicks(QPainter *painter);
    static bool bandIsLarge(const QRect &band);

private:
    void placeTimeReadout(int x);
    void layoutCursorLines();
    void drawCursorDeltas(QPainter *painter);
    void updateRubberBandRegion();
    void zoomTime(bool in);
    // The linked plots take this plot's new time window and redraw; after a zoom they also
    // carry it into sharedSettings as their own zoom would.
    void shareTimeWindow(bool zoomIn, bool zoomOut);
    void zoomValues(bool in, bool recentre);
    void drawPlainCurve(QPainter *painter, const Curve &curve, int channel, const PlotSettings &s);
    void drawFftCurve(QPainter *painter, const Curve &curve, int channel, const PlotSettings &s);

    QPixmap staticLayer;
    QPixmap overlayLayer;
    bool startMarkerSet = false;
    bool endMarkerSet = false;
    bool redrawsHeld = false;
    bool redrawPending = false;
};

#endif // PLOTTER_H
