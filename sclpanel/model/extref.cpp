/*
 * Copies the attributes of an ExtRef element into plain fields, compares two such references field
 * by field, and derives a GOOSE input number from the internal address. The values are taken once
 * at construction, so later changes to the node do not reach the object. A null node leaves the
 * fields as they are by default.
 */
#include "extref.h"

#include "domnode.h"

#include <QRegularExpression>

namespace sclpanel {

ExtRef::ExtRef(const DomNode *node)
{
    if (!node)
        return;
    const NodeAttributes &a = node->attributes();
    m_iedName = a.value(QStringLiteral("iedName"));
    m_prefix = a.value(QStringLiteral("prefix"));
    m_ldInst = a.value(QStringLiteral("ldInst"));
    m_lnClass = a.value(QStringLiteral("lnClass"));
    m_lnInst = a.value(QStringLiteral("lnInst"));
    m_doName = a.value(QStringLiteral("doName"));
    m_daName = a.value(QStringLiteral("daName"));
    m_internalAddress = a.value(QStringLiteral("intAddr"));
    m_serviceType = a.value(QStringLiteral("serviceType"));
    m_description = a.value(QStringLiteral("desc"));
    m_srcLDInst = a.value(QStringLiteral("srcLDInst"));
    m_srcPrefix = a.value(QStringLiteral("srcPrefix"));
    m_srcLNClass = a.value(QStringLiteral("srcLNClass"));
    m_srcLNInst = a.value(QStringLiteral("srcLNInst"));
    m_srcCBName = a.value(QStringLiteral("srcCBName"));
}

bool ExtRef::operator==(const ExtRef &other) const
{
    return m_iedName == other.m_iedName && m_prefix == other.m_prefix && m_ldInst == other.m_ldInst
        && m_lnClass == other.m_lnClass && m_lnInst == other.m_lnInst && m_doName == other.m_doName
        && m_daName == other.m_daName && m_internalAddress == other.m_internalAddress
        && m_serviceType == other.m_serviceType && m_description == other.m_description
        && m_srcLDInst == other.m_srcLDInst && m_srcPrefix == other.m_srcPrefix && m_srcLNClass == other.m_srcLNClass
        && m_srcLNInst == other.m_srcLNInst && m_srcCBName == other.m_srcCBName;
}

// Takes the number from the fourth part of the address: "A/B/C/GI07/E" has five parts, the fourth
// is "GI07", and the result is 7. Fewer than five parts give -1.
int ExtRef::gooseInputNumber() const
{
    const QStringList parts = m_internalAddress.split(QLatin1Char('/'));
    if (parts.size() < 5)
        return -1;
    const QString &part = parts.at(3);
    static const QRegularExpression digits(QStringLiteral("\\d{1,2}"));
    const QRegularExpressionMatch match = digits.match(part);
    if (!match.hasMatch())
        return -1;
    bool ok = false;
    // The match only marks where the first digit stands; the whole rest of the part is converted.
    // "GI07a" therefore yields "07a", which is no number, and returns -1.
    const int number = part.mid(match.capturedStart()).toInt(&ok, 10);
    return ok ? number : -1;
}

} // namespace sclpanel
