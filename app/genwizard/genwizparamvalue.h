#ifndef GENWIZPARAMVALUE_H
#define GENWIZPARAMVALUE_H

#include "wizard/wizardparam.h"

#include <QtGlobal>

// How the generator wizard's widgets and diagrams read a parameter's value text, as the calculator does:
// an option or switch as a decimal integer, any other value as a single-precision number. A text that is
// not a number, and a parameter that is missing, read as 0.
namespace GenWizParamValue {

inline int toInt(const WizardParam *param)
{
    return param ? param->value.toInt(nullptr, 10) : 0;
}

inline float toFloat(const WizardParam *param)
{
    if (!param)
        return 0.0f;
    bool ok = false;
    const float x = param->value.toFloat(&ok);
    return ok && !qIsNaN(x) ? x : 0.0f;
}

} // namespace GenWizParamValue

#endif // GENWIZPARAMVALUE_H
