#include "thermalcurves.h"

#include <QBrush>
#include <QtMath>

#include <cmath>

namespace {

using Params = QMap<QString, WizardParam>;

QString valueText(const Params &params, const QString &name)
{
    const auto it = params.constFind(name);
    return it == params.cend() ? QString() : it->value;
}

float number(const Params &params, const QString &name)
{
    return valueText(params, name).toFloat();
}

float number(const Params &params, const char *name)
{
    return number(params, QLatin1String(name));
}

int integer(const Params &params, const char *name)
{
    return valueText(params, QLatin1String(name)).toInt(nullptr, 10);
}

// The logarithmic time axis shows only times above 0.
bool plottable(double current, double time)
{
    return qIsFinite(current) && qIsFinite(time) && time > 0.0;
}

void append(QVector<QPointF> &points, double current, double time)
{
    if (plottable(current, time))
        points.append(QPointF(current, time));
}

// The maker's points of one target family ("WIZ3_CCP%1%2": %1 the point, %2 0 for the current, 1 for the time).
QVector<QPointF> targetPoints(const Params &params, const char *pattern, int count)
{
    QVector<QPointF> points;
    for (int n = 1; n <= count; ++n) {
        const QString name = QString::fromLatin1(pattern).arg(n);
        append(points, number(params, name.arg(0)), number(params, name.arg(1)));
    }
    return points;
}

// The currents of one sweep: from the pick-up on, 0.01 × In a step, rounded to single precision after each step,
// as long as `next` accepts the current. A current that does not advance any more ends the sweep.
template<class Next> void sweep(float from, Next next)
{
    float x = from;
    for (int i = 0; i < ThermalCurves::MaxSweepPoints; ++i) {
        if (!next(x))
            return;
        const float advanced = float(double(x) + ThermalCurves::SweepStep);
        if (!(advanced > x))
            return;
        x = advanced;
    }
}

struct Inputs
{
    float k = 0; // service factor
    float pickup = 0;
    float maxCurrent = 0;
    float minLockedRotor = 0;
    float startCurrent = 0;
    bool adaptation = false;
};

// One thermal curve and its locked-rotor line: the time the thermal memory takes from level `from` to level
// `to` (percent of the thermal capacity), as the wizard's calculation works out the time to trip. The level
// runs towards 100 % x I^2/k^2.
void thermalCurve(const Inputs &in, float tau, float stallTime, float from, float to, QVector<QPointF> *curve,
    QVector<QPointF> *lockedRotor)
{
    const double k2 = double(in.k) * double(in.k);
    const double kFrom = k2 * double(from) / 100.0;
    const double kTo = k2 * double(to) / 100.0;
    auto time = [&](float x) {
        const double x2 = double(x) * double(x);
        return 60.0 * double(tau) * std::log((x2 - kFrom) / (x2 - kTo));
    };
    // Also when either is not a number.
    if (!(in.maxCurrent >= in.pickup))
        return;
    if (!in.adaptation) {
        sweep(in.pickup, [&](float x) {
            if (!(x <= in.maxCurrent))
                return false;
            append(*curve, x, time(x));
            return true;
        });
        return;
    }
    bool lineDrawn = in.pickup >= in.minLockedRotor;
    if (!lineDrawn) {
        sweep(in.pickup, [&](float x) {
            // Reaching the minimum locked-rotor current hands over to the line, unless the curve ends first.
            if (x >= in.minLockedRotor && in.minLockedRotor <= in.maxCurrent) {
                lineDrawn = true;
                return false;
            }
            if (x > in.maxCurrent)
                return false;
            append(*curve, x, time(x));
            return true;
        });
    }
    if (!lineDrawn)
        return;
    for (const float current : {in.minLockedRotor, in.maxCurrent}) {
        // Adiabatic: the share of the capacity between the two levels, at the safe stall time's rate.
        const float t = float(double(in.startCurrent * in.startCurrent * stallTime) / double(current * current)
            * double(to - from) / 100.0);
        append(*lockedRotor, current, t);
    }
}

} // namespace

QPen ThermalCurves::pen(const Curve &curve)
{
    return QPen(QBrush(curve.colour), 2, curve.dashed ? Qt::DashLine : Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
}

ThermalCurves::Plot ThermalCurves::compute(const QMap<QString, WizardParam> &params)
{
    Plot plot;
    const int maxTime = integer(params, "WIZ3_MAXT");
    plot.timeMax = maxTime == 0 ? 1000 : maxTime == 1 ? 10000 : 100000;
    const double maxCurrent = double(number(params, "MST1_MAXLRC")) + 1.0;
    // The axis needs an end it can show.
    plot.currentMax = qIsFinite(maxCurrent) && maxCurrent > 1.0 ? maxCurrent : 10.0;

    const int curveSelector = integer(params, "WIZ3_CURVESEL");
    const int timeConstants = integer(params, "TOLM1_TCONST");
    const int adaptation = integer(params, "MST1_CURIN");
    const int targets = integer(params, "WIZ3_ENGVAL");
    Inputs in;
    in.k = number(params, "MST1_KSF");
    in.pickup = number(params, "TOLM1_IN");
    in.maxCurrent = number(params, "MST1_MAXLRC");
    const float coldTau = number(params, "WIZ3_COLDTAU");
    const float hotTau = number(params, "WIZ3_HOTTAU");
    const float curveK = number(params, "CURVEX_K");
    const float curveTop = number(params, "CURVEX_TOP");
    const float curveBottom = number(params, "CURVEX_BOTTOM");
    in.minLockedRotor = number(params, "MST1_MINLRC");
    in.startCurrent = number(params, "MST1_LRCNOM");
    const float stallCold = number(params, "MST1_SSTC");
    const float stallHot = number(params, "MST1_SSTH");
    const float tripLevel = number(params, "TOLM1_TRIPS_1");
    const float hotLimit = number(params, "MST1_THOT");
    in.adaptation = adaptation == 1;

    const QColor lightTarget(150, 150, 150);
    const QColor darkTarget(50, 50, 50);
    auto add = [&](Kind kind, QVector<QPointF> points, const QColor &colour) {
        plot.curves.append({kind, std::move(points), colour, false});
    };

    if (targets == 1)
        add(ColdTarget, targetPoints(params, "WIZ3_CCP%1%2", 5), lightTarget);

    bool hotDrawn = false;
    if (curveSelector != 0) {
        QVector<QPointF> points;
        if (in.maxCurrent >= in.pickup) {
            sweep(in.pickup, [&](float x) {
                if (!(x <= in.maxCurrent))
                    return false;
                // Where x^B is 1 the time is infinite; the point is left out.
                const float power = float(std::pow(double(x), double(curveBottom)));
                append(points, x, double(curveK + (curveK * curveTop + 1.0f) / (power - 1.0f)));
                return true;
            });
        }
        add(WaterCooled, std::move(points), QColor(100, 20, 255));
    } else {
        const QColor cold(20, 20, 255);
        QVector<QPointF> curve;
        QVector<QPointF> line;
        // Cold: from an empty thermal memory to the trip level. Hot: from the hot limit to the trip level,
        // where the calculation of a hot motor starts.
        thermalCurve(in, coldTau, stallCold, 0.0f, tripLevel, &curve, &line);
        add(ColdThermal, std::move(curve), cold);
        if (!line.isEmpty())
            add(ColdLockedRotor, std::move(line), cold);
        if (timeConstants == 1) {
            if (targets == 1)
                add(HotTarget, targetPoints(params, "WIZ3_HCP%1%2", 5), darkTarget);
            const QColor hot(255, 20, 20);
            QVector<QPointF> hotCurve;
            QVector<QPointF> hotLine;
            thermalCurve(in, hotTau, stallHot, hotLimit, tripLevel, &hotCurve, &hotLine);
            add(HotThermal, std::move(hotCurve), hot);
            hotDrawn = true;
            if (!hotLine.isEmpty())
                add(HotLockedRotor, std::move(hotLine), hot);
        }
    }

    if (adaptation == 1 && targets == 1) {
        add(ColdAccelerationTarget, targetPoints(params, "WIZ3_CACP%1%2", 2), lightTarget);
        add(ColdStallTarget, targetPoints(params, "WIZ3_CSTP%1%2", 2), lightTarget);
        if (hotDrawn) {
            add(HotAccelerationTarget, targetPoints(params, "WIZ3_HACP%1%2", 2), darkTarget);
            add(HotStallTarget, targetPoints(params, "WIZ3_HSTP%1%2", 2), darkTarget);
        }
    }

    const float tripTime = number(params, "WIZ3_TTRIP");
    if (tripTime > 0.0f) {
        const float iem = number(params, "WIZ3_IEM_CALC");
        QVector<QPointF> points;
        append(points, iem, 1.0);
        append(points, iem, tripTime);
        if (!points.isEmpty())
            plot.curves.append({OperatingPoint, std::move(points), Qt::black, true});
    }
    return plot;
}
