#include "genwizvaluechecker.h"

#include "wizard/wizardparam.h"

GenWizValueChecker::GenWizValueChecker(QObject *parent)
    : WizAbstractValueChecker(parent)
{ }

void GenWizValueChecker::checkValue(WizardParam *param)
{
    if (!param || param->name != QLatin1String("WIZ2_TRAFO"))
        return;
    // Read before the first request: each request stores another record, and this one is read once.
    const int trafo = param->value.toInt(nullptr, 10);
    if (trafo > 0) {
        emit requestChange(QStringLiteral("WIZ2_CT2"), QStringLiteral("1"));
        emit requestChange(QStringLiteral("WIZ2_AUXL"), QStringLiteral("0"));
        emit requestChange(QStringLiteral("WIZ2_GRIDGEN"), QStringLiteral("1"));
    }
    if (trafo >= 2)
        emit requestChange(QStringLiteral("WIZ2_TXENABLE"), QStringLiteral("0"));
}
