/*
 * Maps the type names of access point addresses to the fields of MainConfig. Reading and writing
 * by type both go through the one table in addressMember, so a new type needs only a field and a
 * row there to work in both directions.
 */
#include "mainconfig.h"

namespace sclpanel {

QString MainConfig::*MainConfig::addressMember(const QString &type)
{
    static const struct
    {
        QLatin1String type;
        QString MainConfig::*member;
    } fields[] = {
        {QLatin1String("OSI-AP-Title"), &MainConfig::m_apTitle},
        {QLatin1String("OSI-AE-Qualifier"), &MainConfig::m_aeQualifier},
        {QLatin1String("OSI-PSEL"), &MainConfig::m_pSelector},
        {QLatin1String("OSI-SSEL"), &MainConfig::m_sSelector},
        {QLatin1String("OSI-TSEL"), &MainConfig::m_tSelector},
        {QLatin1String("IP"), &MainConfig::m_ip},
        {QLatin1String("IP-SUBNET"), &MainConfig::m_subnetMask},
        {QLatin1String("IP-GATEWAY"), &MainConfig::m_gateway},
        {QLatin1String("MAC-Address"), &MainConfig::m_macAddress},
    };
    // The match is exact and case-sensitive: "IP" is found, "ip" is not.
    for (const auto &field : fields) {
        if (type == field.type)
            return field.member;
    }
    return nullptr;
}

QString MainConfig::addressValue(const QString &type) const
{
    QString MainConfig::*member = addressMember(type);
    return member ? this->*member : QString();
}

void MainConfig::setAddressValue(const QString &type, const QString &value)
{
    // An unknown type is dropped silently; callers that need to know can ask isAddressType first.
    if (QString MainConfig::*member = addressMember(type))
        this->*member = value;
}

} // namespace sclpanel
