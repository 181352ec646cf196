// libFuzzer target for generator wizard files and what the wizard computes from them. Each input is
// opened as a wizard file into the generator wizard's model, the calculator runs as it does after every
// file, and the write-out builds its relay list: the run must add no record and leave no value that is
// not a number; the list must hold no empty or infinite value and no name twice, in lists of one length.
// Built only with clang (-DKX_FUZZ=ON).
#include "wizardfuzz.h"

#include "genwizard/genwizcalculator.h"
#include "genwizard/genwizresources.h"
#include "genwizard/genwizvaluechecker.h"

#include <QSet>

#include <cstdint>

namespace {

using wizardfuzz::fail;
using wizardfuzz::Params;

bool notFinite(const QString &text)
{
    bool ok = false;
    const double x = text.toDouble(&ok);
    return ok && !qIsFinite(x);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    wizardfuzz::start(argc, argv, "fuzz_genwizfile", loadGenWizTables, QStringLiteral("input.kxgwz"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const Params &tables = wizardfuzz::setup()->tables;
    WizardModel model;
    wizardfuzz::onTables(model);
    GenWizValueChecker checker;
    model.setValueChecker(&checker);
    GenWizCalculator calculator;
    calculator.setParameters(model.parameters());
    QObject::connect(&calculator, &GenWizCalculator::writeValue, &model, &WizardModel::updateValue);
    QObject::connect(&model, &WizardModel::fileOpened, &calculator, &GenWizCalculator::calculate);
    int runs = 0;
    QObject::connect(&calculator, &GenWizCalculator::problemsChanged, [&] { ++runs; });
    model.open(wizardfuzz::inputFile(data, size));
    if (runs != 1)
        fail("the file gave no run");

    // A second run over the results of the first: nothing new may come of it but the same records.
    const int records = model.parameters()->size();
    calculator.calculate();
    if (model.parameters()->size() != records)
        fail("the calculator made a record");

    const Params &params = *model.parameters();
    for (auto it = tables.cbegin(); it != tables.cend(); ++it) {
        const QString value = params.value(it.key()).value;
        if (notFinite(value) || value.contains(QLatin1String("nan"), Qt::CaseInsensitive))
            fail("a table value is not a number:", it.key() + QLatin1Char('=') + value);
    }

    const WizardModel::RelayWriteList list = WizardModel::generatorWriteList(params);
    if (list.names.size() != list.values.size() || list.names.size() != list.sources.size())
        fail("lists of different lengths");
    QSet<QString> seen;
    for (int i = 0; i < list.names.size(); ++i) {
        const QString &value = list.values.at(i);
        if (value.isEmpty() || notFinite(value))
            fail("a value the relay cannot take:", list.names.at(i) + QLatin1Char('=') + value);
        if (seen.contains(list.names.at(i)))
            fail("a name twice:", list.names.at(i));
        seen.insert(list.names.at(i));
    }
    // Every problem the window would show is a sentence of its own, and none hides a number that is none.
    for (const QString &problem : calculator.problems().messages()) {
        if (problem.isEmpty() || problem.contains(QLatin1String("nan")))
            fail("a problem text:", problem);
    }
    return 0;
}
