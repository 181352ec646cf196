#ifndef GENWIZCALCULATOR_H
#define GENWIZCALCULATOR_H

#include "wizard/wizardparam.h"
#include "wizard/wizardproblems.h"

#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

// Derives every computed parameter of the generator wizard from the plant data in the wizard's map and
// hands each result back as a text through writeValue; the model rounds, limits and stores it. A run reads
// all its inputs afresh and never adds a record to the map. A result that cannot be computed (a name the
// map lacks, a zero divisor, a cosine beyond 1) is not handed over: the parameter keeps its last value,
// and the run names it at its end together with the results the model holds at a limit.
class GenWizCalculator : public QObject
{
    Q_OBJECT

public:
    explicit GenWizCalculator(QObject *parent = nullptr);

    // The reactive-power under-excitation characteristic, in per unit of the generator's rating: Q at the
    // active power `p`, for the synchronous reactance `xd`. The line lies 0.1 per unit inside -1/Xd on the Q
    // axis and rises at 20 degrees with P. The chart draws it and the relay gets two points of it.
    static double underExcitationQ(double p, double xd);

    // The generator's rated current (`gmva` MVA at `gkv` kV) over the phase CT's primary current: what
    // turns a value per unit of the generator into one per unit of the CT, as the relay takes it.
    static double generatorToCt(double gmva, double gkv, double ctPrimary);

    // The model's own map (WizardModel::parameters); not owned. Set once, before the first run.
    void setParameters(QMap<QString, WizardParam> *parameters);

    // What the last finished run could not compute or saw the model clamp, one sentence each. While
    // writeBlocked() holds, one of them is a setting that the write-out sends with the present choices, and
    // the window must not write: the relay would get a stale or a clamped setting.
    const WizardProblems &problems() const { return m_problems; }
    bool writeBlocked() const { return m_problems.blocksWrite(); }

public slots:
    void calculate();

signals:
    void writeValue(QString param_name, QString value);
    // At the end of every run, also when nothing is wrong (an empty list).
    void problemsChanged(QStringList problems);

private:
    class Run;

    void runOnce();
    void calcMeasMode(Run &run);
    void calcTransformerOptions(Run &run);
    void calcBaseValues(Run &run);
    void calcPowerFactor(Run &run);
    void calcReferredReactances(Run &run);
    void calcImpedanceProtection(Run &run);
    void calcResidualVoltageInput(Run &run);
    void calcReversePower(Run &run);
    void calcUnderexcitationQ(Run &run);
    void calcUnderexcitationX(Run &run);
    void calcNegativeSequence(Run &run);
    void calcStatorEarthFault(Run &run);
    void calcVoltageControlledOvercurrent(Run &run);
    void calcFrequencyStages(Run &run);
    void calcDifferential(Run &run);

    QMap<QString, WizardParam> *parameters = nullptr;
    WizardProblems m_problems;
    // A run started from inside a run (a slot connected to writeValue or to the model) is not nested: it
    // is done once more after the present one, so that it sees the final inputs and the runs never recurse.
    bool m_running = false;
    bool m_runAgain = false;
};

#endif // GENWIZCALCULATOR_H
