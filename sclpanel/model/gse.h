#ifndef SCLPANEL_GSE_H
#define SCLPANEL_GSE_H

#include <QString>

namespace sclpanel {

class DomNode;

// The communication address of one GOOSE control block (a "GSE" element). Times are milliseconds.
class Gse
{
public:
    Gse() = default;
    explicit Gse(const DomNode *node);

    QString ldInst() const { return m_ldInst; }
    QString appId() const { return m_appId; }
    QString vlanPriority() const { return m_vlanPriority; }
    QString vlanId() const { return m_vlanId; }
    QString macAddress() const { return m_macAddress; }
    quint32 maxTime() const { return m_maxTime; }
    quint32 minTime() const { return m_minTime; }
    void setLdInst(const QString &v) { m_ldInst = v; }
    void setAppId(const QString &v) { m_appId = v; }
    void setVlanPriority(const QString &v) { m_vlanPriority = v; }
    void setVlanId(const QString &v) { m_vlanId = v; }
    void setMacAddress(const QString &v) { m_macAddress = v; }
    void setMaxTime(quint32 v) { m_maxTime = v; }
    void setMinTime(quint32 v) { m_minTime = v; }

private:
    QString m_ldInst;
    QString m_appId;
    QString m_vlanPriority;
    QString m_vlanId;
    QString m_macAddress;
    // A default address has the times the reader gives an element without MinTime and MaxTime.
    quint32 m_maxTime = 4000;
    quint32 m_minTime = 200;
};

} // namespace sclpanel

#endif // SCLPANEL_GSE_H
