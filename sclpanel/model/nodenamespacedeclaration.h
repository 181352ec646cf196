/*
 * Keeps the xmlns declarations of an element as pairs of prefix and namespace URI, apart from the
 * XML stream that they came from. Single declarations and whole lists convert in both directions,
 * so a tree read with Qt's stream reader can hand its namespaces back to a stream writer.
 */
#ifndef SCLPANEL_NODENAMESPACEDECLARATION_H
#define SCLPANEL_NODENAMESPACEDECLARATION_H

#include "sclpanel_global.h"

#include <QString>
#include <QVector>

QT_BEGIN_NAMESPACE
class QXmlStreamNamespaceDeclaration;
template<typename T> class QVector;
// The element type is only declared at this point, so code that calls the conversions must include
// Qt's XML stream header itself.
typedef QVector<QXmlStreamNamespaceDeclaration> QXmlStreamNamespaceDeclarations;
QT_END_NAMESPACE

namespace sclpanel {

// One xmlns declaration written on an element; an empty prefix is the default namespace.
class SCLPANEL_EXPORT NodeNamespaceDeclaration
{
public:
    NodeNamespaceDeclaration() = default;
    NodeNamespaceDeclaration(const QString &prefix, const QString &namespaceUri);
    explicit NodeNamespaceDeclaration(const QXmlStreamNamespaceDeclaration &declaration);

    QString prefix() const { return m_prefix; }
    void setPrefix(const QString &prefix) { m_prefix = prefix; }
    QString namespaceUri() const { return m_namespaceUri; }
    void setNamespaceUri(const QString &uri) { m_namespaceUri = uri; }

    QXmlStreamNamespaceDeclaration toXmlStreamNamespaceDeclaration() const;

private:
    QString m_prefix;
    QString m_namespaceUri;
};

// Adds conversions but no data to QVector, whose destructor is not virtual: do not delete one
// through a QVector pointer.
class SCLPANEL_EXPORT NodeNamespaceDeclarations : public QVector<NodeNamespaceDeclaration>
{
public:
    static NodeNamespaceDeclarations fromXmlStreamNamespaceDeclarations(
        const QXmlStreamNamespaceDeclarations &declarations);
    QXmlStreamNamespaceDeclarations toXmlStreamNamespaceDeclarations() const;
};

} // namespace sclpanel

#endif // SCLPANEL_NODENAMESPACEDECLARATION_H
