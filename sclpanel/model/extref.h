#ifndef SCLPANEL_EXTREF_H
#define SCLPANEL_EXTREF_H

#include "sclpanel_global.h"

#include <QString>

namespace sclpanel {

class DomNode;

// A reference to a data attribute published by another IED, and the relay input it feeds.
class SCLPANEL_EXPORT ExtRef
{
public:
    ExtRef() = default;
    explicit ExtRef(const DomNode *node);

    QString iedName() const { return m_iedName; }
    QString prefix() const { return m_prefix; }
    QString ldInst() const { return m_ldInst; }
    QString lnClass() const { return m_lnClass; }
    QString lnInst() const { return m_lnInst; }
    QString doName() const { return m_doName; }
    QString daName() const { return m_daName; }
    QString internalAddress() const { return m_internalAddress; }
    const QString &serviceType() const { return m_serviceType; }
    const QString &description() const { return m_description; }
    void setIedName(const QString &v) { m_iedName = v; }
    void setPrefix(const QString &v) { m_prefix = v; }
    void setLdInst(const QString &v) { m_ldInst = v; }
    void setLnClass(const QString &v) { m_lnClass = v; }
    void setLnInst(const QString &v) { m_lnInst = v; }
    void setDoName(const QString &v) { m_doName = v; }
    void setDaName(const QString &v) { m_daName = v; }
    void setInternalAddress(const QString &v) { m_internalAddress = v; }
    void setServiceType(const QString &v) { m_serviceType = v; }
    void setDescription(const QString &v) { m_description = v; }

    // The control block that publishes the value (edition 2): kept as the file names it, so that a
    // rewrite of the inputs still says which message each one comes from.
    const QString &srcLDInst() const { return m_srcLDInst; }
    const QString &srcPrefix() const { return m_srcPrefix; }
    const QString &srcLNClass() const { return m_srcLNClass; }
    const QString &srcLNInst() const { return m_srcLNInst; }
    const QString &srcCBName() const { return m_srcCBName; }
    void setSrcLDInst(const QString &v) { m_srcLDInst = v; }
    void setSrcPrefix(const QString &v) { m_srcPrefix = v; }
    void setSrcLNClass(const QString &v) { m_srcLNClass = v; }
    void setSrcLNInst(const QString &v) { m_srcLNInst = v; }
    void setSrcCBName(const QString &v) { m_srcCBName = v; }

    bool operator==(const ExtRef &other) const;
    bool operator!=(const ExtRef &other) const { return !(*this == other); }

    // The input number in an address of the form ldInst/LN/ST/Ind<n>/stVal; -1 when there is none.
    int gooseInputNumber() const;

private:
    QString m_iedName;
    QString m_prefix;
    QString m_ldInst;
    QString m_lnClass;
    QString m_lnInst;
    QString m_doName;
    QString m_daName;
    QString m_internalAddress;
    QString m_serviceType;
    QString m_description;
    QString m_srcLDInst;
    QString m_srcPrefix;
    QString m_srcLNClass;
    QString m_srcLNInst;
    QString m_srcCBName;
};

} // namespace sclpanel

#endif // SCLPANEL_EXTREF_H
