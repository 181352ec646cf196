#include "wizarddiffcharac.h"

#include "logicaloperator.h"
#include "wizardparam.h"

#include <QFont>
#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QPen>
#include <QPolygonF>
#include <QtMath>

#include <algorithm>
#include <initializer_list>

namespace {

// A parameter as the plot reads it: single precision, a text that is no number as 0.
double number(const WizardParam *param)
{
    return param ? double(param->value.toFloat()) : 0.0;
}

bool allFinite(std::initializer_list<double> values)
{
    return std::all_of(values.begin(), values.end(), [](double v) { return qIsFinite(v); });
}

// Screen positions are turned into whole pixels for the texts; keep them where that is defined.
double onScreen(double v)
{
    return qBound(-1.0e6, v, 1.0e6);
}

} // namespace

WizardDiffCharac::WizardDiffCharac(WizardParam *pickup, WizardParam *turnPoint1, WizardParam *turnPoint2,
    WizardParam *slope1, WizardParam *slope2, WizardParam *biasPoint, WizardParam *diffPoint, const QString &title,
    QWidget *parent)
    : QWidget(parent)
    , m_pickup(pickup)
    , m_turnPoint1(turnPoint1)
    , m_turnPoint2(turnPoint2)
    , m_slope1(slope1)
    , m_slope2(slope2)
    , m_biasPoint(biasPoint)
    , m_diffPoint(diffPoint)
    , m_title(title)
{
    auto *shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(4);
    shadow->setOffset(1, 1);
    shadow->setColor(QColor(20, 20, 20, 220));
    setGraphicsEffect(shadow);
    setMinimumSize(400, 400);
    update();
}

WizardDiffCharac::~WizardDiffCharac() = default;

void WizardDiffCharac::setVisibilityCondition(QSharedPointer<LogicalOperator> condition)
{
    m_condition = std::move(condition);
}

void WizardDiffCharac::updateVisibility()
{
    if (m_condition)
        setVisible(m_condition->evaluate());
}

void WizardDiffCharac::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    paintCharacteristic(false);
}

void WizardDiffCharac::paintCharacteristic(bool restricted)
{
    if (m_condition && !m_condition->evaluate())
        return;

    // The value axes span a square of side L at (50, 50); the width only widens the title band.
    const int h = height();
    const int w = width();
    const double L = h - 100;

    const double P = number(m_pickup);
    const double T1 = number(m_turnPoint1);
    const double T2 = number(m_turnPoint2);
    const double S1 = number(m_slope1);
    const double S2 = restricted ? 0.0 : number(m_slope2);
    const double B = number(m_biasPoint);
    const double D = number(m_diffPoint);

    const double xmax = restricted ? B : std::max(5.0, B + 1);
    const double Y2 = P + S1 * (T2 - T1);
    const double Y3 = Y2 + S2 * (xmax - T2);
    const double yTop = restricted ? 1.2 * std::max(Y2, D) : 1.2 * std::max({Y2, D, Y3});
    const double sx = L / xmax;
    const double sy = L / yTop;

    QPainter painter(this);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(10);
    font.setWeight(75);
    painter.setFont(font);
    const QColor white(255, 255, 255);
    const QColor lineColour(0, 178, 255);
    painter.setPen(white);
    painter.drawText(QRectF(0, 0, w, 20), m_title);

    const auto frame = [&] {
        painter.setPen(lineColour);
        painter.drawLine(QPointF(50, 50), QPointF(h - 50, 50));
        painter.drawLine(QPointF(50, h - 50), QPointF(h - 50, h - 50));
    };
    // A range of zero (or one that is no number) has no scale: the frame and the title say that much.
    if (!(L > 0) || !(xmax > 0) || !(yTop > 0) || !allFinite({P, T1, T2, S1, S2, B, D, Y2, Y3, xmax, yTop, sx, sy})) {
        frame();
        return;
    }

    const auto X = [&](double x) { return onScreen(50 + x * sx); };
    // The pickup and slope 1 are where the settings differ; the unbiased stage lies far above them. The lower
    // 60 % of the height shows 0 to 1.5 x the end of slope 1 at its own scale, the rest the range above it,
    // so that neither is squeezed into a few pixels. A plot whose top is near that end stays linear.
    const double yLow = 1.5 * std::max(Y2, P);
    const bool split = yLow > 0 && yTop > 2.0 * yLow;
    const double lowShare = 0.6 * L;
    const auto Y = [&](double y) {
        if (!split)
            return onScreen(50 + L - y * sy);
        if (y <= yLow)
            return onScreen(50 + L - y * lowShare / yLow);
        return onScreen(50 + L - lowShare - (y - yLow) * (L - lowShare) / (yTop - yLow));
    };

    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 140, 140));
    painter.drawPolygon(QPolygonF({{X(0), Y(0)}, {X(xmax), Y(0)}, {X(xmax), Y(P)}, {X(0), Y(P)}}));
    painter.setBrush(QColor(140, 200, 255));
    painter.drawPolygon(QPolygonF({{X(0), Y(P)}, {X(T2), Y(P)}, {X(T2), Y(Y2)}}));
    painter.setBrush(QColor(255, 255, 150));
    painter.drawPolygon(QPolygonF({{X(T2), Y(P)}, {X(xmax), Y(P)}, {X(xmax), Y(D)}, {X(B), Y(D)}, {X(T2), Y(Y2)}}));
    painter.setBrush(Qt::NoBrush);

    frame();

    QPen dotted(lineColour);
    dotted.setStyle(Qt::DotLine);
    for (const double level : {P, Y2, D}) {
        painter.setPen(dotted);
        painter.drawLine(QPointF(50, Y(level)), QPointF(h - 50, Y(level)));
        painter.setPen(white);
        painter.drawText(QPoint(0, int(Y(level))), QString::number(level, 'f', 2));
    }
    painter.drawText(QPoint(0, 50), QStringLiteral("IDiff%"));

    const struct
    {
        double x;
        bool solid;
    } verticals[] = {{T1, true}, {xmax, true}, {T2, false}, {B, false}};
    for (const auto &guide : verticals) {
        painter.setPen(guide.solid ? QPen(lineColour) : dotted);
        painter.drawLine(QPointF(X(guide.x), h - 50), QPointF(X(guide.x), 50));
        painter.setPen(white);
        painter.drawText(QPoint(int(X(guide.x) - 2), h - 40), QString::number(guide.x, 'f', 2));
    }
    painter.drawText(QPoint(h - 50, h - 30), QStringLiteral("IBias xIn"));

    // The curve joins turn point 2 straight to the unbiased stage; slope 2 only sets the plot's range.
    const QPointF curve[] = {{X(0), Y(P)}, {X(T1), Y(P)}, {X(T2), Y(Y2)}, {X(B), Y(D)}, {X(xmax), Y(D)}};
    painter.save();
    // Drawn in a frame whose y grows upwards from the bottom of the plot area, as the values do.
    painter.setTransform(QTransform().translate(0, L).scale(1, -1));
    painter.setRenderHint(QPainter::Antialiasing, true);
    QPolygonF mirrored;
    for (const QPointF &point : curve)
        mirrored << QPointF(point.x(), L - point.y());
    painter.setPen(QPen(QColor(255, 100, 100), 2));
    painter.drawPolyline(mirrored);
    painter.restore();

    // The turn points at their own corners, each slope's name halfway along it, just below the curve.
    painter.setPen(QColor(200, 50, 50));
    const auto mid = [](const QPointF &a, const QPointF &b) { return (a + b) / 2; };
    painter.drawText(QPoint(int(curve[1].x()) + 3, int(curve[1].y()) - 3), QStringLiteral("TP1"));
    painter.drawText(QPoint(int(curve[2].x()) + 3, int(curve[2].y()) + 12), QStringLiteral("TP2"));
    const QPointF sp1 = mid(curve[1], curve[2]);
    const QPointF sp2 = mid(curve[2], curve[3]);
    painter.drawText(QPoint(int(sp1.x()), int(sp1.y() + 10)), QStringLiteral("SP1"));
    painter.drawText(QPoint(int(sp2.x()), int(sp2.y() + 10)), QStringLiteral("SP2"));
}
