#ifndef GENWIZCONTROLLER_H
#define GENWIZCONTROLLER_H

#include <QObject>

class GenWizCalculator;
class GenWizView;
class WizardModel;

// Puts the generator wizard together: installs its value checker, fills the model with the wizard's built-in
// tables, hands the model's map to the window and the calculator, and connects the four so that every edit is
// stored, checked, recalculated and shown again; then calculates once, so that the computed values match the
// defaults before the window is first shown. It keeps no wizard state and owns only the checker.
class GenWizController : public QObject
{
    Q_OBJECT

public:
    GenWizController(WizardModel *model, GenWizView *view, GenWizCalculator *calculator, QObject *parent = nullptr);
    ~GenWizController() override;

private:
    WizardModel *model = nullptr;
    GenWizView *view = nullptr;
    GenWizCalculator *calculator = nullptr;
};

#endif // GENWIZCONTROLLER_H
