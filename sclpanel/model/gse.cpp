/*
 * Reads a GOOSE address from its tree node: the logical device instance, the typed P entries under
 * Address, and the two retransmission times converted to milliseconds.
 */
#include "gse.h"

#include "domnode.h"

namespace sclpanel {

namespace {

// Multiplier "m" keeps the number, "u" divides by 1000 and drops the remainder (1500 gives 1), and
// anything else, including no multiplier, counts as seconds (4 gives 4000). Text that is not a
// number reads as 0, not as the absent value.
quint32 timeInMilliseconds(const DomNode *element, quint32 absent)
{
    if (!element)
        return absent;
    const quint32 v = element->text().toUInt(nullptr, 10);
    const QString multiplier = element->attributes().value(QStringLiteral("multiplier"));
    if (multiplier == QLatin1String("m"))
        return v;
    if (multiplier == QLatin1String("u"))
        return v / 1000;
    return v * 1000;
}

} // namespace

Gse::Gse(const DomNode *node)
{
    if (!node)
        return;
    m_ldInst = node->attributes().value(QStringLiteral("ldInst"));
    if (const DomNode *address = node->firstChildNamed(QStringLiteral("Address"))) {
        const QString typeKey = QStringLiteral("type");
        const QString pName = QStringLiteral("P");
        // Takes the first P of the given type; a missing one gives a null string.
        auto text = [&](const char *type) {
            const QList<DomNode *> ps = address->findChildNodes(pName, typeKey, QLatin1String(type));
            return ps.isEmpty() ? QString() : ps.first()->text();
        };
        m_appId = text("APPID");
        m_vlanPriority = text("VLAN-PRIORITY");
        m_vlanId = text("VLAN-ID");
        m_macAddress = text("MAC-Address");
    }
    // These fallbacks must match the member defaults in the class, which apply when the node is
    // null.
    m_minTime = timeInMilliseconds(node->firstChildNamed(QStringLiteral("MinTime")), 200);
    m_maxTime = timeInMilliseconds(node->firstChildNamed(QStringLiteral("MaxTime")), 4000);
}

} // namespace sclpanel
