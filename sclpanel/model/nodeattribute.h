#ifndef SCLPANEL_NODEATTRIBUTE_H
#define SCLPANEL_NODEATTRIBUTE_H

#include "sclpanel_global.h"

#include <QString>
#include <QVector>

QT_BEGIN_NAMESPACE
class QXmlStreamAttribute;
class QXmlStreamAttributes;
QT_END_NAMESPACE

namespace sclpanel {

// One attribute of an element as read from the file: the prefix is kept so that the writer can put
// the name back exactly as it was.
class SCLPANEL_EXPORT NodeAttribute
{
public:
    NodeAttribute() = default;
    NodeAttribute(const QString &qualifiedName, const QString &value);
    explicit NodeAttribute(const QXmlStreamAttribute &attribute);

    QString name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    QString prefix() const { return m_prefix; }
    void setPrefix(const QString &prefix) { m_prefix = prefix; }
    QString namespaceUri() const { return m_namespaceUri; }
    void setNamespaceUri(const QString &uri) { m_namespaceUri = uri; }
    QString value() const { return m_value; }
    void setValue(const QString &value) { m_value = value; }

    QString qualifiedName() const;
    QXmlStreamAttribute toXmlStreamAttribute() const;

private:
    QString m_name;
    QString m_prefix;
    QString m_namespaceUri;
    QString m_value;
};

class SCLPANEL_EXPORT NodeAttributes : public QVector<NodeAttribute>
{
public:
    // Answers to the local name.
    bool contains(const QString &name) const;
    // Answers to the qualified name; a null string when there is none.
    QString value(const QString &qualifiedName) const;
    void append(const QString &qualifiedName, const QString &value);
    using QVector<NodeAttribute>::append;

    static NodeAttributes fromXmlStreamAttributes(const QXmlStreamAttributes &attributes);
    QXmlStreamAttributes toXmlStreamAttributes() const;
};

} // namespace sclpanel

#endif // SCLPANEL_NODEATTRIBUTE_H
