/*
 * Registers the compiled-in resources on the first call; later calls do nothing.
 */
#include "programresources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE names its function in the current namespace; these are global.
static void registerAll()
{
    // Each name is the base name of a .qrc file; one without a matching file fails at link time.
    Q_INIT_RESOURCE(base);
    Q_INIT_RESOURCE(devicelink);
    Q_INIT_RESOURCE(pages);
    Q_INIT_RESOURCE(hmiview);
    Q_INIT_RESOURCE(graphdialog);
    Q_INIT_RESOURCE(settingsfile);
    Q_INIT_RESOURCE(mimic);
    Q_INIT_RESOURCE(operation);
    Q_INIT_RESOURCE(wizard);
    Q_INIT_RESOURCE(thermalwiz);
    Q_INIT_RESOURCE(trafowizard);
    Q_INIT_RESOURCE(mimic450);
    Q_INIT_RESOURCE(genwizard);
    Q_INIT_RESOURCE(protocolmaps);
    Q_INIT_RESOURCE(kalvento);
    Q_INIT_RESOURCE(logiceditors);
}

void registerProgramResources()
{
    // A function-local static is initialised once, even with concurrent callers, so the lambda
    // runs a single time.
    static const bool registered = [] {
        registerAll();
        return true;
    }();
    Q_UNUSED(registered)
}
