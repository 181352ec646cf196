#ifndef MOTORTEST_H
#define MOTORTEST_H

#include "wizardtest.h"

#include "wizard/wizardmodel.h"

#include <QString>

#include <memory>

// The motor wizard's model as its controller loads it, for the tests of the motor calculation and write-out.
namespace motortest {

inline const QString ParamTable = QStringLiteral(":/thermalwiz/res/params/prm_vals.txt");
inline const QString TextTable = QStringLiteral(":/thermalwiz/res/params/prm_texts.txt");
inline const QString ViewDescription = QStringLiteral(":/thermalwiz/res/params/motorwizard_xml.xml");

// Null (and `error` set) when the tables do not load.
inline std::unique_ptr<WizardModel> motorModel(QString *error = nullptr)
{
    return wizardtest::loadedModel(ParamTable, TextTable, error);
}

} // namespace motortest

#endif // MOTORTEST_H
