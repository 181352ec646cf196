#include "pagesresources.h"

#include <QtGlobal>

void initPagesResources()
{
    static const bool registered = [] {
        Q_INIT_RESOURCE(pages);
        return true;
    }();
    Q_UNUSED(registered)
}
