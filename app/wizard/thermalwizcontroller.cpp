#include "thermalwizcontroller.h"

#include "thermalwizview.h"
#include "wizardfilewarnings.h"
#include "wizardmodel.h"
#include "wizardresources.h"

const char *const ThermalWizController::ParamTable = ":/thermalwiz/res/params/prm_vals.txt";
const char *const ThermalWizController::TextTable = ":/thermalwiz/res/params/prm_texts.txt";
const char *const ThermalWizController::ViewDescription = ":/thermalwiz/res/params/motorwizard_xml.xml";

namespace {

// The tables are the program's own: one that does not load is a fault of the build.
void loaded(bool ok, const QString &error)
{
    if (!ok)
        qFatal("%s", qPrintable(error));
}

} // namespace

ThermalWizController::ThermalWizController(WizardModel *model, ThermalWizView *view, QObject *parent)
    : QObject(parent)
    , m_model(model)
    , m_view(view)
{
    initWizardResources();
    connect(model, &WizardModel::modelUpdated, view, &ThermalWizView::updateItems);
    // An opened file is calculated and drawn before the window takes it as its current file.
    connect(model, &WizardModel::fileOpened, view, &ThermalWizView::calculateValues);
    connect(model, &WizardModel::fileOpened, view, &ThermalWizView::updateGraph);
    connect(model, &WizardModel::fileOpened, view, &ThermalWizView::fileOpened);
    connect(model, &WizardModel::fileSaved, view, &ThermalWizView::fileSaved);
    connect(model, &WizardModel::error, view, &ThermalWizView::showError);
    // Values of a file that had to be corrected, and parameters it does not set, are named, not taken silently.
    WizardFileWarnings::connectTo(model, view, QStringLiteral("motorWiz"));
    // The edit is stored before the calculation reads it: the model's connection comes before the page's.
    connect(view, &ThermalWizView::dataChanged, model, &WizardModel::updateValue);

    QString error;
    loaded(model->loadParams(QLatin1String(ParamTable), &error), error);
    loaded(model->loadTexts(QLatin1String(TextTable), &error), error);

    connect(view, &ThermalWizView::openRequested, model, &WizardModel::open);
    connect(view, &ThermalWizView::saveRequested, model, &WizardModel::save);
    connect(view, &ThermalWizView::writeToRelayRequested, model, &WizardModel::writeMotorToRelay);

    view->setParameters(model->parameters());
    view->loadView(QLatin1String(ViewDescription));
}

ThermalWizController::~ThermalWizController() = default;
