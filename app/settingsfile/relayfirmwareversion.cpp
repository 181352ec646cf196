/*
 * Picks the version and build number out of a version text once, in the constructor, and answers
 * from the stored parts what the firmware accepts. A missing or malformed part reads as 0, so
 * isSeries() checks separately that the first two parts really are numbers.
 */
#include "relayfirmwareversion.h"

namespace {
// A plain unsigned decimal number between spaces; anything else (signs, letters, empty) is none.
uint number(const QString &raw, bool *ok = nullptr)
{
    const QString text = raw.trimmed();
    bool valid = !text.isEmpty();
    for (const QChar c : text)
        valid = valid && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    uint value = 0;
    // toUInt() clears `valid` when the digits overflow, so "4294967296" gives 0 and not ok.
    if (valid)
        value = text.toUInt(&valid);
    if (ok)
        *ok = valid;
    return valid ? value : 0;
}
} // namespace

RelayFirmwareVersion::RelayFirmwareVersion(const QString &text)
{
    const QStringList pieces = text.split(QLatin1Char('-'));
    for (int i = 0; i < pieces.size(); ++i) {
        // The first matching piece wins; later ones are ignored.
        if (!pieces.at(i).startsWith(QLatin1String("v2")))
            continue;
        m_version = pieces.at(i).mid(1);
        if (i + 1 < pieces.size())
            m_build = number(pieces.at(i + 1));
        m_parts = m_version.split(QLatin1Char('.'));
        break;
    }
}

uint RelayFirmwareVersion::part(int n) const
{
    return n >= 0 && n < m_parts.size() ? number(m_parts.at(n)) : 0;
}

bool RelayFirmwareVersion::isSeries(uint major, uint minor) const
{
    bool majorOk = false;
    bool minorOk = false;
    const uint a = m_parts.size() >= 2 ? number(m_parts.at(0), &majorOk) : 0;
    const uint b = m_parts.size() >= 2 ? number(m_parts.at(1), &minorOk) : 0;
    return majorOk && minorOk && a == major && b == minor;
}

RelayFirmwareVersion::ModbusEditor RelayFirmwareVersion::modbusEditor() const
{
    if (m_parts.size() == 4 && isSeries(2, 5)) {
        const uint p2 = part(2);
        const uint p3 = part(3);
        const bool refused = p2 <= 5 || (p2 == 6 && p3 == 1 && m_build <= 57) || (p2 == 6 && p3 == 2);
        return refused ? ModbusEditor::Refuse : ModbusEditor::Send;
    }
    if (m_parts.size() == 4 && isSeries(2, 1))
        return part(2) == 0 ? ModbusEditor::Refuse : ModbusEditor::Send;
    return ModbusEditor::Ask;
}

bool RelayFirmwareVersion::supportsEdition2Cid() const
{
    if (m_parts.size() <= 3)
        return true;
    if (isSeries(2, 1))
        return false;
    // So 2.5.6.x is ruled out and 2.5.7.x is not.
    return !(isSeries(2, 5) && part(2) <= 6);
}
