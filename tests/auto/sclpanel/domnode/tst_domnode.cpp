/*
 * Checks the node tree: which signals a change sends and in what order, what a clone carries over,
 * and how lookups by name and attribute match. The order tests connect lambdas before the change
 * and record the list size seen at that moment, which fixes the order between a signal and the
 * change itself. Nodes come mostly from the element() helper and belong to the tree once appended,
 * while clones and the parsed document are held by the test. One test parses text, since the
 * namespace URI it checks comes from a declaration there.
 */
#include "domnode.h"

#include "../common/scltestutil.h"

#include <QSignalSpy>
#include <QtTest>

using namespace sclpanel;
using scltest::element;

class tst_DomNode : public QObject
{
    Q_OBJECT

private slots:
    void metaObjectName();
    void setAttributeSignals();
    void removeAttribute();
    void removeChildOrder();
    void insertAndAppend();
    void addingAnnouncedFirst();
    void destructionOrder();
    void cloning();
    void lookups();
    void recursiveLookups();
    void prefixedAttributes();
    void nodeAttributeParts();
};

void tst_DomNode::metaObjectName()
{
    DomNode n;
    // The class name includes the namespace, so anything that compares class names has to use the
    // qualified form.
    QCOMPARE(QString::fromLatin1(n.metaObject()->className()), QStringLiteral("sclpanel::DomNode"));
    QCOMPARE(n.parent(), nullptr);
    QVERIFY(!n.isTextEditable());
    QVERIFY(n.editableAttributes().isEmpty());
}

void tst_DomNode::setAttributeSignals()
{
    DomNode n;
    QSignalSpy added(&n, &DomNode::attributeAdded);
    QSignalSpy changed(&n, &DomNode::attributeValueChanged);
    n.setAttribute(QStringLiteral("a"), QStringLiteral("1"));
    n.setAttribute(QStringLiteral("b"), QStringLiteral("2"));
    QCOMPARE(added.count(), 2);
    QCOMPARE(added.at(1).at(0).toString(), QStringLiteral("b"));
    // The signal carries name, value and position: b joins a list that already holds a, so its
    // position is 1.
    QCOMPARE(added.at(1).at(2).toInt(), 1);

    n.setAttribute(QStringLiteral("a"), QStringLiteral("1"));
    QCOMPARE(changed.count(), 0);
    QCOMPARE(added.count(), 2);
    QCOMPARE(n.attributes().size(), 2);

    n.setAttribute(QStringLiteral("a"), QStringLiteral("9"));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(1).toString(), QStringLiteral("9"));
    QCOMPARE(changed.at(0).at(2).toInt(), 0);
    QCOMPARE(n.attributes().at(0).name(), QStringLiteral("a"));
    QCOMPARE(n.attributes().at(0).value(), QStringLiteral("9"));

    // setAttributes reports nothing
    QSignalSpy removed(&n, &DomNode::attributeRemoved);
    n.setAttributes(NodeAttributes());
    // Two additions and one change were counted before; replacing the whole list leaves the sum at
    // 3, so a listener has to reread the attributes itself.
    QCOMPARE(added.count() + changed.count() + removed.count(), 3);
}

void tst_DomNode::removeAttribute()
{
    DomNode n;
    // The same name stands twice: [x=1, y=2, x=3]. Removing x takes the first match only, at
    // position 0, and leaves [y=2, x=3], so value(x) then gives 3. An unknown name changes nothing
    // and sends no signal.
    NodeAttributes a;
    a.append(QStringLiteral("x"), QStringLiteral("1"));
    a.append(QStringLiteral("y"), QStringLiteral("2"));
    a.append(QStringLiteral("x"), QStringLiteral("3"));
    n.setAttributes(a);
    QSignalSpy removed(&n, &DomNode::attributeRemoved);
    n.removeAttribute(QStringLiteral("x"));
    QCOMPARE(removed.count(), 1);
    QCOMPARE(removed.at(0).at(1).toInt(), 0);
    QCOMPARE(n.attributes().size(), 2);
    QCOMPARE(n.attributes().value(QStringLiteral("x")), QStringLiteral("3"));
    n.removeAttribute(QStringLiteral("none"));
    QCOMPARE(removed.count(), 1);
}

void tst_DomNode::removeChildOrder()
{
    DomNode parent;
    DomNode *a = element(QStringLiteral("A"));
    DomNode *b = element(QStringLiteral("B"));
    parent.appendChild(a);
    parent.appendChild(b);

    QStringList order;
    connect(&parent, &DomNode::childAboutToBeRemoved,
        [&](int i) { order << QStringLiteral("about %1 %2").arg(i).arg(parent.childNodes().size()); });
    connect(&parent, &DomNode::childRemoved,
        [&](int i) { order << QStringLiteral("removed %1 %2").arg(i).arg(parent.childNodes().size()); });
    connect(b, &DomNode::nodeAboutToBeDestroyed, [&] { order << QStringLiteral("destroyed"); });

    DomNode stranger;
    parent.removeChild(&stranger);
    QVERIFY(order.isEmpty());

    // The child is destroyed by the call, so b dangles afterwards. The recorded order is:
    // announced while the list still holds 2, reported once it holds 1, and only then destroyed.
    parent.removeChild(b);
    QCOMPARE(
        order, QStringList({QStringLiteral("about 1 2"), QStringLiteral("removed 1 1"), QStringLiteral("destroyed")}));
    QCOMPARE(parent.childNodes().size(), 1);
    QCOMPARE(parent.childNodes().first(), a);
}

void tst_DomNode::insertAndAppend()
{
    DomNode parent;
    QSignalSpy added(&parent, &DomNode::childAdded);
    parent.appendChild(element(QStringLiteral("A")));
    parent.appendChild(element(QStringLiteral("B")));
    DomNode *first = element(QStringLiteral("First"));
    parent.insertChild(0, first);
    // Positions are those at the time of insertion: A went to 0, B to 1, and First takes 0 and
    // pushes both back.
    QCOMPARE(added.count(), 3);
    QCOMPARE(added.at(1).at(0).toInt(), 1);
    QCOMPARE(added.at(2).at(0).toInt(), 0);
    QCOMPARE(parent.childNodes().first(), first);
    QCOMPARE(first->parentNode(), &parent);

    // A node made with a parent is not in that parent's list until it is added.
    DomNode *loose = new DomNode(&parent);
    QCOMPARE(parent.childNodes().size(), 3);
    // The constructor argument sets parentNode() but leaves the list alone; the test deletes this
    // node itself.
    QCOMPARE(loose->parentNode(), &parent);
    delete loose;
}

void tst_DomNode::addingAnnouncedFirst()
{
    // A view begins its row insertion on the announcement: the list must not hold the child yet.
    DomNode parent;
    parent.appendChild(element(QStringLiteral("A")));
    QStringList order;
    connect(&parent, &DomNode::childAboutToBeAdded, [&](int pos) {
        order << QStringLiteral("about %1 %2").arg(pos).arg(parent.childNodes().size());
    });
    connect(&parent, &DomNode::childAdded, [&](int pos) {
        order << QStringLiteral("added %1 %2").arg(pos).arg(parent.childNodes().size());
    });
    parent.appendChild(element(QStringLiteral("B")));
    parent.insertChild(0, element(QStringLiteral("First")));
    // Pairs of position and list size: B is announced at 1 with 1 child present and reported with
    // 2; First is announced at 0 with 2 and reported with 3.
    QCOMPARE(order,
        QStringList({QStringLiteral("about 1 1"), QStringLiteral("added 1 2"), QStringLiteral("about 0 2"),
            QStringLiteral("added 0 3")}));
}

void tst_DomNode::destructionOrder()
{
    auto *doc = new DomNode;
    DomNode *scl = element(QStringLiteral("SCL"));
    DomNode *a = element(QStringLiteral("A"));
    DomNode *a1 = element(QStringLiteral("A1"));
    DomNode *b = element(QStringLiteral("B"));
    doc->appendChild(scl);
    scl->appendChild(a);
    a->appendChild(a1);
    scl->appendChild(b);
    QStringList order;
    // Each handler reads name() while its node is being destroyed, so the signal must go out
    // before the name is gone.
    for (DomNode *n : {doc, scl, a, a1, b})
        connect(n, &DomNode::nodeAboutToBeDestroyed, [&order, n] { order << n->name(); });
    delete doc;
    // Parents announce before their children and siblings follow list order: document, SCL, A, A1,
    // B. The document node has no name, hence the empty first entry.
    QCOMPARE(order,
        QStringList(
            {QString(), QStringLiteral("SCL"), QStringLiteral("A"), QStringLiteral("A1"), QStringLiteral("B")}));
}

void tst_DomNode::cloning()
{
    DomNode parent;
    DomNode *n = element(QStringLiteral("LN"), {{QStringLiteral("lnClass"), QStringLiteral("GGIO")}});
    n->setQualifiedName(QStringLiteral("p:LN"));
    n->setText(QStringLiteral("t"));
    n->setTextEditable(true);
    n->setEditableAttributes({QStringLiteral("prefix")});
    NodeNamespaceDeclarations decls;
    decls.append(NodeNamespaceDeclaration(QStringLiteral("p"), QStringLiteral("urn:p")));
    n->setNamespaceDeclarations(decls);
    n->appendChild(element(QStringLiteral("DOI")));
    parent.appendChild(n);

    // A shallow clone has no parent and no children, but keeps qualified name, text, editing
    // settings and namespace declarations. The caller owns it.
    QScopedPointer<DomNode> shallow(n->clone(false));
    QVERIFY(shallow->childNodes().isEmpty());
    QCOMPARE(shallow->parentNode(), nullptr);
    QCOMPARE(shallow->qualifiedName(), QStringLiteral("p:LN"));
    QCOMPARE(shallow->text(), QStringLiteral("t"));
    QVERIFY(shallow->isTextEditable());
    QCOMPARE(shallow->editableAttributes(), QStringList {QStringLiteral("prefix")});
    QCOMPARE(shallow->namespaceDeclarations().size(), 1);

    QScopedPointer<DomNode> deep(n->clone(true));
    QCOMPARE(deep->childNodes().size(), 1);
    QCOMPARE(deep->childNodes().first()->parentNode(), deep.data());
    // Changes to the deep clone's attribute and child must not show in the original, so both have
    // to be copies and not shared.
    deep->setAttribute(QStringLiteral("lnClass"), QStringLiteral("XCBR"));
    deep->childNodes().first()->setName(QStringLiteral("Changed"));
    QCOMPARE(n->attributes().value(QStringLiteral("lnClass")), QStringLiteral("GGIO"));
    QCOMPARE(n->childNodes().first()->name(), QStringLiteral("DOI"));
}

void tst_DomNode::lookups()
{
    DomNode ld;
    ld.appendChild(element(QStringLiteral("LN0")));
    DomNode *ggio = element(QStringLiteral("LN"),
        {{QStringLiteral("lnClass"), QStringLiteral("GGIO")}, {QStringLiteral("prefix"), QString()}});
    DomNode *ggioLower = element(QStringLiteral("LN"), {{QStringLiteral("lnClass"), QStringLiteral("ggio")}});
    DomNode *last = element(QStringLiteral("LN"),
        {{QStringLiteral("lnClass"), QStringLiteral("GGIO")}, {QStringLiteral("prefix"), QStringLiteral("IRF")}});
    ld.appendChild(ggio);
    ld.appendChild(ggioLower);
    ld.appendChild(last);

    QCOMPARE(ld.firstChildNamed(QStringLiteral("LN")), ggio);
    QCOMPARE(ld.lastChildNamed(QStringLiteral("LN")), last);
    QCOMPARE(ld.firstChildNamed(QStringLiteral("ln")), nullptr);
    // Without an attribute name no filter applies, so all three LN come back; with lnClass=GGIO
    // the ggio node drops out, as values are compared with their case.
    QCOMPARE(ld.findChildNodes(QStringLiteral("LN"), QString(), QString()).size(), 3);
    QCOMPARE(ld.findChildNodes(QStringLiteral("LN"), QStringLiteral("lnClass"), QStringLiteral("GGIO")),
        QList<DomNode *>({ggio, last}));
    // An empty prefix attribute matches an empty value; a missing one does not.
    QCOMPARE(ld.findChildNodes(QStringLiteral("LN"), QStringLiteral("prefix"), QString()), QList<DomNode *>({ggio}));
}

void tst_DomNode::recursiveLookups()
{
    // Children B and X; B holds D which holds another X that comes first in the file.
    DomNode root;
    DomNode *b = element(QStringLiteral("B"));
    DomNode *d = element(QStringLiteral("D"));
    DomNode *deepX = element(QStringLiteral("X"));
    DomNode *directX = element(QStringLiteral("X"));
    root.appendChild(b);
    b->appendChild(d);
    d->appendChild(deepX);
    root.appendChild(directX);
    // Direct children are looked at before deeper levels, so the first match is directX although
    // deepX comes earlier in the file. The list version walks in file order and returns deepX
    // first, so its first entry can differ from the single lookup.
    QCOMPARE(root.firstChildNamedRecursively(QStringLiteral("X")), directX);
    QCOMPARE(root.findChildNodesRecursively(QStringLiteral("X")), QList<DomNode *>({deepX, directX}));
    QCOMPARE(b->firstChildNamedRecursively(QStringLiteral("X")), deepX);
    QCOMPARE(root.firstChildNamedRecursively(QStringLiteral("none")), nullptr);
    // The start node itself is not part of the search.
    QVERIFY(b->findChildNodesRecursively(QStringLiteral("B")).isEmpty());
}

void tst_DomNode::prefixedAttributes()
{
    const auto doc = scltest::parseText(
        "<SCL xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:schemaLocation=\"loc\" a=\"1\"/>");
    QVERIFY(doc);
    const DomNode *scl = doc->firstChildNamed(QStringLiteral("SCL"));
    QVERIFY(scl);
    const NodeAttributes &a = scl->attributes();
    // The xmlns:xsi declaration is kept apart from the attributes, so 2 remain.
    QCOMPARE(a.size(), 2);
    // contains() accepts the local name, while value() wants the qualified one: schemaLocation is
    // found by the first and yields a null string from the second.
    QVERIFY(a.contains(QStringLiteral("schemaLocation")));
    QVERIFY(a.value(QStringLiteral("schemaLocation")).isNull());
    QCOMPARE(a.value(QStringLiteral("xsi:schemaLocation")), QStringLiteral("loc"));
    QCOMPARE(a.at(0).prefix(), QStringLiteral("xsi"));
    QCOMPARE(a.at(0).namespaceUri(), QStringLiteral("http://www.w3.org/2001/XMLSchema-instance"));
    QCOMPARE(scl->namespaceDeclarations().size(), 1);
    QCOMPARE(scl->namespaceDeclarations().at(0).prefix(), QStringLiteral("xsi"));
}

void tst_DomNode::nodeAttributeParts()
{
    const NodeAttribute plain(QStringLiteral("name"), QStringLiteral("v"));
    QCOMPARE(plain.prefix(), QString());
    QCOMPARE(plain.qualifiedName(), QStringLiteral("name"));
    // The split is at the first colon: a:b:c gives prefix a and name b:c, and joining them
    // restores the original. No URI was passed, so it stays empty.
    const NodeAttribute prefixed(QStringLiteral("a:b:c"), QStringLiteral("v"));
    QCOMPARE(prefixed.prefix(), QStringLiteral("a"));
    QCOMPARE(prefixed.name(), QStringLiteral("b:c"));
    QCOMPARE(prefixed.qualifiedName(), QStringLiteral("a:b:c"));
    QCOMPARE(prefixed.toXmlStreamAttribute().qualifiedName().toString(), QStringLiteral("a:b:c"));
    QVERIFY(prefixed.namespaceUri().isEmpty());
}

QTEST_GUILESS_MAIN(tst_DomNode)
#include "tst_domnode.moc"
