/*
 * Holds an SCL document as a tree that can be parsed, searched, edited and written back with
 * sorted attributes. parseFile builds the tree under a nameless document node; saveToFile
 * serialises it in memory through writeNode and then replaces the target. Changes of structure,
 * name and text are told first by the node's own Qt signal, then through notify to observers at
 * the node and above it. setAttribute and removeAttribute emit signals alone. A parent owns its
 * children, so removeChild also deletes the child.
 */
#include "domnode.h"

#include "ied.h"
#include "logicalnode.h"

#include "checkedsave.h"

#include <QBuffer>
#include <QCollator>
#include <QFile>
#include <QSaveFile>
#include <QSet>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>

namespace sclpanel {

namespace {

// SCL nests a few dozen levels at most; anything far deeper is hostile input that would exhaust the
// stack in the recursive tree operations.
constexpr int maximumDepth = 512;

QString positionedError(const QString &message, qint64 line, qint64 column)
{
    return QObject::tr("%1 (line %2, column %3)").arg(message).arg(line).arg(column);
}

// Element and attribute names, prefixes and short values repeat throughout an SCL file; sharing one
// copy of each keeps large files (SCD) several times smaller in memory.
class StringPool
{
public:
    // Returns a string that shares its buffer with the pooled one, which works because QString is
    // implicitly shared. On a hit, the temporary built for the lookup is dropped again.
    QString intern(const QStringRef &text)
    {
        if (text.isEmpty())
            return QString();
        QString s = text.toString();
        const auto it = m_strings.constFind(s);
        if (it != m_strings.constEnd())
            return *it;
        m_strings.insert(s);
        return s;
    }

private:
    QSet<QString> m_strings;
};

NodeAttributes pooledAttributes(const QXmlStreamAttributes &attributes, StringPool &pool)
{
    NodeAttributes result;
    result.reserve(attributes.size());
    for (const QXmlStreamAttribute &a : attributes) {
        NodeAttribute attribute;
        attribute.setName(pool.intern(a.name()));
        const QStringRef qualified = a.qualifiedName();
        // The extra one stands for the colon: "xml:lang" gives 8 - 4 - 1 = 3, the length of "xml".
        // Without a prefix the result is -1 and no prefix is set.
        const int prefixLength = qualified.size() - a.name().size() - 1;
        if (prefixLength > 0)
            attribute.setPrefix(pool.intern(qualified.left(prefixLength)));
        attribute.setNamespaceUri(pool.intern(a.namespaceUri()));
        // Values of up to 16 characters are pooled; longer ones keep a string of their own, so the
        // pool does not fill with long texts.
        attribute.setValue(a.value().size() <= 16 ? pool.intern(a.value()) : a.value().toString());
        result.append(attribute);
    }
    return result;
}

} // namespace

// Sets the upward link only. The new node is not in the parent's child list, and so not owned by
// it, until appendChild or insertChild puts it there.
DomNode::DomNode(DomNode *parent)
    : QObject(nullptr)
    , m_parent(parent)
{ }

DomNode::~DomNode()
{
    // Emitted while the children still exist, so a receiver can still walk the subtree. The
    // children are then deleted directly, without the removal signals and observer calls of
    // removeChild.
    emit nodeAboutToBeDestroyed();
    for (DomNode *child : qAsConst(m_children))
        delete child;
    m_children.clear();
}

void DomNode::addObserver(DomNodeObserver *observer)
{
    // A second registration at the same node is ignored, so an observer hears a change once per
    // node it is registered at.
    if (observer && !m_observers.contains(observer))
        m_observers.append(observer);
}

void DomNode::removeObserver(DomNodeObserver *observer)
{
    m_observers.removeAll(observer);
}

// Walks from the changed node up to the root and calls the observers found on the way, the nearest
// first. An observer registered at two nodes of that path is called twice. Nodes without observers
// cost just the emptiness test.
template<typename Call>
void DomNode::notify(Call call)
{
    for (DomNode *n = this; n; n = n->m_parent) {
        if (n->m_observers.isEmpty())
            continue;
        // A copy: an observer may register or leave while it is told.
        const QVector<DomNodeObserver *> observers = n->m_observers;
        for (DomNodeObserver *observer : observers)
            call(observer);
    }
}

// Takes ownership of the child. The child must not still be in another node's list, since it is
// not removed from there and both parents would delete it.
void DomNode::appendChild(DomNode *child)
{
    const int pos = m_children.size();
    emit childAboutToBeAdded(pos);
    notify([this, pos](DomNodeObserver *o) { o->childAboutToBeAdded(this, pos); });
    child->m_parent = this;
    m_children.append(child);
    emit childAdded(pos);
    notify([this, pos](DomNodeObserver *o) { o->childAdded(this, pos); });
}

// The same steps as in appendChild, with pos from 0 to the number of children; the later children
// move up by one.
void DomNode::insertChild(int pos, DomNode *child)
{
    emit childAboutToBeAdded(pos);
    notify([this, pos](DomNodeObserver *o) { o->childAboutToBeAdded(this, pos); });
    child->m_parent = this;
    m_children.insert(pos, child);
    emit childAdded(pos);
    notify([this, pos](DomNodeObserver *o) { o->childAdded(this, pos); });
}

void DomNode::removeChild(DomNode *child)
{
    const int i = m_children.indexOf(child);
    if (i < 0)
        return;
    // Last moment at which receivers can still read the child at position i; after the removal
    // they are given the position alone.
    emit childAboutToBeRemoved(i);
    notify([this, i](DomNodeObserver *o) { o->childAboutToBeRemoved(this, i); });
    m_children.remove(i);
    // Out of the tree, the child's subtree is no longer heard by the observers above it.
    child->m_parent = nullptr;
    emit childRemoved(i);
    notify([this, i](DomNodeObserver *o) { o->childRemoved(this, i); });
    // Deletion comes last, after everyone has dropped the row. The caller's pointer is invalid
    // from here on.
    delete child;
}

DomNode *DomNode::createElement(const QString &name, DomNode *parent)
{
    DomNode *node = nullptr;
    if (name == QLatin1String("IED"))
        node = new IED(parent);
    else if (name == QLatin1String("LN") || name == QLatin1String("LN0"))
        node = new LogicalNode(parent);
    else
        node = new DomNode(parent);
    node->m_name = name;
    node->m_qualifiedName = name;
    return node;
}

// The copy is a separate tree without parent or observers, owned by the caller. Going through
// createElement keeps the class that belongs to the name, and appendChild gives each copied child
// its new parent.
DomNode *DomNode::clone(bool deep) const
{
    DomNode *copy = createElement(m_name);
    copy->m_qualifiedName = m_qualifiedName;
    copy->m_namespaceDeclarations = m_namespaceDeclarations;
    copy->m_name = m_name;
    copy->m_text = m_text;
    copy->m_attributes = m_attributes;
    copy->m_textEditable = m_textEditable;
    copy->m_editableAttributes = m_editableAttributes;
    if (deep) {
        copy->m_children.reserve(m_children.size());
        for (const DomNode *child : m_children)
            copy->appendChild(child->clone(true));
    }
    return copy;
}

DomNode *DomNode::firstChildNamed(const QString &name) const
{
    for (DomNode *child : m_children) {
        if (child->m_name == name)
            return child;
    }
    return nullptr;
}

DomNode *DomNode::lastChildNamed(const QString &name) const
{
    for (auto it = m_children.crbegin(); it != m_children.crend(); ++it) {
        if ((*it)->m_name == name)
            return *it;
    }
    return nullptr;
}

// Looks through all direct children before going deeper, so a direct match wins over a nested one
// that comes earlier in the document.
DomNode *DomNode::firstChildNamedRecursively(const QString &name) const
{
    if (DomNode *direct = firstChildNamed(name))
        return direct;
    for (const DomNode *child : m_children) {
        if (DomNode *found = child->firstChildNamedRecursively(name))
            return found;
    }
    return nullptr;
}

// Looks at direct children only. An empty attributeName switches the attribute filter off. With a
// filter, an element lacking the attribute is left out even if the wanted value is empty.
QList<DomNode *> DomNode::findChildNodes(
    const QString &name, const QString &attributeName, const QString &attributeValue) const
{
    QList<DomNode *> result;
    for (DomNode *child : m_children) {
        if (child->m_name != name)
            continue;
        if (!attributeName.isEmpty()
            && (!child->m_attributes.contains(attributeName)
                || child->m_attributes.value(attributeName) != attributeValue))
            continue;
        result.append(child);
    }
    return result;
}

QList<DomNode *> DomNode::findChildNodesRecursively(const QString &name) const
{
    QList<DomNode *> result;
    collectNamed(name, result);
    return result;
}

// Adds a node before its descendants, so the result is in document order. Matches nested inside
// other matches are included.
void DomNode::collectNamed(const QString &name, QList<DomNode *> &result) const
{
    for (DomNode *child : m_children) {
        if (child->m_name == name)
            result.append(child);
        child->collectNamed(name, result);
    }
}

void DomNode::setName(const QString &name)
{
    m_name = name;
    emit nameChanged();
    notify([this](DomNodeObserver *o) { o->nameChanged(this); });
}

void DomNode::setText(const QString &text)
{
    m_text = text;
    emit textChanged();
    notify([this](DomNodeObserver *o) { o->textChanged(this); });
}

void DomNode::setAttribute(const QString &name, const QString &value)
{
    for (int i = 0; i < m_attributes.size(); ++i) {
        if (m_attributes.at(i).name() != name)
            continue;
        // An unchanged value ends here without a signal, so receivers do not react to edits that
        // change nothing.
        if (m_attributes.at(i).value() == value)
            return;
        m_attributes[i] = NodeAttribute(name, value);
        emit attributeValueChanged(name, value, i);
        return;
    }
    m_attributes.append(name, value);
    emit attributeAdded(name, value, m_attributes.size() - 1);
}

void DomNode::removeAttribute(const QString &name)
{
    for (int i = 0; i < m_attributes.size(); ++i) {
        if (m_attributes.at(i).name() == name) {
            m_attributes.remove(i);
            // The index is the one the attribute had before removal; later attributes have already
            // moved down by one.
            emit attributeRemoved(name, i);
            return;
        }
    }
}

QStringList DomNode::editableAttributesFor(const QString &elementName)
{
    // Shared lists: every element of a large file holds a copy of one of these, not a list of its own.
    static const QStringList goose = {QStringLiteral("max")};
    static const QStringList device = {QStringLiteral("ldName"), QStringLiteral("inst")};
    static const QStringList node = {QStringLiteral("prefix"), QStringLiteral("inst"), QStringLiteral("desc")};
    if (elementName == QLatin1String("GOOSE"))
        return goose;
    if (elementName == QLatin1String("LDevice"))
        return device;
    if (elementName == QLatin1String("LN"))
        return node;
    // Names are compared exactly, so LN0 does not share the list of LN and comes out empty.
    return {};
}

// Returns the document node, which the caller owns, or null with errorText set. The variable
// current points to the innermost open element and moves down at a start tag and up at an end tag.
DomNode *DomNode::parseFile(const QString &fileName, QString &errorText)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        errorText = QObject::tr("Cannot open file");
        return nullptr;
    }

    // Internal entities are expanded by the reader (each one bounded by its expansion limit); the
    // budget below also stops a document that references a large entity over and over. External
    // entities are never fetched: their references arrive unresolved and are skipped.
    const qint64 characterBudget = 8 * file.size() + (1 << 20);
    // For a file of 1,000 bytes the budget is 8 * 1,000 + 1,048,576 = 1,056,576 characters.
    // Counting begins once the DTD has declared an entity, so documents without entities are not
    // limited by it.
    qint64 characters = 0;
    bool entitiesDeclared = false;

    auto *document = new DomNode(nullptr);
    DomNode *current = document;
    int depth = 0;
    StringPool pool;
    QString failure;
    QXmlStreamReader reader(&file);
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            // Depth 512 still passes and 513 fails. The break leaves only the switch; the check of
            // failure at the end of the loop body ends the parsing.
            if (++depth > maximumDepth) {
                failure = QObject::tr("Elements are nested too deeply");
                break;
            }
            DomNode *node = createElement(pool.intern(reader.name()), current);
            node->m_qualifiedName = pool.intern(reader.qualifiedName());
            node->m_namespaceDeclarations
                = NodeNamespaceDeclarations::fromXmlStreamNamespaceDeclarations(reader.namespaceDeclarations());
            node->m_attributes = pooledAttributes(reader.attributes(), pool);
            if (entitiesDeclared) {
                for (const NodeAttribute &attribute : qAsConst(node->m_attributes))
                    characters += attribute.value().size();
            }
            current->appendChild(node);
            node->m_editableAttributes = editableAttributesFor(node->m_name);
            current = node;
            break;
        }
        case QXmlStreamReader::EndElement:
            --depth;
            // The document node has no parent, so current never climbs above it.
            if (current->m_parent)
                current = current->m_parent;
            break;
        case QXmlStreamReader::Characters:
            if (entitiesDeclared)
                characters += reader.text().size();
            // Trimming turns the line breaks and indentation between elements into empty text,
            // which writeNode does not write.
            current->setText(reader.text().toString().trimmed());
            break;
        case QXmlStreamReader::DTD:
            entitiesDeclared = entitiesDeclared || !reader.entityDeclarations().isEmpty();
            break;
        default:
            break;
        }
        if (failure.isEmpty() && characters > characterBudget)
            failure = QObject::tr("Entity expansion exceeds the size the document allows");
        if (!failure.isEmpty())
            break;
    }
    // A limit hit above keeps its own message; malformed XML ends the loop through atEnd() and is
    // reported here.
    if (failure.isEmpty() && reader.hasError())
        failure = reader.errorString();
    if (!failure.isEmpty()) {
        // The reader has not moved since the failure, so its position is where parsing stopped.
        errorText = positionedError(failure, reader.lineNumber(), reader.columnNumber());
        file.close();
        // Frees the elements read so far as well, since they all hang below the document node.
        delete document;
        return nullptr;
    }
    file.close();
    return document;
}

bool DomNode::saveToFile(const QString &fileName, QString &errorText) const
{
    // The target is replaced only once the whole document has been written, so a failed save leaves
    // the user's file as it was.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        errorText = QObject::tr("Cannot open file");
        return false;
    }

    // The document is put together in memory and written in one checked step: what the disk refuses
    // is then told by its own cause, and only a complete file replaces the old one.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QXmlStreamWriter writer(&buffer);
    writer.setAutoFormatting(true);
    // A negative indent makes Qt indent with tabs, here one per level.
    writer.setAutoFormattingIndent(-1);
    writer.writeStartDocument();

    const QString ldNameKey = QStringLiteral("ldName");
    const QList<DomNode *> lDevices = findChildNodesRecursively(QStringLiteral("LDevice"));
    // Empty ldName attributes are taken off the nodes themselves, so that they do not reach the
    // file. The method is const, yet attributeRemoved is emitted during a save.
    for (DomNode *ld : lDevices) {
        if (ld->m_attributes.contains(ldNameKey) && ld->m_attributes.value(ldNameKey).isEmpty())
            ld->removeAttribute(ldNameKey);
    }
    const QString revisionKey = QStringLiteral("revision");
    const QList<DomNode *> headers = findChildNodesRecursively(QStringLiteral("Header"));
    for (DomNode *header : headers) {
        if (header->m_attributes.contains(revisionKey))
            header->removeAttribute(revisionKey);
    }

    QCollator collator {QLocale()};
    // Numeric mode compares digit runs as numbers, so "a2" sorts before "a10".
    collator.setNumericMode(true);
    // The document node has no name and is not written itself; its children are.
    for (const DomNode *child : m_children) {
        writeNode(writer, child, collator);
        if (writer.hasError())
            break;
    }
    writer.writeEndDocument();

    const DomNode *scl = firstChildNamed(QStringLiteral("SCL"));
    const DomNode *ied = scl ? scl->firstChildNamed(QStringLiteral("IED")) : nullptr;
    // Runs after the nodes have been written, so the empty ldName returns to the tree in memory
    // but not to the file. It depends on the first IED under SCL and comes before the error
    // checks, so it also happens when the save fails.
    if (ied && IED::edition(ied) != 1) {
        for (DomNode *ld : lDevices) {
            if (!ld->m_attributes.contains(ldNameKey))
                ld->setAttribute(ldNameKey, QString());
        }
    }

    // The writer fails only on characters that XML cannot carry.
    if (writer.hasError()) {
        file.cancelWriting();
        errorText = QObject::tr("Fail to write canonical XML.");
        return false;
    }
    QString cause;
    // The commit is tried only after a successful write; either failure leaves its reason in
    // cause.
    if (!CheckedSave::write(file, bytes, &cause) || !CheckedSave::commit(file, &cause)) {
        errorText = QObject::tr("Fail to write canonical XML: %1").arg(cause);
        return false;
    }
    return true;
}

// Writes the given node, not this one, and adds neither a document start nor the attribute
// clean-up that saveToFile does.
void DomNode::saveNodeCanonically(QXmlStreamWriter &writer, const DomNode *node) const
{
    QCollator collator {QLocale()};
    collator.setNumericMode(true);
    writeNode(writer, node, collator);
}

void DomNode::writeNode(QXmlStreamWriter &writer, const DomNode *node, const QCollator &collator)
{
    // Tested on entry to each element, so after an error the recursion ends without writing
    // further elements.
    if (writer.hasError())
        return;
    writer.writeStartElement(node->m_qualifiedName);
    for (const NodeNamespaceDeclaration &declaration : node->m_namespaceDeclarations) {
        if (declaration.prefix().isEmpty())
            writer.writeDefaultNamespace(declaration.namespaceUri());
        else
            writer.writeNamespace(declaration.namespaceUri(), declaration.prefix());
    }
    // A converted copy is sorted, so the node keeps its own attribute order and the positions sent
    // with the attribute signals stay valid.
    QXmlStreamAttributes attributes = node->m_attributes.toXmlStreamAttributes();
    std::stable_sort(
        attributes.begin(), attributes.end(), [&collator](const QXmlStreamAttribute &a, const QXmlStreamAttribute &b) {
            return collator.compare(a.qualifiedName(), b.qualifiedName()) < 0;
        });
    for (const QXmlStreamAttribute &attribute : qAsConst(attributes))
        writer.writeAttribute(attribute);
    for (const DomNode *child : node->m_children)
        writeNode(writer, child, collator);
    // Text is written after all children, wherever it stood in the source.
    if (!node->m_text.isEmpty())
        writer.writeCharacters(node->m_text);
    writer.writeEndElement();
}

} // namespace sclpanel
