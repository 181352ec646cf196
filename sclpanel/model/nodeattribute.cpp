/*
 * Converts attributes between Qt's XML stream classes and the tree's own form, which stores prefix
 * and local name apart. Reading splits the qualified name, and writing joins it again. The list
 * keeps the attributes in their original order, and its lookups return the first match.
 */
#include "nodeattribute.h"

#include <QXmlStreamAttributes>

namespace sclpanel {

NodeAttribute::NodeAttribute(const QString &qualifiedName, const QString &value)
    : m_value(value)
{
    // "xsi:type" splits into prefix "xsi" and name "type"; without a colon the prefix stays empty.
    // The namespace URI is not known here and stays empty too.
    const int colon = qualifiedName.indexOf(QLatin1Char(':'));
    if (colon < 0) {
        m_name = qualifiedName;
    } else {
        m_prefix = qualifiedName.left(colon);
        m_name = qualifiedName.mid(colon + 1);
    }
}

NodeAttribute::NodeAttribute(const QXmlStreamAttribute &attribute)
    : m_name(attribute.name().toString())
    , m_namespaceUri(attribute.namespaceUri().toString())
    , m_value(attribute.value().toString())
{
    const QStringRef qualified = attribute.qualifiedName();
    // The prefix is what remains after the local name and the colon: "xsi:type" gives 8 - 4 - 1 =
    // 3. An unprefixed "type" gives -1, so no prefix is set.
    const int prefixLength = qualified.size() - attribute.name().size() - 1;
    if (prefixLength > 0)
        m_prefix = qualified.left(prefixLength).toString();
}

QString NodeAttribute::qualifiedName() const
{
    if (m_prefix.isEmpty())
        return m_name;
    return m_prefix + QLatin1Char(':') + m_name;
}

QXmlStreamAttribute NodeAttribute::toXmlStreamAttribute() const
{
    // Only the qualified name and the value are passed on; the namespace URI is not.
    return QXmlStreamAttribute(qualifiedName(), m_value);
}

// Differs from value() for prefixed attributes: with only "xsi:type" in the list, contains("type")
// is true, yet value("type") is a null string and value("xsi:type") finds it.
bool NodeAttributes::contains(const QString &name) const
{
    for (const NodeAttribute &attribute : *this) {
        if (attribute.name() == name)
            return true;
    }
    return false;
}

QString NodeAttributes::value(const QString &qualifiedName) const
{
    for (const NodeAttribute &attribute : *this) {
        if (attribute.prefix().isEmpty() ? attribute.name() == qualifiedName
                                         : attribute.qualifiedName() == qualifiedName)
            return attribute.value();
    }
    return QString();
}

void NodeAttributes::append(const QString &qualifiedName, const QString &value)
{
    // The base class is named explicitly because this class declares its own append.
    QVector<NodeAttribute>::append(NodeAttribute(qualifiedName, value));
}

NodeAttributes NodeAttributes::fromXmlStreamAttributes(const QXmlStreamAttributes &attributes)
{
    NodeAttributes result;
    result.reserve(attributes.size());
    for (const QXmlStreamAttribute &attribute : attributes)
        result.QVector<NodeAttribute>::append(NodeAttribute(attribute));
    return result;
}

QXmlStreamAttributes NodeAttributes::toXmlStreamAttributes() const
{
    QXmlStreamAttributes result;
    result.reserve(size());
    for (const NodeAttribute &attribute : *this)
        result.append(attribute.toXmlStreamAttribute());
    return result;
}

} // namespace sclpanel
