#include "mimicitem.h"

#include "mimiceditorlists.h"

#include <QFont>
#include <QFontMetrics>
#include <QGraphicsScene>
#include <QPainter>
#include <QPen>

#include <cmath>

namespace {

// Positions beyond this are corrupt records: Qt's views convert scene coordinates to int pixels.
constexpr qreal CoordinateLimit = 1000000.0;

qreal saneCoordinate(qreal v)
{
    if (!std::isfinite(v))
        return 0.0;
    return qBound(-CoordinateLimit, v, CoordinateLimit);
}

QPointF sanePoint(const QPointF &p)
{
    return QPointF(saneCoordinate(p.x()), saneCoordinate(p.y()));
}

// The application font at the given point size. Sizes of 0 or less keep the default size, as Qt does
// for them; larger ones than any display shows are drawn at the largest the item allows.
QFont fontOfSize(int size)
{
    QFont font;
    if (size > 0)
        font.setPointSize(qMin(size, int(MimicItem::MaximumFontSize)));
    return font;
}

void drawDashedFrame(QPainter *painter, const QRectF &r, const QColor &colour)
{
    painter->save();
    painter->setPen(QPen(QBrush(colour), 2, Qt::DashLine, Qt::SquareCap, Qt::BevelJoin));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(QRectF(r.x() + 1, r.y() + 1, r.width() - 2, r.height() - 2));
    painter->restore();
}

QString shortNumber(double value)
{
    return QString::number(value, 'g', 6);
}

} // namespace

MimicItem::MimicItem(const QSize &frameSize, QGraphicsItem *parent)
    : QGraphicsObject(parent)
    , mimicFrameSize(frameSize)
{
    // The signal's types, for queued connections and signal spies.
    static const bool registered = [] {
        qRegisterMetaType<uintptr_t>("uintptr_t");
        qRegisterMetaType<ItemProperties>("ItemProperties");
        return true;
    }();
    Q_UNUSED(registered)
    setFlags(ItemIsMovable | ItemIsSelectable | ItemSendsGeometryChanges);
    m_bounds = computeBounds();
}

MimicItem::Kind MimicItem::kind() const
{
    if (itemProperties.isMeasurement())
        return Kind::Measurement;
    if (itemProperties.isMeasBar())
        return Kind::MeasurementBar;
    return Kind::Ordinary;
}

QRectF MimicItem::defaultSquare() const
{
    return snapping() ? QRectF(0, 0, gridStep, gridStep) : QRectF(0, 0, 100, 100);
}

QRectF MimicItem::boundingRect() const
{
    return m_bounds;
}

QRectF MimicItem::computeBounds() const
{
    if (kind() != Kind::Ordinary) {
        if (measurementRect.width() > 0 && measurementRect.height() > 0)
            return measurementRect;
        return defaultSquare();
    }
    const bool noPicture = itemProperties.currentImagePixmap().isNull();
    const bool noText = itemProperties.currentTextString().isEmpty();
    if (noPicture && noText)
        return defaultSquare();
    if (noPicture)
        return textRect;
    const int w = itemProperties.currentImageWidth();
    const int h = itemProperties.currentImageHeight();
    const QRectF image = w > 0 && h > 0 ? QRectF(0, 0, w, h) : QRectF();
    if (noText)
        return image;
    return QRectF(0, 0, qMax(image.width(), textRect.width()), qMax(image.height(), textRect.height()));
}

void MimicItem::setProperties(const ItemProperties &properties)
{
    itemProperties = properties;
    // A corrupt record's position would reach the views' int pixels: it is kept finite and bounded.
    itemProperties.setPos(sanePoint(properties.pos()));
    layout();
    setPos(itemProperties.pos());
    // The move may have been clamped to where the item already was (and then reports nothing): the
    // properties keep the position the item really has.
    itemProperties.setPos(pos());
    setTransformOriginPoint(boundingRect().center());
    setRotation(itemProperties.rotation());
    update();
}

void MimicItem::setName(const QString &name)
{
    itemProperties.setName(name);
}

void MimicItem::setMeasurement(bool measurement)
{
    itemProperties.setMeasurement(measurement);
    layout();
}

void MimicItem::setMeasBar(bool measBar)
{
    itemProperties.setMeasBar(measBar);
    layout();
}

void MimicItem::setMeasBarType(int type)
{
    itemProperties.setMeasBarType(type);
    layout();
}

void MimicItem::setUseGrid(bool use)
{
    gridEnabled = use;
    layout();
}

void MimicItem::setGridSize(int size)
{
    gridStep = size;
    layout();
}

void MimicItem::relayout()
{
    layout();
    update();
}

void MimicItem::layout()
{
    computeMeasurementLayout();
    computeTextLayout();
    const QRectF bounds = computeBounds();
    if (bounds != m_bounds) {
        // The scene hears of the change while boundingRect still gives the old rectangle.
        prepareGeometryChange();
        m_bounds = bounds;
    }
}

void MimicItem::computeMeasurementLayout()
{
    m_previewText.clear();
    m_captionRect = m_barRect = m_fillRect = m_labelRect = QRectF();
    switch (kind()) {
    case Kind::Measurement:
        computeMeasurementLines();
        break;
    case Kind::MeasurementBar:
        computeBarLayout();
        break;
    case Kind::Ordinary:
        break;
    }
}

void MimicItem::computeMeasurementLines()
{
    const QStringList names = mimicMeasurementNames();
    const QStringList units = mimicMeasurementUnits();
    const int count = itemProperties.measurementCount();
    for (int i = 0; i < count; ++i) {
        const QString param = itemProperties.measurementParam(i);
        const int at = names.indexOf(param);
        const QString suffix = at >= 0 ? units.value(at) : param;
        m_previewText
            += QStringLiteral("%1 0 %2%3")
                   .arg(itemProperties.measurementText(i), suffix, i + 1 < count ? QStringLiteral("\n") : QString());
    }
    const QFontMetrics metrics(fontOfSize(itemProperties.measurementFontSize()));
    const QRect frame(QPoint(0, 0), mimicFrameSize);
    measurementRect = metrics.boundingRect(frame, Qt::TextWordWrap, m_previewText);
}

void MimicItem::computeBarLayout()
{
    const int w = itemProperties.measBarWidth();
    const int h = itemProperties.measBarHeight();
    switch (itemProperties.measBarType()) {
    case 1:
        measurementRect.setSize(QSizeF(w, h));
        m_barRect = QRectF(measurementRect.left(), 0, w, h);
        m_fillRect = QRectF(m_barRect.left() + w / 2, 0, w / 4, h);
        break;
    case 0: {
        const QFontMetrics metrics(fontOfSize(itemProperties.measurementFontSize()));
        const QRect frame(QPoint(0, 0), mimicFrameSize);
        m_captionRect = metrics.boundingRect(frame, Qt::TextWordWrap, itemProperties.measBarText());
        measurementRect = m_captionRect;
        if (h > measurementRect.height())
            measurementRect.setHeight(h);
        measurementRect.setWidth(measurementRect.width() + w + 5);
        m_barRect = QRectF(measurementRect.left() + measurementRect.width() - w,
            measurementRect.top() + measurementRect.height() / 2 - h / 2, w, h);
        m_fillRect = QRectF(m_barRect.left(), m_barRect.top(), w / 2, h);
        measurementRect.setHeight(measurementRect.height() + metrics.height());
        m_labelRect = QRectF(m_barRect.left(), m_barRect.top() + h, w, metrics.height());
        break;
    }
    default:
        break;
    }
}

void MimicItem::computeTextLayout()
{
    m_textBox = QRectF();
    const QString text = itemProperties.currentTextString();
    // An empty text keeps the box it last had.
    if (text.isEmpty())
        return;
    const QFontMetrics metrics(fontOfSize(itemProperties.currentTextFontSize()));
    const QPointF at = sanePoint(itemProperties.currentTextPos());
    m_textBox = QRectF(at.x(), at.y(), 1.2 * metrics.horizontalAdvance(text), 1.2 * metrics.height());
    textRect.setWidth(m_textBox.left() + m_textBox.width() - textRect.left());
    textRect.setHeight(m_textBox.top() + m_textBox.height() - textRect.top());
}

void MimicItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    const QRectF bounds = boundingRect();
    switch (kind()) {
    case Kind::Measurement:
        painter->setFont(fontOfSize(itemProperties.measurementFontSize()));
        if (itemProperties.measurementCount() == 0)
            drawDashedFrame(painter, bounds, Qt::black);
        painter->setPen(itemProperties.measurementColor());
        painter->fillRect(bounds, itemProperties.measurementBgColor());
        painter->drawText(bounds, Qt::AlignLeft, m_previewText);
        break;
    case Kind::MeasurementBar:
        if (itemProperties.measBarType() == 1) {
            painter->fillRect(bounds, itemProperties.measurementBgColor());
            painter->fillRect(m_fillRect, itemProperties.measBarColor());
        } else if (itemProperties.measBarType() == 0) {
            painter->setFont(fontOfSize(itemProperties.measurementFontSize()));
            painter->setPen(itemProperties.measurementColor());
            painter->fillRect(bounds, itemProperties.measurementBgColor());
            // Wrapped as it was laid out.
            painter->drawText(m_captionRect, Qt::AlignLeft | Qt::TextWordWrap, itemProperties.measBarText());
            painter->drawText(m_labelRect, Qt::AlignLeft, shortNumber(itemProperties.measBarMin()));
            painter->drawText(m_labelRect, Qt::AlignRight, shortNumber(itemProperties.measBarMax()));
            painter->fillRect(m_fillRect, itemProperties.measBarColor());
        }
        painter->setPen(QPen(itemProperties.measurementColor()));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(m_barRect);
        break;
    case Kind::Ordinary: {
        const QPixmap pixmap = itemProperties.currentImagePixmap();
        if (pixmap.isNull()) {
            drawDashedFrame(painter, bounds, Qt::black);
        } else {
            const int w = itemProperties.currentImageWidth();
            const int h = itemProperties.currentImageHeight();
            // Drawn scaled rather than scaled first: a corrupt size costs no memory beyond the view.
            if (w > 0 && h > 0) {
                painter->save();
                painter->setRenderHint(QPainter::SmoothPixmapTransform);
                painter->drawPixmap(QRectF(0, 0, w, h), pixmap, QRectF(pixmap.rect()));
                painter->restore();
            }
        }
        break;
    }
    }

    if (!m_textBox.isNull()) {
        painter->setFont(fontOfSize(itemProperties.currentTextFontSize()));
        painter->fillRect(m_textBox, itemProperties.currentTextBgColor());
        painter->setPen(itemProperties.currentTextColor());
        painter->drawText(m_textBox, Qt::AlignCenter, itemProperties.currentTextString());
    }

    if (isSelected())
        drawDashedFrame(painter, bounds, QColor(150, 150, 0));
}

QVariant MimicItem::itemChange(GraphicsItemChange change, const QVariant &value)
{
    if (change == ItemPositionChange && scene()) {
        const QRectF s = scene()->sceneRect();
        QPointF p = value.toPointF();
        auto clamp = [](qreal v, qreal low, qreal extent) {
            if (!(v >= low)) // also a position that is no number
                return low;
            if (v >= low + extent)
                return low + extent - 1;
            return v;
        };
        p.setX(clamp(p.x(), s.left(), s.width()));
        p.setY(clamp(p.y(), s.top(), s.height()));
        if (snapping()) {
            // Halves away from zero.
            p.setX(std::round(p.x() / gridStep) * gridStep);
            p.setY(std::round(p.y() / gridStep) * gridStep);
        }
        return p;
    }
    if (change == ItemPositionHasChanged) {
        itemProperties.setPos(pos());
        emit propertiesChanged(id(), itemProperties);
    }
    return QGraphicsObject::itemChange(change, value);
}
