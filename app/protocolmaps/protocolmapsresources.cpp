#include "protocolmapsresources.h"

#include <QtGlobal>

void initProtocolMapsResources()
{
    static const bool registered = [] {
        Q_INIT_RESOURCE(protocolmaps);
        return true;
    }();
    Q_UNUSED(registered)
}
