/*
 * Registers the resource collection on the first call; later calls skip the static's initialiser.
 */
#include "operationresources.h"

#include <QtGlobal>

void initOperationResources()
{
    static const bool registered = [] {
        Q_INIT_RESOURCE(operation);
        return true;
    }();
    Q_UNUSED(registered)
}
