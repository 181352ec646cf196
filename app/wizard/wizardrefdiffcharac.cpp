#include "wizardrefdiffcharac.h"

WizardRefDiffCharac::~WizardRefDiffCharac() = default;

void WizardRefDiffCharac::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    paintCharacteristic(true);
}
