/*
 * Holds the relay's communication settings as plain values without checking them. The address
 * fields can be reached in two ways, through their named accessors or by type name through
 * addressValue and setAddressValue, and both work on the same stored strings. A loop over typed
 * address entries can therefore use the type form, while code that wants one particular setting
 * uses the named form.
 */
#ifndef SCLPANEL_MAINCONFIG_H
#define SCLPANEL_MAINCONFIG_H

#include "objectcontrolmodel.h"

#include <QString>

namespace sclpanel {

// The relay's communication configuration: subnetwork, access point, IED name and version, addresses.
class MainConfig
{
public:
    QString subNetworkName() const { return m_subNetworkName; }
    QString apName() const { return m_apName; }
    QString iedName() const { return m_iedName; }
    ObjectControlModel objectControlModel() const { return m_objectControlModel; }
    QString configVersion() const { return m_configVersion; }
    QString apTitle() const { return m_apTitle; }
    QString aeQualifier() const { return m_aeQualifier; }
    QString pSelector() const { return m_pSelector; }
    QString sSelector() const { return m_sSelector; }
    QString tSelector() const { return m_tSelector; }
    QString ip() const { return m_ip; }
    QString subnetMask() const { return m_subnetMask; }
    QString gateway() const { return m_gateway; }
    QString macAddress() const { return m_macAddress; }
    void setSubNetworkName(const QString &v) { m_subNetworkName = v; }
    void setApName(const QString &v) { m_apName = v; }
    void setIedName(const QString &v) { m_iedName = v; }
    void setObjectControlModel(const ObjectControlModel &v) { m_objectControlModel = v; }
    void setConfigVersion(const QString &v) { m_configVersion = v; }
    void setApTitle(const QString &v) { m_apTitle = v; }
    void setAeQualifier(const QString &v) { m_aeQualifier = v; }
    void setPSelector(const QString &v) { m_pSelector = v; }
    void setSSelector(const QString &v) { m_sSelector = v; }
    void setTSelector(const QString &v) { m_tSelector = v; }
    void setIp(const QString &v) { m_ip = v; }
    void setSubnetMask(const QString &v) { m_subnetMask = v; }
    void setGateway(const QString &v) { m_gateway = v; }
    void setMacAddress(const QString &v) { m_macAddress = v; }

    // The access point's Address/P values by their type ("IP", "OSI-PSEL", ...), one mapping for the
    // reader and the writer. A type the relay does not use reads as a null string and is not set.
    static bool isAddressType(const QString &type) { return addressMember(type) != nullptr; }
    // A known type that was never set also reads as a null string, so only isAddressType tells the
    // two cases apart.
    QString addressValue(const QString &type) const;
    // Stores the value as given; an empty one overwrites what was there.
    void setAddressValue(const QString &type, const QString &value);

private:
    // Returns a pointer to a member, not to a value, so it needs no object and serves both the
    // const getter and the setter. It is null for an unknown type and must be tested before use.
    static QString MainConfig::*addressMember(const QString &type);

    QString m_subNetworkName;
    QString m_apName;
    QString m_iedName;
    ObjectControlModel m_objectControlModel;
    QString m_configVersion;
    // From here to m_macAddress the fields are reachable by type name; the five above have named
    // accessors only.
    QString m_apTitle;
    QString m_aeQualifier;
    QString m_pSelector;
    QString m_sSelector;
    QString m_tSelector;
    QString m_ip;
    QString m_subnetMask;
    QString m_gateway;
    QString m_macAddress;
};

} // namespace sclpanel

#endif // SCLPANEL_MAINCONFIG_H
