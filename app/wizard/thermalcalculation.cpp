#include "thermalcalculation.h"

#include <QtMath>

#include <cmath>
#include <limits>

namespace {

using Params = QMap<QString, WizardParam>;

// The map is only read: a name it lacks is an empty text, that is 0.
QString valueText(const Params &params, const QString &name)
{
    const auto it = params.constFind(name);
    return it == params.cend() ? QString() : it->value;
}

// Single precision, as the relay computes; a text that is not a number (NaN among them) reads as 0.
float toNumber(const QString &text)
{
    const float x = text.toFloat();
    return qIsNaN(x) ? 0.0f : x;
}

float number(const Params &params, const char *name)
{
    return toNumber(valueText(params, QLatin1String(name)));
}

// Base 10; a text that is not a whole number reads as 0.
int integer(const Params &params, const QString &name)
{
    return valueText(params, name).toInt(nullptr, 10);
}

int integer(const Params &params, const char *name)
{
    return integer(params, QLatin1String(name));
}

// Seconds from thermal level x to level y (percent of the thermal capacity) on the curve of time constant
// tau (minutes). The level runs towards 100 % × I²/k², so the logarithm compares the distances of both
// levels from that steady level.
float thermalSeconds(double i2, float k, float x, float y, float tau)
{
    const double kx = double(k) * std::sqrt(double(x) / 100.0);
    const double ky = double(k) * std::sqrt(double(y) / 100.0);
    return float(60.0 * double(tau) * std::log((i2 - kx * kx) / (i2 - ky * ky)));
}

// The adiabatic stall time from level x to level y, with the safe stall time ts at the nominal starting
// current ilr; left to right, as the relay evaluates it.
float stallSeconds(float ilr, double i2, float x, float y, float ts)
{
    return float(double(ilr * ilr * ts) / i2 / 100.0 * double(y - x));
}

// The insulation classes A, B, F and H: temperature rise, hot-spot allowance and maximum, in °C.
constexpr int ClassCount = 4;
constexpr float ClassRise[ClassCount] = {60.0f, 80.0f, 105.0f, 125.0f};
constexpr float ClassHotSpot[ClassCount] = {5.0f, 10.0f, 10.0f, 15.0f};
constexpr float ClassMaximum[ClassCount] = {105.0f, 130.0f, 155.0f, 180.0f};

enum Output { IC, ICS, ScaledI, I2Effect, Ambient, Iem, MachineTemp, ClassTemp, TripTime, OutputCount };

// Of the nine, the motor write-out sends only the ambient multiplier (as the thermal curve's two ordinates).
constexpr bool SentToRelay[OutputCount] = {false, false, false, false, true, false, false, false, false};

// One output before it becomes text: its number, or why it has none.
struct Outcome
{
    float value = 0.0f;
    bool noTrip = false; // the time to trip: the motor never reaches the trip level
    QString notComputed; // the reason, when the value is missing (the class outside the table)
};

} // namespace

const QStringList &ThermalCalculation::resultNames()
{
    static const QStringList names = {"WIZ3_IC", "WIZ3_ICS", "WIZ3_SCALED_I", "WIZ3_I2_EFF", "WIZ3_AMBIENT",
        "WIZ3_IEM_CALC", "WIZ3_TM", "WIZ3_TMM", "WIZ3_TTRIP"};
    return names;
}

ThermalCalculation::Result ThermalCalculation::calculate(const QMap<QString, WizardParam> &params)
{
    // The inputs, read in the order the relay's description of the calculation gives them.
    const int curveSelector = integer(params, "WIZ3_CURVESEL");
    const float injected = number(params, "WIZ3_INJECTED_I");
    const float nominal = number(params, "MST1_INPRI");
    const float nps = number(params, "WIZ3_INJECTED_I2");
    const float npsFactor = number(params, "TOLM1_K_NPS");
    const float ambientTemp = number(params, "WIZ3_AMBT");
    const float altitude = number(params, "WIZ3_MALT");
    const int timeConstants = integer(params, "TOLM1_TCONST");
    const float hotLimit = number(params, "MST1_THOT");
    const float startLevel = number(params, "WIZ3_THERMALCAP");
    const float serviceFactor = number(params, "MST1_KSF");
    const float coldTau = number(params, "WIZ3_COLDTAU");
    const float tripLevel = number(params, "TOLM1_TRIPS_1");
    const float hotTau = number(params, "WIZ3_HOTTAU");
    const float pickup = number(params, "TOLM1_IN");
    const float curveTop = number(params, "CURVEX_TOP");
    const float curveK = number(params, "CURVEX_K");
    const float curveBottom = number(params, "CURVEX_BOTTOM");
    const float minLockedRotor = number(params, "MST1_MINLRC");
    const float stallCold = number(params, "MST1_SSTC");
    const float startCurrent = number(params, "MST1_LRCNOM");
    const float stallHot = number(params, "MST1_SSTH");
    const int curveAdaptation = integer(params, "MST1_CURIN");
    // Wider than int: a hand-edited selector of INT_MAX must not overflow on the way to a name.
    const qint64 ctInput = qint64(integer(params, "WIZ3_INPUTSEL")) + 1;
    const float ctPrimary = toNumber(valueText(params, QStringLiteral("M%1CT1_PRI").arg(ctInput)));
    const float ctSecondary = toNumber(valueText(params, QStringLiteral("M%1CT1_SEC").arg(ctInput)));
    const int insulationClass = integer(params, "TOLM1_NEMACL");

    const float scaled = injected / nominal;
    // The share of the negative sequence taken as a fraction first, so that without one Ieq is S exactly.
    const float equivalent = scaled * ((100.0f - nps) / 100.0f) + scaled * (nps / 100.0f) * npsFactor;

    const float a = ambientTemp <= -15.0f ? 1.05f
        : ambientTemp <= 40.0f            ? float(1.0 + double(40.0f - ambientTemp) / 1100.0)
                                          : 0.0f;
    const float b
        = ambientTemp > 40.0f && ambientTemp <= 60.0f ? float(1.0 - double(ambientTemp - 40.0f) * 0.01) : 0.0f;
    const float c = ambientTemp > 60.0f ? 0.8f : 0.0f;
    const float d = altitude > 1000.0f ? float(double(altitude - 1000.0f) / 15000.0) : 0.0f;
    const float ambient = a + b + c - d;

    const float iem = equivalent / ambient;
    const double i2 = double(iem) * double(iem);

    // Thermal-model time. The level runs towards the steady level 100 % × I²/k²; when that is at or below
    // the trip level and the motor starts below it, it never trips at this current (the logarithm's
    // argument is then not positive, or the time would come out negative).
    Outcome thermal;
    if (iem > pickup) {
        const double tripRoot = double(serviceFactor) * std::sqrt(double(tripLevel) / 100.0);
        thermal.noTrip = startLevel < tripLevel && !(i2 - tripRoot * tripRoot > 0.0);
        if (timeConstants == 0) {
            thermal.value = thermalSeconds(i2, serviceFactor, startLevel, tripLevel, coldTau);
        } else if (timeConstants == 1) {
            const float cold
                = hotLimit > startLevel ? thermalSeconds(i2, serviceFactor, startLevel, hotLimit, coldTau) : 0.0f;
            const float hotStart = startLevel >= hotLimit ? startLevel : hotLimit;
            const float hot = thermalSeconds(i2, serviceFactor, hotStart, tripLevel, hotTau);
            thermal.value = cold + hot;
        } else {
            thermal.noTrip = false;
        }
    }

    // Water-cooled time; from the pick-up current itself on. Where IEM^B is 1 the time is infinite, and
    // below 1 it comes out negative: the motor never trips at this current.
    Outcome waterCooled;
    if (iem >= pickup) {
        const float power = float(std::pow(double(iem), double(curveBottom)));
        if (power == 1.0f) {
            waterCooled.noTrip = true;
        } else {
            waterCooled.value = curveK + (curveK * curveTop + 1.0f) / (power - 1.0f);
            waterCooled.noTrip = waterCooled.value < 0.0f;
        }
    }

    // Time to trip: the water-cooled curve, the thermal model, or with curve adaptation the start and
    // stall override, which applies above the minimum locked-rotor current whatever the pick-up.
    Outcome trip = thermal;
    if (curveSelector == 1) {
        trip = waterCooled;
    } else if (curveAdaptation == 1 && (timeConstants == 0 || timeConstants == 1) && iem >= minLockedRotor) {
        trip = Outcome();
        const bool above = iem > minLockedRotor;
        if (timeConstants == 0) {
            if (above)
                trip.value = stallSeconds(startCurrent, i2, startLevel, tripLevel, stallCold);
        } else if (hotLimit > startLevel) {
            const float hot = stallSeconds(startCurrent, i2, hotLimit, tripLevel, stallHot);
            trip.value = above ? stallSeconds(startCurrent, i2, startLevel, hotLimit, stallCold) + hot : hot;
        } else {
            trip.value = stallSeconds(startCurrent, i2, startLevel, tripLevel, stallHot);
        }
    }

    Outcome outputs[OutputCount];
    outputs[IC].value = injected;
    outputs[ICS].value = injected / ctPrimary * ctSecondary;
    outputs[ScaledI].value = scaled;
    outputs[I2Effect].value = equivalent - scaled;
    outputs[Ambient].value = ambient;
    outputs[Iem].value = iem;
    if (insulationClass >= 0 && insulationClass < ClassCount) {
        outputs[MachineTemp].value
            = (ClassRise[insulationClass] + ClassHotSpot[insulationClass]) / 100.0f * startLevel + 40.0f;
        outputs[ClassTemp].value = ClassMaximum[insulationClass];
    } else {
        const QString why = tr("the insulation class %1 is none of 0 (A), 1 (B), 2 (F) and 3 (H).")
                                .arg(valueText(params, QStringLiteral("TOLM1_NEMACL")));
        outputs[MachineTemp].notComputed = why;
        outputs[ClassTemp].notComputed = why;
    }
    // Without a finite IEM every comparison above fails, which would read as a time of 0.
    if (!qIsFinite(iem)) {
        trip = Outcome();
        trip.value = std::numeric_limits<float>::quiet_NaN();
    }
    outputs[TripTime] = trip;

    // Why a value is not finite, by the inputs it comes from, the first cause first.
    const QString anyInput = tr("an input is not a finite number, or the result is out of range.");
    const QString whyScaled = nominal == 0.0f ? tr("the nominal current is 0.") : anyInput;
    const QString whyIem = !qIsFinite(equivalent) ? whyScaled
        : ambient == 0.0f                         ? tr("the ambient multiplier is 0.")
                                                  : anyInput;
    const QString whyReason[OutputCount]
        = {anyInput, ctPrimary == 0.0f ? tr("the primary rating of CT%1 is 0.").arg(ctInput) : anyInput, whyScaled,
            whyScaled, anyInput, whyIem, anyInput, anyInput,
            !qIsFinite(iem)               ? whyIem
                : startLevel >= tripLevel ? tr("the used thermal capacity is at or above the trip level.")
                                          : anyInput};
    const QString labels[OutputCount] = {tr("Injected current"), tr("Injected current (secondary)"),
        tr("Scaled current"), tr("I2 effect"), tr("Ambient multiplier"), tr("IEM"), tr("Machine temperature"),
        tr("Class temperature limit"), tr("Time to trip")};

    Result result;
    const QStringList &names = resultNames();
    auto report = [&](int output, const QString &problem) {
        result.problems << problem;
        if (SentToRelay[output])
            result.sentValueAffected = true;
    };
    for (int i = 0; i < OutputCount; ++i) {
        const Outcome &out = outputs[i];
        const auto record = params.constFind(names.at(i));
        if (!out.notComputed.isEmpty()) {
            report(i, tr("%1 cannot be computed: %2").arg(labels[i], out.notComputed));
            continue;
        }
        if (out.noTrip) {
            // The time's upper limit stands for "never": the relay's curve ends there.
            const QString limit = record != params.cend() && !record->max.trimmed().isEmpty()
                ? record->max.trimmed()
                : QStringLiteral("100000");
            result.values.append({names.at(i), limit});
            report(i, tr("The motor does not reach the trip level at this current."));
            continue;
        }
        if (!qIsFinite(out.value)) {
            report(i, tr("%1 cannot be computed: %2").arg(labels[i], whyReason[i]));
            continue;
        }
        const QString text = QString::number(double(out.value), 'g', 6);
        result.values.append({names.at(i), text});
        // The model keeps a value within its limits as it does for typed ones; say what was computed.
        if (record != params.cend()) {
            const float x = toNumber(text);
            if (x > toNumber(record->max))
                report(i,
                    tr("%1: the computed value %2 is above the upper limit %3, which is stored instead.")
                        .arg(labels[i], text, record->max.trimmed()));
            else if (toNumber(record->min) > x)
                report(i,
                    tr("%1: the computed value %2 is below the lower limit %3, which is stored instead.")
                        .arg(labels[i], text, record->min.trimmed()));
        }
    }
    return result;
}
