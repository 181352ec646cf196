/*
 * Turns one read request into its indented MESSAGE line and defines the sort order that
 * Slave::messageLines() needs before it can merge neighbouring requests.
 */
#include "bridgepanel/records/message.h"

#include <QStringList>

namespace gateway {

QString Message::toCsvLine() const
{
    return QStringList{QStringLiteral("    MESSAGE"),
                       m_holdingRegister ? QStringLiteral("HOLDING_REG") : QStringLiteral("INPUT_REG"),
                       QString::number(m_startAddress), QString::number(m_registerCount)}
        .join(QLatin1Char(','));
}

bool operator<(const Message &a, const Message &b)
{
    // The register kind decides first, so input and holding requests do not interleave once
    // sorted.
    if (a.holdingRegister() != b.holdingRegister())
        return !a.holdingRegister();
    if (a.startAddress() != b.startAddress())
        return a.startAddress() < b.startAddress();
    return a.registerCount() < b.registerCount();
}

} // namespace gateway
