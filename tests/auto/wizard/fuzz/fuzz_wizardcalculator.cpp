// libFuzzer target for the transformer calculator on the values of a wizard file. Each input is opened as
// a wizard file into the transformer wizard's model and calculated, then its values are stored into the
// records exactly as they stand (no step, no limits, as only a fault could leave them) and calculated
// again. Every run must hand each of its results to the model once or name it as a problem, never a text
// that is not a finite number, and never add a record to the map.
// Built only with clang (-DKX_FUZZ=ON).
#include "fuzzinput.h"
#include "fuzzquiet.h"

#include "wizard/wizardcalculator.h"
#include "wizard/wizardmodel.h"

#include <QCoreApplication>
#include <QSet>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

using Params = QMap<QString, WizardParam>;

constexpr int Results = 47;

FuzzInput *g_input = nullptr;
Params *g_tables = nullptr;

[[noreturn]] void fail(const char *what, const QString &detail = QString())
{
    std::fprintf(stderr, "fuzz_wizardcalculator: %s %s\n", what, qPrintable(detail));
    std::abort();
}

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
    static QCoreApplication app(*argc, *argv);
    fuzzQuietMessages();
    WizardModel model;
    QString error;
    if (!model.loadParams(QStringLiteral(":/res/prms_vals.txt"), &error)
        || !model.loadTexts(QStringLiteral(":/res/prm_texts.txt"), &error))
        fail("the tables do not load:", error);
    g_tables = new Params(*model.parameters());
    g_input = new FuzzInput(QStringLiteral("input.kxwz"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // As the window does it: open, then calculate.
    WizardModel model;
    *model.parameters() = *g_tables;
    model.open(g_input->write(data, size));
    calculate(model);

    // The same values stored as they stand, into the table's records only.
    WizardModel raw;
    *raw.parameters() = *g_tables;
    const QList<QByteArray> lines = QByteArray(reinterpret_cast<const char *>(data), int(size)).split('\n');
    for (const QByteArray &line : lines) {
        const int tab = line.indexOf('\t');
        if (tab <= 0)
            continue;
        const QString name = QString::fromLatin1(line.left(tab));
        QByteArray value = line.mid(tab + 1);
        if (value.endsWith('\r'))
            value.chop(1);
        const auto it = raw.parameters()->find(name);
        if (it != raw.parameters()->end())
            it->value = QString::fromLatin1(value);
    }
    calculate(raw);
    return 0;
}
