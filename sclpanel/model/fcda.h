/*
 * Holds the strings that name one dataset member and defines when two members are the same. Both
 * equality operators go through referenceParts(), which builds its list from the current fields on
 * each call, so a setter changes the identity at once. The description travels along with the
 * member but takes no part in that identity.
 */
#ifndef SCLPANEL_FCDA_H
#define SCLPANEL_FCDA_H

#include <QString>
#include <QStringList>

namespace sclpanel {

class DomNode;

// One dataset member: a functional-constraint-qualified reference to a data object or attribute.
class Fcda
{
public:
    Fcda() = default;
    Fcda(const QString &ldInst, const QString &prefix, const QString &lnClass, const QString &lnInst,
        const QString &doName, const QString &fc, const QString &daName);
    // Reads the seven reference attributes only; the description stays empty until setDescription
    // is called.
    explicit Fcda(const DomNode *node);

    QString prefix() const { return m_prefix; }
    QString ldInst() const { return m_ldInst; }
    QString lnClass() const { return m_lnClass; }
    QString lnInst() const { return m_lnInst; }
    QString doName() const { return m_doName; }
    QString daName() const { return m_daName; }
    QString fc() const { return m_fc; }
    QString description() const { return m_description; }
    void setPrefix(const QString &v) { m_prefix = v; }
    void setLdInst(const QString &v) { m_ldInst = v; }
    void setLnClass(const QString &v) { m_lnClass = v; }
    void setLnInst(const QString &v) { m_lnInst = v; }
    void setDoName(const QString &v) { m_doName = v; }
    void setDaName(const QString &v) { m_daName = v; }
    void setFc(const QString &v) { m_fc = v; }
    void setDescription(const QString &v) { m_description = v; }

    // [fc], ldInst, prefix+lnClass+lnInst, doName and, when present, daName: the member's identity.
    QStringList referenceParts() const;

    // Two members that differ only in description are equal. One with a daName never equals one
    // without, because their lists have five and four parts.
    bool operator==(const Fcda &other) const { return referenceParts() == other.referenceParts(); }
    bool operator!=(const Fcda &other) const { return !(*this == other); }

private:
    QString m_prefix;
    QString m_ldInst;
    QString m_lnClass;
    QString m_lnInst;
    QString m_doName;
    QString m_daName;
    QString m_fc;
    QString m_description;
};

} // namespace sclpanel

#endif // SCLPANEL_FCDA_H
