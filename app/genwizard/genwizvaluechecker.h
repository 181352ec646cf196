#ifndef GENWIZVALUECHECKER_H
#define GENWIZVALUECHECKER_H

#include "wizard/wizabstractvaluechecker.h"

// The generator wizard's rules between its application choices: a common step-up transformer, or none,
// leaves no room for a second CT on the HV side, an auxiliary load inside the zone or a grid-side voltage
// measurement, and without a transformer there is no transformer reactance to take into account.
class GenWizValueChecker : public WizAbstractValueChecker
{
    Q_OBJECT

public:
    explicit GenWizValueChecker(QObject *parent = nullptr);

    void checkValue(WizardParam *param) override;
};

#endif // GENWIZVALUECHECKER_H
