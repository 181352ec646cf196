#ifndef THERMALCALCULATION_H
#define THERMALCALCULATION_H

#include "wizardparam.h"

#include <QCoreApplication>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

// The motor wizard's nine calculated values, worked out from the plant data in the wizard's parameter map:
// the injected current (primary and secondary), the current scaled to the motor's nominal current, the
// negative-sequence effect, the ambient multiplier, the equivalent heating current, the machine temperature
// with its class limit, and the time to trip. Single precision throughout, as the relay computes.
//
// The calculation only reads the map (a name it lacks reads as 0) and hands back the texts for the model;
// the window emits them in order and shows the problems. A value that cannot be computed is left out and
// named, so that the model never receives "nan" or "inf"; a value the model will clamp to its limits is
// named with what was computed.
class ThermalCalculation
{
    Q_DECLARE_TR_FUNCTIONS(ThermalCalculation)

public:
    struct Value
    {
        QString name;
        QString text; // QString::number(x, 'g', 6), as every calculated value reaches the model
    };

    // One run's outcome. Until the calculators share a problem report, this is the motor's own.
    struct Result
    {
        QVector<Value> values; // in the order of resultNames(), without those that could not be computed
        QStringList problems; // one text per value not computed or clamped; empty when there is none
        bool sentValueAffected = false; // a problem concerns a value the motor write-out sends to the relay
    };

    // The nine results in the order the window hands them to the model.
    static const QStringList &resultNames();

    static Result calculate(const QMap<QString, WizardParam> &params);
};

#endif // THERMALCALCULATION_H
