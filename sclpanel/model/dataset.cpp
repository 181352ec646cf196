/*
 * Builds a dataset from its element, taking the name and one Fcda per direct FCDA child in
 * document order; a null node leaves it empty.
 */
#include "dataset.h"

#include "domnode.h"

namespace sclpanel {

Dataset::Dataset(const DomNode *node)
{
    if (!node)
        return;
    m_name = node->attributes().value(QStringLiteral("name"));
    m_originalName = m_name;
    const QList<DomNode *> members = node->findChildNodes(QStringLiteral("FCDA"), QString(), QString());
    m_fcdas.reserve(members.size());
    for (const DomNode *member : members)
        m_fcdas.append(Fcda(member));
}

} // namespace sclpanel
