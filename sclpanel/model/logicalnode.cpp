/*
 * Builds a logical node's full name from its prefix, class and instance, and finds the highest
 * Field1 among the private objects at any depth below it. A null node gives a null name and index
 * 0.
 */
#include "logicalnode.h"

namespace sclpanel {

LogicalNode::LogicalNode(DomNode *parent)
    : DomNode(parent)
{ }

QString LogicalNode::fullName(const DomNode *ln)
{
    if (!ln)
        return QString();
    const NodeAttributes &attributes = ln->attributes();
    return attributes.value(QStringLiteral("prefix")) + attributes.value(QStringLiteral("lnClass"))
        + attributes.value(QStringLiteral("inst"));
}

int LogicalNode::privateIndex(const DomNode *ln)
{
    if (!ln)
        return 0;
    const QList<DomNode *> objects = ln->findChildNodesRecursively(QStringLiteral("GenericPrivateObject"));
    // The flag lets the first value replace the initial 0 even when it is negative: -5 and -3 give
    // -3. A missing or non-numeric Field1 counts as 0.
    bool first = true;
    int best = 0;
    for (const DomNode *object : objects) {
        const int field1 = object->attributes().value(QStringLiteral("Field1")).toInt(nullptr, 10);
        if (first || field1 > best)
            best = field1;
        first = false;
    }
    return best;
}

} // namespace sclpanel
