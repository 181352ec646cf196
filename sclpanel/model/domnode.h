#ifndef SCLPANEL_DOMNODE_H
#define SCLPANEL_DOMNODE_H

#include "nodeattribute.h"
#include "nodenamespacedeclaration.h"
#include "sclpanel_global.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <QVector>

QT_BEGIN_NAMESPACE
class QCollator;
class QXmlStreamWriter;
QT_END_NAMESPACE

namespace sclpanel {

class DomNode;

// Follows the changes of every node of a tree with one registration at a node above them, where a
// connection per node would cost a few hundred bytes for each element of a large file.
class SCLPANEL_EXPORT DomNodeObserver
{
public:
    virtual ~DomNodeObserver() = default;
    virtual void childAboutToBeAdded(DomNode *parent, int pos) = 0;
    virtual void childAdded(DomNode *parent, int pos) = 0;
    virtual void childAboutToBeRemoved(DomNode *parent, int pos) = 0;
    virtual void childRemoved(DomNode *parent, int pos) = 0;
    virtual void nameChanged(DomNode *node) = 0;
    virtual void textChanged(DomNode *node) = 0;
};

// One element of an SCL document. The tree lives in the nodes' own fields (the QObject parent stays
// null); a node owns its children and deleting it deletes its whole subtree. The document node of a
// parsed file has an empty name and holds the top-level element.
class SCLPANEL_EXPORT DomNode : public QObject
{
    Q_OBJECT

public:
    explicit DomNode(DomNode *parent = nullptr);
    ~DomNode() override;

    // A new element of the class that stands for its name (IED for "IED", LogicalNode for "LN" and
    // "LN0", DomNode otherwise), with that name as local and qualified name. Every element of a tree
    // is made here, so that the element views may be taken of any of them.
    static DomNode *createElement(const QString &name, DomNode *parent = nullptr);

    const QVector<DomNode *> &childNodes() const { return m_children; }
    DomNode *parentNode() const { return m_parent; }
    void setParentNode(DomNode *parent) { m_parent = parent; }

    void appendChild(DomNode *child);
    void insertChild(int pos, DomNode *child);
    void removeChild(DomNode *child);
    DomNode *clone(bool deep) const;

    DomNode *firstChildNamed(const QString &name) const;
    DomNode *lastChildNamed(const QString &name) const;
    DomNode *firstChildNamedRecursively(const QString &name) const;
    QList<DomNode *> findChildNodes(
        const QString &name, const QString &attributeName, const QString &attributeValue) const;
    QList<DomNode *> findChildNodesRecursively(const QString &name) const;

    QString name() const { return m_name; }
    void setName(const QString &name);
    QString qualifiedName() const { return m_qualifiedName; }
    void setQualifiedName(const QString &qualifiedName) { m_qualifiedName = qualifiedName; }
    QString text() const { return m_text; }
    void setText(const QString &text);

    const NodeAttributes &attributes() const { return m_attributes; }
    void setAttributes(const NodeAttributes &attributes) { m_attributes = attributes; }
    void setAttribute(const QString &name, const QString &value);
    void removeAttribute(const QString &name);

    const NodeNamespaceDeclarations &namespaceDeclarations() const { return m_namespaceDeclarations; }
    void setNamespaceDeclarations(const NodeNamespaceDeclarations &declarations)
    {
        m_namespaceDeclarations = declarations;
    }

    QStringList editableAttributes() const { return m_editableAttributes; }
    void setEditableAttributes(const QStringList &names) { m_editableAttributes = names; }
    bool isTextEditable() const { return m_textEditable; }
    void setTextEditable(bool editable) { m_textEditable = editable; }

    static DomNode *parseFile(const QString &fileName, QString &errorText);
    bool saveToFile(const QString &fileName, QString &errorText) const;
    void saveNodeCanonically(QXmlStreamWriter &writer, const DomNode *node) const;

    // The attributes the panel lets the user edit on an element of this name.
    static QStringList editableAttributesFor(const QString &elementName);

    // The observer hears of the changes of this node and of every node below it, for as long as they
    // stay below it. It is not copied by clone(); a node may have several.
    void addObserver(DomNodeObserver *observer);
    void removeObserver(DomNodeObserver *observer);

signals:
    void nodeAboutToBeDestroyed();
    // Emitted while the child is not yet in the list, so that a view can announce the row first.
    void childAboutToBeAdded(int pos);
    void childAdded(int pos);
    void childAboutToBeRemoved(int pos);
    void childRemoved(int pos);
    void nameChanged();
    void textChanged();
    void attributeValueChanged(const QString &name, const QString &value, int pos);
    void attributeAdded(const QString &name, const QString &value, int pos);
    void attributeRemoved(const QString &name, int pos);

private:
    static void writeNode(QXmlStreamWriter &writer, const DomNode *node, const QCollator &collator);
    void collectNamed(const QString &name, QList<DomNode *> &result) const;
    template<typename Call>
    void notify(Call call);

    QVector<DomNode *> m_children;
    NodeAttributes m_attributes;
    NodeNamespaceDeclarations m_namespaceDeclarations;
    QStringList m_editableAttributes;
    DomNode *m_parent = nullptr;
    QVector<DomNodeObserver *> m_observers;
    QString m_name;
    QString m_qualifiedName;
    QString m_text;
    bool m_textEditable = false;
};

} // namespace sclpanel

#endif // SCLPANEL_DOMNODE_H
