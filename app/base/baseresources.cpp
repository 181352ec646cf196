/*
 * Runs the resource registration once per process, on the first call.
 */
#include "baseresources.h"

#include <QtGlobal>

void initBaseResources()
{
    static const bool registered = [] {
        Q_INIT_RESOURCE(base);
        return true;
    }();
    Q_UNUSED(registered)
}
