#include "genwizcalculator.h"

#include "wizard/wizardmodel.h"

#include <QCoreApplication>
#include <QVector>
#include <QtMath>

#include <cmath>
#include <initializer_list>

namespace {

using Params = QMap<QString, WizardParam>;

constexpr double Sqrt3 = 1.7320508075688772;
constexpr double DegToRad = 0.017453292519943295;
constexpr double RadToDeg = 57.29577951308232;
// 100 / 6: the stator earth-fault stage picks up at 6 % of the fault current.
constexpr double SixPercent = 16.666666666666668;

// Results are handed over with 6 significant digits, in the shorter of fixed and exponent notation.
QString resultText(double x)
{
    return QString::number(x, 'g', 6);
}

// The inputs of one result, read from the map without adding to it. The names the map lacks are kept: a
// result that would be computed from an absent input is not computed at all.
class Inputs
{
public:
    explicit Inputs(const Params *params)
        : m_params(params)
    { }

    // A decimal input in single precision; a text that is not a number reads as 0.
    float number(const char *name)
    {
        const WizardParam *param = find(name);
        if (!param)
            return 0.0f;
        bool ok = false;
        const float x = param->value.toFloat(&ok);
        return ok && !qIsNaN(x) ? x : 0.0f;
    }

    // An option or switch, as a decimal integer; a text that is not one reads as 0.
    int option(const char *name)
    {
        const WizardParam *param = find(name);
        return param ? param->value.toInt(nullptr, 10) : 0;
    }

    // Notes the names among `names` that the map lacks, for a result that needs them.
    void need(std::initializer_list<const char *> names)
    {
        for (const char *name : names)
            find(name);
    }

    const QStringList &absent() const { return m_absent; }

private:
    const WizardParam *find(const char *name)
    {
        const QString key = QLatin1String(name);
        const auto it = m_params->constFind(key);
        if (it == m_params->cend()) {
            if (!m_absent.contains(key))
                m_absent << key;
            return nullptr;
        }
        return &it.value();
    }

    const Params *m_params;
    QStringList m_absent;
};

struct Caption
{
    const char *name;
    const char *text;
};

// What the problem sentences call each result.
const Caption Captions[] = {
    {"WIZ2_MEASMODE", QT_TRANSLATE_NOOP("GenWizCalculator", "The relay voltage connection")},
    {"WIZ2_XT", QT_TRANSLATE_NOOP("GenWizCalculator", "The step-up transformer reactance")},
    {"WIZ2_TAP", QT_TRANSLATE_NOOP("GenWizCalculator", "The step-up transformer tap")},
    {"WIZ2_GMVAB", QT_TRANSLATE_NOOP("GenWizCalculator", "The generator base")},
    {"WIZ2_TMVAB", QT_TRANSLATE_NOOP("GenWizCalculator", "The step-up transformer base")},
    {"WIZ2_SMVAB", QT_TRANSLATE_NOOP("GenWizCalculator", "The system base")},
    {"WIZ2_GPF", QT_TRANSLATE_NOOP("GenWizCalculator", "The power factor")},
    {"WIZ2_XTGMVA", QT_TRANSLATE_NOOP("GenWizCalculator", "The transformer reactance on the generator base")},
    {"WIZ2_XSGMVA", QT_TRANSLATE_NOOP("GenWizCalculator", "The system reactance on the generator base")},
    {"WIZ2_UIM1_Z1", QT_TRANSLATE_NOOP("GenWizCalculator", "The under-impedance stage 1 reach")},
    {"WIZ2_UIM2_Z2", QT_TRANSLATE_NOOP("GenWizCalculator", "The under-impedance stage 2 reach")},
    {"WIZ2_XFWD", QT_TRANSLATE_NOOP("GenWizCalculator", "The pole-slip forward reactance")},
    {"WIZ2_XREV", QT_TRANSLATE_NOOP("GenWizCalculator", "The pole-slip reverse reactance")},
    {"WIZ2_RFWD", QT_TRANSLATE_NOOP("GenWizCalculator", "The pole-slip forward resistance")},
    {"WIZ2_PSA", QT_TRANSLATE_NOOP("GenWizCalculator", "The pole-slip system angle")},
    {"WIZ2_X5", QT_TRANSLATE_NOOP("GenWizCalculator", "The pole-slip transformer zone")},
    {"WIZ2_U0", QT_TRANSLATE_NOOP("GenWizCalculator", "The residual voltage input")},
    {"WIZ2_RPW1_PUKW", QT_TRANSLATE_NOOP("GenWizCalculator", "The reverse power stage 1 pickup")},
    {"WIZ2_RPW2_PUKW", QT_TRANSLATE_NOOP("GenWizCalculator", "The reverse power stage 2 pickup")},
    {"WIZ2_UEX1_Q1", QT_TRANSLATE_NOOP("GenWizCalculator", "The under-excitation point 1 reactive power")},
    {"WIZ2_UEX1_P1", QT_TRANSLATE_NOOP("GenWizCalculator", "The under-excitation point 1 active power")},
    {"WIZ2_UEX1_Q2", QT_TRANSLATE_NOOP("GenWizCalculator", "The under-excitation point 2 reactive power")},
    {"WIZ2_UEX1_P2", QT_TRANSLATE_NOOP("GenWizCalculator", "The under-excitation point 2 active power")},
    {"WIZ2_XEX1_X1", QT_TRANSLATE_NOOP("GenWizCalculator", "The under-excitation circle 1 reach")},
    {"WIZ2_XEX1_XQ1", QT_TRANSLATE_NOOP("GenWizCalculator", "The under-excitation circle 1 offset")},
    {"WIZ2_XEX1_X2", QT_TRANSLATE_NOOP("GenWizCalculator", "The under-excitation circle 2 reach")},
    {"WIZ2_XEX1_XQ2", QT_TRANSLATE_NOOP("GenWizCalculator", "The under-excitation circle 2 offset")},
    {"WIZ2_CUB1_PU", QT_TRANSLATE_NOOP("GenWizCalculator", "The unbalance stage 1 pickup")},
    {"WIZ2_CUB2_PU", QT_TRANSLATE_NOOP("GenWizCalculator", "The unbalance stage 2 pickup")},
    {"WIZ2_NEF2_PU", QT_TRANSLATE_NOOP("GenWizCalculator", "The stator earth-fault pickup")},
    {"WIZ2_VOC1_PU", QT_TRANSLATE_NOOP("GenWizCalculator", "The voltage-controlled overcurrent pickup")},
    {"WIZ2_VOC2_PU", QT_TRANSLATE_NOOP("GenWizCalculator", "The voltage-controlled overcurrent second knee")},
    {"WIZ2_NOC1_PU", QT_TRANSLATE_NOOP("GenWizCalculator", "The stator overcurrent pickup")},
    {"WIZ2_F1", QT_TRANSLATE_NOOP("GenWizCalculator", "The over-frequency stage 1")},
    {"WIZ2_F2", QT_TRANSLATE_NOOP("GenWizCalculator", "The over-frequency stage 2")},
    {"WIZ2_F3", QT_TRANSLATE_NOOP("GenWizCalculator", "The under-frequency stage 1")},
    {"WIZ2_F4", QT_TRANSLATE_NOOP("GenWizCalculator", "The under-frequency stage 2")},
    {"WIZ2_SLOPE1", QT_TRANSLATE_NOOP("GenWizCalculator", "The differential slope 1")},
    {"WIZ2_CTDIRECTION", QT_TRANSLATE_NOOP("GenWizCalculator", "The differential CT direction")},
    {"WIZ2_BASESENS", QT_TRANSLATE_NOOP("GenWizCalculator", "The differential base sensitivity")},
};

// The generator's rated current over the phase CT's primary current, from the map.
double ratioToCt(Inputs &in)
{
    return GenWizCalculator::generatorToCt(in.number("WIZ2_GMVA"), in.number("WIZ2_GKV"), in.number("M1CT1_PRI"));
}

QString caption(const QString &name)
{
    for (const Caption &c : Captions) {
        if (name == QLatin1String(c.name))
            return GenWizCalculator::tr(c.text);
    }
    return name;
}

} // namespace

// One pass over the fifteen steps: hands the results over and collects what it could not.
class GenWizCalculator::Run
{
public:
    explicit Run(GenWizCalculator *calculator)
        : m_calculator(calculator)
        , m_params(calculator->parameters)
    { }

    Inputs inputs() const { return Inputs(m_params); }

    // A decimal result. When it is not a finite number, the first of `divisors` that reads as 0 is named
    // as the reason; `why` names another reason that keeps the result from the model. `checkLimits` is
    // off where a result of 0 stands for "does not apply" and the table's minimum is meant to take it.
    void result(const char *name, double value, const Inputs &in, std::initializer_list<const char *> divisors = {},
        const QString &why = QString(), bool checkLimits = true)
    {
        const QString key = QLatin1String(name);
        const auto it = m_params->constFind(key);
        if (!storable(key, it))
            return;
        QString reason = absentReason(in);
        if (reason.isEmpty())
            reason = why;
        if (reason.isEmpty() && !qIsFinite(value)) {
            reason = zeroDivisor(divisors);
            if (reason.isEmpty())
                reason = tr("the data give no finite number");
        }
        if (!reason.isEmpty()) {
            notComputed(key, reason);
            return;
        }
        const QString text = resultText(value);
        if (checkLimits)
            checkClamp(it.value(), value, text);
        emit m_calculator->writeValue(key, text);
    }

    // An option or index result, or a fixed text, handed over as it is.
    void text(const char *name, const QString &value, const Inputs &in)
    {
        const QString key = QLatin1String(name);
        if (!storable(key, m_params->constFind(key)))
            return;
        const QString reason = absentReason(in);
        if (!reason.isEmpty()) {
            notComputed(key, reason);
            return;
        }
        emit m_calculator->writeValue(key, value);
    }
    void option(const char *name, int value, const Inputs &in) { text(name, QString::number(value), in); }

    // The run's problems, each marked by whether `sent` (the wizard parameters the write-out sends with
    // the present choices) holds the result it concerns. Known only at the run's end: the choices are
    // inputs, and a result left out or clamped is still one the relay would get.
    WizardProblems problems(const QStringList &sent) const
    {
        WizardProblems problems;
        for (const Problem &p : m_problems) {
            const QString what = tr("%1 (%2)").arg(caption(p.name), p.name);
            if (p.clamped)
                problems.clamped(p.name, what, p.computed, p.stored, sent.contains(p.name));
            else
                problems.notComputed(p.name, what, p.why, sent.contains(p.name));
        }
        return problems;
    }

private:
    struct Problem
    {
        QString name;
        bool clamped;
        QString why; // not computed: what stood in the way
        QString computed; // clamped: the value handed over, and the text the model stored
        QString stored;
    };

    // Storing a result under a name the tables do not hold would make a record of it without limits.
    bool storable(const QString &key, Params::const_iterator it)
    {
        if (it != m_params->cend())
            return true;
        notComputed(key, tr("the wizard's data have no such parameter to store it in"));
        return false;
    }

    void notComputed(const QString &key, const QString &reason)
    {
        m_problems.append({key, false, reason, QString(), QString()});
    }

    static QString absentReason(const Inputs &in)
    {
        if (in.absent().isEmpty())
            return QString();
        return tr("the wizard's data lack %1").arg(in.absent().join(QStringLiteral(", ")));
    }

    QString zeroDivisor(std::initializer_list<const char *> names) const
    {
        for (const char *name : names) {
            Inputs probe(m_params);
            if (probe.number(name) == 0.0f)
                return tr("%1 reads as 0").arg(QLatin1String(name));
        }
        return QString();
    }

    // A result beyond its table's limits by more than the step's rounding is one the model holds at the
    // limit: named with what was computed and what is stored.
    void checkClamp(const WizardParam &param, double value, const QString &text)
    {
        const double min = double(param.min.toFloat());
        const double max = double(param.max.toFloat());
        const double half = param.step.toDouble() / 2.0;
        if (value <= max + half && value >= min - half)
            return;
        m_problems.append({param.name, true, QString(), text, WizardModel::shapedValue(param, text)});
    }

    static QString tr(const char *text) { return GenWizCalculator::tr(text); }

    GenWizCalculator *m_calculator;
    const Params *m_params;
    QVector<Problem> m_problems;
};

GenWizCalculator::GenWizCalculator(QObject *parent)
    : QObject(parent)
{ }

void GenWizCalculator::setParameters(QMap<QString, WizardParam> *parameters)
{
    this->parameters = parameters;
}

void GenWizCalculator::calculate()
{
    if (!parameters)
        return;
    if (m_running) {
        m_runAgain = true;
        return;
    }
    m_running = true;
    runOnce();
    // One more pass for a run asked for while this one wrote; what that pass asks for itself is the same
    // data again, so it is not repeated.
    if (m_runAgain) {
        runOnce();
        m_runAgain = false;
    }
    m_running = false;
}

void GenWizCalculator::runOnce()
{
    m_runAgain = false;
    Run run(this);
    calcMeasMode(run);
    calcTransformerOptions(run);
    calcBaseValues(run);
    calcPowerFactor(run);
    calcReferredReactances(run);
    calcImpedanceProtection(run);
    calcResidualVoltageInput(run);
    calcReversePower(run);
    calcUnderexcitationQ(run);
    calcUnderexcitationX(run);
    calcNegativeSequence(run);
    calcStatorEarthFault(run);
    calcVoltageControlledOvercurrent(run);
    calcFrequencyStages(run);
    calcDifferential(run);

    // Only what the write-out sends with the present choices keeps the window from writing.
    m_problems = run.problems(WizardModel::generatorWriteList(*parameters).sources);
    emit problemsChanged(m_problems.messages());
}

void GenWizCalculator::calcMeasMode(Run &run)
{
    Inputs in = run.inputs();
    const int sync = in.option("WIZ2_SYNC");
    const int ground = in.option("WIZ2_GNDMEAS");
    int mode = 0;
    if (sync == 1)
        mode = ground == 3 ? 0 : ground == 4 ? 1 : 4;
    else if (sync == 0)
        mode = ground == 3 ? 2 : ground == 4 ? 3 : 5;
    run.option("WIZ2_MEASMODE", mode, in);
}

void GenWizCalculator::calcTransformerOptions(Run &run)
{
    // The options are read only where the rule needs them, so an absent one that does not decide is no
    // problem.
    // The step-up transformer's reactance keeps what was typed when its influence is off: the influence
    // decides where it counts (the referred reactance, the second reach, the pole-slip zones), and the
    // reactance is there again when the influence is switched back on.
    Inputs tap = run.inputs();
    if (tap.option("WIZ2_TRAFO") == 2 || tap.option("WIZ2_GENDIF") == 0 || tap.option("WIZ2_CT2") == 1)
        run.text("WIZ2_TAP", QStringLiteral("0"), tap);
}

void GenWizCalculator::calcBaseValues(Run &run)
{
    Inputs generator = run.inputs();
    run.result("WIZ2_GMVAB", generator.number("WIZ2_GMVA"), generator);
    Inputs transformer = run.inputs();
    run.result("WIZ2_TMVAB", transformer.number("WIZ2_TMVA"), transformer);
    Inputs system = run.inputs();
    run.result("WIZ2_SMVAB", system.number("WIZ2_SMVA"), system);
}

void GenWizCalculator::calcPowerFactor(Run &run)
{
    Inputs in = run.inputs();
    const double gmw = in.number("WIZ2_GMW");
    const double gmva = in.number("WIZ2_GMVA");
    // Kept in double: the model rounds it to its two decimals.
    run.result("WIZ2_GPF", gmw / gmva, in, {"WIZ2_GMVA"});
}

void GenWizCalculator::calcReferredReactances(Run &run)
{
    Inputs transformer = run.inputs();
    const bool transformerOn = transformer.option("WIZ2_TRAFO") == 1 && transformer.option("WIZ2_TXENABLE") == 1;
    float xtgmva = 0.0f;
    if (transformerOn) {
        const double gmva = transformer.number("WIZ2_GMVA");
        const double tmva = transformer.number("WIZ2_TMVA");
        const double tsec = transformer.number("WIZ2_TSEC13");
        const double gkv = transformer.number("WIZ2_GKV");
        const double xt = transformer.number("WIZ2_XT");
        xtgmva = float((tsec * tsec / (gkv * gkv)) * (gmva / tmva) * xt);
    }
    Inputs system = run.inputs();
    const bool systemOn = system.option("WIZ2_SXENABLE") == 1;
    float xsgmva = 0.0f;
    if (systemOn) {
        // The system impedance Zs is in ohm on the grid side: referred to the generator side through the
        // transformer's ratio, over the generator's base impedance.
        const double gmva = system.number("WIZ2_GMVA");
        const double tsec = system.number("WIZ2_TSEC13");
        const double gkv = system.number("WIZ2_GKV");
        const double tpri = system.number("WIZ2_TPRI13");
        const double zs = system.number("WIZ2_ZS");
        const double zb = gkv * gkv / gmva;
        xsgmva = float(zs * (tsec * tsec) / (tpri * tpri) / zb);
    }
    // A 0 for an influence that is off is meant to be stored as the table's minimum.
    run.result("WIZ2_XTGMVA", xtgmva, transformer, {"WIZ2_GKV", "WIZ2_TMVA"}, QString(), transformerOn);
    run.result("WIZ2_XSGMVA", xsgmva, system, {"WIZ2_TPRI13", "WIZ2_GMVA", "WIZ2_GKV"}, QString(), systemOn);
}

void GenWizCalculator::calcImpedanceProtection(Run &run)
{
    // Every input is read before the first result is handed over; each result is then checked against
    // the inputs it needs.
    Inputs all = run.inputs();
    const double gkv = all.number("WIZ2_GKV");
    const double gmva = all.number("WIZ2_GMVA");
    const double pf = all.number("WIZ2_GPF");
    const double zsa = all.number("WIZ2_ZSA");
    const bool turbo = all.option("WIZ2_GENTYPE") != 0;
    const char *synchronous = turbo ? "WIZ2_XD1" : "WIZ2_XQ1";
    const double x = all.number(synchronous);
    const double tmva = all.number("WIZ2_TMVA");
    const double tsec = all.number("WIZ2_TSEC13");
    const double xt = all.number("WIZ2_XT");
    const bool transformerOn = all.option("WIZ2_TXENABLE") == 1;
    const double zs = all.number("WIZ2_ZS");
    const double tpri = all.number("WIZ2_TPRI13");
    const double xd2 = all.number("WIZ2_XD2");

    // The generator base impedance, in ohm.
    const double phaseVolts = gkv / Sqrt3;
    const float zb = float(phaseVolts / ((gmva / 3.0) / phaseVolts));

    // Stage 1: the smaller of the load limit and the loss-of-field reach.
    const float zlim = float(0.67 * double(zb) / std::cos(zsa * DegToRad - std::acos(pf)));
    const float phi = float(std::acos(pf) * RadToDeg);
    const double sinPlus = std::sin(double(phi) * DegToRad) + 1.0 / x;
    const float xc = float(std::sqrt(sinPlus * sinPlus + pf * pf) - 1.0 / x);
    const float zu = float(0.9 * gkv * gkv / (gmva * double(xc)));
    // When the two cannot be compared, the loss-of-field reach.
    const float z1 = zu >= zlim ? std::fabs(zlim) : std::fabs(zu);

    // Stage 2: the step-up transformer, whatever the options.
    const double voltageSquare = tsec * tsec / (gkv * gkv);
    const float xtPu = float((gmva / tmva) * voltageSquare * xt);
    const float xtOhm = float(double(xtPu) * double(zb));
    const float xtx = transformerOn ? xtOhm : 0.0f;

    // Pole slip: the system, and the transformer when it counts, ahead; the generator behind. Zs is given
    // in ohm on the grid side: it is referred to the generator side through the transformer's ratio.
    const double ratioSquare = tsec * tsec / (tpri * tpri);
    const float xsOhm = float(zs * std::sin(zsa * DegToRad) * ratioSquare);
    const float zsRef = float(zs * ratioSquare);
    const float xfwd = float(double(xsOhm) + double(xtx));
    const float xrev = float(-2.0 * xd2 * double(zb));
    const float rsys = float(std::cos(zsa * DegToRad) * double(zsRef));
    const double cosine = double(rsys) / (double(xfwd) - double(xrev));
    const float psa = float(std::acos(cosine) * RadToDeg);
    const float rfwd = float(pf * double(zb) * 0.67);
    const float x5 = float(double(xfwd) - (double(xfwd) - 2.0 * double(xtx)));

    Inputs base = run.inputs();
    base.need({"WIZ2_GKV", "WIZ2_GMVA"});
    Inputs stage1 = base;
    stage1.need({"WIZ2_GPF", "WIZ2_ZSA", "WIZ2_GENTYPE", synchronous});
    Inputs stage2 = base;
    stage2.need({"WIZ2_TMVA", "WIZ2_TSEC13", "WIZ2_XT"});
    Inputs forward = transformerOn ? stage2 : base;
    forward.need({"WIZ2_TXENABLE", "WIZ2_ZS", "WIZ2_ZSA", "WIZ2_TPRI13", "WIZ2_TSEC13"});
    Inputs reverse = base;
    reverse.need({"WIZ2_XD2"});
    Inputs angle = forward;
    angle.need({"WIZ2_XD2"});
    Inputs resistance = base;
    resistance.need({"WIZ2_GPF"});

    QString psaWhy;
    if (qIsFinite(cosine) && std::fabs(cosine) > 1.0)
        psaWhy = tr("the cosine argument %1 lies outside -1 to 1").arg(resultText(cosine));

    run.result("WIZ2_UIM1_Z1", z1, stage1, {"WIZ2_GKV", "WIZ2_GMVA", synchronous});
    run.result("WIZ2_UIM2_Z2", xtOhm, stage2, {"WIZ2_GKV", "WIZ2_GMVA", "WIZ2_TMVA"});
    run.result("WIZ2_XFWD", xfwd, forward, {"WIZ2_GKV", "WIZ2_GMVA", "WIZ2_TPRI13", "WIZ2_TMVA"});
    run.result("WIZ2_XREV", xrev, reverse, {"WIZ2_GKV", "WIZ2_GMVA"});
    run.result("WIZ2_RFWD", rfwd, resistance, {"WIZ2_GKV", "WIZ2_GMVA"});
    run.result("WIZ2_PSA", psa, angle, {"WIZ2_GKV", "WIZ2_GMVA", "WIZ2_TPRI13", "WIZ2_TMVA"}, psaWhy);
    run.result("WIZ2_X5", x5, forward, {"WIZ2_GKV", "WIZ2_GMVA", "WIZ2_TPRI13", "WIZ2_TMVA"});
}

void GenWizCalculator::calcResidualVoltageInput(Run &run)
{
    Inputs in = run.inputs();
    const int sync = in.option("WIZ2_SYNC");
    const int ground = in.option("WIZ2_GNDMEAS");
    int input = 0;
    if (ground == 3 || ground == 4)
        input = sync != 0 ? 1 : 2;
    run.option("WIZ2_U0", input, in);
}

void GenWizCalculator::calcReversePower(Run &run)
{
    Inputs in = run.inputs();
    const double kw = in.number("WIZ2_GMW") * 1000.0;
    float pickup = 0.0f;
    QString why;
    if (in.option("WIZ2_SETMODE") != 0) {
        // Half the motoring power that the user gives in % of the rated power.
        pickup = float((in.number("WIZ2_GENMOT") / 100.0) * kw * 0.5);
    } else {
        static const double share[] = {0.025, 0.05, 0.001, 0.0025}; // diesel, gas turbine, hydro, steam
        const int mover = in.option("WIZ2_PM");
        if (mover >= 0 && mover < 4)
            pickup = float(kw * share[mover]);
        else
            why = tr("the prime mover option %1 is none of the four the wizard knows").arg(mover);
    }
    run.result("WIZ2_RPW1_PUKW", pickup, in, {}, why);
    run.result("WIZ2_RPW2_PUKW", pickup, in, {}, why);
}

double GenWizCalculator::underExcitationQ(double p, double xd)
{
    constexpr double Tan20 = 0.36397023426620234;
    return -(1.0 / xd - 0.1) + p * Tan20;
}

void GenWizCalculator::calcUnderexcitationQ(Run &run)
{
    // Two points of the characteristic in the P-Q plane: reactive power in kvar (negative: absorbed),
    // active power in kW, on the line the P-Q chart draws: at (almost) no load and at the rated active power.
    Inputs in = run.inputs();
    const double gmw = in.number("WIZ2_GMW");
    const double gmva = in.number("WIZ2_GMVA");
    const double xd1 = in.number("WIZ2_XD1");
    const float q1 = float(underExcitationQ(0.0, xd1) * gmva * 1000.0);
    const float p1 = 0.01f;
    const float q2 = float(underExcitationQ(gmw / gmva, xd1) * gmva * 1000.0);
    Inputs active = run.inputs();
    const float p2 = float(active.number("WIZ2_GMW") * 1000.0);
    run.result("WIZ2_UEX1_Q1", q1, in, {"WIZ2_XD1", "WIZ2_GMVA"});
    run.result("WIZ2_UEX1_P1", p1, run.inputs());
    run.result("WIZ2_UEX1_Q2", q2, in, {"WIZ2_XD1", "WIZ2_GMVA"});
    run.result("WIZ2_UEX1_P2", p2, active);
}

void GenWizCalculator::calcUnderexcitationX(Run &run)
{
    Inputs transient = run.inputs();
    const float offset = float(transient.number("WIZ2_XD2") * 0.5);
    Inputs synchronous = run.inputs();
    const float xd1 = synchronous.number("WIZ2_XD1");
    run.result("WIZ2_XEX1_X1", 1.0f, run.inputs());
    run.result("WIZ2_XEX1_XQ1", offset, transient);
    run.result("WIZ2_XEX1_X2", xd1, synchronous);
    run.result("WIZ2_XEX1_XQ2", offset, transient);
}

void GenWizCalculator::calcNegativeSequence(Run &run)
{
    Inputs in = run.inputs();
    float stage1 = 0.07f;
    float stage2 = 0.06f;
    if (in.option("WIZ2_SETMODE") != 0) {
        // The machine's own I2 capability, the first stage just above it.
        const double capability = in.number("WIZ2_GENI2") / 100.0;
        stage1 = float(capability + 0.01);
        stage2 = float(capability);
    } else {
        const int type = in.option("WIZ2_GENTYPE");
        if (type == 0) {
            stage1 = 0.1f;
            stage2 = 0.1f;
        } else if (type == 1) {
            const int cooling = in.option("WIZ2_COOLING");
            if (cooling == 0) {
                stage1 = 0.11f;
                stage2 = 0.1f;
            } else if (cooling == 1) {
                const float gmva = in.number("WIZ2_GMVA");
                if (gmva < 960.0f) {
                    stage1 = 0.09f;
                    stage2 = 0.08f;
                } else if (gmva <= 1200.0f) {
                    stage1 = 0.07f;
                    stage2 = 0.06f;
                } else {
                    stage1 = 0.06f;
                    stage2 = 0.05f;
                }
            }
        }
    }
    // The definite-time stage (1 s) is the fast one for a heavy unbalance, an open phase above all: it
    // picks up well above what the machine carries for good, where the inverse-time stage starts.
    stage2 = float(3.0 * double(stage2));
    // Worked out per unit of the generator's rated current; the relay takes them per unit of the phase
    // CT's primary current.
    Inputs ratio = run.inputs();
    const double toCt = ratioToCt(ratio);
    ratio.need({"WIZ2_SETMODE", "WIZ2_GENI2", "WIZ2_GENTYPE", "WIZ2_COOLING", "WIZ2_GMVA"});
    run.result("WIZ2_CUB1_PU", double(stage1) * toCt, ratio, {"M1CT1_PRI", "WIZ2_GKV"});
    run.result("WIZ2_CUB2_PU", double(stage2) * toCt, ratio, {"M1CT1_PRI", "WIZ2_GKV"});
}

void GenWizCalculator::calcStatorEarthFault(Run &run)
{
    Inputs in = run.inputs();
    const int grounding = in.option("WIZ2_GENGND");
    const int measurement = in.option("WIZ2_GNDMEAS");
    float pickup = 0.0f;
    const char *ctPrimary = "M1CT3_PRI";
    if ((grounding == 1 || grounding == 2) && (measurement == 1 || measurement == 2)) {
        double current = 0.0;
        if (grounding == 1) {
            current = in.number("WIZ2_NER");
        } else {
            // The generator's subtransient fault current, in A: the rating in VA per phase over the
            // phase voltage in V.
            const double gmva = in.number("WIZ2_GMVA");
            const double gkv = in.number("WIZ2_GKV");
            const double xd3 = in.number("WIZ2_XD3");
            const float rated = float((gmva * 1.0e6 / 3.0) / (gkv * 1000.0 / Sqrt3));
            current = float(double(rated) / xd3);
        }
        ctPrimary = measurement == 1 ? "M1CT3_PRI" : "M1CT1_PRI";
        pickup = float((current / SixPercent) / in.number(ctPrimary));
    }
    run.result("WIZ2_NEF2_PU", pickup, in, {ctPrimary, "WIZ2_GKV", "WIZ2_XD3"});
}

void GenWizCalculator::calcVoltageControlledOvercurrent(Run &run)
{
    // The voltage-restrained stage's knee points and the plain overcurrent stage, in units of the
    // generator's rated current (1/Xd: the steady fault current at full voltage restraint), sent per unit
    // of the phase CT's primary current.
    Inputs in = run.inputs();
    const double toCt = ratioToCt(in);
    const double xd1 = in.number("WIZ2_XD1");
    run.result("WIZ2_VOC1_PU", double(float(1.0 / xd1)) * toCt, in, {"WIZ2_XD1", "M1CT1_PRI", "WIZ2_GKV"});
    run.result("WIZ2_VOC2_PU", 1.5 * toCt, in, {"M1CT1_PRI", "WIZ2_GKV"});
    run.result("WIZ2_NOC1_PU", 1.5 * toCt, in, {"M1CT1_PRI", "WIZ2_GKV"});
}

double GenWizCalculator::generatorToCt(double gmva, double gkv, double ctPrimary)
{
    const double rated = gmva * 1.0e6 / (Sqrt3 * gkv * 1.0e3);
    return rated / ctPrimary;
}

void GenWizCalculator::calcFrequencyStages(Run &run)
{
    Inputs in = run.inputs();
    const double fn = in.number("FREQS_NOMFREQ");
    const double d = 0.02 * fn;
    run.result("WIZ2_F1", float(fn + d), in);
    run.result("WIZ2_F2", float(fn + d + 1.0), in);
    run.result("WIZ2_F3", float(fn - d), in);
    run.result("WIZ2_F4", float(fn - d - 1.0), in);
}

void GenWizCalculator::calcDifferential(Run &run)
{
    Inputs base = run.inputs();
    const float accuracy = float(double(base.number("WIZ2_CTACC")) + double(base.number("WIZ2_CT2ACC")));
    const double gmva = base.number("WIZ2_GMVA");
    const float auxiliary = float(base.number("WIZ2_AUXT") / gmva * 100.0);
    const bool hvSide = base.option("WIZ2_CT2") != 1;
    const float sensitivity = float(double(accuracy) + 1.0 + double(auxiliary) + 5.0 + (hvSide ? 3.0 : 0.0));

    Inputs direction = run.inputs();
    const int polarity1 = direction.option("M1CT1_L1_POL");
    const int polarity2 = direction.option("M2CT1_L1_POL");

    if (hvSide) {
        Inputs slope = run.inputs();
        slope.option("WIZ2_CT2");
        const float s3 = float(slope.number("WIZ2_GMVA") * 1000.0 * 1000.0 / 3.0);
        const float vg = float(slope.number("WIZ2_GKV") * 1000.0);
        const float vt = float(slope.number("WIZ2_TPRI13") * 1000.0);
        const double tap = slope.number("WIZ2_TAP");
        const double k = (100.0 - tap) / 100.0;
        const double p1 = slope.number("M1CT1_PRI");
        const double s1 = slope.number("M1CT1_SEC");
        const double p2 = slope.number("M2CT1_PRI");
        const double s2 = slope.number("M2CT1_SEC");
        const double ig = s3 / (vg / Sqrt3);
        const double it = s3 / (vt / Sqrt3);
        const float igPerP1 = float(ig / p1);
        const float d1 = float((1.5 * ig / (p1 / s1)) / (double(igPerP1) * s1));
        const double r = ((k * vt) / ((double(vt) / vg) * vt)) * 100.0;
        const float itPerP2 = float(it / p2);
        const float d2 = float(((1.5 * ig / r) / (p2 / s2)) / (double(itPerP2) * s2));
        const double slope1 = (double(d1) - d2) / ((double(d1) + d2) * 0.5) * 100.0;
        // At 100 % or more there is no voltage left to tap: the ratio turns 0 or negative and the slope
        // means nothing, though it may be a finite number.
        const QString why
            = tap >= 100.0 ? tr("the tap setting (%1 %) reaches 100 %").arg(QString::number(tap, 'f', 2)) : QString();
        run.result("WIZ2_SLOPE1", slope1, slope,
            {"WIZ2_GMVA", "WIZ2_GKV", "WIZ2_TPRI13", "M1CT1_PRI", "M1CT1_SEC", "M2CT1_PRI", "M2CT1_SEC"}, why);
    }
    run.option("WIZ2_CTDIRECTION", polarity1 != polarity2 ? 1 : 0, direction);
    run.result("WIZ2_BASESENS", sensitivity, base, {"WIZ2_GMVA"});
}
