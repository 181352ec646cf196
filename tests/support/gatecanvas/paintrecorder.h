#ifndef PAINTRECORDER_H
#define PAINTRECORDER_H

// A paint device that records what an item draws: texts with their font size and pen colour,
// lines, paths and polygons. Items are painted into it with an identity transform.
#include <QFont>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QTextItem>
#include <QVector>

struct RecordedText
{
    QString text;
    int pointSize = 0;
    bool underline = false;
    QColor colour;
};

class RecordingEngine : public QPaintEngine
{
public:
    RecordingEngine()
        : QPaintEngine(QPaintEngine::AllFeatures)
    { }

    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &state) override
    {
        if (state.state() & QPaintEngine::DirtyPen)
            pen = state.pen();
        if (state.state() & QPaintEngine::DirtyFont)
            font = state.font();
    }
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override { }
    void drawTextItem(const QPointF &, const QTextItem &item) override
    {
        texts.append({item.text(), item.font().pointSize(), item.font().underline(), pen.color()});
    }
    void drawLines(const QLineF *lines, int count) override
    {
        for (int i = 0; i < count; ++i) {
            this->lines.append(lines[i]);
            lineColours.append(pen.color());
        }
    }
    void drawPath(const QPainterPath &path) override
    {
        paths.append(path);
        pathColours.append(pen.color());
    }
    void drawPolygon(const QPointF *points, int count, PolygonDrawMode) override
    {
        polygons.append(QPolygonF(QVector<QPointF>(points, points + count)));
    }
    void drawRects(const QRectF *rects, int count) override
    {
        for (int i = 0; i < count; ++i)
            this->rects.append(rects[i]);
    }
    Type type() const override { return QPaintEngine::User; }

    QPen pen;
    QFont font;
    QVector<RecordedText> texts;
    QVector<QLineF> lines;
    QVector<QColor> lineColours;
    QVector<QPainterPath> paths;
    QVector<QColor> pathColours;
    QVector<QPolygonF> polygons;
    QVector<QRectF> rects;
};

class PaintRecorder : public QPaintDevice
{
public:
    QPaintEngine *paintEngine() const override { return const_cast<RecordingEngine *>(&engine); }
    RecordingEngine engine;

    QStringList texts() const
    {
        QStringList list;
        for (const RecordedText &t : engine.texts)
            list.append(t.text);
        return list;
    }
    // The recorded text whose glyphs spell the given text, or null.
    const RecordedText *text(const QString &value) const
    {
        for (const RecordedText &t : engine.texts) {
            if (t.text == value)
                return &t;
        }
        return nullptr;
    }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
        case PdmHeight:
            return 1000;
        case PdmWidthMM:
        case PdmHeightMM:
            return 264;
        case PdmNumColors:
            return INT_MAX;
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
            return 1 * int(QPaintDevice::devicePixelRatioFScale());
        }
        return 0;
    }
};

#endif // PAINTRECORDER_H
