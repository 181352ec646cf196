#ifndef MOTORTEST_H
#define MOTORTEST_H

#include "wizardtest.h"

#include "wizard/thermalwizcontroller.h"
#include "wizard/thermalwizview.h"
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

// The motor wizard put together as the main window does: model, window and controller with the shipped tables and
// description, so the page is built, calculated and drawn.
struct MotorWizard
{
    WizardModel model;
    ThermalWizView view;
    std::unique_ptr<ThermalWizController> controller;

    MotorWizard() { controller = std::make_unique<ThermalWizController>(&model, &view); }

    QMap<QString, WizardParam> &params() { return *model.parameters(); }
    QString value(const char *name) { return model.parameters()->value(QLatin1String(name)).value; }
    // As the model takes an entry: rounded and limited.
    void set(const char *name, const QString &value) { model.updateValue(QLatin1String(name), value); }
};

} // namespace motortest

#endif // MOTORTEST_H
