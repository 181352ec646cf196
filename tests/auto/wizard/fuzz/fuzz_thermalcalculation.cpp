// libFuzzer target for the motor wizard's calculation over values that come from wizard files. Each input
// is opened as a wizard file into the motor wizard's model, and its lines are also set as they stand, past
// the model's shaping, as a hand-edited map would hold them. In both cases the calculation must read the
// map without adding to it, hand back only finite numbers in the order of its nine results, name every one
// it leaves out, and store nothing in the model that reads "nan" or "inf". The thermal curve drawn from the same
// map must end, add no record, and hold only points its axes can show.
// Built only with clang (-DKX_FUZZ=ON).
#include "wizardfuzz.h"

#include "wizard/thermalcalculation.h"
#include "wizard/thermalcurves.h"

#include <cmath>
#include <cstdint>

namespace {

using wizardfuzz::fail;

void check(WizardModel &model)
{
    const int records = model.parameters()->size();
    const ThermalCalculation::Result result = ThermalCalculation::calculate(*model.parameters());
    if (model.parameters()->size() != records)
        fail("the calculation made a record");
    const QStringList &names = ThermalCalculation::resultNames();
    int next = 0;
    for (const ThermalCalculation::Value &value : result.values) {
        const int at = names.indexOf(value.name);
        if (at < next)
            fail("a result out of order:", value.name);
        next = at + 1;
        bool ok = false;
        const double x = value.text.toDouble(&ok);
        if (!ok || !std::isfinite(x))
            fail("a result that is not a finite number:", value.name + QLatin1Char('=') + value.text);
    }
    if (result.values.size() + result.problems.size() < names.size())
        fail("a result left out without a word");

    const ThermalCurves::Plot plot = ThermalCurves::compute(*model.parameters());
    if (model.parameters()->size() != records)
        fail("the curve made a record");
    if (plot.timeMax != 1000 && plot.timeMax != 10000 && plot.timeMax != 100000)
        fail("a time axis of", QString::number(plot.timeMax));
    if (!std::isfinite(plot.currentMax) || plot.currentMax <= 1.0)
        fail("a current axis of", QString::number(plot.currentMax));
    for (const ThermalCurves::Curve &curve : plot.curves) {
        if (curve.points.size() > ThermalCurves::MaxSweepPoints)
            fail("a curve of", QString::number(curve.points.size()));
        for (const QPointF &p : curve.points) {
            if (!std::isfinite(p.x()) || !std::isfinite(p.y()) || !(p.y() > 0.0))
                fail("a point the axes cannot show:", QStringLiteral("%1, %2").arg(p.x()).arg(p.y()));
        }
    }
    // What was handed over, as the model stores it (a result left out keeps what the file said).
    for (const ThermalCalculation::Value &value : result.values) {
        model.updateValue(value.name, value.text);
        const QString stored = model.parameters()->value(value.name).value.toLower();
        if (stored.contains(QLatin1String("nan")) || stored.contains(QLatin1String("inf")))
            fail("the model holds a result that is not a number:", value.name + QLatin1Char('=') + stored);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    wizardfuzz::start(argc, argv, "fuzz_thermalcalculation", wizardfuzz::loadMotorTables, QStringLiteral("input.kxwz"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // As opened: every value of the tables' parameters shaped as updateValue would.
    WizardModel opened;
    wizardfuzz::onTables(opened);
    opened.open(wizardfuzz::inputFile(data, size));
    check(opened);

    // As set by hand: the texts exactly as written, only on the tables' parameters.
    WizardModel raw;
    wizardfuzz::onTables(raw);
    wizardfuzz::storeAsWritten(raw, data, size, 256);
    check(raw);
    return 0;
}
