#include "wizardcontroller.h"

#include "wizardcalculator.h"
#include "wizardfilewarnings.h"
#include "wizardmodel.h"
#include "wizardresources.h"
#include "wizardview.h"

const char *const WizardController::ParamTable = ":/res/prms_vals.txt";
const char *const WizardController::TextTable = ":/res/prm_texts.txt";
const char *const WizardController::ViewDescription = ":/res/trafowizard_xml.xml";

namespace {

// The tables are the program's own: one that does not load is a fault of the build.
void loaded(bool ok, const QString &error)
{
    if (!ok)
        qFatal("%s", qPrintable(error));
}

} // namespace

WizardController::WizardController(WizardModel *model, WizardView *view, WizardCalculator *calculator, QObject *parent)
    : QObject(parent)
    , m_model(model)
    , m_view(view)
    , m_calculator(calculator)
{
    initWizardResources();
    QString error;
    loaded(model->loadParams(QLatin1String(ParamTable), &error), error);
    loaded(model->loadTexts(QLatin1String(TextTable), &error), error);
    calculator->setParameters(model->parameters());
    view->setParameters(model->parameters());
    view->loadView(QLatin1String(ViewDescription));

    // The edit is stored before the calculation reads it: the model's connection comes first.
    connect(view, &WizardView::dataChanged, model, &WizardModel::updateValue);
    connect(model, &WizardModel::modelUpdated, view, &WizardView::updateView);
    connect(calculator, &WizardCalculator::writeValue, model, &WizardModel::updateValue);
    connect(view, &WizardView::dataChanged, calculator, &WizardCalculator::calculate);
    connect(view, &WizardView::openRequested, model, &WizardModel::open);
    connect(view, &WizardView::saveRequested, model, &WizardModel::save);
    connect(model, &WizardModel::fileOpened, view, &WizardView::fileOpened);
    connect(model, &WizardModel::fileOpened, calculator, &WizardCalculator::calculate);
    connect(model, &WizardModel::fileSaved, view, &WizardView::fileSaved);
    connect(model, &WizardModel::error, view, &WizardView::showError);
    // Values of a file that had to be corrected, and parameters it does not set, are named, not taken silently.
    WizardFileWarnings::connectTo(model, view, QStringLiteral("trafoWiz"));
    connect(view, &WizardView::writeToRelayRequest, model, &WizardModel::writeTrafoToRelay);
    // The warning line and the refusal to write follow every run's problems.
    connect(calculator, &WizardCalculator::problemsChanged, view, [view, calculator](const QStringList &problems) {
        view->setCalculationProblems(problems, calculator->writeBlocked());
    });

    calculator->calculate();
}

WizardController::~WizardController() = default;
