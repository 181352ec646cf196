/*
 * Reads a GOOSE control block's own attributes and its IEDName children; the communication address
 * in m_gse is left at its defaults for the caller to set.
 */
#include "gsecontrol.h"

#include "domnode.h"

namespace sclpanel {

GseControl::GseControl(const DomNode *node)
{
    if (!node)
        return;
    const NodeAttributes &a = node->attributes();
    m_name = a.value(QStringLiteral("name"));
    m_appId = a.value(QStringLiteral("appID"));
    // A missing confRev keeps the default of 1, whereas one that is present but not a number
    // becomes 0.
    if (a.contains(QStringLiteral("confRev")))
        m_confRev = a.value(QStringLiteral("confRev")).toUInt(nullptr, 10);
    const QList<DomNode *> children = node->findChildNodes(QStringLiteral("IEDName"), QString(), QString());
    for (const DomNode *child : children)
        m_iedNames.append(IedName(child->text(), child->attributes().toXmlStreamAttributes()));
}

} // namespace sclpanel
