#include "wizardresources.h"

#include <QtGlobal>

void initWizardResources()
{
    static const bool registered = [] {
        Q_INIT_RESOURCE(wizard);
        Q_INIT_RESOURCE(thermalwiz);
        Q_INIT_RESOURCE(trafowizard);
        return true;
    }();
    Q_UNUSED(registered)
}
