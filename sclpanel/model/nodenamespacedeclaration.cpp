/*
 * Converts namespace declarations between Qt's XML stream classes and the tree's own form, one at
 * a time or as a list. Each is a pair of prefix and URI, and both directions carry the two strings
 * over unchanged.
 */
#include "nodenamespacedeclaration.h"

#include <QXmlStreamNamespaceDeclaration>

namespace sclpanel {

NodeNamespaceDeclaration::NodeNamespaceDeclaration(const QString &prefix, const QString &namespaceUri)
    : m_prefix(prefix)
    , m_namespaceUri(namespaceUri)
{ }

// toString() makes strings of its own, so the result does not depend on the stream declaration
// staying alive.
NodeNamespaceDeclaration::NodeNamespaceDeclaration(const QXmlStreamNamespaceDeclaration &declaration)
    : m_prefix(declaration.prefix().toString())
    , m_namespaceUri(declaration.namespaceUri().toString())
{ }

QXmlStreamNamespaceDeclaration NodeNamespaceDeclaration::toXmlStreamNamespaceDeclaration() const
{
    return QXmlStreamNamespaceDeclaration(m_prefix, m_namespaceUri);
}

// Keeps the order and any duplicates; an empty list gives an empty result.
NodeNamespaceDeclarations NodeNamespaceDeclarations::fromXmlStreamNamespaceDeclarations(
    const QXmlStreamNamespaceDeclarations &declarations)
{
    NodeNamespaceDeclarations result;
    result.reserve(declarations.size());
    for (const QXmlStreamNamespaceDeclaration &declaration : declarations)
        result.append(NodeNamespaceDeclaration(declaration));
    return result;
}

// The reverse of fromXmlStreamNamespaceDeclarations, again in list order, so a round trip gives
// the same prefixes and URIs in the same sequence.
QXmlStreamNamespaceDeclarations NodeNamespaceDeclarations::toXmlStreamNamespaceDeclarations() const
{
    QXmlStreamNamespaceDeclarations result;
    result.reserve(size());
    for (const NodeNamespaceDeclaration &declaration : *this)
        result.append(declaration.toXmlStreamNamespaceDeclaration());
    return result;
}

} // namespace sclpanel
