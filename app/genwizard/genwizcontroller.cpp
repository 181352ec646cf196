#include "genwizcontroller.h"

#include "genwizcalculator.h"
#include "genwizresources.h"
#include "genwizvaluechecker.h"
#include "genwizview.h"

#include "wizard/wizardfilewarnings.h"
#include "wizard/wizardmodel.h"

#include <QMessageBox>

GenWizController::GenWizController(WizardModel *model, GenWizView *view, GenWizCalculator *calculator, QObject *parent)
    : QObject(parent)
    , model(model)
    , view(view)
    , calculator(calculator)
{
    model->setValueChecker(new GenWizValueChecker(this));
    // The tables are the program's own: one that does not load is a fault of the build.
    QString error;
    if (!loadGenWizTables(*model, &error))
        qFatal("%s", qPrintable(error));
    view->setParameters(model->parameters());
    calculator->setParameters(model->parameters());

    // The edit is stored before the calculation reads it, and the window has taken the file name before the
    // recalculation after an open: the order of these connections matters.
    connect(view, &GenWizView::dataChanged, model, &WizardModel::updateValue);
    connect(model, &WizardModel::modelUpdated, view, &GenWizView::updateView);
    connect(calculator, &GenWizCalculator::writeValue, model, &WizardModel::updateValue);
    connect(view, &GenWizView::dataChanged, calculator, &GenWizCalculator::calculate);
    connect(view, &GenWizView::openRequested, model, &WizardModel::open);
    connect(view, &GenWizView::saveRequested, model, &WizardModel::save);
    connect(model, &WizardModel::fileOpened, view, &GenWizView::fileOpened);
    connect(model, &WizardModel::fileOpened, calculator, &GenWizCalculator::calculate);
    connect(model, &WizardModel::fileSaved, view, &GenWizView::fileSaved);
    connect(model, &WizardModel::error, view, &GenWizView::showError);
    // Values of a file that had to be put on their step or inside their limits are named, not taken
    // silently; parameters the file does not set keep their values and are named too.
    WizardFileWarnings::connectTo(model, view, QStringLiteral("genWiz"));
    connect(view, &GenWizView::writeToRelayRequest, model, &WizardModel::writeGenToRelay);
    // The warning line and the refusal to write follow every run's problems.
    connect(calculator, &GenWizCalculator::problemsChanged, view, [view, calculator](const QStringList &problems) {
        view->setCalculationProblems(problems, calculator->writeBlocked());
    });
    calculator->calculate();
}

GenWizController::~GenWizController() = default;
