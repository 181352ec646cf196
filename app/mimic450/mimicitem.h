#ifndef MIMICITEM_H
#define MIMICITEM_H

#include "itemproperties.h"

#include <QGraphicsObject>
#include <QRectF>
#include <QSize>

#include <cstdint>

// One item of a 450-series mimic on the editor's scene: a preview of its ItemProperties (the current
// picture and text, measurement lines showing 0, a measurement bar with a sample fill). The user drags it;
// it stays inside the scene, snaps to the grid when the grid is on, keeps its properties' position and
// reports every completed move.
//
// Everything the item draws is laid out when its properties, flags, grid or the measurement lists change
// (relayout), never while painting: painting must not change the geometry the scene indexes the item by.
class MimicItem : public QGraphicsObject
{
    Q_OBJECT

public:
    enum { Type = UserType + 450 };

    MimicItem(const QSize &frameSize, QGraphicsItem *parent = nullptr);

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    int type() const override { return Type; }

    // The item's address: unique while the item exists, never stored.
    uintptr_t id() const { return reinterpret_cast<uintptr_t>(this); }

    ItemProperties properties() const { return itemProperties; }
    void setProperties(const ItemProperties &properties);

    void setName(const QString &name);
    void setMeasurement(bool measurement);
    bool isMeasurement() const { return itemProperties.isMeasurement(); }
    void setMeasBar(bool measBar);
    bool isMeasBar() const { return itemProperties.isMeasBar(); }
    void setMeasBarType(int type);
    int measBarType() const { return itemProperties.measBarType(); }

    bool useGrid() const { return gridEnabled; }
    int gridSize() const { return gridStep; }

    // The lines a measurement item shows ("text 0 unit", one per measurement).
    QString previewText() const { return m_previewText; }

    // Lays the item out again; the view calls it for every item when the measurement lists change.
    void relayout();

    // Point sizes of stored texts beyond these are corrupt: they are drawn at the nearest one.
    static constexpr int MinimumFontSize = 1;
    static constexpr int MaximumFontSize = 400;

public slots:
    void setUseGrid(bool use);
    void setGridSize(int size);

signals:
    void propertiesChanged(uintptr_t id, ItemProperties properties);

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;

private:
    enum class Kind { Ordinary, Measurement, MeasurementBar };
    Kind kind() const;
    // The grid in force: on, with a step that can be divided by.
    bool snapping() const { return gridEnabled && gridStep > 0; }
    QRectF defaultSquare() const;
    QRectF computeBounds() const;
    // Computes the rectangles below from the properties; announces the change when the bounding
    // rectangle moves.
    void layout();
    void computeMeasurementLayout();
    void computeMeasurementLines();
    void computeBarLayout();
    void computeTextLayout();

    bool gridEnabled = false;
    int gridStep = 0;
    ItemProperties itemProperties;
    QRectF measurementRect;
    QRectF textRect;
    QSize mimicFrameSize;

    QRectF m_bounds;
    QString m_previewText;
    QRectF m_captionRect; // a type 0 bar's caption
    QRectF m_barRect; // the bar's outline
    QRectF m_fillRect; // the bar's sample fill
    QRectF m_labelRect; // a type 0 bar's minimum and maximum
    QRectF m_textBox; // the current text's box
};

#endif // MIMICITEM_H
