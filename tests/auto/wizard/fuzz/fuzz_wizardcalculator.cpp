// libFuzzer target for the transformer calculator on the values of a wizard file. Each input is opened as
// a wizard file into the transformer wizard's model and calculated, then its values are stored into the
// records exactly as they stand (no step, no limits, as only a fault could leave them) and calculated
// again. Every run must hand each of its results to the model once or name it as a problem, never a text
// that is not a finite number, and never add a record to the map.
// Built only with clang (-DKX_FUZZ=ON).
#include "wizardfuzz.h"

#include "wizard/wizardcalculator.h"

#include <QSet>

#include <cmath>
#include <cstdint>

namespace {

using wizardfuzz::fail;

constexpr int Results = 47;

void calculate(WizardModel &model)
{
    WizardCalculator calculator;
    calculator.setParameters(model.parameters());
    QObject::connect(&calculator, &WizardCalculator::writeValue, &model, &WizardModel::updateValue);
    QSet<QString> written;
    QObject::connect(&calculator, &WizardCalculator::writeValue, [&](const QString &name, const QString &text) {
        if (written.contains(name))
            fail("a result written twice:", name);
        written.insert(name);
        bool ok = false;
        const double x = text.toDouble(&ok);
        if (!ok || !std::isfinite(x))
            fail("a result that is not a finite number:", name + QLatin1Char('=') + text);
    });
    int reports = 0;
    QObject::connect(&calculator, &WizardCalculator::problemsChanged, [&] { ++reports; });

    const QStringList keys = model.parameters()->keys();
    calculator.calculate();
    if (model.parameters()->keys() != keys)
        fail("the run added a record");
    if (reports != 1)
        fail("not one report per run");
    const WizardProblems &problems = calculator.problems();
    if (problems.names().size() != problems.messages().size())
        fail("a problem without its text");
    // Each result is written, or skipped and named; a clamped one is both written and named.
    QSet<QString> handled = written;
    for (const QString &name : problems.names())
        handled.insert(name);
    if (handled.size() != Results)
        fail("a result neither written nor named, or a problem that names none");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    wizardfuzz::start(argc, argv, "fuzz_wizardcalculator", wizardfuzz::loadTrafoTables, QStringLiteral("input.kxwz"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // As the window does it: open, then calculate.
    WizardModel model;
    wizardfuzz::onTables(model);
    model.open(wizardfuzz::inputFile(data, size));
    calculate(model);

    // The same values stored as they stand, into the table's records only.
    WizardModel raw;
    wizardfuzz::onTables(raw);
    wizardfuzz::storeAsWritten(raw, data, size);
    calculate(raw);
    return 0;
}
