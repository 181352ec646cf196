#include "pqdiagram.h"

#include "genwizcalculator.h"

#include "diagramgeometry.h"
#include "genwizparamvalue.h"

#include <QFontMetrics>
#include <QGraphicsDropShadowEffect>
#include <QPainter>

#include <cmath>

using DiagramGeometry::finite;
using DiagramGeometry::toPixel;
using GenWizParamValue::toFloat;
using GenWizParamValue::toInt;

namespace {

constexpr double Sin20 = 0.3420201433256687;
constexpr double Cos20 = 0.9396926207859084;
constexpr double RadToDeg = 57.29577951308232;
constexpr int TextPixels = 9;

// Reverse power of the loss-of-prime-mover stage, in per unit, by prime mover.
double reversePower(int primeMover)
{
    switch (primeMover) {
    case 0:
        return -0.025; // diesel
    case 1:
        return -0.05; // gas turbine
    case 2:
        return -0.001; // hydro
    case 3:
        return -0.003; // steam
    }
    return 0.0;
}

} // namespace

PqDiagram::PqDiagram(WizardParam *genType, WizardParam *xq, WizardParam *xd, WizardParam *powerFactor,
    WizardParam *primeMover, WizardParam *underExcitation, QGraphicsItem *parent)
    : QObject(nullptr)
    , QGraphicsItem(parent)
    , m_genType(genType)
    , m_xq(xq)
    , m_xd(xd)
    , m_powerFactor(powerFactor)
    , m_primeMover(primeMover)
    , m_underExcitation(underExcitation)
    , m_shadow(new QGraphicsDropShadowEffect(this))
{
    setFlag(QGraphicsItem::ItemClipsToShape);
    m_shadow->setBlurRadius(3);
    m_shadow->setOffset(1, 1);
    setGraphicsEffect(m_shadow);
}

void PqDiagram::setSize(int width, int height)
{
    prepareGeometryChange();
    m_width = width;
    m_height = height;
}

QRectF PqDiagram::boundingRect() const
{
    return QRectF(0, 0, m_width, m_height);
}

void PqDiagram::updateDiagram()
{
    update();
}

void PqDiagram::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    const int w = m_width;
    const int h = m_height / 2;
    // Nothing to draw on before the page has given the size.
    if (w <= 0 || h <= 0)
        return;

    const double pf = toFloat(m_powerFactor);
    const double qr = std::sin(std::acos(pf));
    const double xd = toFloat(m_xd);
    const double xs = toInt(m_genType) != 0 ? xd : toFloat(m_xq);
    const double r = 1.0 / xs;
    const double invXd = 1.0 / xd;
    const double tan20 = Sin20 / Cos20;
    // Pixels per unit of P for the texts, a little less than the drawing scale.
    const double textScale = 0.66 * w;

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setBrush(Qt::NoBrush);
    // The labels of a chart this small need a small font whatever the page's font is, so that they stay
    // inside the chart and beside their curves.
    QFont font = painter->font();
    font.setPixelSize(TextPixels);
    painter->setFont(font);
    // P from -0.25 to 1.25 across, y = -Q from -1 at the top to 1 at the bottom.
    painter->scale(w / 1.5, h);
    painter->translate(0.25, 1.0);

    QPen pen;
    pen.setCosmetic(true);
    pen.setWidth(1);
    auto setPen = [&](const char *colour, Qt::PenStyle style) {
        pen.setColor(QColor(QLatin1String(colour)));
        pen.setStyle(style);
        painter->setPen(pen);
    };
    // Texts are placed in pixels from the origin: the per-unit scaling is undone for them.
    auto pointText = [&](double x, double y, const QString &text) {
        int px = 0;
        int py = 0;
        if (!toPixel(x, &px) || !toPixel(y, &py))
            return;
        painter->save();
        painter->scale(1.5 / w, 1.0 / h);
        painter->drawText(QPoint(px, py), text);
        painter->restore();
    };
    auto rectText = [&](const QRectF &rect, int flags, const QString &text) {
        if (!finite({rect.x(), rect.y(), rect.width(), rect.height()}))
            return;
        painter->save();
        painter->scale(1.5 / w, 1.0 / h);
        painter->drawText(rect, flags, text);
        painter->restore();
    };

    // Stator current limit, axes and border.
    setPen("#aaaaaa", Qt::SolidLine);
    painter->drawEllipse(QPointF(0, 0), 1.0, 1.0);
    painter->drawLine(QLineF(0, -1, 0, 1));
    painter->drawLine(QLineF(1.25, -1, 1.25, 1));
    painter->drawLine(QLineF(-0.25, 0, 1.25, 0));
    const double armatureY = -0.92 * h;
    pointText(textScale * 0.4, armatureY, tr("Rated armature curr."));
    // The axes' names, in per unit of the rated apparent power: P at the right end of its axis, Q at the
    // top of its own; the under-excited half lies below the P axis.
    const double pixelsPerP = w / 1.5;
    pointText(pixelsPerP * 1.25 - 34, -4, tr("P (pu)"));
    pointText(4, -h + 10, tr("Q (pu)"));
    pointText(4, h - 4, tr("Q < 0: under-excited"));

    // Rotor winding limit: the field-current circle around (0, Q = -1/xs) through the rated point, from
    // its top to that point.
    setPen("#ff0000", Qt::SolidLine);
    const double rf = std::sqrt(pf * pf + (qr + r) * (qr + r));
    const double arcDegrees = std::asin(pf / rf) * RadToDeg;
    if (finite({rf, r, arcDegrees}) && rf > 0.0) {
        painter->drawArc(QRectF(-rf, r - rf, 2 * rf, 2 * rf), 1440, int(-16 * arcDegrees));
        // Where the arc tops out just under the stator circle's label (a turbo generator), the two labels
        // would cover each other: the rotor's goes on the line below.
        double rotorY = h * (r - rf) - 5;
        const int lineHeight = QFontMetrics(font).height();
        if (std::fabs(std::trunc(rotorY) - std::trunc(armatureY)) < lineHeight)
            rotorY = std::trunc(armatureY) + lineHeight;
        pointText(5, rotorY, tr("Rotor winding limited"));
    }

    // Turbine limit straight down from the rated point, stator end-iron limit rising at 20° from
    // Q = -1/xd; both on Xd whatever the generator type.
    const double y1 = invXd - pf * tan20;
    if (finite({pf, qr, y1})) {
        painter->drawLine(QLineF(pf, -qr, pf, y1));
        rectText(QRectF(0, h * (y1 - qr) / 2 - qr, textScale * pf, 20), Qt::AlignRight, tr("Turbine limitation"));
    }
    if (finite({pf, y1, invXd})) {
        painter->drawLine(QLineF(pf, y1, 0, invXd));
        const double yc = h * (invXd + y1) / 2 + y1;
        rectText(QRectF(QPointF(textScale * pf / 2, yc), QPointF(textScale, yc + 40)),
            Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, tr("Stator end iron limited"));
    }

    // The reactive-power under-excitation line, 0.1 per unit above the end-iron line.
    if (toInt(m_underExcitation) == 0) {
        setPen("#2266ff", Qt::DashLine);
        // The line the relay gets (drawn as y = -Q).
        const double ya = -GenWizCalculator::underExcitationQ(0.0, xd);
        const double yb = -GenWizCalculator::underExcitationQ(1.25, xd);
        if (finite({ya, yb})) {
            painter->drawLine(QLineF(0, ya, 1.25, yb));
            const double ym = ya + h * (ya + yb) / 2;
            rectText(QRectF(0, ym - 60, textScale * 0.625, 60), Qt::AlignLeft | Qt::AlignBottom | Qt::TextWordWrap,
                tr("Under excitation protection Q<"));
        }
    }

    // The rated power factor: along the rated point's direction from 0.9 to 1.1 of it.
    setPen("#00ae33", Qt::SolidLine);
    if (finite({pf, qr})) {
        painter->drawLine(QLineF(0.9 * pf, -0.9 * qr, 1.1 * pf, -1.1 * qr));
        pointText(textScale * 1.1 * pf + 5, h * (-1.1 * qr), tr("P.F."));
    }

    // Reverse power of the loss-of-prime-mover stage.
    const double reverse = reversePower(toInt(m_primeMover));
    setPen("#00c0fb", Qt::DashLine);
    painter->drawLine(QLineF(reverse, -1, reverse, 1));
    pointText(textScale * reverse + 5, -0.25 * h, tr("Loss of prime mover P<"));

    painter->restore();
}
