#ifndef SCLPANEL_IED_H
#define SCLPANEL_IED_H

#include "domnode.h"

namespace sclpanel {

// A view of an "IED" element. Tree nodes are plain DomNode objects; the static form answers for any
// node so that callers need not cast.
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
