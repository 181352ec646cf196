/*
 * Derives the SCL edition from originalSclVersion: exactly "2007" gives 2, while another value, a
 * missing attribute or a null node gives 1.
 */
#include "ied.h"

namespace sclpanel {

IED::IED(DomNode *parent)
    : DomNode(parent)
{ }

int IED::edition(const DomNode *ied)
{
    if (!ied || !ied->attributes().contains(QStringLiteral("originalSclVersion")))
        return 1;
    return ied->attributes().value(QStringLiteral("originalSclVersion")) == QLatin1String("2007") ? 2 : 1;
}

} // namespace sclpanel
