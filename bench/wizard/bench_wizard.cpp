// The transformer wizard's cost of one edit. On the built page a row's edit is stored by the model, the
// calculator hands each result back through the model, and each stored value refreshes every row, group, plot and
// diagram picture of the page. Beside it: the calculation alone, on a model with the same tables and no window.
// The motor wizard's thermal curve over the widest current range (up to 40 × In, about 4,000 points a series): drawn
// again on the chart as every edit does, beside the same points computed into plain vectors.
// Runs offscreen unless QT_QPA_PLATFORM says otherwise.
#include "benchmain.h"
#include "wizard/thermalcurves.h"
#include "wizard/thermalgraph.h"
#include "wizard/thermalwizcontroller.h"
#include "wizard/thermalwizview.h"
#include "wizard/wizardcalculator.h"
#include "wizard/wizardcontroller.h"
#include "wizard/wizarditem.h"
#include "wizard/wizardmodel.h"
#include "wizard/wizardview.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QChart>

#include <memory>

namespace {

// The rated power switched between two values, so that every edit changes the results.
const char *const Powers[] = {"40.0", "63.0"};

void BM_RowEditOnThePage(benchmark::State &state)
{
    WizardView view;
    WizardModel model;
    WizardCalculator calculator;
    WizardController controller(&model, &view, &calculator);
    view.show();
    QApplication::processEvents();
    WizardItem *row = nullptr;
    for (WizardItem *item : view.findChildren<WizardItem *>()) {
        if (item->parameter()->name == QLatin1String("TRF1_NOMMVA"))
            row = item;
    }
    if (!row) {
        state.SkipWithError("no TRF1_NOMMVA row");
        return;
    }
    int results = 0;
    int refreshes = 0;
    QObject::connect(&calculator, &WizardCalculator::writeValue, [&results] { ++results; });
    QObject::connect(&view, &WizardView::updateItems, [&refreshes] { ++refreshes; });
    int edit = 0;
    for (auto _ : state) {
        emit row->dataChanged(QStringLiteral("TRF1_NOMMVA"), QLatin1String(Powers[edit++ % 2]));
        // The repaints the edit asked for.
        QApplication::processEvents();
    }
    state.counters["results"] = benchmark::Counter(double(results) / double(state.iterations()));
    state.counters["refreshes"] = benchmark::Counter(double(refreshes) / double(state.iterations()));
    state.counters["widgets"] = double(view.findChildren<QWidget *>().size());
}
BENCHMARK(BM_RowEditOnThePage)->Unit(benchmark::kMillisecond);

void BM_CalculateWithoutView(benchmark::State &state)
{
    WizardModel model;
    QString error;
    if (!model.loadParams(QLatin1String(WizardController::ParamTable), &error)
        || !model.loadTexts(QLatin1String(WizardController::TextTable), &error)) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    WizardCalculator calculator;
    calculator.setParameters(model.parameters());
    QObject::connect(&calculator, &WizardCalculator::writeValue, &model, &WizardModel::updateValue);
    int results = 0;
    QObject::connect(&calculator, &WizardCalculator::writeValue, [&results] { ++results; });
    int edit = 0;
    for (auto _ : state) {
        model.updateValue(QStringLiteral("TRF1_NOMMVA"), QLatin1String(Powers[edit++ % 2]));
        calculator.calculate();
    }
    state.counters["results"] = benchmark::Counter(double(results) / double(state.iterations()));
}
BENCHMARK(BM_CalculateWithoutView)->Unit(benchmark::kMicrosecond);

// Curve adaptation on, so that every series of the table is drawn.
void setWidestCurves(WizardModel &model)
{
    model.updateValue(QStringLiteral("MST1_MAXLRC"), QStringLiteral("40"));
    model.updateValue(QStringLiteral("MST1_MINLRC"), QStringLiteral("40"));
    model.updateValue(QStringLiteral("MST1_CURIN"), QStringLiteral("1"));
}

int pointCount(const ThermalCurves::Plot &plot)
{
    int points = 0;
    for (const ThermalCurves::Curve &curve : plot.curves)
        points += curve.points.size();
    return points;
}

void BM_MotorCurveOnTheChart(benchmark::State &state)
{
    WizardModel model;
    ThermalWizView view;
    ThermalWizController controller(&model, &view);
    setWidestCurves(model);
    view.show();
    QApplication::processEvents();
    const bool paint = state.range(0) != 0;
    for (auto _ : state) {
        view.updateGraph();
        if (paint)
            QApplication::processEvents();
    }
    state.counters["series"] = double(view.graph()->chart()->series().size());
    state.counters["points"] = double(pointCount(ThermalCurves::compute(*model.parameters())));
}
BENCHMARK(BM_MotorCurveOnTheChart)->ArgName("paint")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_MotorCurvePointsOnly(benchmark::State &state)
{
    WizardModel model;
    QString error;
    if (!model.loadParams(QLatin1String(ThermalWizController::ParamTable), &error)
        || !model.loadTexts(QLatin1String(ThermalWizController::TextTable), &error)) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    setWidestCurves(model);
    int points = 0;
    for (auto _ : state) {
        const ThermalCurves::Plot plot = ThermalCurves::compute(*model.parameters());
        points = pointCount(plot);
        benchmark::DoNotOptimize(points);
    }
    state.counters["points"] = double(points);
}
BENCHMARK(BM_MotorCurvePointsOnly)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return kxbench::main<QApplication>(argc, argv);
}
