#ifndef RELAYFIRMWAREVERSION_H
#define RELAYFIRMWAREVERSION_H

#include <QString>
#include <QStringList>

// The relay's firmware version as its version text states it: pieces joined by "-", the version
// piece starting with "v2" (for example "KX450-v2.5.6.1-57-rel"), the build number after it. The
// version's parts are compared as numbers, so 2.10.0.1 is no 2.1 firmware.
class RelayFirmwareVersion
{
public:
    // What the new Modbus map editor's upload does on this firmware.
    enum class ModbusEditor { Send, Refuse, Ask };

    explicit RelayFirmwareVersion(const QString &text);

    // The version without its "v" (empty when no piece begins with "v2").
    QString version() const { return m_version; }
    // The build number; 0 when there is none or it is no number.
    uint build() const { return m_build; }
    // The version's "."-separated parts, and part `n` as a number (0 when missing or no number).
    QStringList parts() const { return m_parts; }
    int partCount() const { return m_parts.size(); }
    uint part(int n) const;

    // Whether the firmware takes the new Modbus map ("mbd.cfg"), refuses it, or cannot be told.
    ModbusEditor modbusEditor() const;
    // False only for firmware known to lack edition-2 CID files; a version of three parts or fewer
    // is not tested.
    bool supportsEdition2Cid() const;

private:
    // True when the version is major.minor, compared as numbers.
    bool isSeries(uint major, uint minor) const;

    QString m_version;
    uint m_build = 0;
    QStringList m_parts;
};

#endif // RELAYFIRMWAREVERSION_H
