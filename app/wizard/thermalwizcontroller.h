#ifndef THERMALWIZCONTROLLER_H
#define THERMALWIZCONTROLLER_H

#include <QObject>

class ThermalWizView;
class WizardModel;

// Puts the motor wizard together: connects model and window, fills the model with the motor wizard's built-in
// tables, hands the model's parameter map to the window and has the window build its page, which calculates and
// draws once. It keeps no state of its own and owns neither.
class ThermalWizController : public QObject
{
    Q_OBJECT

public:
    static const char *const ParamTable;
    static const char *const TextTable;
    static const char *const ViewDescription;

    ThermalWizController(WizardModel *model, ThermalWizView *view, QObject *parent = nullptr);
    ~ThermalWizController() override;

private:
    WizardModel *m_model = nullptr;
    ThermalWizView *m_view = nullptr;
};

#endif // THERMALWIZCONTROLLER_H
