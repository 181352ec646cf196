#ifndef WIZARDREFDIFFCHARAC_H
#define WIZARDREFDIFFCHARAC_H

#include "wizarddiffcharac.h"

// The characteristic of a restricted-earth-fault stage: as the differential plot, but its bias range ends at
// the bias point and slope 2 plays no part.
class WizardRefDiffCharac : public WizardDiffCharac
{
    Q_OBJECT

public:
    using WizardDiffCharac::WizardDiffCharac;
    ~WizardRefDiffCharac() override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

#endif // WIZARDREFDIFFCHARAC_H
