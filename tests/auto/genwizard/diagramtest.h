#ifndef DIAGRAMTEST_H
#define DIAGRAMTEST_H

#include <QColor>
#include <QGraphicsItem>
#include <QImage>
#include <QLineF>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QRandomGenerator>
#include <QStringList>
#include <QStyleOptionGraphicsItem>
#include <QTextItem>
#include <QVector>

#include <cmath>

// What the diagram tests share: the diagram painted into an image on the page's dark background, pixel
// probes by colour, and a paint device that keeps every primitive the diagram hands the painter.
namespace diagramtest {

const QColor Background(0x30, 0x30, 0x30);

// The item painted as the scene paints it, without the scene's clip and shadow, into an image of the
// item's size.
inline QImage render(QGraphicsItem &item, int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Background);
    QPainter painter(&image);
    QStyleOptionGraphicsItem option;
    item.paint(&painter, &option, nullptr);
    painter.end();
    return image;
}

// Colour tints that stay recognisable when an antialiased line only partly covers a pixel, or crosses a
// grey axis.
enum Tint { Red, Green, Blue, Cyan, SpringGreen, Magenta };

inline bool tinted(QRgb px, Tint tint)
{
    const int r = qRed(px);
    const int g = qGreen(px);
    const int b = qBlue(px);
    switch (tint) {
    case Red:
        return r - qMax(g, b) > 30;
    case Green: // #00ae33
        return g - qMax(r, b) > 30;
    case Blue: // #2266ff, #3355ff
        return b - g > 50 && b - r > 50;
    case Cyan: // #00c0fb, #00ccff, #00b0f0
        return g - r > 50 && b - r > 50 && b >= g;
    case SpringGreen: // #00ffaa
        return g - r > 50 && b - r > 30 && g > b;
    case Magenta:
        return r - g > 50 && b - g > 50;
    }
    return false;
}

// Whether a pixel of that tint lies within `radius` pixels of `at`.
inline bool near(const QImage &image, QPointF at, Tint tint, int radius = 2)
{
    const int cx = int(std::floor(at.x()));
    const int cy = int(std::floor(at.y()));
    for (int y = cy - radius; y <= cy + radius; ++y) {
        for (int x = cx - radius; x <= cx + radius; ++x) {
            if (image.rect().contains(x, y) && tinted(image.pixel(x, y), tint))
                return true;
        }
    }
    return false;
}

inline int count(const QImage &image, const QRect &area, Tint tint)
{
    int n = 0;
    const QRect inside = area & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x)
            n += tinted(image.pixel(x, y), tint) ? 1 : 0;
    }
    return n;
}

// One primitive as the painter hands it over, in device coordinates.
struct Shape
{
    QString kind;
    QColor colour;
    Qt::PenStyle style = Qt::SolidLine;
    QVector<QPointF> points;
    QString text;
};

class RecordingEngine : public QPaintEngine
{
public:
    RecordingEngine()
        : QPaintEngine(QPaintEngine::AllFeatures)
    { }

    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }

    void updateState(const QPaintEngineState &state) override
    {
        if (state.state() & QPaintEngine::DirtyPen)
            m_pen = state.pen();
        if (state.state() & QPaintEngine::DirtyTransform)
            m_transform = state.transform();
    }

    void drawLines(const QLineF *lines, int count) override
    {
        for (int i = 0; i < count; ++i)
            add(QStringLiteral("line"), {lines[i].p1(), lines[i].p2()});
    }
    void drawLines(const QLine *lines, int count) override
    {
        for (int i = 0; i < count; ++i)
            add(QStringLiteral("line"), {QPointF(lines[i].p1()), QPointF(lines[i].p2())});
    }
    void drawRects(const QRectF *rects, int count) override
    {
        for (int i = 0; i < count; ++i)
            add(QStringLiteral("rect"), {rects[i].topLeft(), rects[i].bottomRight()});
    }
    void drawEllipse(const QRectF &rect) override
    {
        add(QStringLiteral("ellipse"), {rect.topLeft(), rect.bottomRight()});
    }
    void drawPath(const QPainterPath &path) override
    {
        QVector<QPointF> points;
        for (int i = 0; i < path.elementCount(); ++i)
            points << QPointF(path.elementAt(i).x, path.elementAt(i).y);
        add(QStringLiteral("path"), points);
    }
    void drawPolygon(const QPointF *points, int count, PolygonDrawMode) override
    {
        add(QStringLiteral("polygon"), QVector<QPointF>(points, points + count));
    }
    void drawPoints(const QPointF *points, int count) override
    {
        add(QStringLiteral("points"), QVector<QPointF>(points, points + count));
    }
    void drawTextItem(const QPointF &at, const QTextItem &item) override
    {
        add(QStringLiteral("text"), {at}, item.text());
    }
    void drawPixmap(const QRectF &rect, const QPixmap &, const QRectF &) override
    {
        add(QStringLiteral("pixmap"), {rect.topLeft(), rect.bottomRight()});
    }

    QVector<Shape> shapes;

private:
    void add(const QString &kind, const QVector<QPointF> &points, const QString &text = QString())
    {
        Shape shape;
        shape.kind = kind;
        shape.colour = m_pen.color();
        shape.style = m_pen.style();
        shape.text = text;
        for (const QPointF &p : points)
            shape.points << m_transform.map(p);
        // A transform that is not finite places nothing anywhere, whatever the points.
        const qreal factors[] = {m_transform.m11(), m_transform.m12(), m_transform.m21(), m_transform.m22(),
            m_transform.dx(), m_transform.dy()};
        for (qreal f : factors) {
            if (!qIsFinite(f))
                shape.points << QPointF(f, f);
        }
        shapes << shape;
    }

    QPen m_pen;
    QTransform m_transform;
};

// A paint device of a given size that keeps what is painted on it.
class Recorder : public QPaintDevice
{
public:
    Recorder(int width, int height)
        : m_width(width)
        , m_height(height)
    { }
    ~Recorder() override = default;

    QPaintEngine *paintEngine() const override { return &m_engine; }

    const QVector<Shape> &shapes() const { return m_engine.shapes; }

    // The primitives placed at a coordinate without a real value, one line each.
    QStringList nonFinite() const
    {
        QStringList bad;
        for (const Shape &shape : m_engine.shapes) {
            for (const QPointF &p : shape.points) {
                if (!qIsFinite(p.x()) || !qIsFinite(p.y())) {
                    bad << QStringLiteral("%1 %2 %3").arg(shape.kind, shape.colour.name(), shape.text);
                    break;
                }
            }
        }
        return bad;
    }

    // The primitives drawn in a colour, by kind.
    QStringList kinds(const QColor &colour) const
    {
        QStringList list;
        for (const Shape &shape : m_engine.shapes) {
            if (shape.colour == colour)
                list << shape.kind;
        }
        return list;
    }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return m_width;
        case PdmHeight:
            return m_height;
        case PdmWidthMM:
            return m_width * 254 / 960;
        case PdmHeightMM:
            return m_height * 254 / 960;
        case PdmNumColors:
            return 0x7fffffff;
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(QPaintDevice::devicePixelRatioFScale());
        }
        return 0;
    }

private:
    int m_width;
    int m_height;
    mutable RecordingEngine m_engine;
};

// Value texts past every limit, for sweeps over many parameters at once: zero, signed zero, the
// smallest and largest floats, negatives, a power factor above 1, texts that read as NaN or infinity,
// and a text that is no number.
inline QString hostileValue(QRandomGenerator &random)
{
    static const char *const values[] = {"0", "-0", "1e-30", "-1e-30", "1e30", "-1e30", "3.4e38", "-1", "0.5", "1",
        "1.0001", "1.5", "2", "90", "-90", "nan", "inf", "-inf", "x", ""};
    return QLatin1String(values[random.bounded(int(sizeof values / sizeof *values))]);
}

inline void record(QGraphicsItem &item, Recorder &recorder)
{
    QPainter painter(&recorder);
    QStyleOptionGraphicsItem option;
    item.paint(&painter, &option, nullptr);
}

} // namespace diagramtest

#endif // DIAGRAMTEST_H
