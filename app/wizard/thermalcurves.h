#ifndef THERMALCURVES_H
#define THERMALCURVES_H

#include "wizardparam.h"

#include <QColor>
#include <QMap>
#include <QPen>
#include <QPointF>
#include <QString>
#include <QVector>

// The curves of the motor wizard's thermal characteristic, worked out from the wizard's parameter map: the relay's
// thermal curves (cold and hot, or the water-cooled curve), the locked-rotor lines of the curve adaptation, the
// machine maker's target points and the operating point of the last calculation, in drawing order, with the
// upper ends of both axes. Only plottable points are kept: finite, with a time above 0 for the logarithmic axis.
// The map is only read; a name it lacks reads as 0.
class ThermalCurves
{
public:
    enum Kind {
        ColdTarget,
        WaterCooled,
        ColdThermal,
        ColdLockedRotor,
        HotTarget,
        HotThermal,
        HotLockedRotor,
        ColdAccelerationTarget,
        ColdStallTarget,
        HotAccelerationTarget,
        HotStallTarget,
        OperatingPoint
    };

    struct Curve
    {
        Kind kind = ColdTarget;
        QVector<QPointF> points; // current (× In), time (s)
        QColor colour;
        bool dashed = false;
    };

    struct Plot
    {
        int timeMax = 1000;
        double currentMax = 10.0;
        QVector<Curve> curves;
    };

    // The current sweep's resolution (× In) and the most points one sweep takes; the parameter limits allow
    // 4,000, a hand-set map far more.
    static constexpr double SweepStep = 0.01;
    static constexpr int MaxSweepPoints = 100000;

    static Plot compute(const QMap<QString, WizardParam> &params);
    // Solid (or dashed), width 2, square cap, bevel join.
    static QPen pen(const Curve &curve);
};

#endif // THERMALCURVES_H
