#include "genwizresources.h"

#include "wizard/wizardmodel.h"

#include <QtGlobal>

void initGenWizResources()
{
    static const bool registered = [] {
        Q_INIT_RESOURCE(genwizard);
        return true;
    }();
    Q_UNUSED(registered)
}

bool loadGenWizTables(WizardModel &model, QString *error)
{
    initGenWizResources();
    if (!model.loadParams(GenWizResources::ParamTable, error))
        return false;
    // A missing text table would leave the page without its labels; for a built-in table that is a
    // build fault like a missing value table.
    return model.loadTexts(GenWizResources::TextTable, error);
}
