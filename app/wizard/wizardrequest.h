#ifndef WIZARDREQUEST_H
#define WIZARDREQUEST_H

#include <QObject>

// Which wizard a write to the relay comes from. It travels as an int through MainWindow::writeParam
// and DataThread::writeValues, and picks the completion signal the device link answers with.
namespace Wizard {
Q_NAMESPACE

enum WizardRequest {
    NoWizard = 0,
    TrafoWizard = 1,
    GeneratorWizard = 2,
    MotorWizard = 3,
};
Q_ENUM_NS(WizardRequest)

} // namespace Wizard

#endif // WIZARDREQUEST_H
