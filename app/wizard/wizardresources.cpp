#include "wizardresources.h"

#include <QtGlobal>

void initWizardResources()
{
    static const bool registered = [] {
        Q_INIT_RESOURCE(wizard);
        return true;
    }();
    Q_UNUSED(registered)
}
