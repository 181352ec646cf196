/*
 * Finds a setting by input number with a linear scan and returns a copy, so changing the result
 * leaves the list untouched.
 */
#include "goosesettings.h"

namespace sclpanel {

GooseSetting GooseSettings::findGooseInput(int inputNumber) const
{
    // Without this check, asking for -1 would match a setting that has no input number yet.
    if (inputNumber < GooseSetting::inputNumberBegin() || inputNumber >= GooseSetting::inputNumberEnd())
        return GooseSetting();
    for (const GooseSetting &setting : *this) {
        if (setting.inputNumber() == inputNumber)
            return setting;
    }
    return GooseSetting();
}

} // namespace sclpanel
