#ifndef SCLPANEL_IED_H
#define SCLPANEL_IED_H

#include "domnode.h"

namespace sclpanel {

// An "IED" element: DomNode::createElement makes every IED element of a tree one of these. The static
// form answers for any node, so that callers holding a DomNode need not cast.
class IED : public DomNode
{
    Q_OBJECT

public:
    explicit IED(DomNode *parent = nullptr);

    int edition() const { return edition(this); }
    static int edition(const DomNode *ied);
};

} // namespace sclpanel

#endif // SCLPANEL_IED_H
