#ifndef MODULECONDITION_H
#define MODULECONDITION_H

#include <QtGlobal>

struct WizardParam;

// How a protection tile compares a parameter's value with its reference. A code outside these three
// makes that test a no-op.
enum ModuleCompare : qint32 {
    CompareEqual = 0,
    CompareAtLeast = 1,
    CompareAtMost = 2,
};

// When a protection tile is shown: up to two tests, each a parameter (null: no test), a reference value
// and a comparison. The parameters point into the wizard model's map and are not owned.
struct ModuleCondition
{
    WizardParam *param1 = nullptr;
    qint32 value1 = 0;
    ModuleCompare compare1 = CompareEqual;
    WizardParam *param2 = nullptr;
    qint32 value2 = 0;
    ModuleCompare compare2 = CompareEqual;

    bool isEmpty() const { return !param1 && !param2; }
};

#endif // MODULECONDITION_H
