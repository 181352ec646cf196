#ifndef GENWIZTEST_H
#define GENWIZTEST_H

#include "genwizard/genwizcalculator.h"
#include "genwizard/genwizresources.h"
#include "genwizard/genwizvaluechecker.h"

#include "wizard/wizardmodel.h"

#include <QObject>
#include <QString>
#include <QStringList>

// What the generator wizard's tests share: the wizard wired as its controller wires it.
namespace genwiztest {

// The model with both built-in tables, the value checker installed, the calculator writing back into the
// model; the first run is the one at construction unless `run` is false.
class GenWizard
{
public:
    explicit GenWizard(bool run = true)
    {
        loaded = loadGenWizTables(model, &error);
        model.setValueChecker(&checker);
        calculator.setParameters(model.parameters());
        QObject::connect(&calculator, &GenWizCalculator::writeValue, &model, &WizardModel::updateValue);
        if (run)
            calculator.calculate();
    }

    // An edit on the page: stored by the model, then the run that it triggers.
    void edit(const QString &name, const QString &value)
    {
        model.updateValue(name, value);
        calculator.calculate();
    }

    // Edits written "NAME=VALUE" go through the model; "NAME:=VALUE" is put into the record as it stands,
    // as nothing on the page could (values past the limits); "-NAME" removes the record. `runEach` runs
    // the calculator after each model edit, as the page does.
    void apply(const QString &edits, bool runEach)
    {
        const QStringList list = edits.split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (const QString &edit : list) {
            if (edit.startsWith(QLatin1Char('-'))) {
                model.parameters()->remove(edit.mid(1));
                continue;
            }
            const int direct = edit.indexOf(QLatin1String(":="));
            if (direct > 0) {
                (*model.parameters())[edit.left(direct)].value = edit.mid(direct + 2);
                continue;
            }
            const int at = edit.indexOf(QLatin1Char('='));
            model.updateValue(edit.left(at), edit.mid(at + 1));
            if (runEach)
                calculator.calculate();
        }
    }

    QString value(const QString &name) { return model.parameters()->value(name).value; }

    // The records of `names` in the model's map, in that order, as the page hands them to its widgets;
    // null for a name the map lacks.
    template<int N> void records(const char *const (&names)[N], WizardParam *(&out)[N])
    {
        for (int i = 0; i < N; ++i) {
            const auto it = model.parameters()->find(QLatin1String(names[i]));
            out[i] = it == model.parameters()->end() ? nullptr : &it.value();
        }
    }
    WizardParam *record(const QString &name)
    {
        const auto it = model.parameters()->find(name);
        return it == model.parameters()->end() ? nullptr : &it.value();
    }

    WizardModel model;
    GenWizValueChecker checker;
    GenWizCalculator calculator;
    bool loaded = false;
    QString error;
};

} // namespace genwiztest

#endif // GENWIZTEST_H
