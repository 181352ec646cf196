#include "mimic450resources.h"

#include <QtGlobal>

void initMimic450Resources()
{
    static const bool registered = [] {
        Q_INIT_RESOURCE(mimic450);
        return true;
    }();
    Q_UNUSED(registered)
}
