/*
 * Registers the compiled-in settingsfile resources once, however often it is called.
 */
#include "settingsfileresources.h"

#include <QtGlobal>

void initSettingsFileResources()
{
    static const bool registered = [] {
        Q_INIT_RESOURCE(settingsfile);
        return true;
    }();
    Q_UNUSED(registered)
}
