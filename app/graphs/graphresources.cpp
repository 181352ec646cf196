/*
 * Registers the compiled-in images once, however often it is called.
 */
#include "graphresources.h"

#include <QtGlobal>

void initGraphResources()
{
    static const bool registered = [] {
        Q_INIT_RESOURCE(graphdialog);
        return true;
    }();
    Q_UNUSED(registered)
}
