/*
 * Fills a dataset member from seven given strings or from a tree node's attributes, and lists the
 * parts that the equality operators of the class compare.
 */
#include "fcda.h"

#include "domnode.h"

namespace sclpanel {

Fcda::Fcda(const QString &ldInst, const QString &prefix, const QString &lnClass, const QString &lnInst,
    const QString &doName, const QString &fc, const QString &daName)
    : m_prefix(prefix)
    , m_ldInst(ldInst)
    , m_lnClass(lnClass)
    , m_lnInst(lnInst)
    , m_doName(doName)
    , m_daName(daName)
    , m_fc(fc)
{ }

Fcda::Fcda(const DomNode *node)
{
    // A null node gives the same empty member as the default constructor.
    if (!node)
        return;
    const NodeAttributes &a = node->attributes();
    m_ldInst = a.value(QStringLiteral("ldInst"));
    m_prefix = a.value(QStringLiteral("prefix"));
    m_lnClass = a.value(QStringLiteral("lnClass"));
    m_lnInst = a.value(QStringLiteral("lnInst"));
    m_doName = a.value(QStringLiteral("doName"));
    m_daName = a.value(QStringLiteral("daName"));
    m_fc = a.value(QStringLiteral("fc"));
}

QStringList Fcda::referenceParts() const
{
    // An empty fc still yields "[]", so the first four parts keep their places. With fc "ST",
    // ldInst "LD0", prefix "A", class "XCBR", instance "1", doName "Pos" and daName "stVal", the
    // list is [ST], LD0, AXCBR1, Pos, stVal.
    QStringList parts {QLatin1Char('[') + m_fc + QLatin1Char(']'), m_ldInst, m_prefix + m_lnClass + m_lnInst, m_doName};
    if (!m_daName.isEmpty())
        parts.append(m_daName);
    return parts;
}

} // namespace sclpanel
