#ifndef WIZARDCONTROLLER_H
#define WIZARDCONTROLLER_H

#include <QObject>

class WizardCalculator;
class WizardModel;
class WizardView;

// Puts the transformer wizard together: fills the model with the wizard's built-in tables, hands the model's
// parameter map to the calculator and the window, has the window build its page from the view description, and
// connects the three so that every edit is stored, recalculated and shown again; then calculates once, so that
// the results hold values before the window is first shown. It keeps no state of its own and owns nothing.
class WizardController : public QObject
{
    Q_OBJECT

public:
    static const char *const ParamTable;
    static const char *const TextTable;
    static const char *const ViewDescription;

    WizardController(WizardModel *model, WizardView *view, WizardCalculator *calculator, QObject *parent = nullptr);
    ~WizardController() override;

private:
    WizardModel *m_model = nullptr;
    WizardView *m_view = nullptr;
    WizardCalculator *m_calculator = nullptr;
};

#endif // WIZARDCONTROLLER_H
