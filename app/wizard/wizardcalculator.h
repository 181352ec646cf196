#ifndef WIZARDCALCULATOR_H
#define WIZARDCALCULATOR_H

#include "wizardparam.h"
#include "wizardproblems.h"

#include <QHash>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

// Computes the transformer differential wizard's derived values: rated and fault currents, the biased
// differential and REF characteristics, CT burdens, saturation limits and check ratios. It reads the plant
// data from the wizard's parameter map (never adding to it) and hands every result to the model through
// writeValue, so each later step reads a result as the model stored it.
//
// A result that cannot be computed (a zero divisor, a tap changer range of 100 % or more, a value that is
// not finite) is not handed to the model; the run goes on with the others. Those, and the results the model
// stores at a limit of their field, are reported at the end of each run with problemsChanged.
class WizardCalculator : public QObject
{
    Q_OBJECT

public:
    explicit WizardCalculator(QObject *parent = nullptr);

    // The transformer wizard's map (WizardModel::parameters); held, not owned.
    void setParameters(QMap<QString, WizardParam> *params);

    // What the last finished run could not deliver as computed. While blocksWrite() holds, one of the
    // settings the write-out sends is stale or cut off, and the window must not write to the relay.
    const WizardProblems &problems() const { return m_problems; }
    bool writeBlocked() const { return m_problems.blocksWrite(); }

    // Resistance per metre of the standard CT wire cross-sections, by the wire cross-section option; an
    // index outside the table reads as the first cross-section.
    float wireResistance(int index) const;

public slots:
    void calculate();

signals:
    void writeValue(QString param_name, QString value);
    // At the end of every run: the problems' texts, empty when there are none.
    void problemsChanged(QStringList problems);

private:
    // Why a result cannot be computed: the first zero divisor or missing result met on its way.
    class Check
    {
    public:
        Check &nonZero(double divisor, const QString &why)
        {
            if (m_why.isEmpty() && divisor == 0)
                m_why = why;
            return *this;
        }
        Check &fail(const QString &why)
        {
            if (m_why.isEmpty())
                m_why = why;
            return *this;
        }
        bool ok() const { return m_why.isEmpty(); }
        const QString &why() const { return m_why; }

    private:
        QString m_why;
    };

    // One run's own record; a run that a write starts (nested) gets its own and gives the outer one back.
    struct Run
    {
        WizardProblems problems;
        QSet<QString> skipped; // results this run could not compute
        QHash<QString, double> clamped; // computed values the model stored at a limit
    };

    // Names of one CT's inputs and results for the burden and saturation steps.
    struct CtNames
    {
        const char *alf;
        const char *ratedBurden;
        const char *secondary; // for a star-point CT: the one on input I02
        const char *primary;
        const char *secondaryI01; // star-point CT on input I01; null for a phase CT
        const char *primaryI01;
        const char *selection; // which star-point CT; null for a phase CT
        const char *internalResistance;
        const char *wireType;
        const char *wireLength;
        const char *sixWireShare;
        const char *wireSection;
        const char *wirePerMetre;
        const char *otherDevices;
        const char *burden;
        const char *limit;
    };

    // Reads, without adding a name to the map; a name not in it reads as an empty record.
    const WizardParam *find(const QString &name) const;
    QString text(const QString &name) const;
    float number(const QString &name) const;
    int integer(const QString &name) const;
    int truncated(const QString &name) const;
    float option(const QString &name) const;
    // A plant current this run computed (rated or fault current, saturation limit): the computed value
    // where the model had to clamp it; a current this run could not compute fails `check`.
    float current(const QString &name, Check &check) const;
    // Why `name` cannot serve as a divisor: missing or 0.
    QString zero(const QString &name) const;

    // Hands one result to the model, or names it as a problem.
    void write(const QString &name, double value, const Check &check);

    void calcHvNominalCurrent();
    void calcLvNominalCurrent();
    void calcNominalCurrent(
        const char *voltage, const char *primary, const char *secondary, const char *rated, const char *ratedSecondary);
    void calcBasicPickup();
    void calcTurnPoint2();
    void calcSlope2();
    void calcSlope1();
    void calcPickup2AndInst();
    void calcInstBias();
    void calcHvRefPickup();
    void calcHvRefTurnPoint2();
    void calcHvRefSlope2();
    void calcLvRefPickup();
    void calcLvRefTurnPoint2();
    void calcLvRefSlope2();
    void calcRefPickup(const char *phaseAccuracy, const char *starAccuracy, const char *pickup);
    void calcThreePhaseFaultCurrents();
    void calcEarthFaultCurrents();
    void calcHvCtSaturation();
    void calcLvCtSaturation();
    void calcHvRefCtSaturation();
    void calcLvRefCtSaturation();
    void calcCtSaturation(const CtNames &ct);
    void calcCtChecks();
    void calcHvRefTurnPoint2Diff();
    void calcLvRefTurnPoint2Diff();
    void calcRefTurnPoint2Diff(const char *tp1, const char *tp2, const char *sl1, const char *pickup, const char *diff);
    void calcHvRefEndPoint();
    void calcLvRefEndPoint();
    void calcRefEndPoint(const char *tp2, const char *sl2, const char *diff, const char *bias, const char *current);

    QMap<QString, WizardParam> *m_params = nullptr;
    float m_wireResistance[4];
    Run *m_run = nullptr;
    WizardProblems m_problems;
};

#endif // WIZARDCALCULATOR_H
