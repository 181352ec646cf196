/*
 * Registers the icon resources on the first call; later calls do nothing.
 */
#include "shellbaseresources.h"

#include <QtGlobal>

void initShellBaseResources()
{
    static const bool registered = [] {
        Q_INIT_RESOURCE(shellbase);
        return true;
    }();
    Q_UNUSED(registered)
}
