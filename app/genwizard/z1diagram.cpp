#include "z1diagram.h"

#include "diagramgeometry.h"
#include "genwizparamvalue.h"

#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

using DiagramGeometry::finite;

namespace {

constexpr double Sqrt3 = 1.7320508075688772;
constexpr float DegToRad = float(0.017453292519943295);
constexpr float RadToDeg = float(57.29577951308232);

QString readoutNumber(float v)
{
    return qIsFinite(v) ? QString::number(double(v), 'g', 6) : QStringLiteral("-");
}

} // namespace

// Every value of one drawing, in ohms, single precision as the calculator has them.
struct Z1Diagram::Geometry
{
    float zg = 0;
    float xd = 0; // Xd
    float xdHalf = 0; // X'd / 2
    float xfar = 0;
    float k = 0; // plot units per ohm

    bool underExcitation = false;
    bool transformer = false;
    bool transformerImpedance = false; // the first under-impedance circle, up to the transformer
    bool underImpedance = false; // the load- and field-limited circle
    bool system = false;

    float xt = 0;
    float z = 0;
    float r3 = 0;
    float x3 = 0;
    float xoff = 0;
    float rLoad = 0;
    float xlo = 0;
    float xhi = 0;
    float rneg = 0;
    float reactance = 0; // T, twice the transformer reactance
    float slopeDegrees = 0; // b, the reactance line's angle
    float ra = 0; // the reactance line's left end

    QStringList readout;
};

Z1Diagram::Z1Diagram(WizardParam *const (&params)[ParamCount], QGraphicsItem *parent)
    : QObject(nullptr)
    , QGraphicsItem(parent)
    , m_shadow(new QGraphicsDropShadowEffect(this))
{
    for (int i = 0; i < ParamCount; ++i)
        m_params[i] = params[i];
    setFlag(QGraphicsItem::ItemClipsToShape);
    m_shadow->setBlurRadius(3);
    m_shadow->setOffset(1, 1);
    setGraphicsEffect(m_shadow);
}

void Z1Diagram::setSize(int width, int height)
{
    prepareGeometryChange();
    m_width = width;
    m_height = height;
}

QRectF Z1Diagram::boundingRect() const
{
    return QRectF(-10, -10, m_width + 20, m_height + 20);
}

void Z1Diagram::updateDiagram()
{
    update();
}

QStringList Z1Diagram::readout() const
{
    return geometry().readout;
}

Z1Diagram::Geometry Z1Diagram::geometry() const
{
    auto number = [this](Param p) { return GenWizParamValue::toFloat(m_params[p]); };
    auto flag = [this](Param p) { return GenWizParamValue::toInt(m_params[p]); };
    Geometry g;
    auto note = [&g](const QString &name, float value) { g.readout << name << readoutNumber(value); };

    const float kv = number(GKv);
    const float mva = number(GMva);
    const float phaseVolts = float(kv / Sqrt3);
    g.zg = phaseVolts / ((mva / 3.0f) / phaseVolts);
    g.xd = number(Xd1) * g.zg;
    g.xdHalf = number(Xd2) * g.zg / 2.0f;
    g.xfar = g.xd + g.xdHalf;
    g.k = 1.0f / g.xfar;
    note(QStringLiteral("xd1 x zg"), g.xd);
    note(QStringLiteral("xd2/2*zg"), g.xdHalf);

    g.underExcitation = flag(Xex40) == 1;
    if (g.underExcitation)
        note(QStringLiteral("zg"), g.zg);

    const bool underImpedance = flag(Uim21) == 1;
    const float tsec = number(TSec13);
    const float secondarySquare = tsec * tsec / (kv * kv);
    g.transformer = flag(TxEnable) == 1;
    if (g.transformer) {
        const float xtgpu = number(Xt) * secondarySquare * (mva / number(TMva));
        g.xt = xtgpu * g.zg;
        note(QStringLiteral("xtgpu"), xtgpu);
        note(QStringLiteral("xt"), g.xt);
        g.transformerImpedance = underImpedance;
        if (underImpedance)
            note(QStringLiteral("z<"), g.xt);
    }

    const float pf = number(Gpf);
    const float zsa = number(Zsa);
    g.underImpedance = underImpedance;
    if (underImpedance) {
        const float za = 0.67f * g.zg / std::cos(zsa * DegToRad - std::acos(pf));
        const float phi = std::acos(pf) * RadToDeg;
        const float xs = flag(GenType) == 0 ? number(Xq1) : number(Xd1);
        const float sinPlus = std::sin(phi * DegToRad) + 1.0f / xs;
        const float qmax = std::sqrt(pf * pf + sinPlus * sinPlus) - 1.0f / xs;
        const float zb = 0.9f * kv * kv / (mva * qmax);
        g.z = std::fabs(zb >= za ? za : zb);
        note(QStringLiteral("z<<"), g.z);
    }

    g.system = flag(SxEnable) == 1;
    if (g.system) {
        // Zs is in ohm on the grid side, as the calculator takes it: referred to the generator side through
        // the transformer's ratio.
        const float zs = number(Zs);
        const float tpri = number(TPri13);
        const float tsec = number(TSec13);
        const float ratioSquare = tsec * tsec / (tpri * tpri);
        const float xsys = zs * std::sin(zsa * DegToRad);
        const float xsg = xsys * ratioSquare;
        const float zsg = zs * ratioSquare;
        g.r3 = zsg * std::cos(zsa * DegToRad);
        g.x3 = g.xt + xsg;
        // The system reactance as entered, in ohms, under the name of its per-unit value.
        note(QStringLiteral("xspu"), xsys);
        note(QStringLiteral("xsgpriohm"), xsg);
        note(QStringLiteral("zsgpriohm"), zsg);
        note(QStringLiteral("r3"), g.r3);
        note(QStringLiteral("x3"), g.x3);

        // The pole-slip quadrilateral: forward reach at the system point, reverse reach at twice X'd.
        g.xoff = -2.0f * number(Xd2) * g.zg;
        const float dx = g.x3 - g.xoff;
        const float length = std::sqrt(dx * dx + g.r3 * g.r3);
        const float angle = std::acos(g.r3 / dx) * RadToDeg;
        const float width = (90.0f - angle) * (1.0f / 180.0f) * length;
        g.rLoad = 0.67f * pf * g.zg;
        const float middle = g.xoff + length / 2.0f;
        g.xlo = middle - width;
        g.xhi = middle + width;
        g.rneg = g.r3 - g.rLoad;
        for (int i = 0; i < 3; ++i)
            g.readout << QString() << QString();
        note(QStringLiteral("x1"), g.x3);
        note(QStringLiteral("r1"), g.r3);
        note(QStringLiteral("x2"), g.xlo);
        note(QStringLiteral("r2"), g.rLoad);
        note(QStringLiteral("x3"), g.xoff);
        note(QStringLiteral("r3"), 0.0f);
        note(QStringLiteral("x4"), g.xhi);
        note(QStringLiteral("r4"), g.rneg);

        // The reactance line through twice the transformer reactance, square to the system angle.
        g.reactance = g.x3 - (g.x3 - 2.0f * g.xt);
        const float r5 = (g.reactance - g.xoff) * std::cos(angle * DegToRad);
        g.slopeDegrees = zsa - 90.0f;
        g.ra = g.xdHalf - g.xd;
        note(QStringLiteral("x5"), g.reactance);
        note(QStringLiteral("r5"), r5);
    }
    return g;
}

void Z1Diagram::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    const int w = m_width;
    const int h2 = m_height / 2;
    // Nothing to draw on before the page has given the size.
    if (w <= 0 || h2 <= 0)
        return;
    const Geometry g = geometry();
    // Every curve is scaled to the plot's far edge; without a real, positive one none can be placed.
    const bool scaled = finite({g.k, g.xfar}) && g.xfar > 0.0f;
    const double k = g.k;

    painter->save();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::TextAntialiasing);
    painter->setBrush(Qt::NoBrush);
    // R from -1 to 1 across, X from 1 at the top to -1 at the bottom.
    painter->scale(w * 0.5, -h2);
    painter->translate(1, -1);

    QPen pen;
    pen.setCosmetic(true);
    pen.setWidth(1);
    auto setPen = [&](const char *colour) {
        pen.setColor(QColor(QLatin1String(colour)));
        pen.setStyle(Qt::SolidLine);
        painter->setPen(pen);
    };
    // A circle of the given diameter in ohms whose top or bottom is at the given point on the X axis.
    auto circle = [&](double centreX, double diameter) {
        if (scaled && finite({centreX * k, diameter * k / 2}))
            painter->drawEllipse(QPointF(0, centreX * k), diameter * k / 2, diameter * k / 2);
    };
    auto line = [&](double r1, double x1, double r2, double x2) {
        if (scaled && finite({r1 * k, x1 * k, r2 * k, x2 * k}))
            painter->drawLine(QLineF(r1 * k, x1 * k, r2 * k, x2 * k));
    };

    setPen("#aaaaaa");
    painter->drawLine(QLineF(-1, 0, 1, 0));
    painter->drawLine(QLineF(0, -1, 0, 1));

    // Impedance-based under-excitation: the circles of diameter Xd and zg hanging from -X'd/2.
    if (g.underExcitation) {
        setPen("#ff0000");
        circle(-(g.xdHalf + g.xd / 2), g.xd);
        setPen("#ff00ff");
        circle(-(g.xdHalf + g.zg / 2), g.zg);
    }

    setPen("#3355ff");
    if (g.transformer) {
        line(0, 0, 0, g.xt);
        if (g.transformerImpedance) {
            setPen("#00ccff");
            circle(g.xt / 2, g.xt);
        }
    }
    if (g.underImpedance) {
        setPen("#00ffaa");
        circle(g.z / 2, g.z);
    }

    if (g.system) {
        setPen("#3355ff");
        line(0, g.xt, g.r3, g.x3);

        const double corners[] = {g.r3, g.x3, g.rLoad, g.xlo, 0, g.xoff, g.rneg, g.xhi};
        bool drawable = scaled;
        for (double c : corners)
            drawable = drawable && finite({c * k});
        if (drawable) {
            QPainterPath quadrilateral(QPointF(g.r3 * k, g.x3 * k));
            quadrilateral.lineTo(g.rLoad * k, g.xlo * k);
            quadrilateral.lineTo(0, g.xoff * k);
            quadrilateral.lineTo(g.rneg * k, g.xhi * k);
            quadrilateral.closeSubpath();
            QPen dashed = pen;
            dashed.setColor(QColor(0x00, 0xb0, 0xf0));
            dashed.setDashPattern({2, 8, 8, 8});
            painter->setPen(dashed);
            painter->drawPath(quadrilateral);
        }

        setPen("#ff0000");
        const float b = g.slopeDegrees * DegToRad;
        const float bReverse = (g.slopeDegrees + 180.0f) * DegToRad;
        line(g.ra, g.reactance + g.ra * std::tan(bReverse), g.xfar, g.reactance + g.xfar * std::tan(b));
    }
    painter->restore();

    // Scales and readout in item pixels.
    QFont font = painter->font();
    font.setPixelSize(8);
    painter->setFont(font);
    painter->setPen(QColor(0xff, 0xff, 0xff));
    const double w2 = w / 2;
    const double h2f = h2;
    for (int step = 0; step <= 8; ++step) {
        const double t = step * 0.25;
        if (qIsFinite(g.xfar)) {
            painter->drawText(
                QRectF(w2 * t - 10, h2f, 20, 40), Qt::AlignCenter, QString::number((t - 1) * g.xfar, 'f', 2));
            painter->drawText(
                QRectF(w2 + 20, h2f * t - 20, 20, 40), Qt::AlignCenter, QString::number((1 - t) * g.xfar, 'f', 2));
        }
        painter->drawLine(int(w2 * t), int(h2f - 5), int(w2 * t), int(h2f + 5));
        painter->drawLine(int(w2 - 5), int(h2f * t), int(w2 + 5), int(h2f * t));
    }
    for (int i = 0; i < g.readout.size(); i += 2) {
        const QString value = i + 1 < g.readout.size() ? g.readout.at(i + 1) : QString();
        painter->drawText(QPoint(0, 8 * i), g.readout.at(i) + QLatin1Char(' ') + value);
    }
    painter->restore();
}
