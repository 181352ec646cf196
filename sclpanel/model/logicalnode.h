#ifndef SCLPANEL_LOGICALNODE_H
#define SCLPANEL_LOGICALNODE_H

#include "domnode.h"

namespace sclpanel {

// An "LN" or "LN0" element: DomNode::createElement makes every such element of a tree one of these.
// The static forms answer for any node.
class LogicalNode : public DomNode
{
    Q_OBJECT

public:
    explicit LogicalNode(DomNode *parent = nullptr);

    QString fullName() const { return fullName(this); }
    int privateIndex() const { return privateIndex(this); }

    static QString fullName(const DomNode *ln);
    // The largest Field1 of the node's private objects; 0 when it has none.
    static int privateIndex(const DomNode *ln);
};

} // namespace sclpanel

#endif // SCLPANEL_LOGICALNODE_H
