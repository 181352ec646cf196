#include "wizardcalculator.h"

#include "wizardlog.h"

#include <QtDebug>
#include <QtMath>

#include <cmath>
#include <limits>

// The steps divide as IEEE floats do: a zero divisor gives an infinity or NaN there, which the step's
// checks keep from the model.
static_assert(std::numeric_limits<float>::is_iec559, "IEEE 754 floats expected");

namespace {

constexpr double Sqrt3 = 1.7320508075688772;

// A quantity computed in double and held as a float. Beyond the float's range it is an infinity, which the
// write refuses; said here rather than left to the conversion.
float narrow(double x)
{
    constexpr double largest = std::numeric_limits<float>::max();
    if (x > largest)
        return std::numeric_limits<float>::infinity();
    if (x < -largest)
        return -std::numeric_limits<float>::infinity();
    return float(x);
}

// What the user reads about a result, and whether the transformer write-out sends it to the relay (then a
// result left stale or cut off keeps the wizard from writing).
struct ResultInfo
{
    const char *name;
    const char *label;
    const char *unit;
    bool sent;
};

const ResultInfo Results[] = {
    {"WIZ1_HVINOMC", QT_TRANSLATE_NOOP("WizardCalculator", "The HV rated current"), "A", false},
    {"WIZ1_HVINOMC2", QT_TRANSLATE_NOOP("WizardCalculator", "The HV rated current at the CT secondary"), "A", false},
    {"WIZ1_LVINOMC", QT_TRANSLATE_NOOP("WizardCalculator", "The LV rated current"), "A", false},
    {"WIZ1_LVINOMC2", QT_TRANSLATE_NOOP("WizardCalculator", "The LV rated current at the CT secondary"), "A", false},
    {"DIF1_PICKUP_1", QT_TRANSLATE_NOOP("WizardCalculator", "The basic pickup"), "%", true},
    {"DIF1_TP2_1", QT_TRANSLATE_NOOP("WizardCalculator", "Turn point 2"), "× In", false},
    {"DIF1_SL2_1", QT_TRANSLATE_NOOP("WizardCalculator", "Slope 2"), "%", true},
    {"DIF1_SL1_1", QT_TRANSLATE_NOOP("WizardCalculator", "Slope 1"), "%", true},
    {"WIZ1_PICKUP2_1", QT_TRANSLATE_NOOP("WizardCalculator", "The differential current at turn point 2"), "%", false},
    {"DIF1_PICKUP_INST_1", QT_TRANSLATE_NOOP("WizardCalculator", "The unbiased stage's pickup"), "%", true},
    {"WIZ1_BIAS_INST", QT_TRANSLATE_NOOP("WizardCalculator", "The bias where slope 2 meets the unbiased stage"), "× In",
        false},
    {"DIF1_HVR_PICKUP_1", QT_TRANSLATE_NOOP("WizardCalculator", "The HV REF basic pickup"), "%", true},
    {"DIF1_HVR_TP2_1", QT_TRANSLATE_NOOP("WizardCalculator", "The HV REF turn point 2"), "× In", true},
    {"DIF1_HVR_SL2_1", QT_TRANSLATE_NOOP("WizardCalculator", "The HV REF slope 2"), "%", true},
    {"DIF1_LVR_PICKUP_1", QT_TRANSLATE_NOOP("WizardCalculator", "The LV REF basic pickup"), "%", true},
    {"DIF1_LVR_TP2_1", QT_TRANSLATE_NOOP("WizardCalculator", "The LV REF turn point 2"), "× In", true},
    {"DIF1_LVR_SL2_1", QT_TRANSLATE_NOOP("WizardCalculator", "The LV REF slope 2"), "%", true},
    {"WIZ1_LV3FLTC", QT_TRANSLATE_NOOP("WizardCalculator", "The LV three-phase fault current"), "A", false},
    {"WIZ1_HV3FLTC", QT_TRANSLATE_NOOP("WizardCalculator", "The HV three-phase fault current"), "A", false},
    {"WIZ1_HV3FLTC2", QT_TRANSLATE_NOOP("WizardCalculator", "The HV three-phase fault current at the CT secondary"),
        "A", false},
    {"WIZ1_HV3FLTC3", QT_TRANSLATE_NOOP("WizardCalculator", "The HV three-phase fault current in rated currents"),
        "× In", false},
    {"WIZ1_LV3FLTC2", QT_TRANSLATE_NOOP("WizardCalculator", "The LV three-phase fault current at the CT secondary"),
        "A", false},
    {"WIZ1_LV3FLTC3", QT_TRANSLATE_NOOP("WizardCalculator", "The LV three-phase fault current in rated currents"),
        "× In", false},
    {"WIZ1_HV1FLTC", QT_TRANSLATE_NOOP("WizardCalculator", "The HV earth-fault current"), "A", false},
    {"WIZ1_HV1FLTC2",
        QT_TRANSLATE_NOOP("WizardCalculator", "The HV earth-fault current at the star-point CT secondary"), "A", false},
    {"WIZ1_HV1FLTC3",
        QT_TRANSLATE_NOOP("WizardCalculator", "The HV earth-fault current in star-point CT primary currents"), "× I0n",
        false},
    {"WIZ1_LV1FLTC", QT_TRANSLATE_NOOP("WizardCalculator", "The LV earth-fault current"), "A", false},
    {"WIZ1_LV1FLTC2",
        QT_TRANSLATE_NOOP("WizardCalculator", "The LV earth-fault current at the star-point CT secondary"), "A", false},
    {"WIZ1_LV1FLTC3",
        QT_TRANSLATE_NOOP("WizardCalculator", "The LV earth-fault current in star-point CT primary currents"), "× I0n",
        false},
    {"_WIZ1_HVSACTUAL", QT_TRANSLATE_NOOP("WizardCalculator", "The HV phase CT's burden"), "VA", false},
    {"_WIZ1_ALFACT_HV", QT_TRANSLATE_NOOP("WizardCalculator", "The HV phase CT's saturation limit"), "A", false},
    {"_WIZ1_LVSACTUAL", QT_TRANSLATE_NOOP("WizardCalculator", "The LV phase CT's burden"), "VA", false},
    {"_WIZ1_ALFACT_LV", QT_TRANSLATE_NOOP("WizardCalculator", "The LV phase CT's saturation limit"), "A", false},
    {"_WIZ1_REFHVSACTUAL", QT_TRANSLATE_NOOP("WizardCalculator", "The HV star-point CT's burden"), "VA", false},
    {"_WIZ1_ALFACT_HVREF", QT_TRANSLATE_NOOP("WizardCalculator", "The HV star-point CT's saturation limit"), "A",
        false},
    {"_WIZ1_REFLVSACTUAL", QT_TRANSLATE_NOOP("WizardCalculator", "The LV star-point CT's burden"), "VA", false},
    {"_WIZ1_ALFACT_LVREF", QT_TRANSLATE_NOOP("WizardCalculator", "The LV star-point CT's saturation limit"), "A",
        false},
    {"_WIZ1_HVCTCHECK", QT_TRANSLATE_NOOP("WizardCalculator", "The HV phase CT check"), "", false},
    {"_WIZ1_LVCTCHECK", QT_TRANSLATE_NOOP("WizardCalculator", "The LV phase CT check"), "", false},
    {"_WIZ1_HVREFCHECK", QT_TRANSLATE_NOOP("WizardCalculator", "The HV star-point CT check"), "", false},
    {"_WIZ1_LVREFCHECK", QT_TRANSLATE_NOOP("WizardCalculator", "The LV star-point CT check"), "", false},
    {"_WIZ1_HVR_TP2DIFF", QT_TRANSLATE_NOOP("WizardCalculator", "The HV REF differential current at turn point 2"), "%",
        false},
    {"_WIZ1_LVR_TP2DIFF", QT_TRANSLATE_NOOP("WizardCalculator", "The LV REF differential current at turn point 2"), "%",
        false},
    {"_WIZ1_HVFPW", QT_TRANSLATE_NOOP("WizardCalculator", "The bias of the HV REF slope 2 end point"), "× In", false},
    {"_WIZ1_HVFPH", QT_TRANSLATE_NOOP("WizardCalculator", "The differential current of the HV REF slope 2 end point"),
        "%", false},
    {"_WIZ1_LVFPW", QT_TRANSLATE_NOOP("WizardCalculator", "The bias of the LV REF slope 2 end point"), "× In", false},
    {"_WIZ1_LVFPH", QT_TRANSLATE_NOOP("WizardCalculator", "The differential current of the LV REF slope 2 end point"),
        "%", false},
};

const ResultInfo &resultInfo(const QString &name)
{
    for (const ResultInfo &info : Results) {
        if (name == QLatin1String(info.name))
            return info;
    }
    // Every step writes a name of the table; this only keeps a misspelt name from reading past it.
    static const ResultInfo unknown = {"", "", "", true};
    return unknown;
}

QString withUnit(const QString &number, const char *unit)
{
    return *unit ? number + QLatin1Char(' ') + QString::fromUtf8(unit) : number;
}

const QString MVA = QStringLiteral("TRF1_NOMMVA");
const QString HVKV = QStringLiteral("TRF1_NOMHVVOLT");
const QString LVKV = QStringLiteral("TRF1_NOMLVVOLT");
const QString ZK = QStringLiteral("TRF1_NOMZK");
const QString HVPRI = QStringLiteral("M1CT1_PRI");
const QString HVSEC = QStringLiteral("M1CT1_SEC");
const QString LVPRI = QStringLiteral("M2CT1_PRI");
const QString LVSEC = QStringLiteral("M2CT1_SEC");
const QString MARGIN = QStringLiteral("WIZ1_PROTMARGIN");
const QString IEDACC = QStringLiteral("WIZ1_IEDACC");
const QString TP2CURR = QStringLiteral("WIZ1_TP2CURR");
const QString BIASMODE = QStringLiteral("TRF1_BIASMODE");
const QString HVINOMC = QStringLiteral("WIZ1_HVINOMC");
const QString LVINOMC = QStringLiteral("WIZ1_LVINOMC");

} // namespace

WizardCalculator::WizardCalculator(QObject *parent)
    : QObject(parent)
    , m_wireResistance {0.0135f, 0.00812f, 0.00508f, 0.00338f}
{ }

void WizardCalculator::setParameters(QMap<QString, WizardParam> *params)
{
    m_params = params;
}

float WizardCalculator::wireResistance(int index) const
{
    constexpr int count = int(sizeof m_wireResistance / sizeof m_wireResistance[0]);
    return m_wireResistance[index >= 0 && index < count ? index : 0];
}

void WizardCalculator::calculate()
{
    if (!m_params) {
        qCWarning(lcWizard, "WizardCalculator: calculate() before setParameters()");
        return;
    }
    // A write can make the window report a change of its own, which runs the calculation again inside
    // this one: that run keeps its own record, and this one goes on with what the map then holds.
    Run run;
    Run *const outer = m_run;
    m_run = &run;

    calcHvNominalCurrent();
    calcLvNominalCurrent();
    calcBasicPickup();
    calcTurnPoint2();
    calcSlope2();
    calcSlope1();
    calcPickup2AndInst();
    calcInstBias();
    calcHvRefPickup();
    calcHvRefTurnPoint2();
    calcHvRefSlope2();
    calcLvRefPickup();
    calcLvRefTurnPoint2();
    calcLvRefSlope2();
    calcThreePhaseFaultCurrents();
    calcEarthFaultCurrents();
    calcHvCtSaturation();
    calcLvCtSaturation();
    calcHvRefCtSaturation();
    calcLvRefCtSaturation();
    calcCtChecks();
    calcHvRefTurnPoint2Diff();
    calcLvRefTurnPoint2Diff();
    calcHvRefEndPoint();
    calcLvRefEndPoint();

    m_run = outer;
    // Kept before the signal, so that a window reading writeBlocked() in its slot sees this run's answer.
    m_problems = run.problems;
    emit problemsChanged(m_problems.shown());
}

// --- Reading -------------------------------------------------------------------------------------------

const WizardParam *WizardCalculator::find(const QString &name) const
{
    const auto it = m_params->constFind(name);
    return it == m_params->constEnd() ? nullptr : &it.value();
}

QString WizardCalculator::text(const QString &name) const
{
    const WizardParam *param = find(name);
    return param ? param->value : QString();
}

float WizardCalculator::number(const QString &name) const
{
    return text(name).toFloat();
}

int WizardCalculator::integer(const QString &name) const
{
    return text(name).toInt(nullptr, 10);
}

int WizardCalculator::truncated(const QString &name) const
{
    // Only ever compared with 0; a value beyond int's range keeps its sign, NaN and infinities read as 0.
    const float x = number(name);
    if (!qIsFinite(x))
        return 0;
    if (x >= 2147483647.0f)
        return std::numeric_limits<int>::max();
    if (x <= -2147483648.0f)
        return std::numeric_limits<int>::min();
    return int(x);
}

float WizardCalculator::option(const QString &name) const
{
    const WizardParam *param = find(name);
    if (!param)
        return 0.0f;
    // An index outside the list (only a file or a fault can store one) reads as the first option.
    int index = param->value.toInt(nullptr, 10);
    if (index < 0 || index >= param->options.size())
        index = 0;
    return param->options.value(index).toFloat();
}

float WizardCalculator::current(const QString &name, Check &check) const
{
    if (m_run->skipped.contains(name)) {
        check.fail(tr("it needs %1, which could not be computed").arg(name));
        return 0.0f;
    }
    // The model keeps a current within its field; a check against the plant needs the current itself.
    const auto it = m_run->clamped.constFind(name);
    return it != m_run->clamped.constEnd() ? narrow(it.value()) : number(name);
}

QString WizardCalculator::zero(const QString &name) const
{
    return find(name) ? tr("%1 is 0").arg(name) : tr("%1 is missing").arg(name);
}

// --- Writing -------------------------------------------------------------------------------------------

void WizardCalculator::write(const QString &name, double value, const Check &check)
{
    const ResultInfo &info = resultInfo(name);
    const QString what = tr(info.label);
    if (!check.ok() || !qIsFinite(value)) {
        m_run->skipped.insert(name);
        m_run->problems.notComputed(
            name, what, check.ok() ? tr("the result is not a finite number") : check.why(), info.sent);
        return;
    }
    const QString computed = QString::number(value, 'g', 6);
    emit writeValue(name, computed);

    // The model rounds to the step and holds the value within the field's limits; more than half a step
    // beyond a limit is a value cut off, not rounded.
    const WizardParam *param = find(name);
    if (!param)
        return;
    const double shown = computed.toDouble();
    const double halfStep = std::fabs(param->step.toDouble()) / 2;
    const double upper = double(param->max.toFloat());
    const double lower = double(param->min.toFloat());
    if (shown > upper + halfStep || shown < lower - halfStep) {
        m_run->clamped.insert(name, value);
        m_run->problems.clamped(
            name, what, withUnit(computed, info.unit), withUnit(param->value, info.unit), info.sent);
    }
}

// --- Rated currents ------------------------------------------------------------------------------------

void WizardCalculator::calcHvNominalCurrent()
{
    calcNominalCurrent("TRF1_NOMHVVOLT", "M1CT1_PRI", "M1CT1_SEC", "WIZ1_HVINOMC", "WIZ1_HVINOMC2");
}

void WizardCalculator::calcLvNominalCurrent()
{
    calcNominalCurrent("TRF1_NOMLVVOLT", "M2CT1_PRI", "M2CT1_SEC", "WIZ1_LVINOMC", "WIZ1_LVINOMC2");
}

void WizardCalculator::calcNominalCurrent(
    const char *voltage, const char *primary, const char *secondary, const char *rated, const char *ratedSecondary)
{
    const QString kvName = QLatin1String(voltage);
    const QString priName = QLatin1String(primary);
    const float kv = number(kvName);
    const float pri = number(priName);
    const float sec = number(QLatin1String(secondary));

    Check ratedCheck;
    ratedCheck.nonZero(kv, zero(kvName));
    const float i = narrow(number(MVA) * 1000000 / (kv * 1000 * Sqrt3));
    Check secondaryCheck = ratedCheck;
    secondaryCheck.nonZero(pri, zero(priName));
    const float i2 = i / pri * sec;

    write(QLatin1String(rated), i, ratedCheck);
    write(QLatin1String(ratedSecondary), i2, secondaryCheck);
}

// --- Biased differential characteristic ----------------------------------------------------------------

void WizardCalculator::calcBasicPickup()
{
    Check check;
    float auxShare = 0.0f;
    if (integer(QStringLiteral("WIZ1_AUXOUT")) == 1) {
        const float aux = number(QStringLiteral("WIZ1_AUTSIZE"));
        // Without an auxiliary transformer the share is 0 whatever the power; only a share needs it.
        if (aux != 0.0f) {
            const float mva = number(MVA);
            check.nonZero(mva, zero(MVA));
            auxShare = aux / mva * 100;
        }
    }
    const float pickup = number(QStringLiteral("WIZ1_HVCTACC")) + number(QStringLiteral("WIZ1_LVCTACC"))
        + 2 * option(IEDACC) + auxShare + number(QStringLiteral("WIZ1_TRFMAGI")) + number(MARGIN);
    write(QStringLiteral("DIF1_PICKUP_1"), pickup, check);
}

void WizardCalculator::calcTurnPoint2()
{
    write(QStringLiteral("DIF1_TP2_1"), number(TP2CURR), Check());
}

void WizardCalculator::calcSlope2()
{
    write(QStringLiteral("DIF1_SL2_1"), truncated(BIASMODE) != 0 ? 100.0f : 200.0f, Check());
}

void WizardCalculator::calcSlope1()
{
    const QString slope1 = QStringLiteral("DIF1_SL1_1");
    if (truncated(QStringLiteral("WIZ1_ENATC")) == 0) {
        write(slope1, 0.01f, Check());
        return;
    }

    Check check;
    // At the extreme tap the ratio (1 - tc) × Uh / Ul reaches 0 at a range of 100 % and turns negative
    // beyond: no slope then means anything. The range is also judged in double precision, so that a float
    // product just short of 1 does not let an exact 100 % through.
    const QString steps = QStringLiteral("WIZ1_TCSTEPS");
    const QString stepSize = QStringLiteral("WIZ1_TCSTEPSIZE");
    const float tc = number(stepSize) / 100 * number(steps);
    if (tc >= 1.0f || double(number(stepSize)) * double(number(steps)) >= 100.0 - 1e-6)
        check.fail(tr("the tap changer range (%1 × %2 %) reaches 100 %").arg(text(steps), text(stepSize)));

    const float hvRated = current(HVINOMC, check);
    const float lvRated = current(LVINOMC, check);
    const float hvPri = number(HVPRI);
    const float hvSec = number(HVSEC);
    const float lvPri = number(LVPRI);
    const float lvSec = number(LVSEC);
    const float hvKv = number(HVKV);
    const float lvKv = number(LVKV);
    const float load = number(TP2CURR);
    check.nonZero(hvKv, zero(HVKV))
        .nonZero(lvKv, zero(LVKV))
        .nonZero(hvPri, zero(HVPRI))
        .nonZero(hvSec, zero(HVSEC))
        .nonZero(lvPri, zero(LVPRI))
        .nonZero(lvSec, zero(LVSEC))
        .nonZero(hvRated, zero(HVINOMC))
        .nonZero(lvRated, zero(LVINOMC))
        .nonZero(load, zero(TP2CURR));

    const float hvBase = 1 / (hvRated * hvSec / hvPri);
    const float lvBase = 1 / (lvRated * lvSec / lvPri);
    const float uh = hvKv * 1000;
    const float ul = lvKv * 1000;
    const float ratio = (1 - tc) * uh / ul;
    const float x = load * lvRated;
    const float r = x / (lvPri / lvSec) * lvBase;
    const float p = x / ratio / (hvPri / hvSec) * hvBase;
    const float sum = std::fabs(p) + std::fabs(r);
    check.nonZero(ratio, tr("the voltage ratio at the extreme tap is 0")).nonZero(sum, tr("the load currents are 0"));
    write(slope1, number(MARGIN) + std::fabs(p - r) / (sum * 0.5) * 100, check);
}

void WizardCalculator::calcPickup2AndInst()
{
    const float slope1 = number(QStringLiteral("DIF1_SL1_1"));
    const float tp1 = number(QStringLiteral("DIF1_TP1_1"));
    const float tp2 = number(QStringLiteral("DIF1_TP2_1"));
    const float pickup = number(QStringLiteral("DIF1_PICKUP_1"));
    const float pickup2 = (slope1 / 100 * (tp2 - tp1) + pickup / 100) * 100;
    const float inst = number(MARGIN) + 600;
    write(QStringLiteral("WIZ1_PICKUP2_1"), pickup2, Check());
    write(QStringLiteral("DIF1_PICKUP_INST_1"), inst, Check());
    // The unbiased stage is not restrained: a through fault whose current exceeds it (the transformer fed
    // from a stiff grid gives 100 / Zk times its rated current) can trip it when the CTs saturate unequally.
    const float zk = number(ZK);
    if (zk > 0) {
        const float through = 100.0f / zk * 100.0f;
        if (qIsFinite(inst) && inst < through)
            m_run->problems.warning(
                tr("The unbiased stage's pickup (%1 %) lies below the through-fault current of %2 x In at Zk "
                   "%3 %: an external fault may trip it.")
                    .arg(QString::number(double(inst), 'f', 0), QString::number(double(through) / 100.0, 'f', 2),
                        QString::number(double(zk), 'f', 2)));
    }
}

void WizardCalculator::calcInstBias()
{
    const QString slope2Name = QStringLiteral("DIF1_SL2_1");
    const float slope2 = number(slope2Name);
    Check check;
    check.nonZero(slope2, zero(slope2Name));
    const float bias
        = (number(QStringLiteral("DIF1_PICKUP_INST_1")) - number(QStringLiteral("WIZ1_PICKUP2_1"))) / slope2
        + number(QStringLiteral("DIF1_TP2_1"));
    write(QStringLiteral("WIZ1_BIAS_INST"), bias, check);
}

// --- Restricted earth-fault characteristics ------------------------------------------------------------

void WizardCalculator::calcHvRefPickup()
{
    calcRefPickup("WIZ1_HVCTACC", "WIZ1_REF1LVCTACC", "DIF1_HVR_PICKUP_1");
}

void WizardCalculator::calcLvRefPickup()
{
    calcRefPickup("WIZ1_LVCTACC", "WIZ1_REF2LVCTACC", "DIF1_LVR_PICKUP_1");
}

void WizardCalculator::calcRefPickup(const char *phaseAccuracy, const char *starAccuracy, const char *pickup)
{
    const float value = number(QLatin1String(phaseAccuracy)) + number(QLatin1String(starAccuracy)) + 2 * option(IEDACC)
        + number(MARGIN);
    write(QLatin1String(pickup), value, Check());
}

void WizardCalculator::calcHvRefTurnPoint2()
{
    write(QStringLiteral("DIF1_HVR_TP2_1"), number(TP2CURR), Check());
}

void WizardCalculator::calcLvRefTurnPoint2()
{
    write(QStringLiteral("DIF1_LVR_TP2_1"), number(TP2CURR), Check());
}

void WizardCalculator::calcHvRefSlope2()
{
    write(QStringLiteral("DIF1_HVR_SL2_1"), truncated(BIASMODE) != 0 ? 100.0f : 200.0f, Check());
}

void WizardCalculator::calcLvRefSlope2()
{
    write(QStringLiteral("DIF1_LVR_SL2_1"), truncated(BIASMODE) != 0 ? 100.0f : 200.0f, Check());
}

void WizardCalculator::calcHvRefTurnPoint2Diff()
{
    calcRefTurnPoint2Diff(
        "DIF1_HVR_TP1_1", "DIF1_HVR_TP2_1", "DIF1_HVR_SL1_1", "DIF1_HVR_PICKUP_1", "_WIZ1_HVR_TP2DIFF");
}

void WizardCalculator::calcLvRefTurnPoint2Diff()
{
    calcRefTurnPoint2Diff(
        "DIF1_LVR_TP1_1", "DIF1_LVR_TP2_1", "DIF1_LVR_SL1_1", "DIF1_LVR_PICKUP_1", "_WIZ1_LVR_TP2DIFF");
}

void WizardCalculator::calcRefTurnPoint2Diff(
    const char *tp1, const char *tp2, const char *sl1, const char *pickup, const char *diff)
{
    const float value = (number(QLatin1String(tp2)) - number(QLatin1String(tp1))) * number(QLatin1String(sl1))
        + number(QLatin1String(pickup));
    write(QLatin1String(diff), value, Check());
}

void WizardCalculator::calcHvRefEndPoint()
{
    calcRefEndPoint("DIF1_HVR_TP2_1", "DIF1_HVR_SL2_1", "_WIZ1_HVR_TP2DIFF", "_WIZ1_HVFPW", "_WIZ1_HVFPH");
}

void WizardCalculator::calcLvRefEndPoint()
{
    calcRefEndPoint("DIF1_LVR_TP2_1", "DIF1_LVR_SL2_1", "_WIZ1_LVR_TP2DIFF", "_WIZ1_LVFPW", "_WIZ1_LVFPH");
}

void WizardCalculator::calcRefEndPoint(
    const char *tp2, const char *sl2, const char *diff, const char *bias, const char *current)
{
    const float turnPoint = number(QLatin1String(tp2));
    const float w = 3 * turnPoint;
    const float h = (w - turnPoint) * number(QLatin1String(sl2)) + number(QLatin1String(diff));
    write(QLatin1String(bias), w, Check());
    write(QLatin1String(current), h, Check());
}

// --- Fault currents ------------------------------------------------------------------------------------

void WizardCalculator::calcThreePhaseFaultCurrents()
{
    const float mva = number(MVA);
    const float hvKv = number(HVKV);
    const float lvKv = number(LVKV);
    const float zkPercent = number(ZK);

    // A fault at the LV terminals fed through the short-circuit impedance from a source of unlimited power.
    const float ul = lvKv * 1000;
    const float uh = hvKv * 1000;
    const float zb = ul * ul / (mva * 1000000);
    const float zk = zb * (zkPercent / 100);
    const float ilv = narrow(ul / (zk * Sqrt3));
    const float ihv = ilv / (uh / ul);

    Check lv;
    lv.nonZero(mva, zero(MVA)).nonZero(lvKv, zero(LVKV)).nonZero(zkPercent, zero(ZK));
    lv.nonZero(zk, tr("the short-circuit impedance is 0"));
    Check hv = lv;
    hv.nonZero(hvKv, zero(HVKV));

    Check hvSecondary = hv;
    const float hvPri = number(HVPRI);
    const float hvSec = number(HVSEC);
    hvSecondary.nonZero(hvPri, zero(HVPRI)).nonZero(hvSec, zero(HVSEC));
    Check hvMultiple = hv;
    const float hvRated = current(HVINOMC, hvMultiple);
    hvMultiple.nonZero(hvRated, zero(HVINOMC));
    Check lvSecondary = lv;
    const float lvPri = number(LVPRI);
    const float lvSec = number(LVSEC);
    lvSecondary.nonZero(lvPri, zero(LVPRI)).nonZero(lvSec, zero(LVSEC));
    Check lvMultiple = lv;
    const float lvRated = current(LVINOMC, lvMultiple);
    lvMultiple.nonZero(lvRated, zero(LVINOMC));

    // The secondary and multiple values come from the currents as computed, not as the model stores them.
    write(QStringLiteral("WIZ1_LV3FLTC"), ilv, lv);
    write(QStringLiteral("WIZ1_HV3FLTC"), ihv, hv);
    write(QStringLiteral("WIZ1_HV3FLTC2"), ihv / (hvPri / hvSec), hvSecondary);
    write(QStringLiteral("WIZ1_HV3FLTC3"), ihv / hvRated, hvMultiple);
    write(QStringLiteral("WIZ1_LV3FLTC2"), ilv / (lvPri / lvSec), lvSecondary);
    write(QStringLiteral("WIZ1_LV3FLTC3"), ilv / lvRated, lvMultiple);
}

void WizardCalculator::calcEarthFaultCurrents()
{
    const float zkPercent = number(ZK);
    // One side's earth-fault current: the earthing resistor's rating, or the impedance formula with the
    // positive- and negative-sequence impedances both the short-circuit impedance.
    auto earthFault = [&](const char *grounded, const char *resistor, const QString &rated, const char *z0Name,
                          Check &check) -> float {
        if (integer(QLatin1String(grounded)) == 1)
            return number(QLatin1String(resistor));
        const float ratedCurrent = current(rated, check);
        const float z0 = number(QLatin1String(z0Name));
        const float impedance = 2 * zkPercent + z0;
        check.nonZero(impedance, tr("2 × %1 + %2 is 0").arg(ZK, QLatin1String(z0Name)));
        return ratedCurrent * 3 * 100 / impedance;
    };
    // The star-point CT the REF measures: input I02 when selected, else I01.
    struct StarCt
    {
        QString primary;
        QString secondary;
    };
    auto starCt = [&](const char *selection, const char *i02, const char *i01) -> StarCt {
        const QString ct = QLatin1String(integer(QLatin1String(selection)) != 0 ? i02 : i01);
        return {ct + QStringLiteral("_PRI"), ct + QStringLiteral("_SEC")};
    };

    Check hv;
    const float i1h = earthFault("WIZ1_HVGNDRES", "WIZ1_HVGRESIZE", HVINOMC, "WIZ1_HVZ0", hv);
    Check lv;
    const float i1l = earthFault("WIZ1_LVGNDRES", "WIZ1_LVGRESIZE", LVINOMC, "WIZ1_LVZ0", lv);

    const StarCt hvCt = starCt("DIF1_HVREFI0SEL", "M1CT3", "M1CT2");
    const StarCt lvCt = starCt("DIF1_LVREFI0SEL", "M2CT3", "M2CT2");
    const float ph = number(hvCt.primary);
    const float sh = number(hvCt.secondary);
    const float pl = number(lvCt.primary);
    const float sl = number(lvCt.secondary);
    Check hvMultiple = hv;
    hvMultiple.nonZero(ph, zero(hvCt.primary));
    Check hvSecondary = hvMultiple;
    hvSecondary.nonZero(sh, zero(hvCt.secondary));
    Check lvMultiple = lv;
    lvMultiple.nonZero(pl, zero(lvCt.primary));
    Check lvSecondary = lvMultiple;
    lvSecondary.nonZero(sl, zero(lvCt.secondary));

    write(QStringLiteral("WIZ1_HV1FLTC"), i1h, hv);
    write(QStringLiteral("WIZ1_HV1FLTC2"), i1h / (ph / sh), hvSecondary);
    write(QStringLiteral("WIZ1_HV1FLTC3"), i1h / ph, hvMultiple);
    write(QStringLiteral("WIZ1_LV1FLTC"), i1l, lv);
    write(QStringLiteral("WIZ1_LV1FLTC2"), i1l / (pl / sl), lvSecondary);
    write(QStringLiteral("WIZ1_LV1FLTC3"), i1l / pl, lvMultiple);
}

// --- CT burdens, saturation limits and checks ----------------------------------------------------------

void WizardCalculator::calcHvCtSaturation()
{
    calcCtSaturation({"WIZ1_HVCTALF", "WIZ1_HVCTPOW", "M1CT1_SEC", "M1CT1_PRI", nullptr, nullptr, nullptr,
        "WIZ1_HVCTRINT", "WIZ1_HVCTWTYPE", "WIZ1_HVCTWIREL", "WIZ1_HVCT6WIRE", "WIZ1_HVCTWIREC", "WIZ1_HVCTWIRER",
        "WIZ1_HVCTROTH", "_WIZ1_HVSACTUAL", "_WIZ1_ALFACT_HV"});
}

void WizardCalculator::calcLvCtSaturation()
{
    calcCtSaturation({"WIZ1_LVCTALF", "WIZ1_LVCTPOW", "M2CT1_SEC", "M2CT1_PRI", nullptr, nullptr, nullptr,
        "WIZ1_LVCTRINT", "WIZ1_LVCTWTYPE", "WIZ1_LVCTWIREL", "WIZ1_LVCT6WIRE", "WIZ1_LVCTWIREC", "WIZ1_LVCTWIRER",
        "WIZ1_LVCTROTH", "_WIZ1_LVSACTUAL", "_WIZ1_ALFACT_LV"});
}

void WizardCalculator::calcHvRefCtSaturation()
{
    calcCtSaturation({"WIZ1_REF1LVCTALF", "WIZ1_REF1CTPOW", "M1CT3_SEC", "M1CT3_PRI", "M1CT2_SEC", "M1CT2_PRI",
        "DIF1_HVREFI0SEL", "WIZ1_REF1LVCTRINT", "WIZ1_REF1LVCTWTYPE", "WIZ1_REF1LVCTWIREL", "WIZ1_REF1LVCT6WIRE",
        "WIZ1_REF1LVCTWIREC", "WIZ1_REF1LVCTWIRER", "WIZ1_REF1LVCTROTH", "_WIZ1_REFHVSACTUAL", "_WIZ1_ALFACT_HVREF"});
}

void WizardCalculator::calcLvRefCtSaturation()
{
    calcCtSaturation({"WIZ1_REF2LVCTALF", "WIZ1_REF2CTPOW", "M2CT3_SEC", "M2CT3_PRI", "M2CT2_SEC", "M2CT2_PRI",
        "DIF1_LVREFI0SEL", "WIZ1_REF2LVCTRINT", "WIZ1_REF2LVCTWTYPE", "WIZ1_REF2LVCTWIREL", "WIZ1_REF2LVCT6WIRE",
        "WIZ1_REF2LVCTWIREC", "WIZ1_REF2LVCTWIRER", "WIZ1_REF2LVCTROTH", "_WIZ1_REFLVSACTUAL", "_WIZ1_ALFACT_LVREF"});
}

void WizardCalculator::calcCtSaturation(const CtNames &ct)
{
    const bool i01 = ct.selection && truncated(QLatin1String(ct.selection)) == 0;
    const QString secondaryName = QLatin1String(i01 ? ct.secondaryI01 : ct.secondary);
    const QString primaryName = QLatin1String(i01 ? ct.primaryI01 : ct.primary);
    const float isn = number(secondaryName);
    const float ipn = number(primaryName);

    const float isn2 = isn * isn;
    const float internalBurden = isn2 * number(QLatin1String(ct.internalResistance));
    const float k = 1.0f + float(integer(QLatin1String(ct.sixWireShare))) / 100.0f;
    const float length = number(QLatin1String(ct.wireLength));
    const float perMetre = integer(QLatin1String(ct.wireType)) != 0
        ? wireResistance(integer(QLatin1String(ct.wireSection)))
        : number(QLatin1String(ct.wirePerMetre));
    const float rw = length * k * perMetre;
    // The loop adds a fixed 0.0005 Ω to the wiring and the other devices.
    const float burden = narrow((0.0005 + rw + number(QLatin1String(ct.otherDevices))) * isn2);
    const float load = burden + internalBurden;
    const float alfa
        = std::fabs((number(QLatin1String(ct.ratedBurden)) + internalBurden) / load) * number(QLatin1String(ct.alf));

    Check limit;
    limit.nonZero(isn, zero(secondaryName)).nonZero(load, tr("the CT's burden and internal burden add up to 0"));
    // A burden beyond what a number holds would rate the CT at a limit of 0, from a value never shown.
    if (!qIsFinite(burden))
        limit.fail(tr("it needs %1, which could not be computed").arg(QLatin1String(ct.burden)));
    write(QLatin1String(ct.burden), burden, Check());
    write(QLatin1String(ct.limit), ipn * alfa, limit);
}

void WizardCalculator::calcCtChecks()
{
    // Each CT against the largest current it must carry: phase CTs the three-phase fault, star-point CTs
    // the earth fault of their winding. Both as this run computed them, so a check never looks better
    // than the plant because a field cut a current off.
    auto check = [&](const char *result, const char *limitName, const char *faultName) {
        Check c;
        const float limit = current(QLatin1String(limitName), c);
        const float fault = current(QLatin1String(faultName), c);
        c.nonZero(fault, zero(QLatin1String(faultName)));
        write(QLatin1String(result), limit / fault, c);
    };
    check("_WIZ1_HVCTCHECK", "_WIZ1_ALFACT_HV", "WIZ1_HV3FLTC");
    check("_WIZ1_LVCTCHECK", "_WIZ1_ALFACT_LV", "WIZ1_LV3FLTC");
    check("_WIZ1_HVREFCHECK", "_WIZ1_ALFACT_HVREF", "WIZ1_HV1FLTC");
    check("_WIZ1_LVREFCHECK", "_WIZ1_ALFACT_LVREF", "WIZ1_LV1FLTC");
}
